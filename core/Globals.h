#pragma once
// The back office's shared run-time state. Filled by the start-up, the log-in
// wizard and the main window; read by every window. Plain variables on the
// user-interface thread. The database connections of the data module live in
// TDMFM (core/DMFM.h).

#include "core/db/Condition.h"

#include <QString>

// Start-up and account
extern QString strIniFileName;     // full path of ConfigServer.ini
extern QString strServerName;      // server shown in the status bar
extern int intAccountNo;
extern QString strAccountName;
extern QString strAccountDB;       // the account database, target of every "Use" after a reconnection
extern QString strSqlDataPath;     // folder for database files
extern QString strImeName;

// Account options (AccountInfo)
extern int intStorageCountType;
extern int intBillNoType;
extern int intOrderNoLength;
extern bool blnMinusStorage;
extern bool blnUnderCostSale;
extern bool blnDayAlarm;
extern bool blnPrintPreview;
extern bool blnUseOA;
extern int intAlarmBeforeDay;
extern int intSalePriceType;
extern int intBuyPriceType;
extern bool blnPosAccount;
extern bool blnBirthAlarm;

// Operator
extern QString strCurUserNo;
extern QString strCurUserCode;
extern QString strCurUserName;
extern QString strOrgDptNo;
extern QString strClientRightWhere; // readable form of the client-visibility condition
const Condition& ClientRightCondition(); // the same condition with bound values
void SetClientRightCondition(const Condition& c);

// Values handed between windows
extern QString strPickedTypeNo;
extern QString strPickedTypeName;
// A complete condition and its explanation handed to the next query of any
// report window, which consumes and clears both (also when it fails).
extern Condition strPresetWhere;
extern QString strPresetExplain;
extern bool blnIncomeExpense;
extern QString strOpenOrderNo;
extern int intBarFirstLen;
extern int intBarLastLen;
extern QString strHostedDBName;
extern int intUnattendedMode;
extern bool blnWinXP;
extern bool blnAccountUpToDate;
extern QString strAppTitle;
extern QString strAppTitleText;
extern int intLanguage; // 0 Chinese, 1 English

// Dictionary table names (filled by the main window's set-up)
extern QString strSqlFieldTable;
extern QString strFConditionTable;
extern QString strModuleGroupTable;
extern QString strModuleTable;
extern QString strSqlDataTable;
extern QString strSysRightTable;
extern QString strClientLevelTable;

// Back to the values of program start (tests, program end).
void ResetGlobals();
