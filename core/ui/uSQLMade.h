#pragma once
// The maintainer's editor of the SQL and column dictionary: the entries of
// XTSqlData (key, name, kind, whether operators may set their columns, the
// SELECT text) and, for the current entry, its grid columns in XTSqlField.
// Edits stay in the two datasets until "保 存(F4)" writes them in one
// transaction; deleting an entry acts at once. It runs no module rights
// check, no translation pass and writes no log: it is the maintainer's tool,
// open to a logged-in system administrator only. An entry's statement must be
// exactly one statement.

#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <memory>

class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmSQLMade : public TfrmRoot {
    Q_OBJECT
  public:
    explicit TfrmSQLMade(QWidget* owner = nullptr);
    ~TfrmSQLMade() override;

    bool blnChange = false;
    int MaxSerialNo = 0; // the last serial number handed to a new column row

    // The editor's parts (objectName = the member's name).
    QComboBox* cmbType;
    QLineEdit* suiEditKeyword;
    QPushButton* btnQuery;
    DataGrid* DBGrid21; // the entries' names
    QLineEdit* txtViewID;
    QLineEdit* txtName;
    QComboBox* DBComboBoxType;
    QCheckBox* suiDBCheckBox1;
    QPlainTextEdit* txtSql;
    DataGrid* DBGrid1; // the current entry's columns
    QPushButton *btnAdd, *btnDelete, *btnDeleteLine, *btnSave, *btnCancel;
    QAction *actInsertLine, *actDeleteLine, *actMoveUp, *actMoveDown;

    DataSet& dtsMaster() { return *m_master; }
    DataSet& dtsDetail() { return *m_detail; }

    // The actions of the buttons and keys.
    void AddEntry();         // "新  增(F1)"
    void DeleteEntry();      // "删  除(F2)"
    void DeleteLine();       // "删除行(F3)", "删除行(&X)"
    void InsertLine();       // "插入行(&I)"
    void MoveLine(bool up);  // "上移(&U)", "下移(&D)"
    void AppendLine();       // Down on the last column row
    void btnSaveClick();     // "保 存(F4)"
    void Search();           // "查询"
    void ShowType(const QString& type);

    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void openMaster(const Condition& where);
    void masterMoved();
    void showMasterValues();
    void writeMaster(const char* field, const QVariant& value);
    QString currentDataNo() const;
    void buildGrids();

    std::unique_ptr<DataSet> m_master;
    std::unique_ptr<DataSet> m_detail;
    Condition m_lastWhere;
    bool m_loading = false;
};
