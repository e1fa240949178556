#pragma once
// The till's devices as the windows call them: the cash drawer, the customer
// pole display and the receipt printer. Each reads its settings from section
// HardWareSet of the settings file. They stay idle (they do nothing) until
// the device routines are built; the callers already call them at their
// places.

#include <QString>

class Report;

namespace pos {

// Opens the cash drawer the settings name.
void OpenCashDrawer();
// Opens the pole display the settings name.
void InitCustomerDisplay();
// Shows a value of a kind (1 total, ...) on the pole display.
void ShowOnCustomerDisplay(int kind, double value);
// Prints the receipt of a sale.
void PrintReceipt(const QString& orderNo);

// The receipt variables every till template gets: the till's receipt texts
// (Header, HeaderExplain, Footer, FooterExplain), the shop, the cashier and
// the till's language.
void SetReceiptVariables(Report& report);

} // namespace pos
