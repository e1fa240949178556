#pragma once
// The maintainer's module translation settings ("模块翻译设置"): the visible
// module groups as a tree, the modules of the chosen group, and the component
// texts (JBCompent) of the chosen module, edited in the grid and two memos and
// written by "保存[F5]" in one transaction. A search lists the modules whose
// key is the text or whose name contains it, and opens their rows.

#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <memory>

class DataGrid;
class DataSet;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmTranslation : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmTranslation(QWidget* owner = nullptr);
    ~TfrmTranslation() override;

    QTreeWidget* suiTreeGroup;
    DataGrid* dbgModule;
    DataGrid* dbgGroupRight;
    QPlainTextEdit *strChina, *strEnglish;
    QLineEdit* suiEdtModlueName;
    QPushButton *btnFind, *btnSave, *btnCancel;

    DataSet& dtsModule() { return *m_modules; }
    DataSet& dtsGroupRight() { return *m_rows; }

    void IniForm() override;
    // Choosing a group (the root does nothing).
    void GroupClick(QTreeWidgetItem* node);
    // A click in the module grid: the current module's rows.
    void ModuleClick();
    void FindClick(); // "查找"
    void SaveClick(); // "保存[F5]"
    // The group number a node carries (TNodeData.SonID); empty for the root.
    static QString NodeGroupNo(const QTreeWidgetItem* node);

    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void LoadGroupTree();
    void OpenGroupModules(const Condition& where);
    void OpenCompentRows(const Condition& where);

    std::unique_ptr<DataSet> m_modules;
    std::unique_ptr<DataSet> m_rows;
};
