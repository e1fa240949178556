/*
 * Runs the editing window of a bulk text message: header inputs for when to send, the message text
 * and a grid of recipients. A hook on TypeNo and writeTimingDate carry the date and time inputs
 * into TimingDate, and AfterEngineStep carries the stored values back; m_syncing separates the two
 * directions, so that showing a bill does not change it. Recipients arrive by picker events or
 * from a workbook. Saving commits the inputs and tidies the lines first; approval works on the
 * stored bill and then reloads it.
 */
#include "backoffice/retail/sms/uSendMsg1.h"

#include "backoffice/retail/sms/MsgProvider.h"
#include "backoffice/retail/sms/SmsApproval.h"
#include "backoffice/retail/sms/SmsBill.h"
#include "backoffice/retail/sms/uSelectMsg.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>

namespace {
constexpr int kRecipientRows = 30;

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : widgets)
        l->addWidget(child);
    l->addStretch(1);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

// QEvent::User is 1000, so this is event 2114. customEvent casts on this number alone, so no other
// event class may reach the window with it.
QEvent::Type MemberChosenEvent::type() {
    return QEvent::Type(WM_MEMBERCHOSEN);
}

TfrmSendMsg1::TfrmSendMsg1(QWidget* owner) : TfrmRootOrderBill(SendMsgKind(), owner) {
    setWindowTitle(QStringLiteral("短信群发"));
    Label11->setText(QStringLiteral("短信群发"));
    slstFieldNames = {QStringLiteral("CardsCode")};

    suidbTypeNo = new TsuiDBComboBox(pnlMain);
    suidbTypeNo->setObjectName(QStringLiteral("suidbTypeNo"));
    // The shown texts are translated but the keys are not, so comparisons of TypeNo with
    // kSendTimed hold in every language.
    suidbTypeNo->setKeyItems({TranslateText(kSendNow), TranslateText(kSendTimed)}, {kSendNow, kSendTimed});
    suidbTypeNo->setDataField(dtsMain, QStringLiteral("TypeNo"));
    addHeaderField(QStringLiteral("lblTypeNo"), QStringLiteral("发送方式"), suidbTypeNo, 2, 0);

    RadioButton1 = new QRadioButton(pnlMain);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    dtSPBeginDate = new QDateEdit(pnlMain);
    dtSPBeginDate->setObjectName(QStringLiteral("dtSPBeginDate"));
    dtSPBeginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtSPBeginDate->setCalendarPopup(true);
    dtSPBeginDate->setMinimumWidth(120);
    dtSPBeginTime = new QTimeEdit(pnlMain);
    dtSPBeginTime->setObjectName(QStringLiteral("dtSPBeginTime"));
    dtSPBeginTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    dtSPBeginTime->setMinimumWidth(90);
    RadioButton2 = new QRadioButton(pnlMain);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    suiDBHeadDay = new TsuiDBEdit(pnlMain);
    suiDBHeadDay->setObjectName(QStringLiteral("suiDBHeadDay"));
    suiDBHeadDay->setDataField(dtsMain, QStringLiteral("HeadDay"));
    suiDBHeadDay->setMaximumWidth(60);
    QWidget* timed =
        row(pnlMain, {RadioButton1, label(pnlMain, "lblDate", QStringLiteral("日期")), dtSPBeginDate,
                      label(pnlMain, "lblTime", QStringLiteral("时间")), dtSPBeginTime});
    timed->setObjectName(QStringLiteral("pnlTimed"));
    QWidget* birthday = row(pnlMain, {RadioButton2, label(pnlMain, "lblHeadDay", QStringLiteral("生日前")),
                                      suiDBHeadDay, label(pnlMain, "lblDay", QStringLiteral("天"))});
    birthday->setObjectName(QStringLiteral("pnlBirthday"));
    pnlMainLayout->addWidget(timed, 2, 2, 1, 3);
    pnlMainLayout->addWidget(birthday, 2, 5, 1, 3);

    suiDBMemo = new TsuiDBMemo(pnlMain);
    suiDBMemo->setObjectName(QStringLiteral("suiDBMemo"));
    suiDBMemo->setDataField(dtsMain, QStringLiteral("Memo"));
    suiDBMemo->setMaximumHeight(64);
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("发送内容"), suiDBMemo, 3, 0, 3);
    chkSkipBadNumber = new QCheckBox(QStringLiteral("号码不规范不发送"), pnlMain);
    chkSkipBadNumber->setObjectName(QStringLiteral("chkSkipBadNumber"));
    pnlMainLayout->addWidget(chkSkipBadNumber, 3, 7);

    // The method, however it changes (chosen, or a document opened), decides
    // which inputs are open; chosen while editing it sets the document's send
    // time from the inputs, or clears it for "即时发送".
    dtsMain->addFieldHook([this](DataSet& ds, int field) {
        if (ds.field(field).name.compare(QLatin1String("TypeNo"), Qt::CaseInsensitive) != 0) return;
        // While AfterEngineStep fills the inputs, or the dataset is only browsed, the stored time
        // is left alone. Writing TimingDate from inside the hook cannot loop, since the test above
        // returns for any field but TypeNo.
        if (!m_syncing && ds.state() != DataSetState::Browse)
            ds.setValue(QStringLiteral("TimingDate"),
                        ds.text(QStringLiteral("TypeNo")) == kSendTimed
                            ? QVariant(QDateTime(dtSPBeginDate->date(), dtSPBeginTime->time()))
                            : QVariant());
        updateTimedControls();
    });
    connect(dtSPBeginDate, &QDateEdit::dateChanged, this, [this] { writeTimingDate(); });
    connect(dtSPBeginTime, &QTimeEdit::timeChanged, this, [this] { writeTimingDate(); });
    // The two choices sit in panels of their own: a group keeps them exclusive.
    auto* choices = new QButtonGroup(this);
    choices->addButton(RadioButton1);
    choices->addButton(RadioButton2);
    // One signal is enough: the group is exclusive, so checking RadioButton1 also toggles
    // RadioButton2 off.
    connect(RadioButton2, &QRadioButton::toggled, this, [this] { updateTimedControls(); });

    // The save tidies the lines first; "导入" reads recipients, not goods.
    disconnect(bSave, &QAction::triggered, this, nullptr);
    connect(bSave, &QAction::triggered, this, [this] { SaveBill(); });
    disconnect(bOtherC, &QAction::changed, this, nullptr);
    disconnect(bOtherA, &QAction::triggered, this, nullptr);
    connect(bOtherA, &QAction::triggered, this, [this] { RunAction([this] { btAAClick(); }); });
    for (const char* field : {"GoodsCode", "Unit", "StoreName", "ExpenseName"})
        dbgDetail->setColumnEllipsis(QString::fromLatin1(field), false);
    connect(dbgDetail, &DataGrid::ellipsisClicked, this, [this](int r, const QString& field) {
        if (field.compare(QLatin1String("CardsCode"), Qt::CaseInsensitive) != 0) return;
        if (r >= 0) dtsDetail->setCurrentRow(r);
        RunAction([this] { PickRecipients(); });
    });
}

void TfrmSendMsg1::IniForm() {
    TfrmRootOrderBill::IniForm();
    bOtherA->setText(QStringLiteral("导入"));
    bOtherA->setVisible(true);
    const SmsAccount account = ReadSmsAccount(FormConnection());
    strUSer = account.cmpName;
    strSign = account.sign;
}

// The freeze is lifted before the base window sets up the columns and set again afterwards, for
// the detail grid only and only when a third column is left to scroll.
void TfrmSendMsg1::initDbGrid(DataGrid* grid, const QString& dataNo) {
    grid->setFrozenColumns(0);
    TfrmRootOrderBill::initDbGrid(grid, dataNo);
    if (grid != dbgDetail) return;
    const int at = grid->columnOfField(QStringLiteral("CardsCode"));
    if (at >= 0 && !grid->column(at).readOnly) grid->setColumnEllipsis(QStringLiteral("CardsCode"), true);
    if (grid->columnCount() > 2) grid->setFrozenColumns(2);
}

void TfrmSendMsg1::bAddExecute() {
    TfrmRootOrderBill::bAddExecute();
    if (!dtsMain->isActive() || dtsMain->isEmpty()) return;
    RunAction([this] {
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        // The hook on TypeNo answers this by clearing TimingDate, so AfterEngineStep then shows
        // its default time.
        dtsMain->setValue(QStringLiteral("TypeNo"), kSendNow);
        dtsMain->setValue(QStringLiteral("HeadDay"), 0);
        dtsMain->post();
        // Set by hand because AfterEngineStep touches the two choices only in the Browse state.
        RadioButton1->setChecked(true);
        AfterEngineStep();
    });
}

// Brings what lies outside the datasets into line with them: the date and time inputs, the two
// choices, the recipient count and the enabled state of the inputs.
void TfrmSendMsg1::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    // The header shows the stored send time; the birthday choice is the one
    // whose days are set.
    m_syncing = true;
    const QDateTime at = dtsMain->isActive() && !dtsMain->isEmpty()
                             ? dtsMain->asDateTime(QStringLiteral("TimingDate"))
                             : QDateTime();
    // Without a stored time the inputs propose tomorrow at nine: on 31 March they show 1 April
    // 09:00. The proposal is not stored here, as m_syncing holds back writeTimingDate.
    const QDateTime shown = at.isValid() ? at : QDateTime(QDate::currentDate().addDays(1), QTime(9, 0));
    dtSPBeginDate->setDate(shown.date());
    dtSPBeginTime->setTime(shown.time());
    // During editing the choice stays the user's: with RadioButton2 just checked and HeadDay still
    // 0, the code below would switch it back.
    if (engine().state() == ToolbarState::Browse && dtsMain->isActive() && !dtsMain->isEmpty()) {
        if (dtsMain->asInt(QStringLiteral("HeadDay")) > 0)
            RadioButton2->setChecked(true);
        else
            RadioButton1->setChecked(true);
    }
    m_syncing = false;
    int count = 0;
    // Only lines with a HolderName count, so 12 recipients in a grid padded to 30 rows show as 12.
    if (dtsDetail->isActive())
        for (int r = 0; r < dtsDetail->rowCount(); ++r)
            if (!dtsDetail->valueAt(r, QStringLiteral("HolderName")).toString().trimmed().isEmpty()) ++count;
    lbRecordCount->setText(QString::number(count));
    updateTimedControls();
}

// Opens the timed inputs only when the bill is being edited and its method is kSendTimed; the day
// count also needs RadioButton2. chkSkipBadNumber follows editing alone.
void TfrmSendMsg1::updateTimedControls() {
    const bool editing = engine().state() != ToolbarState::Browse;
    const bool timed =
        dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->text(QStringLiteral("TypeNo")) == kSendTimed;
    const bool on = editing && timed;
    for (QWidget* w :
         std::initializer_list<QWidget*>{RadioButton1, RadioButton2, dtSPBeginDate, dtSPBeginTime})
        w->setEnabled(on);
    suiDBHeadDay->setEnabled(on && RadioButton2->isChecked());
    chkSkipBadNumber->setEnabled(editing);
    for (const char* name : {"lblDate", "lblTime", "lblHeadDay", "lblDay"})
        if (QWidget* l = findChild<QWidget*>(QString::fromLatin1(name))) l->setEnabled(on);
}

// Stores the date and time inputs in the header, or empties TimingDate when the method is not the
// timed one. Which radio button is checked makes no difference here. In the Browse state or
// without a header row it does nothing.
void TfrmSendMsg1::writeTimingDate() {
    if (m_syncing || engine().state() == ToolbarState::Browse) return;
    if (!dtsMain->isActive() || dtsMain->isEmpty()) return;
    const bool timed = dtsMain->text(QStringLiteral("TypeNo")) == kSendTimed;
    const QVariant value =
        timed ? QVariant(QDateTime(dtSPBeginDate->date(), dtSPBeginTime->time())) : QVariant();
    RunAction([&] {
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        dtsMain->setValue(QStringLiteral("TimingDate"), value);
        dtsMain->post();
    });
}

// The order counts: typed text still waiting in an input is committed, the send time is derived
// from the result, the lines are tidied, and only then does the base window save.
void TfrmSendMsg1::SaveBill() {
    if (engine().state() == ToolbarState::Browse) return;
    RunAction([this] {
        for (QWidget* w : findChildren<QWidget*>())
            if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->commitEdit();
        writeTimingDate();
        // The choice is handed to the bill kind this window was built on, so it has to be set
        // before bSaveExecute.
        SendMsgKind().byBirthday = RadioButton2->isChecked();
        TidySmsLines(*dtsDetail, chkSkipBadNumber->isChecked());
    });
    bSaveExecute();
    if (engine().intEdit == 0) return;
    // Refused or failed: the lines are shown padded again, the refused input in focus.
    const SmsBillError error = CheckSmsBill(*dtsMain, *dtsDetail);
    PadRows(*dtsDetail, kRecipientRows);
    if (error.focus == SmsBillError::Focus::Date)
        dbOrderDate->setFocus();
    else if (error.focus == SmsBillError::Focus::Memo)
        suiDBMemo->setFocus();
    AfterEngineStep();
}

void TfrmSendMsg1::bCheckExecute() {
    RunAction([this] { AuditBill(); });
}

void TfrmSendMsg1::bUnCheckExecute() {
    RunAction([this] { UnAuditBill(); });
}

// Checks in turn that there is a bill, that it is not yet approved, that the account is complete
// and that the provider's database answers. A failed check returns before ApproveSms is called. A
// refusal is both shown and returned.
QString TfrmSendMsg1::AuditBill() {
    const auto refuse = [](const QString& text) {
        ShowError(text);
        return TranslateText(text);
    };
    Connection& c = FormConnection();
    const QString number = engine().strMTableIDValue;
    if (number.isEmpty() || dtsMain->isEmpty()) return refuse(QStringLiteral("空单不能审核！"));
    // What needs no provider is refused before it is reached.
    if (c.scalar(QStringLiteral("SELECT CheckFlag FROM SMOrder WHERE OrderNo = ?"), {number}).toInt() == 1)
        return refuse(QStringLiteral("该单已审核，不能再次审核。"));
    const SmsAccount account = ReadSmsAccount(c);
    strUSer = account.cmpName;
    strSign = account.sign;
    if (strUSer.trimmed().isEmpty() || strSign.trimmed().isEmpty())
        return refuse(QStringLiteral("请先设置用户名与帐户。"));
    const MsgProviderSettings settings = MsgProviderSettingsOfProgram();
    Connection provider;
    if (!ConnectMsgProviderDb(provider, settings))
        return refuse(QStringLiteral("发送信息失败，可能网络连接异常！。"));
    // A failure is only noted at first, so that the provider connection is closed and the bill
    // reloaded on both outcomes before the message appears.
    QString error;
    try {
        ApproveSms(c, provider, number, account, strCurUserName);
    } catch (const DbError& e) {
        error = e.message();
    }
    provider.close();
    if (error.isEmpty() && !settings.serviceUrl.trimmed().isEmpty()) {
        // The provider is told that messages wait; the approval stands whatever it answers.
        try {
            MsgService(settings).ThreadUpdate();
        } catch (const std::exception&) {
        }
    }
    // ApproveSms was given the connection and the bill number, not the open datasets, so the bill
    // is read again to show what is stored, after a failure too.
    engine().reopenBill();
    AfterEngineStep();
    if (!error.isEmpty()) return refuse(error);
    return QString();
}

// Needs neither the account nor a provider connection: UnapproveSms gets only the program's own
// database. As in the approval, the bill is reloaded before a failure is shown.
QString TfrmSendMsg1::UnAuditBill() {
    const QString number = engine().strMTableIDValue;
    if (number.isEmpty() || dtsMain->isEmpty()) {
        ShowError(QStringLiteral("空单不能审核！"));
        return TranslateText(QStringLiteral("空单不能审核！"));
    }
    QString error;
    try {
        UnapproveSms(FormConnection(), number);
    } catch (const DbError& e) {
        error = e.message();
    }
    engine().reopenBill();
    AfterEngineStep();
    if (!error.isEmpty()) ShowError(error);
    return error;
}

// Opens the picker only for an editable grid, with the current line's CardsCode as preset. Nothing
// is returned here: each chosen row comes back as an event that ends in MemberChosen.
void TfrmSendMsg1::PickRecipients() {
    if (dbgDetail->isReadOnly()) return;
    if (dtsMain->text(QStringLiteral("TypeNo")) == kSendTimed && RadioButton1->isChecked() &&
        !dtSPBeginDate->date().isValid()) {
        ShowInfo(QStringLiteral("请输入有效的日期！"));
        dtSPBeginDate->setFocus();
        return;
    }
    OpenRecipientPicker(this,
                        dtsDetail->isEmpty() ? QString() : dtsDetail->text(QStringLiteral("CardsCode")));
}

// The event belongs to Qt and is gone after delivery; capturing it by reference holds only because
// its values are used before this handler returns.
void TfrmSendMsg1::customEvent(QEvent* e) {
    if (e->type() == MemberChosenEvent::type()) {
        const auto* chosen = static_cast<MemberChosenEvent*>(e);
        RunAction([&] { MemberChosen(chosen->cardNo, chosen->typeCode); });
        return;
    }
    TfrmRootOrderBill::customEvent(e);
}

// The send time is stored first because SendPlanOf reads the plan from the header. The line is
// then filled against the server's time, not this computer's clock, and the recipient count is
// refreshed.
void TfrmSendMsg1::MemberChosen(const QString& cardNo, int typeCode) {
    writeTimingDate();
    const SmsSendPlan plan = SendPlanOf(*dtsMain, RadioButton2->isChecked());
    Connection& c = FormConnection();
    FillRecipientLine(c, *dtsDetail, cardNo, typeCode, plan, c.serverTime());
    AfterEngineStep();
}

// An enabled save action serves as the sign that the bill is being edited. A cancelled dialog
// gives an empty name and ends the import without a message.
void TfrmSendMsg1::btAAClick() {
    if (!bSave->isEnabled()) {
        ShowInfo(QStringLiteral("非编辑状态，不能导入！"));
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, TranslateText(QStringLiteral("导入")), QString(),
                                                      QStringLiteral("Excel (*.xls *.xlsx)"));
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    ImportRecipients(file);
}

// AfterEngineStep also runs after a reported failure, so the count shown matches whatever lines
// the grid then holds.
void TfrmSendMsg1::ImportRecipients(const QString& fileName) {
    try {
        ImportSmsRecipients(*dtsDetail, fileName, kRecipientRows);
    } catch (const DbError& e) {
        ReportActionError(e);
    }
    AfterEngineStep();
}
