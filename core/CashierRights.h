#pragma once
// The eighteen till rights of a cashier. A granted right is one QTCashierRight
// row (CashierNo, RightID); a right not granted has no row. The back office's
// cashier editor writes the rows, the till downloads them whole and asks for
// a right before the operation it guards. Both programs name the rights by
// the constants below; their numbers are stored, so they never change.

#include <QList>
#include <QString>
#include <array>

class Connection;

enum TCashierRight : int {
    rtCurrClass = 1,      // opening a shift
    rtChangeClass = 2,    // handing over a shift
    rtSale = 3,           // the sale screen
    rtQrySale = 4,        // the sales query
    rtChangePwd = 5,      // the cashier's own password
    rtSysSet = 6,         // the till settings
    rtQryGoods = 7,       // the goods queries
    rtDiscount = 8,       // line and whole-sale discounts
    rtChangePrice = 9,    // changing a sale price
    rtReturn = 10,        // returns, negative line quantities included
    rtGive = 11,          // giving goods free
    rtAddPoints = 12,     // adding or subtracting card points
    rtOpenBox = 13,       // taking money from the cash drawer
    rtQryVIPCards = 14,   // the member card query
    rtAdjustAmount = 15,  // rounding off the amount due
    rtAddAmount = 16,     // topping up a stored-value card
    rtChangeCardPsw = 17, // changing a card's password
    rtQryStore = 18,      // the stock query
};

inline constexpr int kCashierRightCount = 18;

// One right: its number, its name, the check box of the cashier editor that
// grants it and that box's caption (translated when shown).
struct CashierRightDef {
    TCashierRight id;
    const char* name;
    const char* checkBoxName;
    const char* caption;
};

// The rights in the order of the editor's boxes (by number).
const std::array<CashierRightDef, kCashierRightCount>& CashierRightTable();
// True for a number from 1 to 18.
bool IsCashierRight(int id);

// The granted rights of a cashier, by number; rows outside 1 to 18 are left
// out. Errors (DbError) reach the caller.
QList<int> ReadCashierRights(Connection& c, const QString& cashierNo);
// Replaces the cashier's rights by exactly the given ones, written in the
// given order. Runs inside the caller's transaction (or one of its own), so
// the old rows stay whole when any statement fails. A number outside 1 to 18
// or given twice is refused with DbError before anything is written.
void ReplaceCashierRights(Connection& c, const QString& cashierNo, const QList<int>& rights);
// Whether the cashier holds the right (the till's question).
bool CashierHasRight(Connection& c, const QString& cashierNo, TCashierRight right);
