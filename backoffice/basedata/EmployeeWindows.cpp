/*
 * Implements the employee editor, the employee list beside its department tree, and the employee
 * selector. The list and the selector mostly configure their base classes, and each owns an editor
 * of its own. The editor places its fields from one table and then works on dtsBaseInfo: a field
 * hook keeps the shop controls in step with the shop assistant flag, and saving fills the code,
 * checks the required fields, stores the record and then closes or starts the next employee.
 * Values preset or copied into a new record are followed by RememberPresets, so they do not count
 * as typing.
 */
#include "backoffice/basedata/EmployeeWindows.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/PartnerData.h"
#include "backoffice/basedata/ReportShortcuts.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"
#include "core/ui/TypeBase.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kTable = QStringLiteral("JBEmployee");
const QString kKey = QStringLiteral("EmployeeNo");
const QString kCode = QStringLiteral("EmployeeCode");
const QString kName = QStringLiteral("EmployeeName");
const QString kDepartment = QStringLiteral("DepartmentNo");
const QString kDepartmentName = QStringLiteral("DepartmentName");
const QString kShop = QStringLiteral("ShopNo");
const QString kShopGroup = QStringLiteral("ShopTemNo");
const QString kAssistant = QStringLiteral("QTEmployeeFlag");

// The editor's description table: two pairs of caption and control a row.
QVector<PageField> employeeFields() {
    using C = FieldControl;
    // After the control kind come page, row and column. The first string must match the dataset's
    // column name exactly as spelled there, because the control is bound by it. Check boxes carry
    // no label name since their caption is their own text.
    return {
        {"EmployeeCode", "员工编号", "lblEmployeeCode", "suidbEmployeeCode", C::Edit, 0, 0, 0},
        {"EmployeeName", "员工名称", "lblEmployeeName", "suidbEmployeeName", C::Edit, 0, 0, 1},
        {"DepartmentName", "部    门", "lblDepartment", "suiDepartment", C::Picker, 0, 1, 0, "btDepartment"},
        {"Sex", "性    别", "lblSex", "cmbSex", C::Combo, 0, 1, 1},
        {"Diploma", "学    历", "lblDiploma", "cmbDiploma", C::Combo, 0, 2, 0},
        {"Age", "年    龄", "lblAge", "suidbAge", C::Edit, 0, 2, 1},
        {"BirthDay", "出生日期", "lblBirthDate", "dbBirthDate", C::Date, 0, 3, 0},
        {"JoinDate", "入职日期", "lblJoinDate", "dbJoinDate", C::Date, 0, 3, 1},
        {"Telephoe", "联系电话", "lblPhone", "suidbPhone", C::Edit, 0, 4, 0},
        {"MobilePhone", "手    机", "lblMobilePhone", "suidbMobilePhone", C::Edit, 0, 4, 1},
        {"Fax", "传    真", "lblFax", "suidbFax", C::Edit, 0, 5, 0},
        {"Email", "Email", "lblEmail", "suidbEmail", C::Edit, 0, 5, 1},
        {"IdCard", "身份证号", "lblIDCard", "suidbIDCard", C::Edit, 0, 6, 0},
        {"Duty", "职    位", "lblDuty", "suidbDuty", C::Edit, 0, 6, 1},
        {"Wage", "工    资", "lblWage", "suidbWage", C::Edit, 0, 7, 0},
        {"TSRate", "提成率(%)", "lblTsRate", "suidbTsRate", C::Edit, 0, 7, 1},
        {"CountermanFlag", "业务员", "", "suichkCountMan", C::Check, 0, 8, 0},
        {"StopFlag", "停用", "", "suichkStop", C::Check, 0, 8, 1},
        {"QTEmployeeFlag", "导购员", "", "suidbQTEmployee", C::Check, 0, 9, 0},
        {"ShopNo", "所 属 店", "lblShop", "suidbShop", C::Lookup, 0, 9, 1},
        {"Memo", "备    注", "lblMemo", "suiDBMemo", C::Memo, 0, 10, 0},
        {"ShopTemNo", "所属柜组", "lblShopTem", "ShopTemNo", C::Lookup, 0, 11, 0},
    };
}

} // namespace

// ---- the editor ---------------------------------------------------------------------------------

TfrmEmployeeEdit::TfrmEmployeeEdit(QWidget* owner) : TfrmPagedEdit(owner, QStringLiteral("frmEmployeeEdit")) {
    setWindowTitle(QStringLiteral("员工资料编辑"));
    dtsShop = new DataSet(this);
    dtsShop->setObjectName(QStringLiteral("dtsShop"));
    dtsShopTem = new DataSet(this);
    dtsShopTem->setObjectName(QStringLiteral("dtsShopTem"));

    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    pnlFields = new QWidget(pnlBody);
    pnlFields->setObjectName(QStringLiteral("pnlFields"));
    body->addWidget(pnlFields, 1);
    // Must come before the lookups below, which find only fields that have been placed.
    PlacePageControls({pnlFields}, employeeFields());
    SetCodeNumbering(kCode, kEmployeeCodeWidth);

    // These casts rely on the kind given in employeeFields: changing a field's FieldControl there
    // means changing the member's type and the cast here too. Nothing checks this at run time.
    suidbEmployeeCode = static_cast<TsuiDBEdit*>(Control(kCode));
    suidbEmployeeName = static_cast<TsuiDBEdit*>(Control(kName));
    suiDepartment = static_cast<TsuiDBEdit*>(Control(kDepartmentName));
    btDepartment = PickButton(kDepartmentName);
    cmbSex = static_cast<TsuiDBComboBox*>(Control(QStringLiteral("Sex")));
    cmbDiploma = static_cast<TsuiDBComboBox*>(Control(QStringLiteral("Diploma")));
    suichkCountMan = static_cast<TsuiDBCheckBox*>(Control(QStringLiteral("CountermanFlag")));
    suichkStop = static_cast<TsuiDBCheckBox*>(Control(QStringLiteral("StopFlag")));
    suidbQTEmployee = static_cast<TsuiDBCheckBox*>(Control(kAssistant));
    lblShop = Caption(kShop);
    suidbShop = static_cast<TsuiDBLookupCombo*>(Control(kShop));
    ShopTemNo = static_cast<TsuiDBLookupCombo*>(Control(kShopGroup));

    // Stored as the Chinese words, shown in the program's language.
    for (const char* sex : {"男", "女"})
        cmbSex->addKeyItem(QString::fromUtf8(sex), QString::fromUtf8(sex));
    for (const char* d : {"小学", "初中", "中专", "高中", "大专", "本科", "硕士", "博士"})
        cmbDiploma->addKeyItem(QString::fromUtf8(d), QString::fromUtf8(d));
    // The list datasets are connected while still closed; openShops fills them whenever a record
    // is opened.
    suidbShop->setListSource(dtsShop, kShop, QStringLiteral("ShopNAme"));
    ShopTemNo->setListSource(dtsShopTem, kShopGroup, QStringLiteral("ShopTemName"));
    Caption(kShopGroup)->setVisible(false);
    ShopTemNo->setVisible(false);

    connect(btDepartment, &QPushButton::clicked, this, [this] { btDepartmentClick(); });
    // The hook catches changes made by code as well as by the controls, so the shop rules do not
    // depend on how the flag was set.
    dtsBaseInfo->addFieldHook([this](DataSet&, int field) { fieldChanged(field); });
    resize(620, 470);
}

void TfrmEmployeeEdit::IniForm() {
    TfrmPagedEdit::IniForm();
    DataSet& ds = *dtsBaseInfo;
    // Without an open record there is nothing to preset or show, so the rest is skipped.
    if (!ds.isActive()) return;
    if (intEdit == 1 && ds.currentRow() >= 0) {
        // A new employee is a salesperson, in the department chosen in the list's tree.
        ds.setValue(QStringLiteral("CountermanFlag"), 1);
        if (!strTypeNOValue.isEmpty()) {
            // Number and name are set together: the number is what the record refers to, the name
            // is what the picker shows.
            ds.setValue(kDepartment, strTypeNOValue);
            ds.setValue(kDepartmentName, strTypeNameValue);
        }
        // Comes after the presets, so closing an untouched new employee does not count as losing
        // changes.
        RememberPresets();
    }
    suidbQTEmployee->setVisible(true);
    openShops();
    TranslateComboBox(cmbSex);
    TranslateComboBox(cmbDiploma);
    // Takes the visibility from the record just opened; otherwise the shop would stay as the
    // previous employee left it.
    showShop();
    suidbEmployeeCode->setFocus();
}

// Loads all shops and all counter groups; fieldChanged narrows the groups once a shop is chosen. A
// database error is reported and the editor stays open, and if the shops fail the groups are not
// tried.
void TfrmEmployeeEdit::openShops() {
    Connection& c = RecordConnection();
    try {
        dtsShop->open(c, QStringLiteral("SELECT * FROM QTShop ORDER BY ShopCode"));
        dtsShopTem->open(c, QStringLiteral("SELECT * FROM QTShopTem ORDER BY ShopTemCode"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

// Replaces the full list of groups with those of one shop until openShops runs again.
void TfrmEmployeeEdit::openShopGroups(const QString& shopNo) {
    try {
        dtsShopTem->open(RecordConnection(),
                         QStringLiteral("SELECT * FROM QTShopTem WHERE ShopNo=? ORDER BY ShopTemCode"),
                         {shopNo});
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

// A null flag or a missing row counts as no assistant, so the shop is hidden then.
void TfrmEmployeeEdit::showShop() {
    const bool assistant =
        dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0 && dtsBaseInfo->asInt(kAssistant) == 1;
    lblShop->setVisible(assistant);
    suidbShop->setVisible(assistant);
}

// Runs for every changed field and acts on two. Clearing the assistant flag empties shop and
// group, so a hidden control never keeps a value the operator cannot see; a changed shop reloads
// its groups.
void TfrmEmployeeEdit::fieldChanged(int field) {
    DataSet& ds = *dtsBaseInfo;
    const QString name = ds.field(field).name;
    if (name.compare(kAssistant, Qt::CaseInsensitive) == 0) {
        // No longer a shop assistant: no shop, no counter.
        if (ds.asInt(kAssistant) != 1) {
            // The null checks avoid writing, and so reporting, a change where the field is already
            // empty.
            if (!ds.isNull(kShop)) ds.setValue(kShop, QVariant());
            if (!ds.isNull(kShopGroup)) ds.setValue(kShopGroup, QVariant());
        }
        showShop();
    } else if (name.compare(kShop, Qt::CaseInsensitive) == 0) {
        openShopGroups(ds.text(kShop));
    }
}

void TfrmEmployeeEdit::btDepartmentClick() {
    // The button is disabled in view mode, but the method is public and can be called directly.
    if (intEdit == 3) return;
    // The tree has this editor as its parent, yet the pointer deletes it on leaving; a deleted
    // child removes itself from its parent, so it is not deleted twice.
    const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(QStringLiteral("frmDepartMent"), this));
    if (!tree) return;
    tree->exec();
    // Closing the tree without a choice leaves the employee's department as it was.
    if (tree->strReturnTypeNo.isEmpty()) return;
    SetRecordValue(kDepartment, tree->strReturnTypeNo);
    SetRecordValue(kDepartmentName, tree->strReturnTypeName);
    strPickedTypeNo.clear();
    strPickedTypeName.clear();
}

// Last adjustments inside the saving transaction, where the final code can be taken under the
// table's lock.
void TfrmEmployeeEdit::PrepareRecord(Connection& c) {
    TakeCodeUnderLock(c);
    DataSet& ds = *dtsBaseInfo;
    // A department of spaces or an empty text is stored as NULL, so that "no department" has one
    // form in the table.
    if (ds.text(kDepartment).trimmed().isEmpty() && !ds.isNull(kDepartment))
        ds.setValue(kDepartment, QVariant());
    if (ds.isNull(QStringLiteral("StopFlag"))) ds.setValue(QStringLiteral("StopFlag"), 0);
}

// The order matters: controls are committed, the code is filled, the fields are checked, and only
// then is the record saved. Each failed check returns with the editor still open.
void TfrmEmployeeEdit::suibtSaveClick() {
    // Saving can also be asked for by a direct call, which a disabled button alone would not stop.
    if (!suibtSave->isEnabled()) return;
    // The checks below read dtsBaseInfo, not the controls, so text still being typed has to reach
    // the record first.
    CommitControlEdits();
    // The code first, before anything is checked: the operator sees the one it will get.
    if (!FillEmptyCode()) return;
    if (!RequireFilled(kName, QStringLiteral("员工姓名"), suidbEmployeeName)) return;
    if (!RequireFilled(kCode, QStringLiteral("员工编号"), suidbEmployeeCode)) return;
    // The shop is only required of a shop assistant; for others its control is hidden and could
    // not take the focus.
    if (dtsBaseInfo->asInt(kAssistant) == 1 &&
        !RequireFilled(kShop, QStringLiteral("导购员所属店"), suidbShop))
        return;
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        // The input stays in place for another try, and the filled code is not forgotten, so it
        // can be taken anew.
        ReportSaveFailure(e);
        return;
    }
    // Only after success: the code now belongs to a stored employee. If it were still remembered,
    // codeToTake would see a record holding it as not yet numbered and could give that employee
    // another code.
    ForgetFilledCode();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        // The new row starts with values copied from the saved employee; those not cleared below
        // stay as a starting point.
        AddData();
        // The copied code and department belong to the employee just saved.
        if (dtsBaseInfo->state() == DataSetState::Insert) {
            for (const QString& f : {kCode, kDepartment, kDepartmentName})
                dtsBaseInfo->setValue(f, QVariant());
            // The copied values are taken as presets, so leaving now without typing does not count
            // as unsaved work.
            RememberPresets();
        }
        // Choosing a shop for the last employee narrowed the counter groups to that shop; the next
        // one starts with all of them.
        openShops();
        suidbEmployeeCode->setFocus();
    } else {
        accept();
    }
}

// ---- the list -----------------------------------------------------------------------------------

TfrmEmployeeInfo::TfrmEmployeeInfo(QWidget* owner)
    : TfrmRootBaseInfo(owner, QStringLiteral("frmEmployeeInfo")) {
    setWindowTitle(QStringLiteral("员工资料"));
    strMDataSQL = QStringLiteral("SQLEmployee");
    // A condition that holds for every row, so the list starts unfiltered and further conditions
    // can be joined with AND.
    strWhere = QStringLiteral("1=1");
    strMTableName = kTable;
    strBTableKey = kKey;
    // The prefixes here and in strTypeFilterField are table aliases and must match those used in
    // the list's query.
    strSearchFields = {QStringLiteral("a.EmployeeCode"), QStringLiteral("a.EmployeeName")};
    strTypeTableName = QStringLiteral("JBDepartMent");
    strBTypeNo = kDepartment;
    strBTypeCode = QStringLiteral("DepartmentCode");
    strBTypeName = kDepartmentName;
    strParentFieldName = QStringLiteral("ParentNo");
    blnTreeByParent = true;
    strTypeFilterField = QStringLiteral("d.AutoCode");
    frmSRootSet = new TfrmEmployeeEdit(this);
    // Sex and education are stored in Chinese; every opening shows them in the program's language.
    connect(dtsBaseData, &DataSet::reset, this, [this] {
        // Translating changes the dataset that sent the signal, so m_translating keeps a reset
        // raised meanwhile from starting a second pass. The fields are translated only when
        // intLanguage is 1.
        if (m_translating || intLanguage != 1) return;
        m_translating = true;
        TranslateDataSetFields(*dtsBaseData, QStringLiteral("Sex,Diploma"));
        m_translating = false;
    });
}

void TfrmEmployeeInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    // The base may end without an opened list; the report shortcuts are then left out.
    if (!isOpened()) return;
    AddReportShortcuts(*this, EmployeeReportItems());
}

// ---- the selector -------------------------------------------------------------------------------

TfrmSelectEmployee::TfrmSelectEmployee(QWidget* owner)
    : TfrmSelect(owner, QStringLiteral("frmSelectEmployee")) {
    setWindowTitle(QStringLiteral("选择员工"));
    strMDataSQL = QStringLiteral("SQLSelectEmployee");
    // This names the employee list's form, not the selector's own, so both go by the same module.
    strRightModuleNo = QStringLiteral("frmEmployeeInfo");
    strMTableName = kTable;
    strTableKey = kKey;
    strCodeFieldName = kCode;
    strNameFieldName = kName;
    strTypeTableName = QStringLiteral("JBDepartMent");
    strBTypeNo = kDepartment;
    strBTypeCode = QStringLiteral("DepartmentCode");
    strBTypeName = kDepartmentName;
    strParentFieldName = QStringLiteral("ParentNo");
    blnTreeByParent = true;
    strAutoCodeFieldName = QStringLiteral("d.AutoCode");
    // A separate editor from the list's, owned by this selector, so the two share no record state.
    frmSRootSet = new TfrmEmployeeEdit(this);
}
