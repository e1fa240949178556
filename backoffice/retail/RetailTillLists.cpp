/*
 * Sets up the list windows, each by filling in the settings its base class works from (query name,
 * table, key, search fields) and creating the record editor it opens. The editors place their own
 * fields and put their own checks and steps into the shared save. A save commits what is being
 * typed, checks the fields and then calls SaveRecord; PrepareRecord and SaveDetails work on the
 * connection they are given and refuse by throwing, which the save handlers here catch with the
 * editor still open. The top-up editor also remembers the stored card and amount when it opens,
 * since its save moves the balance by comparing old with new.
 */
#include "backoffice/retail/RetailTillLists.h"

#include "backoffice/basedata/RetailRecords.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/retail/CardTopUps.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// A save refused because another row holds the same code.
class DuplicateCodeError : public DbError {
  public:
    // The text is only a marker for the log of the exception: TfrmCheckedRecordEdit's save
    // recognises the type and shows its own wording instead.
    DuplicateCodeError() : DbError(QStringLiteral("duplicate")) {}
};

// Text of spaces alone counts as empty, so a code of three spaces is refused just as a missing one
// is.
bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// Always returns false, so a check can report, move the focus and refuse in one return statement.
// A null focus leaves the focus where it is.
bool refuseWithFocus(const QString& message, QWidget* focus) {
    ShowInfo(message);
    if (focus) focus->setFocus();
    return false;
}

} // namespace

// ---- shops, counters, cashiers ---------------------------------------------------------------

TfrmShopInfo::TfrmShopInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmShopInfo")) {
    setWindowTitle(QStringLiteral("零售店资料"));
    strMDataSQL = QStringLiteral("SQLShopInfo");
    // A condition true for every row: taken alone it leaves nothing out of the list. The other
    // lists below start the same way.
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTShop");
    strBTableKey = QStringLiteral("ShopNo");
    strSearchFields = {QStringLiteral("ShopCode"), QStringLiteral("ShopNAme")};
    frmSRootSet = new TfrmShopInfoEdit(this);
}

TfrmShopTemEdit::TfrmShopTemEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmShopTemEdit")) {
    setWindowTitle(QStringLiteral("柜组资料编辑"));
    // Only created here and opened in IniForm, so building the counter list, which builds this
    // editor too, does not read the shops.
    dtsShop = new DataSet(this);
    dtsShop->setObjectName(QStringLiteral("dtsShop"));
    EditorField code{QStringLiteral("ShopTemCode"), QStringLiteral("柜组代码"), QStringLiteral("lblShopTemCode"),
                     QStringLiteral("suidbShopTemCode")};
    EditorField name{QStringLiteral("ShopTemName"), QStringLiteral("柜组名称"), QStringLiteral("lblShopTemName"),
                     QStringLiteral("suidbShopTemNAme")};
    QGridLayout* grid = PlaceFields({code, name});
    suidbShopTemCode = FieldEdit(code.field);
    suidbShopTemNAme = FieldEdit(name.field);
    auto* lblShop = new QLabel(QStringLiteral("所属零售店"), grid->parentWidget());
    lblShop->setObjectName(QStringLiteral("lblShop"));
    suidbShop = new TsuiDBLookupCombo(grid->parentWidget());
    suidbShop->setObjectName(QStringLiteral("suidbShop"));
    // The combo shows the shop's name, while the value it writes into the edited counter is the
    // shop's key, ShopNo.
    suidbShop->setListSource(dtsShop, QStringLiteral("ShopNo"), QStringLiteral("ShopNAme"));
    suidbShop->setDataField(dtsBaseInfo, QStringLiteral("ShopNo"));
    // The row number is taken once, before anything is added, so label and combo land side by
    // side. With two fields in rows 0 and 1, rowCount() is 2 and the shop goes into row 2.
    const int row = grid->rowCount();
    grid->addWidget(lblShop, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(suidbShop, row, 1);
    // rowCount() has grown by the shop's row, so the stretch goes to an empty row beneath it (3 in
    // the example above). That row takes up the spare height and the fields stay together at the
    // top.
    grid->setRowStretch(grid->rowCount(), 1);
    resize(400, 220);
}

// The shops are read before the base class sets up the record, so the combo has its list by the
// time the record's ShopNo is shown. A failed read is reported and the editor still opens;
// CheckFields goes on demanding a shop.
void TfrmShopTemEdit::IniForm() {
    try {
        dtsShop->open(RecordConnection(), QStringLiteral("SELECT * FROM QTShop ORDER BY ShopCode"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
    TfrmBaseDataEdit::IniForm();
    suidbShopTemCode->setFocus();
}

// The first two checks look at the edits' text, the third at the record itself, so the edits still
// in progress have to be committed first. The first failure ends the check: the user sees one
// message at a time, with the focus on the field it names.
bool TfrmShopTemEdit::CheckFields() {
    CommitControlEdits();
    if (isBlank(suidbShopTemCode->text()))
        return refuseWithFocus(EmptyFieldText(QStringLiteral("柜组编号")), suidbShopTemCode);
    if (isBlank(suidbShopTemNAme->text()))
        return refuseWithFocus(EmptyFieldText(QStringLiteral("柜组名称")), suidbShopTemNAme);
    // The combo shows a name, so the key in the record is tested instead of the visible text. Null
    // and blank both mean that no shop was chosen.
    if (dtsBaseInfo->isNull(QStringLiteral("ShopNo")) || isBlank(dtsBaseInfo->text(QStringLiteral("ShopNo"))))
        return refuseWithFocus(EmptyFieldText(QStringLiteral("所属店")), suidbShop);
    return true;
}

TfrmShopTemInfo::TfrmShopTemInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmShopTemInfo")) {
    setWindowTitle(QStringLiteral("柜组资料"));
    strMDataSQL = QStringLiteral("SQLShopTemInfo");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTShopTem");
    strBTableKey = QStringLiteral("ShopTemNo");
    strSearchFields = {QStringLiteral("ShopTemCode"), QStringLiteral("ShopTemName")};
    frmSRootSet = new TfrmShopTemEdit(this);
}

TfrmCashierInfo::TfrmCashierInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmCashierInfo")) {
    setWindowTitle(QStringLiteral("收银员资料"));
    strMDataSQL = QStringLiteral("SQLCashier");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTCashier");
    strBTableKey = QStringLiteral("CashierNo");
    strSearchFields = {QStringLiteral("CashierCode"), QStringLiteral("CashierName")};
    frmSRootSet = new TfrmCashierEdit(this);
}

void TfrmCashierInfo::DeleteRecord(Connection& c, const QString& key) {
    // The rights go first and come back with a rollback when the cashier is in use.
    c.exec(QStringLiteral("DELETE FROM QTCashierRight WHERE CashierNo=?"), {key}).finish();
    // Both deletes run on the connection passed in, so they belong to one transaction; the base
    // class removes the cashier's own row.
    TfrmRootBaseInfo::DeleteRecord(c, key);
}

// ---- cards, levels, bands --------------------------------------------------------------------

TfrmCardsInfo::TfrmCardsInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmCardsInfo")) {
    setWindowTitle(QStringLiteral("会员卡/储值卡资料"));
    strMDataSQL = QStringLiteral("SQLCards");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTCards");
    strBTableKey = QStringLiteral("CardNo");
    strSearchFields = {QStringLiteral("CardsCode"), QStringLiteral("HolderNAme"), QStringLiteral("Telephone")};
    blnTakesPresetWhere = true;
    frmSRootSet = new TfrmCardsInfoEdit(this);
    // Hung on every opening of the data set instead of being done once, because reopening the list
    // brings the stored texts back and they need translating again.
    TranslateOnEachOpening(dtsBaseData, [](DataSet& ds) {
        TranslateDataSetFields(ds, QStringLiteral("CardType,SalesType,IDCardType,Sex,IsStopName"));
    });
}

// The one save path for card levels and point bands; they supply only CheckFields, FailureFocus
// and, for levels, PrepareRecord. The method is public and can be called other than by a click, so
// it tests the button's state itself, and intEdit 3 never saves.
void TfrmCheckedRecordEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled() || intEdit == 3) return;
    CommitControlEdits();
    if (!CheckFields()) return;
    try {
        // False is not a failure: the editor closes without the success message. Failures arrive
        // as exceptions and keep it open.
        if (!SaveRecord()) {
            accept();
            return;
        }
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        // A lost connection is sorted out first and gets the general report, as it says nothing
        // about the record. A duplicate can come from two places, PrepareRecord's own query or a
        // unique constraint in the database, and both end in the same message.
        if (db && db->isConnectionLost()) {
            ReportActionError(e);
        } else if (dynamic_cast<const DuplicateCodeError*>(&e) || (db && db->isUniqueViolation())) {
            ShowError(QStringLiteral("保存失败，已存在相同编号"));
        } else {
            ShowError(TranslateText(QStringLiteral("保存失败！")) + QStringLiteral("\r\n") + ExceptionText(e));
        }
        if (QWidget* w = FailureFocus()) w->setFocus();
        // Puts the row back into editing so that the user can correct the values and save again,
        // provided the data set still has a current row.
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    // With the continue box ticked the editor stays open on a fresh record, with the focus back on
    // its first field; otherwise saving closes it.
    if (suichkContinue->isChecked()) {
        AddData();
        if (QWidget* w = FailureFocus()) w->setFocus();
    } else {
        accept();
    }
}

TfrmCardTypeEdit::TfrmCardTypeEdit(QWidget* owner) : TfrmCheckedRecordEdit(owner, QStringLiteral("frmCardTypeEdit")) {
    setWindowTitle(QStringLiteral("会员级别设置"));
    QGridLayout* grid = PlaceFields(
        {EditorField(QStringLiteral("CardTypeCode"), QStringLiteral("编号"), QStringLiteral("lblCardTypeCode"),
                     QStringLiteral("suidbCardTypeCode")),
         EditorField(QStringLiteral("CardTypeName"), QStringLiteral("名称"), QStringLiteral("lblCardTypeName"),
                     QStringLiteral("suidbCardTypeNAme")),
         EditorField(QStringLiteral("Discount"), QStringLiteral("折扣"), QStringLiteral("lblDiscount"),
                     QStringLiteral("suidbCardTypeDiscount"))});
    suidbCardTypeCode = FieldEdit(QStringLiteral("CardTypeCode"));
    suidbCardTypeNAme = FieldEdit(QStringLiteral("CardTypeName"));
    suidbCardTypeDiscount = FieldEdit(QStringLiteral("Discount"));
    grid->setRowStretch(grid->rowCount(), 1);
    resize(440, 200);
}

void TfrmCardTypeEdit::FormShow() {
    TfrmCheckedRecordEdit::FormShow();
    // The two levels the system made are named throughout the program: only their discount changes.
    const bool system = dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0 &&
                        dtsBaseInfo->hasField(QStringLiteral("SystemFlag")) &&
                        dtsBaseInfo->asInt(QStringLiteral("SystemFlag")) == 1;
    // Set in both directions, not just switched off: the list creates one editor and uses it for
    // record after record, so a level the user may rename has to get back what a system level took
    // away. For SystemFlag 1, code and name are locked whatever intEdit is, and the discount is
    // not touched here.
    for (TsuiDBEdit* e : {suidbCardTypeCode, suidbCardTypeNAme}) {
        e->setEnabled(!system && intEdit != 3);
        e->setDataReadOnly(system || intEdit == 3);
    }
}

// Blank fields are refused before the discount is parsed, so an empty discount gets its own
// message. Of the rest, "abc", "0" and "-5" are refused and "95" or "0.5" passes.
bool TfrmCardTypeEdit::CheckFields() {
    if (isBlank(suidbCardTypeCode->text())) return refuseWithFocus(QStringLiteral("编号不能为空"), suidbCardTypeCode);
    if (isBlank(suidbCardTypeNAme->text())) return refuseWithFocus(QStringLiteral("名称不能为空"), suidbCardTypeNAme);
    if (isBlank(suidbCardTypeDiscount->text()))
        return refuseWithFocus(QStringLiteral("折扣不能为空"), suidbCardTypeDiscount);
    bool ok = false;
    const Decimal d = Decimal::fromString(suidbCardTypeDiscount->text().trimmed(), &ok);
    if (!ok || d <= Decimal()) return refuseWithFocus(QStringLiteral("折扣率必须大于0！"), suidbCardTypeDiscount);
    return true;
}

void TfrmCardTypeEdit::PrepareRecord(Connection& c) {
    // Checked under the table's lock the save holds, so two workstations never both pass.
    const QString code = dtsBaseInfo->text(QStringLiteral("CardTypeCode")).trimmed();
    // The record's own key is left out of the search, otherwise saving a level with its code
    // unchanged would collide with itself. Case and outer spaces are ignored: a stored " vip1 "
    // blocks a new "VIP1", which a plain unique constraint on the column could let through.
    const QString key = dtsBaseInfo->text(QStringLiteral("CardTypeID"));
    if (c.exists(QStringLiteral("SELECT 1 FROM JBCardType WHERE UPPER(TRIM(CardTypeCode))=UPPER(?) AND CardTypeID<>?"),
                 {code, key}))
        throw DuplicateCodeError();
}

TfrmCardType::TfrmCardType(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmCardType")) {
    setWindowTitle(QStringLiteral("会员级别"));
    strMDataSQL = QStringLiteral("SQLCardType");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBCardType");
    strBTableKey = QStringLiteral("CardTypeID");
    strSearchFields = {QStringLiteral("CardTypeCode"), QStringLiteral("CardTypeName")};
    frmSRootSet = new TfrmCardTypeEdit(this);
    TranslateOnEachOpening(dtsBaseData,
                           [](DataSet& ds) { TranslateDataSetFields(ds, QStringLiteral("CardTypeName")); });
}

TfrmCardDiscountEdit::TfrmCardDiscountEdit(QWidget* owner)
    : TfrmCheckedRecordEdit(owner, QStringLiteral("frmCardDiscountEdit")) {
    setWindowTitle(QStringLiteral("累计积分折扣编辑"));
    QGridLayout* grid =
        PlaceFields({EditorField(QStringLiteral("DownAmount"), QStringLiteral("积分下限"),
                                 QStringLiteral("lblDownAmount"), QStringLiteral("suidbDownAmount")),
                     EditorField(QStringLiteral("UpAmount"), QStringLiteral("积分上限"), QStringLiteral("lblUpAmount"),
                                 QStringLiteral("suidbUpAmount")),
                     EditorField(QStringLiteral("Discount"), QStringLiteral("折扣率(%)"),
                                 QStringLiteral("lblDiscount"), QStringLiteral("suidbDiscount"))});
    suidbDownAmount = FieldEdit(QStringLiteral("DownAmount"));
    suidbUpAmount = FieldEdit(QStringLiteral("UpAmount"));
    suidbDiscount = FieldEdit(QStringLiteral("Discount"));
    grid->setRowStretch(grid->rowCount(), 1);
    resize(440, 200);
}

// Both bounds are checked for being filled in, the discount also for being a number above 0. The
// parse result is tested before the value, since d means nothing when ok is false.
bool TfrmCardDiscountEdit::CheckFields() {
    if (isBlank(suidbDownAmount->text())) return refuseWithFocus(QStringLiteral("积分下限不能为空！"), suidbDownAmount);
    if (isBlank(suidbUpAmount->text())) return refuseWithFocus(QStringLiteral("积分上限不能为空！"), suidbUpAmount);
    if (isBlank(suidbDiscount->text())) return refuseWithFocus(QStringLiteral("折扣不能为空！"), suidbDiscount);
    bool ok = false;
    const Decimal d = Decimal::fromString(suidbDiscount->text().trimmed(), &ok);
    if (!ok || d <= Decimal()) return refuseWithFocus(QStringLiteral("折扣率必须大于0！"), suidbDiscount);
    return true;
}

// The only list here that names no search fields; its rows are bands of points, with no code or
// name to look for.
TfrmCardDiscount::TfrmCardDiscount(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmCardDiscount")) {
    setWindowTitle(QStringLiteral("累计积分折扣设置"));
    strMDataSQL = QStringLiteral("SQLCardDiscount");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTCardDiscount");
    strBTableKey = QStringLiteral("IntegralNo");
    frmSRootSet = new TfrmCardDiscountEdit(this);
}

// ---- stored-value top-ups --------------------------------------------------------------------

TfrmAddCardAmountEdit::TfrmAddCardAmountEdit(QWidget* owner)
    : TfrmRootSet(owner, QStringLiteral("frmAddCardAmountEdit")) {
    setWindowTitle(QStringLiteral("储值卡充值编辑"));
    QGridLayout* grid = PlaceFields(
        {EditorField(QStringLiteral("CardsCode"), QStringLiteral("卡号"), QStringLiteral("lblCardNo"),
                     QStringLiteral("suidbCardNo")),
         EditorField(QStringLiteral("EndAmount"), QStringLiteral("上次卡余额"), QStringLiteral("lblEndAmount"),
                     QStringLiteral("suidbEndAmount")),
         EditorField(QStringLiteral("Amount"), QStringLiteral("充值金额"), QStringLiteral("lblAddAmount"),
                     QStringLiteral("suidbAddAmount")),
         EditorField(QStringLiteral("Operator"), QStringLiteral("经手人"), QStringLiteral("lblOperator"),
                     QStringLiteral("suidbOperator"))});
    suidbCardNo = FieldEdit(QStringLiteral("CardsCode"));
    suidbEndAmount = FieldEdit(QStringLiteral("EndAmount"));
    suidbAddAmount = FieldEdit(QStringLiteral("Amount"));
    suidbOperator = FieldEdit(QStringLiteral("Operator"));
    btSelectCard = AddPickButton(grid, suidbCardNo, "btSelectCard");
    btSelectCard->setText(QStringLiteral("......."));
    // The card edit is typed in: the pick button beside it looks the text up.
    suidbCardNo->setReadOnly(false);
    auto* lblAddDate = new QLabel(QStringLiteral("充值日期"), grid->parentWidget());
    lblAddDate->setObjectName(QStringLiteral("lblAddDate"));
    suidbAddDate = new TsuiDBDateEdit(grid->parentWidget());
    suidbAddDate->setObjectName(QStringLiteral("suidbAddDate"));
    suidbAddDate->setDataField(dtsBaseInfo, QStringLiteral("AddDate"));
    const int row = grid->rowCount();
    grid->addWidget(lblAddDate, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(suidbAddDate, row, 1);
    grid->setRowStretch(grid->rowCount(), 1);
    // The button looks the card up at each click, even when the text has not changed, so the user
    // can ask again on purpose.
    connect(btSelectCard, &QPushButton::clicked, this, [this] { btSelectCardClick(); });
    // Qt sends editingFinished on Enter and again when the edit loses the focus. Comparing with
    // m_lookedUp keeps the second signal from repeating the lookup: after "1001" has been looked
    // up, leaving the edit does nothing until the text differs. An empty edit is skipped, so
    // tabbing through a blank form starts no lookup.
    connect(suidbCardNo, &QLineEdit::editingFinished, this, [this] {
        const QString typed = suidbCardNo->text().trimmed();
        if (!typed.isEmpty() && typed != m_lookedUp) btSelectCardClick();
    });
    resize(420, 240);
}

// Used in both places where a new top-up begins, IniForm and the continued save. The date is
// stored as midnight of the workstation's current day, and the operator is the logged-in user;
// neither can be typed.
void TfrmAddCardAmountEdit::newRowDefaults() {
    DataSet& ds = *dtsBaseInfo;
    ds.setValue(QStringLiteral("AddDate"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    ds.setValue(QStringLiteral("Operator"), strCurUserName);
}

void TfrmAddCardAmountEdit::IniForm() {
    TfrmRootSet::IniForm();
    // Cleared before the early return, because the editor is reused: a card and amount left from
    // the previous record would be taken off that card at the next save.
    fltOldAmount = Decimal();
    strOldCardsCode.clear();
    m_lookedUp.clear();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.currentRow() < 0) return;
    if (intEdit == 1) {
        newRowDefaults();
    } else {
        fltOldAmount = ds.asDecimal(QStringLiteral("Amount"));
        strOldCardsCode = ds.text(QStringLiteral("CardsCode"));
        // The stored card counts as already looked up. Otherwise merely leaving the edit would run
        // a lookup and replace EndAmount, the balance before this top-up, with the card's present
        // balance.
        m_lookedUp = strOldCardsCode;
    }
    // What the card and the save give, never typed.
    for (TsuiDBEdit* e : {suidbEndAmount, suidbOperator}) {
        e->setDataReadOnly(true);
        e->setEnabled(false);
    }
    suidbAddDate->setDataReadOnly(true);
    suidbAddDate->setEnabled(false);
    btSelectCard->setEnabled(intEdit != 3);
    suidbCardNo->setFocus();
}

void TfrmAddCardAmountEdit::btSelectCardClick() {
    if (intEdit == 3 || !dtsBaseInfo->isActive() || dtsBaseInfo->currentRow() < 0) return;
    const QString typed = suidbCardNo->text().trimmed();
    // Remembered before the lookup starts: if a picking window opens, the edit loses the focus and
    // sends editingFinished, which would start a second lookup inside the first.
    m_lookedUp = typed;
    DataSet found;
    bool ok = false;
    try {
        ok = LookupCards(QStringLiteral("CardsCode"), typed,
                         Condition(QStringLiteral("CardType=?"), {kStoredValueCardType}), found);
    } catch (const DbError& e) {
        ReportActionError(e);
        return;
    }
    DataSet& ds = *dtsBaseInfo;
    // The balance filled in here is for the user to see; for a new top-up or a changed card
    // PrepareRecord reads it again.
    if (ok && !found.isEmpty()) {
        ds.setValue(QStringLiteral("CardsCode"), found.text(QStringLiteral("CardsCode")));
        ds.setValue(QStringLiteral("EndAmount"), QVariant::fromValue(found.asDecimal(QStringLiteral("Amount"))));
        // The card found can differ from what was typed, and the edit now shows the found one, so
        // that is the text to remember.
        m_lookedUp = found.text(QStringLiteral("CardsCode"));
    } else {
        // Nothing found or nothing picked empties card and balance together, so the number typed
        // does not stay beside another card's balance, and a save then stops at the empty card. A
        // database error above returns earlier and leaves the record as it was.
        ds.setValue(QStringLiteral("CardsCode"), QVariant());
        ds.setValue(QStringLiteral("EndAmount"), QVariant());
    }
}

void TfrmAddCardAmountEdit::PrepareRecord(Connection& c) {
    // The balance before the top-up is the one the card has in this transaction.
    DataSet& ds = *dtsBaseInfo;
    // When only the amount of a stored top-up changes, EndAmount keeps its value: the card's
    // balance today already includes this top-up. A card that does not exist makes
    // StoredCardBalance throw, which stops the save.
    const QString card = ds.text(QStringLiteral("CardsCode"));
    if (intEdit == 1 || card != strOldCardsCode)
        ds.setValue(QStringLiteral("EndAmount"), QVariant::fromValue(StoredCardBalance(c, card)));
}

void TfrmAddCardAmountEdit::SaveDetails(Connection& c) {
    const DataSet& ds = *dtsBaseInfo;
    // The values go in by position: old card, old amount, new card, new amount. Swapping the pairs
    // would still compile and move the money backwards. A stored 100 changed to 150 on the same
    // card adds 50; moved to another card, the first loses 100 and the second gains 150. A new
    // top-up has no old card, so its whole amount is added.
    ApplyTopUpChange(c, {strOldCardsCode, fltOldAmount, ds.text(QStringLiteral("CardsCode")),
                         ds.asDecimal(QStringLiteral("Amount"))});
}

void TfrmAddCardAmountEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled() || intEdit == 3) return;
    CommitControlEdits();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.currentRow() < 0) return;
    if (isBlank(ds.text(QStringLiteral("CardsCode")))) {
        refuseWithFocus(QStringLiteral("卡号不能为空"), suidbCardNo);
        return;
    }
    bool ok = false;
    // Only ok is used: the call tests the typed text, and the amount saved is the one in the
    // record.
    ParseTopUpAmount(suidbAddAmount->text(), &ok);
    if (!ok) {
        refuseWithFocus(EmptyFieldText(QStringLiteral("充值金额")), suidbAddAmount);
        return;
    }
    try {
        if (!SaveRecord()) {
            accept();
            return;
        }
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        suidbCardNo->setFocus();
        if (ds.isActive() && ds.currentRow() >= 0) ds.edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        // The same editor goes from a stored top-up to a new one without being reopened. Had the
        // last save changed a top-up of 50 on one card, keeping those old values would take that
        // 50 off again when the next card's 80 is saved.
        AddData();
        // The next top-up is new: it moves its whole amount, from no earlier card.
        fltOldAmount = Decimal();
        strOldCardsCode.clear();
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) newRowDefaults();
        suidbCardNo->setFocus();
    } else {
        accept();
    }
}

TfrmAddCardAmount::TfrmAddCardAmount(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmAddCardAmount")) {
    setWindowTitle(QStringLiteral("储值卡充值"));
    strMDataSQL = QStringLiteral("SQLQTAddCardAmount");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("QTADDCardAmount");
    strBTableKey = QStringLiteral("AddCardNo");
    strSearchFields = {QStringLiteral("CardsCode"), QStringLiteral("Operator")};
    frmSRootSet = new TfrmAddCardAmountEdit(this);
}

// Replaces the base class's delete instead of extending it as the cashier list does:
// DeleteCardTopUp removes the row itself along with the balance change. Calling the base as well
// would go after a row already gone.
void TfrmAddCardAmount::DeleteRecord(Connection& c, const QString& key) {
    DeleteCardTopUp(c, key);
}
