/*
 * Builds the windows for settlement accounts and for expense and income items: a list, a record
 * editor and a selector for each. The lists and selectors are mostly settings handed to their base
 * classes (query name, table, key and columns), and both create the same editor class as
 * frmSRootSet. The editors place bound fields on a grid and then hook into the save: CheckFields
 * turns down incomplete input, PrepareRecord completes the record with the connection at hand, and
 * for accounts SaveDetails moves the balance by the amount worked out there. The expense editor
 * also carries the tree's category as a preset until the item is written or another category is
 * picked.
 */
#include "backoffice/basedata/AccountWindows.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/StoreData.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/TypeBase.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

// ---- settlement accounts -------------------------------------------------------------------------------

TfrmRePayEdit::TfrmRePayEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmRePayEdit")) {
    setWindowTitle(QStringLiteral("结算账户编辑"));
    // Stays empty until IniForm, which has the record's connection to fill it with.
    dtsSubjects = new DataSet(this);
    dtsSubjects->setObjectName(QStringLiteral("dtsSubjects"));
    EditorField code{QStringLiteral("AccSubjectCode"), QStringLiteral("账户编号"),
                     QStringLiteral("lblAccSubjectCode"), QStringLiteral("suidbAccSubjectCode")};
    code.required = true;
    EditorField name{QStringLiteral("AccSubjectName"), QStringLiteral("账户名称"),
                     QStringLiteral("lblAccSubjectName"), QStringLiteral("suidbAccSubjectName")};
    name.required = true;
    const EditorField bank{QStringLiteral("BankNo"), QStringLiteral("银行账号"), QStringLiteral("lblBankNo"),
                           QStringLiteral("suidbBankNo")};
    // PlaceFields creates the labels and edits, so the lookups by field name below work only after
    // it.
    QGridLayout* grid = PlaceFields({code, name, bank});
    suidbAccSubjectCode = FieldEdit(code.field);
    suidbAccSubjectName = FieldEdit(name.field);
    suidbBankNo = FieldEdit(bank.field);

    QWidget* host = grid->parentWidget();
    lblTypeNo = new QLabel(QStringLiteral("会计科目"), host);
    lblTypeNo->setObjectName(QStringLiteral("lblTypeNo"));
    cmbTypeNo = new TsuiDBLookupCombo(host);
    cmbTypeNo->setObjectName(QStringLiteral("cmbTypeNo"));
    // The list shows TypeName but gives back TypeNo, and that key is what the next line binds to
    // the record.
    cmbTypeNo->setListSource(dtsSubjects, QStringLiteral("TypeNo"), QStringLiteral("TypeName"));
    cmbTypeNo->setDataField(dtsBaseInfo, QStringLiteral("TypeNo"));
    // Taken before the subject's widgets go in, so it is the first row past the fields placed so
    // far.
    const int row = grid->rowCount();
    grid->addWidget(lblTypeNo, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(cmbTypeNo, row, 1);

    // The opening amount last, as the running balance starts from it.
    const EditorField opening{QStringLiteral("BeginAmount"), QStringLiteral("期初金额"),
                              QStringLiteral("lblBeginAmount"), QStringLiteral("suidbBeginAmount")};
    PlaceFields({opening});
    suidbBeginAmount = FieldEdit(opening.field);
    // PlaceFields numbers its rows by its own fields: the subject row goes between.
    int r = 0, c = 0, rs = 0, cs = 0;
    // With the three fields on rows 0 to 2, row is 3. If the opening amount was also put on row 3,
    // its label and edit move to row 4; if it landed elsewhere, it is left there.
    grid->getItemPosition(grid->indexOf(suidbBeginAmount), &r, &c, &rs, &cs);
    if (r == row) {
        QLabel* label = FieldLabel(opening.field);
        // removeWidget only takes a widget out of the layout. It stays a child of its parent, so
        // it can be added again at another row.
        grid->removeWidget(label);
        grid->removeWidget(suidbBeginAmount);
        grid->addWidget(label, row + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(suidbBeginAmount, row + 1, 1);
    }
    // The empty row past the last one takes the spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(grid->rowCount(), 1);
    resize(420, 260);
}

// A DbError while reading the subjects is reported and goes no further, so the base class still
// sets up the record.
void TfrmRePayEdit::IniForm() {
    // The subjects first, so the record's subject finds its item.
    try {
        OpenMoneySubjects(RecordConnection(), *dtsSubjects);
        TranslateSubjectClasses(*dtsSubjects, QStringLiteral("TypeName"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
    TfrmBaseDataEdit::IniForm();
    suidbAccSubjectCode->setFocus();
}

// The base check covers the fields marked required in the constructor, code and name. The subject
// is a combo outside that list, so it is tested here by its shown text; blanks alone count as
// empty.
bool TfrmRePayEdit::CheckFields() {
    if (!CheckRequiredFields()) return false;
    if (cmbTypeNo->currentText().trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("会计科目")));
        return false;
    }
    return true;
}

// Works out the shift but does not apply it; SaveDetails does that. An opening amount stored as
// 100 and edited to 250 gives a shift of 150, and one lowered to 80 gives -20. A subject that no
// longer qualifies throws before the shift is touched.
void TfrmRePayEdit::PrepareRecord(Connection& c) {
    DataSet& ds = *dtsBaseInfo;
    // The subject may have left "货币资金" since the list was read.
    if (!IsMoneySubject(c, ds.text(QStringLiteral("TypeNo"))))
        throw DbError(EmptyFieldText(QStringLiteral("会计科目")));
    // The balance moves by what the opening amount changed from the stored
    // one, read under the table's lock: a second editor's change counts too.
    m_balanceShift =
        ds.asDecimal(QStringLiteral("BeginAmount")) - StoredOpeningAmount(c, ds.text(strTableKey));
    ZeroWhenNull(ds, QStringLiteral("BeginAmount"));
}

// The shift is reset once it is applied, so it cannot count twice. Should the move throw, the old
// value stays, but PrepareRecord assigns a new one before it is used again.
void TfrmRePayEdit::SaveDetails(Connection& c) {
    MoveAccountBalance(c, strKeyValue, m_balanceShift);
    m_balanceShift = Decimal();
}

TfrmRePayTypeInfo::TfrmRePayTypeInfo(QWidget* owner)
    : TfrmRootBaseInfo(owner, QStringLiteral("frmRePayTypeInfo")) {
    setWindowTitle(QStringLiteral("结算账户"));
    strMDataSQL = QStringLiteral("SQLRePayTypeInfo");
    // A condition that is true for each row, so that further conditions can be joined on with AND.
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBAccountDetail");
    strBTableKey = QStringLiteral("AccSubjectNo");
    // The prefix is a table alias, so the query named in strMDataSQL has to define a.
    strSearchFields = {QStringLiteral("a.AccSubjectCode"), QStringLiteral("a.AccSubjectName")};
    frmSRootSet = new TfrmRePayEdit(this);
    // Each opening reads the stored names again, so a translation made once would be lost at the
    // next refresh.
    TranslateOnEachOpening(dtsBaseData,
                           [](DataSet& ds) { TranslateSubjectClasses(ds, QStringLiteral("TypeName")); });
}

// Opening may fail in the base class; the report shortcuts are added only to a list that did open.
void TfrmRePayTypeInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    if (!isOpened()) return;
    AddReportShortcuts(*this,
                       {"N106", "N107", "-", "N112", "N113", "-", "NReportBankTotal", "NReportBankDetail"});
}

TfrmSelectRePay::TfrmSelectRePay(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectRePay")) {
    setWindowTitle(QStringLiteral("选择结算账户"));
    strMDataSQL = QStringLiteral("SQLSelectRePay");
    // Names the list window's module, so the selector has no rights entry of its own.
    strRightModuleNo = QStringLiteral("frmRePayTypeInfo");
    strTableKey = QStringLiteral("AccSubjectNo");
    strCodeFieldName = QStringLiteral("AccSubjectCode");
    strNameFieldName = QStringLiteral("AccSubjectName");
    strMTableName = QStringLiteral("JBAccountDetail");
    frmSRootSet = new TfrmRePayEdit(this);
}

// ---- expense and income items --------------------------------------------------------------------------

TfrmExepenseEdit::TfrmExepenseEdit(QWidget* owner)
    : TfrmBaseDataEdit(owner, QStringLiteral("frmExepenseEdit")) {
    setWindowTitle(QStringLiteral("费用/收入类别编辑"));
    // Unlike the account editor, no field is marked required here: CheckFields tests them itself,
    // with captions that differ from the labels (费用编号 in the message, 项目编号 on the form).
    const EditorField code{QStringLiteral("ExpenseCode"), QStringLiteral("项目编号"),
                           QStringLiteral("lblExpenseCode"), QStringLiteral("suidbExpenseCode")};
    const EditorField name{QStringLiteral("ExpenseName"), QStringLiteral("项目名称"),
                           QStringLiteral("lblExpenseName"), QStringLiteral("suidbExpenseName")};
    // The category's name: shown in a bound edit whose column the table does not have.
    const EditorField type{QStringLiteral("TypeName"), QStringLiteral("项目类别"),
                           QStringLiteral("lblTypeName"), QStringLiteral("edtTypeName")};
    const EditorField memo{QStringLiteral("Memo"), QStringLiteral("备    注"), QStringLiteral("lblMemo"),
                           QStringLiteral("suidbMemo")};
    QGridLayout* grid = PlaceFields({code, name, type, memo});
    suidbExpenseCode = FieldEdit(code.field);
    suidbExpenseName = FieldEdit(name.field);
    suidbMemo = FieldEdit(memo.field);
    lblTypeName = FieldLabel(type.field);
    // edtTypeName is declared as a plain QLineEdit, so calls that need the bound type go through
    // this local pointer.
    TsuiDBEdit* typeEdit = FieldEdit(type.field);
    typeEdit->setDataReadOnly(true);
    edtTypeName = typeEdit;
    btnType = AddPickButton(grid, typeEdit, "btnType");
    grid->setRowStretch(grid->rowCount(), 1);
    connect(btnType, &QPushButton::clicked, this, [this] { btnTypeClick(); });
    resize(400, 220);
}

// The preset is taken anew at each start, and any mode but 1 (a new item) clears it, so a category
// from an earlier use cannot reach an existing item.
void TfrmExepenseEdit::IniForm() {
    m_presetTypeNo = intEdit == 1 ? strTypeNOValue : QString();
    TfrmBaseDataEdit::IniForm();
    // A new item starts in the category chosen in the list's tree: its name
    // is shown, and its key becomes the item's when the item is written
    // (unless another is picked). Shown only, it is no change to ask about.
    DataSet& ds = *dtsBaseInfo;
    if (intEdit == 1 && !m_presetTypeNo.isEmpty() && ds.isActive() && ds.currentRow() >= 0 &&
        ds.hasField(QStringLiteral("TypeName")))
        ds.setDisplayValue(ds.currentRow(), ds.fieldIndex(QStringLiteral("TypeName")), strTypeNameValue);
    suidbExpenseCode->setFocus();
}

// The base class decides unless a new item still carries its preset. In that case a row holding
// only the category's name gives false, and typing a code such as 01 gives true. Once SetCategory
// has cleared the preset, the base class decides again.
bool TfrmExepenseEdit::HasUnsavedChanges() const {
    const DataSet& ds = *dtsBaseInfo;
    if (m_presetTypeNo.isEmpty() || !ds.isActive() || ds.state() != DataSetState::Insert)
        return TfrmBaseDataEdit::HasUnsavedChanges();
    // A new item holding only the preset category's name holds nothing typed.
    const int shownName = ds.fieldIndex(QStringLiteral("TypeName"));
    for (int f = 0; f < ds.fieldCount(); ++f) {
        if (f == shownName) continue;
        const QVariant v = ds.value(f);
        // An edit that was typed in and emptied may leave an empty string instead of null; neither
        // counts as input. A value of another type counts as soon as it is not null, even a 0.
        if (!IsNullValue(v) && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) return true;
    }
    return false;
}

// The button is no bound field, so it is switched here. btnTypeClick tests mode 3 as well, because
// Enter in the category edit calls it without the button.
void TfrmExepenseEdit::SetEditControlsEnabled() {
    TfrmBaseDataEdit::SetEditControlsEnabled();
    btnType->setEnabled(intEdit != 3);
}

// Enter, on the main keys or the keypad, opens the picker while the category edit has the focus.
// Returning true keeps the key from the base class's handling.
bool TfrmExepenseEdit::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == edtTypeName) {
        btnTypeClick();
        return true;
    }
    return TfrmBaseDataEdit::FormKeyDown(focused, e);
}

void TfrmExepenseEdit::btnTypeClick() {
    if (intEdit == 3 || !dtsBaseInfo->isActive()) return;
    // The picker has this window as owner, yet the unique_ptr deletes it on return; Qt then takes
    // it off the owner's child list, so it is not deleted twice.
    const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(QStringLiteral("frmExpenseType"), this));
    if (!tree) return;
    tree->exec();
    // The outcome is read from the returned key and not from exec's result. An empty key means
    // nothing was picked, and the present category stays.
    if (tree->strReturnTypeNo.isEmpty()) return;
    SetCategory(tree->strReturnTypeNo, tree->strReturnTypeName);
}

// Writes key and name together, as the record keeps the key while the form shows the name.
// Dropping the preset first makes this choice an ordinary change for HasUnsavedChanges.
void TfrmExepenseEdit::SetCategory(const QString& typeNo, const QString& typeName) {
    m_presetTypeNo.clear();
    dtsBaseInfo->setValue(QStringLiteral("TypeNo"), typeNo);
    if (dtsBaseInfo->hasField(QStringLiteral("TypeName")))
        dtsBaseInfo->setValue(QStringLiteral("TypeName"), typeName);
}

bool TfrmExepenseEdit::CheckFields() {
    CommitControlEdits();
    // Text still being typed sits in the control, so it is committed before the loop reads the
    // record.
    const struct {
        const char* field;
        const char* caption;
    } required[] = {{"ExpenseCode", "费用编号"}, {"ExpenseName", "费用名称"}};
    for (const auto& r : required)
        if (dtsBaseInfo->text(QString::fromLatin1(r.field)).trimmed().isEmpty()) {
            ShowInfo(EmptyFieldText(QString::fromUtf8(r.caption)));
            return false;
        }
    // The shown name is tested because TypeNo is still empty for a preset category until
    // PrepareRecord fills it.
    if (edtTypeName->text().trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("费用项目类别")));
        return false;
    }
    return true;
}

// A category already on the record wins over the preset. Without this step an item left in the
// tree's category would show its name but be written without its key.
void TfrmExepenseEdit::PrepareRecord(Connection&) {
    if (!m_presetTypeNo.isEmpty() && dtsBaseInfo->text(QStringLiteral("TypeNo")).isEmpty())
        dtsBaseInfo->setValue(QStringLiteral("TypeNo"), m_presetTypeNo);
}

void TfrmExepenseEdit::PrepareNextRecord() {
    // The next item's category is chosen afresh.
    m_presetTypeNo.clear();
    // Key and name are cleared together: a name left behind would pass CheckFields, which looks at
    // the name alone.
    dtsBaseInfo->setValue(QStringLiteral("TypeNo"), QVariant());
    if (dtsBaseInfo->hasField(QStringLiteral("TypeName")))
        dtsBaseInfo->setValue(QStringLiteral("TypeName"), QVariant());
}

TfrmExpenseInfo::TfrmExpenseInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmExpenseInfo")) {
    setWindowTitle(QStringLiteral("费用/收入项目资料"));
    strMDataSQL = QStringLiteral("SQLExpense");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBExpense");
    strBTableKey = QStringLiteral("ExpenseNo");
    strSearchFields = {QStringLiteral("a.ExpenseCode"), QStringLiteral("a.ExpenseName")};
    strTypeTableName = QStringLiteral("JBExpenseType");
    strBTypeNo = QStringLiteral("TypeNo");
    strBTypeCode = QStringLiteral("TypeCode");
    strBTypeName = QStringLiteral("TypeName");
    blnTreeByParent = true; // its two top rows have keys of their own length
    // Alias b here and alias a in the search fields must both exist in the query named above.
    strTypeFilterField = QStringLiteral("b.AutoCode");
    frmSRootSet = new TfrmExepenseEdit(this);
}

void TfrmExpenseInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    if (!isOpened()) return;
    AddReportShortcuts(
        *this, {"N148", "N149", "-", "N154", "N155", "-", "N142", "N143", "-", "N4", "N5", "-", "N7", "N8"});
}

TfrmSelectExpense::TfrmSelectExpense(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectExpense")) {
    setWindowTitle(QStringLiteral("选择费用/收入项目"));
    strMDataSQL = QStringLiteral("SQLSelectExpense");
    strRightModuleNo = QStringLiteral("frmExpenseInfo");
    strTableKey = QStringLiteral("ExpenseNo");
    strCodeFieldName = QStringLiteral("ExpenseCode");
    strNameFieldName = QStringLiteral("ExpenseName");
    strMTableName = QStringLiteral("JBExpense");
    strTypeTableName = QStringLiteral("JBExpenseType");
    strBTypeNo = QStringLiteral("TypeNo");
    strBTypeCode = QStringLiteral("TypeCode");
    strBTypeName = QStringLiteral("TypeName");
    strParentFieldName = QStringLiteral("ParentNo");
    blnTreeByParent = true;
    strAutoCodeFieldName = QStringLiteral("AutoCode");
    frmSRootSet = new TfrmExepenseEdit(this);
}

// blnIncomeExpense has to be set before this runs, as it is read only here. The base class goes
// first because it prepares the tree searched below.
void TfrmSelectExpense::IniForm() {
    TfrmSelect::IniForm();
    // The two top categories: income first, expenditure second. The other-income
    // document asks for income; everything else shows the expenditure items.
    QTreeWidgetItem* root = suiTreeSelect->topLevelItem(0);
    if (!root) return;
    // Qt returns null for a child that does not exist, so a tree with fewer categories keeps the
    // base class's selection.
    QTreeWidgetItem* category = root->child(blnIncomeExpense ? 0 : 1);
    if (!category) return;
    suiTreeSelect->setCurrentItem(category);
    // Making an item current does not count as a click in Qt, so the handler is called directly to
    // show that category's items.
    suiTreeSelectClick(category);
}

void TfrmSelectExpense::FormShow() {
    TfrmSelect::FormShow();
    // Comes after the base class's own steps so that the focus ends on the tree.
    suiTreeSelect->setFocus();
}
