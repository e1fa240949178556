/*
 * Maintains the client lookup tables in one window: a combo box chooses the table, a stacked page
 * shows its rows, and buttons or a pop-up menu add, change, view and delete them. What differs
 * between the tables is data in KHLookupLists, from which the grids, the queries and the generic
 * editor are built. One index runs through the combo items, pages, grids, lists and KHLookupLists,
 * so their order must agree. ShowList opens a list when it is chosen; after that a refresh notice
 * reaching event(), or a delete, reopens it.
 */
#include "backoffice/retail/clients/uKHBaseData.h"
#include "core/ActionErrors.h"

#include "backoffice/basedata/PartnerWindows.h"
#include "backoffice/retail/clients/RootClientSet.h"
#include "core/BaseDataInUse.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

// Adding a table here is enough to give it a combo item, a page and an editor. An empty code field
// means the table has no code column, so neither grid nor editor shows one. The closing flag
// chooses the editor's base class in CreateEditor. The first entry must stay first, since
// CreateEditor gives index 0 its own editor; that is why its editor caption and save error are
// empty.
const QVector<KHLookupList>& KHLookupLists() {
    static const QVector<KHLookupList> lists = {
        {"客户等级", "JBClientLevel", "ClientLevelNo", "LevelCode", "LevelName", "级别编号", "级别名称", "", "", false},
        {"客户来源", "KHBSourece", "KHSoureceNo", "KHSoureceCode", "KHSoureceName", "来源编号", "来源名称",
         "客户来源编辑", "保存失败，已存在相同编号", false},
        {"客户状态", "KHBStatus", "KHStatusNo", "KHStatusCode", "KHStatusNAme", "状态编号", "状态名称",
         "客户状态编辑", "保存失败，已存在相同编号", false},
        {"客户类型", "KHBClientKind", "ClientKindNo", "", "ClientKindName", "", "客户类型名称", "客户类型编辑",
         "保存失败，已存在相同编号或名称", true},
        {"行业类型", "KHBIndustry", "IndustryNo", "", "IndustryName", "", "行业类型", "行业类型",
         "保存失败，已存在相同编号或名称", true},
        {"信用等级", "KHBCreditLevel", "CreditNo", "", "CreaditNAme", "", "信用等级名称", "信用等级编辑",
         "保存失败，已存在相同编号或名称", true},
        {"联系方式", "KHContactMeans", "CMeansNo", "", "CMeansName", "", "联系方式名称", "联系方式编辑",
         "保存失败，已存在相同编号或名称", false},
        {"联系性质", "KHContactKind", "CKindNo", "", "CKindNAme", "", "联系性质名称", "联系性质编辑",
         "保存失败，已存在相同编号或名称", false},
        {"机会等级", "KHBChanceLevel", "ChanceLevelNo", "", "ChanceLeveName", "", "机会等级名称", "销售机会等级编辑",
         "保存失败，已存在相同编号或名称", true},
        {"回访类型", "KHBInterviewType", "InteviewTypeNo", "", "InteviewTypeName", "", "回访类型名称",
         "客户回访类型编辑", "保存失败，已存在相同编号", true},
    };
    return lists;
}

namespace {
// arg() replaces only the numbered markers, so %s stays in the text. ShowList hands it to
// DataSet::open together with a Condition.
QString listSql(const KHLookupList& l) {
    // Names come from the fixed list above.
    return QStringLiteral("SELECT * FROM %1 WHERE %s ORDER BY %2").arg(l.table, l.key);
}

// One lookup row's editor: code (when the list has one), name and memo.
template <typename Base> class LookupEditor : public Base {
  public:
    // The base is a template parameter, so its members are reached through this->; without that
    // the compiler would not look them up in Base. The list entry is copied into m_list because
    // the save error is needed later.
    LookupEditor(const KHLookupList& l, QWidget* owner) : Base(owner, QStringLiteral("frmKHLookupEdit")), m_list(l) {
        this->setWindowTitle(l.editorCaption);
        this->strTableName = l.table;
        this->strTableKey = l.key;
        QVector<EditorField> fields;
        // The code comes first when there is one. 客户来源 thus gets code, name and memo, while 客户类型
        // gets name and memo. The first field is also the one focused after a failed save.
        if (!l.codeField.isEmpty()) {
            EditorField code(l.codeField, l.codeCaption, QStringLiteral("lblCode"), QStringLiteral("suidbCode"));
            code.required = true;
            code.missingText = QStringLiteral("编号不能为空");
            fields << code;
        }
        EditorField name(l.nameField, l.nameCaption, QStringLiteral("lblName"), QStringLiteral("suidbName"));
        name.required = true;
        name.missingText = QStringLiteral("名称不能为空");
        fields << name << EditorField(QStringLiteral("Memo"), QStringLiteral("备  注"), QStringLiteral("lblMemo"),
                                      QStringLiteral("suidbMemo"));
        this->PlaceFields(fields);
        this->suichkContinue->setVisible(false);
    }
    // Saves without closing. A failed save shows the list's own message, unless it was already
    // reported as a lost connection, and leaves the editor open for a correction.
    void suibtSaveClick() override {
        if (!this->suibtSave->isEnabled()) return;
        if (!this->CheckRequiredFields()) return;
        try {
            this->SaveRecord();
        } catch (const std::exception& e) {
            // SaveFailureText is called by class name because Base may be TfrmRootSet, which need
            // not have it.
            if (!ReportedAsLostConnection(e))
                ShowError(TfrmRootClientSet::SaveFailureText(e, m_list.saveError));
            if (!this->Fields().isEmpty())
                if (QWidget* w = this->FieldEdit(this->Fields().first().field)) w->setFocus();
            // Puts the data set back into editing, so that the input can be corrected and saved
            // again.
            this->dtsBaseInfo->edit();
            return;
        }
        ShowInfoAutoClose(QStringLiteral("保存成功！")); // the editor stays open
    }

  private:
    const KHLookupList m_list;
};

// Adds only the caption for the log, a member the plain TfrmRootSet variant does not set. That is
// why it is a class of its own and not part of the template.
class ClientLookupEditor : public LookupEditor<TfrmRootClientSet> {
  public:
    ClientLookupEditor(const KHLookupList& l, QWidget* owner) : LookupEditor<TfrmRootClientSet>(l, owner) {
        m_logCaption = l.editorCaption;
    }
};
} // namespace

TfrmKHBaseData::TfrmKHBaseData(QWidget* owner) : TfrmRootMDI(owner, QStringLiteral("frmKHBaseData")) {
    setWindowTitle(QStringLiteral("客户基础数据"));
    auto* layout = new QVBoxLayout(this);
    // The pages' pop-up menu: the buttons' actions, and "打开" to view a row.
    suipopDetail = new QMenu(this);
    suipopDetail->setObjectName(QStringLiteral("suipopDetail"));
    NAdd = suipopDetail->addAction(QStringLiteral("新增"));
    NAdd->setObjectName(QStringLiteral("NAdd"));
    NEdit = suipopDetail->addAction(QStringLiteral("修改"));
    NEdit->setObjectName(QStringLiteral("NEdit"));
    NDelete = suipopDetail->addAction(QStringLiteral("删除"));
    NDelete->setObjectName(QStringLiteral("NDelete"));
    NOpen = suipopDetail->addAction(QStringLiteral("打开"));
    NOpen->setObjectName(QStringLiteral("NOpen"));
    // The menu actions and the buttons below call the same methods, so the checks on rights and
    // rows sit in those methods and hold for both ways in.
    connect(NAdd, &QAction::triggered, this, [this] { AddRow(); });
    connect(NEdit, &QAction::triggered, this, [this] { EditRow(); });
    connect(NDelete, &QAction::triggered, this, [this] { DeleteRow(); });
    connect(NOpen, &QAction::triggered, this, [this] { ViewRow(); });
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("选择编辑的数据类型"), this);
    label->setObjectName(QStringLiteral("lblDataType"));
    suicmbDataType = new QComboBox(this);
    suicmbDataType->setObjectName(QStringLiteral("suicmbDataType"));
    top->addWidget(label);
    top->addWidget(suicmbDataType, 1);
    layout->addLayout(top);
    suiPageControl1 = new QStackedWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    layout->addWidget(suiPageControl1, 1);
    // One pass per table appends to the combo box, the stack, grids and lists alike, which is what
    // keeps their indexes equal. The data sets are not opened here; ShowList does that when a
    // table is chosen.
    for (const KHLookupList& l : KHLookupLists()) {
        suicmbDataType->addItem(l.item);
        auto* ds = new DataSet(this);
        auto* grid = new DataGrid(suiPageControl1);
        grid->setDataSet(ds);
        grid->setReadOnly(true);
        QVector<GridColumn> columns;
        // The code column appears only for tables that have one: 客户来源 shows three columns, 客户类型
        // two.
        if (!l.codeField.isEmpty()) columns << GridColumn::forField(l.codeField, l.codeCaption, 100);
        columns << GridColumn::forField(l.nameField, l.nameCaption.isEmpty() ? l.item : l.nameCaption, 160)
                << GridColumn::forField(QStringLiteral("Memo"), QStringLiteral("备注"), 240);
        grid->setColumns(columns);
        connect(grid, &DataGrid::cellDoubleClicked, this, [this] { ViewRow(); });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& p) { suipopDetail->popup(grid->mapToGlobal(p)); });
        suiPageControl1->addWidget(grid);
        grids << grid;
        lists << ds;
    }
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("新 增"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = new QPushButton(QStringLiteral("修 改"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete = new QPushButton(QStringLiteral("删 除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnQuit = new QPushButton(QStringLiteral("退 出"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    buttons->addStretch();
    for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnQuit}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Connected after the loop, because the first addItem already moves the index from -1 to 0 and
    // would otherwise call ShowList before the window is set up.
    connect(suicmbDataType, &QComboBox::currentIndexChanged, this, [this](int i) { ShowList(i); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddRow(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditRow(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);
    resize(700, 480);
}

// Translates the captions if needed and then loads the first table.
void TfrmKHBaseData::IniForm() {
    TfrmRootMDI::IniForm();
    if (intLanguage == 1) {
        for (DataGrid* g : grids) TranslateDBGridEh(g);
        // Keeps the combo box from emitting signals while its texts are replaced. The blocker ends
        // with this block, so later choices are signalled again.
        const QSignalBlocker quiet(suicmbDataType);
        for (int i = 0; i < suicmbDataType->count(); ++i)
            suicmbDataType->setItemText(i, TranslateText(KHLookupLists()[i].item));
    }
    // The combo box normally stands on 0 already, in which case setCurrentIndex emits nothing.
    // ShowList is therefore called directly.
    suicmbDataType->setCurrentIndex(0);
    ShowList(0);
}

// An index out of range, such as the -1 of a combo box without a choice, is ignored. The page is
// switched before the query, so it is shown even if opening fails.
void TfrmKHBaseData::ShowList(int index) {
    if (index < 0 || index >= lists.size()) return;
    suiPageControl1->setCurrentIndex(index);
    DataSet* ds = lists[index];
    // A list with rows is not read again; an empty one is.
    if (ds->isActive() && ds->currentRow() >= 0) return;
    try {
        ds->open(FormConnection(), listSql(KHLookupLists()[index]), Condition::all());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

// An empty result means no row is selected, and editing, viewing and deleting stop on it. The page
// index is used unchecked, which holds because the constructor adds at least one page.
QString TfrmKHBaseData::currentKey() const {
    const int i = suiPageControl1->currentIndex();
    DataSet* ds = lists[i];
    if (!ds->isActive() || ds->currentRow() < 0) return QString();
    return ds->text(KHLookupLists()[i].key);
}

// Picks the editor for the current table: the level editor for index 0, otherwise the generic one
// on the base class its clientSet flag asks for. The caller owns the result and has to delete it.
TfrmRootSet* TfrmKHBaseData::CreateEditor(int mode) {
    const int i = suiPageControl1->currentIndex();
    const KHLookupList& l = KHLookupLists()[i];
    TfrmRootSet* editor;
    if (i == 0)
        editor = new TfrmClientLevelEdit(this);
    else if (l.clientSet)
        editor = new ClientLookupEditor(l, this);
    else
        editor = new LookupEditor<TfrmRootSet>(l, this);
    // Set after construction and before exec(), for all three kinds of editor. Mode 1 gets an
    // empty key because the row does not exist yet; the other modes get the current row's key.
    editor->strTableName = l.table;
    editor->strTableKey = l.key;
    editor->strBaseSQL = listSql(l);
    editor->intEdit = mode;
    editor->strKeyValue = mode == 1 ? QString() : currentKey();
    return editor;
}

// The key is read before the editor runs, since a refresh during exec() reopens the list and may
// move the current row. After an add the cursor therefore returns to the row that was current
// before, not to the new one.
void TfrmKHBaseData::openEditor(int mode) {
    const int i = suiPageControl1->currentIndex();
    const QString key = currentKey();
    TfrmRootSet* editor = CreateEditor(mode);
    editor->exec();
    delete editor;
    if (!key.isEmpty()) lists[i]->locate(KHLookupLists()[i].key, key);
}

// The right is tested first, so an operator without it is not asked to set the organisation mark.
// A blank strOrgDptNo, including one of spaces, stops the add.
void TfrmKHBaseData::AddRow() {
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bAdd"))) return;
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    openEditor(1);
}

// The row is tested before the right, so without a selection nothing happens at all.
void TfrmKHBaseData::EditRow() {
    if (currentKey().isEmpty()) return;
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bEdit"))) return;
    openEditor(2);
}

// Also reached by a double click on the grid. Unlike the other actions it asks for no right of its
// own.
void TfrmKHBaseData::ViewRow() {
    if (currentKey().isEmpty()) return;
    openEditor(3);
}

// The right asked for here is bDelete. The refusals and the question come before the transaction,
// so it does not stay open while the user decides. True is returned only after the commit.
bool TfrmKHBaseData::DeleteRow() {
    const int i = suiPageControl1->currentIndex();
    const KHLookupList& l = KHLookupLists()[i];
    const QString key = currentKey();
    if (key.isEmpty()) return false;
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bDelete"))) return false;
    DataSet* ds = lists[i];
    if (ds->hasField(QStringLiteral("SysFlag")) && ds->asInt(QStringLiteral("SysFlag")) == 1) {
        ShowError(QStringLiteral("系统默认，不能删除。"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return false;
    const int row = ds->currentRow();
    Connection& c = FormConnection();
    bool logWritten = false;
    QString logError;
    try {
        // A DbError thrown before commit() skips it and leads to the message below. The table and
        // key column come from the fixed list, as names cannot be bound; the key value is bound.
        TransactionGuard guard(c);
        RefuseIfInUse(c, l.table, key);
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(l.table, l.key), {key}).finish();
        // The log tells only of a delete that happened: it commits with it.
        logWritten = TryWriteUserLog(c, strCurUserName,
                                     TranslateText(QStringLiteral("删除")) + QLatin1Char(' ') +
                                         windowTitle() + TranslateText(QStringLiteral("删除")) + key,
                                     &logError);
        guard.commit();
    } catch (const DbError& e) {
        if (!ReportedAsLostConnection(e)) ShowInfo(QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
        return false;
    }
    // The delete is committed by now; a missing log entry is only reported.
    if (!logWritten) ShowUserLogFailure(logError);
    ds->reopen();
    // Stays at the same position, or on the last row if the end was deleted: index 2 of 3 rows
    // leaves 2, and min(2, 1) gives 1. An emptied list gets no current row.
    if (ds->rowCount() > 0) ds->setCurrentRow(qMin(row, ds->rowCount() - 1));
    return true;
}

// Reopens the shown list when a refresh notice arrives. A list that is not open is left alone, but
// the notice still ends here and does not reach the base class.
bool TfrmKHBaseData::event(QEvent* e) {
    if (e->type() == QEvent::Type(WM_REFRESHLIST)) {
        const int i = suiPageControl1->currentIndex();
        if (i >= 0 && lists[i]->isActive()) lists[i]->reopen();
        e->accept();
        return true;
    }
    return TfrmRootMDI::event(e);
}
