/*
 * Describes and registers three colour-size reports: order completion, current stock, and
 * warehouse in-and-out totals. The first two filter by conditions on their panel fields, while the
 * third binds named parameters and therefore has its own opening path. There the first showing and
 * the query button both end in openParameters, which collects the values through
 * StoreListParameters, turns the statement text into a positional statement and opens dtsReport.
 * That text is read into strReportSQL once, at the first showing, and no query runs while it is
 * empty. The picked warehouse and category keys are kept apart from the texts shown in the inputs.
 */
#include "backoffice/reports/QryColorSizeLists.h"

#include "backoffice/reports/ReportCatalog.h"
#include "core/ActionErrors.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/QueryLookups.h"
#include "platform/db/Dialect.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The field name stays empty because the value is bound by parameter name instead of becoming a
// condition on a column. An empty parameter name marks an input whose shown text must not be
// bound; StoreListParameters skips it.
QueryInputDef parameterInput(const char* name, const char* caption, const char* parameter, int tag = qctNone,
                             int lookup = rlkNone, QueryControl control = QueryControl::Edit) {
    QueryInputDef d = PanelInput(name, "", caption, tag, lookup, control);
    d.parameter = QString::fromLatin1(parameter);
    return d;
}

// Needs no window class of its own: ColorSizeListReports registers it with an empty factory. Both
// date inputs work on OrderDate, one as the lower and one as the upper bound.
ReportDescription orderFinishDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryXSOrderFinishCS");
    d.caption = QStringLiteral("销售订单完成情况表（颜色尺码）");
    d.dataNo = QStringLiteral("SQLQryXSOrderFinishCS");
    d.viewFormType = 2; // "单据": the row's sales order
    d.drillDown.targetForm = QStringLiteral("frmSaleOrder");
    d.inputs = {
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
        PanelInput("suiEdit1", "GoodsCode", "商品编号", qctTextEqual),
        PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
        PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
    };
    // The first name is the column that carries the footer's label; the ones after it are summed.
    d.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("OutStoreQty"),
                   QStringLiteral("NotOutQty")};
    return d;
}

// Lists only the sums that always apply. The window class adds the two that depend on the account
// setting when it is created.
ReportDescription currStoreZPCSDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryCKCurrStoreDetailZPCS");
    d.caption = QStringLiteral("库存数量明细表（颜色尺码竖排）");
    d.dataNo = QStringLiteral("SQLQryCKCurrStoreZPCS");
    d.viewFormType = 0;
    d.monthDates = false;
    d.datePresets = false; // stock has no period
    d.inputs = {
        PanelInput("suiEdtInStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
        PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains),
        PanelInput("suiEdit1", "ColorName", "颜色", qctTextContains),
        PanelInput("suiEdit2", "SizeName", "尺码", qctTextContains),
    };
    d.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("Amount")};
    return d;
}

// Opens on no row, so the operator chooses before the stock is read; the
// ordered and free quantities show only while the account keeps them.
class TfrmQryCKCurrStoreDetailZPCS : public TfrmRootReport {
  public:
    // The sums are completed on the way into the base constructor, so the base already receives
    // the full list.
    TfrmQryCKCurrStoreDetailZPCS(QWidget* owner, ReportDescription d) : TfrmRootReport(owner, withSums(d)) {
        strQuerystr = Condition(QStringLiteral("1=2"));
    }
    // Static because it runs before the base object exists. It works on its own copy, so the
    // caller's description does not grow.
    static ReportDescription withSums(ReportDescription d) {
        if (blnAccountUpToDate)
            d.sumFields << QStringLiteral("NotOutStoreQty") << QStringLiteral("AvailableQuantity");
        return d;
    }
    void IniForm() override {
        TfrmRootReport::IniForm();
        // A field without a column in the grid gives a negative index and is skipped, so a layout
        // lacking either column does no harm.
        for (const char* field : {"NotOutStoreQty", "AvailableQuantity"}) {
            const int column = dbgReport->columnOfField(QString::fromLatin1(field));
            if (column >= 0) dbgReport->setColumnVisible(column, blnAccountUpToDate);
        }
    }
};

} // namespace

// Used both for registration and by the window's constructor, so the two cannot drift apart.
ReportDescription CKCSStoreListDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryCKCSStoreList");
    d.caption = QStringLiteral("仓库出入库汇总表（颜色尺码）");
    d.dataNo = QStringLiteral("SQLQryCKCSStoreList");
    d.viewFormType = 0;
    d.queryMode = ReportQueryMode::Parameters;
    d.advancedQuery = false; // every input is a parameter
    d.monthDates = false; // the dates start empty: the first query asks for them
    // The warehouse and category inputs have no parameter name: their texts are only for display,
    // and the keys behind them are bound as StoreNo and GoodsTypeCode.
    d.inputs = {
        parameterInput("DBBeginDateTime", "开始日期", "BeginDate", qctDateFrom, rlkNone,
                       QueryControl::DateEdit),
        parameterInput("dtEndDate", "结束日期", "EndDate", qctDateTo, rlkNone, QueryControl::DateEdit),
        parameterInput("suiEdtStoreName", "仓  库", ""),
        parameterInput("suiEdtGoodsCode", "商品编号", "GoodsCode"),
        parameterInput("suiEdtGoodsTypeName", "商品类别", ""),
        parameterInput("suiEdtColor", "颜色名称", "ColorName"),
        parameterInput("suiEdtSize", "尺码名称", "SizeName"),
        parameterInput("suiGoodsName", "商品名称", "GoodsName", qctNone, rlkGoods),
    };
    // The two picks are bound by the window from what was picked; these are
    // their values when nothing is: every warehouse, every category.
    d.fixedParameters = {{QStringLiteral("StoreNo"), QString("")},
                         {QStringLiteral("GoodsTypeCode"), QString("%")}};
    d.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("StockQty_S"), QStringLiteral("InQty"),
                   QStringLiteral("OutQty"), QStringLiteral("StockQty_E")};
    return d;
}

// Clearing the key hangs on textEdited, which Qt emits when the user types but not on setText. The
// pickers can therefore store a key and then set the text without losing it; with textChanged the
// key just picked would be wiped.
TfrmQryCKCSStoreList::TfrmQryCKCSStoreList(QWidget* owner)
    : TfrmRootReport(owner, CKCSStoreListDescription()) {
    suiButton1 = addPicker("suiEdtStoreName", "suiButton1");
    btSupplier = addPicker("suiEdtGoodsTypeName", "btSupplier");
    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(btSupplier, &QPushButton::clicked, this, [this] { btSupplierClick(); });
    // A typed text is no pick: the key it stood for is dropped.
    if (auto* store = qobject_cast<QLineEdit*>(QueryInput(QStringLiteral("suiEdtStoreName"))))
        connect(store, &QLineEdit::textEdited, this, [this] { strStoreNo.clear(); });
    if (auto* type = qobject_cast<QLineEdit*>(QueryInput(QStringLiteral("suiEdtGoodsTypeName"))))
        connect(type, &QLineEdit::textEdited, this, [this] { strTypeCode.clear(); });
}

// The input must already sit in the grid layout of pnlSimpleQuery, because the button's place is
// worked out from the input's cell.
QPushButton* TfrmQryCKCSStoreList::addPicker(const char* input, const char* name) {
    QWidget* edit = QueryInput(QString::fromLatin1(input));
    auto* grid = static_cast<QGridLayout*>(pnlSimpleQuery->layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    auto* button = new QPushButton(QStringLiteral("......."), pnlSimpleQuery);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tessNoTranslate", true);
    // In a dialog Qt lets an auto-default button answer the Enter key; switched off, Enter in an
    // input cannot open the picker that way.
    button->setAutoDefault(false);
    button->setFixedWidth(28);
    // An input in row 2, column 1 gets its button in row 2, column 2. The spans read above are not
    // used, so the input is taken to fill one column.
    grid->addWidget(button, row, column + 1);
    return button;
}

// Key and shown text change together. When the lookup returns no pick both are emptied, which puts
// the report back to every warehouse.
void TfrmQryCKCSStoreList::suiButton1Click() {
    const QueryLookup lookup = QueryLookupFor(rlkStore);
    if (!lookup) return;
    RunAction([&] {
        const std::optional<QueryLookupPick> pick = lookup(this);
        strStoreNo = pick ? pick->code : QString();
        static_cast<QLineEdit*>(QueryInput(QStringLiteral("suiEdtStoreName")))
            ->setText(pick ? pick->name : QString());
    });
}

// Picks the goods category, not a supplier. Its key is later matched as a prefix, so a key of 01
// also takes in goods whose category code is 0102.
void TfrmQryCKCSStoreList::btSupplierClick() {
    const QueryLookup lookup = QueryLookupFor(rlkGoodsType);
    if (!lookup) return;
    RunAction([&] {
        const std::optional<QueryLookupPick> pick = lookup(this);
        strTypeCode = pick ? pick->code : QString();
        static_cast<QLineEdit*>(QueryInput(QStringLiteral("suiEdtGoodsTypeName")))
            ->setText(pick ? pick->name : QString());
    });
}

// Starts from the panel's raw values and then replaces them by name with the form the statement
// compares, so the order of the steps matters. Throws std::invalid_argument when a value is
// refused, which is why the callers open inside RunAction.
QVariantMap TfrmQryCKCSStoreList::StoreListParameters() const {
    QVariantMap p;
    for (const QueryInputValue& in : ReadQueryInputs())
        if (!in.def.parameter.isEmpty()) p.insert(in.def.parameter, in.value);
    // Texts are matched as parts, with their wildcards escaped; an empty one matches everything.
    for (const char* text : {"GoodsCode", "GoodsName", "ColorName", "SizeName"}) {
        const QString name = QString::fromLatin1(text);
        p.insert(name, Dialect::containsPattern(p.value(name).toString()));
    }
    // Taken from the picked key, never from the text in the input. With no pick the empty prefix
    // matches every category.
    p.insert(QStringLiteral("GoodsTypeCode"), Dialect::startsPattern(strTypeCode));
    // The period takes its two days whole: from the first day's start up to
    // the next day's start after the last (the statement compares with "<"),
    // as every stored date-time compares on both engines.
    const QDate begin =
        QDate::fromString(p.value(QStringLiteral("BeginDate")).toString(), QStringLiteral("yyyy-MM-dd"));
    // Text that is not a yyyy-MM-dd date gives an invalid QDate, which is bound as Null below.
    const QDate end =
        QDate::fromString(p.value(QStringLiteral("EndDate")).toString(), QStringLiteral("yyyy-MM-dd"));
    // Before a query the dates may be empty (the first opening shows no rows): Null then.
    p.insert(QStringLiteral("BeginDate"),
             begin.isValid() ? QVariant(QDateTime(begin, QTime(0, 0))) : QVariant());
    // A last day of 31 March is bound as 1 April 00:00, so a record of 31 March 23:59 still counts
    // and one of 1 April 00:00 does not.
    p.insert(QStringLiteral("EndDate"),
             end.isValid() ? QVariant(QDateTime(end.addDays(1), QTime(0, 0))) : QVariant());
    // No warehouse picked: an empty text (never Null), which the statement reads as every warehouse.
    p.insert(QStringLiteral("StoreNo"), strStoreNo.isEmpty() ? QStringLiteral("") : strStoreNo);
    // What an input binds is refused naming it where the statement cannot
    // take it whole (a NUL, a text longer than its cast), before any query.
    const ParameterLimits limits = StatementParameterLimits(strReportSQL);
    // The value checked comes from p and not from the input, so the length includes the wildcards
    // and escapes added above. The caption is passed along so that the message names the input.
    for (const QueryInputValue& in : ReadQueryInputs())
        if (!in.def.parameter.isEmpty())
            if (const QString refusal = ParameterValueRefusal(limits, in.def.parameter, p.value(in.def.parameter),
                                                              in.def.caption);
                !refusal.isEmpty())
                throw std::invalid_argument(refusal.toStdString());
    return p;
}

// With empty set, the same statement is opened in a form that returns no rows, so the data set
// still gets its fields. The condition is Condition::all() because the filtering is done by the
// parameters.
void TfrmQryCKCSStoreList::openParameters(bool empty) {
    const PositionalStatement st =
        ReportParameterStatement(strReportSQL, Condition::all(), StoreListParameters());
    const PositionalStatement run = empty ? EmptyResultStatement(st) : st;
    dtsReport->open(FormConnection(), run.sql, run.values);
    dtsReportAfterOpen();
}

// Calls TfrmRootMDI and passes over TfrmRootReport, so the statement reading, grid, print menu and
// footer have to be set up here.
void TfrmQryCKCSStoreList::IniForm() {
    // The base's showing, but its first opening binds this window's parameters.
    TfrmRootMDI::IniForm();
    suitbAdd->defaultAction()->setVisible(false); // every input is a parameter: no advanced query
    Connection& c = FormConnection();
    try {
        strReportSQL = ReadAfterReconnect(c, [&] { return ReadModuleSQL(c, strMDataSQL); });
    } catch (const std::exception& e) {
        // An empty text is the sign that there is no statement: the rest of this method and the
        // query button both stop on it.
        strReportSQL.clear();
        ReportActionError(e, TranslateText(QStringLiteral("存取数据库错误！")));
    }
    if (strReportSQL.isEmpty()) return;
    RunAction([&] {
        ReadAfterReconnect(c, [&] {
            openParameters(true);
            return true;
        });
    });
    initDbGrid(dbgReport, strMDataSQL);
    BuildPrintMenu();
    SetupSumFooter();
}

// The destructor of the local object drops the preset condition on each way out, including the
// early returns. This window does not apply a preset, and clearing it keeps it from being picked
// up by a later query.
void TfrmQryCKCSStoreList::suiBtQueryClick() {
    struct Consumed {
        ~Consumed() {
            strPresetWhere = Condition();
            strPresetExplain.clear();
        }
    } consumed;
    // The dates start empty, so they are checked before the statement is opened with them.
    if (!CheckParameterDates()) return;
    if (strReportSQL.isEmpty()) return;
    RunAction([&] { openParameters(false); });
}

// A report with an empty factory is described by its data alone; the other two name their window
// class. The stock window asks for its description again when it is created, so the account
// setting counts as it stands then, not at registration.
QVector<RegisteredReport> ColorSizeListReports() {
    RegisteredReport storeList{CKCSStoreListDescription(), [](QWidget* owner) -> TfrmRootReport* {
                                   return new TfrmQryCKCSStoreList(owner);
                               }};
    RegisteredReport finish{orderFinishDescription(), {}};
    RegisteredReport zpcs{currStoreZPCSDescription(), [](QWidget* owner) -> TfrmRootReport* {
                              return new TfrmQryCKCurrStoreDetailZPCS(owner, currStoreZPCSDescription());
                          }};
    return {storeList, finish, zpcs};
}
