#include "backoffice/basedata/StoreWindows.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/basedata/StoreData.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/TypeBase.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace {

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Replaces the edit a description table placed with the edit and a picking
// button side by side (a read-only name shown, the key picked).
QPushButton* addPickButton(QGridLayout* grid, QLineEdit* edit, const char* objectName) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(edit);
    auto* box = new QWidget(grid->parentWidget());
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edit->setParent(box);
    layout->addWidget(edit, 1);
    auto* button = new QPushButton(QStringLiteral("..."), box);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    button->setFixedWidth(32);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    grid->addWidget(box, row, column, rowSpan, columnSpan);
    return button;
}

// A row of check boxes under the description table.
void addCheckRow(QGridLayout* grid, const QList<QWidget*>& boxes) {
    auto* row = new QHBoxLayout;
    for (QWidget* b : boxes)
        row->addWidget(b);
    row->addStretch(1);
    grid->addLayout(row, grid->rowCount(), 1);
}

TsuiDBCheckBox* flagBox(QWidget* parent, DataSet* ds, const QString& field, const QString& caption,
                        const char* objectName) {
    auto* box = new TsuiDBCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDataField(ds, field);
    return box;
}

// A Null flag is stored as 0.
void zeroWhenNull(DataSet& ds, const QString& field) {
    if (ds.hasField(field) && ds.isNull(field)) ds.setValue(field, 0);
}

// Translates the named columns of a list's rows each time they are opened
// again (display only: nothing translated is written back).
void TranslateOnEachOpening(DataSet* rows, std::function<void(DataSet&)> translate) {
    auto busy = std::make_shared<bool>(false);
    QObject::connect(rows, &DataSet::reset, rows, [rows, translate, busy] {
        // The translation itself walks the rows and resets the grids once more.
        if (*busy || intLanguage <= 0 || !rows->isActive()) return;
        *busy = true;
        translate(*rows);
        *busy = false;
    });
}

QWidget* findMainWindow(QWidget* from) {
    if (from && from->window() && from->window()->objectName() == QLatin1String("frmMain"))
        return from->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain")) return w;
    return nullptr;
}

} // namespace

// ---- shared pieces ------------------------------------------------------------------------------------

TsuiDBRadioGroup::TsuiDBRadioGroup(QWidget* parent)
    : QGroupBox(parent),
      m_link(
          this, [this] { refreshFromData(); }, [this](const QString& m) { emit editFailed(m); }) {
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    new QHBoxLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_effectiveReadOnly || m_link.refreshing()) {
            refreshFromData();
            return;
        }
        if (id >= 0 && id < m_values.size()) m_link.write(m_values[id]);
    });
    applyReadOnly();
}

void TsuiDBRadioGroup::setItems(const QStringList& captions, const QVariantList& values) {
    for (QRadioButton* b : m_buttons) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    m_values = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        b->setObjectName(objectName() + QString::number(i));
        m_group->addButton(b, i);
        layout()->addWidget(b);
        m_buttons << b;
    }
    static_cast<QHBoxLayout*>(layout())->addStretch(1);
    refreshFromData();
}

QRadioButton* TsuiDBRadioGroup::button(int i) const {
    return i >= 0 && i < m_buttons.size() ? m_buttons[i] : nullptr;
}

int TsuiDBRadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void TsuiDBRadioGroup::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBRadioGroup::refreshFromData() {
    const QVariant v = m_link.value();
    int found = -1;
    if (!isNull(v))
        for (int i = 0; i < m_values.size() && found < 0; ++i)
            if (m_values[i].toString() == v.toString()) found = i;
    // An exclusive group keeps one button checked: none is shown unexclusively.
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QSignalBlocker block(m_buttons[i]);
        m_buttons[i]->setChecked(i == found);
    }
    m_group->setExclusive(true);
    applyReadOnly();
}

void TsuiDBRadioGroup::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBRadioGroup::applyReadOnly() {
    m_effectiveReadOnly = m_ownReadOnly || m_link.fieldReadOnly();
}

void AddReportShortcuts(TfrmRootBaseInfo& list, const QStringList& menuItemNames) {
    QWidget* main = findMainWindow(&list);
    if (!main) return;
    const QList<QAction*> items = main->findChildren<QAction*>();
    bool any = false;
    for (const QString& name : menuItemNames) {
        if (name == QLatin1String("-")) {
            if (any) list.suipopReport->addSeparator();
            continue;
        }
        for (QAction* item : items)
            if (item->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                TfrmRootBaseInfo::AddMenuItemCopy(list.suipopReport, item);
                any = true;
                break;
            }
    }
    if (!any) return;
    for (QAction* a : list.suitbHead->actions())
        if (list.suitbHead->widgetForAction(a) == list.bbtAA) a->setVisible(true);
}

void TfrmBaseDataEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    if (!CheckFields()) return;
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        if (QWidget* code = CodeEdit()) code->setFocus();
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        if (dtsBaseInfo->state() == DataSetState::Insert) PrepareNextRecord();
        if (QWidget* code = CodeEdit()) code->setFocus();
    } else {
        accept();
    }
}

// ---- warehouses ---------------------------------------------------------------------------------------

TfrmStoreEdit::TfrmStoreEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmStoreEdit")) {
    setWindowTitle(QStringLiteral("仓库资料编辑"));
    EditorField code{QStringLiteral("StoreCode"), QStringLiteral("仓库编号"), QStringLiteral("lblStoreCode"),
                     QStringLiteral("suidbStoreCode")};
    code.placeholder = QStringLiteral("自动编号");
    EditorField name{QStringLiteral("StoreName"), QStringLiteral("仓库名称"), QStringLiteral("lblStoreName"),
                     QStringLiteral("suidbStoreName")};
    name.required = true;
    const EditorField place{QStringLiteral("Place"), QStringLiteral("位    置"), QStringLiteral("lblPlace"),
                            QStringLiteral("suidbPlace")};
    const EditorField area{QStringLiteral("LAndHeight"), QStringLiteral("面    积"),
                           QStringLiteral("lblLAndHeight"), QStringLiteral("suidbLAndHeight")};
    const EditorField keeper{QStringLiteral("EmployeeName"), QStringLiteral("仓 管 员"),
                             QStringLiteral("lblEmployee"), QStringLiteral("suidbEmployeeName")};
    const EditorField memo{QStringLiteral("Memo"), QStringLiteral("备    注"), QStringLiteral("lblMemo"),
                           QStringLiteral("suidbMemo")};
    QGridLayout* grid = PlaceFields({code, name, place, area, keeper, memo});
    suidbStoreCode = FieldEdit(code.field);
    suidbStoreName = FieldEdit(name.field);
    suidbPlace = FieldEdit(place.field);
    suidbLAndHeight = FieldEdit(area.field);
    suidbEmployeeName = FieldEdit(keeper.field);
    suidbMemo = FieldEdit(memo.field);
    // The keeper is picked, never typed.
    suidbEmployeeName->setDataReadOnly(true);
    btnEmployee = addPickButton(grid, suidbEmployeeName, "btnEmployee");

    QWidget* host = grid->parentWidget();
    lblPriceLevel = new QLabel(QStringLiteral("售价级别"), host);
    lblPriceLevel->setObjectName(QStringLiteral("lblPriceLevel"));
    cmbPriceLevel = new TsuiDBComboBox(host);
    cmbPriceLevel->setObjectName(QStringLiteral("cmbPriceLevel"));
    cmbPriceLevel->addKeyItem(QString(), 0);
    for (int level = 1; level <= 4; ++level)
        cmbPriceLevel->addKeyItem(QStringLiteral("销价级别%1").arg(level), level);
    cmbPriceLevel->setDataField(dtsBaseInfo, QStringLiteral("PriceLevel"));
    const int priceRow = grid->rowCount();
    grid->addWidget(lblPriceLevel, priceRow, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(cmbPriceLevel, priceRow, 1);

    suichkStopFlag =
        flagBox(host, dtsBaseInfo, QStringLiteral("StopFlag"), QStringLiteral("停用"), "suichkStopFlag");
    suichkMrpFlag =
        flagBox(host, dtsBaseInfo, QStringLiteral("MrpFlag"), QStringLiteral("MRP可用"), "suichkMrpFlag");
    suichkMrpFlag->setVisible(false);
    addCheckRow(grid, {suichkStopFlag, suichkMrpFlag});
    grid->setRowStretch(grid->rowCount(), 1);

    connect(btnEmployee, &QPushButton::clicked, this, [this] { btnEmployeeClick(); });
    resize(420, 360);
}

void TfrmStoreEdit::IniForm() {
    TfrmBaseDataEdit::IniForm();
    // The level sets the price the shops of this warehouse sell at: only the
    // point-of-sale account has shops.
    lblPriceLevel->setVisible(blnPosAccount);
    cmbPriceLevel->setVisible(blnPosAccount);
    suichkMrpFlag->setVisible(false);
    if (intLanguage == 1) TranslateComboBox(cmbPriceLevel);
    suidbStoreCode->setFocus();
}

void TfrmStoreEdit::SetEditControlsEnabled() {
    TfrmBaseDataEdit::SetEditControlsEnabled();
    btnEmployee->setEnabled(intEdit != 3);
}

bool TfrmStoreEdit::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == suidbEmployeeName) {
        btnEmployeeClick();
        return true;
    }
    return TfrmBaseDataEdit::FormKeyDown(focused, e);
}

void TfrmStoreEdit::btnEmployeeClick() {
    if (intEdit == 3 || !dtsBaseInfo->isActive()) return;
    DataSet chosen;
    try {
        if (!LookupEmployee(QStringLiteral("EmployeeName"), QString(), Condition(), chosen) ||
            chosen.isEmpty())
            return;
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    dtsBaseInfo->setValue(QStringLiteral("EmployeeNo"), chosen.value(QStringLiteral("EmployeeNo")));
    dtsBaseInfo->setValue(QStringLiteral("EmployeeName"), chosen.value(QStringLiteral("EmployeeName")));
}

void TfrmStoreEdit::PrepareRecord(Connection& c) {
    DataSet& ds = *dtsBaseInfo;
    if (ds.text(QStringLiteral("StoreCode")).trimmed().isEmpty())
        ds.setValue(QStringLiteral("StoreCode"), NextStoreCode(c));
    // Hidden outside the point-of-sale account, the level is what the row had (0 for a new one).
    zeroWhenNull(ds, QStringLiteral("PriceLevel"));
    zeroWhenNull(ds, QStringLiteral("StopFlag"));
}

void TfrmStoreEdit::PrepareNextRecord() {
    // The copied code belongs to the warehouse just saved; the next one gets its own.
    dtsBaseInfo->setValue(QStringLiteral("StoreCode"), QVariant());
}

TfrmStoreInfo::TfrmStoreInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmStoreInfo")) {
    setWindowTitle(QStringLiteral("仓库资料"));
    strMDataSQL = QStringLiteral("SQLStore");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBStore");
    strBTableKey = QStringLiteral("StoreNo");
    strSearchFields = {QStringLiteral("a.StoreCode"), QStringLiteral("a.StoreName")};
    frmSRootSet = new TfrmStoreEdit(this);
}

void TfrmStoreInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    if (!isOpened()) return;
    AddReportShortcuts(*this, {"N183", "N195", "-", "N199", "N202", "-", "N214", "N215"});
}

TfrmSelectStore::TfrmSelectStore(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectStore")) {
    setWindowTitle(QStringLiteral("选择仓库"));
    strMDataSQL = QStringLiteral("SQLSelectStore");
    strRightModuleNo = QStringLiteral("frmStoreInfo");
    strTableKey = QStringLiteral("StoreNo");
    strCodeFieldName = QStringLiteral("StoreCode");
    strNameFieldName = QStringLiteral("StoreName");
    strMTableName = QStringLiteral("JBStore");
    frmSRootSet = new TfrmStoreEdit(this);
}

// ---- settlement accounts -------------------------------------------------------------------------------

TfrmRePayEdit::TfrmRePayEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmRePayEdit")) {
    setWindowTitle(QStringLiteral("结算账户编辑"));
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
    QGridLayout* grid = PlaceFields({code, name, bank});
    suidbAccSubjectCode = FieldEdit(code.field);
    suidbAccSubjectName = FieldEdit(name.field);
    suidbBankNo = FieldEdit(bank.field);

    QWidget* host = grid->parentWidget();
    lblTypeNo = new QLabel(QStringLiteral("会计科目"), host);
    lblTypeNo->setObjectName(QStringLiteral("lblTypeNo"));
    cmbTypeNo = new TsuiDBLookupCombo(host);
    cmbTypeNo->setObjectName(QStringLiteral("cmbTypeNo"));
    cmbTypeNo->setListSource(dtsSubjects, QStringLiteral("TypeNo"), QStringLiteral("TypeName"));
    cmbTypeNo->setDataField(dtsBaseInfo, QStringLiteral("TypeNo"));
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
    grid->getItemPosition(grid->indexOf(suidbBeginAmount), &r, &c, &rs, &cs);
    if (r == row) {
        QLabel* label = FieldLabel(opening.field);
        grid->removeWidget(label);
        grid->removeWidget(suidbBeginAmount);
        grid->addWidget(label, row + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(suidbBeginAmount, row + 1, 1);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    resize(420, 260);
}

void TfrmRePayEdit::IniForm() {
    // The subjects first, so the record's subject finds its item.
    try {
        OpenMoneySubjects(RecordConnection(), *dtsSubjects);
        TranslateSubjectClasses(*dtsSubjects, QStringLiteral("TypeName"));
    } catch (const DbError& e) {
        ShowError(QStringLiteral("打开数据失败！原因："), e.message());
    }
    TfrmBaseDataEdit::IniForm();
    suidbAccSubjectCode->setFocus();
}

bool TfrmRePayEdit::CheckFields() {
    if (!CheckRequiredFields()) return false;
    if (cmbTypeNo->currentText().trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("会计科目")));
        return false;
    }
    return true;
}

void TfrmRePayEdit::PrepareRecord(Connection& c) {
    DataSet& ds = *dtsBaseInfo;
    // The subject may have left "货币资金" since the list was read.
    if (!IsMoneySubject(c, ds.text(QStringLiteral("TypeNo"))))
        throw DbError(EmptyFieldText(QStringLiteral("会计科目")));
    // The balance moves by what the opening amount changed from the stored
    // one, read under the table's lock: a second editor's change counts too.
    m_balanceShift =
        ds.asDecimal(QStringLiteral("BeginAmount")) - StoredOpeningAmount(c, ds.text(strTableKey));
    zeroWhenNull(ds, QStringLiteral("BeginAmount"));
}

void TfrmRePayEdit::SaveDetails(Connection& c) {
    MoveAccountBalance(c, strKeyValue, m_balanceShift);
    m_balanceShift = Decimal();
}

TfrmRePayTypeInfo::TfrmRePayTypeInfo(QWidget* owner)
    : TfrmRootBaseInfo(owner, QStringLiteral("frmRePayTypeInfo")) {
    setWindowTitle(QStringLiteral("结算账户"));
    strMDataSQL = QStringLiteral("SQLRePayTypeInfo");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBAccountDetail");
    strBTableKey = QStringLiteral("AccSubjectNo");
    strSearchFields = {QStringLiteral("a.AccSubjectCode"), QStringLiteral("a.AccSubjectName")};
    frmSRootSet = new TfrmRePayEdit(this);
    TranslateOnEachOpening(dtsBaseData,
                           [](DataSet& ds) { TranslateSubjectClasses(ds, QStringLiteral("TypeName")); });
}

void TfrmRePayTypeInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    if (!isOpened()) return;
    AddReportShortcuts(*this,
                       {"N106", "N107", "-", "N112", "N113", "-", "NReportBankTotal", "NReportBankDetail"});
}

TfrmSelectRePay::TfrmSelectRePay(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectRePay")) {
    setWindowTitle(QStringLiteral("选择结算账户"));
    strMDataSQL = QStringLiteral("SQLSelectRePay");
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
    TsuiDBEdit* typeEdit = FieldEdit(type.field);
    typeEdit->setDataReadOnly(true);
    edtTypeName = typeEdit;
    btnType = addPickButton(grid, typeEdit, "btnType");
    grid->setRowStretch(grid->rowCount(), 1);
    connect(btnType, &QPushButton::clicked, this, [this] { btnTypeClick(); });
    resize(400, 220);
}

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

bool TfrmExepenseEdit::HasUnsavedChanges() const {
    const DataSet& ds = *dtsBaseInfo;
    if (m_presetTypeNo.isEmpty() || !ds.isActive() || ds.state() != DataSetState::Insert)
        return TfrmBaseDataEdit::HasUnsavedChanges();
    // A new item holding only the preset category's name holds nothing typed.
    const int shownName = ds.fieldIndex(QStringLiteral("TypeName"));
    for (int f = 0; f < ds.fieldCount(); ++f) {
        if (f == shownName) continue;
        const QVariant v = ds.value(f);
        if (!isNull(v) && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())) return true;
    }
    return false;
}

void TfrmExepenseEdit::SetEditControlsEnabled() {
    TfrmBaseDataEdit::SetEditControlsEnabled();
    btnType->setEnabled(intEdit != 3);
}

bool TfrmExepenseEdit::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == edtTypeName) {
        btnTypeClick();
        return true;
    }
    return TfrmBaseDataEdit::FormKeyDown(focused, e);
}

void TfrmExepenseEdit::btnTypeClick() {
    if (intEdit == 3 || !dtsBaseInfo->isActive()) return;
    const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(QStringLiteral("frmExpenseType"), this));
    if (!tree) return;
    tree->exec();
    if (tree->strReturnTypeNo.isEmpty()) return;
    SetCategory(tree->strReturnTypeNo, tree->strReturnTypeName);
}

void TfrmExepenseEdit::SetCategory(const QString& typeNo, const QString& typeName) {
    m_presetTypeNo.clear();
    dtsBaseInfo->setValue(QStringLiteral("TypeNo"), typeNo);
    if (dtsBaseInfo->hasField(QStringLiteral("TypeName")))
        dtsBaseInfo->setValue(QStringLiteral("TypeName"), typeName);
}

bool TfrmExepenseEdit::CheckFields() {
    CommitControlEdits();
    const struct {
        const char* field;
        const char* caption;
    } required[] = {{"ExpenseCode", "费用编号"}, {"ExpenseName", "费用名称"}};
    for (const auto& r : required)
        if (dtsBaseInfo->text(QString::fromLatin1(r.field)).trimmed().isEmpty()) {
            ShowInfo(EmptyFieldText(QString::fromUtf8(r.caption)));
            return false;
        }
    if (edtTypeName->text().trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("费用项目类别")));
        return false;
    }
    return true;
}

void TfrmExepenseEdit::PrepareRecord(Connection&) {
    if (!m_presetTypeNo.isEmpty() && dtsBaseInfo->text(QStringLiteral("TypeNo")).isEmpty())
        dtsBaseInfo->setValue(QStringLiteral("TypeNo"), m_presetTypeNo);
}

void TfrmExepenseEdit::PrepareNextRecord() {
    // The next item's category is chosen afresh.
    m_presetTypeNo.clear();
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

void TfrmSelectExpense::IniForm() {
    TfrmSelect::IniForm();
    // The two top categories: income first, expenditure second. The other-income
    // document asks for income; everything else shows the expenditure items.
    QTreeWidgetItem* root = suiTreeSelect->topLevelItem(0);
    if (!root) return;
    QTreeWidgetItem* category = root->child(blnIncomeExpense ? 0 : 1);
    if (!category) return;
    suiTreeSelect->setCurrentItem(category);
    suiTreeSelectClick(category);
}

void TfrmSelectExpense::FormShow() {
    TfrmSelect::FormShow();
    suiTreeSelect->setFocus();
}

// ---- brands ----------------------------------------------------------------------------------------------

TfrmBrandEdit::TfrmBrandEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmBrandEdit")) {
    setWindowTitle(QStringLiteral("品牌资料编辑"));
    EditorField code{QStringLiteral("BrandCode"), QStringLiteral("品牌编号"), QStringLiteral("lblBrandCode"),
                     QStringLiteral("suidbBrandCode")};
    code.required = true;
    EditorField name{QStringLiteral("BrandName"), QStringLiteral("品牌名称"), QStringLiteral("lblBrandName"),
                     QStringLiteral("suidbBrandName")};
    name.required = true;
    const struct {
        const char* field;
        const char* caption;
    } more[] = {{"ProduceArea", "产    地"}, {"ProducerName", "厂    家"}, {"Telephone", "电    话"},
                {"Fax", "传    真"},         {"LegName", "法    人"},      {"Email", "  Email"},
                {"Url", "网    址"},         {"Memo", "备    注"}};
    QVector<EditorField> fields{code, name};
    for (const auto& m : more) {
        const QString field = QString::fromLatin1(m.field);
        fields << EditorField(field, QString::fromUtf8(m.caption), QStringLiteral("lbl") + field,
                              QStringLiteral("suidb") + field);
    }
    QGridLayout* grid = PlaceFields(fields);
    suidbBrandCode = FieldEdit(code.field);
    suidbBrandName = FieldEdit(name.field);
    suichkStopFlag = flagBox(grid->parentWidget(), dtsBaseInfo, QStringLiteral("StopFlag"),
                             QStringLiteral("停用"), "suichkStopFlag");
    addCheckRow(grid, {suichkStopFlag});
    grid->setRowStretch(grid->rowCount(), 1);
    resize(420, 440);
}

void TfrmBrandEdit::PrepareRecord(Connection&) {
    zeroWhenNull(*dtsBaseInfo, QStringLiteral("StopFlag"));
}

void TfrmBrandEdit::PrepareNextRecord() {
    dtsBaseInfo->setValue(QStringLiteral("BrandCode"), QVariant());
}

TfrmBrandInfo::TfrmBrandInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmBrandInfo")) {
    setWindowTitle(QStringLiteral("品牌资料"));
    strMDataSQL = QStringLiteral("SQLBrand");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBBrand");
    strBTableKey = QStringLiteral("BrandNo");
    strSearchFields = {QStringLiteral("BrandCode"), QStringLiteral("BrandName")};
    frmSRootSet = new TfrmBrandEdit(this);
}

// ---- other in/out business types ------------------------------------------------------------------------

TfrmInOutTypeEdit::TfrmInOutTypeEdit(QWidget* owner)
    : TfrmBaseDataEdit(owner, QStringLiteral("frmInOutTypeEdit")) {
    setWindowTitle(QStringLiteral("其他出入库业务类型编辑"));
    EditorField name{QStringLiteral("Name"), QStringLiteral("出入库业务类型名称"), QStringLiteral("lblName"),
                     QStringLiteral("suidbName")};
    name.required = true;
    QGridLayout* grid = PlaceFields({name});
    suidbName = FieldEdit(name.field);
    rgInOutFlag = new TsuiDBRadioGroup(grid->parentWidget());
    rgInOutFlag->setObjectName(QStringLiteral("rgInOutFlag"));
    rgInOutFlag->setTitle(QStringLiteral("出入库类型"));
    rgInOutFlag->setItems({QStringLiteral("入库类 "), QStringLiteral("出库类")}, {0, 1});
    rgInOutFlag->setDataField(dtsBaseInfo, QStringLiteral("InOutFlag"));
    grid->addWidget(rgInOutFlag, grid->rowCount(), 0, 1, 2);
    grid->setRowStretch(grid->rowCount(), 1);
    resize(400, 200);
}

bool TfrmInOutTypeEdit::CheckFields() {
    if (!CheckRequiredFields()) return false;
    if (dtsBaseInfo->isNull(QStringLiteral("InOutFlag"))) {
        ShowInfo(EmptyFieldText(QStringLiteral("出入库类型")));
        rgInOutFlag->setFocus();
        if (QRadioButton* first = rgInOutFlag->button(0)) first->setFocus();
        return false;
    }
    return true;
}

QString TfrmInOutTypeEdit::NewRecordKey(Connection& c) {
    return NextInOutTypeNo(c);
}

void TfrmInOutTypeEdit::PrepareRecord(Connection&) {
    // Types added here are the operators' own: only the reset writes system types.
    if (intEdit == 1) dtsBaseInfo->setValue(QStringLiteral("SysFlag"), 0);
}

void TfrmInOutTypeEdit::PrepareNextRecord() {
    suidbName->setFocus();
}

TfrmInOutTypeInFo::TfrmInOutTypeInFo(QWidget* owner)
    : TfrmRootBaseInfo(owner, QStringLiteral("frmInOutTypeInFo")) {
    setWindowTitle(QStringLiteral("其他出入库业务类型"));
    strMDataSQL = QStringLiteral("SQLSTInOutType");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBSTInOutType");
    strBTableKey = QStringLiteral("STInOutTypeNo");
    strSearchFields = {QStringLiteral("Name")};
    frmSRootSet = new TfrmInOutTypeEdit(this);
    TranslateOnEachOpening(dtsBaseData, [](DataSet& ds) {
        TranslateDataSetFields(ds, QStringLiteral("YesNoName,InOutTypeName"));
    });
}
