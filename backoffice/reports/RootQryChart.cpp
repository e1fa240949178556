/*
 * Draws the rows of a report window as a bar chart and a pie chart above the report grid. The
 * constructor lets the base class build the ordinary form, then moves the grid into a splitter
 * below the charts and hides the query controls. IniForm runs the base query before it binds the
 * charts, because the series are read from dtsReport. From then on the row signals of dtsReport
 * schedule one deferred fillSeries, which rebuilds both series from nothing. The choice in
 * cmbChartType decides both the page on screen and the chart that is saved.
 */
#include "backoffice/reports/RootQryChart.h"

#include "core/FileFolders.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"
#include "core/ui/OpenerRights.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The grid's height under the charts at the start.
const int kGridHeight = 154;

// The share of a value in the total with one decimal: 30 of 120 gives "25.0%". A total of zero or
// below gives "0.0%", so there is no division by zero.
QString percentText(double value, double total) {
    const double share = total > 0 ? value * 100.0 / total : 0.0;
    return QString::number(share, 'f', 1) + QLatin1Char('%');
}

QChartView* newChartView(QChart* chart, QWidget* parent, const char* name) {
    // Without animation the bars and slices stand at their final size at once, so a picture
    // grabbed right after a refill is not caught halfway.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    // A right click then emits customContextMenuRequested, which buildChartForm connects to the
    // save menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

// A page of the chart pages holding one chart view.
QWidget* newPage(QTabWidget* pages, const char* name) {
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    // The layout must be set here: buildChartForm adds the chart view through the page's layout().
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

} // namespace

TfrmRootQryChart::TfrmRootQryChart(QWidget* owner, const ReportDescription& description,
                                   const ChartColumns& columns)
    : TfrmRootReport(owner, description) {
    // The names are only stored here. fillSeries looks them up in the opened result, so a name the
    // statement does not return shows up as empty charts.
    strXvalue = columns.labelField;
    strYvalue = columns.valueField;
    strRlblValueField = columns.rlblValueField;
    buildChartForm();
    // A chart shows the whole result of its statement: no query panel, no
    // query type, no date presets, no explanation.
    bQuery->setVisible(false);
    bOtherC->setVisible(false);
    bOtherA->setVisible(false);
    pnlSimpleQuery->hide();
    pnlQueryExplain->hide();
    // Replaces the visibility the base class took from the report description: for a chart window
    // the flag in ChartColumns decides.
    bOtherB->setVisible(columns.refreshButton);
    chooseFile = [](QWidget* parent) {
        QFileDialog dialog(parent, TranslateText(QStringLiteral("保存图形")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
        // The suffix is added when the operator types none: "sales" becomes "sales.bmp".
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
        dialog.setDirectory(SaveDialogFolder());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        // The folder is remembered only for an accepted choice; a cancelled dialog has already
        // returned an empty name.
        RememberSaveDialogChoice(dialog.selectedFiles().constFirst());
        return dialog.selectedFiles().constFirst();
    };
}

TfrmRootQryChart::~TfrmRootQryChart() = default;

// ---- the form --------------------------------------------------------------------------------

void TfrmRootQryChart::buildChartForm() {
    // The grid of the report window moves under a splitter, below the charts.
    auto* outer = qobject_cast<QVBoxLayout*>(layout());
    // The grid's place is kept so that the splitter goes in at the same spot: after the toolbar
    // and the two panels that is index 3, with pnlFooter still below it.
    const int at = outer->indexOf(dbgReport);
    outer->removeWidget(dbgReport);

    splChart = new QSplitter(Qt::Vertical, this);
    splChart->setObjectName(QStringLiteral("splChart"));
    // Dragging the handle cannot shrink the charts or the grid to nothing, so the grid disappears
    // only through the toggle in dbgReportDblClick.
    splChart->setChildrenCollapsible(false);

    pnlChart = new QWidget(splChart);
    pnlChart->setObjectName(QStringLiteral("pnlChart"));
    auto* chartLayout = new QHBoxLayout(pnlChart);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(4);

    PageControl1 = new QTabWidget(pnlChart);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    // The pages are switched by cmbChartType in the strip at the right, not by tabs.
    PageControl1->tabBar()->hide();
    TabSheet1 = newPage(PageControl1, "TabSheet1");
    TabSheet2 = newPage(PageControl1, "TabSheet2");

    auto* barChart = new QChart;
    Series2 = new QBarSeries(barChart);
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setLabelsVisible(true); // the marks show the values
    Series2->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // An axis can be attached only when both it and the series already belong to the chart, so the
    // order is addSeries, addAxis, attachAxis for each of the two axes.
    barChart->addSeries(Series2);
    auto* categories = new QBarCategoryAxis(barChart);
    barChart->addAxis(categories, Qt::AlignBottom);
    Series2->attachAxis(categories);
    auto* values = new QValueAxis(barChart);
    values->setLabelFormat(QStringLiteral("%g"));
    barChart->addAxis(values, Qt::AlignLeft);
    Series2->attachAxis(values);
    DBChart2 = newChartView(barChart, TabSheet1, "DBChart2");
    TabSheet1->layout()->addWidget(DBChart2);

    auto* pieChart = new QChart;
    Series1 = new QPieSeries(pieChart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPieSize(0.7);
    pieChart->addSeries(Series1);
    DBChart1 = newChartView(pieChart, TabSheet2, "DBChart1");
    TabSheet2->layout()->addWidget(DBChart1);

    // The page order has to match the entries of cmbChartType below: cmbChartTypeChange uses the
    // entry's index as the page index, and CurrentChartView takes index 1 for the pie.
    PageControl1->addTab(TabSheet1, QStringLiteral("柱状图"));
    PageControl1->addTab(TabSheet2, QStringLiteral("饼状图"));
    chartLayout->addWidget(PageControl1, 1);

    suipopSaveBmp = new QMenu(this);
    suipopSaveBmp->setObjectName(QStringLiteral("suipopSaveBmp"));
    N11 = suipopSaveBmp->addAction(QStringLiteral("保存图形"));
    N11->setObjectName(QStringLiteral("N11"));
    for (QChartView* view : {DBChart1, DBChart2})
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& p) { suipopSaveBmp->popup(view->mapToGlobal(p)); });

    // The control strip at the right of the charts.
    Panel1 = new QWidget(pnlChart);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(130);
    auto* strip = new QVBoxLayout(Panel1);
    strip->setContentsMargins(4, 8, 4, 8);
    cmbChartType = new QComboBox(Panel1);
    cmbChartType->setObjectName(QStringLiteral("cmbChartType"));
    cmbChartType->addItems({QStringLiteral("柱状图"), QStringLiteral("饼状图")});
    strip->addWidget(cmbChartType);
    auto* zoomLabel = new QLabel(QStringLiteral("缩放"), Panel1);
    zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    strip->addSpacing(8);
    strip->addWidget(zoomLabel);
    suiTrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    suiTrackBar1->setObjectName(QStringLiteral("suiTrackBar1"));
    suiTrackBar1->setRange(0, 100);
    suiTrackBar1->setValue(100);
    zoomLabel->setBuddy(suiTrackBar1);
    strip->addWidget(suiTrackBar1);
    strip->addSpacing(8);
    SpeedButton1 = new QPushButton(QStringLiteral("保存图形"), Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    strip->addWidget(SpeedButton1);
    strip->addStretch(1);
    chartLayout->addWidget(Panel1);

    pnlReport = new QWidget(splChart);
    pnlReport->setObjectName(QStringLiteral("pnlReport"));
    auto* gridLayout = new QVBoxLayout(pnlReport);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Only the parent changes. The grid keeps its data set and the double click and menu
    // connections made by the base class.
    dbgReport->setParent(pnlReport);
    gridLayout->addWidget(dbgReport);

    splChart->addWidget(pnlChart);
    splChart->addWidget(pnlReport);
    // A taller window gives its extra height to the charts and the grid keeps its own. At the base
    // class's start height of 560 the charts ask for 406 and the grid for 154.
    splChart->setStretchFactor(0, 1);
    splChart->setStretchFactor(1, 0);
    splChart->setSizes({height() - kGridHeight, kGridHeight});
    outer->insertWidget(at, splChart, 1);

    // Connected last, so the start values set above (first entry, zoom 100) run no handler while
    // the form is half built.
    connect(cmbChartType, &QComboBox::currentIndexChanged, this, [this] { cmbChartTypeChange(); });
    connect(suiTrackBar1, &QSlider::valueChanged, this, [this] { suiTrackBar1Change(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(N11, &QAction::triggered, this, [this] { SpeedButton1Click(); });
}

// ---- set-up and the series -------------------------------------------------------------------

void TfrmRootQryChart::IniForm() {
    // The base class opens the first query and sets tbB and tbC by the view type. Both buttons are
    // therefore set again after it, and the charts are bound once the rows are there.
    TfrmRootReport::IniForm();
    // tbB toggles the grid; a chart window has no drill-down.
    tbB->defaultAction()->setText(QStringLiteral("隐藏网格"));
    tbB->defaultAction()->setVisible(true);
    tbC->defaultAction()->setVisible(false);
    TranslateComboBoxEh(cmbChartType);
    cmbChartType->setCurrentIndex(0);
    PageControl1->setCurrentIndex(0);
    strTitle = windowTitle();
    BindChartSeries();
}

// May be called again, for example after strTitle changed: the titles and the series are renewed,
// while m_bound keeps the signals from being connected twice.
void TfrmRootQryChart::BindChartSeries() {
    const QString title = TranslateText(strTitle);
    DBChart1->chart()->setTitle(title);
    DBChart2->chart()->setTitle(title);
    if (!m_bound) {
        m_bound = true;
        // Whatever changes the rows (a query, "刷新", a sort by a title, a
        // translated text) redraws the charts once, after the change.
        auto later = [this] {
            // The first signal starts the timer and the following ones return here, so fifty
            // changed rows in one go cost one refill when the event loop runs again.
            if (m_refillPending) return;
            m_refillPending = true;
            QTimer::singleShot(0, this, [this] {
                // Lowered before the refill, so a change signalled during it can schedule the next
                // one.
                m_refillPending = false;
                fillSeries();
            });
        };
        connect(dtsReport, &DataSet::reset, this, later);
        connect(dtsReport, &DataSet::rowInserted, this, later);
        connect(dtsReport, &DataSet::rowRemoved, this, later);
        connect(dtsReport, &DataSet::rowChanged, this, later);
    }
    // The base query ran before the signals were connected, so the first filling is done directly.
    fillSeries();
}

void TfrmRootQryChart::fillSeries() {
    // Clearing deletes the old bar sets and slices, so no pointer to one may be kept from one
    // filling to the next.
    Series2->clear();
    Series1->clear();
    auto* categories = qobject_cast<QBarCategoryAxis*>(DBChart2->chart()->axes(Qt::Horizontal).value(0));
    auto* values = qobject_cast<QValueAxis*>(DBChart2->chart()->axes(Qt::Vertical).value(0));
    if (categories) categories->clear();
    const int labelField = dtsReport->isActive() ? dtsReport->fieldIndex(strXvalue) : -1;
    const int valueField = dtsReport->isActive() ? dtsReport->fieldIndex(strYvalue) : -1;
    // A statement without the chart's columns draws empty charts.
    if (labelField < 0 || valueField < 0) {
        // Takes back the scale of the previous result, which would otherwise stay beside an empty
        // chart.
        if (values) values->setRange(0, 1);
        return;
    }

    struct Point {
        QString label;
        double value;
    };
    QVector<Point> points;
    double total = 0, largest = 0;
    for (int row = 0; row < dtsReport->rowCount(); ++row) {
        const double value = Decimal::fromVariant(dtsReport->valueAt(row, valueField)).toDouble();
        points.append({dtsReport->textAt(row, labelField), value});
        total += value;
        largest = qMax(largest, value);
    }

    // One bar set per row, so each bar has its colour and its legend entry.
    // One group of bars; the legend names them. (An empty category name
    // would not be taken, and the bars would fall outside the axis.)
    if (categories) categories->append(QStringLiteral(" "));
    QList<QBarSet*> sets;
    for (const Point& p : points) {
        auto* set = new QBarSet(p.label);
        set->append(p.value);
        sets.append(set);
    }
    // The series owns the sets from here on; they are not freed in this method.
    Series2->append(sets);
    for (QBarSet* set : sets)
        set->setLabelColor(Qt::black); // the values above the bars, readable on the background
    if (values) {
        // 15 percent of headroom leaves place for the label above the tallest bar: a largest value
        // of 200 asks for 0 to 230, which is then rounded to even tick values. Without a positive
        // value the axis shows 0 to 1, never an empty range.
        values->setRange(0, largest > 0 ? largest * 1.15 : 1);
        values->applyNiceNumbers();
    }
    for (const Point& p : points) {
        QPieSlice* slice = Series1->append(p.label, p.value);
        slice->setLabel(percentText(p.value, total)); // the marks show the shares
        // A row with zero has no visible slice, so its mark is left out; the legend below still
        // lists it.
        slice->setLabelVisible(p.value > 0);
    }
    // The legends name each row with its share.
    const QList<QLegendMarker*> barMarkers = DBChart2->chart()->legend()->markers(Series2);
    const QList<QLegendMarker*> pieMarkers = DBChart1->chart()->legend()->markers(Series1);
    for (int i = 0; i < points.size(); ++i) {
        // A row "A" with 30 of 120 reads "A 25.0%" in both legends. The markers follow the order
        // in which sets and slices were added, and the size checks cover a legend with fewer
        // markers than rows.
        const QString entry = points[i].label + QLatin1Char(' ') + percentText(points[i].value, total);
        if (i < barMarkers.size()) barMarkers[i]->setLabel(entry);
        if (i < pieMarkers.size()) pieMarkers[i]->setLabel(entry);
    }
}

// ---- operation -----------------------------------------------------------------------------------

void TfrmRootQryChart::cmbChartTypeChange() {
    const int k = cmbChartType->currentIndex();
    if (k >= 0 && k < PageControl1->count()) PageControl1->setCurrentIndex(k);
}

void TfrmRootQryChart::suiTrackBar1Change() {
    // 100 is the full size; the drawing shrinks about the centre below it.
    const double factor = qMax(1, suiTrackBar1->value()) / 100.0;
    for (QChartView* view : {DBChart1, DBChart2}) {
        // scale() multiplies onto the present transform, so it is reset first: two steps at 50
        // would otherwise end at a quarter. The factor is at least 0.01, as a drawing scaled by 0
        // could not be mapped back. Both views are scaled, so the zoom holds when the type
        // changes.
        view->resetTransform();
        view->scale(factor, factor);
    }
}

QChartView* TfrmRootQryChart::CurrentChartView() const {
    return cmbChartType->currentIndex() == 1 ? DBChart1 : DBChart2;
}

void TfrmRootQryChart::SpeedButton1Click() {
    // The chart saved as a picture is the report's export: it follows 导出,
    // from the button and from the chart's pop-up menu alike.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bExcel")))) return;
    // An unset chooseFile counts as cancelled.
    const QString fileName = chooseFile ? chooseFile(this) : QString();
    if (fileName.isEmpty()) return; // cancelled: nothing written
    SaveChartBitmap(fileName);
}

bool TfrmRootQryChart::SaveChartBitmap(const QString& fileName) {
    QChartView* view = CurrentChartView();
    // A page not on screen has no size of its own yet: it takes the one shown.
    if (!view->isVisible()) view->resize(PageControl1->currentWidget()->size());
    // The widget is grabbed as it is drawn, so the picture has the size and the zoom of the
    // screen.
    const QPixmap picture = view->grab();
    if (picture.isNull() || !picture.save(fileName, "BMP")) {
        ShowError(QStringLiteral("保存失败！"), fileName);
        return false;
    }
    return true;
}

// The base class sends tbB, tbC and the grid's double click here, so this one override turns all
// three into the grid toggle.
void TfrmRootQryChart::OpenDrillDown(int viewType) {
    Q_UNUSED(viewType);
    dbgReportDblClick();
}

void TfrmRootQryChart::dbgReportDblClick() {
    // isHidden() reads the panel's own flag, so the toggle is right even while the window is not
    // on screen. The caption then names what the next click will do.
    const bool hide = !pnlReport->isHidden();
    pnlReport->setVisible(!hide);
    tbB->defaultAction()->setText(
        TranslateText(hide ? QStringLiteral("显示网格") : QStringLiteral("隐藏网格")));
}
