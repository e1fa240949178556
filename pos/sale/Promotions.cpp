/*
 * Recalculates a whole sale after a change. ApplyPromotions walks the lines once, sums per scheme
 * what was bought and then what was already given, stores both in the shared table CXTemp, and
 * lets ApplyGiftPromotions add what is still due or set discounts. Only then are the final lines
 * summed into the header and the till's global totals. Because lines added by a scheme carry
 * kCXSchemeLine, a repeated run counts them as given and does not add them again.
 * FindActivePromotion stands apart from this and only looks up the scheme for a goods.
 */
#include "pos/sale/Promotions.h"

#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/LinePricing.h"

namespace pos {

namespace {

FieldDef def(const char* name, FieldType type, int size = 0, int scale = -1) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    f.scale = scale;
    return f;
}

// Emptied at every recalculation: the fields stay as they are, only the rows go.
void resetCXTemp() {
    static const QVector<FieldDef> fields{def("CXOrderNo", FieldType::Text, 30), def("CXFlag", FieldType::Integer),
                                          def("CXQty", FieldType::Integer), def("GiftQty", FieldType::Integer),
                                          def("Addmonty", FieldType::Decimal, 0, 4),
                                          def("QtyTemp", FieldType::Decimal, 0, 4),
                                          def("HasQty", FieldType::Decimal, 0, 4)};
    CXTemp().createFields(fields);
}

QString num(const Decimal& d) {
    return d.toString();
}

// Lines' controls disabled for the life of the guard.
struct ControlsOff {
    DataSet& d;
    // Enabling in the destructor brings the controls back even when an exception leaves the block.
    // The dataset has to outlive the guard.
    explicit ControlsOff(DataSet& ds) : d(ds) { d.disableControls(); }
    ~ControlsOff() { d.enableControls(); }
};

} // namespace

DataSet& CXTemp() {
    static DataSet table;
    // One table serves the whole program, so a recalculation overwrites the figures of the one
    // before. Until resetCXTemp has run it has no fields, which is what ApplyGiftPromotions tests
    // for.
    if (!table.isActive()) {
        table.createFields({}); // made whole by resetCXTemp on first use
    }
    return table;
}

bool FindActivePromotion(const QString& goodsNo, QString& schemeNo, int& mode, DataSet& scheme) {
    // Both results are cleared first, so a goods without a scheme, or a failing query, never
    // leaves the caller with the values of an earlier lookup.
    schemeNo.clear();
    mode = kCXNone;
    const QDate today = GetServerOrLocalTime().date();
    // When several schemes hold the goods, the first by OrderNo wins. The bounds are whole days: a
    // begin time of 15:00 today already counts in the morning, and an end stored as midnight today
    // still counts in the evening.
    static const QString sql = QStringLiteral(
        "SELECT a.OrderNo,a.SerialNo,a.GoodsNo,a.SPrice,a.Discount,b.CXFlag,b.CXQty,b.GiftQty,b.AddMoney "
        "FROM QTCXOrderDetail a JOIN QTCXOrder b ON a.OrderNo=b.OrderNo "
        "WHERE a.GoodsNo=? AND b.CheckFlag=1 AND b.BeginDate<? AND b.EndDate>=? ORDER BY a.OrderNo LIMIT 1");
    if (scheme.isActive()) scheme.close();
    // Calendar days: begun before tomorrow, ending today or later.
    scheme.openPrepared(ModeConnection(), sql, {goodsNo, today.addDays(1), today});
    if (scheme.isEmpty()) return false;
    schemeNo = scheme.text(QStringLiteral("OrderNo"));
    mode = int(scheme.asInt(QStringLiteral("CXFlag")));
    return true;
}

// Scheme lines have to be collected after the buying lines, because a given figure is added only
// to a scheme that already has an entry. A gift whose scheme has no buying line on the sale is
// therefore ignored.
void CollectPromotionTotals(PromotionTotals& totals, const DataSet& lines, int row, bool asGift, int mode) {
    const auto decimalAt = [&](const char* field) {
        return Decimal::fromVariant(lines.valueAt(row, QString::fromLatin1(field)));
    };
    const QString scheme = lines.valueAt(row, QStringLiteral("CXORderNo")).toString();
    PromotionTotal* total = nullptr;
    for (PromotionTotal& t : totals)
        if (t.scheme == scheme) {
            total = &t;
            break;
        }
    if (asGift) {
        // What was given is measured in the unit of the scheme: money for the rebate goods, pieces
        // for other gifts. abs() lets a negative rebate amount count as money given.
        const Decimal v = lines.valueAt(row, QStringLiteral("GoodsCode")).toString() == QString::fromUtf8(kRebateGoodsCode)
                              ? decimalAt("Amount").abs()
                              : decimalAt("Quantity").abs();
        if (total) total->given += v;
        return;
    }
    const Decimal v = mode == kCXSpendGetMoney || mode == kCXSpendGetDiscount ? decimalAt("Amount").abs()
                                                                               : decimalAt("Quantity").abs();
    if (total) {
        total->bought += v;
        return;
    }
    // The scheme's values come from its first line; later lines only add to bought. units()
    // divided by kOne turns the rounded fixed-point value into a plain integer, so 3.0000 becomes
    // 3.
    totals.push_back({scheme, mode, decimalAt("CXQty").rounded(0).units() / Decimal::kOne,
                      decimalAt("GiftQty").rounded(0).units() / Decimal::kOne, decimalAt("AddMoney"), v, Decimal()});
}

void FillCXTemp(const PromotionTotals& totals) {
    // Emptying the table here as well keeps a second fill from stacking its rows on the first.
    resetCXTemp();
    DataSet& t = CXTemp();
    for (const PromotionTotal& total : totals) {
        t.append();
        t.setValue(QStringLiteral("CXOrderNo"), total.scheme);
        t.setValue(QStringLiteral("CXFlag"), total.mode);
        t.setValue(QStringLiteral("CXQty"), total.cxQty);
        t.setValue(QStringLiteral("GiftQty"), total.giftQty);
        t.setValue(QStringLiteral("Addmonty"), total.addMoney.toVariant());
        t.setValue(QStringLiteral("QtyTemp"), total.bought.toVariant());
        t.setValue(QStringLiteral("HasQty"), total.given.toVariant());
        t.post();
    }
}

void ApplyDiscountPromotions(DataSet& lines, const QString& schemeNo, double rate) {
    if (!lines.isActive() || lines.isEmpty()) return;
    // A pending edit is posted before the walk moves to other rows, and the bookmark then brings
    // the caller back to the row it stood on.
    if (lines.state() != DataSetState::Browse) lines.post();
    const Bookmark keep = lines.bookmark();
    for (int r = 0; r < lines.rowCount(); ++r) {
        lines.setCurrentRow(r);
        if (schemeNo.isEmpty()) {
            // A sale-wide rate passes promotion lines by.
            if (lines.text(QStringLiteral("GoodsNo")).isEmpty() || lines.asInt(QStringLiteral("CXFlag")) != kCXNone)
                continue;
            lines.setValue(QStringLiteral("Discount"), rate);
        } else {
            // Lines the scheme itself added are passed by, so a gift or rebate keeps its own
            // price.
            if (lines.text(QStringLiteral("CXORderNo")) != schemeNo ||
                lines.asInt(QStringLiteral("CXFlag")) == kCXSchemeLine)
                continue;
            lines.setValue(QStringLiteral("Discount"), rate);
            const Decimal cx = Decimal(int(lines.asInt(QStringLiteral("CXQty"))));
            const Decimal gift = Decimal(int(lines.asInt(QStringLiteral("GiftQty"))));
            const Decimal add = lines.asDecimal(QStringLiteral("AddMoney"));
            const Decimal r8 = Decimal::fromDouble(rate);
            QString memo;
            // In this mode the three fields hold rates rather than quantities: CXQty for one
            // piece, GiftQty for two, AddMoney for three or more. The memo is found by comparing
            // the given rate with them: with 95, 90 and 85, a rate of 90 gets the two-piece text.
            // When two rates are equal, the lower number of pieces is named.
            if (lines.asInt(QStringLiteral("CXFlag")) == kCXPiecesDiscount) {
                if (r8 == cx) memo = QString::fromUtf8("买1件打") + num(cx) + QString::fromUtf8("折");
                else if (r8 == gift) memo = QString::fromUtf8("买2件打") + num(gift) + QString::fromUtf8("折");
                else memo = QString::fromUtf8("买3件打") + num(add) + QString::fromUtf8("折");
            } else {
                memo = QString::fromUtf8("买满") + num(cx) + QString::fromUtf8("元 打") + num(gift) +
                       QString::fromUtf8("折");
            }
            lines.setValue(QStringLiteral("Memo"), memo);
        }
        lines.post();
    }
    if (keep && lines.bookmarkValid(keep)) lines.gotoBookmark(keep);
}

void ApplyGiftPromotions(SaleAsk& ask, DataSet& header, DataSet& lines, int& lineCounter) {
    DataSet& t = CXTemp();
    if (t.fieldCount() == 0) return;
    // The rows are read first: adding a line never changes this recalculation's figures.
    struct Row {
        QString scheme;
        int mode;
        // c is the threshold, g what reaching it once gives, tq what was bought and h what was
        // already given; a below is the scheme's added money. All four here are whole numbers.
        qint64 c, g, tq, h;
        Decimal a;
    };
    QVector<Row> rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        t.setCurrentRow(r);
        // The conversion cuts fractions off, so 199.90 spent counts as 199 and does not reach a
        // threshold of 200.
        rows.push_back({t.text(QStringLiteral("CXOrderNo")), int(t.asInt(QStringLiteral("CXFlag"))),
                        t.asInt(QStringLiteral("CXQty")), t.asInt(QStringLiteral("GiftQty")),
                        qint64(t.asDecimal(QStringLiteral("QtyTemp")).toDouble()),
                        qint64(t.asDecimal(QStringLiteral("HasQty")).toDouble()), t.asDecimal(QStringLiteral("Addmonty"))});
    }
    for (const Row& row : rows) {
        if (row.mode == kCXPiecesDiscount) {
            // The highest tier is tried first, and a tier whose rate is 0 falls through to the
            // next lower one: three pieces with a = 0 and g = 90 get the rate 90.
            if (row.tq > 2 && !row.a.isZero()) ApplyDiscountPromotions(lines, row.scheme, row.a.toDouble());
            else if (row.tq > 1 && row.g != 0) ApplyDiscountPromotions(lines, row.scheme, double(row.g));
            else if (row.tq > 0 && row.c != 0) ApplyDiscountPromotions(lines, row.scheme, double(row.c));
            continue;
        }
        if (row.c <= 0) continue; // a scheme without a threshold gives nothing
        // Each full threshold gives g, less what the sale already holds. Buy 3 get 1 with 7 pieces
        // and one gift present: 7 / 3 = 2, 2 × 1 − 1 = 1 more. At 250 spent, 10 per 100 and 20
        // already given, n is 0 and nothing is added. A negative n leaves the given lines as they
        // are.
        const qint64 n = (row.tq / row.c) * row.g - row.h;
        if (n <= 0) continue;
        const int before = lineCounter;
        if (row.mode == kCXBuyPiecesGetPieces) {
            // The added money is spread over the pieces due: 10 for two gifts makes 5 each. The
            // test above keeps n above 0, so the division is sound.
            FindSaleGoodsByMode(ask, QString::fromUtf8(kNoGoodsText), lineCounter, header, row.scheme, false, lines,
                                100, row.a.toDouble() / double(n), double(n));
            // An unchanged counter means no line was added; the current line is then some other
            // line and must not get the memo.
            if (lineCounter != before && lines.asInt(QStringLiteral("CXFlag")) == kCXSchemeLine) {
                lines.setValue(QStringLiteral("Memo"), QString::fromUtf8("买") + QString::number(row.c) +
                                                           QString::fromUtf8("件 送") + QString::number(row.g) +
                                                           QString::fromUtf8("件"));
                lines.post();
            }
        } else if (row.mode == kCXSpendGetMoney) {
            // The rebate line is the scheme's own line: its price is the
            // rebate, whatever other scheme holds the rebate goods.
            AddRebateLine(ask, lineCounter, header, row.scheme, lines, double(n));
            if (lineCounter != before) {
                // With the hooks suspended, marking the line does not run the change rules, which
                // would work out its amount again.
                lines.suspendHooks();
                lines.setValue(QStringLiteral("Memo"), QString::fromUtf8("买满") + QString::number(row.c) +
                                                           QString::fromUtf8("元 送") + QString::number(row.g) +
                                                           QString::fromUtf8("元"));
                // This flag makes the next recalculation count the line as given and keeps
                // ApplyDiscountPromotions away from it.
                lines.setValue(QStringLiteral("CXFlag"), kCXSchemeLine);
                lines.setValue(QStringLiteral("CXORderNo"), row.scheme);
                lines.setValue(QStringLiteral("CXQty"), 0);
                lines.setValue(QStringLiteral("GiftQty"), 0);
                lines.setValue(QStringLiteral("AddMoney"), 0);
                lines.post();
                lines.resumeHooks();
            }
        } else if (row.mode == kCXSpendGetDiscount) {
            // Here n only tells whether the threshold was reached. The rate is g itself: 250 spent
            // at a threshold of 100 and a rate of 90 makes n 180, yet the lines get 90.
            ApplyDiscountPromotions(lines, row.scheme, double(row.g));
        }
    }
}

bool LineEarnsNoPoints(int priceFlag, int cxFlag) {
    if (priceFlag == kPricePromotion && !blnPosSPPoints) return true;
    if (priceFlag == kPriceMember && !blnPosVIPPoints) return true;
    // Only positive flags count as a promotion, so lines without a scheme (−1) and lines a scheme
    // added (−2) are not excluded by this test.
    return cxFlag > 0 && !blnPosSPPoints;
}

double NoPointAmountOf(const DataSet& lines) {
    const int pf = lines.fieldIndex(QStringLiteral("PriceFlag"));
    const int cx = lines.fieldIndex(QStringLiteral("CXFlag"));
    const int am = lines.fieldIndex(QStringLiteral("Amount"));
    if (pf < 0 || cx < 0 || am < 0) return 0;
    Decimal sum;
    // Raw rows are read so that a filter on the lines cannot hide part of the amount. A null
    // CXFlag counts as no scheme.
    for (int r = 0; r < lines.rawRowCount(); ++r)
        if (LineEarnsNoPoints(lines.rawValue(r, pf).toInt(), lines.rawValue(r, cx).isNull() ? kCXNone
                                                                                           : lines.rawValue(r, cx).toInt()))
            sum += Decimal::fromVariant(lines.rawValue(r, am));
    return sum.toDouble();
}

void ApplyPromotions(SaleAsk& ask, DataSet& header, DataSet& lines, double& quantity, int& lineCounter,
                     double& amount) {
    // The caller's figures are zeroed before any work, so after an exception they read 0 while the
    // header still has its old totals.
    quantity = 0;
    amount = 0;
    resetCXTemp();
    {
        ControlsOff off(lines);
        if (lines.state() != DataSetState::Browse) lines.post();
        // The quantity band of the goods just changed, by its total on the sale.
        QString bandGoods;
        double bandPrice = 0;
        // The changed line has to be the current one on entry, since its goods decides which band
        // is looked up. The quantity is summed over the sale: two lines of 3 are priced by the
        // band that holds 6.
        if (lines.currentRow() >= 0 && lines.asInt(QStringLiteral("CXFlag")) == kCXNone) {
            bandGoods = lines.text(QStringLiteral("GoodsNo"));
            double total = SumGoodsField(bandGoods, QStringLiteral("Quantity"), lines);
            bandPrice = GetQuantityDiscountPrice(bandGoods, QStringLiteral("Quantity"), total);
        }
        const Bookmark keep = lines.bookmark();
        // The lines are read where they stand; only a line that changes is
        // made current and edited.
        const int cxField = lines.fieldIndex(QStringLiteral("CXFlag"));
        const int returnField = lines.fieldIndex(QStringLiteral("ReturnFlag"));
        const int goodsField = lines.fieldIndex(QStringLiteral("GoodsNo"));
        // Checked before the walk, so that no line is changed when the fields are missing. An
        // empty sale passes.
        if (lines.rowCount() > 0 && (cxField < 0 || returnField < 0))
            throw std::out_of_range("the sale's lines have no promotion fields");
        PromotionTotals totals;
        QVector<int> schemeLines;
        for (int r = 0; r < lines.rowCount(); ++r) {
            const int cxFlag = int(lines.asIntAt(r, cxField));
            if (bandPrice != 0 && cxFlag == kCXNone && lines.valueAt(r, goodsField).toString() == bandGoods) {
                lines.setCurrentRow(r);
                // Setting the price would otherwise run the change rules; the amount is worked out
                // by the explicit call below instead. A band price of 0 means no band and leaves
                // the prices alone.
                lines.suspendHooks();
                lines.setValue(QStringLiteral("Price"), bandPrice);
                lines.resumeHooks();
                ComputeLineAmount(lines); // a band price rounds like every line
            }
            // Special-price and fixed-discount lines are not collected, because
            // ApplyGiftPromotions has no step that depends on their totals.
            if (cxFlag == kCXBuyPiecesGetPieces || cxFlag == kCXSpendGetMoney || cxFlag == kCXSpendGetDiscount ||
                cxFlag == kCXPiecesDiscount) {
                CollectPromotionTotals(totals, lines, r, false, cxFlag);
            } else if (cxFlag == kCXSchemeLine) {
                schemeLines << r;
            }
            if (lines.asBoolAt(r, returnField)) {
                lines.setCurrentRow(r);
                lines.suspendHooks();
                lines.setValue(QStringLiteral("ReturnQuantity"), lines.value(QStringLiteral("Quantity")));
                lines.resumeHooks();
            }
            if (lines.currentRow() == r && lines.state() != DataSetState::Browse) lines.post();
        }
        if (lines.rowCount() > 0) lines.setCurrentRow(lines.rowCount() - 1); // where a walk over them ends
        // What the schemes already gave is counted once their totals stand,
        // wherever its lines stand on the sale.
        for (const int r : schemeLines)
            CollectPromotionTotals(totals, lines, r, true, kCXSchemeLine);
        FillCXTemp(totals);
        // The row is restored before the gifts, which may add lines and move the cursor again.
        if (keep && lines.bookmarkValid(keep)) lines.gotoBookmark(keep);
        ApplyGiftPromotions(ask, header, lines, lineCounter);
    }
    // The totals are those of the lines as they now stand, gifts included:
    // what is saved and what is paid are the same sum.
    Decimal q, a;
    // Summing has to wait until here, since both added lines and new discounts change the amounts.
    // Decimal keeps the sum exact; it becomes a double only for the caller and the globals.
    const int qf = lines.fieldIndex(QStringLiteral("Quantity"));
    const int af = lines.fieldIndex(QStringLiteral("Amount"));
    for (int r = 0; r < lines.rawRowCount(); ++r) {
        q += Decimal::fromVariant(lines.rawValue(r, qf));
        a += Decimal::fromVariant(lines.rawValue(r, af));
    }
    quantity = q.toDouble();
    amount = a.toDouble();
    fltPosNoPointAmount = NoPointAmountOf(lines);
    fltPosSaleQty = quantity;
    fltPosSaleAmount = amount;
    // The header is written last, so an error in any step above leaves it untouched. RealAmount
    // starts equal to Amount, and SettleHeader later replaces it with the payable sum.
    header.setValue(QStringLiteral("Amount"), a.toVariant());
    header.setValue(QStringLiteral("RealAmount"), a.toVariant());
    header.post();
    ShowOnCustomerDisplay(1, amount);
}

} // namespace pos
