#pragma once
// What approving, un-approving and reversing in red a purchase expense
// (JHExpense) or a sales expense (XSExpense) posts, written once for both.
//
// ExpenseType holds one of three fixed texts in every language (the window
// shows them translated): "对方垫付" the partner advanced the expense (we owe
// it), "我方垫付" we advanced it for the partner (it owes us), "自营费用" our
// own expense (the partner's balance is untouched). With A the Amount:
//  - not settled at once (CollateType 0): the supplier's NeedPay moves by +A
//    (对方) or -A (我方); the client's NeedRecive by -A (对方) or +A (我方);
//  - settled at once: an approved money document (a supplier payment JHPay
//    or a client receipt XSReceive, pay type 1) of one line settling the
//    expense is generated, of +A for the supplier's 对方 and the client's
//    我方, -A otherwise; the expense is marked paid with the signed amount of
//    that line; the settlement account pays A out (对方) or takes it in
//    (我方); the link column names the generated document (empty for 自营费用).
// Un-approval takes all of it back and deletes the generated document. It is
// refused ("该单已结款，不能反审核。") when a payment settled part of an
// expense not settled at once, when the generated document was reversed in
// red on its own, or when another payment's line names the expense: a red
// reversal of the expense is the way then. A red reversal posts the red copy
// (negated) as an approval does, with a red money document, except that when
// the generated document was reversed on its own it moves only the balance
// that reversal moved.
//
// Each routine runs on the caller's connection inside its transaction, binds
// every value and throws DbError.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QString>

struct ExpenseSide {
    bool sales = false;
    QString table, detail;         // JHExpense, JHExpenseDetail / XSExpense, XSExpenseDetail
    QString partnerNo;             // SupplierNo / ClientNo
    QString money, moneyDetail;    // JHPay, JHPayDetail / XSReceive, XSReceiveDetail
    QString link;                  // JHPayOrderNO / XSReceiveOrderNO
    QString memoHead, redMemoHead; // "由进货费用单《", "由冲红进货费用单《" / 销售 ...
    QString ownTail, ourTail;      // the memo tails of 对方垫付 and 我方垫付
};
const ExpenseSide& PurchaseExpenseSide();
const ExpenseSide& SalesExpenseSide();

// The three stored types.
QString ExpenseTypeTheirs(); // "对方垫付"
QString ExpenseTypeOurs();   // "我方垫付"
QString ExpenseTypeOwn();    // "自营费用"

// True when a payment has settled part of the expense (PayAmount or
// AdjustAmount not 0).
bool IsExpensePaid(Connection& c, const ExpenseSide& side, const QString& number);

// The expense's master is the dataset's current row (as stored).
void PostExpenseApproval(Connection& c, const ExpenseSide& side, const DataSet& master,
                         const QString& checkMan);
// The refusal text of the un-approval (empty: it may go on), read inside the
// un-approval's transaction.
QString ExpenseUnApprovalRefusal(Connection& c, const ExpenseSide& side, const DataSet& master);
void PostExpenseUnApproval(Connection& c, const ExpenseSide& side, const DataSet& master);
// The postings of the red copy (stored, approved, negated) of `reversedNo`.
void PostExpenseRed(Connection& c, const ExpenseSide& side, const DataSet& redMaster,
                    const QString& reversedNo, const QString& checkMan);
