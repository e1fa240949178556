#pragma once
// Stock-taking: the method-one sheet (CKCheck), the whole-store sheet of
// method two (CKWholeCheck) and its count sheets (CKSaveCheck). A sheet's
// line and each of its colour-size rows carry the book stock
// (AccountQuantity), the count (RealQuantity) and their difference
// (Quantity), which approval posts through P_UpdateCKStock (JXFlag 4, no
// cost) so that the store ends at the counted figures.
//
// Approval reads every line's book stock afresh (RefreshCountBookStock)
// before it posts: the book figures shown when the goods was entered may be
// old by then, and posting an old difference would leave the store at
// neither the book nor the count. Un-approval takes back exactly the
// differences approval stored.
//
// Every routine runs on the caller's connection inside the caller's
// transaction and throws DbError.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The book stock of one goods item in one store, per colour and size (the
// rows of CKCurrStoreCS); without such rows the store row's quantity at
// colour and size "001" (none at all: 0).
struct BookStockRow {
    QString colorNo;
    QString sizeNo;
    Decimal quantity;
};
struct BookStock {
    QVector<BookStockRow> rows;
    Decimal total;
};
BookStock FillBookStock(Connection& c, const QString& storeNo, const QString& goodsNo);

// Till sales not yet taken into the back office by the day closing
// (QTSaleOrder.TotalFlag 0): a new count must wait for them.
bool HasUntotalledTillSales(Connection& c);

// Whether the store has an unapproved document of another kind than a
// stock-take (`includeCounts` false) or of any kind (true).
bool HasUnapprovedStoreDocs(Connection& c, const QString& storeNo, bool includeCounts);

// The tables of a count sheet by master name (CKCheck or CKWholeCheck, any
// case); anything else is refused.
bool IsCountSheetTable(const QString& table);

// The first line of the stored sheet `orderNo` (CKCheck or CKWholeCheck: its
// count RealQuantity; CKSaveCheck: its Quantity) whose goods is kept by colour
// and size and whose colour-size rows do not add up to that figure: the
// refusal naming the goods (translated), or an empty text. Such a line would
// post its rows, not what the line shows.
QString UnbalancedCountLineText(Connection& c, const QString& table, const QString& orderNo);

// Locks, in the one order every posting takes (docs/posting.md), the rows a
// count of the sheet reads its book stock from: the goods rows of its lines
// (and, for `wholeStore`, of every goods the store keeps), then the store's
// rows of them, each sorted by key (a posting takes a store row before its
// colour-size rows). Taken before the book figure is read, so that no
// posting commits between the reading and the posting of the difference.
// Nothing on SQLite, whose write transaction excludes every other writer.
void LockCountedRows(Connection& c, const QString& table, const QString& orderNo, bool wholeStore);

// Adds to the method-one sheet `orderNo` a line, counted 0, for each goods of
// the store with stock that the sheet lacks, with its colour-size rows: the
// full method's approval then sets their stock to zero. The lines stay on the
// sheet after un-approval.
void P_CreateNoCheckGoods(Connection& c, const QString& orderNo, const QString& storeNo);

// Reads the book stock of every line of the stored sheet afresh: each
// colour-size row's AccountQuantity from the store's stock (a colour and size
// with stock that the line lacks is added, counted 0), a line without rows
// gets its row "001"; then every difference, the lines' sums, their CKAmount
// (CKPrice x Quantity) and the master's Amount. A goods item on several lines
// takes its book stock on the first of them.
void RefreshCountBookStock(Connection& c, const QString& table, const QString& orderNo);

// Approval of a method-one sheet: the full method adds the goods the sheet
// lacks first; then the book stock afresh, the differences posted and the
// the sheet stamped approved. Un-approval takes the stored differences back
// and clears the stamp.
void PostCountApproval(Connection& c, const QString& orderNo, bool fullCount, const QString& checkMan,
                       bool allowNegative);
void PostCountUnApproval(Connection& c, const QString& orderNo, const QString& checkMan, bool allowNegative);

// ---- method two ----------------------------------------------------------------------------

// What the approved count sheets of a whole-store sheet counted, per goods;
// `refusal` says why nothing can be gathered ("没有找到该单的盘点数录入单（方
// 法二），请先录入盘点数据。" or the unapproved-sheet text, translated), empty
// when the counts are there. The counts per colour and size go into the sheet
// in SQL (ApplyGatheredCounts), so they are not carried here: a whole store is
// some hundred thousand of them.
struct CountedGoods {
    QString goodsNo;
    Decimal total;
};
struct GatheredCounts {
    QString refusal;
    QVector<CountedGoods> goods; // by GoodsNo
    const CountedGoods* find(const QString& goodsNo) const;
};
GatheredCounts GatherCheckCounts(Connection& c, const QString& wholeOrderNo);

// The goods of a store with stock, for "开始盘点": one line each with the
// goods' columns the sheet shows and its book stock per colour and size. A
// whole store is tens of thousands of goods, so the goods' columns come with
// the stock in one read, never a query per line.
struct WholeCheckStockLine {
    QString goodsNo;
    int csOptions = 0;
    Decimal costPrice;
    QVariant goodsCode, goodsName, barCode, model, baseUnit;
    Decimal bigUnitQty;
    BookStock book;
};
QVector<WholeCheckStockLine> WholeStoreStock(Connection& c, const QString& storeNo);

// Writes the gathered counts into the stored whole-store sheet: every line's
// colour-size rows get the counts (0 where nothing was counted), a counted
// colour and size the line lacks is added with book stock 0, goods counted
// but not on the sheet get lines of their own; then the book stock afresh
// (RefreshCountBookStock). Returns the findings of the confirmation dialog.
struct CountFinding {
    int row = 0; // the line's SerialNo
    QString goodsName;
};
struct CountFindings {
    QVector<CountFinding> missed;  // lines nobody counted
    QVector<CountFinding> counted; // goods counted without a line on the sheet
};
CountFindings ApplyGatheredCounts(Connection& c, const QString& wholeOrderNo, const GatheredCounts& counts);

// "盘点数据汇总": under the claim approval takes (the sheet's row locked), the
// counts of its approved count sheets gathered and written into the stored
// whole-store sheet. `refusal` is set, and nothing written, when the sheet is
// gone or approved meanwhile, or when there is nothing to gather.
struct GatheringResult {
    QString refusal;
    CountFindings findings;
};
GatheringResult GatherIntoOpenWholeCheck(Connection& c, const QString& wholeOrderNo);

// The findings the gathered counts would give the stored sheet, without
// changing it (the confirmation before approval).
CountFindings WholeCheckFindings(Connection& c, const QString& wholeOrderNo, const GatheredCounts& counts);

// Approval of a whole-store sheet: the counts gathered now (the refusal
// checked by the caller), written into the sheet, posted, and EndTime;
// un-approval takes the posted differences back and clears EndTime. Both
// stamp as the stock documents do (IsUnCheck 0 and 1).
void PostWholeCheckApproval(Connection& c, const QString& wholeOrderNo, const GatheredCounts& counts,
                            const QString& checkMan, const QDateTime& endTime, bool allowNegative);
void PostWholeCheckUnApproval(Connection& c, const QString& wholeOrderNo, const QString& checkMan,
                              bool allowNegative);
