/*
 * Sets up the four stock-taking and cost adjustment documents as kinds over DocumentKind and joins
 * their steps to the posting routines. Each constructor fills in tables, dictionary keys and
 * footer fields. Validation looks at the data sets in memory, while the balance check after a save
 * reads what was stored, and a failure there is thrown as DocumentRefused. The accessors at the
 * end hand out one shared const object per kind, so settings for a single action travel in the
 * mutable members fullCount and progress, which must be set before that action.
 */
#include "backoffice/warehouse/StockTakingKinds.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/SqlHelpers.h"
#include "db/CostAdjustment.h"
#include "db/StockTaking.h"

namespace {

// One line with a goods number that is not blank is enough. A closed data set, or one without the
// GoodsNo field, counts as having no goods.
bool countHasGoods(const DataSet& lines) {
    if (!lines.isActive() || !lines.hasField(QStringLiteral("GoodsNo"))) return false;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, QStringLiteral("GoodsNo")).toString().trimmed().isEmpty()) return true;
    return false;
}

// A closed or empty master and a missing field all read as an empty string, so they fail the same
// check as a field left blank or filled with spaces.
QString countMasterText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

// Derives the names from the master table: "CKCheck" gives CKCheckDetail for the lines and
// CKCheckDetailCS for the colour-size rows. With an empty csKey the colour-size table and key are
// not set here, which is how the cost price adjustment uses it.
void describeCountKind(DocumentKind& k, const char* table, const char* form, const QString& caption,
                       const QString& detailKey, const QString& csKey) {
    const QString t = QString::fromLatin1(table);
    k.moduleNo = QString::fromLatin1(form);
    k.moduleCName = caption;
    k.masterTable = t;
    k.detailTable = t + QStringLiteral("Detail");
    k.billName = t;
    k.detailDataSQL = detailKey;
    k.csDataSQL = csKey;
    if (!csKey.isEmpty()) {
        k.csTable = t + QStringLiteral("DetailCS");
        k.csKey = QStringLiteral("a.OrderNo");
    }
}

// The sheets record when they were last saved (the server's time).
void stampCountBeginTime(DocumentContext& ctx, const QString& table) {
    // Only the table name is put into the text, since a placeholder cannot stand for a table; time
    // and number are bound as values.
    ctx.c.exec(QStringLiteral("UPDATE %1 SET BeginTime = ? WHERE OrderNo = ?").arg(table),
               {GetServerTime(ctx.c), ctx.number});
}

// A line of goods kept by colour and size counts what its rows count: one
// that does not add up is refused rather than posted as its rows say.
void refuseUnbalancedCountLines(DocumentContext& ctx, const QString& table) {
    // Works from the document number, so the lines must already be stored when this runs. An empty
    // text means that they balance.
    if (const QString refusal = UnbalancedCountLineText(ctx.c, table, ctx.number); !refusal.isEmpty())
        throw DocumentRefused(refusal);
}

} // namespace

// The checks run in a fixed order and the first failure wins, so the user gets one message and one
// control to go to. The table name picks the checks: CKCheck also needs a store, CKSaveCheck a
// whole-sheet number, and CKAdjustPc only number, date and goods. For example, a CKCheck with
// number and date but no store returns the store message and "suidbStoreName", even if it has no
// lines either.
StockTakingCheck FirstFailedCountCheck(const QString& table, const DataSet& master, const DataSet& lines) {
    const bool whole = table.compare(QLatin1String("CKWholeCheck"), Qt::CaseInsensitive) == 0;
    const bool input = table.compare(QLatin1String("CKSaveCheck"), Qt::CaseInsensitive) == 0;
    const bool count = table.compare(QLatin1String("CKCheck"), Qt::CaseInsensitive) == 0;
    // CKWholeCheck is the one table let through without an order number.
    if (!whole && countMasterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (countMasterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    if (count && countMasterText(master, QStringLiteral("StoreNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("盘点仓库")), QStringLiteral("suidbStoreName")};
    if (input && countMasterText(master, QStringLiteral("WholeOrderNo")).isEmpty())
        return {TranslateText(QStringLiteral("盘点单号不能为空！")), QStringLiteral("suidbCheckOrderNo")};
    if (!countHasGoods(lines)) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    return {};
}

// ---- method one --------------------------------------------------------------------------------

CountSheetKind::CountSheetKind() {
    describeCountKind(*this, "CKCheck", "frmCKCheck", QStringLiteral("盘点单（方法一）"),
                      QStringLiteral("SQLCKCheckeDetail"), QStringLiteral("SQLCKCheckeDetailCS"));
    masterDataSQL = QStringLiteral("SQLCKCheck");
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                    QStringLiteral("AccountQuantity"), QStringLiteral("RealQuantity"),
                    QStringLiteral("CKAmount")};
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("CKAmount")}};
}

bool CountSheetKind::supports(Operation op) const {
    return op != Operation::Red;
}

// Passes on the text alone; a caller that also needs the control to focus calls
// FirstFailedCountCheck itself.
QString CountSheetKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedCountCheck(masterTable, master, lines).text;
}

// The base save comes first because the balance check needs the stored lines. A refusal leaves by
// exception, so BeginTime is stamped only for a sheet that balances.
void CountSheetKind::save(DocumentContext& ctx) const {
    DocumentKind::save(ctx);
    refuseUnbalancedCountLines(ctx, masterTable);
    stampCountBeginTime(ctx, masterTable);
}

void CountSheetKind::approve(DocumentContext& ctx) const {
    // A sheet stored before its lines were checked is refused, not posted as its rows say.
    refuseUnbalancedCountLines(ctx, masterTable);
    // fullCount is read here and not reset afterwards. An approval that does not set it first
    // would run with the method of the one before.
    PostCountApproval(ctx.c, ctx.number, fullCount, ctx.userName, blnMinusStorage);
}

// Takes no account of fullCount, which may by now hold the choice made for another sheet.
void CountSheetKind::unApprove(DocumentContext& ctx) const {
    PostCountUnApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
}

// ---- method two --------------------------------------------------------------------------------

WholeCheckKind::WholeCheckKind() {
    describeCountKind(*this, "CKWholeCheck", "frmCKAllCheck", QStringLiteral("盘点单（方法二）"),
                      QStringLiteral("SQLCKWholeCheckDetail"), QStringLiteral("SQLCKWholeCheckDetailCS"));
    masterDataSQL = QStringLiteral("SQLCKWholeCheck");
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"),
                    QStringLiteral("AccountQuantity"), QStringLiteral("RealQuantity"),
                    QStringLiteral("CKAmount")};
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("CKAmount")}};
}

bool WholeCheckKind::supports(Operation op) const {
    return op != Operation::Red;
}

QString WholeCheckKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedCountCheck(masterTable, master, lines).text;
}

// Same order as in CountSheetKind: store, check the stored lines, then stamp the time.
void WholeCheckKind::save(DocumentContext& ctx) const {
    DocumentKind::save(ctx);
    refuseUnbalancedCountLines(ctx, masterTable);
    stampCountBeginTime(ctx, masterTable);
}

void WholeCheckKind::approve(DocumentContext& ctx) const {
    // The counts are gathered at approval, so the posting receives what the count sheets say now
    // and not what an earlier gathering found. A refusal is thrown before anything is posted.
    const GatheredCounts counts = GatherCheckCounts(ctx.c, ctx.number);
    if (!counts.refusal.isEmpty()) throw DocumentRefused(counts.refusal);
    PostWholeCheckApproval(ctx.c, ctx.number, counts, ctx.userName, ctx.serverTime, blnMinusStorage);
}

// Needs only the number of the sheet; the count sheets are not gathered again.
void WholeCheckKind::unApprove(DocumentContext& ctx) const {
    PostWholeCheckUnApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
}

// ---- count sheets ------------------------------------------------------------------------------

InputCheckKind::InputCheckKind() {
    describeCountKind(*this, "CKSaveCheck", "frmCKInputCheck", QStringLiteral("盘点数录入单（方法二）"),
                      QStringLiteral("SQLCKSaveCheckDetail"), QStringLiteral("SQLCKSaveCheckDetailCS"));
    masterDataSQL = QStringLiteral("SQLCKSaveCheck");
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity")};
}

// Approval only stamps the sheet (the engine's claim): no stock moves.
bool InputCheckKind::supports(Operation op) const {
    return op != Operation::Red;
}

QString InputCheckKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedCountCheck(masterTable, master, lines).text;
}

// The balance is checked at saving, as this kind has no approval of its own to repeat it. No
// BeginTime is stamped, unlike the other two count documents.
void InputCheckKind::save(DocumentContext& ctx) const {
    DocumentKind::save(ctx);
    refuseUnbalancedCountLines(ctx, masterTable);
}

// ---- cost price adjustment ---------------------------------------------------------------------

CostAdjustKind::CostAdjustKind() {
    // The empty last argument means no colour-size rows. This kind therefore keeps the base save,
    // with neither balance check nor time stamp.
    describeCountKind(*this, "CKAdjustPc", "frmCKAdjPrice", QStringLiteral("成本调价单"),
                      QStringLiteral("SQLCKAdjPriceDetail"), QString());
    masterDataSQL = QStringLiteral("SQLCKAdjPrice");
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("Amount")}};
    savedAsZero << QStringLiteral("CostAdded");
}

bool CostAdjustKind::supports(Operation op) const {
    return op != Operation::Red;
}

QString CostAdjustKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedCountCheck(masterTable, master, lines).text;
}

// Hands over progress as it stands at the call, so the window has to set it beforehand;
// un-approval uses the same member.
void CostAdjustKind::approve(DocumentContext& ctx) const {
    ApproveCostAdjustment(ctx.c, ctx.number, progress);
}

void CostAdjustKind::unApprove(DocumentContext& ctx) const {
    UnApproveCostAdjustment(ctx.c, ctx.number, progress);
}

// Built at the first call and kept until the program ends, like the three below. Callers share the
// object and must not delete it; a fullCount set through one reference is seen through all.
const CountSheetKind& CKCheckKind() {
    static const CountSheetKind k;
    return k;
}
const WholeCheckKind& CKWholeCheckKind() {
    static const WholeCheckKind k;
    return k;
}
const InputCheckKind& CKSaveCheckKind() {
    static const InputCheckKind k;
    return k;
}
const CostAdjustKind& CKAdjustPcKind() {
    static const CostAdjustKind k;
    return k;
}
