#pragma once
// The sale screen's steps between its keys and the selling routines: each
// takes the sale in hand (and, where the cashier must choose, the window that
// owns the dialogs) and leaves the sale and the sale's values as the key
// should. The screen shows their results; the tests call them directly too.

#include "core/db/Decimal.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QString>

class QWidget;

namespace pos {

class SaleModel;
class SaleAsk;

// Whether the logged-in cashier holds the right, without a message (the
// callers show their own refusal).
bool CashierHasRight(int right);

// intPosCardKind of a stored-value card.
inline constexpr int kStoredValueCardKind = 2;

// The line change rules on the sale's lines (stock warning, discount checks,
// amounts, and the return rules of a quantity at or below 0).
void AttachLineRules(SaleModel& sale, SaleAsk& ask, QWidget* owner);

struct SaleTotals {
    double quantity = 0;
    double amount = 0;
};
// Recalculates promotions and totals.
SaleTotals RecalculateSale(SaleModel& sale, SaleAsk& ask);

// The discount box's leave rule; text gets what the box shows afterwards.
// `putByProgram` is the rate the program itself last put into the box (a
// card's rate, the whole-sale rate, 100): any other rate but 100 was typed by
// the cashier and is a discount, which needs right 8 like the discount keys;
// without it the refusal box is shown and the box goes back to 100.
// `rate` gets the rate the box stands for afterwards, the one the next scan
// prices with.
bool ApplyDiscountBox(SaleModel& sale, SaleAsk& ask, QString& text, bool cardDiscountMarked,
                      const QString& putByProgram, Decimal& rate);
// True when the box's text is a rate the cashier typed that discounts: a
// number other than 100 and other than the rate the program put there.
bool IsTypedDiscount(const QString& text, const QString& putByProgram);

// The sale's shop assistant by number (on the connection of the mode).
void SetSaleAssistant(SaleModel& sale, const QString& employeeNo);

// F4: the card dialog; on a card, the header's CardCode and every line's
// discount by the card (promotion lines left alone), and a points card's
// gift offered. True when a card was attached.
bool ChooseSaleCard(QWidget* owner, SaleModel& sale, SaleAsk& ask);

// F6: the quantity of the current line, after the return rule of a linked line.
void SetLineQuantity(SaleModel& sale, SaleAsk& ask, double quantity);
// F7, F8, Ctrl+N: a value of the current line (the change rules run).
void SetLineValue(SaleModel& sale, const QString& field, const QVariant& value);
// F9: the current line given away.
void GiveLineAway(SaleModel& sale);
// Del: the current line deleted (a points gift gives its points back).
void DeleteSaleLine(SaleModel& sale);

// F10: the sale suspended; false after the failure's box.
bool SuspendCurrentSale(SaleModel& sale);
// F11: the list of suspended sales and the chosen one brought back.
bool ResumeSuspendedSale(QWidget* owner, SaleModel& sale);

// F12: the stored-value card's split, the payment dialog and the save. True
// when the sale was saved; the outcome holds the payment dialog's texts.
struct PaymentOutcome {
    QString payable, received, change;
};
bool PaySale(QWidget* owner, SaleModel& sale, PaymentOutcome& outcome);

// The save of a settled sale by the mode, with the shift's cash; empty text
// on success, else the failure's text.
QString SaveTheSale(DataSet& header, DataSet& lines);
// The steps the till's save runs in its transaction.
SaleSaveSteps TillSaveSteps();

// Ctrl+L: a gift for the card's points (ChooseGiftByPoints).
void ExchangePoints(SaleModel& sale, SaleAsk& ask);

// Ctrl+T: a return.
void ReturnGoods(QWidget* owner, SaleModel& sale, SaleAsk& ask);

// Reopens the server connection from the settings file; false when it cannot.
bool ReconnectServer();

// A program file the settings file names (section "Programs", the key), or
// the default name in the program folder.
QString TillProgramFile(const QString& key, const QString& defaultName);

} // namespace pos
