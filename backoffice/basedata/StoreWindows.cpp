/*
 * Builds the list windows and record editors for warehouses, brands and other in/out types, plus
 * the warehouse selector. Each list or selector sets the statement, table and key names its base
 * class works with and creates the matching editor. An editor's constructor lays out controls
 * bound to dtsBaseInfo; the base class then calls the overridden hooks, where PrepareRecord
 * completes values before a save and PrepareNextRecord readies the record that follows. Warehouse
 * codes and in/out-type keys come from the routines in StoreData.
 */
#include "backoffice/basedata/StoreWindows.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/basedata/StoreData.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// ---- warehouses ---------------------------------------------------------------------------------------

TfrmStoreEdit::TfrmStoreEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmStoreEdit")) {
    setWindowTitle(QStringLiteral("仓库资料编辑"));
    EditorField code{QStringLiteral("StoreCode"), QStringLiteral("仓库编号"), QStringLiteral("lblStoreCode"),
                     QStringLiteral("suidbStoreCode")};
    // The code is not marked as required, because PrepareRecord numbers a record whose code is
    // left blank.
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
    // FieldEdit is asked by field name for the editors PlaceFields has just built, so these lines
    // must follow it.
    suidbStoreCode = FieldEdit(code.field);
    suidbStoreName = FieldEdit(name.field);
    suidbPlace = FieldEdit(place.field);
    suidbLAndHeight = FieldEdit(area.field);
    suidbEmployeeName = FieldEdit(keeper.field);
    suidbMemo = FieldEdit(memo.field);
    // The keeper is picked, never typed.
    suidbEmployeeName->setDataReadOnly(true);
    btnEmployee = AddPickButton(grid, suidbEmployeeName, "btnEmployee");

    QWidget* host = grid->parentWidget();
    lblPriceLevel = new QLabel(QStringLiteral("售价级别"), host);
    lblPriceLevel->setObjectName(QStringLiteral("lblPriceLevel"));
    cmbPriceLevel = new TsuiDBComboBox(host);
    cmbPriceLevel->setObjectName(QStringLiteral("cmbPriceLevel"));
    // Key 0 needs an item of its own: PrepareRecord stores 0 for a Null level, and the box then
    // shows that as blank.
    cmbPriceLevel->addKeyItem(QString(), 0);
    for (int level = 1; level <= 4; ++level)
        cmbPriceLevel->addKeyItem(QStringLiteral("销价级别%1").arg(level), level);
    cmbPriceLevel->setDataField(dtsBaseInfo, QStringLiteral("PriceLevel"));
    // Taken once before anything is added: after the label goes in, rowCount() would be one higher
    // and the box would land a row below its label.
    const int priceRow = grid->rowCount();
    grid->addWidget(lblPriceLevel, priceRow, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(cmbPriceLevel, priceRow, 1);

    suichkStopFlag =
        FlagBox(host, dtsBaseInfo, QStringLiteral("StopFlag"), QStringLiteral("停用"), "suichkStopFlag");
    suichkMrpFlag =
        FlagBox(host, dtsBaseInfo, QStringLiteral("MrpFlag"), QStringLiteral("MRP可用"), "suichkMrpFlag");
    // The box stays bound to MrpFlag but is not offered; IniForm hides it a second time.
    suichkMrpFlag->setVisible(false);
    AddCheckRow(grid, {suichkStopFlag, suichkMrpFlag});
    // The empty row under the last control takes the spare height, so the fields stay together at
    // the top.
    grid->setRowStretch(grid->rowCount(), 1);

    connect(btnEmployee, &QPushButton::clicked, this, [this] { btnEmployeeClick(); });
    resize(420, 360);
}

// The base class runs first and the visibility set here comes after it, so these settings have the
// last word. Visibility of the price level is decided here and not in the constructor, since it
// depends on the account that is open.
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
    // Mode 3 is also the one btnEmployeeClick refuses, so the button's look and its action agree.
    btnEmployee->setEnabled(intEdit != 3);
}

// Enter in the keeper field opens the lookup in place of the base class's handling of the key. The
// field is read-only, so this is the keyboard's way to the choice.
bool TfrmStoreEdit::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == suidbEmployeeName) {
        btnEmployeeClick();
        return true;
    }
    return TfrmBaseDataEdit::FormKeyDown(focused, e);
}

void TfrmStoreEdit::btnEmployeeClick() {
    // Tested here as well as on the button, because FormKeyDown calls this directly and a disabled
    // button would not stop it.
    if (intEdit == 3 || !dtsBaseInfo->isActive()) return;
    DataSet chosen;
    try {
        // A cancelled lookup or an empty result leaves the present keeper as it is.
        if (!LookupEmployee(QStringLiteral("EmployeeName"), QString(), Condition(), chosen) ||
            chosen.isEmpty())
            return;
    } catch (const std::exception& e) {
        // Reported here because a Qt slot must not let an exception escape into the event loop.
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    // Number and name are set together: the window shows the name, and changing one alone would
    // leave the two naming different employees.
    dtsBaseInfo->setValue(QStringLiteral("EmployeeNo"), chosen.value(QStringLiteral("EmployeeNo")));
    dtsBaseInfo->setValue(QStringLiteral("EmployeeName"), chosen.value(QStringLiteral("EmployeeName")));
}

// The connection handed in is the one the numbering runs on, so the code is taken within the save
// that uses it.
void TfrmStoreEdit::PrepareRecord(Connection& c) {
    DataSet& ds = *dtsBaseInfo;
    // A code the operator typed is kept; one made of blanks counts as empty and is replaced by the
    // next free number.
    if (ds.text(QStringLiteral("StoreCode")).trimmed().isEmpty())
        ds.setValue(QStringLiteral("StoreCode"), NextStoreCode(c));
    // Hidden outside the point-of-sale account, the level is what the row had (0 for a new one).
    ZeroWhenNull(ds, QStringLiteral("PriceLevel"));
    // An untouched box can leave the flag Null; storing 0 makes "not stopped" explicit.
    ZeroWhenNull(ds, QStringLiteral("StopFlag"));
}

// Clearing the code makes PrepareRecord ask for a number again at the next save, so after "007"
// the following warehouse gets "008" if no other was added.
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
    // The prefix "a." ties these fields to the alias the SQLStore statement uses; the brand list's
    // search fields carry none.
    strSearchFields = {QStringLiteral("a.StoreCode"), QStringLiteral("a.StoreName")};
    frmSRootSet = new TfrmStoreEdit(this);
}

void TfrmStoreInfo::FormShow() {
    TfrmRootBaseInfo::FormShow();
    // The base class can come back without having opened the window, and then no report shortcuts
    // are added.
    if (!isOpened()) return;
    AddReportShortcuts(*this, {"N183", "N195", "-", "N199", "N202", "-", "N214", "N215"});
}

// Lets another window choose a warehouse. It has its own statement, but shares the editor class
// and the module name frmStoreInfo with the warehouse list.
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

// ---- brands ----------------------------------------------------------------------------------------------

TfrmBrandEdit::TfrmBrandEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmBrandEdit")) {
    setWindowTitle(QStringLiteral("品牌资料编辑"));
    EditorField code{QStringLiteral("BrandCode"), QStringLiteral("品牌编号"), QStringLiteral("lblBrandCode"),
                     QStringLiteral("suidbBrandCode")};
    // Brands have no automatic numbering, so unlike the warehouse code this one must be typed.
    code.required = true;
    EditorField name{QStringLiteral("BrandName"), QStringLiteral("品牌名称"), QStringLiteral("lblBrandName"),
                     QStringLiteral("suidbBrandName")};
    name.required = true;
    // The optional fields differ in name and caption alone, so they come from a table and the
    // control names are derived: "Fax" gives lblFax and suidbFax. The captions are not Latin text
    // and are therefore read as UTF-8.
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
    suichkStopFlag = FlagBox(grid->parentWidget(), dtsBaseInfo, QStringLiteral("StopFlag"),
                             QStringLiteral("停用"), "suichkStopFlag");
    AddCheckRow(grid, {suichkStopFlag});
    grid->setRowStretch(grid->rowCount(), 1);
    resize(420, 440);
}

void TfrmBrandEdit::PrepareRecord(Connection&) {
    ZeroWhenNull(*dtsBaseInfo, QStringLiteral("StopFlag"));
}

// The copied code belongs to the brand just saved. As the code is required, the next record cannot
// be saved until a new one is typed.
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
    // The second list holds the values stored in InOutFlag, paired with the captions by position:
    // 0 for in, 1 for out.
    rgInOutFlag->setItems({QStringLiteral("入库类 "), QStringLiteral("出库类")}, {0, 1});
    rgInOutFlag->setDataField(dtsBaseInfo, QStringLiteral("InOutFlag"));
    grid->addWidget(rgInOutFlag, grid->rowCount(), 0, 1, 2);
    grid->setRowStretch(grid->rowCount(), 1);
    resize(400, 200);
}

// The radio group is not one of the EditorField entries, so CheckRequiredFields does not cover it
// and its Null is tested separately. The name is checked first, so one message appears at a time.
bool TfrmInOutTypeEdit::CheckFields() {
    if (!CheckRequiredFields()) return false;
    if (dtsBaseInfo->isNull(QStringLiteral("InOutFlag"))) {
        ShowInfo(EmptyFieldText(QStringLiteral("出入库类型")));
        rgInOutFlag->setFocus();
        // Focus goes on to the first button, if there is one, so that the choice can be made from
        // the keyboard.
        if (QRadioButton* first = rgInOutFlag->button(0)) first->setFocus();
        return false;
    }
    return true;
}

// Operators never see or type this key, which is why CodeEdit returns no control for this editor.
QString TfrmInOutTypeEdit::NewRecordKey(Connection& c) {
    return NextInOutTypeNo(c);
}

// Mode 1 is adding; a record opened for change keeps the SysFlag it has.
void TfrmInOutTypeEdit::PrepareRecord(Connection&) {
    // Types added here are the operators' own: only the reset writes system types.
    if (intEdit == 1) dtsBaseInfo->setValue(QStringLiteral("SysFlag"), 0);
}

// No code has to be cleared here, so it is enough to put the cursor back in the name.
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
    // Each opening brings the texts from the database again, so a translation done once would be
    // lost at the next refresh. Hooking it to the opening repeats it every time.
    TranslateOnEachOpening(dtsBaseData, [](DataSet& ds) {
        TranslateDataSetFields(ds, QStringLiteral("YesNoName,InOutTypeName"));
    });
}
