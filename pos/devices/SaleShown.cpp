// The values of the sale in hand that the receipt and the second screen read.
// The sale screen's own definitions take their place where it is linked (these
// are weak), so the devices build and run on their own.
#include <QString>

namespace pos {

__attribute__((weak)) QString strPosEmployeeCode;
__attribute__((weak)) QString strPosEmployeeName;
__attribute__((weak)) QString strPosCardCode;
__attribute__((weak)) QString strPosCardHolder;
__attribute__((weak)) double fltPosCardPoints = 0;
__attribute__((weak)) double fltPosSaleQty = 0;
__attribute__((weak)) double fltPosSaleAmount = 0;
__attribute__((weak)) double fltPosSaleReceived = 0;

} // namespace pos
