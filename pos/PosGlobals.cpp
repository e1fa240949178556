/*
 * Gives the till's shared state its values from before any settings are read. These are plain
 * variables that other code reads and assigns directly; the language also has a setter, because
 * the core holds a second copy of it. The start values stand both in the definitions and in
 * ResetPosGlobals, so a change to one has to be made in the other too.
 */
#include "pos/PosGlobals.h"

#include "core/Globals.h"

namespace pos {

int blnPosOnLine = 0;
int blnPosDemoData = 0;
QString strPosIniFile;
int intPosLanguage = 0;
QString strPosShopNo, strPosShopCode, strPosShopName;
QString strPosStoreNo, strPosStoreName;
QString strPosShiftNo;
int intPosOverFlag = 1;
QDateTime dtPosOnDate;
QString strPosOnOperatorNo;
QString strPosCashierNo, strPosCashierCode, strPosCashierName;
double fltPosPremiumRate = 100;
int intPosAmountPoint = 3;
double fltPosPerJFAmount = 1;
bool blnPosSPPoints = false, blnPosVIPPoints = false, blnPosDiscountAdd = false, blnPosPrintTwo = false,
     blnPosManuDownCX = false;
int intPosBackDays = 7;
bool blnPosLowMinStock = false, blnPosHasGuid = false, blnPosBackFlag = false;
int intPosBarFirstLen = 0, intPosBarLastLen = 0;
QString strPosLockPassword;

void SetPosLanguage(int language) {
    // Anything but 1 becomes 0, so a stray 2 or -1 gives 0 in both copies.
    intPosLanguage = language == 1 ? 1 : 0;
    intLanguage = intPosLanguage;
}

void ResetPosGlobals() {
    blnPosOnLine = 0;
    blnPosDemoData = 0;
    strPosIniFile.clear();
    // Goes through the setter so that the core's intLanguage returns to 0 as well.
    SetPosLanguage(0);
    strPosShopNo.clear();
    strPosShopCode.clear();
    strPosShopName.clear();
    strPosStoreNo.clear();
    strPosStoreName.clear();
    strPosShiftNo.clear();
    intPosOverFlag = 1;
    dtPosOnDate = QDateTime();
    strPosOnOperatorNo.clear();
    strPosCashierNo.clear();
    strPosCashierCode.clear();
    strPosCashierName.clear();
    fltPosPremiumRate = 100;
    intPosAmountPoint = 3;
    fltPosPerJFAmount = 1;
    blnPosSPPoints = blnPosVIPPoints = blnPosDiscountAdd = blnPosPrintTwo = blnPosManuDownCX = false;
    intPosBackDays = 7;
    blnPosLowMinStock = blnPosHasGuid = blnPosBackFlag = false;
    intPosBarFirstLen = intPosBarLastLen = 0;
    strPosLockPassword.clear();
}

} // namespace pos
