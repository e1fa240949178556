#pragma once
// The base-data list: the MDI window every list of base-data records is built
// on. It shows the rows of one dictionary statement (XTSqlData, with the
// list's condition in place of its "%s") in a grid laid out from the column
// dictionary, optionally beside a category tree, and offers add, edit, view
// (double click), delete with a question, a keyword search, the advanced
// query, a multi-column sort by title clicks, print and export, and the
// administrator's column tools. Records are edited in a record editor
// (core/ui/RootSet.h) that the concrete list creates once with the list as
// its owner; the editor's WM_REFRESHLIST reopens the rows.
//
// A concrete list is configuration: in its constructor it sets the dictionary
// key (strMDataSQL), the table and key, the search columns, the category
// table and columns when it has a tree, and creates its editor. What is truly
// special goes into a small subclass.
//
// Every condition travels as a Condition: the standing condition strWhere
// (fixed text from the code), the client-visibility rule, the tree's
// category, the advanced query and the keyword search are joined with AND,
// each bracketed, and every typed value is bound.

#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "core/ui/Root.h"
#include "core/ui/TypeBase.h"

#include <QPointer>
#include <QStringList>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmRootSet;

class TfrmRootBaseInfo : public TfrmRootMDI {
    Q_OBJECT
  public:
    explicit TfrmRootBaseInfo(QWidget* owner = nullptr, const QString& formName = QString());
    ~TfrmRootBaseInfo() override;

    // ---- configuration (set by the concrete list's constructor) -----------------------------
    QString strWhere = QStringLiteral("1=1"); // the standing condition: SQL text from the code only
    // The standing condition's bound part (an owner's name, a handed-over
    // filter), joined with strWhere by AND for the window's whole life.
    Condition cndWhere;
    // Take the program-wide hand-over strPresetWhere at the opening: it joins
    // cndWhere, so every later refresh keeps it, and is cleared.
    bool blnTakesPresetWhere = false;
    QString strBTableKey;                     // key column; replaced at IniForm by the dictionary's
    QString strBSQL;                          // the dictionary statement (with "%s"), read at IniForm
    // The columns the keyword search looks in (names of the statement's WHERE
    // scope, from the code); matched with "contains", case ignored.
    QStringList strSearchFields;
    // Rows whose key is listed here are system data: editing them is refused
    // with "不能修改系统数据！".
    QStringList strSystemKeys;
    // Apply the operator's client visibility from the first opening (set for
    // the client lists "frmClientInfo" and "frmClientManage").
    bool blnClientVisibility = false;
    // Category tree: table and columns (empty table: no tree).
    QString strTypeTableName;
    QString strBTypeNo;
    QString strBTypeCode;
    QString strBTypeName;
    QString strParentFieldName = QStringLiteral("ParentNo");
    QString strTypeRootCaption = QStringLiteral("全部"); // the tree's first node
    bool blnTreeByParent = false;                       // load level by level (LoadTypeTree)
    // The statement's column holding a row's category tree code: a click on a
    // category shows that category and everything under it (empty: no filter).
    QString strTypeFilterField;
    // The category chosen in the tree, handed to a new record.
    QString strBTypeNoValue;
    QString strBTypeNameValue;
    QPointer<TfrmRootSet> frmSRootSet; // the record editor (owner: this list)

    // ---- components -----------------------------------------------------------------------------
    QToolBar* suitbHead;
    QToolButton *suitbAdd, *suitbEdit, *suitbDeleteOrder, *bbtAA, *suitbExcel, *suitbQuery, *suitbPrint,
        *suitbQuit;
    QLabel* lblKeyword;     // "关键字"
    QLabel* lblQuery;       // "查询条件": the active advanced query, hidden without one
    QLineEdit* edtKeyword;  // the keyword searched for
    QPushButton* btnSearch; // "查找"
    QWidget* Panel1;        // the category tree's panel (hidden without a tree)
    QTreeWidget* tvType;    // the category tree
    QSplitter* Splitter1;
    DataGrid* dbgBaseInfo;
    DataSet* dtsBaseData; // the rows
    DataSet* dtsQuery;    // the advanced query's condition rows, kept between openings
    QMenu* suipopReport;  // the report button's menu (copies of main-menu report items)
    QAction *N1, *NEdtColumn;

    // ---- operations -------------------------------------------------------------------------------
    void IniForm() override;
    void initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) override;
    bool CanPrint() override;

    virtual void bAddExecute();
    virtual void bEditExecute();
    void dbgBaseInfoDblClick(); // view the current record
    virtual void bDeleteOrderExecute();
    // The advanced query; confirming it without rows shows every row again.
    void bQueryExecute();
    void bExcelExecute();
    // Searches the keyword in the search columns (an empty keyword shows every row).
    void Search(const QString& keyword);
    // Shows the rows a list's own search found (bound values; an empty
    // condition shows every row), in place of the last search.
    void SearchWith(const Condition& found);
    // Reopens the rows with the current conditions (what WM_REFRESHLIST does),
    // keeping the sort; the current row goes to the first.
    void RefreshList();
    // The condition the rows are opened with now.
    Condition CurrentCondition() const;
    // The current row's key as text (empty without a row).
    QString CurrentKey() const;

    // The category-tree loaders: the rows of the parent key under the node, level
    // by level; or the whole table at once in tree-code order under the tree's first node.
    void LoadTypeTree(QTreeWidget* tree, QTreeWidgetItem* parentNode, const QString& parentKey);
    void LoadTypeTreeByCode(QTreeWidget* tree);
    // Chooses a node of the tree (the first node: every category).
    void tvTypeClick(QTreeWidgetItem* node);

    // Appends a copy of the item (caption, name, what it does) to the menu; the
    // copy is enabled exactly while the item is.
    static QAction* AddMenuItemCopy(QMenu* menu, QAction* item);
    void btSaveDeskClick();
    void NEdtColumnClick();

  protected:
    void FormShow() override;
    bool event(QEvent* e) override;
    // Fills the editor's fields for a mode (1 add, 2 edit, 3 view) and the key.
    virtual void PrepareEditor(TfrmRootSet& editor, int mode, const QString& key);
    // Deletes the record inside the caller's transaction; throws DbError when
    // the database refuses (a foreign key). The base deletes the row by key.
    virtual void DeleteRecord(Connection& c, const QString& key);
    // Runs DeleteRecord in one transaction that first refuses a row still in
    // use (RefuseIfInUse) and ends with the delete's log line; on success
    // reopens the rows (the cursor on the row that took the deleted one's
    // place, or the last); on failure shows refusedText. True when deleted.
    bool RunDelete(const QString& key, const QString& refusedText);
    // Opens the editor in a mode on a key; afterwards the list returns to the
    // saved (or viewed) row.
    void OpenEditor(int mode, const QString& key);
    CategoryTableDef TypeTableDef() const;
    Connection& ListConnection() const { return FormConnection(); }

  private:
    void buildForm();
    bool openRows();
    void locateKey(const QString& key);
    void ShowQueryMarker();
    QString m_queryExplain;
    bool m_ready = false; // the statement and key were read
    Condition m_clientRight;
    Condition m_typeCondition;
    Condition m_queryCondition;
    Condition m_searchCondition;
};
