#pragma once
// The print template manager "报表设计器" (frmReportDesign): the templates of
// one module (strPrintModule), added as a copy of another, designed in the
// designer against the printing window's live data, renamed, deleted,
// exported to and imported from "*.frf" files. System defaults are protected.
//
// The printing window opens it (its print menu's "报表设计器"), sets the
// dynamic property "strPrintModule" to its module, shows it modally and then
// rebuilds its print menu. The window's datasets (FormReport.h) are the
// fields the designer offers; they come from the data form, the owner unless
// another is set.
//
// Every change reaches XTReport at once, in its own transaction
// (PrintTemplateStore.h): a template added with "新 增" is written by its
// first designer save, as a new row with a number of its own, and nothing is
// written when the designer is left without saving.

#include "core/ui/Root.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;
class ReportDesigner;
struct ReportLayout;

// The designer window: the designer widget, saving through the caller's
// handler on its "保存" button, and a question before unsaved changes are left.
class ReportDesignerDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ReportDesignerDialog(QWidget* parent = nullptr);
    ReportDesigner* designer() const { return m_designer; }
    // Stores the template; true when it was stored (the designer is then unmodified).
    std::function<bool(const ReportLayout&)> onSave;
    // Saves through onSave; false when there is no handler or it refused.
    bool save();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    bool mayClose();
    void fitToScreen();
    ReportDesigner* m_designer = nullptr;
};

// The name of a new template ("输入"): "名称不能为空！" until a name is typed.
class TfrmRepNameInPut : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmRepNameInPut(QWidget* owner = nullptr);
    QString strReptName; // out: the trimmed name; empty when cancelled
    QLineEdit* edtName = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    void btOKClick();
};

// The template a new one copies ("选择模板"): the module's templates.
class TfrmReptModel : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmReptModel(QWidget* owner = nullptr);
    QString strModuleModel; // in: the module
    QString strReptNo;      // out: the chosen template's number; empty when none
    DataSet* dtsModel = nullptr;
    DataGrid* dbgModel = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    void IniForm() override;
    void btOKClick();
};

// The new name of a template (no caption); taken as typed.
class TfrmUpdateRptName : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmUpdateRptName(QWidget* owner = nullptr);
    QString strNewName; // out: the text as typed; empty when cancelled
    QLineEdit* edtName = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};

class TfrmReportDesign : public TfrmRootDialog {
    Q_OBJECT
    Q_PROPERTY(QString strPrintModule MEMBER strPrintModule)
  public:
    explicit TfrmReportDesign(QWidget* owner = nullptr);

    QString strPrintModule;           // the module whose templates are managed
    QPointer<QWidget> frDBDataSet1;   // the window whose data the designer binds; the owner when unset
    DataSet* dtsRept = nullptr;       // the module's templates
    DataGrid* dbgRpt = nullptr;
    QPushButton *btAdd = nullptr, *btDesign = nullptr, *btRename = nullptr, *btDelete = nullptr,
                *btExport = nullptr, *btImport = nullptr, *btQuit = nullptr;

    void IniForm() override;
    // Rereads the module's templates; the row of the number becomes current when given.
    void RefreshTemplates(const QString& reportNo = QString());
    // The current row's number and name ("" without a row).
    QString currentReportNo() const;
    QString currentReportName() const;

    // ---- the tool bar: each asks what it needs, then runs the operation below --------
    void btAddClick();
    void btDesignClick();
    void btRenameClick();
    void btDeleteClick();
    void btExportClick();
    void btImportClick();

    // ---- the operations, with their answers given ---------------------------------------
    // A new template named name, copying the template of modelNo (a blank
    // one when empty), opened in the designer; written at its first save.
    void addTemplate(const QString& name, const QString& modelNo);
    // Opens the current template in the designer (refused for a system default).
    void designCurrent();
    void renameCurrent(const QString& newName);
    // Deletes the current template after the question (refused for a system default).
    void deleteCurrent();
    // Writes the current template to the file chosen (".frf" appended when missing).
    bool exportCurrent(const QString& chosenFile);
    // Adds the file as a new template of the module; a file that is no template is refused.
    bool importFile(const QString& filePath);

  private:
    bool currentIsDefault() const;
    void openDesigner(const ReportLayout& layout, const QString& reportNo, const QString& name);
    QWidget* dataForm() const;
};
