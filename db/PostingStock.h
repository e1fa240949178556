#pragma once
// Stock and cost posting: the account database's stock procedures as C++
// routines. Each runs on the caller's connection inside the caller's
// transaction (it never begins or ends one) and throws DbError on failure; a
// refusal or a negative-stock answer leaves the caller to roll back.
//
// Stock moves by increments: CKCurrStore from a document's lines and
// CKCurrStoreCS from their colour-size rows, always together. Every goods item
// has one cost price, kept from two exact sums on JBGoods (CostQty, CostAmount:
// what came in at cost); JBGoods.CostPrice and every store's
// CKCurrStore.CostPrice hold CostAmount / CostQty (0 while CostQty is 0),
// recomputed from the sums at each change, and CKCurrStore.Amount holds
// Quantity * CostPrice. docs/posting.md tells what every flag value means.

#include "core/db/Condition.h"
#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QVector>

// InOutFlag: the direction of a posting.
enum : int { kStockIn = 0, kStockOut = 1 };

// A document kind that P_UpdateCKStock posts: its master, lines and colour-size
// rows, and the line column that carries the cost price of what comes in.
struct PostingTables {
    QString master;     // "CKJHCheck"
    QString detail;     // "CKJHCheckDetail"
    QString detailCS;   // "CKJHCheckDetailCS"
    QString costColumn; // "Price", or "CKPrice" on opening stock and finished goods
    // The line column that keeps what a movement out at cost (a purchase
    // return, JXFlag 1) took off the cost sums; empty where none goes out at cost.
    QString takenCostColumn = {};
};
// The one lock order of every posting (docs/posting.md): first the goods rows
// (JBGoods) that `goodsSelect` names (a SELECT yielding GoodsNo, with its bound
// values), then their store rows (CKCurrStore) in `stores`, or in every store
// when `stores` is empty (a posting that changes the cost writes every store
// of the goods), each sorted by key and locked as an UPDATE locks, until the
// transaction ends. Every posting takes them at its start, so two postings
// that share a goods item wait for each other there instead of meeting in a
// circle later; a store row that does not exist yet is made under the lock
// of its goods row. Nothing on SQLite, whose write transaction excludes
// every other writer already. Locking again what the transaction holds is
// harmless.
void LockPostingRows(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues,
                     const QStringList& stores);
// The first step of it alone: the goods rows `goodsSelect` names (a SELECT
// yielding GoodsNo, or a list of bound values), sorted by key. For a routine
// that changes goods rows (a price, a change number) and no stock.
void LockGoodsRows(Connection& c, const QString& goodsSelect, const QVariantList& goodsValues);
// The same for goods named by their keys: sorted, and taken some hundreds
// of bound keys to a statement, in that order.
void LockGoodsKeys(Connection& c, QStringList goodsNos);
// The key (Connection::noteTransactionLock) under which a document's posting
// notes that it holds every row its posting changes: a later step of the
// same posting does not ask for them again.
QString PostingRowsLockKey(const QString& master, const QString& orderNo);

// The statement that gives store rows (CKCurrStore) their goods' cost and
// the value at it. `storeRows`: a condition on CKCurrStore's columns, its
// values bound by the caller; empty: every store row. Only rows whose goods
// exists are written.
QString StoreCostFromGoodsSql(const QString& storeRows);

// The fixed list of tables P_UpdateCKStock accepts (by master name, any case).
const QVector<PostingTables>& StockPostingTables();

// What P_UpdateCKStock and P_InOutCurrStock report.
struct StockPostResult {
    int returnMsg = 0; // 1 = a goods item went below zero (only looked for when NegInFlag is 1)
    Decimal returnQty; // that goods item's stock in the store before the posting
    QString goodsName; // its name
};

// Posts a whole document: the lines of `orderNo` in the document kind named by
// `tableName` (one of StockPostingTables) into the store of its master
// (StoreNo; OutStoreNo for JXFlag 12, InStoreNo for JXFlag 13), in the
// direction of InOutFlag. With ChangCPrice 1 the cost sums take the lines'
// quantity and quantity * cost column (added going in, taken off going out);
// a purchase return (JXFlag 1) goes out at the cost current at its approval
// instead: each line takes quantity * CostAmount / CostQty off the sums and
// keeps it in its takenCostColumn, which its un-approval (InOutFlag 0) and its
// red copy (RedFlag 1, the column negated) give back exactly. A posting that
// leaves CostQty at 0 leaves CostAmount at 0.
// IsUnCheck 0 stamps the master approved (CheckFlag 1, CheckMan, the server's
// time), 1 clears the stamp, 4 leaves it to the caller. With NegInFlag 1 a
// goods item (or one of its colours and sizes) that ends below zero while this
// posting took stock from it is reported through returnMsg 1.
// Refused (DbError, nothing left half-written for the caller to keep): an
// unknown table, flag value or document number, and a line whose colour-size
// rows do not add up to its quantity, and a line of goods kept by colour and
// size (JBGoods.CSOptions above 0) without colour-size rows (the messages name
// the goods). A line of other goods without colour-size rows moves the
// colour-size stock of colour and size "001".
// A receipt or delivery (JXFlag 0 to 3) also moves the progress of the orders
// and returns its lines came from (PostBillOrderProgress, in the direction of
// InOutFlag): the one place that progress is posted at approval, un-approval
// and red reversal.
// `linesChecked`: the caller ran CheckStockPostingLines on the document in
// this transaction already (before taking its rows), so the leg skips them.
StockPostResult P_UpdateCKStock(Connection& c, const QString& orderNo, int inOutFlag, int negInFlag,
                                int changCPrice, int jxFlag, const QString& tableName, int isUnCheck,
                                const QString& checkMan, bool linesChecked = false);

// P_UpdateCKStock in its two steps, for a posting that reads ahead of the
// rows it takes. PrepareStockPosting does what touches no row another
// posting writes: it reads the document (its store, the refusals on its
// lines, what its lines and colour-size rows move, whether it can take stock
// below zero and whether its lines came from orders) and stamps its master
// (IsUnCheck 0 or 1: the action's claim holds that row already). So it runs
// before the posting takes its goods and store rows, and the time it holds
// them is the writes' alone. ApplyStockPosting takes the rows (unless the
// transaction holds them) and writes the stock, the cost and the progress
// of the orders. The document's lines must not change between the two.
struct StockPosting {
    struct Line {
        QString goodsNo;
        Decimal qty; // signed: what the store row takes
    };
    struct ColorSize {
        QString goodsNo, colorNo, sizeNo;
        Decimal qty; // signed
    };
    const PostingTables* tables = nullptr;
    QString orderNo;
    QString storeNo;
    int inOutFlag = 0, negInFlag = 0, changCPrice = 0, jxFlag = 0;
    // A document of a few hundred rows at most is read ahead: its figures
    // are written from here. A larger one's are written by the server from
    // its lines, its writes filling the hold whatever is read ahead.
    bool readAhead = false;
    QVector<Line> lines; // per goods, when read ahead
    QVector<ColorSize>
        colorSize; // per goods, colour and size ("001" for a line without rows), when read ahead
    bool takesStock = false;      // NegInFlag 1 and a line or row takes stock away
    bool orderProgress = false;   // a line came from an order or a return
    bool redCopy = false;         // a purchase return's red copy (it gives back the cost it carries)
};
StockPosting PrepareStockPosting(Connection& c, const QString& orderNo, int inOutFlag, int negInFlag,
                                 int changCPrice, int jxFlag, const QString& tableName, int isUnCheck,
                                 const QString& checkMan, bool linesChecked = false);
StockPostResult ApplyStockPosting(Connection& c, const StockPosting& posting);

// The refusals P_UpdateCKStock makes on a document's lines alone (goods kept
// by colour and size without colour-size rows, rows that do not add up to
// their line): they read nothing another posting writes, so a posting of
// several legs runs them once, before it locks the rows it will write.
void CheckStockPostingLines(Connection& c, const QString& tableName, const QString& orderNo);

// The set form: posts every document of the kind whose master meets
// `documents` (a condition on the master's own columns, unqualified) with the
// same statements as one P_UpdateCKStock, each document into the store of its
// own master, all of them together: a day's deliveries post in a handful of
// statements whatever their number. Documents that share a goods item and a
// store move it once by their sum, which leaves the stock as posting them one
// by one would. Only postings that leave the cost as it is (ChangCPrice 0) are
// taken; a set naming no document posts nothing. The refusals are those of
// P_UpdateCKStock, for the first offending line of the set; with NegInFlag 1
// the result names the first goods item (by store, then goods) that a
// document took below zero, returnQty its store stock before this posting,
// and `storeShort` tells whether the store row itself is short (false: only
// one of its colours and sizes is).
struct StockSetPostResult : StockPostResult {
    bool storeShort = false;
};
StockSetPostResult P_UpdateCKStockSet(Connection& c, const Condition& documents, int inOutFlag, int negInFlag,
                                      int changCPrice, int jxFlag, const QString& tableName, int isUnCheck,
                                      const QString& checkMan);

// Gives a red copy's lines what the reversed document's lines took off the
// cost sums, negated (by SerialNo), so that posting the copy gives back
// exactly that. Nothing for a document kind that never goes out at cost.
void CarryTakenCostToRedCopy(Connection& c, const QString& tableName, const QString& redNo,
                             const QString& reversedNo);

// Moves one goods item's stock in one store by `quantity` in the direction of
// InOutFlag, keeping the row's cost and value. returnMsg 1 when NegInFlag is 1
// and the stock ends below zero after going out; returnQty is the stock before.
StockPostResult P_InOutCurrStock(Connection& c, const QString& goodsNo, const QString& storeNo,
                                 const Decimal& quantity, int negInFlag, int inOutFlag);

// Moves one colour and size of a goods item in one store. Returns -1 when
// NegInFlag is 1 and the row ends below zero after going out, else 0.
int P_InOutCurrStockCS(Connection& c, const QString& goodsNo, const QString& storeNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, int negInFlag, int inOutFlag);

// Adds (InOutFlag 0) or takes off (1) `buyQty` and `buyQty * buyPrice` to the
// goods' cost sums and writes the cost again to the goods and all its stores.
void P_UpdateCostPrice(Connection& c, const QString& goodsNo, const Decimal& buyQty, const Decimal& buyPrice,
                       int inOutFlag);

// Adds the quantity (taken off when outOfStock) to one colour-size stock row,
// creating it when missing; no check against negative stock.
void UpsertCurrStoreCS(Connection& c, const QString& goodsNo, const QString& storeNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, bool outOfStock);

// The refusals shown when an account without negative stock would go below
// zero: the whole-document and colour-size form (no figure), and the line form
// with the goods' current stock. Translated.
QString NegativeStockText(const QString& goodsName);
QString NegativeStockText(const QString& goodsName, const Decimal& currentQty);
// Throws DbError with the whole-document text when the result reports negative
// stock and the account does not allow it (allowNegative false).
void RequireNoNegativeStock(const StockPostResult& result, bool allowNegative);
// NegInFlag for an account: 0 when negative stock is allowed, else 1.
inline int NegInFlagFor(bool allowNegative) {
    return allowNegative ? 0 : 1;
}
