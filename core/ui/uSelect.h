#pragma once
// The selector: a modal dialog from which an operator picks one base-data row
// (an employee, client, supplier, store, goods item, ...) while filling
// another form. It lists the rows of a dictionary statement under the
// opener's condition, narrowed by a code or name fragment (preset by the
// opener or typed) or by a node of its category tree, and returns the chosen
// row's key, code and name. Operators with the rights add and edit records
// from it through the record editor of the list.
//
// The opener's condition and the search condition travel together as one
// Condition in place of the statement's "%s", so a statement may carry GROUP
// BY or ORDER BY after it; fragments are bound LIKE patterns, matched without
// regard to case (core/SelectSearch.h).
//
// The opener's protocol: create the concrete selector (owner: the calling
// form), set strWhereSelect and, when the operator already typed something,
// strCodeFieldValue or strNameFieldValue; exec(); when blnSelect is true read
// returnKeyValue, returnCodeValue and returnNameValue.

#include "core/SelectSearch.h"
#include "core/db/Condition.h"
#include "core/ui/Root.h"

#include <QPointer>

class DataGrid;
class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

class TfrmSelect : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSelect(QWidget* owner = nullptr, const QString& formName = QStringLiteral("frmSelect"));
    ~TfrmSelect() override;

    // ---- set by the concrete selector ---------------------------------------------------
    // strMDataSQL (inherited): the dictionary key of the statement and its columns.
    // strMTableName (inherited): the table the record editor writes, as the
    // list's; without it the selector adds and edits nothing.
    QString strTableKey;      // key column; empty: the dictionary's key column
    QString strCodeFieldName; // code column searched and returned
    QString strNameFieldName; // name column searched and returned
    // The category tree beside the list (no tree when the table is empty).
    QString strTypeTableName, strBTypeNo, strBTypeCode, strBTypeName, strParentFieldName;
    // True: the tree is built level by level from the parent column; false:
    // in one pass in tree-code order.
    bool blnTreeByParent = false;
    // The column of the statement holding the rows' category tree code.
    QString strAutoCodeFieldName = QStringLiteral("AutoCode");
    QString strRightModuleNo;          // whose "bAdd"/"bEdit" rights govern adding and editing
    QPointer<TfrmRootSet> frmSRootSet; // the record editor (may be absent)
    QString AddEditSQL;                // dictionary key of the editor's statement; empty: the selector's

    // ---- set by the opener ------------------------------------------------------------------
    Condition strWhereSelect;  // in place of "%s"; empty: every row
    QString strCodeFieldValue; // preset code fragment
    QString strNameFieldValue; // preset name fragment

    // ---- results ---------------------------------------------------------------------------------
    bool blnSelect = false;
    QString returnKeyValue;
    QString returnCodeValue;
    QString returnNameValue;

    // The dictionary statement formatted with the opener's condition (for
    // showing; the values stay in strWhereSelect).
    QString strSelectSQL;

    // ---- components ----------------------------------------------------------------------------
    QLineEdit* suiCodeWhere;
    QComboBox* suicmbSelectType; // "按编号查询", "按名称查询"
    QPushButton* siobtQuery;     // "查询"
    QLabel* lblHint;
    QTreeWidget* suiTreeSelect;
    DataGrid* dbgSelect;
    DataSet* dtsSelect;
    QPushButton *suibtSelect, *suibtAdd, *suibtEdit, *suibtQuit;
    QAction *N1, *N2, *N3;

    // ---- operations ------------------------------------------------------------------------------
    void IniForm() override;
    // Selectors are never refused.
    bool CheckModuleRights() override;
    // The typed keyword by the chosen kind ("查询", Enter in the search edit).
    void siobtQueryClick();
    // Everything under the node (the root: every row of the opener's condition).
    void suiTreeSelectClick(QTreeWidgetItem* node);
    // Returns the current row and closes; nothing when the list is empty.
    void suibtSelectClick();
    void bAddExecute();
    void bEditExecute();
    void N1Click(); // "保存界面"
    void N3Click(); // "修改模块列"
    // The condition the rows are shown under now (opener's and search together).
    const Condition& currentCondition() const { return m_current; }
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    void FormShow() override;
    void FormClose() override {}
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Reopens the rows under the opener's condition and the given search condition.
    void openRows(const Condition& search);
    // Loads the category tree (the concrete selector's tree fields).
    virtual void LoadTree();

  private:
    void buildFrame();
    void runEditor(int mode);
    // The operator may take the action ("bAdd", "bEdit") on strRightModuleNo as
    // the module's list grants it; otherwise says so.
    bool allowed(const QString& right);
    QString m_statement; // the dictionary text, "%s" still in it
    Condition m_current;
    QSplitter* m_splitter = nullptr;
};
