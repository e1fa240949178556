/*
 * Defines the back office's shared variables and puts them back to their starting values. The
 * variables are read and written directly; only the client-visibility condition goes through a
 * pair of functions. ResetGlobals repeats the initial values given here, so a new variable needs
 * its line in both places, or a value from an earlier run survives the reset.
 */
#include "core/Globals.h"
#include "core/ProgramEnding.h"
#include "core/db/Condition.h"

QString strIniFileName;
QString strServerName;
int intAccountNo = 0;
QString strAccountName;
QString strAccountDB;
QString strSqlDataPath;
QString strImeName;
int intStorageCountType = 0;
int intBillNoType = 0;
int intOrderNoLength = 0;
bool blnMinusStorage = false;
bool blnUnderCostSale = false;
bool blnDayAlarm = false;
bool blnPrintPreview = false;
bool blnUseOA = false;
int intAlarmBeforeDay = 0;
int intSalePriceType = 0;
int intBuyPriceType = 0;
bool blnPosAccount = false;
bool blnBirthAlarm = false;
QString strCurUserNo;
QString strCurUserCode;
QString strCurUserName;
QString strOrgDptNo;
QString strClientRightWhere;
QString strPickedTypeNo;
QString strPickedTypeName;
Condition strPresetWhere;
QString strPresetExplain;
bool blnIncomeExpense = false;
QString strOpenOrderNo;
int intBarFirstLen = 0;
int intBarLastLen = 0;
QString strHostedDBName;
int intUnattendedMode = 0;
bool blnWinXP = false;
bool blnAccountUpToDate = false;
QString strAppTitle;
QString strAppTitleText;
int intLanguage = 0;
QString strSqlFieldTable;
QString strFConditionTable;
QString strModuleGroupTable;
QString strModuleTable;
QString strSqlDataTable;
QString strSysRightTable;
QString strClientLevelTable;

namespace {
// A function-local static is built on first use, so the condition is ready even if another file's
// static initialisation asks for it.
Condition& clientCondition() {
    static Condition c;
    return c;
}
} // namespace

const Condition& ClientRightCondition() { return clientCondition(); }
// Replaces the condition only. Its readable form, strClientRightWhere, is a separate variable that
// the caller has to set alongside.
void SetClientRightCondition(const Condition& c) { clientCondition() = c; }

void ResetGlobals() {
    // The program-ending flag is kept outside this file but belongs to the same run, so it is
    // cleared with the rest.
    SetProgramEnding(false);
    strIniFileName.clear();
    strServerName.clear();
    intAccountNo = 0;
    strAccountName.clear();
    strAccountDB.clear();
    strSqlDataPath.clear();
    strImeName.clear();
    intStorageCountType = intBillNoType = intOrderNoLength = 0;
    blnMinusStorage = blnUnderCostSale = blnDayAlarm = blnPrintPreview = blnUseOA = false;
    intAlarmBeforeDay = intSalePriceType = intBuyPriceType = 0;
    blnPosAccount = blnBirthAlarm = false;
    strCurUserNo.clear();
    strCurUserCode.clear();
    strCurUserName.clear();
    strOrgDptNo.clear();
    strClientRightWhere.clear();
    // Cleared together with strClientRightWhere, so the readable form and the condition do not
    // disagree after a reset.
    clientCondition() = Condition();
    strPickedTypeNo.clear();
    strPickedTypeName.clear();
    strPresetWhere = Condition();
    strPresetExplain.clear();
    blnIncomeExpense = false;
    strOpenOrderNo.clear();
    intBarFirstLen = intBarLastLen = 0;
    strHostedDBName.clear();
    intUnattendedMode = 0;
    blnWinXP = blnAccountUpToDate = false;
    strAppTitle.clear();
    strAppTitleText.clear();
    // Back to Chinese, so TranslateText returns texts unchanged again.
    intLanguage = 0;
    strSqlFieldTable.clear();
    strFConditionTable.clear();
    strModuleGroupTable.clear();
    strModuleTable.clear();
    strSqlDataTable.clear();
    strSysRightTable.clear();
    strClientLevelTable.clear();
}
