#pragma once
// The base of every query and report window: an MDI child that shows the rows
// of one dictionary statement (XTSqlData under the window's key, its "%s"
// filled with one Condition) in a grid laid out from the column dictionary.
//
// A report window is its description (ReportDescription): form name and
// caption, dictionary key, query panel inputs, fixed condition, drill-down
// kind, footer columns, masked price columns, extra translated columns, which
// buttons show, and whether the statement takes its dates as named
// parameters. The window builds the panel from it, reads the inputs into
// condition rows (BuildFilterRows), turns them into a Condition and an
// explanation, and opens the statement. A window that is truly special is a
// small subclass that overrides one of the virtual operations.
//
// Conditions: the fixed part (strFixQueryStr) and the panel's or the
// advanced dialog's condition are joined with AND, each bracketed, and put
// bracketed into "%s"; a row joined by "或者" never escapes either. A
// condition handed over from another window (strPresetWhere) replaces them for
// exactly one query of whichever report window queries next, and is cleared
// by that query whether it succeeds or not.

#include "backoffice/reports/ReportConditions.h"
#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <QPointer>
#include <QStringList>
#include <QVector>
#include <optional>

class DataGrid;
class DataSet;
class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

// How the statement takes the panel.
enum class ReportQueryMode {
    Condition,  // one "%s" receives the condition
    Parameters, // the dates go to named parameters (":BeginDate"); the first opening shows no row
};

// One input of a detail report filled when a total opens it: with the text of
// an input of the total, or with the value of a field of the total's current row.
struct DrillInputFill {
    QString targetInput; // the detail's input
    QString sourceInput; // the total's input whose text it takes (by default the same name)
    QString rowField;    // or the current row's field whose value it takes
};

// Where a row leads: nowhere, to a detail report, or to a document.
enum class ReportDrillKind { None, DetailReport, Document };

// What a double click, "明  细" or "单据" opens from the current row.
// A total (intViewFormType 1) opens the report targetForm on its own condition
// and the row's keys; a detail (2) opens the document window targetForm, or,
// with none named, the window the number's prefix names (rows of several kinds).
struct ReportDrillDown {
    QString targetForm;    // the window opened (a detail report); empty: a document by its number
    QStringList keyFields; // the current row's fields that become the target's condition
    // The target statement's expression for each key field ("a.OrderNo",
    // "COALESCE(EmployeeName,'')"), from the code; missing: the field's own name.
    QStringList keyExpressions;
    bool copyDates = true;          // the total's date pair goes into the detail's date pair
    QVector<DrillInputFill> inputs; // further inputs of the detail filled
    QString orderNoField = QStringLiteral("OrderNo"); // the document number of a detail row
    // Where the row leads, whatever buttons the view type shows (a window
    // without either button still drills on a double click); unset: a total
    // (1) opens its detail report, a detail (2) its document, others nothing.
    std::optional<ReportDrillKind> kind;
};

// The drill of a description: its kind, else the one its view type implies.
ReportDrillKind EffectiveDrillKind(const ReportDrillDown& drill, int viewFormType);

struct ReportDescription {
    QString formName;     // objectName and module key ("frmQryJHOrderTotal")
    QString caption;      // window title, Chinese ("采购订单汇总表")
    QString dataNo;       // strMDataSQL: DataNo of the statement and of its grid columns
    int viewFormType = 0; // intViewFormType: 0 none, 1 total ("明  细"), 2 detail ("单据")
    ReportQueryMode queryMode = ReportQueryMode::Condition;
    Condition fixQuery;            // strFixQueryStr, from the code; empty: every row
    QVector<QueryInputDef> inputs; // the query panel, in order
    // The date pair starts on the first and the last day of the server's month.
    bool monthDates = true;
    QStringList sumFields;       // slstSumFields: the label column, then the summed ones; empty: no footer
    // Costs are masked by the one list of cost fields (core/CostFields.h)
    // wherever the grid is laid out; purchase prices by the window's own list.
    QStringList buyPriceFields; // masked without the purchase-price viewing right
    // Further result columns whose values are system texts, shown translated in English.
    QStringList translatedFields;
    bool colorSizeButton = false; // "颜色尺码"
    bool datePresets = true;      // "时间段"
    bool advancedQuery = true;    // the query-type button ("高级查询") shows
    bool refreshButton = true;    // "刷新" shows
    ReportDrillDown drillDown;
    // The parameters mode: named parameters without an input, bound to these values.
    QVariantMap fixedParameters;
    // The parameters mode: "查 询" asks for both dates ("请选择开始日期和结束日期！")
    // before it queries; otherwise a date that is no date binds Null.
    bool parameterDatesRequired = true;
};

class TfrmRootReport : public TfrmRootMDI {
    Q_OBJECT
  public:
    explicit TfrmRootReport(QWidget* owner, const ReportDescription& description);
    ~TfrmRootReport() override;

    const ReportDescription& description() const { return m_description; }

    // ---- public fields ------------------------------------------------------------------------
    QString strGoodsTypeNo;    // AutoCode of the goods category picked (lookup 10)
    QString strClientTypeNo;   // of the client category (lookup 9)
    QString strSupplierTypeNo; // of the supplier category (lookup 8)
    QString strReportSQL;      // the statement, read at IniForm; one "%s"
    Condition strQuerystr;     // the last query's condition without the fixed part; drill-downs extend it
    Condition strFixQueryStr;  // the fixed part of every condition
    QString strQueryExplain;   // the readable condition, shown in lblExplain and printed
    QStringList slstSumFields; // footer: label column first, then the summed ones
    int intViewFormType = 0;   // 0 none, 1 total, 2 detail
    QString CSShowSQL;         // the colour-size rows of the colour-size button
    QVariantList CSShowValues; // their bound values
    QString CSShowFieldName;   // the quantity column of the colour-size matrix

    // ---- components (objectName = the member's name) -------------------------------------------
    QToolBar* suitbHead;
    QToolButton *suitbAdd, *bbtCC, *bbtBB, *bbtAA, *suitbPrint, *suitbExcel, *ToolButton2, *tbB, *tbC,
        *suitbQuit;
    QMenu* suiQaueryType;
    QAction *N8, *N9;
    QMenu* suipopDateTime;
    QAction *N1, *N2, *N3, *N6, *N7, *N4, *N5;
    QWidget* pnlSimpleQuery;
    QPushButton* suiBtQuery;
    QWidget* pnlQueryExplain;
    QLabel* lblQueryCaption; // "查询条件:"
    QLabel* lblExplain;
    DataGrid* dbgReport;
    DataSet* dtsReport;
    DataSet* dtsQuery;
    QWidget* pnlFooter;
    QAction *N10, *NEdtColumn;

    // ---- operations --------------------------------------------------------------------------------
    void IniForm() override;
    void initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) override;
    bool CanPrint() override;
    void SetReportVariables(QVariantMap& variables) override;
    // Prints with the grid detached from dtsReport; it follows again afterwards, also after a failure.
    void PrintMenuClick(QAction* item) override;

    virtual void SetupSumFooter();
    virtual void RequeryAdvanced();
    virtual void ApplyDateRange(bool simplePanelVisible, const QString& explain, const QDateTime& begin,
                                const QDateTime& end);
    // The drill-down of a double click, "明  细" and "单据": a total (1) opens
    // its detail report on the current row, a detail (2) the row's document,
    // as the description's drillDown says; other windows override it.
    virtual void OpenDrillDown(int viewType);
    // Opens the document window a number's prefix names, owned by this window
    // (rows of several document kinds); a number no kind has says so.
    virtual void OpenOrderByNo(const QString& orderNo);

    // The simple query ("查 询").
    virtual void suiBtQueryClick();
    // After every opening of dtsReport: English texts of system values.
    virtual void dtsReportAfterOpen();
    // The colour-size button: opens CSShowSQL, then the matrix of its first row's goods.
    virtual void ToolButton2Click();
    void ShowCSDetail(const QString& goodsNo, const QString& goodsName, DataSet* rows,
                      const QString& fieldName);

    // Fills the condition rows from the panel.
    void BuildFilterRows(DataSet& rows);
    // The panel's inputs as read now, in order.
    QVector<QueryInputValue> ReadQueryInputs() const;
    // The input of a panel component by name; null when none.
    QWidget* QueryInput(const QString& name) const;
    // Runs the lookup of a kind and fills every input of that kind.
    void PickQueryLookup(int kind);
    // A date preset of the "时间段" menu, from the server's clock.
    void ApplyDatePreset(DatePreset preset);

    void N8Click();         // "简单查询"
    void N9Click();         // "高级查询"
    void bQueryExecute();   // the query-type button: repeats its mode
    void bOtherBExecute();  // "刷新"
    void bOtherAExecute();  // "隐藏说明框" / "显示说明框"
    void bExcelExecute();   // "导    出"
    void bQuitExecute();    // "退 出"
    void N10Click();        // "保存列界面"
    void NEdtColumnClick(); // "修改模块列"

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;
    // Opens dtsReport on the statement with the condition in place of "%s"
    // (and, in the parameters mode, the panel's parameters); throws.
    void OpenReport(const Condition& where);
    // The named parameters of the panel (the parameters mode).
    QVariantMap QueryParameters() const;
    // True when every date parameter holds a date; says so otherwise.
    bool CheckParameterDates();

  private:
    void buildForm();
    void buildPanel();
    void fillPanelDefaults();
    void wireLookup(QWidget* input, int kind);
    void showExplain();
    void setCategoryCode(int kind, const QString& code);

    ReportDescription m_description;
    QVector<QPair<QueryInputDef, QWidget*>> m_inputs;
    // The query-type button's caption reads "高级查询": pressing it goes (again) to the advanced query.
    bool m_queryTypeAdvanced = true;
};

// Makes the window of a description.
TfrmRootReport* CreateReportWindow(const ReportDescription& description, QWidget* owner);
