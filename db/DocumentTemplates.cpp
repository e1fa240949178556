/*
 * Builds the text of the default print templates for business documents and stores it for the
 * document kinds that have no system template yet. A static table says which data sets, total
 * columns and amount field belong to a kind. WriteDocumentTemplates reads the columns of those
 * data sets through the connection and hands them to DocumentTemplateText, which itself touches no
 * database. That function settles page direction, type size and column widths first, because the
 * bands it writes afterwards place their boxes from those numbers. The bands then go out in order:
 * title, page header, goods lines, colour-size rows, summary, page footer.
 */
#include "db/DocumentTemplates.h"

#include "core/Language.h"
#include "core/TemplateText.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace templatetext;

// Built on the first call and shared by reference afterwards. The entries are filled by position,
// so the order of the values matters. In the footer list the first name is the column that carries
// the total label and only the names after it are summed: {"GoodsCode", "Quantity", "CKAmount"}
// puts the label under GoodsCode and sums the other two. An empty colour-size DataNo leaves that
// band out. The DataNos go unchanged to ReadReportTemplateColumns, and a kind whose line columns
// come back empty gets no template.
const QVector<ShippedDocumentTemplate>& ShippedDocumentTemplates() {
    // One line per document kind: form name, caption, the DataNo of its
    // master, lines and colour-size rows, the footer columns.
    static const QVector<ShippedDocumentTemplate> kinds = {
        {"frmCKJHOrder",
         "采购入库单",
         "SQLCKJHCheck",
         "SQLCKJHCheckeDetail",
         "SQLCKJHCheckeDetailCS",
         {"GoodsCode", "UnitQuantity", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmCKXSOrder",
         "销售出库单",
         "SQLCKXSCheck",
         "SQLCKXSCheckeDetail",
         "SQLCKXSCheckeDetailCS",
         {"GoodsCode", "UnitQuantity", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmBuyOrder",
         "采购订单",
         "SQLJHOrder",
         "SQLJHOrderDetail",
         "SQLJHOrderDetailCS",
         {"GoodsCode", "UnitQuantity", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmSaleOrder",
         "销售订单",
         "SQLXSOrder",
         "SQLXSOderDetail",
         "SQLXSOderDetailCS",
         {"GoodsCode", "UnitQuantity", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmBuyReturnOrder",
         "采购退回单",
         "SQLJHReOrder",
         "SQLJHReOrderDetail",
         "SQLJHReOrderDetailCS",
         {"GoodsCode", "UnitQuantity", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmSaleReturnOrder",
         "销售退回单",
         "SQLXSReOrder",
         "SQLXSReOrderDetail",
         "SQLXSReOrderDetailCS",
         {"GoodsCode", "UnitQuantity", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmInitStoreGoods",
         "期初库存商品录入单",
         "SQLCKInitStore",
         "SQLCKInitStoreDetail",
         "SQLCKInitStoreDetailCS",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmCKMove",
         "仓库调拨单",
         "SQLCKMove",
         "SQLCKMoveDetail",
         "SQLCKMoveDetailCS",
         {"GoodsCode", "Quantity", "CKAmount", "Amount"}},
        {"frmCKOtherInOut",
         "其他出入库单",
         "SQLCKOtherInOut",
         "SQLCKOtherInOutDetail",
         "SQLCKOtherInOutDetailCS",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmCKLose",
         "报损单",
         "SQLCKLose",
         "SQLCKLoseDetail",
         "SQLCKLoseDetailCS",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmJHPay", "采购付款单", "SQLJHPay", "SQLJHPayDetail", "", {"PayOrderNo", "NowCollated", "Adjust", "Amount"}},
        {"frmXSPay", "销售收款单", "SQLXSPay", "SQLXSPayDetail", "", {"PayOrderNo", "NowCollated", "Adjust", "Amount"}},
        {"frmJHExpense", "采购费用单", "SQLJHExpense", "SQLJHExpenseDetail", "", {"ExpenseName", "Amount"}},
        {"frmXSExpense", "销售费用单", "SQLXSExpense", "SQLXSExpenseDetail", "", {"ExpenseName", "Amount"}},
        {"frmCWExpense", "其他费用单", "SQLCWExpense", "SQLCWExpenseDetail", "", {"ExpenseName", "Amount"}},
        {"frmCWIncome", "其他收入单", "SQLCWIncome", "SQLCWIncomeDetail", "", {"ExpenseName", "Amount"}},
        {"frmCWBank", "银行存取款单", "SQLCWBank", "SQLCWBankDetail", "", {"OutRePayName", "Amount"}},
        {"frmSCManuOrder",
         "加工单",
         "SQLSCManuOrder",
         "SQLSCManuOrderDetail",
         "",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmSCTakeMaterial",
         "领料单",
         "SQLSCTakeMaterial",
         "SQLSCTakeMaterialDetail",
         "SQLSCTakeMaterialDetailCS",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmReturnMaterial",
         "退料单",
         "SQLSCReturnMaterial",
         "SQLSCReturnMaterialDetail",
         "SQLSCReturnMaterialDetailCS",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmSCInStoreOrder",
         "生产入库单",
         "SQLSCInStoreOrder",
         "SQLSCInStoreOrderDetail",
         "SQLSCInStoreOrderDetailCS",
         {"GoodsCode", "Quantity", "CKAmount"},
         "CKAmount"},
        {"frmCKCheck",
         "盘点单（方法一）",
         "SQLCKCheck",
         "SQLCKCheckeDetail",
         "SQLCKCheckeDetailCS",
         {"GoodsCode", "Quantity", "AccountQuantity", "RealQuantity", "CKAmount"}},
        {"frmCKAllCheck",
         "盘点单（方法二）",
         "SQLCKWholeCheck",
         "SQLCKWholeCheckDetail",
         "SQLCKWholeCheckDetailCS",
         {"GoodsCode", "Quantity", "AccountQuantity", "RealQuantity", "CKAmount"}},
        {"frmCKInputCheck",
         "盘点数录入单（方法二）",
         "SQLCKSaveCheck",
         "SQLCKSaveCheckDetail",
         "SQLCKSaveCheckDetailCS",
         {"GoodsCode", "Quantity"},
         "Amount"},
        {"frmCKAdjPrice", "成本调价单", "SQLCKAdjPrice", "SQLCKAdjPriceDetail", "", {"GoodsCode", "Quantity", "Amount"}},
        {"frmQTCXOrder", "促销方案设置", "SQLQTCXOrder", "SQLQTCXOrderDetail", "", {"GoodsCode"}, ""},
    };
    return kinds;
}

namespace {

// Height of one row of master fields, in millimetres. Both the height of the title band and the
// position of each field come from it, so they stay in step when it changes.
constexpr double kFieldRowMm = 6;
// Every value prints whole: a text longer than its box wraps within it and its
// row grows, whatever the sample widths the columns were sized by.
const QString kWrap = QStringLiteral(" WordWrap=1");
// Sets both the width of a field cell and the number of rows, so changing it re-flows the whole
// master block.
constexpr int kFieldsPerRow = 3;

// Ignores case, because the names in the shipped table and the names read from the account's
// columns may be cased differently.
bool Contains(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}
bool EndsWith(const QString& name, const char* tail) {
    return name.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

// How a value prints: dates as dates, money with two places.
QString ValueFormat(const QString& field) {
    // The date test comes first, so a name such as CheckDate takes the date format without being
    // tested as money. Each result begins with a space because callers append it straight to a
    // style string; other fields, quantities among them unless they count as money, get no format
    // here.
    if (EndsWith(field, "Date")) return QStringLiteral(" DateFormat=yyyy-MM-dd");
    if (IsMoneyField(field)) return QStringLiteral(" Decimals=2");
    return QString();
}

bool HasColumn(const QVector<ReportTemplateColumn>& columns, const char* field) {
    return std::any_of(columns.begin(), columns.end(), [&](const ReportTemplateColumn& c) {
        return c.fieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// Returns the whole template as newline-separated text. No Object call names its band, so an
// object has to be appended after its own Band line and before the next one. `lines` should hold
// at least one column, which WriteDocumentTemplates checks; `master` and `colourSize` may be
// empty.
QString DocumentTemplateText(const ShippedDocumentTemplate& kind, const QVector<ReportTemplateColumn>& master,
                             const QVector<ReportTemplateColumn>& lines,
                             const QVector<ReportTemplateColumn>& colourSize) {
    // The line's columns: its number, then the grid's, each as wide as its
    // title and its widest real value need (a full document number, an
    // operator's name), the room left over shared in proportion to the grid's
    // widths; a longer value wraps in its cell and the line grows. The page
    // turns when an upright line is too narrow; when even a turned one is, the
    // line prints smaller, down to 7 points.
    const auto needs = [&](double points) {
        // Entry 0 is the line number and entry i + 1 belongs to lines[i]. The cells built from
        // this list keep that offset, which is why later loops read cells[i + 1].
        QVector<double> out;
        out << ColumnNeedMm(QStringLiteral("序号"), QString(), points);
        for (const ReportTemplateColumn& c : lines)
            out << std::max(kMinColumnMm,
                            ColumnNeedMm(TitleText(c.caption, c.fieldName), c.fieldName, points));
        return out;
    };
    // The start value has to be 0.0: with a plain 0, std::accumulate would add in int and cut off
    // the fractions of each width.
    const auto sum = [](const QVector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    double points = 9;
    QVector<double> need = needs(points);
    // Decided once, from the widths at 9 points. Shrinking the type later does not turn the page
    // back, even if the smaller line would then fit upright.
    const bool landscape = sum(need) > kPortraitWidth;
    const double lineMm = landscape ? kLandscapeWidth : kPortraitWidth;
    // Tries 8.5, 8, 7.5 and 7 points in turn and measures again each time, so `need` matches the
    // final `points`. At 7 it stops even if the line is still too wide, and the negative `spare`
    // below then narrows the columns.
    while (sum(need) > lineMm && points > 7) {
        points -= 0.5;
        need = needs(points);
    }
    const QString size = QStringLiteral("Size=") + Number(points);
    QVector<double> share;
    // The line number takes no part in the spare room. Counting each other column as at least 1
    // lets a grid column of width 0 still get a share, and keeps the sum above 0 as long as there
    // are lines.
    share << 0;
    for (const ReportTemplateColumn& c : lines)
        share << std::max(1, c.width);
    const double spare = lineMm - sum(need);
    const double shares = sum(share);
    QVector<Box> cells;
    double x = 0;
    // With 30 mm to spare and grid widths of 100 and 200, the two columns gain 10 and 20 mm. If
    // the needs add up to 200 mm on a 190 mm line, each is scaled by 0.95 instead.
    for (int i = 0; i < need.size(); ++i) {
        // Too little room even small: every column gives up alike.
        double w = spare >= 0 ? need[i] + spare * share[i] / shares : need[i] * lineMm / sum(need);
        // Rounding down to a tenth, 34.57 to 34.5 for example, keeps the columns from running past
        // the line. The last column takes what is left, so the right edge of the table lands on
        // lineMm.
        w = std::floor(w * 10) / 10;
        if (i == need.size() - 1) w = std::round((lineMm - x) * 10) / 10;
        cells.append({x, 0, w, kRowMm});
        x += w;
    }
    // The first name only marks where the total label goes, so it is dropped here; a list of one
    // name sums nothing.
    const QStringList summed = kind.sumFields.mid(1);
    const QString m = QStringLiteral("dtsMain."), d = QStringLiteral("dtsDetail."),
                  cs = QStringLiteral("dtsDetailCS.");

    QStringList out;
    out << QStringLiteral("TessalyReport 1");
    // A4 in millimetres, with the sides swapped for landscape. The 10 mm margins leave 190 or 277
    // mm across, and the width constants used for lineMm have to fit within that.
    out << QStringLiteral("Report Name=%1 Width=%2 Height=%3 Left=10 Top=10 Right=10 Bottom=10")
               .arg(Value(kind.caption), landscape ? QStringLiteral("297") : QStringLiteral("210"),
                    landscape ? QStringLiteral("210") : QStringLiteral("297"));

    // The caption and the master's fields, three to a row.
    const int fieldRows = int((master.size() + kFieldsPerRow - 1) / kFieldsPerRow);
    // The fields start below the 9 mm caption box. Seven master columns make (7 + 2) / 3 = 3 rows,
    // so the band is 12 + 3 x 6 + 2 = 32 mm high; with no master columns only the caption remains.
    const double fieldsTop = 12;
    out << QStringLiteral("Band Kind=ReportTitle Height=%1")
               .arg(Number(fieldsTop + fieldRows * kFieldRowMm + 2));
    out << Object("Text", {0, 0, lineMm, 9}, Literal(kind.caption),
                  QStringLiteral("Size=16 Bold=1 HAlign=Center"));
    const double fieldMm = lineMm / kFieldsPerRow;
    // The captions' room: the longest caption, in Chinese or in English.
    double captionMm = 16;
    // Measured in bold at 9 points, the style the captions are printed in below; a change of that
    // style has to be made in both places.
    for (const ReportTemplateColumn& c : master) {
        const QString title = TitleText(c.caption, c.fieldName) + QStringLiteral("：");
        captionMm = std::max(
            {captionMm, TextWidthMm(title, 9, true) + 1,
             TextWidthMm(TranslatePhrase(TitleText(c.caption, c.fieldName), 1) + ": ", 9, true) + 1});
    }
    // Without this cap one long caption would squeeze the values of all the fields, as they share
    // one caption width. A caption beyond the cap wraps.
    captionMm = std::min(captionMm, fieldMm * 0.45);
    // Fills row by row: the fifth field (i = 4) goes to the second column of the second row, at x
    // = fieldMm and y = 12 + 6 = 18.
    for (int i = 0; i < master.size(); ++i) {
        const double fx = (i % kFieldsPerRow) * fieldMm;
        const double fy = fieldsTop + (i / kFieldsPerRow) * kFieldRowMm;
        out << Object("Text", {fx, fy, captionMm, kFieldRowMm},
                      Literal(TitleText(master[i].caption, master[i].fieldName)) + QStringLiteral("："),
                      QStringLiteral("Size=9 Bold=1") + kWrap);
        out << Object("Field", {fx + captionMm, fy, fieldMm - captionMm - 1, kFieldRowMm},
                      m + master[i].fieldName,
                      QStringLiteral("Size=9") + ValueFormat(master[i].fieldName) + kWrap);
    }

    // The column titles on every page; two lines high when a title's English
    // needs a second line in its column.
    double headerMm = kRowMm;
    // Uses the final `points`, with 2 mm allowed for the cell's edges. A single title that does
    // not fit is enough to raise the whole header, so the frames stay level.
    for (int i = 0; i < lines.size(); ++i)
        if (TextWidthMm(TranslatePhrase(TitleText(lines[i].caption, lines[i].fieldName), 1), points, true) +
                2 >
            cells[i + 1].w)
            headerMm = kRowMm * 2 - 1;
    // Takes the box by value, so the taller header does not change `cells`, which the line and
    // total rows use with their own height.
    const auto headerCell = [&](Box b) {
        b.h = headerMm;
        return b;
    };
    const QString titleStyle = size + QStringLiteral(" Bold=1 HAlign=Center Frame=LTRB WordWrap=1");
    out << QStringLiteral("Band Kind=PageHeader Height=%1").arg(Number(headerMm));
    out << Object("Text", headerCell(cells[0]), QStringLiteral("序号"), titleStyle);
    for (int i = 0; i < lines.size(); ++i)
        out << Object("Text", headerCell(cells[i + 1]),
                      Literal(TitleText(lines[i].caption, lines[i].fieldName)), titleStyle);

    // One line per goods line.
    out << QStringLiteral("Band Kind=MasterData Height=%1 Dataset=dtsDetail").arg(Number(kRowMm));
    out << Object("Expression", cells[0], QStringLiteral("LINE#"),
                  size + QStringLiteral(" HAlign=Center Frame=LTRB"));
    for (int i = 0; i < lines.size(); ++i) {
        // Summed columns are right-aligned even if their names count as neither money nor
        // quantity, so the figures line up with the total beneath them.
        const bool number = Contains(summed, lines[i].fieldName) || IsMoneyField(lines[i].fieldName) ||
                            IsQuantityField(lines[i].fieldName);
        out << Object(
            "Field", cells[i + 1], d + lines[i].fieldName,
            size + (number ? QStringLiteral(" HAlign=Right Frame=LTRB") : QStringLiteral(" Frame=LTRB")) +
                ValueFormat(lines[i].fieldName) + kWrap);
    }

    // Beneath each line its colours and sizes, as caption and value, from the
    // second column on.
    if (!kind.csDataNo.isEmpty() && !colourSize.isEmpty()) {
        // The two keys tie the colour-size rows to the goods line above through SerialNo, so both
        // data sets have to carry that column.
        out << QStringLiteral(
            "Band Kind=DetailData Height=5 Dataset=dtsDetailCS Key=SerialNo MasterKey=SerialNo");
        double cx = cells.size() > 1 ? cells[1].x : 0;
        // Shares the room right of the line number, at most 40 mm each: with 150 mm left, five
        // fields get 30 mm apiece, while three get 40 and leave the rest blank. The check above
        // rules out dividing by zero.
        const double cw = std::min(40.0, (lineMm - cx) / colourSize.size());
        for (const ReportTemplateColumn& c : colourSize) {
            out << Object("Text", {cx, 0, cw, 5},
                          Literal(TitleText(c.caption, c.fieldName)) + QStringLiteral("：[") + cs +
                              c.fieldName + QStringLiteral("]"),
                          QStringLiteral("Size=8") + kWrap);
            cx += cw;
        }
    }

    // The totals: the total line under the footer columns, then the whole
    // amount in words and in figures, each on a line of its own (in English
    // the words take most of a line); the signatures.
    const bool hasAmount =
        !kind.amountField.isEmpty() && HasColumn(master, kind.amountField.toLatin1().constData());
    // The 26 mm below the total row hold the two amount lines, which end at 12, and the
    // signatures, which run from 16 to 22. The height stays the same when the amount lines are
    // left out.
    out << QStringLiteral("Band Kind=ReportSummary Height=%1").arg(Number(kRowMm + 12 + 14));
    // Stays 0 when the label column is not among the lines, and the label then prints under the
    // line number.
    int labelAt = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (!kind.sumFields.isEmpty() &&
            lines[i].fieldName.compare(kind.sumFields.first(), Qt::CaseInsensitive) == 0)
            labelAt = i + 1;
    // Goes over the cells rather than the lines, so columns without a total still get an empty
    // framed box and the row has no gaps. The label is tested first and wins its cell; a summed
    // column gets an expression such as SUM(dtsDetail.Quantity).
    for (int i = 0; i < cells.size(); ++i) {
        const QString field = i == 0 ? QString() : lines[i - 1].fieldName;
        if (i == labelAt)
            out << Object("Text", cells[i], QStringLiteral("合计"),
                          size + QStringLiteral(" Bold=1 HAlign=Center Frame=LTRB"));
        else if (i > 0 && Contains(summed, field))
            out << Object("Expression", cells[i], QStringLiteral("SUM(%1%2)").arg(d, field),
                          size + QStringLiteral(" HAlign=Right Frame=LTRB") + ValueFormat(field) + kWrap);
        else
            out << Object("Text", cells[i], QString(), size + QStringLiteral(" Frame=LTRB"));
    }
    // Left out unless the master really has the amount column, as both texts refer to it by name.
    if (hasAmount) {
        out << Object("Text", {0, kRowMm + 1, lineMm, 5},
                      QStringLiteral("合计金额（大写）：[ChangeToCh(%1%2)]").arg(m, kind.amountField),
                      QStringLiteral("Size=9 Bold=1") + kWrap);
        out << Object("Text", {0, kRowMm + 7, lineMm, 5},
                      QStringLiteral("合计金额：[%1%2]").arg(m, kind.amountField),
                      QStringLiteral("Size=9 Bold=1 Decimals=2") + kWrap);
    }
    // The name is referred to only if the master has the column; otherwise the label prints alone
    // with nothing after it. The checker below is handled the same way.
    const QString maker = HasColumn(master, "Operator") ? QStringLiteral("制单人：[dtsMain.Operator]")
                                                        : QStringLiteral("制单人：");
    const QString checker = HasColumn(master, "CheckMan") ? QStringLiteral("审核人：[dtsMain.CheckMan]")
                                                          : QStringLiteral("审核人：");
    // Starts 4 mm below the end of the second amount line, with the four signatures sharing the
    // line's width equally.
    const double sy = kRowMm + 16;
    const double quarter = lineMm / 4;
    out << Object("Text", {0, sy, quarter, 6}, maker, QStringLiteral("Size=9") + kWrap);
    out << Object("Text", {quarter, sy, quarter, 6}, checker, QStringLiteral("Size=9") + kWrap);
    out << Object("Text", {quarter * 2, sy, quarter, 6}, QStringLiteral("经手人："),
                  QStringLiteral("Size=9"));
    out << Object("Text", {quarter * 3, sy, quarter, 6}, QStringLiteral("签收人："),
                  QStringLiteral("Size=9"));

    out << QStringLiteral("Band Kind=PageFooter Height=8");
    out << Object("Text", {0, 2, lineMm, 5}, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"),
                  QStringLiteral("Size=9 HAlign=Center"));
    out << QStringLiteral("End");
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Returns how many templates it added, not how many kinds it was given. Kinds that are skipped are
// not reported in any other way.
int WriteDocumentTemplates(Connection& c, const QVector<ShippedDocumentTemplate>& kinds) {
    int written = 0;
    for (const ShippedDocumentTemplate& k : kinds) {
        // A template already there is left as it is, so a repeated run only fills in the kinds
        // that have none.
        if (HasSystemTemplate(c, k.moduleNo)) continue;
        const QVector<ReportTemplateColumn> lines = ReadReportTemplateColumns(c, k.detailDataNo);
        // Without line columns there is no table to lay out. Empty master or colour-size columns
        // do not stop a template; they only leave those parts out.
        if (lines.isEmpty()) continue;
        InsertSystemTemplate(c, k.moduleNo, k.caption,
                             DocumentTemplateText(k, ReadReportTemplateColumns(c, k.masterDataNo), lines,
                                                  k.csDataNo.isEmpty()
                                                      ? QVector<ReportTemplateColumn>()
                                                      : ReadReportTemplateColumns(c, k.csDataNo)));
        ++written;
    }
    return written;
}
