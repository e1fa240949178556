/*
 * Builds a report window from a ReportDescription and runs its queries. The constructor makes the
 * toolbar, the query panel, the explanation line and the grid; IniForm then reads the statement
 * into strReportSQL and opens it for the first time. Later queries start from the panel, the
 * advanced dialog or a date preset and all end in OpenReport, which fills dtsReport for the grid,
 * its footer and the prints. They return early while strReportSQL is empty, so IniForm has to come
 * first. strFixQueryStr is joined to each condition except one handed over by another window, and
 * strQuerystr keeps the operator's last condition without it.
 */
#include "backoffice/reports/RootReport.h"

#include "backoffice/reports/ReportDrill.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/GridExport.h"
#include "core/ui/GridHeader.h"
#include "core/ui/uSetColumns.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

namespace {

// Runs a function when the watched widget is double-clicked.
class DoubleClickWatcher : public QObject {
  public:
    DoubleClickWatcher(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick)) {}

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            m_onDoubleClick();
            // The event stops here, so the edit does not also select the word under the pointer.
            return true;
        }
        return QObject::eventFilter(o, e);
    }

  private:
    std::function<void()> m_onDoubleClick;
};

// Empties the hand-over values when the query that consumes them ends, in
// every way: a stale condition must never narrow the next report opened.
struct PresetConsumed {
    ~PresetConsumed() {
        strPresetWhere = Condition();
        strPresetExplain.clear();
    }
};

// A fixed form that does not follow the system's locale; an invalid date gives an empty text.
QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Each input takes three cells of the panel's grid (label, input, lookup button), so the inputs
// fill columns 0 to 8 and the query button stands in column 9.
const int kInputsPerLine = 3;

} // namespace

TfrmRootReport::TfrmRootReport(QWidget* owner, const ReportDescription& description)
    : TfrmRootMDI(owner, description.formName), m_description(description) {
    setWindowTitle(description.caption);
    // Without a dataNo in the description strMDataSQL stays as the base class left it.
    if (!description.dataNo.isEmpty()) strMDataSQL = description.dataNo;
    intViewFormType = description.viewFormType;
    strFixQueryStr = description.fixQuery;
    slstSumFields = description.sumFields;
    // The data sets must exist before buildForm, which gives dtsReport to the grid. buildPanel
    // needs the panel made by buildForm, and fillPanelDefaults needs the inputs made by
    // buildPanel.
    dtsReport = new DataSet(this);
    dtsReport->setObjectName(QStringLiteral("dtsReport"));
    dtsQuery = new DataSet(this);
    dtsQuery->setObjectName(QStringLiteral("dtsQuery"));
    buildForm();
    buildPanel();
    fillPanelDefaults();
}

TfrmRootReport::~TfrmRootReport() = default;

TfrmRootReport* CreateReportWindow(const ReportDescription& description, QWidget* owner) {
    return new TfrmRootReport(owner, description);
}

// ---- the form --------------------------------------------------------------------------------

void TfrmRootReport::buildForm() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    suitbHead = new QToolBar(this);
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    suitbHead->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(suitbHead);

    auto addButton = [this](QAction* a, const char* name, const QString& caption) {
        a->setText(caption);
        suitbHead->addAction(a);
        // The toolbar makes the button for an action by itself, so it is fetched back here to be
        // named and handed to the caller.
        auto* b = qobject_cast<QToolButton*>(suitbHead->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(55);
        return b;
    };
    // A button of its own action, hidden until the window asks for it.
    auto addOwnButton = [this, &addButton](const char* name, const QString& caption) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        QToolButton* b = addButton(a, name, caption);
        // The action is hidden, not the button: a toolbar shows and hides a button together with
        // its action.
        a->setVisible(false);
        return b;
    };

    suiQaueryType = new QMenu(this);
    suiQaueryType->setObjectName(QStringLiteral("suiQaueryType"));
    N8 = suiQaueryType->addAction(QStringLiteral("简单查询"));
    N8->setObjectName(QStringLiteral("N8"));
    N9 = suiQaueryType->addAction(QStringLiteral("高级查询"));
    N9->setObjectName(QStringLiteral("N9"));
    suitbAdd = addButton(bQuery, "suitbAdd", QStringLiteral("高级查询"));
    suitbAdd->setMenu(suiQaueryType);
    // A click on the button runs bQuery, which repeats the chosen query type; only the arrow
    // beside it opens the menu that changes the type.
    suitbAdd->setPopupMode(QToolButton::MenuButtonPopup);

    suipopDateTime = new QMenu(this);
    suipopDateTime->setObjectName(QStringLiteral("suipopDateTime"));
    // One row per menu entry, in menu order. The member pointer lets the loop below store each
    // action in its own field, which is why the N numbers need not run in sequence.
    const struct {
        QAction* TfrmRootReport::*member;
        const char* name;
        const char* caption;
        DatePreset preset;
    } presets[] = {{&TfrmRootReport::N1, "N1", "今   天", DatePreset::Today},
                   {&TfrmRootReport::N2, "N2", "本   周", DatePreset::ThisWeek},
                   {&TfrmRootReport::N3, "N3", "上   周", DatePreset::LastWeek},
                   {&TfrmRootReport::N6, "N6", "本   月", DatePreset::ThisMonth},
                   {&TfrmRootReport::N7, "N7", "上   月", DatePreset::LastMonth},
                   {&TfrmRootReport::N4, "N4", "本   年", DatePreset::ThisYear},
                   {&TfrmRootReport::N5, "N5", "上   年", DatePreset::LastYear}};
    for (const auto& p : presets) {
        QAction* item = suipopDateTime->addAction(QString::fromUtf8(p.caption));
        item->setObjectName(QString::fromLatin1(p.name));
        this->*(p.member) = item;
        // The value is copied for the lambda, because the table is gone when this method returns.
        const DatePreset preset = p.preset;
        connect(item, &QAction::triggered, this, [this, preset] { ApplyDatePreset(preset); });
    }
    bbtCC = addButton(bOtherC, "bbtCC", QStringLiteral("时间段"));
    bbtCC->setMenu(suipopDateTime);
    // The whole button opens the menu here; the entries do the work and the button has none of its
    // own.
    bbtCC->setPopupMode(QToolButton::InstantPopup);
    bOtherC->setVisible(m_description.datePresets);

    bbtBB = addButton(bOtherB, "bbtBB", QStringLiteral("刷新"));
    bOtherB->setVisible(m_description.refreshButton);
    bQuery->setVisible(m_description.advancedQuery);
    bbtAA = addButton(bOtherA, "bbtAA", QStringLiteral("隐藏说明框"));
    suitbHead->addSeparator();
    suitbPrint = addButton(bPrint, "suitbPrint", QStringLiteral("打   印"));
    suitbPrint->setMenu(suiPrintMenu);
    suitbPrint->setPopupMode(QToolButton::InstantPopup);
    suitbExcel = addButton(bExcel, "suitbExcel", QStringLiteral("导    出"));
    ToolButton2 = addOwnButton("ToolButton2", QStringLiteral("颜色尺码"));
    ToolButton2->defaultAction()->setVisible(m_description.colorSizeButton);
    tbB = addOwnButton("tbB", QStringLiteral("明  细"));
    tbC = addOwnButton("tbC", QStringLiteral("单据"));
    suitbHead->addSeparator();
    suitbQuit = addButton(bQuit, "suitbQuit", QStringLiteral("退 出"));

    pnlSimpleQuery = new QFrame(this);
    pnlSimpleQuery->setObjectName(QStringLiteral("pnlSimpleQuery"));
    static_cast<QFrame*>(pnlSimpleQuery)->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(pnlSimpleQuery);

    pnlQueryExplain = new QWidget(this);
    pnlQueryExplain->setObjectName(QStringLiteral("pnlQueryExplain"));
    auto* explainLayout = new QHBoxLayout(pnlQueryExplain);
    explainLayout->setContentsMargins(6, 3, 6, 3);
    lblQueryCaption = new QLabel(QStringLiteral("查询条件:"), pnlQueryExplain);
    lblQueryCaption->setObjectName(QStringLiteral("lblQueryCaption"));
    lblExplain = new QLabel(pnlQueryExplain);
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    // The text is put together from parts that are already translated, so the window's own
    // translation has to leave it alone.
    lblExplain->setProperty("tessNoTranslate", true); // built from translated parts
    lblExplain->setWordWrap(true);
    lblExplain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    explainLayout->addWidget(lblQueryCaption);
    explainLayout->addWidget(lblExplain, 1);
    layout->addWidget(pnlQueryExplain);

    dbgReport = new DataGrid(this);
    dbgReport->setObjectName(QStringLiteral("dbgReport"));
    dbgReport->setReadOnly(true);
    dbgReport->setRowNumbers(true); // numbered rows under the title "No"
    dbgReport->setDataSet(dtsReport);
    dbgReport->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since a drill-down starts from the current row.
    dbgReport->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgReport->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(dbgReport, 1);

    pnlFooter = new QWidget(this);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    pnlFooter->hide();
    layout->addWidget(pnlFooter);

    N10 = suiDetailMenu->addAction(QStringLiteral("保存列界面"));
    N10->setObjectName(QStringLiteral("N10"));
    NEdtColumn = suiDetailMenu->addAction(QStringLiteral("修改模块列"));
    NEdtColumn->setObjectName(QStringLiteral("NEdtColumn"));

    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
    connect(bOtherB, &QAction::triggered, this, [this] { bOtherBExecute(); });
    connect(bOtherA, &QAction::triggered, this, [this] { bOtherAExecute(); });
    connect(bExcel, &QAction::triggered, this, [this] { bExcelExecute(); });
    connect(bQuit, &QAction::triggered, this, [this] { bQuitExecute(); });
    connect(ToolButton2->defaultAction(), &QAction::triggered, this, [this] { ToolButton2Click(); });
    // intViewFormType is read when the action runs, so a view type set after the construction
    // still counts. The two buttons and the double click share one path.
    connect(tbB->defaultAction(), &QAction::triggered, this, [this] { OpenDrillDown(intViewFormType); });
    connect(tbC->defaultAction(), &QAction::triggered, this, [this] { OpenDrillDown(intViewFormType); });
    connect(dbgReport, &DataGrid::cellDoubleClicked, this,
            [this](int, int) { OpenDrillDown(intViewFormType); });
    connect(dbgReport, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { suiDetailMenu->popup(dbgReport->mapToGlobal(p)); });
    connect(N10, &QAction::triggered, this, [this] { N10Click(); });
    connect(NEdtColumn, &QAction::triggered, this, [this] { NEdtColumnClick(); });
    resize(900, 560);
}

void TfrmRootReport::buildPanel() {
    auto* grid = new QGridLayout(pnlSimpleQuery);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int at = 0;
    for (const QueryInputDef& def : m_description.inputs) {
        const int line = at / kInputsPerLine;
        const int column = (at % kInputsPerLine) * 3;
        // A hidden input takes no place on the panel.
        if (!def.hidden) ++at;
        auto* label =
            new QLabel(def.control == QueryControl::CheckBox ? QString() : def.caption, pnlSimpleQuery);
        label->setObjectName(QStringLiteral("lbl") + def.name);
        QWidget* input = nullptr;
        switch (def.control) {
        case QueryControl::CheckBox:
            input = new QCheckBox(def.caption, pnlSimpleQuery);
            break;
        case QueryControl::Edit:
        case QueryControl::DateEdit:
            // A date edit is a plain text field: anything can be typed, and ReadQueryInputs takes
            // the text only when it is a date.
            input = new QLineEdit(pnlSimpleQuery);
            break;
        case QueryControl::Combo:
        case QueryControl::KeyList: {
            auto* combo = new QComboBox(pnlSimpleQuery);
            for (const QueryListItem& item : def.items)
                combo->addItem(item.text, item.key);
            // A key list starts with nothing chosen, which ReadQueryInputs reads as an empty
            // value. A combo starts on its first entry.
            combo->setCurrentIndex(def.control == QueryControl::KeyList ? -1 : 0);
            input = combo;
            break;
        }
        case QueryControl::DatePicker: {
            auto* date = new QDateEdit(pnlSimpleQuery);
            // The format changes only what is shown. ReadQueryInputs still takes a whole day from
            // the picker, also when the display has just year and month.
            date->setDisplayFormat(def.displayFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd")
                                                               : def.displayFormat);
            date->setCalendarPopup(true);
            input = date;
            break;
        }
        }
        input->setObjectName(def.name);
        // A check box carries its caption itself and is never squeezed below
        // it (a check box's smallest size is its whole text).
        const bool checkBox = def.control == QueryControl::CheckBox;
        if (!checkBox) input->setMinimumWidth(140);
        // The four design properties of a query input.
        input->setProperty("Hint", def.field);
        input->setProperty("HelpKeyword", def.caption);
        input->setProperty("Tag", def.tag);
        input->setProperty("HelpContext", def.lookup);
        label->setBuddy(input);
        if (def.hidden) {
            label->hide();
            input->hide();
        } else if (checkBox) {
            // Its caption takes the cells of the label, the input and the
            // lookup button, so a long one is read whole.
            label->hide();
            grid->addWidget(input, line, column, 1, 3);
        } else {
            grid->addWidget(label, line, column);
            grid->addWidget(input, line, column + 1);
        }
        // Only a visible text input with a known lookup kind gets the button. The button, a double
        // click and the Enter key all lead to PickQueryLookup.
        if (def.control == QueryControl::Edit && IsReportLookupKind(def.lookup) && !def.hidden) {
            auto* button = new QPushButton(QStringLiteral("......."), pnlSimpleQuery);
            button->setObjectName(def.name + QStringLiteral("Button"));
            button->setProperty("HelpContext", def.lookup);
            button->setProperty("tessNoTranslate", true);
            button->setAutoDefault(false);
            button->setFixedWidth(28);
            grid->addWidget(button, line, column + 2);
            const int kind = def.lookup;
            connect(button, &QPushButton::clicked, this, [this, kind] { PickQueryLookup(kind); });
            wireLookup(input, kind);
        }
        // Hidden inputs are kept here too, so their values still take part in the query.
        m_inputs.append({def, input});
    }
    suiBtQuery = new QPushButton(QStringLiteral("查 询"), pnlSimpleQuery);
    suiBtQuery->setObjectName(QStringLiteral("suiBtQuery"));
    suiBtQuery->setAutoDefault(false);
    const int lines = (at + kInputsPerLine - 1) / kInputsPerLine;
    grid->addWidget(suiBtQuery, qMax(0, lines - 1), kInputsPerLine * 3, Qt::AlignRight);
    // The button's column takes all spare width, which keeps the inputs together at the left and
    // the button at the right edge.
    grid->setColumnStretch(kInputsPerLine * 3, 1);
    connect(suiBtQuery, &QPushButton::clicked, this, [this] { suiBtQueryClick(); });
}

void TfrmRootReport::wireLookup(QWidget* input, int kind) {
    auto* edit = qobject_cast<QLineEdit*>(input);
    // Other kinds of input have no text to look up and are left as they are.
    if (!edit) return;
    // The watcher is a child of the edit it watches and is freed with it.
    edit->installEventFilter(new DoubleClickWatcher(edit, [this, kind] { PickQueryLookup(kind); }));
    connect(edit, &QLineEdit::returnPressed, this, [this, kind] { PickQueryLookup(kind); });
}

void TfrmRootReport::fillPanelDefaults() {
    bool undatedPicker = false;
    for (const auto& [def, input] : m_inputs)
        undatedPicker = undatedPicker || (def.control == QueryControl::DatePicker && def.tag != qctDateFrom &&
                                          def.tag != qctDateTo);
    // Leaves before the server is asked for its time when there is nothing to fill in.
    if (!m_description.monthDates && !undatedPicker) return;
    QDateTime now = QDateTime::currentDateTime();
    try {
        if (FormConnection().isOpen()) now = GetServerTime(FormConnection());
    } catch (const DbError&) {
        // The local clock then: the dates are only where the operator starts.
    }
    // A picker outside the date pair (a month) starts on the server's day.
    for (const auto& [def, input] : m_inputs)
        if (def.control == QueryControl::DatePicker && def.tag != qctDateFrom && def.tag != qctDateTo)
            static_cast<QDateEdit*>(input)->setDate(now.date());
    if (!m_description.monthDates) return;
    // The date pair starts on the server's month.
    const DateRange month = DatePresetRange(DatePreset::ThisMonth, now);
    // Both ends may be a picker or a text field. The tag says which end of the range an input
    // holds, and its widget type how the day is written into it.
    for (const auto& [def, input] : m_inputs) {
        if (def.tag != qctDateFrom && def.tag != qctDateTo) continue;
        const QDate day = def.tag == qctDateFrom ? month.begin : month.end;
        if (auto* date = qobject_cast<QDateEdit*>(input))
            date->setDate(day);
        else if (auto* edit = qobject_cast<QLineEdit*>(input))
            edit->setText(dayText(day));
    }
}

// Finds hidden inputs as well; null when the description has no input of that name.
QWidget* TfrmRootReport::QueryInput(const QString& name) const {
    for (const auto& [def, input] : m_inputs)
        if (def.name == name) return input;
    return nullptr;
}

// ---- showing and the first query -----------------------------------------------------------

void TfrmRootReport::FormShow() {
    TfrmRootMDI::FormShow();
    // Nothing more is done for a window that the base class does not report as opened.
    if (!isOpened()) return;
    // English titles are longer.
    if (intLanguage == 1) dbgReport->header()->setMinimumHeight(23);
}

void TfrmRootReport::IniForm() {
    TfrmRootMDI::IniForm();
    // View type 1 shows the button to the detail rows, 2 the one to the document, and any other
    // value shows neither.
    tbB->defaultAction()->setVisible(intViewFormType == 1);
    tbC->defaultAction()->setVisible(intViewFormType == 2);
    for (const auto& [def, input] : m_inputs)
        if (auto* combo = qobject_cast<QComboBox*>(input)) TranslateComboBoxEh(combo);
    // An unset condition becomes Condition::all(), so the two can be joined without a special
    // case. A strQuerystr set before this point narrows the first query already.
    if (strFixQueryStr.isEmpty()) strFixQueryStr = Condition::all();
    if (strQuerystr.isEmpty()) strQuerystr = Condition::all();
    const Condition first = strFixQueryStr && strQuerystr;

    Connection& c = FormConnection();
    try {
        // Without an entry the window stays empty, and says nothing.
        strReportSQL = ReadAfterReconnect(c, [&] { return ReadModuleSQL(c, strMDataSQL); });
    } catch (const std::exception& e) {
        // The empty statement also switches off the panel query, the advanced query and the date
        // presets, as each of them tests it before querying.
        strReportSQL.clear();
        ReportActionError(e, TranslateText(QStringLiteral("存取数据库错误！")));
    }
    if (strReportSQL.isEmpty()) return;
    // From here on the statement is known, so the table name, the grid layout, the print menu and
    // the footer are set up only for a window that has a report.
    strMTableName = ExtractFromTable(strReportSQL);

    RunAction([&] {
        ReadAfterReconnect(c, [&] {
            if (m_description.queryMode == ReportQueryMode::Parameters) {
                // Its columns, no row: the operator chooses the dates first.
                const PositionalStatement st =
                    EmptyResultStatement(ReportParameterStatement(strReportSQL, first, QueryParameters()));
                dtsReport->open(c, st.sql, st.values);
            } else {
                dtsReport->open(c, strReportSQL, first);
            }
            return true;
        });
        // Inside the same action as the opening, so a result that failed to open is not
        // translated.
        dtsReportAfterOpen();
    });
    showExplain();
    // The grid gets its columns before the footer is made, because SetupSumFooter looks its
    // columns up in the grid by field name.
    initDbGrid(dbgReport, strMDataSQL);
    BuildPrintMenu();
    if (!slstSumFields.isEmpty())
        SetupSumFooter();
    else
        dbgReport->setFooterVisible(false);
}

void TfrmRootReport::initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) {
    if (!DBGridEh1) return;
    // No column is frozen while the base class lays the columns out; the freeze is set again once
    // their number is known.
    DBGridEh1->setFrozenColumns(0);
    TfrmRootMDI::initDbGrid(DBGridEh1, strDataNo);
    // Two leading columns (code and name) stay in view, unless they are all there is.
    if (DBGridEh1->columnCount() > 2) DBGridEh1->setFrozenColumns(2);
    // Prices the operator may not see stay masked on screen, in sums, prints
    // and exports: the costs already are (the dictionary grid masks them).
    RunAction([&] {
        // Done after the columns are laid out, since the mask is put on the grid's columns. It is
        // repeated whenever the grid is set up through this method.
        if (!m_description.buyPriceFields.isEmpty())
            MaskBuyPrice(*DBGridEh1, FormConnection(), m_description.buyPriceFields);
    });
}

// The first entry of slstSumFields is the column that carries the word for the total, the others
// are the columns to add up. With GoodsName, Qty and Amount the word stands under GoodsName and
// the sums under the other two.
void TfrmRootReport::SetupSumFooter() {
    dbgReport->setFooterVisible(true);
    const int label = dbgReport->columnOfField(slstSumFields.value(0));
    if (label >= 0) dbgReport->setFooter(label, FooterKind::Text, TranslateText(QStringLiteral("合计")));
    for (int i = 1; i < slstSumFields.size(); ++i) {
        // A column the grid lacks, or the grid has and the result lacks, has
        // no sum: an empty footer, never a made-up 0.
        const int column = dbgReport->columnOfField(slstSumFields[i]);
        if (column < 0 || (dtsReport->isActive() && dtsReport->fieldIndex(slstSumFields[i]) < 0)) continue;
        dbgReport->setFooter(column, FooterKind::Sum);
    }
}

void TfrmRootReport::showExplain() {
    lblExplain->setText(strQueryExplain);
}

// ---- opening the statement ---------------------------------------------------------------------

QVariantMap TfrmRootReport::QueryParameters() const {
    // The category codes go along separately because the inputs show only the names; the codes
    // were kept by setCategoryCode.
    return ReportParameterValues(ReadQueryInputs(),
                                 PickedCategoryCodes{strSupplierTypeNo, strClientTypeNo, strGoodsTypeNo},
                                 m_description.fixedParameters, strReportSQL);
}

bool TfrmRootReport::CheckParameterDates() {
    // Only a parameter report whose description demands dates is checked; in other reports an
    // empty date is allowed.
    if (m_description.queryMode != ReportQueryMode::Parameters) return true;
    if (!m_description.parameterDatesRequired) return true;
    // A date edit holding a text that is no date arrives here as an empty value, so it is refused
    // just like a missing one. The first bad end gives the message and the other is not looked at.
    for (const QueryInputValue& in : ReadQueryInputs())
        if ((in.def.tag == qctDateFrom || in.def.tag == qctDateTo) && !IsDateText(in.value)) {
            ShowInfo(QStringLiteral("请选择开始日期和结束日期！"));
            return false;
        }
    return true;
}

// The single way to a new result after the first one. In parameter mode the values are bound into
// a positional statement; otherwise the data set gets the statement together with the condition.
// Errors are not caught here, so a caller runs it inside RunAction, as the ones below do.
void TfrmRootReport::OpenReport(const Condition& where) {
    Connection& c = FormConnection();
    if (m_description.queryMode == ReportQueryMode::Parameters) {
        const PositionalStatement st = ReportParameterStatement(strReportSQL, where, QueryParameters());
        dtsReport->open(c, st.sql, st.values);
    } else {
        dtsReport->open(c, strReportSQL, where);
    }
    dtsReportAfterOpen();
}

void TfrmRootReport::dtsReportAfterOpen() {
    // Only the English interface needs this. The loaded rows themselves are rewritten, so it has
    // to follow each opening and reopening, which bring the stored texts back.
    if (intLanguage != 1 || !dtsReport->isActive()) return;
    QStringList texts = {QStringLiteral("CheckStatus"), QStringLiteral("FinishStatus"),
                         QStringLiteral("InOutTypeName"), QStringLiteral("PayTypeName")};
    texts += m_description.translatedFields;
    TranslateDataSetFields(*dtsReport, texts.join(QLatin1Char(',')));
    TranslateAccountNames(*dtsReport, QStringLiteral("AccSubjectName"));
    TranslateIncomeTypes(*dtsReport, QStringLiteral("ExpenseTypeName,ExpenseType"));
}

// ---- the query panel ---------------------------------------------------------------------------

QVector<QueryInputValue> TfrmRootReport::ReadQueryInputs() const {
    // One entry per input in the order of the description, hidden ones included. An input with
    // nothing in it still gives an entry, with an empty value.
    QVector<QueryInputValue> values;
    for (const auto& [def, input] : m_inputs) {
        QueryInputValue in;
        in.def = def;
        switch (def.control) {
        case QueryControl::Edit:
            in.value = static_cast<QLineEdit*>(input)->text().trimmed();
            break;
        case QueryControl::DateEdit: {
            // A text that is no date is left out.
            const QString text = static_cast<QLineEdit*>(input)->text().trimmed();
            // Brings typed dates to one form: "2024-3-5" becomes "2024-03-05".
            if (IsDateText(text)) in.value = dayText(QDate::fromString(text, QStringLiteral("yyyy-M-d")));
            break;
        }
        case QueryControl::Combo:
            in.value = static_cast<QComboBox*>(input)->currentText().trimmed();
            break;
        case QueryControl::KeyList: {
            auto* combo = static_cast<QComboBox*>(input);
            // The key is what is queried and the shown text is kept beside it. With no entry
            // chosen both stay empty. A combo, above, is queried by its text itself.
            if (combo->currentIndex() >= 0) {
                in.value = combo->currentData().toString();
                in.shown = combo->currentText();
            }
            break;
        }
        case QueryControl::DatePicker:
            in.value = dayText(static_cast<QDateEdit*>(input)->date());
            break;
        case QueryControl::CheckBox:
            // A check box has a value in either state, so "not ticked" arrives as "0" and not as
            // empty.
            in.value =
                static_cast<QCheckBox*>(input)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        values << in;
    }
    return values;
}

// Writes the panel's values as rows into the given data set, from which suiBtQueryClick then
// builds the condition and its explanation.
void TfrmRootReport::BuildFilterRows(DataSet& rows) {
    ::BuildFilterRows(rows, ReadQueryInputs(),
                      PickedCategoryCodes{strSupplierTypeNo, strClientTypeNo, strGoodsTypeNo});
}

void TfrmRootReport::suiBtQueryClick() {
    if (strReportSQL.isEmpty()) return;
    // Copied before the guard below exists, because the guard empties the globals when this method
    // ends. The copies are what the query uses.
    const Condition preset = strPresetWhere;
    const QString presetExplain = strPresetExplain;
    // From here each way out clears the hand-over, also the refused dates and a failed query.
    const PresetConsumed consumed;
    if (!CheckParameterDates()) return;
    RunAction([&] {
        BuildFilterRows(*dtsQuery);
        QString explain;
        Condition panel;
        try {
            panel = QueryPanelCondition(FormConnection().dialect(), *dtsQuery, &explain);
            // A threshold that is no number is said before anything is queried.
            if (m_description.queryMode == ReportQueryMode::Parameters) (void)QueryParameters();
        } catch (const std::invalid_argument& e) {
            // A number input holding no number: said so, nothing queried.
            ShowInfo(QString::fromStdString(e.what()));
            // Leaves before strQuerystr and the explanation are touched, so they still describe
            // the rows on screen.
            return;
        }
        Condition where;
        if (!panel.isEmpty()) {
            // Kept without the fixed condition, which is joined anew for each query; storing it
            // here would add it twice.
            strQuerystr = panel;
            where = strFixQueryStr && panel;
            strQueryExplain = explain;
        } else {
            strQuerystr = Condition::all();
            where = strFixQueryStr && Condition::all();
            strQueryExplain.clear();
        }
        // A condition handed over replaces the panel's for this one query; the
        // panel still sets what a drill-down from here extends.
        if (!preset.isEmpty()) {
            where = preset;
            strQueryExplain = presetExplain;
        }
        showExplain();
        OpenReport(where);
    });
}

void TfrmRootReport::PickQueryLookup(int kind) {
    QString caption;
    // The first input of the kind gives the name used in the message.
    for (const auto& [def, input] : m_inputs)
        if (def.lookup == kind && caption.isEmpty()) caption = def.caption;
    // No lookup may be set up for the kind; the operator is told and the inputs keep their texts.
    const QueryLookup lookup = QueryLookupFor(kind);
    if (!lookup) {
        ShowInfo(Bracketed(caption) + TranslateText(QStringLiteral("无法完成此项操作。")));
        return;
    }
    RunAction([&] {
        const std::optional<QueryLookupPick> pick = lookup(this);
        // Every input of the kind, not only the one that asked; a cancelled
        // lookup empties them.
        for (const auto& [def, input] : m_inputs)
            if (def.lookup == kind)
                if (auto* edit = qobject_cast<QLineEdit*>(input))
                    edit->setText(pick ? pick->name : QString());
        // The code changes together with the name: a cancelled lookup empties both, so a query
        // cannot use the code of a name that is no longer shown.
        if (IsCategoryLookupKind(kind)) setCategoryCode(kind, pick ? pick->code : QString());
    });
}

void TfrmRootReport::setCategoryCode(int kind, const QString& code) {
    // Kinds other than these three keep no code and change nothing. The fields are read by
    // QueryParameters and BuildFilterRows.
    if (kind == rlkSupplierType) strSupplierTypeNo = code;
    if (kind == rlkClientType) strClientTypeNo = code;
    if (kind == rlkGoodsType) strGoodsTypeNo = code;
}

// ---- advanced query and date presets ------------------------------------------------------------

void TfrmRootReport::N9Click() {
    // Remembered for bQueryExecute: the toolbar button then opens the advanced dialog again
    // without going through the menu.
    m_queryTypeAdvanced = true;
    suitbAdd->setText(TranslateText(QStringLiteral("高级查询")));
    pnlSimpleQuery->hide();
    // Every input emptied; the lists keep their entries, nothing chosen.
    for (const auto& [def, input] : m_inputs) {
        // Date pickers and check boxes match neither cast and keep their values.
        if (auto* edit = qobject_cast<QLineEdit*>(input))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(input))
            combo->setCurrentIndex(-1);
    }
    RequeryAdvanced();
}

void TfrmRootReport::N8Click() {
    // Only changes the view back to the panel: nothing is queried and the rows stay until the
    // operator searches.
    m_queryTypeAdvanced = false;
    suitbAdd->setText(TranslateText(QStringLiteral("简单查询")));
    pnlSimpleQuery->show();
    showExplain();
}

void TfrmRootReport::bQueryExecute() {
    if (m_queryTypeAdvanced)
        N9Click();
    else
        N8Click();
}

void TfrmRootReport::RequeryAdvanced() {
    if (strReportSQL.isEmpty()) return;
    // A statement without "%s" has no place for a condition: the advanced
    // query is refused rather than run without it and shown as applied.
    if (StatementPlaceholderAt(strReportSQL) < 0) {
        ShowInfo(QStringLiteral("该报表不能使用高级查询！"));
        return;
    }
    Condition where;
    QString explain;
    // A cancelled dialog or an empty condition leaves the rows, the explanation and strQuerystr as
    // they were.
    if (!ShowFilterDialog(*this, *dtsQuery, where, explain) || where.isEmpty()) return;
    if (!CheckParameterDates()) return;
    // The operator's part alone is kept; the fixed condition is joined only for the query itself.
    strQuerystr = where;
    strQueryExplain = explain;
    showExplain();
    RunAction([&] { OpenReport(strFixQueryStr && where); });
}

void TfrmRootReport::ApplyDatePreset(DatePreset preset) {
    RunAction([&] {
        // The server's clock decides what "today" or "this month" is, so all workstations get the
        // same days.
        const QDateTime now = GetServerTime(FormConnection());
        const DateRange days = DatePresetRange(preset, now);
        // Whether the panel is shown picks the path in ApplyDateRange. The time of day is only
        // carried along, as both paths there use just the date.
        ApplyDateRange(!pnlSimpleQuery->isHidden(), DatePresetExplain(preset),
                       QDateTime(days.begin, now.time()), QDateTime(days.end, now.time()));
    });
}

void TfrmRootReport::ApplyDateRange(bool simplePanelVisible, const QString& explain, const QDateTime& begin,
                                    const QDateTime& end) {
    if (simplePanelVisible) {
        // The panel's date pair takes the days; the whole panel then queries.
        for (const auto& [def, input] : m_inputs) {
            if (def.tag != qctDateFrom && def.tag != qctDateTo) continue;
            const QDate day = (def.tag == qctDateFrom ? begin : end).date();
            if (auto* date = qobject_cast<QDateEdit*>(input))
                date->setDate(day);
            else if (auto* edit = qobject_cast<QLineEdit*>(input))
                edit->setText(dayText(day));
        }
        // Runs the same search as the operator's own click, so the other inputs count too and the
        // explanation is made from the panel; "explain" is not used on this path.
        suiBtQuery->click();
        return;
    }
    if (strReportSQL.isEmpty()) return;
    RunAction([&] {
        // The module's date fields within the days; the advanced dialog's
        // conditions are not kept, strQuerystr stays as it was.
        const QStringList fields = ReadDateConditionFields(FormConnection(), strModuleNo);
        // A module without date fields has nothing to restrict, so the rows stay as they are.
        if (fields.isEmpty()) return;
        OpenReport(strFixQueryStr && DateFieldsCondition(fields, DateRange{begin.date(), end.date()}));
        // Set after the opening: when that throws, the explanation on screen still belongs to the
        // earlier query.
        strQueryExplain = explain;
        showExplain();
    });
}

// ---- the other buttons ----------------------------------------------------------------------------

void TfrmRootReport::bOtherBExecute() {
    if (!dtsReport->isActive()) return;
    RunAction([&] {
        // Opens the present result again without reading the panel, so inputs changed since the
        // last search have no effect. The texts must then be translated anew.
        dtsReport->reopen();
        dtsReportAfterOpen();
    });
}

void TfrmRootReport::bOtherAExecute() {
    // Reads the panel's own flag, not whether it is on screen, so the toggle also works before the
    // window is shown.
    const bool hide = !pnlQueryExplain->isHidden();
    pnlQueryExplain->setVisible(!hide);
    bOtherA->setText(TranslateText(hide ? QStringLiteral("显示说明框") : QStringLiteral("隐藏说明框")));
}

void TfrmRootReport::bExcelExecute() {
    try {
        // The export reads the grid and not dtsReport, so it follows the grid's columns and their
        // masks.
        ExportGrid(ExportSourceFromGrid(*dbgReport), windowTitle(), this);
    } catch (const ExportError& e) {
        ShowError(e.message());
    }
}

void TfrmRootReport::bQuitExecute() {
    // The footer goes before the window closes. When an owned window refuses, closeEvent calls the
    // closing off and shows the footer again.
    dbgReport->setFooterVisible(false);
    close();
}

bool TfrmRootReport::CanPrint() {
    // An open result with no row counts as nothing to print, the same as one that was never
    // opened.
    if (dtsReport->isActive() && !dtsReport->isEmpty()) return true;
    ShowInfo(QStringLiteral("没有可打印的数据。"));
    return false;
}

void TfrmRootReport::SetReportVariables(QVariantMap& variables) {
    TfrmRootMDI::SetReportVariables(variables);
    // Report expressions: texts in single quotes, a quote inside written twice.
    auto quoted = [](QString text) {
        // For example it's becomes 'it''s'. Without the doubling, a quote in the explanation would
        // end the text early and break the expression.
        return QLatin1Char('\'') + text.replace('\'', "''") + QLatin1Char('\'');
    };
    variables.insert(QStringLiteral("查询条件"), quoted(strQueryExplain));
    variables.insert(QStringLiteral("打印员"), quoted(strCurUserName));
}

void TfrmRootReport::PrintMenuClick(QAction* item) {
    // The templates read dtsReport in its sort order; the grid needs not
    // follow what printing does with it.
    dtsReport->disableControls();
    // A guard instead of a call at the end: the controls are enabled again also when printing
    // throws.
    struct Follow {
        DataSet* ds;
        ~Follow() { ds->enableControls(); }
    } follow{dtsReport};
    TfrmRootMDI::PrintMenuClick(item);
}

void TfrmRootReport::OpenDrillDown(int viewType) {
    // The description says where a row leads; a window with other needs
    // overrides this operation.
    RunAction([&] {
        switch (EffectiveDrillKind(m_description.drillDown, viewType)) {
        case ReportDrillKind::DetailReport:
            DrillToDetailReport(*this);
            break;
        case ReportDrillKind::Document:
            DrillToDocument(*this);
            break;
        case ReportDrillKind::None:
            break;
        }
    });
}

ReportDrillKind EffectiveDrillKind(const ReportDrillDown& drill, int viewFormType) {
    // A kind given in the description wins, even None, which switches the drill-down off for any
    // view type. Only without one does the view type decide: 1 leads to the detail report, 2 to
    // the document.
    if (drill.kind) return *drill.kind;
    return viewFormType == 1   ? ReportDrillKind::DetailReport
           : viewFormType == 2 ? ReportDrillKind::Document
                               : ReportDrillKind::None;
}

void TfrmRootReport::OpenOrderByNo(const QString& orderNo) {
    if (orderNo.isEmpty()) {
        // The hand-over is emptied as well, so a number left there cannot reach a document window
        // opened later.
        strOpenOrderNo.clear();
        return;
    }
    // The numbering options matter for accounts that put an organisation code first: with the code
    // "01" the number "01XD0001" is looked up under "XD".
    const DocumentWindowDef* document = DocumentWindowForOrderNo(CurrentBillNoOptions(), orderNo);
    if (!document) {
        // No document kind is numbered so: said, and the number handed to nobody.
        strOpenOrderNo.clear();
        ShowInfo(QStringLiteral("【") + TranslateText(QStringLiteral("单据编号")) + QStringLiteral(": ") +
                 orderNo + QStringLiteral("】") + TranslateText(QStringLiteral("无法完成此项操作。")));
        return;
    }
    RunAction([&] { OpenDocumentWindow(document->formName, document->caption, orderNo, this); });
}

void TfrmRootReport::closeEvent(QCloseEvent* e) {
    // The reports and documents opened from here close first, each through its
    // own closing; one that keeps unsaved data keeps this window open too.
    if (!CloseOwnedForms(this)) {
        // The footer may have been hidden by bQuitExecute just before. The window stays, so a
        // report with sums gets it back.
        e->ignore();
        if (!slstSumFields.isEmpty()) dbgReport->setFooterVisible(true);
        return;
    }
    TfrmRootMDI::closeEvent(e);
}

// ---- colour and size --------------------------------------------------------------------------------

void TfrmRootReport::ToolButton2Click() {
    // An empty CSShowSQL means that there is no colour and size query to run, and the click does
    // nothing.
    if (CSShowSQL.isEmpty()) return;
    RunAction([&] {
        // The rows live on this stack frame while the dialog works on them by pointer, which holds
        // because ShowCSDetail shows the dialog modally and returns after it.
        DataSet rows;
        rows.open(FormConnection(), CSShowSQL, CSShowValues);
        if (rows.isEmpty()) return;
        // The first row names the goods for the title, so the statement is expected to return
        // GoodsNo and GoodsName.
        rows.first();
        ShowCSDetail(rows.text(QStringLiteral("GoodsNo")), rows.text(QStringLiteral("GoodsName")), &rows,
                     CSShowFieldName);
    });
}

void TfrmRootReport::ShowCSDetail(const QString& goodsNo, const QString& goodsName, DataSet* rows,
                                  const QString& fieldName) {
    if (goodsNo.isEmpty() || !rows || !rows->isActive() || rows->isEmpty()) return;
    const QString caption = TranslateText(QStringLiteral("颜色尺码明细"));
    // Made by its registered name, so this file needs no header of the dialog; null is handled as
    // "not available".
    QWidget* dialog = CreateRegisteredForm(QStringLiteral("frmCSShowForm"), this);
    if (!dialog) {
        // The colour-size matrix comes with the documents.
        ShowInfo(QStringLiteral("【") + caption + QStringLiteral("】") +
                 TranslateText(QStringLiteral("无法完成此项操作。")));
        return;
    }
    dialog->setWindowTitle(caption + QStringLiteral("-〖") + TranslateText(QStringLiteral("商品名称")) +
                           QStringLiteral(": ") + goodsName + QStringLiteral("〗"));
    // View mode over the given rows, without the stock grid.
    dialog->setProperty("intState", 0);
    dialog->setProperty("strOrderNo", QString());
    dialog->setProperty("intSerailNo", 0);
    dialog->setProperty("strGoodsNo", goodsNo);
    // Only the pointer is passed: the rows stay with the caller and must outlive the dialog.
    dialog->setProperty("dtsCSDetail", QVariant::fromValue<QObject*>(rows));
    dialog->setProperty("blnStockVisible", false);
    dialog->setProperty("strFieldName", fieldName);
    ShowModalAndFree(dialog);
}

// ---- column administration ----------------------------------------------------------------------

void TfrmRootReport::N10Click() {
    // Saved under the same strMDataSQL that initDbGrid is given, so the layout is tied to the
    // report's statement and not to the window.
    SaveColumnLayout(dbgReport, strMDataSQL);
}

void TfrmRootReport::NEdtColumnClick() {
    EditModuleColumnsAsAdmin(this, FormConnection(), strMDataSQL);
}
