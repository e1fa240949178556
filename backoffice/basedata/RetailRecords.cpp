/*
 * Builds the editors for cards, shops and cashiers, and the three selectors that each own one of
 * them. An editor binds its controls to the row in dtsBaseInfo, IniForm loads the lists and gives
 * a new row its defaults, and suibtSaveClick checks the input before it calls SaveRecord. Typed
 * passwords and the cashier's rights are not bound to the row, so they wait in the editor until
 * SaveDetails writes them under strKeyValue. The remembered defaults let HasUnsavedChanges tell a
 * row that was typed into from one that was only prefilled. The value of intEdit steers the
 * editors: 1 is a new record and 3 is viewing only.
 */
#include "backoffice/basedata/RetailRecords.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// A caption in the editors' grids.
QLabel* placeLabel(QGridLayout* grid, int row, int col, const QString& text, const char* name) {
    auto* l = new QLabel(text, grid->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    grid->addWidget(l, row, col, Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Names the control, places it and returns it with its own type, so that a constructor can create,
// place and assign in one statement. The span counts grid columns.
template <typename W>
W* placeControl(QGridLayout* grid, int row, int col, const char* name, W* w, int span = 1) {
    w->setObjectName(QString::fromLatin1(name));
    grid->addWidget(w, row, col, 1, span);
    return w;
}

TsuiDBEdit* boundEdit(QWidget* parent, DataSet* ds, const QString& field) {
    auto* e = new TsuiDBEdit(parent);
    e->setDataField(ds, field);
    return e;
}

QLineEdit* passwordBox(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Fixed texts stored as they stand and shown in the program's language.
void fillKeyedItems(TsuiDBComboBox* combo, const QStringList& stored) {
    // The two lists run in parallel: the combo shows the translation while the field receives the
    // stored text. Comparisons with stored texts, such as kFixedDiscountSalesType, therefore hold
    // in every language.
    QStringList shown;
    QVariantList keys;
    for (const QString& s : stored) {
        shown << TranslateText(s);
        keys << s;
    }
    combo->setKeyItems(shown, keys);
}

// Null and an empty string count as empty, but the number 0 does not. A default of 0 must
// therefore be remembered, or a fresh row would look typed into.
bool isEmptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Gives the new row its defaults and remembers them, so that a row holding
// nothing else does not count as typed into.
void setDefaults(DataSet& ds, const QVariantMap& values, QVariantMap& remembered) {
    // Cleared even when nothing gets set below, so that the defaults of an earlier row cannot
    // excuse values in this one.
    remembered.clear();
    if (!ds.isActive() || ds.state() != DataSetState::Insert) return;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!ds.hasField(it.key())) continue;
        ds.setValue(it.key(), it.value());
        // The text is read back from the data set instead of being made from the value given,
        // because newRowTouched compares texts as the data set renders them. The lower-case key
        // serves the same lookup.
        remembered.insert(it.key().toLower(), ds.text(it.key()));
    }
}

// A new row counts as changed once it holds a value besides its defaults.
bool newRowTouched(const DataSet& ds, const QVariantMap& defaults) {
    for (int f = 0; f < ds.fieldCount(); ++f) {
        if (isEmptyValue(ds.value(f))) continue;
        const QString name = ds.field(f).name.toLower();
        // A default replaced by another value counts as a change. With IsRegist remembered as 0, a
        // row still holding 0 is untouched, and ticking the box makes the texts differ. A default
        // that was emptied has already been passed over above.
        if (defaults.contains(name) && defaults.value(name).toString() == ds.textAt(ds.currentRow(), f))
            continue;
        return true;
    }
    return false;
}

bool recordChanged(const TfrmRootSet& editor, const QVariantMap& defaults) {
    const DataSet& ds = *editor.dtsBaseInfo;
    // Only an inserting row is measured against defaults, and newRowTouched reads the current row,
    // so there must be one.
    if (ds.isActive() && ds.state() == DataSetState::Insert && ds.currentRow() >= 0)
        return newRowTouched(ds, defaults);
    // The base's version is named outright: a virtual call would come back to the override that
    // called this function and never end.
    return editor.TfrmRootSet::HasUnsavedChanges();
}

// The required checks of an editor, in its order: the first one failing is
// shown and its control takes the focus.
struct RequiredCheck {
    // Goes into the message through EmptyFieldText.
    QString caption;
    // May be null; the message is then shown without moving the focus.
    QWidget* focus;
    // Worked out by the caller while it builds the list, so every test has been made before the
    // first message appears.
    bool empty;
};

// Returns true when every check passes. False tells the caller to give up the save; only one
// message appears, even if several fields are empty.
bool refuseFirstEmpty(const QVector<RequiredCheck>& checks) {
    for (const RequiredCheck& c : checks) {
        if (!c.empty) continue;
        ShowInfo(EmptyFieldText(c.caption));
        if (c.focus) c.focus->setFocus();
        return false;
    }
    return true;
}

// A failed save: the reason, the code focused and the row back in edit.
void reportSaveFailure(TfrmRootSet& editor, const std::exception& e, QWidget* code) {
    ReportActionError(e, QStringLiteral("保存失败！"));
    if (code) code->setFocus();
    // Without a current row there is nothing to put back; otherwise the operator can correct the
    // values and save again.
    DataSet& ds = *editor.dtsBaseInfo;
    if (ds.isActive() && ds.currentRow() >= 0) ds.edit();
}

// Lays the editor out again for the texts it shows now: the translated
// captions are longer than the Chinese ones the layout was first made for.
void relayout(QWidget* editor) {
    // Every layout is invalidated before the first one is activated, so that none is worked out
    // from a size another still has cached.
    for (QLayout* l : editor->findChildren<QLayout*>())
        l->invalidate();
    for (QLayout* l : editor->findChildren<QLayout*>())
        l->activate();
}

// The columns of a card that only top-ups and the tills change, by increments.
const QStringList& tillKeptCardColumns() {
    // The list serves three steps that must agree: IniForm locks these fields and notes their
    // values, newRowDefaults empties them, and PrepareRecord puts the noted values back.
    static const QStringList columns = {QStringLiteral("Amount"), QStringLiteral("PointTotal"),
                                        QStringLiteral("TotalSaleCount"), QStringLiteral("TotalSaleAmount")};
    return columns;
}

} // namespace

// ---- card editor
// ---------------------------------------------------------------------------------------------

TfrmCardsInfoEdit::TfrmCardsInfoEdit(QWidget* owner)
    : TfrmRootSet(owner, QStringLiteral("frmCardsInfoEdit")) {
    setWindowTitle(QStringLiteral("会员卡/储值卡编辑"));
    DataSet* ds = dtsBaseInfo;
    auto* grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(12, 12, 12, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Each row holds two pairs of caption and control. Only the control columns 1 and 3 stretch,
    // so added width goes to the controls and not to the captions.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    lblCardNo = placeLabel(grid, 0, 0, QStringLiteral("卡编号"), "lblCardNo");
    suidbCardNo =
        placeControl(grid, 0, 1, "suidbCardNo", boundEdit(pnlBody, ds, QStringLiteral("CardsCode")));
    lblHoldName = placeLabel(grid, 0, 2, QStringLiteral("持卡人姓名"), "lblHoldName");
    suidbHoldName =
        placeControl(grid, 0, 3, "suidbHoldName", boundEdit(pnlBody, ds, QStringLiteral("HolderNAme")));

    lblCardType = placeLabel(grid, 1, 0, QStringLiteral("卡类型"), "lblCardType");
    cmbCardType = placeControl(grid, 1, 1, "cmbCardType", new TsuiDBComboBox(pnlBody));
    cmbCardType->setDataField(ds, QStringLiteral("CardType"));
    lblSalesType = placeLabel(grid, 1, 2, QStringLiteral("优惠方式"), "lblSalesType");
    cmbSalesType = placeControl(grid, 1, 3, "cmbSalesType", new TsuiDBComboBox(pnlBody));
    cmbSalesType->setDataField(ds, QStringLiteral("SalesType"));

    lblDiscount = placeLabel(grid, 2, 0, QStringLiteral("折扣率"), "lblDiscount");
    suidbDiscount =
        placeControl(grid, 2, 1, "suidbDiscount", boundEdit(pnlBody, ds, QStringLiteral("Discount")));
    lblPassword = placeLabel(grid, 2, 2, QStringLiteral("卡密码"), "lblPassword");
    // This box is not bound to a field, so it never shows what is stored. Its text is read at
    // saving and reaches the table through SaveDetails.
    suidbPassword = placeControl(grid, 2, 3, "suidbPassword", passwordBox(pnlBody));

    lblSex = placeLabel(grid, 3, 0, QStringLiteral("性    别"), "lblSex");
    cmbSex = placeControl(grid, 3, 1, "cmbSex", new TsuiDBComboBox(pnlBody));
    cmbSex->setDataField(ds, QStringLiteral("Sex"));
    lblBirthDate = placeLabel(grid, 3, 2, QStringLiteral("生   日"), "lblBirthDate");
    suidbBirthDate = placeControl(grid, 3, 3, "suidbBirthDate", new TsuiDBDateEdit(pnlBody));
    suidbBirthDate->setDataField(ds, QStringLiteral("BirhtDate"));

    lblSendDate = placeLabel(grid, 4, 0, QStringLiteral("发卡日期"), "lblSendDate");
    siudbSendDate = placeControl(grid, 4, 1, "siudbSendDate", new TsuiDBDateEdit(pnlBody));
    siudbSendDate->setDataField(ds, QStringLiteral("SendDate"));
    lblBeginDate = placeLabel(grid, 4, 2, QStringLiteral("有效日期"), "lblBeginDate");
    suidbBeginDate = placeControl(grid, 4, 3, "suidbBeginDate", new TsuiDBDateEdit(pnlBody));
    suidbBeginDate->setDataField(ds, QStringLiteral("BeginDate"));

    lblIDCardType = placeLabel(grid, 5, 0, QStringLiteral("证件类型"), "lblIDCardType");
    cmbIDCardType = placeControl(grid, 5, 1, "cmbIDCardType", new TsuiDBComboBox(pnlBody));
    cmbIDCardType->setDataField(ds, QStringLiteral("IDCardType"));
    lblIDCardNo = placeLabel(grid, 5, 2, QStringLiteral("证件号码"), "lblIDCardNo");
    suiDBIDCardNo =
        placeControl(grid, 5, 3, "suiDBIDCardNo", boundEdit(pnlBody, ds, QStringLiteral("IDCardNo")));

    lblTelephone = placeLabel(grid, 6, 0, QStringLiteral("电  话"), "lblTelephone");
    suidbTelephone =
        placeControl(grid, 6, 1, "suidbTelephone", boundEdit(pnlBody, ds, QStringLiteral("Telephone")));
    lblPostNo = placeLabel(grid, 6, 2, QStringLiteral("邮  编"), "lblPostNo");
    suidbPostNo = placeControl(grid, 6, 3, "suidbPostNo", boundEdit(pnlBody, ds, QStringLiteral("PostNo")));

    lblAddress = placeLabel(grid, 7, 0, QStringLiteral("地  址"), "lblAddress");
    // Spans columns 1 to 3, the room of a control and the whole second pair.
    suidbAddress =
        placeControl(grid, 7, 1, "suidbAddress", boundEdit(pnlBody, ds, QStringLiteral("Address")), 3);

    lblSendOperator = placeLabel(grid, 8, 0, QStringLiteral("发卡人"), "lblSendOperator");
    suidbSendOperator =
        placeControl(grid, 8, 1, "suidbSendOperator", boundEdit(pnlBody, ds, QStringLiteral("SendOperator")));
    lblAmount = placeLabel(grid, 8, 2, QStringLiteral("卡内金额"), "lblAmount");
    suidbAmount = placeControl(grid, 8, 3, "suidbAmount", boundEdit(pnlBody, ds, QStringLiteral("Amount")));

    lblTotalSaleCount = placeLabel(grid, 9, 0, QStringLiteral("消费总次数"), "lblTotalSaleCount");
    suidbTotalSaleCount = placeControl(grid, 9, 1, "suidbTotalSaleCount",
                                       boundEdit(pnlBody, ds, QStringLiteral("TotalSaleCount")));
    lblTotalSaleAmount = placeLabel(grid, 9, 2, QStringLiteral("消费总金额"), "lblTotalSaleAmount");
    suidbTotalSaleAmount = placeControl(grid, 9, 3, "suidbTotalSaleAmount",
                                        boundEdit(pnlBody, ds, QStringLiteral("TotalSaleAmount")));

    suidbchkStop =
        placeControl(grid, 10, 1, "suidbchkStop", new TsuiDBCheckBox(QStringLiteral("停用"), pnlBody));
    suidbchkStop->setDataField(ds, QStringLiteral("StopFlag"));
    // Row 11 lies below the last used row and takes the spare height, which keeps the rows above
    // together.
    grid->setRowStretch(11, 1);

    // The issuer and what the tills keep are shown, never typed.
    for (TsuiDBEdit* e : {suidbSendOperator, suidbAmount, suidbTotalSaleCount, suidbTotalSaleAmount}) {
        e->setDataReadOnly(true);
        // The window's colour as the background sets these boxes apart from the ones that take
        // input.
        QPalette shown = e->palette();
        shown.setColor(QPalette::Base, shown.color(QPalette::Window));
        e->setPalette(shown);
    }

    // Values written by code run this hook too, not only typed ones. A new card type may bring its
    // discount along, while a new discount method only changes what is shown.
    m_hook = dtsBaseInfo->addFieldHook([this](DataSet& d, int field) {
        const QString name = d.field(field).name;
        if (name.compare(QLatin1String("CardType"), Qt::CaseInsensitive) == 0)
            cardTypeChanged();
        else if (name.compare(QLatin1String("SalesType"), Qt::CaseInsensitive) == 0)
            applyVisibility();
    });
    resize(640, 420);
}

// A failed read is reported and not passed on, so the editor still opens, with whatever names were
// read.
void TfrmCardsInfoEdit::loadCardTypes() {
    QStringList names;
    try {
        DataSet types;
        types.open(RecordConnection(),
                   QStringLiteral("SELECT CardTypeName FROM JBCardType ORDER BY CardTypeCode, CardTypeID"));
        for (int r = 0; r < types.rowCount(); ++r) {
            // The name is what the card's CardType stores, and cardTypeChanged later finds the
            // type's discount by the same name.
            const QString name = types.valueAt(r, 0).toString();
            if (!name.isEmpty()) names << name;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
    fillKeyedItems(cmbCardType, names);
}

// The combos receive their keys before the base's IniForm runs, so they can show the row's stored
// texts as soon as it is there.
void TfrmCardsInfoEdit::IniForm() {
    loadCardTypes();
    fillKeyedItems(cmbSalesType, {QStringLiteral("会员价消费"), QStringLiteral("累计积分折扣"),
                                  kFixedDiscountSalesType, QStringLiteral("积分兑换礼品")});
    fillKeyedItems(cmbSex, {QStringLiteral("男"), QStringLiteral("女")});
    fillKeyedItems(cmbIDCardType,
                   {QStringLiteral("身份证"), QStringLiteral("学生证"), QStringLiteral("军官证")});
    // The same editor can be opened for one record after another. A password, default or noted
    // value left from the last one would otherwise be applied to this one.
    m_pendingPassword = QString();
    m_defaults.clear();
    m_keptAtOpen.clear();
    suidbPassword->clear();

    TfrmRootSet::IniForm();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return;
    for (const QString& column : tillKeptCardColumns()) {
        if (!ds.hasField(column)) continue;
        ds.field(ds.fieldIndex(column)).readOnly = true;
        // These values are the baseline that PrepareRecord restores before a save. An inserting
        // row gets none, since its amounts start afresh.
        if (ds.currentRow() >= 0 && ds.state() != DataSetState::Insert)
            m_keptAtOpen.insert(column.toLower(), ds.value(column));
    }
    if (intEdit == 1) newRowDefaults();
    applyVisibility();
    // The layout is worked out only after applyVisibility has settled which controls take part in
    // it.
    relayout(this);
    suidbCardNo->setFocus();
}

// Runs when the editor opens on a new card and again when the operator goes on to the next one
// after a save.
void TfrmCardsInfoEdit::newRowDefaults() {
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.state() != DataSetState::Insert) return;
    // With the hooks off, writing the defaults does not run the field hook, so each caller has to
    // call applyVisibility afterwards. The early return stands before this line to keep suspend
    // and resume paired.
    ds.suspendHooks();
    // A new card starts with nothing on it, whatever row it was copied from.
    for (const QString& column : tillKeptCardColumns())
        if (ds.hasField(column)) ds.setValue(column, QVariant());
    // The clearing must come first, or it would wipe the default amount. A row copied from a card
    // with an Amount of 250 is emptied and then holds 0, while the other three columns stay empty.
    setDefaults(ds,
                {{QStringLiteral("SendDate"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                 {QStringLiteral("Amount"), 0},
                 {QStringLiteral("SendOperator"), strCurUserName}},
                m_defaults);
    ds.resumeHooks();
}

// The discount is shown only with the fixed discount method, and the amount only for a
// stored-value card. Both tests compare the stored text and not its translation, and without a
// current row both pairs are hidden.
void TfrmCardsInfoEdit::applyVisibility() {
    const DataSet& ds = *dtsBaseInfo;
    const bool active = ds.isActive() && ds.currentRow() >= 0;
    const bool fixed = active && ds.hasField(QStringLiteral("SalesType")) &&
                       ds.text(QStringLiteral("SalesType")) == kFixedDiscountSalesType;
    const bool storedValue = active && ds.hasField(QStringLiteral("CardType")) &&
                             ds.text(QStringLiteral("CardType")) == kStoredValueCardType;
    lblDiscount->setVisible(fixed);
    suidbDiscount->setVisible(fixed);
    lblAmount->setVisible(storedValue);
    suidbAmount->setVisible(storedValue);
}

void TfrmCardsInfoEdit::cardTypeChanged() {
    applyVisibility();
    DataSet& ds = *dtsBaseInfo;
    if (intEdit == 3 || !ds.isActive() || ds.currentRow() < 0) return;
    // Only a row already being edited or inserted may be written to here; a change seen in any
    // other state must not alter the card.
    if (ds.state() != DataSetState::Edit && ds.state() != DataSetState::Insert) return;
    const QString type = ds.text(QStringLiteral("CardType"));
    // A rate already given is kept: with 90 in the card, another type looks nothing up. Only a
    // zero rate is replaced by the type's own.
    if (type.isEmpty() || !ds.asDecimal(QStringLiteral("Discount")).isZero()) return;
    try {
        DataSet cardType;
        cardType.open(RecordConnection(),
                      QStringLiteral("SELECT Discount FROM JBCardType WHERE CardTypeName=?"), {type});
        // A type name that is not found leaves the rate alone. Writing Discount runs the field
        // hook again, but the hook passes over that field, so there is no loop.
        if (!cardType.isEmpty()) ds.setValue(QStringLiteral("Discount"), cardType.value(0));
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// The password box lies outside the data set and is asked separately; otherwise a card with
// nothing but a new password would count as unchanged.
bool TfrmCardsInfoEdit::HasUnsavedChanges() const {
    return recordChanged(*this, m_defaults) || !suidbPassword->text().isEmpty();
}

void TfrmCardsInfoEdit::SetEditControlsEnabled() {
    TfrmRootSet::SetEditControlsEnabled();
    // The box has no data field that could tell it the mode, so it is switched by intEdit here.
    suidbPassword->setEnabled(intEdit != 3);
}

void TfrmCardsInfoEdit::PrepareRecord(Connection& c) {
    TfrmRootSet::PrepareRecord(c);
    DataSet& ds = *dtsBaseInfo;
    // A null flag, as in a new card whose box was never ticked, is stored as 0, so that the column
    // holds a definite value.
    if (ds.hasField(QStringLiteral("StopFlag")) && ds.isNull(QStringLiteral("StopFlag")))
        ds.setValue(QStringLiteral("StopFlag"), 0);
    // An edited card writes back only what the operator changed; the tills'
    // columns stay as read, so nothing of theirs is written over.
    for (auto it = m_keptAtOpen.constBegin(); it != m_keptAtOpen.constEnd(); ++it)
        if (ds.hasField(it.key()) && ds.value(it.key()) != it.value()) ds.setValue(it.key(), it.value());
}

// A null pending password means that none was typed, and the stored one stays. The update goes
// through the connection passed in, so it belongs to the same transaction as the card, and
// strKeyValue must already hold the card's key, for a new card too.
void TfrmCardsInfoEdit::SaveDetails(Connection& c) {
    if (m_pendingPassword.isNull()) return;
    c.exec(QStringLiteral("UPDATE QTCards SET Password=? WHERE CardNo=?"), {m_pendingPassword, strKeyValue})
        .finish();
}

// The checks run from top to bottom. Each one that fails shows its message, focuses its control
// and returns with the editor still open, so nothing is written until all have passed.
void TfrmCardsInfoEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    // The checks below read the data set and not the controls, so text still waiting in an edit
    // has to reach the row first.
    CommitControlEdits();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.currentRow() < 0) return;
    if (!refuseFirstEmpty({
            {QStringLiteral("卡编号"), suidbCardNo, ds.text(QStringLiteral("CardsCode")).trimmed().isEmpty()},
            {QStringLiteral("卡类型"), cmbCardType, ds.text(QStringLiteral("CardType")).trimmed().isEmpty()},
            {QStringLiteral("优惠方式"), cmbSalesType,
             ds.text(QStringLiteral("SalesType")).trimmed().isEmpty()},
        }))
        return;
    // Only the days are compared, so a card may be valid from its day of issue: issued on 10 May,
    // it passes with 10 May and is refused with 9 May. If either date is missing, the check does
    // not apply.
    const QDate issued = ds.asDateTime(QStringLiteral("SendDate")).date();
    const QDate valid = ds.asDateTime(QStringLiteral("BeginDate")).date();
    if (issued.isValid() && valid.isValid() && valid < issued) {
        ShowInfo(QStringLiteral("有效日期不能小于发卡日期。"));
        suidbBeginDate->setFocus();
        return;
    }
    // The rate is asked for, and checked, where it applies: with the fixed discount.
    if (ds.text(QStringLiteral("SalesType")) == kFixedDiscountSalesType) {
        // Null is tested apart from zero so that a rate left out and a wrong rate get different
        // messages. A rate of 0 or -5 falls to the second test, and 90 passes both.
        if (ds.isNull(QStringLiteral("Discount"))) {
            ShowInfo(EmptyFieldText(QStringLiteral("折扣率")));
            suidbDiscount->setFocus();
            return;
        }
        if (ds.asDecimal(QStringLiteral("Discount")) <= Decimal()) {
            ShowInfo(Bracketed(QStringLiteral("折扣率")) + TranslateText(QStringLiteral("必须大于0。")));
            suidbDiscount->setFocus();
            return;
        }
    }
    // Hashed before the saving transaction, which then holds its lock briefly.
    // A card may have no password: a new card's empty box stores none.
    const QString typed = suidbPassword->text();
    // The null string is the mark SaveDetails tests for, so an empty box leaves the password
    // column untouched.
    m_pendingPassword = typed.isEmpty() ? QString() : StoredPasswordFor(typed, intEdit == 2);
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        // The typed password stays in its box, so the next attempt builds the pending value anew
        // from it.
        reportSaveFailure(*this, e, suidbCardNo);
        applyVisibility();
        return;
    }
    // Text left in the box would count as an unsaved change and would be stored as the next card's
    // password.
    m_pendingPassword = QString();
    suidbPassword->clear();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        // These values belong to the card just saved. If they were kept, PrepareRecord would write
        // its Amount, say 250, into the new card.
        m_keptAtOpen.clear();
        newRowDefaults();
        // The defaults were written with the hooks off, so the fields to show have to be worked
        // out here.
        applyVisibility();
        suidbCardNo->setFocus();
    } else {
        accept();
    }
}

// ---- shop editor
// ---------------------------------------------------------------------------------------------

RecordEditorMaker TfrmShopInfoEdit::StoreEditorMaker;

TfrmShopInfoEdit::TfrmShopInfoEdit(QWidget* owner) : TfrmRootSet(owner, QStringLiteral("frmShopInfoEdit")) {
    setWindowTitle(QStringLiteral("零售店资料编辑"));
    dtsStore = new DataSet(this);
    dtsStore->setObjectName(QStringLiteral("dtsStore"));

    EditorField code{QStringLiteral("ShopCode"), QStringLiteral("零售店编号"), QStringLiteral("lblCode"),
                     QStringLiteral("suidbCode")};
    // Marks the field as one that CheckRequiredFields asks for at saving.
    code.required = true;
    EditorField name{QStringLiteral("ShopNAme"), QStringLiteral("零售店名称"), QStringLiteral("lblName"),
                     QStringLiteral("suidbName")};
    name.required = true;
    // The two fields take rows 0 and 1 of the grid handed back, so the controls placed by hand
    // begin at row 2.
    QGridLayout* grid = PlaceFields({code, name});
    lblCode = FieldLabel(code.field);
    lblName = FieldLabel(name.field);
    suidbCode = FieldEdit(code.field);
    suidbName = FieldEdit(name.field);

    lblStore = placeLabel(grid, 2, 0, QStringLiteral("店仓库"), "lblStore");
    cmbStore = placeControl(grid, 2, 1, "cmbStore", new TsuiDBLookupCombo(pnlBody));
    // The list pairs the key StoreNo with the name to show; the shop's row stores the key alone.
    cmbStore->setListSource(dtsStore, QStringLiteral("StoreNo"), QStringLiteral("StoreName"));
    cmbStore->setDataField(dtsBaseInfo, QStringLiteral("StoreNo"));
    suibtAddStore =
        placeControl(grid, 2, 2, "suibtAddStore", new QPushButton(QStringLiteral("新增"), pnlBody));
    // In a dialog, Enter can press an auto-default button; without this line it could open the
    // warehouse editor from a text field.
    suibtAddStore->setAutoDefault(false);
    lblMemo = placeLabel(grid, 3, 0, QStringLiteral("备  注"), "lblMemo");
    suidbMemo =
        placeControl(grid, 3, 1, "suidbMemo", boundEdit(pnlBody, dtsBaseInfo, QStringLiteral("Memo")), 2);
    suidbchkIsRegist =
        placeControl(grid, 4, 1, "suidbchkIsRegist", new TsuiDBCheckBox(QStringLiteral("已使用"), pnlBody));
    suidbchkIsRegist->setDataField(dtsBaseInfo, QStringLiteral("IsRegist"));
    grid->setRowStretch(5, 1);

    connect(suibtAddStore, &QPushButton::clicked, this, [this] { AddStore(); });
    resize(520, 250);
}

// Runs at opening, after a warehouse was added and before the next new shop. A failed read is
// reported and does not stop the editor.
void TfrmShopInfoEdit::openStores() {
    try {
        dtsStore->open(RecordConnection(), QStringLiteral("SELECT * FROM JBStore ORDER BY StoreCode"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

void TfrmShopInfoEdit::IniForm() {
    m_defaults.clear();
    TfrmRootSet::IniForm();
    openStores();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return;
    // The edit takes any length, so that a code too long is refused by name.
    if (ds.hasField(QStringLiteral("ShopCode"))) {
        // Size 0 lifts the field's length limit, and the refresh lets the edit take that up. With
        // the limit in place, a long code could be cut while typing and never reach the length
        // check in suibtSaveClick.
        ds.setFieldSize(QStringLiteral("ShopCode"), 0);
        suidbCode->refreshFromData();
    }
    // The 0 is remembered as a default, so closing an untouched new shop does not count as losing
    // input.
    if (intEdit == 1) setDefaults(ds, {{QStringLiteral("IsRegist"), 0}}, m_defaults);
    relayout(this);
    suidbCode->setFocus();
}

bool TfrmShopInfoEdit::HasUnsavedChanges() const {
    return recordChanged(*this, m_defaults);
}

void TfrmShopInfoEdit::SetEditControlsEnabled() {
    TfrmRootSet::SetEditControlsEnabled();
    suibtAddStore->setEnabled(intEdit != 3);
}

void TfrmShopInfoEdit::AddStore() {
    // The warehouse list's add: its right, and never while the shop is only viewed.
    const std::optional<QString> saved =
        RunNestedAdd(RecordConnection(), intEdit,
                     {QStringLiteral("frmStoreInfo"), QStringLiteral("JBStore"), QStringLiteral("StoreNo"),
                      QStringLiteral("SQLStore")},
                     StoreEditorMaker, this);
    // No value means that nothing was added. A value that is empty still reloads the list but
    // leaves the shop's warehouse as it was.
    if (!saved) return;
    // The list is read again before the new key is set, so that the combo can find the name
    // belonging to it.
    openStores();
    if (!saved->isEmpty() && dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0)
        dtsBaseInfo->setValue(QStringLiteral("StoreNo"), *saved);
}

void TfrmShopInfoEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    CommitControlEdits();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.currentRow() < 0) return;
    // The tills build their sale numbers from the code: eight characters at most.
    if (ds.text(QStringLiteral("ShopCode")).size() > 8) {
        ShowInfo(Bracketed(QStringLiteral("零售店编号")) + TranslateText(QStringLiteral("长度不能大于")) +
                 TranslateText(QStringLiteral(" 8")));
        suidbCode->setFocus();
        return;
    }
    if (!CheckRequiredFields()) return;
    // The test goes by the text the combo shows and not by StoreNo, so a combo showing no name
    // counts as empty.
    if (!refuseFirstEmpty(
            {{QStringLiteral("店仓库"), cmbStore, cmbStore->currentText().trimmed().isEmpty()}}))
        return;
    try {
        // False means there was nothing to save, so the editor closes without the success message.
        if (!SaveRecord()) {
            accept();
            return;
        }
    } catch (const std::exception& e) {
        reportSaveFailure(*this, e, suidbCode);
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        // IniForm does not run again for the next shop, so its defaults and the warehouse list are
        // renewed here.
        AddData();
        // A new shop is not yet claimed by any till.
        setDefaults(ds, {{QStringLiteral("IsRegist"), 0}}, m_defaults);
        openStores();
        suidbCode->setFocus();
    } else {
        accept();
    }
}

// ---- cashier editor
// ------------------------------------------------------------------------------------------

RecordEditorMaker TfrmCashierEdit::ShopEditorMaker = [](QWidget* owner) -> TfrmRootSet* {
    // AddShop opens its editor through this static maker and not by naming the class, so another
    // maker can be put in its place. The editor gets the owner passed in as its parent.
    return new TfrmShopInfoEdit(owner);
};

TfrmCashierEdit::TfrmCashierEdit(QWidget* owner) : TfrmRootSet(owner, QStringLiteral("frmCashierEdit")) {
    setWindowTitle(QStringLiteral("收银员资料编辑"));
    dtsShop = new DataSet(this);
    dtsShop->setObjectName(QStringLiteral("dtsShop"));

    // The body stacks the field panel above the rights box. A widget takes one layout only, so
    // PlaceFields is given the inner panel and not pnlBody, which has this one.
    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(pnlBody);
    fields->setObjectName(QStringLiteral("pnlFields"));
    body->addWidget(fields);

    EditorField code{QStringLiteral("CashierCode"), QStringLiteral("收银员编号"), QStringLiteral("lblCode"),
                     QStringLiteral("suidbCode")};
    code.required = true;
    EditorField name{QStringLiteral("CashierName"), QStringLiteral("收银员名称"), QStringLiteral("lblName"),
                     QStringLiteral("suidbName")};
    name.required = true;
    QGridLayout* grid = PlaceFields({code, name}, fields);
    lblCode = FieldLabel(code.field);
    lblName = FieldLabel(name.field);
    suidbCode = FieldEdit(code.field);
    suidbName = FieldEdit(name.field);

    lblPassword = placeLabel(grid, 2, 0, QStringLiteral("收银员密码"), "lblPassword");
    suidbPassword = placeControl(grid, 2, 1, "suidbPassword", passwordBox(fields));
    lblShop = placeLabel(grid, 3, 0, QStringLiteral("所属零售店"), "lblShop");
    cmbShop = placeControl(grid, 3, 1, "cmbShop", new TsuiDBLookupCombo(fields));
    // As with the shop's warehouse, the name is shown and the key ShopNo is stored.
    cmbShop->setListSource(dtsShop, QStringLiteral("ShopNo"), QStringLiteral("ShopNAme"));
    cmbShop->setDataField(dtsBaseInfo, QStringLiteral("ShopNo"));
    suibtAddShop = placeControl(grid, 3, 2, "suibtAddShop", new QPushButton(QStringLiteral("新增"), fields));
    suibtAddShop->setAutoDefault(false);
    lblPremiumRate = placeLabel(grid, 4, 0, QStringLiteral("最低折扣(%)"), "lblPremiumRate");
    suidbPremiumRate = placeControl(grid, 4, 1, "suidbPremiumRate",
                                    boundEdit(fields, dtsBaseInfo, QStringLiteral("PremiumRate")));

    // How a cashier's commission is reckoned; kept with the record, not offered here.
    rgPremiumType = new QGroupBox(fields);
    rgPremiumType->setObjectName(QStringLiteral("rgPremiumType"));
    auto* premiumLayout = new QHBoxLayout(rgPremiumType);
    grpPremiumType = new QButtonGroup(rgPremiumType);
    auto* gross = new QRadioButton(QStringLiteral("毛销售额"), rgPremiumType);
    gross->setObjectName(QStringLiteral("rbGross"));
    auto* net = new QRadioButton(QStringLiteral("净销售额"), rgPremiumType);
    net->setObjectName(QStringLiteral("rbNet"));
    // The button ids are the stored values: PremiumType is 0 for the first button and 1 for the
    // second. IniForm goes the other way and finds the button by the stored number.
    grpPremiumType->addButton(gross, 0);
    grpPremiumType->addButton(net, 1);
    premiumLayout->addWidget(gross);
    premiumLayout->addWidget(net);
    rgPremiumType->hide();
    grid->addWidget(rgPremiumType, 5, 1);
    // This signal comes from clicks and not from setChecked, so IniForm can tick a button without
    // writing to the row.
    connect(grpPremiumType, &QButtonGroup::idClicked, this, [this](int id) {
        if (intEdit != 3 && dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0)
            dtsBaseInfo->setValue(QStringLiteral("PremiumType"), id);
    });

    grpRights = new QGroupBox(QStringLiteral("收银员权限设置"), pnlBody);
    grpRights->setObjectName(QStringLiteral("grpRights"));
    auto* rights = new QGridLayout(grpRights);
    rights->setHorizontalSpacing(16);
    const auto& table = CashierRightTable();
    // The box at index i belongs to entry i of CashierRightTable. CheckedRights and showRights
    // depend on that pairing, so boxes must not be created in another order.
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(table[i].caption), grpRights);
        box->setObjectName(QString::fromLatin1(table[i].checkBoxName));
        chkRights[i] = box;
        // Three boxes to a row: index 4 goes to row 1, column 1.
        rights->addWidget(box, int(i) / 3, int(i) % 3);
    }
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addStretch(1);
    suibtSelectAll = new QPushButton(QStringLiteral("全选"), grpRights);
    suibtSelectAll->setObjectName(QStringLiteral("suibtSelectAll"));
    suibtClearAll = new QPushButton(QStringLiteral("全清"), grpRights);
    suibtClearAll->setObjectName(QStringLiteral("suibtClearAll"));
    for (QPushButton* b : {suibtSelectAll, suibtClearAll}) {
        b->setAutoDefault(false);
        rightButtons->addWidget(b);
    }
    // Adding 2 before dividing rounds up to the first free row. Seven boxes fill rows 0 to 2, and
    // (7 + 2) / 3 puts the buttons in row 3, across all three columns.
    rights->addLayout(rightButtons, int(table.size() + 2) / 3, 0, 1, 3);
    body->addWidget(grpRights);
    body->addStretch(1);

    connect(suibtSelectAll, &QPushButton::clicked, this, [this] { SetAllRights(true); });
    connect(suibtClearAll, &QPushButton::clicked, this, [this] { SetAllRights(false); });
    connect(suibtAddShop, &QPushButton::clicked, this, [this] { AddShop(); });
    resize(600, 480);
}

// The ids follow the table's order, whatever order the boxes were ticked in, so the same set of
// ticked boxes gives the same list each time.
QList<int> TfrmCashierEdit::CheckedRights() const {
    QList<int> ids;
    const auto& table = CashierRightTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (chkRights[i]->isChecked()) ids << int(table[i].id);
    return ids;
}

// Changes the boxes only; the rights reach the database with the next save. The guard keeps a
// cashier that is only viewed as stored.
void TfrmCashierEdit::SetAllRights(bool on) {
    if (intEdit == 3) return;
    for (QCheckBox* box : chkRights)
        box->setChecked(on);
}

// Sets each box either way, so an empty list clears them all.
void TfrmCashierEdit::showRights(const QList<int>& rights) {
    const auto& table = CashierRightTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        chkRights[i]->setChecked(rights.contains(int(table[i].id)));
}

void TfrmCashierEdit::openShops() {
    try {
        dtsShop->open(RecordConnection(), QStringLiteral("SELECT * FROM QTShop ORDER BY ShopCode"));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

void TfrmCashierEdit::IniForm() {
    // All that belongs to the cashier shown before is dropped ahead of the base's IniForm, so that
    // neither the early return below nor a failed read can leave old rights or an old password
    // behind.
    m_defaults.clear();
    m_savedRights.clear();
    m_hasStoredPassword = false;
    m_pendingPassword = QString();
    suidbPassword->clear();
    showRights({});
    TfrmRootSet::IniForm();
    openShops();
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive()) return;
    if (intEdit == 1) {
        setDefaults(ds, {{QStringLiteral("PremiumType"), 0}}, m_defaults);
    } else if (!strKeyValue.isEmpty()) {
        try {
            // What is read here becomes the baseline against which HasUnsavedChanges compares the
            // boxes.
            m_savedRights = ReadCashierRights(RecordConnection(), strKeyValue);
            // Asks only whether a password is stored, without fetching it. The answer decides in
            // suibtSaveClick whether the box may stay empty.
            m_hasStoredPassword = RecordConnection().exists(
                QStringLiteral(
                    "SELECT 1 FROM QTCashier WHERE CashierNo=? AND Password IS NOT NULL AND Password<>''"),
                {strKeyValue});
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        }
        showRights(m_savedRights);
    }
    // The radio group is not a data control, so the stored value is shown by hand. For a number
    // without a button, such as 2, the lookup gives null and the group stays as it is.
    if (ds.hasField(QStringLiteral("PremiumType")) && ds.currentRow() >= 0)
        if (QAbstractButton* b = grpPremiumType->button(int(ds.asInt(QStringLiteral("PremiumType")))))
            b->setChecked(true);
    relayout(this);
    suidbCode->setFocus();
}

// The password and the rights lie outside the data set, so each needs its own test; ticking a
// single box is enough to count as a change.
bool TfrmCashierEdit::HasUnsavedChanges() const {
    return recordChanged(*this, m_defaults) || !suidbPassword->text().isEmpty() ||
           CheckedRights() != m_savedRights;
}

void TfrmCashierEdit::SetEditControlsEnabled() {
    TfrmRootSet::SetEditControlsEnabled();
    const bool on = intEdit != 3;
    // The element type is spelled out because the list mixes an edit with buttons, from which the
    // compiler could not deduce a common type.
    for (QWidget* w :
         std::initializer_list<QWidget*>{suidbPassword, suibtAddShop, suibtSelectAll, suibtClearAll})
        w->setEnabled(on);
}

void TfrmCashierEdit::AddShop() {
    // The shop list's add: its right, and never while the cashier is only viewed.
    const std::optional<QString> saved =
        RunNestedAdd(RecordConnection(), intEdit,
                     {QStringLiteral("frmShopInfo"), QStringLiteral("QTShop"), QStringLiteral("ShopNo"),
                      QStringLiteral("SQLShopInfo")},
                     ShopEditorMaker, this);
    if (!saved) return;
    // As in AddStore, the list is reloaded before the new key is set, and an empty key leaves the
    // cashier's shop unchanged.
    openShops();
    if (!saved->isEmpty() && dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0)
        dtsBaseInfo->setValue(QStringLiteral("ShopNo"), *saved);
}

void TfrmCashierEdit::SaveDetails(Connection& c) {
    // A null pending password leaves the stored one alone, whereas the rights below are replaced
    // at each call. Both steps use the connection passed in and need strKeyValue to be the
    // cashier's key.
    if (!m_pendingPassword.isNull())
        c.exec(QStringLiteral("UPDATE QTCashier SET Password=? WHERE CashierNo=?"),
               {m_pendingPassword, strKeyValue})
            .finish();
    // The rights as the boxes show them, nothing more and nothing less, with the cashier.
    ReplaceCashierRights(c, strKeyValue, CheckedRights());
}

void TfrmCashierEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    if (!CheckRequiredFields()) return;
    const QString typed = suidbPassword->text();
    // The till asks every cashier for a password: one must be stored.
    const bool passwordMissing = typed.isEmpty() && (intEdit == 1 || !m_hasStoredPassword);
    // A new cashier with an empty password box is stopped here, while an edited one whose password
    // is stored passes and keeps it. The shop is judged by the name the combo shows.
    if (!refuseFirstEmpty({{QStringLiteral("密码"), suidbPassword, passwordMissing},
                           {QStringLiteral("零售店"), cmbShop, cmbShop->currentText().trimmed().isEmpty()}}))
        return;
    // Hashed before the saving transaction, which then holds its lock briefly.
    m_pendingPassword = typed.isEmpty() ? QString() : StoredPasswordFor(typed, intEdit == 2);
    try {
        if (!SaveRecord()) {
            accept();
            return;
        }
    } catch (const std::exception& e) {
        reportSaveFailure(*this, e, suidbCode);
        return;
    }
    // The rights just saved become the new baseline; otherwise the editor would go on reporting
    // them as unsaved.
    m_savedRights = CheckedRights();
    // The check above lets a save through only with a password typed now or stored before, so one
    // is stored at this point.
    m_hasStoredPassword = true;
    m_pendingPassword = QString();
    suidbPassword->clear();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        DataSet& ds = *dtsBaseInfo;
        // The next cashier is new: no password, no rights, no system mark of the one just saved.
        if (ds.hasField(QStringLiteral("SysFlag"))) ds.setValue(QStringLiteral("SysFlag"), QVariant());
        // These belonged to the cashier just saved. With the old rights kept as the baseline, the
        // cleared boxes of the new row would at once count as a change.
        m_savedRights.clear();
        m_hasStoredPassword = false;
        showRights({});
        openShops();
        // The new row keeps the PremiumType it already holds, and passing that same value records
        // it as a default. A 1 carried over is remembered as 1 and does not make the row look
        // typed into.
        setDefaults(ds, {{QStringLiteral("PremiumType"), ds.value(QStringLiteral("PremiumType"))}},
                    m_defaults);
        suidbCode->setFocus();
    } else {
        accept();
    }
}

// ---- selectors
// -----------------------------------------------------------------------------------------------

TfrmSelectCards::TfrmSelectCards(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectCards")) {
    setWindowTitle(QStringLiteral("选择会员卡/储值卡"));
    // These members tell the base selector which query, right, table and columns to work with. The
    // code and name columns have to be ones the query returns.
    strMDataSQL = QStringLiteral("SQLSelectCards");
    strRightModuleNo = QStringLiteral("frmCardsInfo");
    strMTableName = QStringLiteral("QTCards");
    strTableKey = QStringLiteral("CardNo");
    strCodeFieldName = QStringLiteral("CardsCode");
    strNameFieldName = QStringLiteral("HolderNAme");
    // The editor is a child of the selector and lives as long as it does, so one editor serves
    // every card opened from here.
    frmSRootSet = new TfrmCardsInfoEdit(this);
    // The card types and discount methods are the program's own texts: shown
    // in the operator's language, kept as stored.
    connect(dtsSelect, &DataSet::reset, this, [this] {
        // Runs after each reset of the data set, since freshly loaded rows carry no display texts
        // yet. With any other language setting the stored texts are shown directly.
        if (intLanguage != 1 || !dtsSelect->isActive()) return;
        for (const QString& name : {QStringLiteral("CardType"), QStringLiteral("SalesType")}) {
            const int f = dtsSelect->fieldIndex(name);
            // A query without this column is accepted, and the other column is still handled.
            if (f < 0) continue;
            for (int r = 0; r < dtsSelect->rowCount(); ++r) {
                const QString stored = dtsSelect->valueAt(r, f).toString();
                const QString shown = TranslateText(stored);
                // Only the displayed text is replaced, so code reading the value still gets the
                // stored one. Where the translation is the same text, nothing is set.
                if (shown != stored) dtsSelect->setDisplayValue(r, f, shown);
            }
        }
    });
}

// Set up like the card selector but without the translating step, so its rows are shown as stored.
TfrmSelectQTShop::TfrmSelectQTShop(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectQTShop")) {
    setWindowTitle(QStringLiteral("选择零售店"));
    strMDataSQL = QStringLiteral("SQLSelectQTShop");
    strRightModuleNo = QStringLiteral("frmShopInfo");
    strMTableName = QStringLiteral("QTShop");
    strTableKey = QStringLiteral("ShopNo");
    strCodeFieldName = QStringLiteral("ShopCode");
    strNameFieldName = QStringLiteral("ShopNAme");
    frmSRootSet = new TfrmShopInfoEdit(this);
}

// The key column CashierNo is the one the cashier editor's own statements use for strKeyValue, so
// the two must stay the same.
TfrmSelectCashier::TfrmSelectCashier(QWidget* owner) : TfrmSelect(owner, QStringLiteral("frmSelectCashier")) {
    setWindowTitle(QStringLiteral("选择收银员"));
    strMDataSQL = QStringLiteral("SQLSelectCashier");
    strRightModuleNo = QStringLiteral("frmCashierInfo");
    strMTableName = QStringLiteral("QTCashier");
    strTableKey = QStringLiteral("CashierNo");
    strCodeFieldName = QStringLiteral("CashierCode");
    strNameFieldName = QStringLiteral("CashierName");
    frmSRootSet = new TfrmCashierEdit(this);
}
