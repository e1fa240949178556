#pragma once
// The administrator's module column settings ("模块列设置"): for one module's
// grid, the caption, width and visibility every operator of the account sees
// (the client columns of XTSqlField). Only modules whose dictionary entry lets
// operators set their columns take part, and fixed columns are not offered.
// Opened from the main menu on its module tree, or from a window's "修改模块列"
// directly on that window's module (strIniDataNo), in which case the first save
// closes it with blnSave set. Only a system administrator may change them: the
// dialog asks when it is shown and again where it writes (saving, restoring
// the defaults), so every road that opens it meets the same test.

#include "core/ui/Root.h"

#include <memory>

class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmSetColumns : public TfrmRootDialog {
    Q_OBJECT
    Q_PROPERTY(QString strIniDataNo MEMBER strIniDataNo)
    Q_PROPERTY(bool blnSave MEMBER blnSave)
  public:
    explicit TfrmSetColumns(QWidget* owner = nullptr);
    ~TfrmSetColumns() override;

    QString strIniDataNo; // the module to open directly; emptied by a save
    bool blnChange = false;
    bool blnSave = false; // a direct opening ended with a save

    QTreeWidget* suiTreeModule;
    DataGrid* dbgColumns;
    QLineEdit* suiEdtModlueName;
    QLineEdit* suiEdtDataNo; // hidden: holds strIniDataNo
    QPushButton *btnFind, *btnSave, *btnCancel, *btnDefault;

    DataSet& dtsColumns() { return *m_columns; }

    void IniForm() override;
    // Handles a click on a node: a group does nothing; a module asks to save
    // pending edits, then shows its columns.
    void suiTreeModuleClick(QTreeWidgetItem* node);
    void FindClick();    // "查找"
    void SaveClick();    // "保   存"
    void DefaultClick(); // "恢复默认值"
    // The module of a node (empty for the root and groups' own text).
    static QString NodeDataNo(const QTreeWidgetItem* node);

    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void LoadModuleTree();
    void OpenModuleColumns(const QString& dataNo);
    void buildGrid();

    std::unique_ptr<DataSet> m_columns;
    bool m_loading = false;
};

// Opens the settings on one module (the window's dictionary key) and, when
// they were saved, tells the administrator that reopening the window shows
// them. Administrators only: anyone else reads the dialog's refusal. True
// when the settings were saved.
bool EditModuleColumns(QWidget* owner, const QString& dataNo);
// "修改模块列" of a window: the settings for a system administrator; anyone
// else reads the refusal (the windows word it two ways), and a failed check
// of the operator shows the database error. Does nothing without a key.
void EditModuleColumnsAsAdmin(QWidget* owner, Connection& c, const QString& dataNo,
                              const QString& refusal = QStringLiteral("对不起，只有系统管理员有该权限！"));
