#pragma once
// The base of every window of the back office, and its family: the skinned
// window, the modal dialog and the MDI child.
//
// A window's objectName is its form name ("frmBuyOrder"), which is also its
// module key strModuleNo. When a window is first shown it runs, in order: the
// input method, the rights check (CheckModuleRights: a window without the
// viewing right says so, closes and goes no further), IniForm, the translation
// of its texts (TranslateComponent), and the opening line of the action log.
// A top-level window shown again after it was hidden runs the whole order
// again. Closing a window that opened writes the leaving line
// " 退出" + caption + " 模块".
//
// The window sees every key before its controls: Enter, Up and Down move the
// focus through the controls in tab order (grids, memos, trees and open
// lists keep their keys), Esc closes the window, and Ctrl+Shift+Alt+A / +Z
// open the maintainer's SQL editor / upgrade maker when they are registered
// (the SQL editor for a logged-in system administrator only).

#include <QDialog>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class Connection;
class DataGrid;
class QAction;
class QComboBox;
class QKeyEvent;
class QMenu;
class QTableWidget;
struct CompentRow;
struct ReportTemplate;

class TfrmRoot : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmRoot(QWidget* owner = nullptr, const QString& formName = QString());
    ~TfrmRoot() override;

    QString strModuleNo;        // the module key: the form name
    QString strModuleCName;     // the module's caption for the log; empty = the window title
    QString strMDataSQL;        // dictionary key of the main statement and grid; the form name at creation
    QString strDDataSQL;        // a document's detail statement and grid
    QString strDCSDataSQL;      // a document's colour-size statement
    QString strMTableName;      // the table the window writes
    QString strDTableName;      // a document's detail table
    QString strDCSTableName;    // a document's colour-size table
    bool OpNoViewRight = false; // the rights check refused the window
    bool UpKey = false;         // the last focus move by key went up

    // The standard actions every window inherits (objectName = the member's
    // name). The eight guarded ones (bAdd, bEdit, bDeleteOrder, bPrint, bExcel,
    // bCheck, bRed, bUnCheck) are switched by the rights check, which also sets
    // their "Tag" property: 1 granted, 0 refused.
    QAction *bAdd, *bEdit, *bDeleteLine, *bDeleteOrder, *bSave, *bCancel, *bPrint, *bExport, *bExcel, *bRed,
        *bCheck, *bQuit, *bQuery, *bCopy, *bOtherA, *bOtherB, *bOtherC, *bOtherD, *bFirOrder, *bLastOrder,
        *bPreOrder, *bNextOrder, *bUnCheck;
    QMenu* suiDetailMenu;
    QMenu* suiPrintMenu;  // the module's print templates (BuildPrintMenu)
    QMenu* suiPopupMenu1; // the maintainer's translation tools N31 and N32
    QAction* N31;         // "模块语言修改": the form's language editor
    QAction* N32;         // "查漏自动增加": collect the form's texts into JBCompent

    // ---- the ten operations a window may replace, in their slot order ----------------
    // Colours the titles of every data grid of the window that shows a dataset.
    virtual void ColorGridTitles();
    // Rebuilds the grid's columns from the column dictionary rows of the key.
    virtual void initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo);
    // Fills suiPrintMenu with the module's print templates and the designer item.
    virtual void BuildPrintMenu();
    // The report variables every print gets ("操作员": the operator's name).
    virtual void SetReportVariables(QVariantMap& variables);
    // False in the base: a window prints only when it says it can.
    virtual bool CanPrint() { return false; }
    // Prints the chosen template, or opens the designer ("Designer").
    virtual void PrintMenuClick(QAction* item);
    // Called with a template just before it is printed or designed, so a
    // window can adjust it to its own data (documents do). The base does nothing.
    virtual void PrepareReportHook(ReportTemplate& report) { Q_UNUSED(report); }
    // The rights check; false when the operator may not open the window (it
    // has then said so and asked the window to close).
    virtual bool CheckModuleRights();
    // Per-form combo box texts: item i shows the Chinese text of the form's
    // JBCompent row for the combo with SerialNo = item i's key (item data).
    virtual void LoadComboItemCaptions(const QList<CompentRow>& rows, QComboBox* combo);
    // Adds a JBCompent row for every named text of the window that has none.
    virtual void CollectUntranslated();
    // The window's own initialisation. The base sets the texts of N31 and N32.
    virtual void IniForm();

    // Windows that skip parts of the showing order (wizard, busy notices). A
    // window that skips the open log writes no leaving line either.
    bool blnSkipRightsCheck = false;
    bool blnSkipOpenLog = false;

    // The connection the window works on (the data module's main connection).
    Connection& FormConnection() const;
    // True once the showing order ran to its end (the window was not refused).
    bool isOpened() const { return m_opened; }

    // ---- translation ---------------------------------------------------------------------
    // In English mode: the window title and the texts of labels, buttons, check
    // boxes, radio buttons, group boxes, tabs, menus and actions, list items, the
    // first node of trees and the titles of data grids. The designed Chinese text
    // is kept, so translating again (or back to Chinese) never stacks.
    void TranslateComponent();
    void TranslateForm() { TranslateComponent(); }
    // Grid titles (English mode), each column widened to fit its translated title.
    void TranslateDBGridEh(DataGrid* DBGridEh);
    // The column titles of a table of values (English mode).
    void TranslateValueListEditor(QTableWidget* lst);
    // The items of a combo box (English mode); the selected item stays selected.
    void TranslateComboBox(QComboBox* ComboBox);
    void TranslateComboBoxEh(QComboBox* ComboBoxEh);
    // Rebuilds the shown items from the items' keys (item data holding the
    // Chinese texts), translated; in any language.
    void TranslateComboBoxEhKey(QComboBox* ComboBoxEh);
    // The edit's tool tip, translated; in any language.
    void TranslateTsuiEditHint(QWidget* edt);
    // Adds one JBCompent row for a component of this window unless it has one.
    bool AddCompentRow(const QString& name, const QString& text, int left, int height, int width, int top);
    void N31Click();
    void N32Click();

    // ---- public operations ---------------------------------------------------------------
    // One action-log line (user text: the operator's name). A failure shows an
    // error and never reaches the caller.
    bool WriteUserLog(const QString& userText, const QString& content);
    // The same on a given connection (the routine of core/Rights.h).
    bool WriteUserLog(Connection& c, const QString& userText, const QString& content);
    // Hands the shared input-method name to the window's text controls.
    void ApplyImeName(const QString& imeName);
    // Empties every edit, combo box, list and memo of the window.
    void ClearInputs();
    // Administrator only: writes the grid's column order and widths into the
    // column dictionary rows of the key.
    void SaveColumnLayout(DataGrid* grid, const QString& dataNo);
    void UpdateSuiStye() {}

    // Handles a key the window sees before its control `focused`; true when the
    // key was used (the control does not get it).
    virtual bool FormKeyDown(QWidget* focused, QKeyEvent* e);

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The showing order above; runs at the first showing and at every showing
    // of a top-level window after it was hidden.
    virtual void FormShow();
    // Runs when the window closes (the leaving line of the log).
    virtual void FormClose();
    bool m_shownOnce = false;
    bool m_hiddenSinceShown = false; // hidden (not minimised) since the showing order last ran
    bool m_refused = false; // the rights check refused the window
    bool m_opened = false;  // the showing order ran to its end

  private:
    void createStandardComponents();
    bool moveFocus(QWidget* from, bool forward);
    void writeOpenLog();
};

// A window drawn with the program's skin (a style sheet).
class TfrmRootSui : public TfrmRoot {
    Q_OBJECT
  public:
    explicit TfrmRootSui(QWidget* owner = nullptr, const QString& formName = QString());
};

// A fixed, centred modal dialog. exec() shows it modally and returns when it
// closes; result() tells how (QDialog::Accepted or Rejected).
class TfrmRootDialog : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmRootDialog(QWidget* owner = nullptr, const QString& formName = QString());
    int exec();
    int result() const { return m_result; }
    void setResult(int r) { m_result = r; }
    void accept();
    void reject();

  signals:
    void finished(int result);

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Where the dialog appears: the centre of the desktop.
    virtual void placeWindow();

  private:
    int m_result = QDialog::Rejected;
    QPointer<QEventLoop> m_loop;
    bool m_placed = false;
};

// A child window of the main window's MDI area, freed when it closes. Under
// the tabbed view the tab replaces its title bar.
class TfrmRootMDI : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmRootMDI(QWidget* owner = nullptr, const QString& formName = QString());
    void IniForm() override;
    // Shows or hides the sub-window's title bar by the area's view mode.
    void UpdateTitleBar();
    bool titleBarShown() const;
};

// ---- windows of other parts of the program --------------------------------------------------
// The main window registers a factory that makes a window by its
// form name ("frmSQLMade", "frmCreateUpgrade", "frmReportDesign", "frmSetLanguage",
// ...); nullptr when the form is not (yet) registered.
using FormFactory = std::function<QWidget*(const QString& formName, QWidget* owner)>;
void SetFormFactory(FormFactory factory);
QWidget* CreateRegisteredForm(const QString& formName, QWidget* owner);
// Shows a window modally and frees it afterwards.
void ShowModalAndFree(QWidget* w);

// Whether a window is open: alive and neither closed nor waiting to be freed.
// A hidden top-level window that only hides on close counts as open, and so
// does a minimised MDI child.
bool IsOpenWindow(const QWidget* w);
// An open window (a top-level window, an MDI child or a TfrmRoot) with this
// objectName (exact, case counts); null when none. The main menu's
// FindOpenForm follows the same rule.
QWidget* FindOpenWindow(const QString& formName);

// How a window opened from another window (a drill-down) is shown: the main
// window installs a hook at start that puts it into its MDI area. Without one
// the window shows as a free top-level window.
using MdiFormShower = std::function<void(QWidget* w)>;
void SetMdiFormShower(MdiFormShower shower);
// Shows the window through the hook; it is freed with its owner (closed when
// the owner goes), whatever the MDI area made its parent. A window whose
// closing refuses then (it keeps unsaved data) stays open on its own.
void ShowFormInMdi(QWidget* w, QWidget* owner);
// Closes the windows shown for the owner that are still open, each through
// its own closing, and frees them; false as soon as one refuses (it and the
// ones after it stay open). An owner closes them before it closes itself.
bool CloseOwnedForms(QWidget* owner);

// Whether the SQL dictionary editor may open from a window of module
// `fromModule`: only for a logged-in system administrator, never from the
// log-in wizard or the account dialogs. Says so when it may not.
bool MaySqlDictionaryEditor(const QString& fromModule);

// Ends the process at once with exit code 100.
[[noreturn]] void KillOwnProcess();
// True when an open window has this objectName (exact, case counts).
bool FormExists(const QString& formName);
