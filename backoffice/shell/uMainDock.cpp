/*
 * Builds a desktop of blocks: a turnover curve, four message lists with a date range and, in
 * Chinese, an input method chooser. Showing the window sets both date ranges to seven days, loads
 * the lists and then, given the right, the curve; two query buttons repeat these loads after a
 * date check. The loaders turn query results into rows with a key in a hidden third column. A
 * click uses that key to choose the window to open and to filter it, through the shared
 * strPresetWhere or the report's own panel.
 */
#include "backoffice/shell/uMainDock.h"

#include "backoffice/reports/ReportDrill.h"
#include "backoffice/shell/MenuRegistry.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPen>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The first day a date field offers shows empty: no date chosen.
const QDate kNoDate(1900, 1, 1);

// Starts the field at kNoDate, which is also its minimum, where Qt shows the special text. That
// text is one space because an empty one would switch the feature off and show the date.
QDateEdit* makeDate(QWidget* parent, const char* name) {
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    e->setMinimumDate(kNoDate);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(kNoDate);
    return e;
}

// The main window's action of a menu item, for the retail menu's visibility.
QAction* mainMenuAction(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return FindMenuAction(w, name);
    return nullptr;
}

// Brings an open window to the front in its normal state.
void showNormalAndActivate(QWidget* w) {
    // Inside the MDI area the parent is the QMdiSubWindow, and that frame holds the minimized or
    // maximized state, so it is the frame that must be restored and activated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->showNormal();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        w->showNormal();
        w->raise();
        w->activateWindow();
    }
}
} // namespace

QString CardListMissingMessage() {
    return QStringLiteral("会员卡资料窗口尚不可用，不能打开该卡。");
}

// m_english is set before the body runs, because text() and makeBlock() read it for the captions.
// The two main blocks share spare height equally with stretch 3; the input method block has
// stretch 0.
TfrmMainDockBase::TfrmMainDockBase(QWidget* owner, const QString& formName, bool english)
    : TfrmRootMDI(owner, formName), m_english(english) {
    setWindowTitle(english ? QStringLiteral("Easy Desktop") : QStringLiteral("简易桌面"));
    // No module row: the desktop opens for every operator.
    blnSkipRightsCheck = true;
    ChartXvalue = QStringLiteral("OrderDate");
    ChartYvalue = QStringLiteral("Amount");
    resize(960, 640);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    // ---- turnover block ---------------------------------------------------------------------
    dxLayoutGroup2 = makeBlock("dxLayoutGroup2", "日营业额曲线图", "Daily turnover graph");
    {
        auto* body = dxLayoutGroup2->layout();
        auto* bar = new QHBoxLayout;
        auto* l1 = new QLabel(text("开始时间", "Start time"), dxLayoutGroup2);
        l1->setObjectName(QStringLiteral("lblSBeginDate"));
        dtSBeginDate = makeDate(dxLayoutGroup2, "dtSBeginDate");
        auto* l2 = new QLabel(text("结束时间", "End Time"), dxLayoutGroup2);
        l2->setObjectName(QStringLiteral("lblSEndDate"));
        dtSEndDate = makeDate(dxLayoutGroup2, "dtSEndDate");
        cxButton4 = new QPushButton(text("查询", "Search"), dxLayoutGroup2);
        cxButton4->setObjectName(QStringLiteral("cxButton4"));
        bar->addWidget(l1);
        bar->addWidget(dtSBeginDate);
        bar->addWidget(l2);
        bar->addWidget(dtSEndDate);
        bar->addWidget(cxButton4);
        bar->addStretch(1);
        static_cast<QVBoxLayout*>(body)->addLayout(bar);
        auto* chart = new QChart;
        chart->legend()->hide();
        chart->setMargins(QMargins(4, 4, 4, 4));
        LineSeries1 = new QLineSeries(chart);
        LineSeries1->setObjectName(QStringLiteral("LineSeries1"));
        QPen pen(Qt::red);
        pen.setWidth(2);
        LineSeries1->setPen(pen);
        LineSeries1->setPointsVisible(true);
        LineSeries1->setPointLabelsVisible(true);
        LineSeries1->setPointLabelsFormat(QStringLiteral("@yPoint"));
        LineSeries1->setPointLabelsClipping(false);
        chart->addSeries(LineSeries1);
        dbChartLine = new QChartView(chart, dxLayoutGroup2);
        dbChartLine->setObjectName(QStringLiteral("dbChartLine"));
        dbChartLine->setRenderHint(QPainter::Antialiasing);
        dbChartLine->setMinimumHeight(180);
        body->addWidget(dbChartLine);
        connect(cxButton4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
    }
    root->addWidget(dxLayoutGroup2, 3);

    // ---- messages block ---------------------------------------------------------------------
    dxLayoutGroup3 = makeBlock("dxLayoutGroup3", "系统消息", "System Messages");
    {
        auto* body = static_cast<QVBoxLayout*>(dxLayoutGroup3->layout());
        auto* bar = new QHBoxLayout;
        auto* l1 = new QLabel(text("开始时间", "Start time"), dxLayoutGroup3);
        l1->setObjectName(QStringLiteral("lblBeginDate"));
        dtBeginDate = makeDate(dxLayoutGroup3, "dtBeginDate");
        auto* l2 = new QLabel(text("结束时间", "End Time"), dxLayoutGroup3);
        l2->setObjectName(QStringLiteral("lblEndDate"));
        dtEndDate = makeDate(dxLayoutGroup3, "dtEndDate");
        cxButton5 = new QPushButton(text("查询", "Search"), dxLayoutGroup3);
        cxButton5->setObjectName(QStringLiteral("cxButton5"));
        bar->addWidget(l1);
        bar->addWidget(dtBeginDate);
        bar->addWidget(l2);
        bar->addWidget(dtEndDate);
        bar->addWidget(cxButton5);
        bar->addStretch(1);
        body->addLayout(bar);
        auto* lists = new QHBoxLayout;
        // The table holds the addresses of the list members, so the loop can create a list and
        // store it in its member in one step. The rows stand in screen order from left to right.
        const struct {
            QTreeWidget** list;
            const char* name;
            const char* label;
            const char* english;
        } defs[] = {
            {&cxListView2, "cxListView2", "公告信息", "Notice Information"},
            {&cxListView3, "cxListView3", "个人备忘录", "Personal memo"},
            {&cxListView9, "cxListView9", "待审核单据", "Pending receipt"},
            {&cxListView5, "cxListView5", "经营情况", "Operation"},
        };
        for (const auto& d : defs) {
            auto* column = new QVBoxLayout;
            *d.list = makeList(d.name);
            column->addWidget(*d.list, 1);
            auto* label = new QLabel(text(d.label, d.english), dxLayoutGroup3);
            label->setObjectName(QStringLiteral("lbl") + QLatin1String(d.name));
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
            lists->addLayout(column, 1);
        }
        body->addLayout(lists, 1);
        connect(cxButton5, &QPushButton::clicked, this, [this] { cxButton5Click(); });
        connect(cxListView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* r) { cxListView2Click(r); });
        connect(cxListView3, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* r) { cxListView3Click(r); });
        connect(cxListView9, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* r) { cxListView9Click(r); });
    }
    root->addWidget(dxLayoutGroup3, 3);

    // ---- input method (Chinese desktop) ---------------------------------------------------------
    dxLayoutGroup11 = nullptr;
    // Stays null on the English desktop; FormShow tests it before filling the names.
    suiComboBox1 = nullptr;
    if (!english) {
        dxLayoutGroup11 = makeBlock("dxLayoutGroup11", "中文输入法", "Chinese input method");
        suiComboBox1 = new QComboBox(dxLayoutGroup11);
        suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
        suiComboBox1->setEditable(false);
        suiComboBox1->setMinimumWidth(240);
        auto* row = new QHBoxLayout;
        row->addWidget(suiComboBox1);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(dxLayoutGroup11->layout())->addLayout(row);
        // textActivated reports a choice made by the user, not a change made in code, so refilling
        // the box in fillImeNames does not overwrite strImeName.
        connect(suiComboBox1, &QComboBox::textActivated, this, [](const QString& name) { strImeName = name; });
        root->addWidget(dxLayoutGroup11, 0);
    }
}

QString TfrmMainDockBase::text(const char* chinese, const char* english) const {
    return m_english ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

// Gives back a frame whose layout is a QVBoxLayout with the caption row already in it. Callers
// cast layout() to that type and add their content below, so another layout class here would break
// those casts.
QFrame* TfrmMainDockBase::makeBlock(const char* name, const char* caption, const char* english) {
    auto* block = new QFrame(this);
    block->setObjectName(QLatin1String(name));
    block->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(text(caption, english), block);
    title->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto* close = new QToolButton(block);
    close->setObjectName(QLatin1String(name) + QStringLiteral("Close"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(close);
    layout->addLayout(head);
    // Removed for the rest of the window's life.
    connect(close, &QToolButton::clicked, block, [block] {
        block->hide();
        block->setProperty("removed", true);
    });
    return block;
}

// Columns 0 and 1 are for reading, column 2 holds the key that RowKey gives back. The list starts
// as a child of the window and moves into the block once its layouts are joined to the block's.
QTreeWidget* TfrmMainDockBase::makeList(const char* name) {
    auto* list = new QTreeWidget(this);
    list->setObjectName(QLatin1String(name));
    list->setColumnCount(3);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setColumnHidden(2, true); // the key
    list->header()->setStretchLastSection(false);
    // Both texts as wide as they are: a long caption (the English summary's)
    // pushes the figure right, and the list scrolls to it, never squeezing it away.
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setMinimumHeight(150);
    return list;
}

QString TfrmMainDockBase::RowKey(const QTreeWidgetItem* row) {
    return row ? row->text(2) : QString();
}

// ---- showing -----------------------------------------------------------------------------------

void TfrmMainDockBase::FormShow() {
    // The base goes first: m_refused and isOpened() are tested after it, and a window that was
    // refused or not opened loads nothing.
    TfrmRootMDI::FormShow();
    if (m_refused || !isOpened()) return;
    RunAction([this] {
        // Taken through the connection, not from the workstation's clock. Both end dates count, so
        // six days back makes a week: with today the 10th, the ranges start on the 4th.
        const QDate today = GetServerTime(FormConnection()).date();
        for (QDateEdit* e : {dtSBeginDate, dtBeginDate})
            e->setDate(today.addDays(-6));
        for (QDateEdit* e : {dtSEndDate, dtEndDate})
            e->setDate(today);
        if (suiComboBox1) fillImeNames();
        // Needs the dates set above, since the loaders read them from the fields. It stands before
        // the rights check, because the return there leaves the whole lambda.
        loadMessages();
        if (!HasModuleRight(FormConnection(), QStringLiteral("SeeMonthMoney"))) {
            dxLayoutGroup2->hide();
            dxLayoutGroup2->setProperty("removed", true);
            return;
        }
        LoadSalesChart();
    });
}

void TfrmMainDockBase::fillImeNames() {
    // Qt chooses the input method itself; the names offered are those kept in
    // the settings ([SysSet] ImeNames, separated by "|"), and the one in use.
    QStringList names =
        ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("ImeNames")).split(QLatin1Char('|'));
    // Trim, drop empties, put the current name first if it is absent, drop repeats. With
    // strImeName "C", the setting "A| B||A" becomes C, A, B. Trimming must come first, or " B" and
    // "B" would count as two names.
    for (QString& n : names)
        n = n.trimmed();
    names.removeAll(QString());
    if (!strImeName.isEmpty() && !names.contains(strImeName)) names.prepend(strImeName);
    names.removeDuplicates();
    suiComboBox1->clear();
    suiComboBox1->addItems(names);
    suiComboBox1->setCurrentIndex(names.indexOf(strImeName));
}

bool TfrmMainDockBase::datesValid(const QDateEdit* begin, const QDateEdit* end) {
    // A field left at kNoDate counts as not chosen, so that comparison is strict. Equal dates pass
    // and give a one-day range.
    const QDate b = begin->date(), e = end->date();
    if (b.isValid() && e.isValid() && b > kNoDate && e > kNoDate && b <= e) return true;
    ShowInfo(text("请选择开始日期和结束日期！", "Please select the start and end dates！"));
    return false;
}

void TfrmMainDockBase::loadMessages() {
    // Each loader empties its own list before filling it, so a repeated query does not double the
    // rows. Without the right the summary list is emptied too, so earlier figures do not stay on
    // screen.
    LoadMemos();
    LoadNotices();
    LoadPendingOrders();
    // Asked at every query: the summary is money, for those with the right only.
    if (HasModuleRight(FormConnection(), QStringLiteral("SeeShopMoney")))
        LoadBusinessSummary();
    else
        cxListView5->clear();
}

// ---- the lists -----------------------------------------------------------------------------------

void TfrmMainDockBase::LoadPendingOrders() {
    cxListView9->clear();
    // The leading :: calls the free function, which the member of the same name would otherwise
    // hide. A count of 3 shows as (3).
    for (const PendingOrderCount& p : ::LoadPendingOrders(FormConnection(), dtBeginDate->date(), dtEndDate->date())) {
        // The kind's name in the desktop's language; the stored text stays the key.
        const QString caption = m_english ? TranslatePhrase(p.orderType, 1) : TranslateText(p.orderType);
        new QTreeWidgetItem(cxListView9,
                            {caption, QStringLiteral("(") + QString::number(p.count) + QStringLiteral(")"),
                             p.orderType});
    }
}

void TfrmMainDockBase::LoadMemos() {
    cxListView3->clear();
    // The current user's name goes into the query with the dates. A memo without a valid date
    // still gets a row, with an empty first column; its number is the key for cxListView3Click.
    for (const MemoItem& m :
         ::LoadMemos(FormConnection(), strCurUserName, dtBeginDate->date(), dtEndDate->date()))
        new QTreeWidgetItem(cxListView3, {m.excutDate.isValid() ? m.excutDate.toString(QStringLiteral("yyyy-MM-dd"))
                                                                 : QString(),
                                          m.content, m.memoNo});
}

void TfrmMainDockBase::AddStockAlarms() {
    // Does not empty the list, so LoadNotices must clear it first. The date range plays no part. A
    // count of 5 shows as (5)个 or, in English, (5)Record.
    for (const StockAlarm& a : ::AddStockAlarms(FormConnection())) {
        const QString count = QStringLiteral("(") + QString::number(a.count) +
                              (m_english ? QStringLiteral(")Record") : QStringLiteral(")个"));
        new QTreeWidgetItem(cxListView2, {m_english ? a.english : TranslateText(a.caption), count, a.key});
    }
}

void TfrmMainDockBase::LoadNotices() {
    cxListView2->clear();
    AddStockAlarms();
    for (const NoticeItem& n : ::LoadNotices(FormConnection(), dtBeginDate->date(), dtEndDate->date()))
        new QTreeWidgetItem(cxListView2, {n.man, n.subject, n.afficheNo});
    // Birthdays go by today's date and intAlarmBeforeDay, not by the range chosen on the desktop.
    const QDate today = GetServerTime(FormConnection()).date();
    for (const BirthdayItem& b : LoadBirthdays(FormConnection(), today, intAlarmBeforeDay)) {
        const QString day = m_english ? b.birthDate.toString(QStringLiteral("yy-MM-dd"))
                                      : b.birthDate.toString(QStringLiteral("yy年MM月dd日"));
        // The parentheses close before the holder's name, so it follows the label in either
        // language. The prefix marks the key as a card code: card 0012 gets BH:0012.
        new QTreeWidgetItem(cxListView2, {(m_english ? QStringLiteral("Birthday:") : TranslateText(QStringLiteral("生日")) +
                                                                                        QStringLiteral(":")) +
                                              b.holderName,
                                          day, QStringLiteral("BH:") + b.cardsCode});
    }
}

void TfrmMainDockBase::LoadBusinessSummary() {
    cxListView5->clear();
    // The retail item's visibility is looked up again at each load and passed to the query. No
    // main window or no such item counts as not shown.
    QAction* retail = mainMenuAction(QStringLiteral("NQT"));
    const bool retailShown = retail && retail->isVisible();
    for (const SummaryLine& s :
         ::LoadBusinessSummary(FormConnection(), dtBeginDate->date(), dtEndDate->date(), retailShown))
        new QTreeWidgetItem(cxListView5, {m_english ? s.english : TranslateText(s.chinese) + QStringLiteral(":"),
                                          s.value, QString()});
}

// ---- the chart -----------------------------------------------------------------------------------

void TfrmMainDockBase::LoadSalesChart() {
    // dtsReport keeps the days and amounts, and BindSalesChart draws from it alone, so fill it
    // before binding.
    dtsReport = LoadTurnover(FormConnection(), dtSBeginDate->date(), dtSEndDate->date());
    BindSalesChart();
}

void TfrmMainDockBase::BindSalesChart() {
    QChart* chart = dbChartLine->chart();
    LineSeries1->clear();
    // axes() returns a list of its own, so the loop can remove while it runs. removeAxis hands the
    // axis back to the caller, hence the delete.
    for (QAbstractAxis* a : chart->axes())
        chart->removeAxis(a), delete a;
    auto* x = new QCategoryAxis;
    x->setObjectName(QStringLiteral("axisX"));
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* y = new QValueAxis;
    y->setObjectName(QStringLiteral("axisY"));
    double top = 0;
    for (int i = 0; i < dtsReport.size(); ++i) {
        const double v = dtsReport[i].amount.toDouble();
        // The x value is the row number, not the date; the label appended at the same number ties
        // the two together. A day missing from dtsReport therefore leaves no gap in the curve.
        LineSeries1->append(i, v);
        x->append(dtsReport[i].day.toString(QStringLiteral("yyyy-MM-dd")), i);
        top = std::max(top, v);
    }
    // Half a step of margin on both sides: seven days give -0.5 to 6.5. An empty report would end
    // at -0.5, and the max lifts that to 0.5 so the range keeps a width.
    x->setRange(-0.5, std::max(0.5, dtsReport.size() - 0.5));
    // Room above the highest point for its label; a curve without points gets a plain scale.
    y->setRange(0, top > 0 ? top * 1.15 : 100);
    // Works on the current range, so it has to come after setRange. A highest amount of 200 goes
    // in as 230 and is then widened to round steps.
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%g"));
    // A small chart keeps its scale readable: the chart elides a label it
    // finds short of room, which left every step of the scale "...".
    y->setTruncateLabels(false);
    // The axes must join the chart before the series is attached, because attachAxis refuses an
    // axis the chart does not hold.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    LineSeries1->attachAxis(x);
    LineSeries1->attachAxis(y);
}

void TfrmMainDockBase::ClearSalesChart() {
    QChart* chart = dbChartLine->chart();
    LineSeries1->clear();
    // Other series are deleted because removeSeries gives ownership back. LineSeries1 is emptied
    // but kept, since BindSalesChart goes on using it.
    for (QAbstractSeries* s : chart->series())
        if (s != LineSeries1) chart->removeSeries(s), delete s;
}

// ---- buttons -------------------------------------------------------------------------------------

void TfrmMainDockBase::cxButton4Click() {
    if (!datesValid(dtSBeginDate, dtSEndDate)) return;
    RunAction([this] {
        ClearSalesChart();
        // The turnover is money: only for those with the right, asked at every query.
        if (!HasModuleRight(FormConnection(), QStringLiteral("SeeMonthMoney"))) {
            // Emptying dtsReport before the rebind leaves bare axes, so no amounts remain in the
            // hidden block.
            dtsReport.clear();
            BindSalesChart();
            dxLayoutGroup2->hide();
            dxLayoutGroup2->setProperty("removed", true);
            return;
        }
        LoadSalesChart();
    });
}

void TfrmMainDockBase::cxButton5Click() {
    if (!datesValid(dtBeginDate, dtEndDate)) return;
    RunAction([this] { loadMessages(); });
}

// ---- clicks --------------------------------------------------------------------------------------

void TfrmMainDockBase::openFiltered(const QString& formName, const Condition& where) {
    // The old windows go first. When CloseOpenWindows answers false, nothing is opened and no
    // filter is set.
    if (!CloseOpenWindows(formName)) return;
    // The filter travels in a shared variable, so it is put in place before the form is created
    // and stays until it has been shown.
    strPresetWhere = where;
    QWidget* w = CreateRegisteredForm(formName, this);
    if (w) ShowFormInMdi(w, this);
    // A window that did not take it (none made, or refused) never passes it on.
    strPresetWhere = Condition();
}

void TfrmMainDockBase::cxListView2Click(QTreeWidgetItem* row) {
    // Decides by the key: the two alarm words, then the BH: prefix, and whatever is left is taken
    // as a notice number. The order matters, since the last branch accepts any key.
    const QString key = RowKey(row);
    if (key.isEmpty()) return;
    RunAction([&] {
        if (key == QLatin1String("lack") || key == QLatin1String("Over")) {
            const QString form =
                key == QLatin1String("lack") ? QStringLiteral("frmQryCKGoodsLack") : QStringLiteral("frmQryCKOverTotal");
            if (QWidget* open = FindOpenWindow(form)) {
                showNormalAndActivate(open);
                return;
            }
            if (QWidget* w = CreateRegisteredForm(form, this)) ShowFormInMdi(w, this);
            return;
        }
        if (key.startsWith(QLatin1String("BH:"))) {
            QString code = key;
            code.remove(QStringLiteral("BH:"));
            // Asked first, so the operator gets this message and openFiltered is not entered for a
            // window that is not registered.
            if (!IsWindowRegistered(QStringLiteral("frmCardsInfo"))) {
                ShowInfo(CardListMissingMessage()); // in the operator's language
                return;
            }
            openFiltered(QStringLiteral("frmCardsInfo"), Condition::equals(QStringLiteral("CardsCode"), code));
            return;
        }
        openFiltered(QStringLiteral("frmAfficheInfo"), Condition::equals(QStringLiteral("AfficheNo"), key));
    });
}

void TfrmMainDockBase::cxListView3Click(QTreeWidgetItem* row) {
    const QString key = RowKey(row);
    if (key.isEmpty()) return;
    RunAction([&] { openFiltered(QStringLiteral("frmFZMemory"), Condition::equals(QStringLiteral("FZMemoryNo"), key)); });
}

void TfrmMainDockBase::cxListView9Click(QTreeWidgetItem* row) {
    // Unlike in the notice and memo lists, a row without a key is still usable here: its caption
    // then stands in for the order type.
    if (!row || row->text(0).trimmed().isEmpty()) return;
    const QString orderType = RowKey(row).isEmpty() ? row->text(0).trimmed() : RowKey(row);
    RunAction([&] {
        const QString form = QStringLiteral("frmQryAllOrderMsg");
        // The open one goes (a report keeps nothing to ask about); a new one,
        // owned by the desktop, takes its place.
        if (!CloseOpenWindows(form)) return;
        QWidget* w = CreateRegisteredForm(form, this);
        if (!w) return;
        // This report is steered through its panel, so both shared presets are emptied to keep an
        // earlier filter out of it.
        strPresetExplain.clear();
        strPresetWhere = Condition();
        ShowFormInMdi(w, this);
        // Its panel: the row's kind, "未审核", and the desktop's own days, so
        // the report lists exactly the documents the row counted.
        if (auto* kind = w->findChild<QComboBox*>(QStringLiteral("cmbOrderType"))) {
            // Looks for the stored type in the item data, then among the visible texts. If neither
            // has it, the index becomes -1 and nothing is selected.
            const int at = kind->findData(orderType);
            kind->setCurrentIndex(at >= 0 ? at : kind->findText(orderType));
        }
        // Controls are found by object name and one that is not there is skipped, so renaming them
        // in the report would quietly drop a setting.
        if (auto* check = w->findChild<QComboBox*>(QStringLiteral("cmbCheckStatus")))
            check->setCurrentIndex(check->findData(QStringLiteral("0")));
        if (auto* begin = w->findChild<QLineEdit*>(QStringLiteral("dtBeginDate")))
            begin->setText(dtBeginDate->date().toString(QStringLiteral("yyyy-MM-dd")));
        if (auto* end = w->findChild<QLineEdit*>(QStringLiteral("dtEndDate")))
            end->setText(dtEndDate->date().toString(QStringLiteral("yyyy-MM-dd")));
        // Clicked last, so the query starts with kind, status and days in place.
        if (auto* query = w->findChild<QPushButton*>(QStringLiteral("suiBtQuery"))) query->click();
    });
}

// ---- the two desktops ----------------------------------------------------------------------------

TfrmMainDock::TfrmMainDock(QWidget* owner) : TfrmMainDockBase(owner, QStringLiteral("frmMainDock"), false) {}

// The form name and the flag set this variant apart; the flag gives English texts and leaves out
// the input method block.
TfrmMainDockC::TfrmMainDockC(QWidget* owner) : TfrmMainDockBase(owner, QStringLiteral("frmMainDockC"), true) {}
