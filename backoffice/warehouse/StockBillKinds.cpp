/*
 * Turns a small set of settings per stock document into a complete document kind that the shared
 * bill code can run: its tables, footer, totals, red reversal, checks and postings. The settings
 * are filled first, and the StockBillKind constructor then derives every table and query name from
 * the one table name. The flags in the settings also steer the checks before saving. Each kind is
 * a single object built on first use and handed out by reference, so windows and lookups share it.
 */
#include "backoffice/warehouse/StockBillKinds.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "db/PostingStockBill.h"

namespace {

// Module number and form class both come from `form`, while the tables come from `table`, because
// the two can differ: the opening stock has table CKInitStore but module frmInitStoreGoods. The
// picker is passed whole since it doesn't follow the form name either.
StockBillSettings settingsOf(const char* table, const char* form, const QString& caption,
                             const char* picker) {
    StockBillSettings s;
    s.table = QString::fromLatin1(table);
    s.moduleNo = QStringLiteral("frm") + QString::fromLatin1(form);
    s.formClass = QStringLiteral("Tfrm") + QString::fromLatin1(form);
    s.caption = caption;
    s.picker = QString::fromLatin1(picker);
    return s;
}

// One line with a non-blank GoodsNo is enough, so empty entry lines don't count as detail but do
// no harm beside a filled one. Reading by row index leaves the current row where it is.
bool hasGoods(const DataSet& lines) {
    if (!lines.isActive() || !lines.hasField(QStringLiteral("GoodsNo"))) return false;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, QStringLiteral("GoodsNo")).toString().trimmed().isEmpty()) return true;
    return false;
}

// An inactive or empty master and an absent field all read as empty text, so the checks below
// report them as a field not filled in.
QString masterText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

} // namespace

// With table CKMove the names become SQLCKMove, CKMoveDetail and SQLCKMoveDetailCS; a new kind
// needs queries and tables that follow this pattern.
StockBillKind::StockBillKind(const StockBillSettings& s) : m_s(s) {
    moduleNo = s.moduleNo;
    moduleCName = s.caption;
    masterDataSQL = QStringLiteral("SQL") + s.table;
    detailDataSQL = QStringLiteral("SQL") + s.table + QStringLiteral("Detail");
    csDataSQL = QStringLiteral("SQL") + s.table + QStringLiteral("DetailCS");
    masterTable = s.table;
    detailTable = s.table + QStringLiteral("Detail");
    csTable = s.table + QStringLiteral("DetailCS");
    csKey = QStringLiteral("a.OrderNo");
    billName = s.table;
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    saveTotals = {{QStringLiteral("CKAmount"), QStringLiteral("CKAmount")}};
    redMasterNegated = {QStringLiteral("CKAmount")};
    redLineNegated = {QStringLiteral("Quantity"), QStringLiteral("CKAmount"), QStringLiteral("UnitQuantity")};
    // The twins hold the product's quantity in the master, so it must change sign together with
    // the lines.
    if (s.twin) redMasterNegated << QStringLiteral("Quantity");
    // The transfer carries Amount beside CKAmount, so it joins the footer, the totals and both
    // negated lists; leaving it out of one would let master and lines disagree.
    if (s.transfer) {
        footerFields << QStringLiteral("Amount");
        saveTotals << qMakePair(QStringLiteral("Amount"), QStringLiteral("Amount"));
        redMasterNegated << QStringLiteral("Amount");
        redLineNegated << QStringLiteral("Amount");
    }
    // The red copy keeps its colour-size rows, negated: its postings take the
    // colour-size stock back as the store stock, so the two always agree.
    redCopiesColourSize = true;
    // Its red posting reads the stored copy (PostStockBillRed).
    redPostsFromLines = false;
}

bool StockBillKind::supports(Operation) const {
    return true;
}

// The checks run in a fixed order and the first failure wins, giving its message and the
// objectName of the box to focus. Empty text means the document passed.
StockBillCheck FirstFailedStockCheck(const StockBillKind& kind, const DataSet& master, const DataSet& lines) {
    const StockBillSettings& s = kind.settings();
    // Every stock document checks its number: under manual numbering an
    // empty number would be stored.
    if (masterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (masterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    if (s.transfer) {
        const QString out = masterText(master, QStringLiteral("OutStoreNo"));
        const QString in = masterText(master, QStringLiteral("InStoreNo"));
        if (out.isEmpty())
            return {EmptyFieldText(QStringLiteral("调出仓库")), QStringLiteral("suidbOutStoreName")};
        if (in.isEmpty())
            return {EmptyFieldText(QStringLiteral("调入仓库")), QStringLiteral("suidbInStoreName")};
        // Both numbers are trimmed and known to be filled by now, so two empty stores are reported
        // as missing, not as equal.
        if (in == out)
            return {TranslateText(QStringLiteral("调入仓库与调出仓库不能相同！")),
                    QStringLiteral("suidbInStoreName")};
    } else if (s.twin) {
        // The twins' own texts, as they stand.
        if (masterText(master, QStringLiteral("StoreNo")).isEmpty())
            return {s.storeMissing, QStringLiteral("suidbStoreName")};
        if (masterText(master, QStringLiteral("GoodsNo")).isEmpty())
            return {s.productMissing, QStringLiteral("suidbGoodsName")};
        // A quantity of 0 gets the same message as an empty one. A negative quantity passes this
        // check.
        if (masterText(master, QStringLiteral("Quantity")).isEmpty() ||
            master.asDecimal(QStringLiteral("Quantity")).isZero())
            return {s.quantityMissing, QStringLiteral("suidbQuantity")};
    } else {
        if (s.otherInOut) {
            // Only the exact texts 0 and 1 pass, so an unset class stops here before the business
            // type is asked for.
            const QString flag = masterText(master, QStringLiteral("InOutFlag"));
            if (flag != QLatin1String("0") && flag != QLatin1String("1"))
                return {EmptyFieldText(QStringLiteral("出入库类型")), QStringLiteral("suiCmbStoreType")};
            if (masterText(master, QStringLiteral("InOutTypeNo")).isEmpty())
                return {EmptyFieldText(QStringLiteral("出入库业务类型")),
                        QStringLiteral("suidblkbInOutType")};
        }
        if (masterText(master, QStringLiteral("StoreNo")).isEmpty())
            return {EmptyFieldText(QStringLiteral("仓库")), QStringLiteral("suidbStoreName")};
    }
    // Lines are checked last for every kind; the focus name stays empty because no single box is
    // at fault.
    if (!hasGoods(lines)) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    return {};
}

// Text and focus come from separate runs of the same check, so they match as long as the data
// doesn't change between the two calls.
QString StockBillKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedStockCheck(*this, master, lines).text;
}

QString StockBillKind::validateFocus(const DataSet& master, const DataSet& lines) const {
    return FirstFailedStockCheck(*this, master, lines).focus;
}

void StockBillKind::save(DocumentContext& ctx) const {
    // A product without colours and sizes is kept at colour and size "001".
    DataSet& m = ctx.master;
    // Colour and size are filled independently and only when blank, so a chosen value is kept. The
    // row is posted before the base save, which then works on the completed master.
    if (m_s.twin && m.isActive() && !m.isEmpty()) {
        m.first();
        for (const char* f : {"ColorNo", "SizeNo"})
            if (m.text(QString::fromLatin1(f)).trimmed().isEmpty())
                m.setValue(QString::fromLatin1(f), QStringLiteral("001"));
        m.post();
    }
    DocumentKind::save(ctx);
}

// The table name tells the shared posting which document it handles, and blnMinusStorage is read
// at the moment of the call.
void StockBillKind::approve(DocumentContext& ctx) const {
    PostStockBillApproval(ctx.c, masterTable, ctx.number, ctx.userName, blnMinusStorage);
}

void StockBillKind::unApprove(DocumentContext& ctx) const {
    PostStockBillUnApproval(ctx.c, masterTable, ctx.number, ctx.userName, blnMinusStorage);
}

void StockBillKind::red(DocumentContext& ctx) const {
    PostStockBillRed(ctx.c, masterTable, ctx.number, blnMinusStorage);
}

const StockBillKind& InitStoreKind() {
    static const StockBillKind k{[] {
        StockBillSettings s = settingsOf("CKInitStore", "InitStoreGoods",
                                         QStringLiteral("期初库存商品录入单"), "TfrmSelectCKInitStore");
        // FirstFailedStockCheck has no branch for this flag: the opening stock needs number, date,
        // store and one goods line.
        s.opening = true;
        return s;
    }()};
    return k;
}

const StockBillKind& StockMoveKind() {
    static const StockBillKind k{[] {
        StockBillSettings s =
            settingsOf("CKMove", "CKMove", QStringLiteral("仓库调拨单"), "TfrmSelectCKMove");
        s.transfer = true;
        return s;
    }()};
    return k;
}

const StockBillKind& OtherInOutKind() {
    static const StockBillKind k{[] {
        StockBillSettings s = settingsOf("CKOtherInOut", "CKOtherInOut", QStringLiteral("其他出入库单"),
                                         "TfrmSelecCKOtherInOut");
        s.otherInOut = true;
        return s;
    }()};
    return k;
}

const StockBillKind& StockLoseKind() {
    static const StockBillKind k{[] {
        StockBillSettings s = settingsOf("CKLose", "CKLose", QStringLiteral("报损单"), "TfrmSelectCKLose");
        s.loss = true;
        s.storeCaption = QStringLiteral("报损仓库");
        return s;
    }()};
    return k;
}

namespace {
// Both twins share these settings and differ in names and in the word put before each text:
// splitting gives 拆卸仓库, combining 组装仓库.
StockBillSettings twinSettings(bool splitting) {
    StockBillSettings s =
        splitting ? settingsOf("CKDepart", "CKDepart", QStringLiteral("拆卸单"), "TfrmSelectCKDepart")
                  : settingsOf("CKCombine", "CKCombine", QStringLiteral("组装单"), "TfrmSelectCKCombine");
    s.twin = true;
    s.splitting = splitting;
    const QString w = splitting ? QStringLiteral("拆卸") : QStringLiteral("组装");
    s.storeCaption = w + QStringLiteral("仓库");
    s.quantityCaption = w + QStringLiteral("数量");
    s.storeMissing = w + QStringLiteral("仓库不能为空！ ");
    s.productMissing = w + QStringLiteral("商品不能为空！ ");
    s.quantityMissing = w + QStringLiteral("数量不能为空！ ");
    return s;
}
} // namespace

const StockBillKind& CombineKind() {
    static const StockBillKind k{twinSettings(false)};
    return k;
}

const StockBillKind& DepartKind() {
    static const StockBillKind k{twinSettings(true)};
    return k;
}

// The first call builds all six kinds; the pointers stay valid because each kind is a
// function-local static.
const QVector<const StockBillKind*>& StockBillKinds() {
    static const QVector<const StockBillKind*> kinds = {&InitStoreKind(), &StockMoveKind(), &OtherInOutKind(),
                                                        &CombineKind(),   &DepartKind(),    &StockLoseKind()};
    return kinds;
}

// Case is ignored, so frmckmove finds the transfer. An unknown module number gives null, which the
// caller must test.
const StockBillKind* StockBillKindOf(const QString& moduleNo) {
    for (const StockBillKind* k : StockBillKinds())
        if (k->moduleNo.compare(moduleNo, Qt::CaseInsensitive) == 0) return k;
    return nullptr;
}
