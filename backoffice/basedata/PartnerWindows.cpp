/*
 * Provides the client and supplier windows from one shared editor, list and selector setup, plus a
 * small editor and list for client levels. A PartnerKind supplies the names and captions that
 * differ. The concrete partner editors call Build() in their constructors to create pages and
 * controls, and IniForm() later fills them. Saving commits the controls, settles code and name and
 * runs SaveRecord(); within that save PrepareRecord() works out how far the balance moves and
 * SaveDetails() applies it. The lists and selectors create the matching editor as their child.
 */
#include "backoffice/basedata/PartnerWindows.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/ReportShortcuts.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SelectSearch.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"
#include "core/ui/TypeBase.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kEmployeeNo = QStringLiteral("EmployeeNo");
const QString kEmployeeName = QStringLiteral("EmployeeName");
const QString kPreAmount = QStringLiteral("PreAmount");
const QString kStopFlag = QStringLiteral("StopFlag");

// Compares addresses, not contents: only the object that ClientKind() returns counts as a client,
// and a copy of it would get the supplier's fields and captions.
bool isClient(const PartnerKind& kind) {
    return &kind == &ClientKind();
}

// The partner's table of fields on its first three pages; the captions that
// differ between clients and suppliers come from the kind.
QVector<PageField> partnerFields(const PartnerKind& kind) {
    using C = FieldControl;
    const bool client = isClient(kind);
    // The three numbers place a field by page, row and column: MobilePhone at 0, 3, 1 stands on
    // the first page beside TelePhone at 0, 3, 0. Places 0, 2, 1 and 0, 8, 1 and the whole of row
    // 7 are left free for the fields that the client editor adds.
    QVector<PageField> f = {
        {kind.codeField, kind.codeCaption, "lblCode", "suidbCode", C::Edit, 0, 0, 0},
        {kind.nameField, kind.nameCaption, "lblName", "suidbName", C::Edit, 0, 0, 1},
        {kind.typeNameField, "所属类别", "lblType", "suiType", C::Picker, 0, 1, 0, "btType"},
        {"EmployeeName", "业务员", "lblEmployee", "suiEmployee", C::Picker, 0, 1, 1, "btEmployee"},
        {"LinkMan", "联系人", "lblLinkMan", "suidbLinkMan", C::Edit, 0, 2, 0},
        {"TelePhone", "联系电话", "lblTelePhone", "suidbTelePhone", C::Edit, 0, 3, 0},
        {"MobilePhone", "手  机", "lblMobilePhone", "suidbMobilePhone", C::Edit, 0, 3, 1},
        {"Fax", "传  真", "lblFax", "suidbFax", C::Edit, 0, 4, 0},
        {"PostNo", "邮    编", "lblPostNo", "suidbPostNo", C::Edit, 0, 4, 1},
        {"Email", "Email", "lblEmail", "suidbEmail", C::Edit, 0, 5, 0},
        {"Url", "网    址", "lblUrl", "suidbUrl", C::Edit, 0, 5, 1},
        {"Address", "通讯地址", "lblAddress", "suidbAddress", C::Edit, 0, 6, 0},
        {"SendAddress", client ? "送货地址" : "收货地址", "lblSendAddress", "suidbSendAddress", C::Edit, 0, 6,
         1},
        {kStopFlag, "停用", "", "suichkStop", C::Check, 0, 8, 0},
        {client ? "SDayMax" : "PDayMax", "信用天数", "lblDayMax", "suidbDayMax", C::Edit, 1, 0, 0},
        {client ? "SAmountMax" : "PAmountMax", "信用金额", "lblAmountMax", "suidbAmountMax", C::Edit, 1, 0,
         1},
        {"PriceLevel", client ? "售价级别" : "进价级别", "lblPriceLevel", "cmbPriceLevel", C::Combo, 1, 1, 0},
        {"AccounType", "结帐类型", "lblAccounType", "cmbAccounType", C::Combo, 1, 1, 1},
        {"BankNo", "开户银行", "lblBankNo", "suidbBankNo", C::Edit, 1, 2, 0},
        {"BankAccount", "银行账号", "lblBankAccount", "suidbBankAccount", C::Edit, 1, 2, 1},
        {"Memo", "备    注", "lblMemo", "suidbMemo", C::Memo, 1, 3, 0},
        {kPreAmount, client ? "期初应收" : "期初应付", "lblPreAmount", "suidbPreAmount", C::Edit, 2, 0, 0},
        {client ? "SaleAmount" : "BuyAmount", client ? "销售总金额" : "采购总金额", "lblTotalAmount",
         "suidbTotalAmount", C::Edit, 2, 1, 0},
        {client ? "SaleCount" : "BuyCount", client ? "销售总次数" : "采购总次数", "lblTotalCount",
         "suidbTotalCount", C::Edit, 2, 1, 1},
    };
    return f;
}

} // namespace

// ---- the partner editor ---------------------------------------------------------------------------

TfrmPartnerEdit::TfrmPartnerEdit(const PartnerKind& kind, QWidget* owner)
    : TfrmPagedEdit(owner, kind.editForm), m_kind(kind) {
    // Build() is left to the derived constructors. While this constructor runs, virtual calls
    // still reach this class's versions, so a client editor built from here would lack its own
    // fields and its fourth page.
    setWindowTitle(kind.editCaption);
}

QVector<PageField> TfrmPartnerEdit::PartnerFields() const {
    return partnerFields(m_kind);
}

// The number of captions decides how many pages Build() creates, and their order must agree with
// the page numbers in PartnerFields().
QStringList TfrmPartnerEdit::PageCaptions() const {
    return {QStringLiteral("基  本  信  息"), QStringLiteral("其  它  信  息"),
            QStringLiteral("期 初  信  息")};
}

// The position is what gets stored: the first caption belongs to level 1, the fourth to level 4.
// Reordering them would change the meaning of saved records.
QStringList TfrmPartnerEdit::PriceLevelCaptions() const {
    return {QStringLiteral("进价级别1"), QStringLiteral("进价级别2"), QStringLiteral("进价级别3"),
            QStringLiteral("进价级别4")};
}

// Creates the pages, lets PlacePageControls() put the fields on them and then fetches the controls
// by field name for the members. Call it once, from the constructor of the final class.
void TfrmPartnerEdit::Build() {
    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    pgcPages = new QTabWidget(pnlBody);
    pgcPages->setObjectName(QStringLiteral("pgcPages"));
    body->addWidget(pgcPages, 1);
    static const char* const pageNames[] = {"tsBasic", "tsOther", "tsOpening", "tsDetails"};
    const QStringList captions = PageCaptions();
    QVector<QWidget*> pages;
    // The limit of 4 keeps the index inside pageNames, so a fifth caption would get no page until
    // a name is added there.
    for (int i = 0; i < captions.size() && i < 4; ++i) {
        auto* page = new QWidget(pgcPages);
        page->setObjectName(QString::fromLatin1(pageNames[i]));
        pgcPages->addTab(page, captions[i]);
        pages << page;
    }
    // value() gives a null pointer for a page that was not created, where the index operator would
    // require it to exist.
    tsBasic = pages.value(0);
    tsOther = pages.value(1);
    tsOpening = pages.value(2);
    PlacePageControls(pages, PartnerFields());
    SetCodeNumbering(m_kind.codeField, m_kind.codeWidth);

    // Control() can find these only after PlacePageControls() has run. The casts are unchecked, so
    // the control kind given in the field table must fit: Edit and Picker fields are used as
    // TsuiDBEdit, Combo fields as TsuiDBComboBox.
    suidbCode = static_cast<TsuiDBEdit*>(Control(m_kind.codeField));
    suidbName = static_cast<TsuiDBEdit*>(Control(m_kind.nameField));
    suiType = static_cast<TsuiDBEdit*>(Control(m_kind.typeNameField));
    btType = PickButton(m_kind.typeNameField);
    suiEmployee = static_cast<TsuiDBEdit*>(Control(kEmployeeName));
    btEmployee = PickButton(kEmployeeName);
    lblPriceLevel = Caption(QStringLiteral("PriceLevel"));
    cmbPriceLevel = static_cast<TsuiDBComboBox*>(Control(QStringLiteral("PriceLevel")));
    lblAccounType = Caption(QStringLiteral("AccounType"));
    cmbAccounType = static_cast<TsuiDBComboBox*>(Control(QStringLiteral("AccounType")));

    // Stored as the item's index: 0 none, 1 to 4 the price levels.
    cmbPriceLevel->addKeyItem(QString(), 0);
    // The captions come from the derived class; with key i + 1 the caption at index 0 is stored as
    // 1 and the one at index 3 as 4.
    const QStringList levels = PriceLevelCaptions();
    for (int i = 0; i < levels.size(); ++i)
        cmbPriceLevel->addKeyItem(levels[i], i + 1);
    cmbAccounType->addKeyItem(QStringLiteral("收货"), 0);
    cmbAccounType->addKeyItem(QStringLiteral("月结"), 1);
    lblAccounType->setVisible(false);
    cmbAccounType->setVisible(false);

    connect(btType, &QPushButton::clicked, this, [this] { btTypeClick(); });
    connect(btEmployee, &QPushButton::clicked, this, [this] { btEmployeeClick(); });
    resize(640, 420);
}

void TfrmPartnerEdit::IniForm() {
    TfrmPagedEdit::IniForm();
    DataSet& ds = *dtsBaseInfo;
    // With no open dataset there is no record to preset or show, so the rest is skipped.
    if (!ds.isActive()) return;
    // Mode 1 adds a partner. A category handed over by the caller is entered as key and name
    // together, because the key is what the row refers to and the name is what the picker shows.
    if (intEdit == 1 && ds.currentRow() >= 0) {
        if (!strTypeNOValue.isEmpty()) {
            ds.setValue(m_kind.typeField, strTypeNOValue);
            ds.setValue(m_kind.typeNameField, strTypeNameValue);
        }
        // Has to follow the category above, so that the presets it remembers include it.
        RememberPresets();
    }
    TranslateComboBox(cmbPriceLevel);
    TranslateComboBox(cmbAccounType);
    pgcPages->setCurrentIndex(0);
    suidbCode->setFocus();
}

// Mode 3 blocks both pickers, so the record cannot be changed through their buttons either.
void TfrmPartnerEdit::btTypeClick() {
    if (intEdit == 3) return;
    // The tree has this editor as its parent, but the unique_ptr deletes it on every way out;
    // otherwise each click would leave another tree behind until the editor itself is destroyed.
    const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(m_kind.typeForm, this));
    if (!tree) return;
    tree->exec();
    // An empty key means that nothing was chosen, and the record keeps its present category.
    if (tree->strReturnTypeNo.isEmpty()) return;
    SetRecordValue(m_kind.typeField, tree->strReturnTypeNo);
    SetRecordValue(m_kind.typeNameField, tree->strReturnTypeName);
}

void TfrmPartnerEdit::btEmployeeClick() {
    if (intEdit == 3) return;
    DataSet found;
    // Caught here because an exception must not travel out of a slot through Qt's event loop; the
    // record is still untouched at this point.
    try {
        // Salespeople only; the selector opens at once, since no name is typed.
        if (!LookupEmployee(kEmployeeName, QString(), Condition(QStringLiteral("CountermanFlag=1")), found))
            return;
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    if (found.isEmpty()) return;
    // Number and name are set as a pair, so the salesperson shown is the one stored.
    SetRecordValue(kEmployeeNo, found.text(kEmployeeNo));
    SetRecordValue(kEmployeeName, found.text(kEmployeeName));
}

// Gets the row ready while the save holds the table's lock: settles the code, replaces blank
// values, clears what a new partner must not inherit and computes m_balanceShift for
// SaveDetails(). It throws when the stored amount cannot be read, which stops the save.
void TfrmPartnerEdit::PrepareRecord(Connection& c) {
    TakeCodeUnderLock(c);
    DataSet& ds = *dtsBaseInfo;
    // A blank category key becomes Null, so that "no category" has a single form in the table. One
    // that is already Null is not touched.
    if (ds.text(m_kind.typeField).trimmed().isEmpty() && !ds.isNull(m_kind.typeField))
        ds.setValue(m_kind.typeField, QVariant());
    if (ds.isNull(kStopFlag)) ds.setValue(kStopFlag, 0);
    if (intEdit == 1) {
        // What documents keep is never copied into a new partner: it starts at
        // the table's defaults, and its opening amount is added below.
        for (const QString& f :
             {m_kind.balanceField, QStringLiteral("AdvanceAmount"), QStringLiteral("OperatorRight")})
            if (ds.hasField(f) && !ds.isNull(f)) ds.setValue(f, QVariant());
    }
    // The running balance moves by what the opening amount changed from the
    // stored one, read under the table's lock that the save holds: a second
    // editor's change, saved meanwhile, counts too.
    const Decimal stored =
        intEdit == 1 ? Decimal()
                     : Decimal::fromVariant(c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                                         .arg(kPreAmount, m_kind.table, m_kind.keyField),
                                                     {ds.text(m_kind.keyField)}));
    // If the table holds an opening amount of 100 and the editor 150, the shift is 50 and a
    // running balance of 300 becomes 350. A new partner has nothing stored, so its whole opening
    // amount is the shift.
    m_balanceShift = ds.asDecimal(kPreAmount) - stored;
}

// Relies on PrepareRecord() having set the shift in the same save. A new partner's row must
// already be in the table, since a shift other than zero that finds no row throws.
void TfrmPartnerEdit::SaveDetails(Connection& c) {
    // The dataset never writes the running balance: it moves by increments.
    MoveRunningBalance(c, m_kind, strKeyValue, m_balanceShift);
    // Cleared once it is applied, so that the same amount cannot be added a second time.
    m_balanceShift = Decimal();
}

// Runs the whole save from the operator's side. Each failed check returns with the editor still
// open; an unchanged record closes it without a message.
void TfrmPartnerEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    // Text still being typed must reach the dataset first, or the checks and the save below would
    // work with the old values.
    CommitControlEdits();
    // The code first, before anything is checked: the operator sees the one it will get.
    if (!FillEmptyCode()) return;
    if (!RequireFilled(m_kind.nameField, m_kind.nameCaption, suidbName)) return;
    if (!RequireFilled(m_kind.codeField, m_kind.codeCaption, suidbCode)) return;
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        // The editor stays open with what was entered, so the operator can correct it and save
        // again.
        ReportSaveFailure(e);
        return;
    }
    // Reached only after a successful save: from here on the filled-in code belongs to a stored
    // partner and must not be treated as a proposal any more.
    ForgetFilledCode();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        // The copied code, category and salesperson belong to the partner just saved.
        if (dtsBaseInfo->state() == DataSetState::Insert) {
            // hasField() guards the loop, because the list covers joined names as well as columns
            // of the partner itself, and the statement behind the dataset decides which of them
            // exist.
            for (const QString& f :
                 {m_kind.codeField, m_kind.typeField, m_kind.typeNameField, kEmployeeNo, kEmployeeName})
                if (dtsBaseInfo->hasField(f)) dtsBaseInfo->setValue(f, QVariant());
            // The presets are taken again after the clearing, so they describe the emptied copy
            // and not the partner just saved.
            RememberPresets();
        }
        pgcPages->setCurrentIndex(0);
        suidbCode->setFocus();
    } else {
        accept();
    }
}

// ---- the client editor ----------------------------------------------------------------------------

TfrmClientEdit::TfrmClientEdit(QWidget* owner) : TfrmPartnerEdit(ClientKind(), owner) {
    // Makes a named, still closed dataset that the editor owns; IniForm() opens them later.
    auto list = [this](const char* name) {
        auto* ds = new DataSet(this);
        ds->setObjectName(QString::fromLatin1(name));
        return ds;
    };
    dtsClientLevel = list("dtsClientLevel");
    dtsSource = list("dtsSource");
    dtsStatus = list("dtsStatus");
    dtsCreditLevel = list("dtsCreditLevel");
    dtsClientKind = list("dtsClientKind");
    dtsIndustry = list("dtsIndustry");
    // Must come before the lines below, which use the fourth page and the lookup controls that it
    // creates.
    Build();
    tsDetails = pgcPages->widget(3);
    // Only the tab is hidden. The page and its controls exist, so the lookups below can still be
    // connected to their lists.
    pgcPages->setTabVisible(3, false);
    suidbClientLevel = static_cast<TsuiDBLookupCombo*>(Control(QStringLiteral("ClientLevelNo")));
    suidbClientLevel->setListSource(dtsClientLevel, QStringLiteral("ClientLevelNo"),
                                    QStringLiteral("LevelName"));
    // Each entry gives the key field, the list and the column to show. The key has the same name
    // in the client's record and in the list, so one name serves both.
    const struct {
        const char* field;
        DataSet* list;
        const char* shown;
    } lookups[] = {{"KHSoureceNo", dtsSource, "KHSoureceName"},
                   {"KHStatusNo", dtsStatus, "KHStatusNAme"},
                   {"CreditNo", dtsCreditLevel, "CreaditNAme"},
                   {"ClientKindNo", dtsClientKind, "ClientKindName"},
                   {"IndustryNo", dtsIndustry, "IndustryName"}};
    // The cast holds only while these fields are declared as C::Lookup in PartnerFields().
    for (const auto& l : lookups)
        static_cast<TsuiDBLookupCombo*>(Control(QString::fromLatin1(l.field)))
            ->setListSource(l.list, QString::fromLatin1(l.field), QString::fromLatin1(l.shown));
    // With discounts by level (sale-price method 4) the client's price level is a discount level.
    if (intSalePriceType == 4) lblPriceLevel->setText(QStringLiteral("折扣级别"));
}

QVector<PageField> TfrmClientEdit::PartnerFields() const {
    using C = FieldControl;
    // Adds to the shared fields and takes places they leave free: LegMan goes beside LinkMan in
    // row 2, and the client level gets row 7. Page 3 is the fourth caption in PageCaptions().
    QVector<PageField> f = TfrmPartnerEdit::PartnerFields();
    f += {
        {"LegMan", "法  人", "lblLegMan", "suidbLegMan", C::Edit, 0, 2, 1},
        {"ClientLevelNo", "客户级别", "lblClientLevel", "suidbClientLevel", C::Lookup, 0, 7, 0},
        {"NewFlag", "新客户", "", "suichkNewFlag", C::Check, 0, 8, 1},
        {"KHSoureceNo", "客户来源", "lblSourece", "suidbSourece", C::Lookup, 3, 0, 0},
        {"KHStatusNo", "客户状态", "lblStatus", "suidbStatus", C::Lookup, 3, 0, 1},
        {"CreditNo", "信用等级", "lblCredit", "suidbCredit", C::Lookup, 3, 1, 0},
        {"ClientKindNo", "客户类型", "lblClientKind", "suidbClientKind", C::Lookup, 3, 1, 1},
        {"IndustryNo", "行业类型", "lblIndustry", "suidbIndustry", C::Lookup, 3, 2, 0},
        {"Demand", "需求描述", "lblDemand", "suidbDemand", C::Memo, 3, 3, 0},
    };
    return f;
}

// Keep four captions here: the fields placed on page 3 and the constructor's widget(3) depend on
// the last one.
QStringList TfrmClientEdit::PageCaptions() const {
    return {QStringLiteral("基  本  信  息"), QStringLiteral("其  他  信  息"),
            QStringLiteral("期  初  信  息"), QStringLiteral("详细信息")};
}

QStringList TfrmClientEdit::PriceLevelCaptions() const {
    // Only the wording depends on the sale-price method. With method 4 the third entry reads
    // "折扣级别3", otherwise "销价级别3", and either way 3 is stored.
    const QString word = intSalePriceType == 4 ? QStringLiteral("折扣级别") : QStringLiteral("销价级别");
    QStringList captions;
    for (int i = 1; i <= 4; ++i)
        captions << word + QString::number(i);
    return captions;
}

void TfrmClientEdit::IniForm() {
    // The lookup lists are opened before the base loads the record, so that the client's keys can
    // be shown as names from the start. The level table's name goes into the statement as text,
    // hence the identifier check and the fallback.
    Connection& c = RecordConnection();
    // The level table is named by the shared globals (the same table in both languages).
    const QString levels =
        IsSafeIdentifier(strClientLevelTable) ? strClientLevelTable : QStringLiteral("JBClientLevel");
    // One try covers the six lists: when one fails, those after it are not opened. The failure is
    // reported and the client's record is still loaded.
    try {
        dtsClientLevel->open(c, QStringLiteral("SELECT * FROM %1 ORDER BY LevelCode").arg(levels));
        dtsSource->open(c, QStringLiteral("SELECT * FROM KHBSourece ORDER BY KHSoureceNo"));
        dtsStatus->open(c, QStringLiteral("SELECT * FROM KHBStatus ORDER BY KHStatusNo"));
        dtsCreditLevel->open(c, QStringLiteral("SELECT * FROM KHBCreditLevel ORDER BY CreditNo"));
        dtsClientKind->open(c, QStringLiteral("SELECT * FROM KHBClientKind ORDER BY ClientKindNo"));
        dtsIndustry->open(c, QStringLiteral("SELECT * FROM KHBIndustry ORDER BY IndustryNo"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
    TfrmPartnerEdit::IniForm();
}

void TfrmClientEdit::SaveDetails(Connection& c) {
    // The operator who adds a client may see it, whatever else the visibility says.
    if (intEdit == 1) SetClientOperatorRight(c, strKeyValue, strCurUserNo, false);
    // The balance moves on the same connection as the right granted above, so if it throws and the
    // save rolls back, the grant goes with it.
    TfrmPartnerEdit::SaveDetails(c);
}

// Needs nothing beyond Build(): suppliers use the shared fields, three pages and the purchase
// price captions.
TfrmSupplierEdit::TfrmSupplierEdit(QWidget* owner) : TfrmPartnerEdit(SupplierKind(), owner) {
    Build();
}

// ---- the client level editor ---------------------------------------------------------------------

TfrmClientLevelEdit::TfrmClientLevelEdit(QWidget* owner)
    : TfrmRootSet(owner, QStringLiteral("frmClientLevelEdit")) {
    setWindowTitle(QStringLiteral("客户级别编辑"));
    EditorField code{QStringLiteral("LevelCode"), QStringLiteral("级别编号"), QStringLiteral("lblLevelCode"),
                     QStringLiteral("suidbLevelCode")};
    code.required = true;
    EditorField name{QStringLiteral("LevelName"), QStringLiteral("级别名称"), QStringLiteral("lblLevelName"),
                     QStringLiteral("suidbLevelName")};
    name.required = true;
    QGridLayout* grid = PlaceFields({code, name});
    // rowCount() is the index just past the last used row; stretching that empty row takes up
    // spare height and keeps the fields at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    suidbLevelCode = FieldEdit(QStringLiteral("LevelCode"));
    suidbLevelName = FieldEdit(QStringLiteral("LevelName"));
    resize(470, 170);
}

void TfrmClientLevelEdit::IniForm() {
    TfrmRootSet::IniForm();
    suidbLevelCode->setFocus();
}

// The same course as the partner save, but without code numbering: an empty code is refused by
// CheckRequiredFields() and not filled in.
void TfrmClientLevelEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    if (!CheckRequiredFields()) return;
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        suidbLevelCode->setFocus();
        // Puts the row back into editing after a failed save so the operator can correct it. The
        // check avoids this when the dataset is closed or has no current row.
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        // The copied code belongs to the level just saved.
        if (dtsBaseInfo->state() == DataSetState::Insert)
            dtsBaseInfo->setValue(QStringLiteral("LevelCode"), QVariant());
        suidbLevelCode->setFocus();
    } else {
        accept();
    }
}

// ---- the lists --------------------------------------------------------------------------------------

TfrmPartnerInfo::TfrmPartnerInfo(const PartnerKind& kind, QWidget* owner)
    : TfrmRootBaseInfo(owner, kind.listForm), m_kind(kind) {
    setWindowTitle(kind.listCaption);
    strMDataSQL = kind.dataNo;
    strWhere = QStringLiteral("1=1");
    strMTableName = kind.table;
    strBTableKey = kind.keyField;
    // These columns carry the statement's table alias, because the list joins the partner with its
    // category.
    strSearchFields = {kind.codeColumn, kind.nameColumn};
    strTypeTableName = kind.typeTable;
    strBTypeNo = kind.typeKey;
    strBTypeCode = kind.typeCode;
    strBTypeName = kind.typeName;
    strParentFieldName = QStringLiteral("ParentNo");
    // The tree is built from the category codes and not from parent links, and choosing a category
    // filters the list by its tree code column.
    blnTreeByParent = false;
    strTypeFilterField = kind.treeCodeColumn;

    // The quick search: a panel under the tool bar, shown by its tool button.
    bQuickSearch = new QAction(QStringLiteral("快速查询"), this);
    bQuickSearch->setObjectName(QStringLiteral("bQuickSearch"));
    bQuickSearch->setCheckable(true);
    suitbHead->insertAction(bPrint, bQuickSearch);
    // The tool bar creates the button when the action is inserted, so it can be fetched only now.
    // The result may be null, hence the check before naming it.
    suitbQuickSearch = qobject_cast<QToolButton*>(suitbHead->widgetForAction(bQuickSearch));
    if (suitbQuickSearch) suitbQuickSearch->setObjectName(QStringLiteral("suitbQuickSearch"));

    pnlQuickSearch = new QWidget(this);
    pnlQuickSearch->setObjectName(QStringLiteral("pnlQuickSearch"));
    auto* row = new QHBoxLayout(pnlQuickSearch);
    row->setContentsMargins(8, 4, 8, 4);
    lblSearchCode = new QLabel(kind.codeCaption, pnlQuickSearch);
    lblSearchCode->setObjectName(QStringLiteral("lblSearchCode"));
    edtSearchCode = new QLineEdit(pnlQuickSearch);
    edtSearchCode->setObjectName(QStringLiteral("edtSearchCode"));
    lblSearchName = new QLabel(kind.nameCaption, pnlQuickSearch);
    lblSearchName->setObjectName(QStringLiteral("lblSearchName"));
    edtSearchName = new QLineEdit(pnlQuickSearch);
    edtSearchName->setObjectName(QStringLiteral("edtSearchName"));
    btQuickSearch = new QPushButton(QStringLiteral("查 询"), pnlQuickSearch);
    btQuickSearch->setObjectName(QStringLiteral("btQuickSearch"));
    // In a dialog Enter would otherwise press this button as well, while the two edits already
    // start the search through returnPressed.
    btQuickSearch->setAutoDefault(false);
    row->addWidget(lblSearchCode);
    row->addWidget(edtSearchCode);
    row->addSpacing(12);
    row->addWidget(lblSearchName);
    row->addWidget(edtSearchName);
    row->addWidget(btQuickSearch);
    row->addStretch(1);
    pnlQuickSearch->setVisible(false);
    if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertWidget(1, pnlQuickSearch);

    // toggled also fires when code checks the action, so panel and button stay in step. Hiding the
    // panel leaves the typed texts and the current rows as they are.
    connect(bQuickSearch, &QAction::toggled, this, [this](bool on) {
        pnlQuickSearch->setVisible(on);
        if (on) edtSearchCode->setFocus();
    });
    connect(btQuickSearch, &QPushButton::clicked, this, [this] { QuickSearch(); });
    connect(edtSearchCode, &QLineEdit::returnPressed, this, [this] { QuickSearch(); });
    connect(edtSearchName, &QLineEdit::returnPressed, this, [this] { QuickSearch(); });
}

void TfrmPartnerInfo::QuickSearch() {
    // The dialect is taken from the list's own connection, so that the pattern conditions suit the
    // database which runs them.
    const Dialect& d = ListConnection().dialect();
    // Both texts narrow the rows; each is a bound pattern matched without regard to case.
    SearchWith(ContainsCondition(d, m_kind.codeColumn, edtSearchCode->text()) &&
               ContainsCondition(d, m_kind.nameColumn, edtSearchName->text()));
}

void TfrmPartnerInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    // When the base could not open the list, no report shortcuts are added to it.
    if (!isOpened()) return;
    AddReportShortcuts(*this, m_kind.reportItems);
}

TfrmClientInfo::TfrmClientInfo(QWidget* owner) : TfrmPartnerInfo(ClientKind(), owner) {
    // What the operator may see holds from the first opening, in the tree and the searches too.
    blnClientVisibility = true;
    // Passing this list as parent ties the editor's lifetime to it. The supplier, level and
    // selector windows do the same.
    frmSRootSet = new TfrmClientEdit(this);
}

TfrmSupplierInfo::TfrmSupplierInfo(QWidget* owner) : TfrmPartnerInfo(SupplierKind(), owner) {
    frmSRootSet = new TfrmSupplierEdit(this);
}

TfrmClientLevelInfo::TfrmClientLevelInfo(QWidget* owner)
    : TfrmRootBaseInfo(owner, QStringLiteral("frmClientLevelInfo")) {
    setWindowTitle(QStringLiteral("客户级别资料"));
    strMDataSQL = QStringLiteral("SQLClientLevel");
    strWhere = QStringLiteral("1=1");
    // No category table is named here, unlike in the partner lists: levels form a flat list.
    strMTableName = QStringLiteral("JBClientLevel");
    strBTableKey = QStringLiteral("ClientLevelNo");
    strSearchFields = {QStringLiteral("LevelCode"), QStringLiteral("LevelName")};
    frmSRootSet = new TfrmClientLevelEdit(this);
}

// ---- the selectors --------------------------------------------------------------------------------

namespace {
// Sets what the two selectors have in common. It assigns public members of the selector, so it
// runs in the derived constructors once the base is complete, and puts nothing on the screen but
// the title.
void configurePartnerSelector(TfrmSelect& s, const PartnerKind& kind) {
    s.setWindowTitle(kind.selectCaption);
    s.strMDataSQL = kind.selectDataNo;
    s.AddEditSQL = kind.dataNo; // the editor needs the list's columns
    s.strRightModuleNo = kind.listForm;
    s.strMTableName = kind.table;
    s.strTableKey = kind.keyField;
    // Read back from the chosen row by these names, so the statement keeps them unambiguous.
    s.strCodeFieldName = kind.codeField;
    s.strNameFieldName = kind.nameField;
    s.strTypeTableName = kind.typeTable;
    s.strBTypeNo = kind.typeKey;
    s.strBTypeCode = kind.typeCode;
    s.strBTypeName = kind.typeName;
    s.strParentFieldName = QStringLiteral("ParentNo");
    s.blnTreeByParent = false;
    // Qualified with the category table's alias, unlike the code and name fields above, because it
    // is used in the statement's conditions and not read back from the row.
    s.strAutoCodeFieldName = kind.treeCodeColumn;
}
} // namespace

TfrmSelectClient::TfrmSelectClient(QWidget* owner) : TfrmSelect(owner, ClientKind().selectForm) {
    configurePartnerSelector(*this, ClientKind());
    frmSRootSet = new TfrmClientEdit(this);
    // Clients are picked and added here, never changed.
    suibtEdit->setVisible(false);
}

TfrmSelectSupplier::TfrmSelectSupplier(QWidget* owner) : TfrmSelect(owner, SupplierKind().selectForm) {
    // The edit button is left as the base sets it, so unlike in the client selector it is not
    // hidden here.
    configurePartnerSelector(*this, SupplierKind());
    frmSRootSet = new TfrmSupplierEdit(this);
}
