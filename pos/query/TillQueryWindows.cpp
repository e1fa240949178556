/*
 * Implements the till's query dialogs on one shared base. The base constructor lays out the filter
 * and button rows, and each derived constructor adds its own fields, grids and datasets. When a
 * window is shown, FormShow checks the cashier's right and then calls the virtual Query(), which
 * turns the filter texts into a TillStatement and opens it into a dataset through openInto.
 * QueryConnection() decides which database is asked, and the derived windows may override it.
 * OpenTillQuery and ShowNotice create a window, run it modally and destroy it afterwards.
 */
#include "pos/query/TillQueryWindows.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridExport.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/uRootInput.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace pos {

namespace {
// The sales window writes its default dates and parses the typed ones with this same format, so
// both sides change together.
const char kDateFormat[] = "yyyy-MM-dd";

// Field names are plain Latin-1, while the captions hold Chinese text and must be decoded as
// UTF-8.
GridColumn col(const char* field, const char* caption, int width = 90, FooterKind footer = FooterKind::None,
               const char* format = "") {
    GridColumn c = GridColumn::forField(QString::fromLatin1(field), QString::fromUtf8(caption), width);
    c.footer = footer;
    c.displayFormat = QString::fromLatin1(format);
    return c;
}
GridColumn sumCol(const char* field, const char* caption, int width = 80) {
    return col(field, caption, width, FooterKind::Sum, "0.##");
}
// The footer shows a fixed word in place of a figure; it labels the sums that stand under the
// other columns of the row.
GridColumn totalCol(const char* field, const char* caption, int width = 110) {
    GridColumn c = col(field, caption, width, FooterKind::Text);
    c.footerText = TranslateText(QStringLiteral("合计"));
    return c;
}

QLabel* namedLabel(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

// ---- the family -----------------------------------------------------------------------------------------

TfrmTillQuery::TfrmTillQuery(QWidget* owner, const QString& formName, const QString& caption, int rightId)
    : TfrmRootDialog(owner, formName), m_rightId(rightId) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The window's own layout: filters on top, buttons below them, and whatever a derived
    // constructor adds to body under both.
    body = new QVBoxLayout(this);
    filterRow = new QHBoxLayout;
    buttonRow = new QHBoxLayout;
    // The label is created here but not placed. Each derived window puts it into a row after its
    // own buttons, so that it ends up behind them.
    lblMode = new QLabel(this);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    // FormShow sets this text already translated.
    lblMode->setProperty("tessNoTranslate", true);
    body->addLayout(filterRow);
    body->addLayout(buttonRow);
    btnQuery = addButton(buttonRow, "btnQuery", "查 询");
    connect(btnQuery, &QPushButton::clicked, this, [this] { Query(); });
    resize(900, 560);
}

// The order matters: the right is checked before any data is queried, and a refused window returns
// without reaching Query(). A right number of 0, as the notice window passes, skips the check.
void TfrmTillQuery::FormShow() {
    TfrmRootDialog::FormShow();
    if (m_rightId > 0) {
        // Starts as refused, so a check that fails with an exception also keeps the window closed:
        // the user sees the database error first and then the refusal.
        bool allowed = false;
        try {
            allowed = CheckCashierRight(ModeConnection(), strPosCashierNo, m_rightId);
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        }
        if (!allowed) {
            blnRefused = true;
            ShowInfo(RefusalText());
            // Queued, so that the dialog is rejected from the event loop after the show handling
            // has ended, not in the middle of it.
            QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
            return;
        }
    }
    lblMode->setText(TranslateText(blnPosOnLine == 1 ? QStringLiteral("连网模式") : QStringLiteral("断网模式")));
    // The first query runs here and not in the base constructor, where a virtual call would not
    // reach the derived class.
    Query();
}

// The default for the family is the connection of the current mode. The stock and notice windows
// override it with the server's.
Connection& TfrmTillQuery::QueryConnection() {
    return ModeConnection();
}

QString TfrmTillQuery::RefusalText() const {
    return TranslateText(RightRefusalText());
}

// Label and edit are appended to the filter row, so the order of the calls is the order on the
// screen. Callers add the stretch after their last filter to keep the fields to the left.
QLineEdit* TfrmTillQuery::addFilter(const char* labelName, const char* label, const char* editName) {
    filterRow->addWidget(namedLabel(this, labelName, label));
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(editName));
    e->setMaximumWidth(150);
    filterRow->addWidget(e);
    AttachScreenKeyboard({e});
    return e;
}

QPushButton* TfrmTillQuery::addButton(QHBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a filter
    // field could then press one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// The grid gets its dataset and columns but no place in a layout; the caller has to add it.
DataGrid* TfrmTillQuery::addGrid(DataSet* dataSet, const char* name, const QVector<GridColumn>& columns) {
    auto* g = new DataGrid(this);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(dataSet);
    g->setColumns(columns);
    g->setReadOnly(true);
    return g;
}

// For windows with a single grid. It closes the button row with the stretch and the mode label, so
// a button added to that row afterwards would land to the right of the label. The new button is
// handed back through exportButton.
DataGrid* TfrmTillQuery::addExportedGrid(DataSet* dataSet, QPushButton*& exportButton,
                                         const QVector<GridColumn>& columns) {
    exportButton = addButton(buttonRow, "btnExport", "导出");
    buttonRow->addStretch();
    buttonRow->addWidget(lblMode);
    DataGrid* g = addGrid(dataSet, "grid", columns);
    body->addWidget(g, 1);
    // The title is read at the click, so the export carries the caption the window has at that
    // moment.
    connect(exportButton, &QPushButton::clicked, this, [this, g] { exportGrid(g, windowTitle()); });
    return g;
}

// The set is closed before the new statement runs, so rows of an earlier query do not stay beside
// new filters. With kept the set is opened through openPrepared; the sale lines use it, since
// their SQL text stays the same and only the order number changes.
bool TfrmTillQuery::openInto(DataSet& dataSet, const TillStatement& statement, bool kept) {
    dataSet.close();
    try {
        if (kept)
            dataSet.openPrepared(QueryConnection(), statement.sql, statement.values);
        else
            dataSet.open(QueryConnection(), statement.sql, statement.values);
    } catch (const std::exception& e) {
        // An open that fails part way must not leave the set half open: OpenDetail takes an active
        // set as one that was read in full.
        dataSet.close();
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return false;
    }
    return true;
}

void TfrmTillQuery::exportGrid(DataGrid* grid, const QString& title) {
    try {
        ExportGrid(ExportSourceFromGrid(*grid), title, this);
    } catch (const ExportError& e) {
        ShowError(e.message());
    }
}

// ---- sales ------------------------------------------------------------------------------------------------

TfrmQrySaleDetail::TfrmQrySaleDetail(QWidget* owner)
    : TfrmTillQuery(owner, QStringLiteral("frmQrySaleDetail"), QStringLiteral("前台零售单明细表"), 4) {
    // Both sets are children of the dialog and are deleted with it.
    dtsMaster = new DataSet(this);
    dtsDetail = new DataSet(this);
    edtBeginDate = addFilter("lblBeginDate", "开始日期", "edtBeginDate");
    edtEndDate = addFilter("lblEndDate", "结束日期", "edtEndDate");
    edtOrderNo = addFilter("lblOrderNo", "单据编号", "edtOrderNo");
    edtCashier = addFilter("lblCashier", "收银员", "edtCashier");
    edtEmployee = addFilter("lblEmployee", "导购员", "edtEmployee");
    filterRow->addStretch();
    // The default range is yesterday and today: opened on 2024-03-02, the first query covers
    // 2024-03-01 and 2024-03-02. Both fields derive from one reading of the clock, so they cannot
    // straddle midnight.
    const QDate today = QDate::currentDate();
    edtBeginDate->setText(today.addDays(-1).toString(QLatin1String(kDateFormat)));
    edtEndDate->setText(today.toString(QLatin1String(kDateFormat)));
    btnExportMaster = addButton(buttonRow, "btnExportMaster", "导出主表");
    btnExportDetail = addButton(buttonRow, "btnExportDetail", "导出明细");
    btnPrint = addButton(buttonRow, "btnPrint", "打 印");
    buttonRow->addStretch();
    // This window has two grids and two export buttons and does not use addExportedGrid, so it
    // ends the button row itself.
    buttonRow->addWidget(lblMode);

    // CashierName, EmployeeName and Qty are names that SaleMasterStatement gives to its joined and
    // summed columns; the rest come from the sale's own record. A name changed there has to change
    // here.
    gridMaster = addGrid(dtsMaster, "gridMaster",
                         {totalCol("OrderNo", "单据编号", 150), col("OrderDate", "单据日期", 140, FooterKind::None,
                                                                     "yyyy-MM-dd HH:mm:ss"),
                          col("CashierName", "收银员"), col("EmployeeName", "导购员"), col("CardCode", "卡号"),
                          sumCol("Qty", "数量"), sumCol("Amount", "金额"), sumCol("AdjustAmount", "抹零"),
                          sumCol("Card1Amount", "现金券"), sumCol("CashAmount", "现金"),
                          sumCol("BankCardAmount", "银行卡"), sumCol("RealAmount", "实收金额"),
                          col("Memo", "备注", 150)});
    // The goods, colour and size columns come from the joins in SaleLinesStatement. Prices and
    // discount carry no sum, since adding up unit prices gives no useful figure.
    gridDetail = addGrid(dtsDetail, "gridDetail",
                         {totalCol("GoodsCode", "商品编号"), col("BarCode", "条形码", 110),
                          col("GoodsName", "商品名称", 140), col("ColorName", "颜色", 70), col("SizeName", "尺码", 70),
                          col("Model", "规格", 70), col("BaseUnit", "单位", 50), sumCol("Quantity", "数量", 70),
                          col("OrigPrice", "参考价", 70, FooterKind::None, "0.##"),
                          col("Price", "价格", 70, FooterKind::None, "0.##"),
                          col("Discount", "折扣", 60, FooterKind::None, "0.##"), sumCol("Amount", "金额"),
                          col("Memo", "备注", 150)});
    // Without sorting, both grids keep the order of their statements: sales by date and number,
    // lines by serial number.
    gridMaster->setSortingEnabled(false);
    gridDetail->setSortingEnabled(false);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(gridMaster);
    split->addWidget(gridDetail);
    body->addWidget(split, 1);
    // Moving to another sale loads its lines. The signal can also come while the sales are being
    // opened or closed, which is why OpenDetail checks for a current row itself.
    connect(gridMaster, &DataGrid::currentRowChanged, this, [this] { OpenDetail(); });
    connect(btnExportMaster, &QPushButton::clicked, this, [this] {
        exportGrid(gridMaster, windowTitle() + QStringLiteral(" - ") + TranslateText(QStringLiteral("主表")));
    });
    connect(btnExportDetail, &QPushButton::clicked, this, [this] {
        exportGrid(gridDetail, windowTitle() + QStringLiteral(" - ") + TranslateText(QStringLiteral("明细")));
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintSale(); });
    resize(1000, 620);
}

TfrmQrySaleDetail::~TfrmQrySaleDetail() = default;

// Both dates must parse before anything is touched. For 2024-02-30 the message appears and the
// rows of the last query stay on the screen.
bool TfrmQrySaleDetail::Query() {
    const QDate from = QDate::fromString(edtBeginDate->text().trimmed(), QLatin1String(kDateFormat));
    const QDate to = QDate::fromString(edtEndDate->text().trimmed(), QLatin1String(kDateFormat));
    if (!from.isValid() || !to.isValid()) {
        ShowInfo(QStringLiteral("请选择开始日期和结束日期！"));
        return false;
    }
    SaleQueryFilter filter{from, to, edtOrderNo->text(), edtCashier->text(), edtEmployee->text()};
    // OpenDetail skips a sale whose lines are already open. Closing them first makes a repeated
    // query read them again, even when the same sale comes out on top.
    dtsDetail->close();
    const bool ok = openInto(*dtsMaster, SaleMasterStatement(QueryConnection().dialect(), strPosShopNo, filter));
    // Called whether the query worked or not: after a failure or an empty result it clears the
    // lines, and otherwise it fills them without relying on a row change from the grid.
    OpenDetail();
    return ok;
}

void TfrmQrySaleDetail::OpenDetail() {
    // Without a current sale there are no lines to show, so those of the previous sale are
    // removed.
    if (!dtsMaster->isActive() || dtsMaster->currentRow() < 0) {
        dtsDetail->close();
        return;
    }
    const QString orderNo = dtsMaster->text(QStringLiteral("OrderNo"));
    // The order number is kept on the dataset as a dynamic property. When the grid's signal and
    // Query() both ask for the same sale, the second call ends here. The property counts only
    // while the set is active, because a failed open leaves the old number on a closed set.
    if (dtsDetail->isActive() && dtsDetail->property("orderNo").toString() == orderNo) return;
    if (openInto(*dtsDetail, SaleLinesStatement(orderNo), true)) dtsDetail->setProperty("orderNo", orderNo);
}

QString TfrmQrySaleDetail::PrintTemplatePath() {
    // A template the designer saved in the data folder wins over the one shipped.
    return TillTemplatePath(intPosLanguage == 1 ? QStringLiteral("QTSalePrintE.frf") : QStringLiteral("QTSalePrint.frf"));
}

// The reprint hands the template the sale's lines and its header under the
// names the receipt templates use. The designer may start from no template.
void TfrmQrySaleDetail::LoadPrint(Report& report, bool templateRequired) {
    // A file that cannot be opened raises an error with its name and reason when a template is
    // required. Otherwise the report goes on without a loaded layout, and in both cases that
    // continue the data and variables are attached.
    QFile f(PrintTemplatePath());
    if (f.open(QIODevice::ReadOnly))
        report.loadFromBytes(f.readAll());
    else if (templateRequired)
        throw std::runtime_error((f.fileName() + QStringLiteral(": ") + f.errorString()).toStdString());
    report.data.addDataset(QStringLiteral("Lines"), *dtsDetail);
    report.data.addDataset(QStringLiteral("Sale"), *dtsMaster);
    SetReceiptVariables(report);
}

// Does nothing without a current sale. Printing requires the template, so a missing file ends in
// the error box and not in an empty page.
void TfrmQrySaleDetail::PrintSale() {
    if (!dtsMaster->isActive() || dtsMaster->currentRow() < 0) return;
    try {
        Report report;
        LoadPrint(report, true);
        report.showOrPrint(false, this);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(kPrintFailedText), ExceptionText(e));
    }
}

// There is no check for a current sale, so the layout can be edited when the list is empty.
// Loading has its own try block; the designer opens only after it has succeeded.
void TfrmQrySaleDetail::DesignPrint() {
    Report report;
    try {
        LoadPrint(report, false);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(kPrintFailedText), ExceptionText(e));
        return;
    }
    // Only the file name is passed on, not the folder it was found in.
    DesignTillTemplate(report, QFileInfo(PrintTemplatePath()).fileName(), this);
}

bool TfrmQrySaleDetail::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // The keypad flag is taken out because the modifiers are compared as a whole: exactly Ctrl+Alt
    // has to be held, and adding Shift does not match.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Y && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        DesignPrint();
        return true;
    }
    return TfrmTillQuery::FormKeyDown(focused, e);
}

// ---- goods ------------------------------------------------------------------------------------------------

TfrmQryGoods::TfrmQryGoods(QWidget* owner)
    : TfrmTillQuery(owner, QStringLiteral("frmQryGoods"), QStringLiteral("商品资料"), 7) {
    dts = new DataSet(this);
    edtGoodsCode = addFilter("lblGoodsCode", "商品编号", "edtGoodsCode");
    edtBarCode = addFilter("lblBarCode", "商品条码", "edtBarCode");
    edtGoodsName = addFilter("lblGoodsName", "商品名称", "edtGoodsName");
    filterRow->addStretch();
    // The fields are those of the SELECT list in GoodsStatement; a further column needs its field
    // added there first.
    grid = addExportedGrid(dts, btnExport,
                           {col("GoodsCode", "商品编号"), col("BarCode", "商品条码", 110), col("GoodsName", "商品名称", 150),
                            col("Model", "规格", 70), col("BaseUnit", "单位", 50), col("ProduceArea", "产地"),
                            col("ProduceName", "厂家"), col("MinSPrice", "最低售价", 80, FooterKind::None, "0.##"),
                            col("SRefPrice", "参考销价", 80, FooterKind::None, "0.##"),
                            col("MemberPrice", "会员价", 80, FooterKind::None, "0.##")});
}

TfrmQryGoods::~TfrmQryGoods() = default;

bool TfrmQryGoods::Query() {
    // The dialect comes from the same QueryConnection() that openInto runs on, so the SQL fits the
    // database it is sent to.
    return openInto(*dts, GoodsStatement(QueryConnection().dialect(), edtGoodsCode->text(), edtBarCode->text(),
                                         edtGoodsName->text()));
}

// ---- cards ------------------------------------------------------------------------------------------------

TfrmQryCards::TfrmQryCards(QWidget* owner)
    : TfrmTillQuery(owner, QStringLiteral("frmQryCards"), QStringLiteral("会员卡/储值卡资料"), 14) {
    dts = new DataSet(this);
    edtCardsCode = addFilter("lblCardsCode", "卡号", "edtCardsCode");
    edtHolder = addFilter("lblHolder", "持卡人", "edtHolder");
    filterRow->addWidget(namedLabel(this, "lblCardType", "卡类型"));
    cbCardType = new QComboBox(this);
    cbCardType->setObjectName(QStringLiteral("cbCardType"));
    // The entries are translated one by one in LoadCardTypes, where the stored value is kept
    // beside the shown text.
    cbCardType->setProperty("tessNoTranslate", true);
    cbCardType->setMinimumWidth(120);
    filterRow->addWidget(cbCardType);
    edtTelephone = addFilter("lblTelephone", "电话", "edtTelephone");
    filterRow->addStretch();
    // HolderNAme and BirhtDate are field names, not captions. CardsStatement filters on HolderNAme
    // in the same spelling, so a tidied name here would no longer agree with it.
    grid = addExportedGrid(dts, btnExport,
                           {col("CardsCode", "卡号", 110), col("HolderNAme", "持卡人"), col("CardType", "卡类型"),
                            col("SalesType", "优惠方式"), col("Sex", "性别", 50),
                            col("BirhtDate", "生日", 90, FooterKind::None, "yyyy-MM-dd"), col("Telephone", "电话", 110),
                            col("Address", "地址", 150), col("SendDate", "发卡日期", 90, FooterKind::None, "yyyy-MM-dd"),
                            col("SendOperator", "发卡人"), col("Amount", "卡内余额", 80, FooterKind::None, "0.##"),
                            col("TotalSaleAmount", "消费总金额", 90, FooterKind::None, "0.##"),
                            col("PointTotal", "积分", 70, FooterKind::None, "0.##")});
}

TfrmQryCards::~TfrmQryCards() = default;

void TfrmQryCards::FormShow() {
    // The types must be in the list before the base FormShow runs, because that calls Query(),
    // which reads the chosen entry.
    LoadCardTypes();
    TfrmTillQuery::FormShow();
}

void TfrmQryCards::LoadCardTypes() {
    cbCardType->clear();
    // The first entry is blank and carries empty data, which CardsStatement takes as no filter on
    // the type.
    cbCardType->addItem(QString(), QString());
    QStringList types;
    try {
        // If this fails the list stays empty after the message, and the two built-in types below
        // are used as they are for a shop without cards.
        types = CardTypes(QueryConnection());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    // Without any card the list keeps the two kinds a card can be.
    if (types.isEmpty()) types = QStringList{QStringLiteral("普通会员卡"), QStringLiteral("储值卡")};
    // The user sees the translated text while the item data keeps the stored one. Query() filters
    // by the data, so the search works in either language.
    for (const QString& t : types)
        cbCardType->addItem(TranslateText(t), t);
    cbCardType->setCurrentIndex(0);
}

bool TfrmQryCards::Query() {
    const bool ok = openInto(*dts, CardsStatement(QueryConnection().dialect(), edtCardsCode->text(),
                                                  edtHolder->text(), cbCardType->currentData().toString(),
                                                  edtTelephone->text()));
    // Only after a successful open, since a failed one leaves the dataset closed with no rows to
    // translate.
    if (ok) TranslateDataSetFields(*dts, QStringLiteral("CardType,SalesType,Sex"));
    return ok;
}

// ---- promotion goods ----------------------------------------------------------------------------------------

TfrmQrySPGoods::TfrmQrySPGoods(QWidget* owner)
    : TfrmTillQuery(owner, QStringLiteral("frmQrySPGoods"), QStringLiteral("促销商品清单"), 7) {
    dts = new DataSet(this);
    filterRow->addWidget(namedLabel(this, "lblSalesType", "促销方式"));
    cbSalesType = new QComboBox(this);
    cbSalesType->setObjectName(QStringLiteral("cbSalesType"));
    cbSalesType->setProperty("tessNoTranslate", true);
    // Each entry carries its mode as a number. Query() casts it back to PromotionMode, and
    // PromotionGoodsStatement binds the same number as SalesType.
    for (const auto& [text, mode] : {std::pair{"按促销时间", PromotionMode::ByTime},
                                     std::pair{"按促销量", PromotionMode::ByQuantity},
                                     std::pair{"按限时限量", PromotionMode::TimeAndQuantity}})
        cbSalesType->addItem(TranslateText(QString::fromUtf8(text)), int(mode));
    filterRow->addWidget(cbSalesType);
    filterRow->addStretch();
    grid = addExportedGrid(dts, btnExport,
                           {col("GoodsCode", "商品编号"), col("BarCode", "条形码", 110), col("GoodsName", "商品名称", 150),
                            col("Model", "规格", 70), col("BaseUnit", "单位", 50),
                            col("SRefPrice", "参考价", 80, FooterKind::None, "0.##"),
                            col("SalesPrice", "促销价", 80, FooterKind::None, "0.##"),
                            col("SBeginDate", "促销开始时间", 110, FooterKind::None, "yyyy-MM-dd"),
                            col("SEndDate", "促销结束时间", 110, FooterKind::None, "yyyy-MM-dd"),
                            col("SalesQty", "促销量", 80, FooterKind::None, "0.##"),
                            col("FinishSaleQty", "已促销量", 80, FooterKind::None, "0.##")});
    grid->setSortingEnabled(false);
}

TfrmQrySPGoods::~TfrmQrySPGoods() = default;

// The columns are set for the mode before the data is opened. By quantity hides the two dates, by
// time hides the two quantities, and the combined mode shows all four. Columns are looked up by
// field name, so reordering them in the constructor does no harm.
bool TfrmQrySPGoods::Query() {
    const auto mode = PromotionMode(cbSalesType->currentData().toInt());
    for (const char* f : {"SBeginDate", "SEndDate"})
        grid->setColumnVisible(grid->columnOfField(QString::fromLatin1(f)), PromotionShowsDates(mode));
    for (const char* f : {"SalesQty", "FinishSaleQty"})
        grid->setColumnVisible(grid->columnOfField(QString::fromLatin1(f)), PromotionShowsQuantities(mode));
    return openInto(*dts, PromotionGoodsStatement(mode));
}

// ---- stock ----------------------------------------------------------------------------------------------------

TfrmQryCKCurrStore::TfrmQryCKCurrStore(QWidget* owner)
    : TfrmTillQuery(owner, QStringLiteral("frmQryCKCurrStore"), QStringLiteral("库存明细"), 18) {
    dts = new DataSet(this);
    btnQuery->setText(QStringLiteral("查询"));
    filterRow->addWidget(namedLabel(this, "lblStoreCaption", "所属仓库:"));
    // The store is shown as a label and not as a filter: the query is bound to the till's own
    // store.
    lblStore = new QLabel(this);
    lblStore->setObjectName(QStringLiteral("lblStore"));
    lblStore->setProperty("tessNoTranslate", true);
    filterRow->addWidget(lblStore);
    edtGoodsCode = addFilter("lblGoodsCode", "商品编号", "edtGoodsCode");
    edtGoodsName = addFilter("lblGoodsName", "商品名称", "edtGoodsName");
    filterRow->addStretch();
    grid = addExportedGrid(dts, btnExport,
                           {totalCol("GoodsCode", "商品编号"), col("GoodsName", "商品名称", 150), col("BaseUnit", "基本单位", 70),
                            col("Model", "规格", 70), col("ColorName", "颜色名称"), col("SizeName", "尺码名称"),
                            sumCol("Quantity", "数量"), sumCol("PosQty", "未日结数量", 90)});
}

TfrmQryCKCurrStore::~TfrmQryCKCurrStore() = default;

// Stock is read from the server whatever the mode. The right check in the base FormShow does not
// go through here and still uses the connection of the mode.
Connection& TfrmQryCKCurrStore::QueryConnection() {
    return TDMFM::instance().conServer;
}

QString TfrmQryCKCurrStore::RefusalText() const {
    return QStringLiteral("【") + windowTitle() + QStringLiteral("】") + TranslateText(RightRefusalText());
}

void TfrmQryCKCurrStore::FormShow() {
    // The name is read at each showing, not at construction, and is in place before the base class
    // runs the first query.
    lblStore->setText(strPosStoreName);
    TfrmTillQuery::FormShow();
}

bool TfrmQryCKCurrStore::Query() {
    // The store number comes from the till's settings in memory; with both texts empty the whole
    // store is listed.
    return openInto(*dts, StockStatement(QueryConnection().dialect(), strPosStoreNo, edtGoodsCode->text(),
                                         edtGoodsName->text()));
}

// ---- one notice -------------------------------------------------------------------------------------------------

TfrmGG::TfrmGG(QWidget* owner) : TfrmTillQuery(owner, QStringLiteral("frmGG"), QStringLiteral("公告信息"), 0) {
    dts = new DataSet(this);
    // The notice is fixed by strAfficheNo, so there is nothing to ask again. The base still
    // creates the button, and FormShow still calls Query().
    btnQuery->hide();
    auto* form = new QFormLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    edtDate = edit("edtDate");
    edtMan = edit("edtMan");
    edtSubject = edit("edtSubject");
    memContent = new QPlainTextEdit(this);
    memContent->setObjectName(QStringLiteral("memContent"));
    memContent->setReadOnly(true);
    form->addRow(namedLabel(this, "lblDate", "公告日期"), edtDate);
    form->addRow(namedLabel(this, "lblMan", "公告人"), edtMan);
    form->addRow(namedLabel(this, "lblSubject", "公告主题"), edtSubject);
    form->addRow(namedLabel(this, "lblContent", "公告内容"), memContent);
    body->addLayout(form, 1);
    auto* bottom = new QHBoxLayout;
    // There is no exported grid here, so the mode label goes into a row of its own with the close
    // button.
    bottom->addWidget(lblMode);
    bottom->addStretch();
    btnClose = addButton(bottom, "btnClose", "关闭");
    body->addLayout(bottom);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 420);
}

TfrmGG::~TfrmGG() = default;

Connection& TfrmGG::QueryConnection() {
    return TDMFM::instance().conServer;
}

// The fields are emptied first, so each early return leaves a blank form and not an earlier
// notice. Offline, without a number or without a matching row the result is still true; false
// means that the query itself failed.
bool TfrmGG::Query() {
    for (QLineEdit* e : {edtDate, edtMan, edtSubject})
        e->clear();
    memContent->clear();
    dts->close();
    // The notices live on the server: offline there is nothing to show.
    if (blnPosOnLine != 1 || strAfficheNo.isEmpty()) return true;
    if (!openInto(*dts, NoticeStatement(strAfficheNo))) return false;
    if (dts->isEmpty()) return true;
    const QVariant date = dts->value(QStringLiteral("AfficheDate"));
    // The date may arrive as a date or as text. A value that converts is shown as year, month and
    // day; one that does not is cut to ten characters, so "05.03.2024 10:20" shows as
    // "05.03.2024".
    const QDateTime when = date.toDateTime();
    edtDate->setText(when.isValid() ? when.toString(QLatin1String(kDateFormat)) : date.toString().left(10));
    edtMan->setText(dts->text(QStringLiteral("AfficheMan")));
    edtSubject->setText(dts->text(QStringLiteral("AfficheSubject")));
    memContent->setPlainText(dts->text(QStringLiteral("AfficheContent")));
    return true;
}

} // namespace pos

namespace pos {

// The unique_ptr destroys the window when exec() has returned, although it also has an owner as
// its parent; without that, each opened query would live on until the owner is destroyed.
void OpenTillQuery(TillQueryKind kind, QWidget* owner) {
    std::unique_ptr<TfrmTillQuery> window;
    switch (kind) {
    case TillQueryKind::Sales: window = std::make_unique<TfrmQrySaleDetail>(owner); break;
    case TillQueryKind::Goods: window = std::make_unique<TfrmQryGoods>(owner); break;
    case TillQueryKind::Cards: window = std::make_unique<TfrmQryCards>(owner); break;
    case TillQueryKind::PromotionGoods: window = std::make_unique<TfrmQrySPGoods>(owner); break;
    case TillQueryKind::Stock:
        // Checked before the window is built, because the stock window reads from the server and
        // has no offline source.
        if (blnPosOnLine != 1) {
            ShowInfo(QStringLiteral("该功能只在连网模式下有效！"));
            return;
        }
        window = std::make_unique<TfrmQryCKCurrStore>(owner);
        break;
    }
    window->exec();
}

void ShowNotice(const QString& afficheNo, QWidget* owner) {
    TfrmGG window(owner);
    // Has to be set before exec(): showing the window runs Query(), which reads the number at
    // once.
    window.strAfficheNo = afficheNo;
    window.exec();
}

} // namespace pos
