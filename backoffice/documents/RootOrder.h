#pragma once
// The document window: the MDI child every business document stands on. It
// shows one document of its kind at a time (master row in the header, lines
// in the line grid, colour-size rows behind them) and carries its life cycle
// through the document engine (DocumentEngine): new, edit, cancel, save,
// delete, delete line, approve, un-approve, red reversal, copy, navigation
// between stored documents, print through the module's templates and export
// of the lines. The window is thin: its controls are bound to the engine's
// datasets and its actions call the engine, whose toolbar enabling the
// window applies to its actions after every step.
//
// A document form is a subclass that hands in its kind (which outlives the
// window), adds its own header controls to pnlMain (addHeaderField) and
// overrides what is truly special. The kind's module number is the form name.

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/RootOrderNavigation.h"
#include "core/ui/Root.h"

#include <memory>

class DataGrid;
class QGridLayout;
class QLabel;
class QToolBar;
class QToolButton;
class TsuiDBEdit;

class TfrmRootOrder : public TfrmRootMDI {
    Q_OBJECT
  public:
    // The kind must outlive the window.
    explicit TfrmRootOrder(const DocumentKind& kind, QWidget* owner = nullptr);
    ~TfrmRootOrder() override;

    DocumentEngine& engine() { return *m_engine; }
    const DocumentKind& kind() const { return m_kind; }

    // ---- fields --------------------------------------------------------------------------
    QString strMTableIDValue; // the shown document's number (also the engine's)
    int intEdit() const { return m_engine->intEdit; }
    QString strMTableID() const { return m_kind.masterKey; }
    QString strJBBillName() const { return m_kind.billName; }
    QStringList slstFieldNames; // footer: the caption column, then the sums

    // ---- components (objectName = member name) -----------------------------------------
    QWidget* CoolBar1;
    QToolBar* suitbHead;
    QToolButton *suitbAdd, *suitbEdit, *suitbDeleteLine, *suitbDeleteOrder, *suitbCancel, *suitbSave, *suitbPrc,
        *ToolButton1, *suitbCopyOrder, *suitbRed, *suitbQuery, *suitbPrint, *suitbExcel, *suitbQuit, *btAA, *btBB,
        *suitbCheck;
    QWidget* pnlMain;
    QGridLayout* pnlMainLayout;
    QLabel* Label11; // the document's title
    TsuiDBEdit *dbOrderNo, *dbOrderDate, *suidbOperator;
    QLabel *imgRed, *imgCheck, *imgHasRed; // stamps
    QMenu* suiOrderMenu;
    QWidget* pnlDetail;
    DataGrid* dbgDetail;
    QWidget* pnlSum;
    QLabel *Label1, *lbRecordCount;
    QWidget* pnlBottom;
    TsuiDBEdit *suidbCheckMan, *dbCheckDate;
    QLabel* lblStatus;
    QAction *btSaveDesk, *N15; // the line grid's column menu
    // The three datasets, named for the prints (owned by the engine).
    DataSet *dtsMain, *dtsDetail, *dtsDetailCS;

    // ---- the operations a document may replace ---------------------------------------------
    virtual void OpenBillData(); // opens strMTableIDValue (empty: an empty document)
    virtual void NewBill();
    virtual void EditBill();
    virtual void BrowseBill();
    virtual void ReopenBill();
    virtual void SetFooterSums();
    // Applies the engine's enabling to the actions and controls (state 1 new,
    // 2 edit, 3 browse is the engine's; the window only shows it).
    virtual void SetsuiToolar();

    // ---- actions -------------------------------------------------------------------------
    virtual void bAddExecute();
    virtual void bEditExecute();
    void bCancelExecute();
    void bSaveExecute();
    void bDeleteOrderExecute();
    void bDeleteLineExecute();
    virtual void bCheckExecute();
    virtual void bUnCheckExecute();
    void bRedExecute();
    void bCopyExecute();
    virtual void bQueryExecute() {} // documents open their picker
    void bExcelExecute();
    // The header's captions and shown values, written above an export's lines.
    QVector<QPair<QString, QString>> ExportHeading() const;
    void Navigate(NavigationStep step);
    void btSaveDeskClick();
    void N15Click();

    void IniForm() override;
    bool CanPrint() override;
    void PrintMenuClick(QAction* item) override;
    void SetReportVariables(QVariantMap& variables) override;

    // Adds a labelled control to the header panel at the row and column pair.
    void addHeaderField(const QString& labelName, const QString& caption, QWidget* control, int row, int column,
                        int span = 1);

  protected:
    void closeEvent(QCloseEvent* e) override;
    // Runs after every step that may have opened or changed the datasets:
    // the toolbar, the stamps, the grid's writability.
    virtual void AfterEngineStep();
    // Above 0 while a copy brings rows in as they are (no line rule runs).
    int m_quiet = 0;

  private:
    void buildFrame();
    QToolButton* addTool(QAction* a, const char* name, const QString& caption);
    bool masterHas(const char* field) const;
    bool flag(const char* field) const;

    const DocumentKind& m_kind;
    std::unique_ptr<DocumentEngine> m_engine;
};

// The rights of the guarded actions as the rights check left them: an
// action whose Tag is 1, or that carries no Tag (no check ran), is granted.
QSet<QString> GrantedActions(const QObject* form);
