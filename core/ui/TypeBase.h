#pragma once
// The category tree dialog and its node editor.
//
// TfrmTypeBase shows a category table (core/CategoryTree.h) as a tree under a
// root node, lets the operator add, rename and delete nodes and export the
// table, and doubles as a picker: opened by any form but the main window,
// Enter or a double click on a category closes it with the category's key,
// tree code and name (also left in strPickedTypeNo and strPickedTypeName).
// TfrmTypeEdit edits one node's code and name; a new node gets its key and
// tree code in the saving transaction, and the tree shows the key the editor
// actually saved.
//
// A concrete tree is configuration: set the table and columns (and the
// editor's code column and labels), then call FormCreate(), which loads the
// tree. Only what is truly special needs a subclass.

#include "core/CategoryTree.h"
#include "core/ui/Root.h"

#include <QPointer>

class DataSet;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TsuiDBEdit;
class TsuiDBMemo;

// ---- tree nodes ---------------------------------------------------------------------------------
// What every node of a category tree carries (the root carries an empty one).
struct TNodeData {
    QString ParentID;   // the category's parent key ("0" at the top level)
    QString SonID;      // the category's own key
    QString Soncaption; // its name
    QString AutoValue;  // its tree code
};
void SetNodeData(QTreeWidgetItem* node, const TNodeData& data);
TNodeData NodeDataOf(const QTreeWidgetItem* node);
// Adds a node for the row under the parent node.
QTreeWidgetItem* AddCategoryNode(QTreeWidgetItem* parent, const CategoryRow& row);
// The whole table in one pass in tree-code order, under the tree's first node:
// each row goes under the node of the longest tree code that begins its own
// (a row whose parent is missing goes under the first node); a row whose tree
// code is shorter than one level goes to the top level beside the first node.
void LoadCategoryTreeByCode(Connection& c, const CategoryTableDef& def, QTreeWidget* tree);
// Level by level from the parent column, starting with the rows whose parent
// is "0" under the given node.
void LoadCategoryTreeByParent(Connection& c, const CategoryTableDef& def, QTreeWidgetItem* root);

// ---- the node editor ------------------------------------------------------------------------------
class TfrmTypeEdit : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmTypeEdit(QWidget* owner = nullptr, const QString& formName = QStringLiteral("frmTypeEdit"));
    ~TfrmTypeEdit() override;

    // ---- set by the concrete editor at creation ---------------------------------------------
    QString strFieldCode; // code column (bound to suidbCode)
    QString strFieldName; // name column (bound to suidnName)
    // Binds the code and name edits to their columns.
    void BindFields(const QString& codeField, const QString& nameField);
    // Adds a memo under the name, bound to the column (accounting subjects' notes).
    TsuiDBMemo* AddMemo(const QString& field, const QString& label);
    // The captions of the two edits ("类别编号", "类别名称"), also named in the messages.
    void SetLabels(const QString& codeLabel, const QString& nameLabel);

    // ---- set by the tree before each showing ----------------------------------------------------
    QString strTableName;
    QString KeyNo;         // key column
    QString strFieldPID;   // parent column
    bool blnAdding = true; // a new node, or the node strKeyValue
    QString strKeyValue;   // the node edited
    QString strPIDValue;   // a new node's parent key ("0" at the top level)
    QString strPAutoValue; // the parent's tree code (empty at the top level)

    // ---- results ------------------------------------------------------------------------------------------
    QString strName;          // the saved name, trimmed; empty until a save
    QString strSavedKey;      // the key written
    QString strSavedAutoCode; // the tree code written

    // ---- components ---------------------------------------------------------------------------------------
    QLabel *lblCode, *lblName;
    TsuiDBEdit* suidbCode;
    TsuiDBEdit* suidnName;
    QPushButton *suibtSave, *suibtQuit;
    DataSet* dtsDialog;

    // Checks, takes the key and tree code, writes, and closes; a refusal or a
    // failure keeps the editor open with what was typed.
    void suibtSaveClick();
    CategoryTableDef TableDef() const;

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Opens the node (or an empty new row) afresh.
    void OpenRecord();

  private:
    QWidget* m_body;
    bool m_codeFilled = false;
    QString m_codeLabel = QStringLiteral("类别编号");
    QString m_nameLabel = QStringLiteral("类别名称");
};

// ---- the tree dialog ----------------------------------------------------------------------------------
class TfrmTypeBase : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmTypeBase(QWidget* owner = nullptr, const QString& formName = QStringLiteral("frmTypeBase"));
    ~TfrmTypeBase() override;

    // ---- set by the concrete tree before FormCreate ----------------------------------------------
    QString strTableName;                           // category table
    QString strParaID = QStringLiteral("ParentNo"); // parent column
    QString strSelfID;                              // key column
    QString strName;                                // name column
    // Built level by level from the parent column (the expense and income
    // tree, whose top rows have short keys) instead of in tree-code order.
    bool blnTreeByParent = false;
    // A flag column that protects system rows from editing and deleting ("SysFlag"); empty: none.
    QString strSysFlagField;
    QPointer<TfrmTypeEdit> frmTypeEdit; // the node editor (owner: this tree)

    // ---- state and results ------------------------------------------------------------------------------
    QString strCaption;        // name of the node the editor just saved (empty: nothing saved)
    QString strPAutoVaue;      // the parent tree code the editor was given
    QString strReturnTypeNo;   // picked: the category's key
    QString strReturnAutoCode; // its tree code
    QString strReturnTypeName; // its name, trimmed

    // ---- components --------------------------------------------------------------------------------------
    QTreeWidget* suitreeBase;
    QPushButton *suibtAdd, *suibtEdit, *suibtDelete, *suiButton1, *suibtQuit;

    // Loads the tree and clears the picked category (the concrete tree calls it
    // once its fields are set).
    void FormCreate();
    // Reloads the tree from the table.
    void LoadTree();
    void bAddExecute();
    void bEditExecute();
    void bDeleteOrderExecute();
    void bExportExecute();
    // Writes the table to the file (its extension names the format).
    bool ExportTo(const QString& fileName);
    // In picker use, closes with the selected category.
    void ReturnSelectedType();
    // True when opened from the main menu (owner: the main window).
    bool IsMaintenance() const;
    QTreeWidgetItem* rootNode() const;
    CategoryTableDef TableDef() const;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    void FormShow() override;

  private:
    bool isSystemRow(const QString& key);
};
