#pragma once
// A report window that shows its rows also as a chart: a bar chart and a pie
// chart over one label column (strXvalue) and one value column (strYvalue) of
// the report's statement, one bar and one slice per grid row, in the grid's
// order. Every re-query, sort or filter of the rows redraws both charts.
//
// The charts are two-dimensional: "缩放" shrinks the chart drawing (100 is
// its full size); there is no three-dimensional view and no rotation. The grid
// sits under the charts and is shown or hidden by "隐藏网格" / "显示网格"
// (tbB), by "单据" (tbC) and by a double click on it: a chart window has no
// drill-down. "保存图形" (the button, or the charts' pop-up menu) writes the
// chart of the chosen type as a bitmap.

#include "backoffice/reports/RootReport.h"

#include <functional>

class QChart;
class QChartView;
class QComboBox;
class QBarSeries;
class QPieSeries;
class QSlider;
class QSplitter;
class QTabWidget;

// The chart columns of a chart window, beside its report description.
struct ChartColumns {
    QString labelField;        // strXvalue: one bar or slice per row, named by this column
    QString valueField;        // strYvalue: their values
    QString rlblValueField;    // strRlblValueField: the label column of the footer
    bool refreshButton = true; // "刷新" shown
};

class TfrmRootQryChart : public TfrmRootReport {
    Q_OBJECT
  public:
    TfrmRootQryChart(QWidget* owner, const ReportDescription& description, const ChartColumns& columns);
    ~TfrmRootQryChart() override;

    // ---- public fields ------------------------------------------------------------------------
    QString strRlblValueField;
    QString strXvalue;
    QString strYvalue;
    QString strTitle; // the chart title: the window caption at set-up

    // ---- components ---------------------------------------------------------------------------
    QSplitter* splChart;
    QWidget* pnlChart;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QChartView* DBChart2; // bar chart
    QChartView* DBChart1; // pie chart
    QBarSeries* Series2;
    QPieSeries* Series1;
    QMenu* suipopSaveBmp;
    QAction* N11;
    QWidget* Panel1;
    QComboBox* cmbChartType;
    QSlider* suiTrackBar1; // "缩放"
    QPushButton* SpeedButton1;
    QWidget* pnlReport;

    // Asks the file a chart is saved to; empty when the operator cancelled.
    // Tests replace it.
    std::function<QString(QWidget* parent)> chooseFile;

    // ---- operations ---------------------------------------------------------------------------
    void IniForm() override;
    // Binds both series to the report rows and titles both charts.
    virtual void BindChartSeries();
    // Double click, tbB and tbC: the grid is shown or hidden.
    void OpenDrillDown(int viewType) override;
    void dbgReportDblClick();

    void cmbChartTypeChange(); // shows the page of the chosen type
    void suiTrackBar1Change(); // "缩放"
    void SpeedButton1Click();  // "保存图形": asks a file, saves the chart shown
    // Writes the chart of the chosen type to the file as a bitmap; false (and
    // the operator told) when it could not be written.
    bool SaveChartBitmap(const QString& fileName);
    // The chart view of the chosen type.
    QChartView* CurrentChartView() const;

  private:
    void buildChartForm();
    void fillSeries();

    bool m_bound = false;
    bool m_refillPending = false;
};
