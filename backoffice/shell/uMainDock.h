#pragma once
// The desktop "简易桌面": a one-screen view of the business at log-in. A
// turnover curve of the sales deliveries per day, and the system messages:
// notices with the stock alarms and the coming birthdays of card holders, the
// operator's open memos, the unapproved documents per kind and the business
// summary. Each row opens its window filtered to it. The Chinese desktop also
// offers the input-method chooser.
//
// One class with its language fixed at creation: TfrmMainDock (Chinese texts,
// which follow the program's language like every window) and TfrmMainDockC
// (the English desktop, its own English texts) only name it.

#include "backoffice/shell/DesktopData.h"
#include "core/ui/Root.h"

#include <QVector>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QChart;
class QChartView;
class QLineSeries;

class TfrmMainDockBase : public TfrmRootMDI {
    Q_OBJECT
  public:
    TfrmMainDockBase(QWidget* owner, const QString& formName, bool english);
    bool isEnglish() const { return m_english; }

    // The blocks; each has a close button in its caption bar that removes it
    // for the rest of the window's life.
    QFrame *dxLayoutGroup2, *dxLayoutGroup3, *dxLayoutGroup11; // dxLayoutGroup11: Chinese desktop only
    // Turnover block.
    QDateEdit *dtSBeginDate, *dtSEndDate;
    QPushButton* cxButton4;
    QChartView* dbChartLine;
    QLineSeries* LineSeries1;
    // Messages block.
    QDateEdit *dtBeginDate, *dtEndDate;
    QPushButton* cxButton5;
    // Notices with alarms and birthdays; memos; unapproved documents; summary.
    QTreeWidget *cxListView2, *cxListView3, *cxListView9, *cxListView5;
    QComboBox* suiComboBox1; // input methods (Chinese desktop only)

    // The turnover of the chart's days, as last read.
    QVector<TurnoverPoint> dtsReport;
    QString ChartXvalue, ChartYvalue;
    // Draws dtsReport as the curve: labels the days, values the amounts.
    void BindSalesChart();
    // Empties the curve and removes every other series.
    void ClearSalesChart();

    void LoadPendingOrders();
    void LoadMemos();
    void LoadNotices();
    void AddStockAlarms();
    void LoadBusinessSummary();
    // Reads the turnover of the chart's days and draws it.
    void LoadSalesChart();

    void cxButton4Click();
    void cxButton5Click();
    // A click on a row of a list (what the list view's click does).
    void cxListView2Click(QTreeWidgetItem* row);
    void cxListView3Click(QTreeWidgetItem* row);
    void cxListView9Click(QTreeWidgetItem* row);

    // The key of a row (the hidden third column).
    static QString RowKey(const QTreeWidgetItem* row);

  protected:
    void FormShow() override;

  private:
    QString text(const char* chinese, const char* english) const;
    QFrame* makeBlock(const char* name, const char* caption, const char* english);
    QTreeWidget* makeList(const char* name);
    bool datesValid(const QDateEdit* begin, const QDateEdit* end);
    void loadMessages();
    void openFiltered(const QString& formName, const Condition& where);
    void fillImeNames();

    const bool m_english;
};

class TfrmMainDock : public TfrmMainDockBase {
    Q_OBJECT
  public:
    explicit TfrmMainDock(QWidget* owner = nullptr);
};

class TfrmMainDockC : public TfrmMainDockBase {
    Q_OBJECT
  public:
    explicit TfrmMainDockC(QWidget* owner = nullptr);
};

// The message of a birthday row clicked while the card list cannot open.
QString CardListMissingMessage();
