/*
 * Shows five colour-size pivot reports in one window class, whose SQL and grid columns are built
 * in code. The first showing, the query button and the advanced filter share one path:
 * buildStatement reads the sizes or warehouses that become columns and fills m_statement, openWith
 * adds the condition and opens dtsReport, and dtsReportAfterOpen lays out the grid from the same
 * m_statement. The statement must therefore be rebuilt before the opening that uses it. The stock
 * pivot also has a photo panel that follows the current row, and blnShow holds its reading back
 * while a query loads.
 */
#include "backoffice/reports/QryColorSizePivots.h"

#include "backoffice/reports/ReportCatalog.h"
#include "core/ActionErrors.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/FilterDialog.h"
#include "db/ReportTemplates.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

struct PivotWindow {
    const char* formName;
    const char* caption;
    const char* key; // strMDataSQL: the module's key, no dictionary statement
    PivotKind kind;
    const char* printHeader; // empty: the window does not print
};

// The factories made in ColorSizePivotReports keep references to these entries, so the table must
// live as long as the program and cannot become a local array.
const PivotWindow kPivotWindows[] = {
    {"frmQryCKCurrStoreCS", "库存数量明细表（颜色尺码）", "SQLsQryCKCurrStoreCS", PivotKind::Stock,
     "库存数量明细表(分颜色/尺码)"},
    {"frmQryGoodsSaleCS", "商品销售汇总表（颜色尺码）", "SQLQryGoodsSaleCS", PivotKind::Sales,
     "商品销售汇总表(分颜色/尺码)"},
    {"frmQryGoodsJHCS", "商品采购汇总表（颜色尺码）", "frmQryGoodsJHCS", PivotKind::Purchase,
     "商品采购汇总表(分颜色/尺码)"},
    // Its own header: the sales pivot's would name the wrong report.
    {"frmQryGoodsSaleOrderCS", "商品销售订单汇总表（颜色尺码）", "SQLQryGoodsSaleOrderCS",
     PivotKind::SalesOrder, "商品销售订单汇总表(分颜色/尺码)"},
    {"frmQryCKSalesHP", "仓库销售汇总表（横排）", "SQLQryCKSalesHP", PivotKind::StoreSales, ""},
};

// The input names matter beyond the panel: buildStatement reads the goods code and goods name by
// name to choose the sizes. A renamed input would read as empty there and the size columns would
// no longer be narrowed.
QVector<QueryInputDef> pivotInputs(PivotKind kind) {
    const auto dates = [] {
        return QVector<QueryInputDef>{
            PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
            PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit)};
    };
    switch (kind) {
    case PivotKind::Stock:
        // The goods name is matched as a part here, while the other kinds want it whole. Its input
        // is also named differently from that of the sales and purchase pivots, which
        // buildStatement allows for.
        return {PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods),
                PanelInput("suiEdtInStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
                PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains),
                PanelInput("suiEditGoodsTypeName", "f.AutoCode", "商品类别", qctTreeCode, rlkGoodsType),
                PanelInput("suiEdit1", "Season", "季节", qctTextContains),
                PanelInput("suiEdit2", "YearBy", "年份", qctTextContains)};
    case PivotKind::Sales:
        return dates() + QVector<QueryInputDef>{
                             PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
                             PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
                             PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
                             PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains),
                             PanelInput("suiEditGoodsTypeName", "GoodsTypeAutoCode", "商品类别", qctTreeCode,
                                        rlkGoodsType),
                             PanelInput("suiEdit1", "ColorName", "颜色名称", qctTextContains)};
    case PivotKind::Purchase:
        return dates() +
               QVector<QueryInputDef>{
                   PanelInput("suiEdtSupplier", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier),
                   PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
                   PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
                   PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains)};
    case PivotKind::SalesOrder:
        return dates() + QVector<QueryInputDef>{
                             PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
                             PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
                             PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
                             PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains)};
    case PivotKind::StoreSales:
        return QVector<QueryInputDef>{
                   PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains),
                   PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods)} +
               dates();
    }
    // Reached only by a kind that has no case above; its panel would have no inputs.
    return {};
}

// Sets no sum fields, because setupGrid gives each column its footer from the statement's own
// column list.
ReportDescription pivotDescription(const PivotWindow& w) {
    ReportDescription d;
    d.formName = QString::fromLatin1(w.formName);
    d.caption = QString::fromUtf8(w.caption);
    d.dataNo = QString::fromLatin1(w.key);
    d.viewFormType = 0;
    d.monthDates = false; // the dates start empty
    d.inputs = pivotInputs(w.kind);
    return d;
}

} // namespace

QVector<RegisteredReport> ColorSizePivotReports() {
    QVector<RegisteredReport> reports;
    for (const PivotWindow& w : kPivotWindows) {
        // The description is made afresh for each window, while the kind and print header come
        // from the table entry held by reference.
        RegisteredReport r{pivotDescription(w), [&w](QWidget* owner) -> TfrmRootReport* {
                               return new TfrmColorSizePivot(owner, pivotDescription(w), w.kind,
                                                             QString::fromUtf8(w.printHeader));
                           }};
        // Marks that the key in dataNo has no dictionary statement behind it.
        r.statementInCode = true;
        reports << r;
    }
    return reports;
}

// Only the stock pivot goes past the early return and gets the photo panel. The other methods tell
// the kinds apart by testing pnlPhtoto and Image1 for null.
TfrmColorSizePivot::TfrmColorSizePivot(QWidget* owner, const ReportDescription& description, PivotKind kind,
                                       const QString& printHeader)
    : TfrmRootReport(owner, description), m_kind(kind), m_printHeader(printHeader) {
    // The print button prints the grid itself: no template menu.
    suitbPrint->setMenu(nullptr);
    // With no menu and this mode, a click on the button fires its action directly.
    suitbPrint->setPopupMode(QToolButton::DelayedPopup);
    connect(bPrint, &QAction::triggered, this, [this] { bPrintExecute(); });
    if (m_kind != PivotKind::Stock) return;
    // The photo panel at the grid's right edge.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The place is noted before the grid is taken out, so that the holder with grid and photo goes
    // back to exactly the same spot in the column.
    const int at = column->indexOf(dbgReport);
    column->removeWidget(dbgReport);
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch gives the grid all the width that the fixed photo panel leaves.
    row->addWidget(dbgReport, 1);
    pnlPhtoto = new QWidget(holder);
    pnlPhtoto->setObjectName(QStringLiteral("pnlPhtoto"));
    pnlPhtoto->setFixedWidth(157);
    auto* photoLayout = new QVBoxLayout(pnlPhtoto);
    photoLayout->setContentsMargins(2, 2, 2, 2);
    Image1 = new QLabel(pnlPhtoto);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(152, 189);
    // The picture is stretched to the label's fixed size; Qt does not keep its proportions in this
    // mode.
    Image1->setScaledContents(true);
    photoLayout->addWidget(Image1);
    photoLayout->addStretch(1);
    row->addWidget(pnlPhtoto);
    pnlPhtoto->hide();
    column->insertWidget(at, holder, 1);
    connect(dtsReport, &DataSet::currentChanged, this, [this](int) { dtsReportAfterScroll(); });
}

// Gives an empty text when the panel has no such input or it is not a line edit, so a caller
// cannot tell that from an input left blank.
QString TfrmColorSizePivot::inputText(const char* name) const {
    auto* edit = qobject_cast<QLineEdit*>(QueryInput(QString::fromLatin1(name)));
    return edit ? edit->text().trimmed() : QString();
}

// Warehouse sales spread over the warehouses, the other kinds over the sizes of the goods named in
// the panel. The keys read here decide the columns, so a changed goods input takes effect only
// after a rebuild.
void TfrmColorSizePivot::buildStatement() {
    Connection& c = FormConnection();
    const QVector<PivotKey> keys =
        m_kind == PivotKind::StoreSales
            ? ReadPivotStores(c)
            : ReadPivotSizes(c, inputText("suiEdtOrderNo"),
                             inputText(m_kind == PivotKind::Stock ? "suiEdtGoodsName" : "suiGoodsName"));
    // The last argument is true only for the stock pivot in language 1, the same test by which
    // setupGrid words the footer label.
    m_statement = BuildPivotStatement(m_kind, keys, m_kind == PivotKind::Stock && intLanguage == 1);
    strReportSQL = m_statement.sql;
}

// The condition goes into a separate statement, so m_statement stays as built and setupGrid can
// still read its columns after the opening.
void TfrmColorSizePivot::openWith(const Condition& where) {
    const PositionalStatement st = PivotWithCondition(m_statement, where);
    dtsReport->open(FormConnection(), st.sql, st.values);
    dtsReportAfterOpen();
}

void TfrmColorSizePivot::IniForm() {
    // The base's showing reads a dictionary statement; this window builds its
    // own: the columns for the empty inputs (every size), and no row.
    TfrmRootMDI::IniForm();
    tbB->defaultAction()->setVisible(false);
    // The photo switch is offered only where the constructor made a photo panel.
    tbC->defaultAction()->setVisible(m_kind == PivotKind::Stock);
    tbC->defaultAction()->setText(TranslateText(QStringLiteral("显示图片")));
    strQueryExplain.clear();
    lblExplain->clear();
    // Opening the data set can move its current row; while this is set, dtsReportAfterScroll
    // ignores that and reads no photo.
    blnShow = true;
    RunAction([&] {
        ReadAfterReconnect(FormConnection(), [&] {
            buildStatement();
            // A condition that is never true gives the data set its columns without reading any
            // rows.
            openWith(Condition(QStringLiteral("1=2")));
            return true;
        });
    });
    blnShow = false;
}

void TfrmColorSizePivot::suiBtQueryClick() {
    // A preset is a condition handed over by another window and counts for one query only. It is
    // copied here, and the destructor below clears the shared one on every way out, along with
    // blnShow.
    const Condition preset = strPresetWhere;
    const QString presetExplain = strPresetExplain;
    struct Consumed {
        TfrmColorSizePivot* w;
        ~Consumed() {
            strPresetWhere = Condition();
            strPresetExplain.clear();
            w->blnShow = false;
        }
    } consumed{this};
    blnShow = true;
    RunAction([&] {
        BuildFilterRows(*dtsQuery);
        QString explain;
        Condition panel;
        try {
            panel = QueryPanelCondition(FormConnection().dialect(), *dtsQuery, &explain);
        } catch (const std::invalid_argument& e) {
            // An input that cannot be turned into a condition ends the query here, before anything
            // is rebuilt, so the rows already shown stay.
            ShowInfo(QString::fromStdString(e.what()));
            return;
        }
        // An empty panel is turned into an explicit condition for all rows. strQuerystr keeps the
        // panel's condition even when a preset replaces it for this query.
        strQuerystr = panel.isEmpty() ? Condition::all() : panel;
        strQueryExplain = panel.isEmpty() ? QString() : explain;
        Condition where = strQuerystr;
        if (!preset.isEmpty()) {
            where = preset;
            strQueryExplain = presetExplain;
        }
        lblExplain->setText(strQueryExplain);
        // The sizes follow the goods inputs of this query.
        buildStatement();
        // A preset restricts the rows only; the size columns still come from the goods inputs on
        // the panel.
        openWith(where);
    });
}

void TfrmColorSizePivot::RequeryAdvanced() {
    // The advanced dialog's condition fills the same "%s" as the panel's.
    Condition where;
    QString explain;
    // A dialog that is cancelled or left without a condition changes nothing: the current rows,
    // condition and explanation remain.
    if (!ShowFilterDialog(*this, *dtsQuery, where, explain) || where.isEmpty()) return;
    strQuerystr = where;
    strQueryExplain = explain;
    lblExplain->setText(explain);
    blnShow = true;
    RunAction([&] {
        // The size columns still follow the panel's goods inputs, not the condition made in the
        // dialog.
        buildStatement();
        openWith(where);
    });
    blnShow = false;
}

// The base goes first, so the pivot's own columns are the ones that stand in the end.
void TfrmColorSizePivot::dtsReportAfterOpen() {
    TfrmRootReport::dtsReportAfterOpen();
    setupGrid();
}

void TfrmColorSizePivot::setupGrid() {
    QVector<GridColumn> columns;
    for (const PivotColumn& p : m_statement.columns) {
        // A column without a width of its own gets 90.
        GridColumn col = GridColumn::forField(p.field, p.title, p.width > 0 ? p.width : 90);
        col.visible = !p.hidden;
        if (p.summed) col.footer = FooterKind::Sum;
        // Comes after the sum test on purpose: the label column shows the word for the total even
        // if it is also marked as summed.
        if (p.field == m_statement.labelField) {
            col.footer = FooterKind::Text;
            col.footerText = m_kind == PivotKind::Stock && intLanguage == 1
                                 ? QStringLiteral("Sum")
                                 : TranslateText(QStringLiteral("合计"));
            col.alignment = Qt::AlignCenter;
        }
        columns << col;
    }
    dbgReport->setColumns(columns);
    int visible = 0, hidden = 0;
    for (const PivotColumn& p : m_statement.columns)
        (p.hidden ? hidden : visible) += 1;
    // The fixed columns stay in view; the hidden keys lead and count too.
    const int frozen = m_kind == PivotKind::Stock || m_kind == PivotKind::StoreSales ? 5 : 4;
    // The stock pivot has 5 fixed columns. With 2 hidden keys and 12 visible columns, 5 + 2 = 7
    // are frozen; with 5 or fewer visible ones nothing is frozen, as there would be no column left
    // to scroll.
    dbgReport->setFrozenColumns(visible > frozen ? frozen + hidden : 0);
    dbgReport->setFooterVisible(true);
}

// The row passed in is not used, since the photo belongs to the data set's current row.
void TfrmColorSizePivot::OpenDrillDown(int) {
    // The stock pivot's double click and "显示图片" show or hide the photo.
    if (!pnlPhtoto) return;
    // isHidden tells the panel's own state, whereas isVisible would also be false while the window
    // around it is not shown.
    pnlPhtoto->setVisible(pnlPhtoto->isHidden());
    // Reads the photo at once, so the panel opens on the current row without waiting for the next
    // row change.
    if (!pnlPhtoto->isHidden()) dtsReportAfterScroll();
}

// Does nothing for kinds without a photo, during a load, or when there is no current row, because
// the lookup needs that row's GoodsNo and ColorNo.
void TfrmColorSizePivot::dtsReportAfterScroll() {
    if (!Image1 || blnShow || !dtsReport->isActive() || dtsReport->currentRow() < 0) return;
    RunAction([&] {
        const QByteArray bytes = ReadPivotPhoto(FormConnection(), dtsReport->text(QStringLiteral("GoodsNo")),
                                                dtsReport->text(QStringLiteral("ColorNo")));
        QImage image;
        // With no photo, or data Qt cannot decode, the label is cleared; otherwise the previous
        // row's picture would stand beside the wrong goods.
        if (!bytes.isEmpty() && image.loadFromData(bytes))
            Image1->setPixmap(QPixmap::fromImage(image));
        else
            Image1->clear();
    });
}

// Prints the grid as it stands: the template is generated from the visible columns and their
// current widths. A kind with an empty print header, the warehouse sales, leaves at once.
void TfrmColorSizePivot::bPrintExecute() {
    if (m_printHeader.isEmpty() || !CanPrint()) return;
    const TemplatePrinter printer = CurrentTemplatePrinter();
    if (!printer) {
        ShowInfo(QStringLiteral("未知打印方式，不能打印。"));
        return;
    }
    ShippedReportTemplate window;
    window.moduleNo = strModuleNo;
    window.caption = m_printHeader;
    window.dataNo = strMDataSQL;
    QVector<ReportTemplateColumn> columns;
    for (const GridColumn& g : dbgReport->columns()) {
        if (!g.visible) continue;
        columns << ReportTemplateColumn{g.fieldName, g.caption, g.width};
        // The first visible column is taken whatever its footer, to carry the label. Visible
        // columns GoodsCode, GoodsName and two summed sizes give GoodsCode and the two sizes.
        if (window.sumFields.isEmpty())
            window.sumFields << g.fieldName;
        else if (g.footer == FooterKind::Sum)
            window.sumFields << g.fieldName;
    }
    ReportTemplate report;
    // Set by hand because the template is made here and not looked up.
    report.found = true;
    report.moduleNo = strModuleNo;
    report.reportName = TranslateText(m_printHeader);
    report.report = ReportTemplateText(window, columns).toUtf8();
    QVariantMap variables;
    SetReportVariables(variables);
    // Keeps the grid and the photo from following the rows while the printer works with the data
    // set. The destructor below switches them on again even if printing throws.
    dtsReport->disableControls();
    struct Follow {
        DataSet* ds;
        ~Follow() { ds->enableControls(); }
    } follow{dtsReport};
    printer(this, report, variables, blnPrintPreview);
}
