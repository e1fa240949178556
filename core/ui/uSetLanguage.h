#pragma once
// The module language editor ("模块设置语言"): the component texts (JBCompent)
// of one form, or of every form when no form is named, with the Chinese and
// the translated text of the current row in two memos. Edits stay in the
// dataset until "保存" writes them in one transaction. The base form's
// "模块语言修改" opens it (or its English twin) on the form's own module.

#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <memory>

class DataGrid;
class DataSet;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Keeps two memos on the Chinese and English texts of a JBCompent dataset's
// current row: they show the row's texts and write what is typed into it.
void BindCompentMemos(DataSet& rows, QPlainTextEdit* strChina, QPlainTextEdit* strEnglish);

class TfrmSetLanguage : public TfrmRootDialog {
    Q_OBJECT
    Q_PROPERTY(QString strLGModuleName MEMBER strLGModuleName)
  public:
    explicit TfrmSetLanguage(QWidget* owner = nullptr);
    ~TfrmSetLanguage() override;

    QString strLGModuleName; // the form whose rows are edited; empty = every form

    DataGrid* dbgGroupRight;
    QLabel *lblChina, *lblEnglish;
    QPlainTextEdit *strChina, *strEnglish;
    QPushButton *btnSave, *btnCancel;

    DataSet& dtsGroupRight() { return *m_rows; }

    void IniForm() override;
    void OpenCompentRows(const Condition& where);
    void SaveClick(); // "保存" / "Save": the dialog stays open

  protected:
    // The English twin: the same editor with English captions.
    TfrmSetLanguage(QWidget* owner, const QString& formName, bool english);
    // The form whose rows are edited.
    virtual QString moduleName() const { return strLGModuleName; }

  private:
    void build(bool english);

    std::unique_ptr<DataSet> m_rows;
};
