/*
 * Turns the cashier's actions into changes of the sale in hand: its header, its lines and its next
 * serial number. Most steps follow one path: check a right or a rule, show a box and stop on
 * refusal, else write the values and post the row. The card, the assistant, the cashier and the
 * online mode are program-wide values shared by these steps, so a step may depend on what an
 * earlier dialog or a resumed sale left there. Line edits can set off the rules bound by
 * AttachLineRules, and the code that loads or links returned lines suspends them meanwhile.
 */
#include "pos/sale/ui/SaleScreenLogic.h"

#include "core/DbAdmin.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/TypedNumber.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/Cards.h"
#include "pos/sale/LinePricing.h"
#include "pos/sale/Promotions.h"
#include "pos/sale/Returns.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/SuspendedSales.h"
#include "pos/sale/ui/uCardPay.h"
#include "pos/sale/ui/uHaltSaleOrder.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uQTback.h"
#include "pos/sale/ui/uSelectCards.h"
#include "pos/shift/Shift.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>

namespace pos {

namespace {
const QString kReturnMemo = QStringLiteral("退：");

QString noReturnRightText() {
    return QStringLiteral("【") + TranslateText(QStringLiteral("退货")) + QStringLiteral("】") +
           TranslateText(QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。"));
}

// Posts only when a row is open for editing, so callers can end with it whatever state their
// changes left.
void postIfEditing(DataSet& ds) {
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
}

// The earlier sale's assistant joins the sale in hand; false (after the box)
// when the sale in hand already has another.
bool takeReturnAssistant(SaleModel& sale, SaleAsk& ask, const QString& orderNo) {
    QString earlier;
    const QString refusal = CheckReturnAssistant(ModeConnection(), orderNo, sale.lines.rowCount() > 0,
                                                 sale.header.text(QStringLiteral("EmployeeNo")), earlier);
    if (!refusal.isEmpty()) {
        ask.show(SaleMessage::Information, refusal);
        return false;
    }
    // An earlier sale without an assistant is accepted and leaves the present one in place.
    if (earlier.isEmpty()) return true;
    SetSaleAssistant(sale, earlier);
    return true;
}

// The one-line return: the cashier picks the sold line this line gives back.
void pickReturnForLine(QWidget* owner, SaleModel& sale, SaleAsk& ask) {
    // This runs from inside the quantity rule, on the current line, whose goods, colour and size
    // narrow the picker. Sold lines already taken by this sale are excluded, so one cannot be
    // given back twice.
    DataSet& lines = sale.lines;
    TfrmQTback picker(owner);
    picker.strGoods = lines.text(QStringLiteral("GoodsNo"));
    picker.strColorNo = lines.text(QStringLiteral("ColorNo"));
    picker.strSizeNo = lines.text(QStringLiteral("SizeNo"));
    picker.excluded = TakenReturnLines(lines);
    picker.exec();
    const bool chosen = !picker.strROrderNo.isEmpty() && !picker.strRSerilNo.isEmpty();
    // The hooks are off while the line is written, or setting Quantity here would start the
    // quantity rule again.
    lines.suspendHooks();
    try {
        if (chosen && takeReturnAssistant(sale, ask, picker.strROrderNo)) {
            // The line is tied to the first chosen sold line, so the save
            // checks and books what came back of it.
            lines.setValue(QStringLiteral("Memo"), kReturnMemo + picker.strROrderNo);
            lines.setValue(QStringLiteral("ReturnFlag"), 1);
            lines.setValue(QStringLiteral("OriOrderNo"), picker.strROrderNo);
            // The picker's serials are a comma-separated list and a single line can hold one:
            // "12,15" links serial 12.
            lines.setValue(QStringLiteral("OriSerialNo"), picker.strRSerilNo.section(QLatin1Char(','), 0, 0).toInt());
        } else {
            // When the assistant was refused, takeReturnAssistant has already shown its box, so
            // this one is only for an empty choice. Both cases turn the line back into a plain
            // sale of 1.
            if (!chosen)
                ask.show(SaleMessage::Information, TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                                                       TranslateText(QStringLiteral("单据")) + QStringLiteral("】"));
            lines.setValue(QStringLiteral("Memo"), QString());
            lines.setValue(QStringLiteral("Quantity"), 1);
        }
        // The amount is worked out by hand because the suspended hooks will not do it.
        ComputeLineAmount(lines);
        postIfEditing(lines);
    } catch (...) {
        // The hooks must come back on an exception too, or later edits of the lines would run
        // without their rules.
        lines.resumeHooks();
        throw;
    }
    lines.resumeHooks();
}
} // namespace

// Asks again on each call, on the connection of the current mode, for the cashier logged in at
// that moment.
bool CashierHasRight(int right) {
    return CheckCashierRight(ModeConnection(), strPosCashierNo, right);
}

void AttachLineRules(SaleModel& sale, SaleAsk& ask, QWidget* owner) {
    LineRuleHooks hooks;
    // The rules can outlive the window: the guarded pointer turns null when it is destroyed, and
    // the picker then opens without a parent. The sale and the ask object are held by plain
    // reference and must outlive the rules.
    QPointer<QWidget> guard(owner);
    hooks.onQuantityChanged = [&sale, &ask, guard](DataSet& lines) {
        const Decimal quantity = lines.asDecimal(QStringLiteral("Quantity"));
        // Positive quantities and the rebate goods pass freely. A quantity of 0 goes on to the
        // right check just as a negative one does.
        if (quantity > Decimal() || lines.text(QStringLiteral("GoodsCode")) == QLatin1String(kRebateGoodsCode)) return;
        if (!CashierHasRight(10)) {
            ask.show(SaleMessage::Information, noReturnRightText());
            lines.setValue(QStringLiteral("Quantity"), 1);
            return;
        }
        // Only a negative line not yet tied to an earlier sale opens the picker; the memo mark or
        // an OriOrderNo shows that it is tied already. A quantity of 0 never opens it.
        if (blnPosBackFlag && quantity < Decimal() && !lines.text(QStringLiteral("Memo")).contains(kReturnMemo) &&
            lines.text(QStringLiteral("OriOrderNo")).isEmpty())
            pickReturnForLine(guard, sale, ask);
    };
    AttachLineChangeRules(sale.lines, ask, hooks);
}

SaleTotals RecalculateSale(SaleModel& sale, SaleAsk& ask) {
    SaleTotals t;
    ApplyPromotions(ask, sale.header, sale.lines, t.quantity, sale.intSerialNo, t.amount);
    return t;
}

bool IsTypedDiscount(const QString& text, const QString& putByProgram) {
    const TypedNumber typed = ReadTypedNumber(text);
    // Digits too many to hold are a rate too: the box's range refuses them
    // once the right has let them through.
    if (typed.fault == TypedNumberFault::PastRange) return true;
    // Unreadable text is no rate, and 100 means full price, so neither needs the right.
    if (!typed.ok() || typed.value == Decimal(100)) return false;
    const TypedNumber put = ReadTypedNumber(putByProgram);
    // The rates are compared as numbers, not as text: with 85 put there by the program, "85.0" is
    // not typed but "80" is. If the program's own text cannot be read, whatever other rate is in
    // the box counts as typed.
    return !put.ok() || typed.value != put.value;
}

bool ApplyDiscountBox(SaleModel& sale, SaleAsk& ask, QString& text, bool cardDiscountMarked,
                      const QString& putByProgram, Decimal& rate) {
    // The box is a road to the line discount: a rate typed into it is tested
    // for the same right as the discount keys, before it can price a line.
    // The right, the box's rule and the scan read the text by the one reader,
    // so a text is the same rate (or no rate) to all three.
    if (IsTypedDiscount(text, putByProgram) && !CashierHasRight(8)) {
        // Text and rate go back to 100 together, so the next scan cannot price with the refused
        // rate.
        ask.show(SaleMessage::Information, RightRefusalText());
        text = QStringLiteral("100");
        rate = Decimal(100);
        return false;
    }
    return CheckDiscountBox(ask, sale.lines, text, cardDiscountMarked, &rate);
}

void SetSaleAssistant(SaleModel& sale, const QString& employeeNo) {
    QSqlQuery q = ModeConnection().query(
        QStringLiteral("SELECT EmployeeNo, EmployeeCode, EmployeeName FROM JBEmployee WHERE EmployeeNo=?"), {employeeNo});
    // An unknown number changes nothing, so the previous assistant stays in both the shared values
    // and the header.
    if (!q.next()) return;
    strPosEmployeeNo = q.value(0).toString();
    strPosEmployeeCode = q.value(1).toString();
    strPosEmployeeName = q.value(2).toString();
    sale.header.setValue(QStringLiteral("EmployeeNo"), strPosEmployeeNo);
    postIfEditing(sale.header);
}

bool ChooseSaleCard(QWidget* owner, SaleModel& sale, SaleAsk& ask) {
    {
        TfrmSelectCards dialog(owner);
        dialog.exec();
        // Both tests are needed: the dialog must have been confirmed and a card code must be set.
        // Otherwise the header and the lines stay as they were.
        if (!dialog.blnSave || strPosCardCode.isEmpty()) return false;
    }
    sale.header.setValue(QStringLiteral("CardCode"), strPosCardCode);
    postIfEditing(sale.header);
    DataSet& lines = sale.lines;
    if (lines.rowCount() > 0) {
        // Values are written to the dataset's current row, so the loop moves that row along and
        // the first line is made current afterwards.
        for (int r = 0; r < lines.rowCount(); ++r) {
            lines.setCurrentRow(r);
            if (lines.asInt(QStringLiteral("CXFlag")) != -1) continue; // a promotion's line keeps its discount
            if (lines.text(QStringLiteral("GoodsNo")).isEmpty()) continue;
            // With blnPosDiscountAdd the card's rate is applied on top of the line's own: a line
            // at 90 with a card at 80 becomes 90 * 80 / 100 = 72. Without it the card's rate
            // replaces the line's, giving 80.
            const double rate = blnPosDiscountAdd
                                    ? lines.asDecimal(QStringLiteral("Discount")).toDouble() * fltPosCardDiscount / 100
                                    : fltPosCardDiscount;
            lines.setValue(QStringLiteral("Discount"), Decimal::fromDouble(rate).toVariant());
            postIfEditing(lines);
        }
        lines.first();
    }
    // The gift comes last, when the header already carries the card and the existing lines have
    // their rates.
    if (strPosCardSalesType == QStringLiteral("积分兑换礼品") && fltPosCardPoints > 0) ExchangePoints(sale, ask);
    return true;
}

void SetLineQuantity(SaleModel& sale, SaleAsk& ask, double quantity) {
    DataSet& lines = sale.lines;
    // The new quantity is tested before it is written, so a refusal leaves the line untouched.
    const QString refusal = CheckReturnLine(ModeConnection(), lines, Decimal::fromDouble(quantity));
    if (!refusal.isEmpty()) {
        ask.show(SaleMessage::Information, refusal);
        return;
    }
    lines.setValue(QStringLiteral("Quantity"), Decimal::fromDouble(quantity).toVariant());
    postIfEditing(lines);
}

void SetLineValue(SaleModel& sale, const QString& field, const QVariant& value) {
    QVariant v = value;
    // A double is turned into a Decimal before it is stored, as the other numeric line values here
    // are; other types pass unchanged.
    if (value.typeId() == QMetaType::Double) v = Decimal::fromDouble(value.toDouble()).toVariant();
    sale.lines.setValue(field, v);
    postIfEditing(sale.lines);
}

void GiveLineAway(SaleModel& sale) {
    DataSet& lines = sale.lines;
    // The row is opened once, and the name, memo and price are then posted together at the end.
    lines.edit();
    // The name is shown, never stored: it speaks the cashier's language. The memo keeps the marker.
    lines.setValue(QStringLiteral("GoodsNAme"),
                   lines.text(QStringLiteral("GoodsNAme")) + TranslateText(QStringLiteral("【赠品】")));
    lines.setValue(QStringLiteral("Memo"), QStringLiteral("【赠品】"));
    lines.setValue(QStringLiteral("Price"), Decimal().toVariant());
    postIfEditing(lines);
}

void DeleteSaleLine(SaleModel& sale) {
    DataSet& lines = sale.lines;
    if (lines.rowCount() == 0) return;
    // Both the gift marker in the name and PriceFlag 11 are required. The value must be taken off
    // before the row is removed, while its fields can still be read: 2 pieces with OrigPrice 30
    // lower fltPosGiftAmount by 60.
    if (lines.text(QStringLiteral("GoodsNAme")).contains(QStringLiteral("【礼品】")) &&
        lines.asInt(QStringLiteral("PriceFlag")) == 11) {
        fltPosGiftAmount -= (lines.asDecimal(QStringLiteral("Quantity")) * lines.asDecimal(QStringLiteral("OrigPrice")))
                                .toDouble();
    }
    lines.remove();
}

bool SuspendCurrentSale(SaleModel& sale) {
    // The copy goes to the local connection even when the till is online. The sale in hand is not
    // cleared here; that is left to the caller.
    const QString failure = SuspendSale(TDMFM::instance().conClient, sale.header, sale.lines);
    if (!failure.isEmpty()) {
        ShowError(failure);
        return false;
    }
    return true;
}

// Expects an empty sale, as ResumeSale appends to the datasets it is given. The list window is
// closed before the chosen sale is loaded.
bool ResumeSuspendedSale(QWidget* owner, SaleModel& sale) {
    QString number;
    {
        TfrmHaltSaleOrder list(owner);
        list.exec();
        if (!list.blnSave) {
            // Leaving the list without a choice starts the line numbering afresh at 1.
            sale.intSerialNo = 1;
            return false;
        }
        number = list.strHalOrderNo;
    }
    SaleAssistant assistant;
    QString message;
    int serial = 1;
    if (!ResumeSale(TDMFM::instance().conClient, number, GetServerOrLocalTime(), sale.header, sale.lines, serial,
                    assistant, message)) {
        if (!message.isEmpty()) ShowError(message);
        return false;
    }
    // Three lines numbered from 1 leave 4 here, the number for the next scanned line.
    sale.intSerialNo = serial;
    // The assistant is overwritten even when the suspended sale had none, so one left over from
    // another sale does not carry on. The header then gets null rather than empty text.
    strPosEmployeeNo = assistant.employeeNo;
    strPosEmployeeCode = assistant.employeeCode;
    strPosEmployeeName = assistant.employeeName;
    sale.header.setValue(QStringLiteral("EmployeeNo"),
                         strPosEmployeeNo.isEmpty() ? QVariant() : QVariant(strPosEmployeeNo));
    // ResumeSale has restored the card values by now, so the header can take the card code from
    // them.
    if (!strPosCardCode.isEmpty()) sale.header.setValue(QStringLiteral("CardCode"), strPosCardCode);
    postIfEditing(sale.header);
    return true;
}

bool PaySale(QWidget* owner, SaleModel& sale, PaymentOutcome& outcome) {
    // Both parts stay 0 unless a stored-value card is attached. For such a card the split is
    // settled first, and cancelling it ends the payment before the main dialog opens.
    Decimal cardPart, cashPart;
    if (!strPosCardCode.isEmpty() && intPosCardKind == kStoredValueCardKind) {
        TfrmCardPay card(owner);
        card.fltRealAmount = sale.header.asDecimal(QStringLiteral("Amount"));
        card.exec();
        if (!card.blnOK) return false;
        cardPart = card.fltCardAmount;
        cashPart = card.fltCashAmount;
    }
    TfrmQTXSPay pay(sale.header, sale.lines, owner);
    pay.CardPayAmount = cardPart;
    pay.CashAmount = cashPart;
    pay.exec();
    if (!pay.blnFinish) return false;
    // The texts are copied while the dialog still exists. After a cancelled payment the outcome is
    // left unchanged.
    outcome.payable = pay.suiEdtAmount->text().trimmed();
    outcome.received = pay.suiEdtReciveAmount->text().trimmed();
    outcome.change = pay.suiEdtBackAmount->text().trimmed();
    return true;
}

SaleSaveSteps TillSaveSteps() {
    SaleSaveSteps steps;
    // The shift number is read when the step runs, not when the steps are built. The cash is
    // booked on the local connection in either mode.
    steps.addToShift = [](DataSet& header) {
        AddShiftAmount(TDMFM::instance().conClient, strPosShiftNo, true,
                       header.asDecimal(QStringLiteral("CashAmount")));
    };
    return steps;
}

QString SaveTheSale(DataSet& header, DataSet& lines) {
    const bool online = blnPosOnLine == 1;
    SaleSaveResult r = SaveSaleOrder(TDMFM::instance().conServer, TDMFM::instance().conClient, online, header,
                                     lines, true, TillSaveSteps());
    // Going offline is offered only if the save failed online and the server no longer answers. A
    // failure with the server still reachable is returned as it is.
    if (!r.ok && online && !ProbeConnection(TDMFM::instance().conServer)) {
        // The server went away during the payment. The sale can be kept on
        // the till and sold offline; should its server save have committed
        // after all, the upload finds it there by its UploadID and sends it
        // no second time.
        // The cashier reads the program's words; the engine's own text
        // goes to the action log once the server is reached again.
        const QString crlf = QStringLiteral("\r\n");
        KeepForActionLog(r.message);
        if (!AskYesNo(TranslateText(QStringLiteral(
                          "连接服务器失败，不能进行【连网销售】！系统进入【断网销售】模式。")) +
                      crlf + TranslateText(QStringLiteral("是否进入【断网销售】吗？"))))
            return TranslateText(QStringLiteral("保存失败！")) + crlf +
                   TranslateText(QStringLiteral("无法连接到服务器。"));
        // The mode changes for the whole till, not just this sale, so later steps work offline as
        // well.
        blnPosOnLine = 0;
        r = SaveSaleOrder(TDMFM::instance().conServer, TDMFM::instance().conClient, false, header, lines,
                          true, TillSaveSteps());
    }
    // Empty text means success to the caller, so a failure without a message gets a general one.
    if (!r.ok) return r.message.isEmpty() ? TranslateText(QStringLiteral("保存失败！")) : r.message;
    // A failure after the server's commit (the shift's cash) is shown, the sale stands.
    if (!r.message.isEmpty()) ShowError(r.message);
    return QString();
}

void ExchangePoints(SaleModel& sale, SaleAsk& ask) {
    ChooseGiftByPoints(ask, sale.header, sale.lines, sale.intSerialNo);
}

void ReturnGoods(QWidget* owner, SaleModel& sale, SaleAsk& ask) {
    if (!CashierHasRight(10)) {
        ask.show(SaleMessage::Information, noReturnRightText());
        return;
    }
    DataSet& lines = sale.lines;
    // With blnPosBackFlag set, the returned lines come from an earlier sale picked in the dialog.
    // Otherwise the current line's own quantity is made negative.
    if (blnPosBackFlag) {
        TfrmQTback picker(owner);
        picker.excluded = TakenReturnLines(lines);
        picker.exec();
        if (picker.strROrderNo.isEmpty() || picker.strRSerilNo.isEmpty()) return;
        // The assistant is settled before any line is loaded, so a refusal adds nothing to the
        // sale.
        if (!takeReturnAssistant(sale, ask, picker.strROrderNo)) return;
        QList<int> serials;
        // Empty parts are skipped and spaces trimmed: "3, 5," gives serials 3 and 5.
        for (const QString& s : picker.strRSerilNo.split(QLatin1Char(','), Qt::SkipEmptyParts))
            serials << s.trimmed().toInt();
        // The line rules must not run on rows still being loaded; the quantity rule among them
        // could open the picker again.
        lines.suspendHooks();
        try {
            LoadReturnLines(ModeConnection(), picker.strROrderNo, serials, sale.header.text(QStringLiteral("OrderNo")),
                            intPosAmountPoint, lines, sale.intSerialNo);
        } catch (...) {
            lines.resumeHooks();
            throw;
        }
        lines.resumeHooks();
        return;
    }
    if (lines.rowCount() == 0) return;
    if (lines.text(QStringLiteral("GoodsCode")) == QLatin1String(kRebateGoodsCode)) return;
    const Decimal quantity = lines.asDecimal(QStringLiteral("Quantity"));
    // Only a positive quantity is turned round, 3 becoming -3, so repeating the key does not make
    // a return a sale again.
    if (quantity <= Decimal()) return;
    lines.setValue(QStringLiteral("Quantity"), (-quantity).toVariant());
    postIfEditing(lines);
}

bool ReconnectServer() {
    return ReconnectPosServer();
}

QString TillProgramFile(const QString& key, const QString& defaultName) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString named = ReadIniString(strPosIniFile, QStringLiteral("Programs"), key).trimmed();
    // A relative name is resolved against the program folder, while an absolute path from the
    // settings is used as it stands. A blank entry counts as none.
    return programDir.absoluteFilePath(named.isEmpty() ? defaultName : named);
}

} // namespace pos
