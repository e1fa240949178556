#pragma once
// "基础资料导入" (TfrmImportBaseInfo): the wizard that copies the rows of one
// table of a workbook, an embedded database file or another database into
// one kind of base data, through a mapping of source columns to the kind's
// fields, with a result line per row. The work is BaseDataImport's.

#include "backoffice/shell/BaseDataImport.h"
#include "core/ui/Root.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

class TfrmImportBaseInfo : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmImportBaseInfo(QWidget* owner = nullptr);
    ~TfrmImportBaseInfo() override;

    enum Page { pgSource = 0, pgExcel = 1, pgAccess = 2, pgServer = 3, pgFields = 4 };
    QStackedWidget* suiPageControl1;
    QRadioButton *rbExcel, *rbAccess, *rbServer;
    QLineEdit *edtExcelPath, *edtAccessPath, *edtAccessPassword;
    QLineEdit *edtUser, *edtPassword, *edtSeverNAme;
    QComboBox* cmbDataBaseName;
    QComboBox *cmbOrignTable, *cmAimbable;
    QTableWidget* dbgFiedls; // source column | destination field (a drop-down of captions)
    QPlainTextEdit* memMSG;
    QPushButton* suibtImport;

    int page() const;
    void goNext();  // "下一步" of the current page
    void goBack();  // "上一步"
    void cmbOrignTableChange();
    void cmAimbableChange();
    void suibtImportClick();
    // The mapping rows as the grid holds them.
    QList<ImportMapping> mapping() const;
    // Sets a mapping row's destination field by name (empty clears it).
    void setTarget(int row, const QString& field);

  protected:
    void IniForm() override;

  private:
    QWidget* buildPage(const QString& caption);
    bool validatePage(int page);
    bool connectSource(int page);
    void fillTargets();
    void autoMap();
    std::unique_ptr<Connection> m_sourceDb;
    std::unique_ptr<ImportSource> m_source;
    QList<ImportField> m_fields;
};
