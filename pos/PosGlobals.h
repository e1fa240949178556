#pragma once
// The till's program-wide values: the selling mode, the settings file, the
// shop and store, the open shift, the logged-in cashier and the till
// parameters. One set per program; start-up fills them, the shift and log-in
// routines keep them current.

#include <QDateTime>
#include <QString>

namespace pos {

extern int blnPosOnLine;   // 1 online selling, 0 offline
extern int blnPosDemoData; // 1 when the point-of-sale account is a demonstration ("Demo...")
extern QString strPosIniFile;
extern int intPosLanguage; // 0 Chinese, 1 English; kept equal to the core's intLanguage

extern QString strPosShopNo, strPosShopCode, strPosShopName;
extern QString strPosStoreNo, strPosStoreName;

extern QString strPosShiftNo;
extern int intPosOverFlag; // 1 no shift open, 0 a shift is open
extern QDateTime dtPosOnDate;
extern QString strPosOnOperatorNo;

extern QString strPosCashierNo, strPosCashierCode, strPosCashierName;
extern double fltPosPremiumRate;

// Till parameters (section Options of the settings file, refreshed from QTSysSet).
extern int intPosAmountPoint;
extern double fltPosPerJFAmount;
extern bool blnPosSPPoints, blnPosVIPPoints, blnPosDiscountAdd, blnPosPrintTwo, blnPosManuDownCX;
extern int intPosBackDays;
extern bool blnPosLowMinStock, blnPosHasGuid, blnPosBackFlag;

extern int intPosBarFirstLen, intPosBarLastLen;

// The password that locks the sale screen; empty while it is not locked.
extern QString strPosLockPassword;

// Sets the language of the till and of every translated text.
void SetPosLanguage(int language);
// Every value back to its start (tests start each run from here).
void ResetPosGlobals();

} // namespace pos
