#pragma once
// "权限设置": the rights of one operator, module group by module group. The
// tree shows the visible module groups; choosing one lists its right types
// and its modules (with those of its subgroups). Moving to a module shows the
// operator's rights on it. In grant mode ("授 权") the modules ticked are the
// targets and the rights ticked the set that "保  存" gives every ticked
// module. Only administrators may use it; an administrator's own rights are
// all rights and cannot be granted.

#include "backoffice/shell/OperatorRights.h"
#include "core/ui/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmUserRightEdit : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmUserRightEdit(QWidget* owner = nullptr);

    int intViewFlag = 1;   // 1 view mode, 2 grant mode
    bool blnChange = false; // ticks of rights not saved yet
    QString strOPN0, strOPCode, strOPName; // the operator edited

    QLabel *lblUserName, *lblStatusCaption, *lblStatus;
    QTreeWidget* suiTreeGroup;
    QTableWidget* dbgModule;     // 模块名称 | 选   择
    QTableWidget* dbgGroupRight; // 权限名称 | 选  择
    QLineEdit* suiEdtModlueName;
    QPushButton *spbtFind, *spbtView, *spbtSelectAll, *spbtClearAll, *spbtSave, *spbtQuit;

    // What the grids show.
    const QList<ModuleRow>& modules() const { return m_modules; }
    const QList<GroupRightRow>& rights() const { return m_rights; }

    void IniForm() override;
    void suiTreeGroupClick(QTreeWidgetItem* node);
    void ModuleRowChanged(int row);
    void spbtViewClick();
    // A click on the tick column of a grid (grant mode only).
    void dbgModuleCellClick(int row);
    void dbgGroupRightCellClick(int row);
    void spbtSelectAllClick() { setAllModuleTicks(true); }
    void spbtClearAllClick() { setAllModuleTicks(false); }
    void spbtSaveClick();
    void spbtQuitClick();
    void spbtFindClick();

  private:
    void loadGroups(QTreeWidgetItem* parent, const QString& parentNo);
    // With unsaved ticks: asks, saves on Yes, and clears the module ticks either way.
    void resolveUnsaved();
    void setGrantMode(bool grant);
    void setAllModuleTicks(bool on);
    void showModules();
    void showRights();
    bool m_administratorEdited = false;
    bool m_filling = false;
    QList<ModuleRow> m_modules;
    QList<GroupRightRow> m_rights;
};
