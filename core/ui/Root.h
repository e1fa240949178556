#pragma once
// The base of every window of the back office, and its family: the skinned
// window, the modal dialog and the MDI child.
//
// A window's objectName is its form name ("frmBuyOrder"), which is also its
// module key strModuleNo. When a window is first shown it runs, in order: the
// input method, the rights check (a window without the viewing right closes
// and stops there), IniForm, the translation of its texts, and the opening
// line of the action log. Closing it writes the leaving line.

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

class TfrmRoot : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRoot(QWidget* owner = nullptr, const QString& formName = QString());
    ~TfrmRoot() override;

    QString strModuleNo;    // the module key: the form name
    QString strModuleCName; // the module's caption for the log; empty = the window title

    // The ten operations a window may replace, in their slot order.
    virtual void ColorGridTitles() {}
    virtual void initDbGrid() {}
    virtual void BuildPrintMenu() {}
    virtual void SetReportVariables() {}
    virtual bool CanPrint() { return true; }
    virtual void PrintMenuClick() {}
    // False when the operator may not open the window at all.
    virtual bool CheckModuleRights();
    virtual void LoadComboItemCaptions() {}
    virtual void CollectUntranslated() {}
    virtual void IniForm() {}

    // Windows that skip parts of the showing order (wizard, editors, selectors).
    bool blnSkipRightsCheck = false;
    bool blnSkipOpenLog = false;

    // Translates the window title and every label, button, check box, group box,
    // tab and menu text of the window (through TranslateText).
    void TranslateForm();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The showing order above; runs once, at the first showing.
    virtual void FormShow();
    // Runs when the window closes (the leaving line of the log).
    virtual void FormClose();
    bool m_shownOnce = false;
    bool m_refused = false; // the rights check refused the window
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
    void closeEvent(QCloseEvent* e) override;

private:
    int m_result = QDialog::Rejected;
    QPointer<QEventLoop> m_loop;
};

// A child window of the main window's MDI area, freed when it closes.
class TfrmRootMDI : public TfrmRootSui {
    Q_OBJECT
public:
    explicit TfrmRootMDI(QWidget* owner = nullptr, const QString& formName = QString());
};

// Ends the process at once with exit code 100.
[[noreturn]] void KillOwnProcess();
// True when an open window has this objectName (exact, case counts).
bool FormExists(const QString& formName);
