/*
 * Three families of money documents are built here from plain settings: payments and receipts,
 * expenses, and finance documents. A settings function fills in names, SQL keys and captions, a
 * kind's constructor turns them into the tables, totals, negated fields and required line columns
 * of the shared document engine, and an accessor hands out one static instance. Before a save, a
 * single check function per family finds the first failure, and both the message and the field to
 * focus come from it. Approval, un-approval and red reversal then go to the posting functions,
 * with refusals thrown as DocumentRefused before anything is posted. The settlement helpers select
 * open documents, turn the chosen ones into payment lines and spread an amount over them.
 */
#include "backoffice/trade/MoneyKinds.h"

#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/SelectOrderConditions.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "db/PostingExpense.h"
#include "db/PostingPayBill.h"
#include "db/Settlement.h"

namespace {

// An inactive or empty data set, a missing column and a value of blanks all come back as an empty
// string, so the checks below treat each of them as a field not filled in.
QString masterText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

// A blank or non-numeric type becomes 0, which lies outside the accepted range 1 to 5 and so fails
// the type check.
int payTypeOf(const DataSet& master) {
    return masterText(master, QStringLiteral("PayType")).toInt();
}

// The lines that count: a value in each column the kind requires.
int countedLines(const DocumentKind& kind, const DataSet& lines) {
    if (!lines.isActive()) return 0;
    int n = 0;
    for (int r = 0; r < lines.rowCount(); ++r) {
        bool counts = true;
        // A required column that the data set does not have cannot disqualify a line; only a
        // column that is there and blank does. One blank is enough, whatever the other columns
        // hold.
        for (const QString& f : kind.lineRequired)
            if (lines.hasField(f) && lines.valueAt(r, f).toString().trimmed().isEmpty()) counts = false;
        if (counts) ++n;
    }
    return n;
}

// Uses the same counting rule as countedLines, so the number of lines and their total speak of the
// same rows. With 60 on a line that names its document and 40 on a line that does not, the sum is
// 60. Keep the two rules in step when changing either.
Decimal lineSum(const DocumentKind& kind, const DataSet& lines, const QString& field) {
    Decimal sum;
    if (!lines.isActive() || !lines.hasField(field)) return sum;
    for (int r = 0; r < lines.rowCount(); ++r) {
        bool counts = true;
        for (const QString& f : kind.lineRequired)
            if (lines.hasField(f) && lines.valueAt(r, f).toString().trimmed().isEmpty()) counts = false;
        if (counts) sum += Decimal::fromVariant(lines.valueAt(r, field));
    }
    return sum;
}

// A line whose settled amount would take its document past what the
// settlement list showed open: the typed amount is refused before saving.
QString firstLinePastItsDocument(const DocumentKind& kind, const DataSet& lines) {
    // Without this column there is nothing to compare against, and no line is refused.
    const QString need = QStringLiteral("NeedPayAmount");
    if (!lines.isActive() || !lines.hasField(need)) return QString();
    for (int r = 0; r < lines.rowCount(); ++r) {
        bool counts = true;
        for (const QString& f : kind.lineRequired)
            if (lines.hasField(f) && lines.valueAt(r, f).toString().trimmed().isEmpty()) counts = false;
        // Lines that do not count are ignored here too, and a null NeedPayAmount means the open
        // amount is unknown, so the line is passed over rather than read as owing zero.
        if (!counts || lines.valueAt(r, need).isNull()) continue;
        // A column the data set lacks reads as zero, so it drops out of the sum below.
        const auto at = [&](const char* f) {
            const QString field = QString::fromLatin1(f);
            return lines.hasField(field) ? Decimal::fromVariant(lines.valueAt(r, field)) : Decimal();
        };
        // Absolute values let documents with negative amounts follow the same rule. With 100 owed
        // and 30 settled, entering 60 plus an adjustment of 20 gives 110 and is refused with 70
        // reported as open; entering 70 with no adjustment gives exactly 100 and passes.
        const Decimal owed = at("NeedPayAmount").abs(), settled = at("RealPayAmount");
        if ((settled + at("NowCollated") + at("Adjust")).abs() <= owed) continue;
        // If more than the owed amount is already settled, say 120 of 100, the difference is -20
        // and the message shows 0 instead.
        const Decimal open = owed - settled.abs();
        return OverSettlementText(lines.valueAt(r, QStringLiteral("PayOrderNo")).toString().trimmed(),
                                  open < Decimal() ? Decimal() : open);
    }
    return QString();
}

QString chooseText(const QString& word) {
    return TranslateText(QStringLiteral("请选择")) + Bracketed(word);
}

PaySettings supplierPaySettings() {
    PaySettings s;
    s.sales = false;
    s.moduleNo = DocumentForms::JHPay;
    s.caption = QStringLiteral("采购付款单");
    s.table = QStringLiteral("JHPay");
    // The order counts: the constructor takes the first key for the master query and the second
    // for the detail query.
    s.keys = {QStringLiteral("SQLJHPay"), QStringLiteral("SQLJHPayDetail")};
    s.partnerNo = QStringLiteral("SupplierNo");
    s.partnerName = QStringLiteral("SupplierName");
    s.partnerCaption = QStringLiteral("供应商");
    s.partnerControl = QStringLiteral("suidbSupplier");
    s.typeCaption = QStringLiteral("付款类型");
    s.amountCaption = QStringLiteral("付款金额");
    s.mismatchText = QStringLiteral("付款金额必须与付款明细的总金额相等！");
    // Five names for the five type numbers FirstFailedPayCheck accepts. The number is what the
    // master stores and what the code branches on, so changing the length or order of this list
    // means revisiting those branches.
    s.payTypes = {QStringLiteral("应付款"), QStringLiteral("预付款"), QStringLiteral("预付冲应付"),
                  QStringLiteral("应付转预付"), QStringLiteral("直接付款")};
    s.picker = QStringLiteral("TfrmSelectJHPay");
    s.selectCaption = QStringLiteral("选 单");
    s.autoCaption = QStringLiteral("自动付款");
    s.dialogClass = QStringLiteral("TfrmSelectPayDetail");
    s.dialogCaption = QStringLiteral("付款选择进货单");
    s.dialogKey = QStringLiteral("SQLSelectPayDetail");
    s.dialogQuery = QStringLiteral("查询");
    // Only the address is kept, so the side must live as long as the kind, which is static.
    s.side = &SupplierPaySide();
    return s;
}

PaySettings clientReceiptSettings() {
    PaySettings s;
    // This flag is what switches on the question about the client's advance in confirmSave;
    // payments to suppliers never ask it.
    s.sales = true;
    s.moduleNo = DocumentForms::XSPay;
    s.caption = QStringLiteral("销售收款单");
    s.table = QStringLiteral("XSReceive");
    s.keys = {QStringLiteral("SQLXSPay"), QStringLiteral("SQLXSPayDetail")};
    s.partnerNo = QStringLiteral("ClientNo");
    s.partnerName = QStringLiteral("ClientName");
    s.partnerCaption = QStringLiteral("客户");
    s.partnerControl = QStringLiteral("suidbClient");
    s.typeCaption = QStringLiteral("收款类型");
    s.amountCaption = QStringLiteral("收款金额");
    s.mismatchText = QStringLiteral("收款金额必须与收款明细的总金额相等！");
    s.payTypes = {QStringLiteral("应收款"), QStringLiteral("预收款"), QStringLiteral("预收冲应收"),
                  QStringLiteral("应收转预收"), QStringLiteral("直接收款")};
    s.picker = QStringLiteral("TfrmSelectXSPay");
    s.selectCaption = QStringLiteral("选  单");
    s.autoCaption = QStringLiteral("自动收款");
    s.dialogClass = QStringLiteral("TfrmSelectReciveDetail");
    s.dialogCaption = QStringLiteral("收款选择销售单");
    s.dialogKey = QStringLiteral("SQLSelectReciveDetail");
    s.dialogQuery = QStringLiteral("查找");
    s.side = &ClientReceiptSide();
    return s;
}

} // namespace

// ---- payments and receipts --------------------------------------------------------------

PayKind::PayKind(const PaySettings& s) : m_s(s) {
    moduleNo = s.moduleNo;
    moduleCName = s.caption;
    // value() yields an empty string when the list is too short, where indexing would be out of
    // range.
    masterDataSQL = s.keys.value(0);
    detailDataSQL = s.keys.value(1);
    masterTable = s.table;
    // The detail table is derived, not configured: JHPay gives JHPayDetail, so renaming the master
    // table renames the detail table with it.
    detailTable = s.table + QStringLiteral("Detail");
    billName = s.table;
    footerFields = {QStringLiteral("PayOrderNo"),  QStringLiteral("NeedPayAmount"),
                    QStringLiteral("Amount"),      QStringLiteral("RealPayAmount"),
                    QStringLiteral("NowCollated"), QStringLiteral("Adjust")};
    // Only the adjustments are totalled into the master. Amount is left out because the operator
    // enters it, and FirstFailedPayCheck compares it with the lines instead of overwriting it.
    saveTotals = {{QStringLiteral("TAdjustAmount"), QStringLiteral("Adjust")}};
    redMasterNegated = {QStringLiteral("Amount"), QStringLiteral("TAdjustAmount")};
    // NeedPayAmount and RealPayAmount are not negated: they describe the settled document, whereas
    // the three listed here are what this payment itself contributes.
    redLineNegated = {QStringLiteral("NowCollated"), QStringLiteral("Adjust"), QStringLiteral("Amount")};
    // A line exists for the checks only once it names a document; the line count, the line total
    // and the over-settlement check all read this list.
    lineRequired = {QStringLiteral("PayOrderNo")};
    // A copy is entered here: it was generated by nothing.
    copyClearedMaster << QStringLiteral("BillOrderNo") << QStringLiteral("LastAmount")
                      << QStringLiteral("RecordCount") << QStringLiteral("DaySaleFlag");
}

bool PayKind::supports(Operation) const {
    return true;
}

// Returns at the first failure, so the order of the tests is the order in which the operator is
// led through the form. Text and focus travel together; an empty focus means the fault lies in the
// lines and no header control is named.
MoneyCheck FirstFailedPayCheck(const PayKind& kind, const DataSet& master, const DataSet& lines) {
    const PaySettings& s = kind.settings();
    if (masterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (masterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    if (masterText(master, s.partnerNo).isEmpty())
        return {EmptyFieldText(s.partnerCaption), s.partnerControl};
    // The type has to be proven valid before HasAccount and HasLines are asked about it, since
    // they decide which of the later checks apply.
    const int payType = payTypeOf(master);
    if (payType < 1 || payType > 5) return {EmptyFieldText(s.typeCaption), QStringLiteral("suicmbPayType")};
    if (PayKind::HasAccount(payType) && masterText(master, QStringLiteral("RePayType")).isEmpty())
        return {EmptyFieldText(QStringLiteral("结算账户")), QStringLiteral("suidbRePayType")};
    // Besides refusing a blank, this makes sure the field is present and filled before it is read
    // as a decimal below.
    if (masterText(master, QStringLiteral("Amount")).isEmpty())
        return {EmptyFieldText(s.amountCaption), QStringLiteral("suidbPayAmount")};
    // Types that settle documents need at least one counted line, a header amount equal to the sum
    // of the line amounts, and no line past its document. A header of 100.00 against lines of
    // 60.00 and 39.99 is refused. The other types skip all three tests.
    if (PayKind::HasLines(payType)) {
        if (countedLines(kind, lines) == 0) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
        // Exact decimals: a cent off is off.
        if (master.asDecimal(QStringLiteral("Amount")) != lineSum(kind, lines, QStringLiteral("Amount")))
            return {TranslateText(s.mismatchText), QStringLiteral("suidbPayAmount")};
        if (const QString over = firstLinePastItsDocument(kind, lines); !over.isEmpty())
            return {over, QString()};
    }
    // Both strings empty: an empty text is how validate reports that the document may be saved.
    return {};
}

// This and validateFocus each run the whole check again on the data they are given, so they agree
// only as long as the data sets do not change between the two calls.
QString PayKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedPayCheck(*this, master, lines).text;
}

QString PayKind::validateFocus(const DataSet& master, const DataSet& lines) const {
    return FirstFailedPayCheck(*this, master, lines).focus;
}

// An empty result lets the save go on, any text stops it. This is a warning the operator may
// override, not a limit, and it concerns only receipts of type 3, which draw on the client's
// advance.
QString PayKind::confirmSave(Connection& c, const DataSet& master, const DataSet&) const {
    if (!m_s.sales || payTypeOf(master) != 3) return QString();
    const Decimal advance = GetClientCredit(c, masterText(master, m_s.partnerNo), ccAdvance);
    // Asked only when the advance is strictly smaller: an advance of 80 against an amount of 100
    // brings up the question, an advance of exactly 100 does not.
    if (!(advance < master.asDecimal(QStringLiteral("Amount")))) return QString();
    const QString text = TranslateText(QStringLiteral("收款金额大于客户的预收金额。"));
    // Yes gives the empty result and the save continues; otherwise the warning itself is returned
    // as the reason for stopping.
    if (AskYesNo(text + QStringLiteral("\r\n") + TranslateText(QStringLiteral("是否需要继续？"))))
        return QString();
    return text;
}

void PayKind::save(DocumentContext& ctx) const {
    // Pay types 2, 4 and 5 name no documents: their lines are not stored.
    if (!HasLines(payTypeOf(ctx.master))) {
        // The lines go before the common save runs, so rows left over from an earlier choice of
        // pay type cannot be stored with this document.
        DeleteAllRows(ctx.lines);
        // The adjustment total belonged to the lines just removed. It is reset to zero as well, so
        // that the master does not keep a sum with no rows behind it.
        if (ctx.master.hasField(QStringLiteral("TAdjustAmount"))) {
            ctx.master.first();
            ctx.master.setValue(QStringLiteral("TAdjustAmount"), QVariant::fromValue(Decimal()));
            ctx.master.post();
        }
    }
    // Has to stay last: the common save must see the emptied lines and the reset total.
    DocumentKind::save(ctx);
}

void PayKind::approve(DocumentContext& ctx) const {
    // Another workstation may have settled the same documents since this
    // payment was entered: what is open is read under the documents' locks.
    if (const QString refused = PayBillSettlementRefusal(ctx.c, *m_s.side, ctx.number); !refused.isEmpty())
        throw DocumentRefused(refused);
    // True posts the document forwards, false in unApprove takes the same posting back. This line
    // is reached only if the refusal check above found nothing.
    PostPayBill(ctx.c, *m_s.side, ctx.number, true);
}

// Both refusals come before the locks and the posting, so a refused un-approval leaves the settled
// documents as they were.
void PayKind::unApprove(DocumentContext& ctx) const {
    // The retail day closing's receipts go with the till sales they closed.
    if (IsMadeByDaySaleClosing(ctx.c, masterTable, ctx.number)) throw DocumentRefused(DaySaleClosingRefusal());
    // Read under the engine's claim, in the un-approval's own transaction.
    if (const QString refused = PayBillUnApprovalRefusal(ctx.c, *m_s.side, ctx.number); !refused.isEmpty())
        throw DocumentRefused(refused);
    // The settled documents are locked before their amounts are changed. In approve the locks come
    // with the refusal check, here and in red they are taken explicitly.
    LockSettledDocuments(ctx.c, *m_s.side, ctx.number);
    PostPayBill(ctx.c, *m_s.side, ctx.number, false);
}

// Two numbers are in play: reversedNumber is the original document, whose origin decides whether a
// reversal is allowed, and number is the reversing document, which is the one posted.
void PayKind::red(DocumentContext& ctx) const {
    if (IsMadeByDaySaleClosing(ctx.c, masterTable, ctx.reversedNumber))
        throw DocumentRefused(DaySaleClosingRefusal());
    LockSettledDocuments(ctx.c, *m_s.side, ctx.number);
    // Posted forwards like an approval, because the reversing document already carries negated
    // amounts: an original of 100 and a reversal of -100 add up to nothing. Passing false would
    // turn the sign a second time and double the original.
    PostPayBill(ctx.c, *m_s.side, ctx.number, true);
}

// Built at the first call and kept until the program ends, which meets the rule that a kind must
// outlive the windows that refer to it. Later calls return the same object.
const PayKind& SupplierPayKind() {
    static const PayKind k{supplierPaySettings()};
    return k;
}

const PayKind& ClientReceiptKind() {
    static const PayKind k{clientReceiptSettings()};
    return k;
}

// Selects approved documents with neither RedFlag nor HasRed set and something still open; nulls
// count as 0. With 100 needed, 70 paid and 30 adjusted, 100 > 100 is false and the document drops
// out. Absolute values keep a document of -100 with -40 paid in the list. An empty partner number
// leaves out the partner filter.
Condition SettlementStandingCondition(const QString& partnerField, const QString& partnerNo) {
    Condition c(
        QStringLiteral("CheckFlag=1 AND COALESCE(RedFlag,0)<>1 AND COALESCE(HasRed,0)<>1 AND "
                       "ABS(COALESCE(NeedPayAmount,0))>ABS(COALESCE(PayAmount,0)+COALESCE(AdjustAmount,0))"));
    if (!partnerNo.isEmpty()) c &= Condition::equals(partnerField, partnerNo);
    return c;
}

Condition SettlementListCondition(const Dialect& dialect, const QString& partnerField,
                                  const QString& partnerNo, const QDate& begin, const QDate& end,
                                  const QString& fragment) {
    Condition c = SettlementStandingCondition(partnerField, partnerNo);
    // The period applies only when both dates are valid; with one of them missing there is no date
    // limit at all, not an open-ended one.
    if (begin.isValid() && end.isValid()) c &= PickerDateCondition(begin, end);
    // A fragment of blanks filters nothing. Otherwise it may stand anywhere in the document
    // number, in either case, and is passed as a bound value instead of being written into the
    // SQL.
    if (!fragment.trimmed().isEmpty())
        c &= Condition(dialect.likeCI(QStringLiteral("PDOrderNo")),
                       {Dialect::containsPattern(fragment.trimmed())});
    return c;
}

// Appends one line for each chosen document not yet listed and returns the numbers it left out as
// duplicates, so the caller can report them. The caller's serial advances only for lines really
// added, so skipped rows leave no gaps.
QStringList AddSettlementLines(DataSet& lines, const QList<QVariantMap>& chosen, int& serial) {
    QStringList skipped;
    const auto from = [](const QVariantMap& row, const char* name) {
        // The keys are compared without regard to case, so a lookup works however the query
        // spelled its columns. A name not found gives a null value.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return it.value();
        return QVariant();
    };
    // Columns the detail query does not deliver are silently passed over, which lets the same list
    // of fields serve differing line sets.
    const auto set = [&lines](const char* field, const QVariant& v) {
        if (lines.hasField(QString::fromLatin1(field))) lines.setValue(QString::fromLatin1(field), v);
    };
    for (const QVariantMap& row : chosen) {
        const QString number = from(row, "PDOrderNo").toString();
        // A row without a number is dropped and, unlike a duplicate, does not appear in the
        // returned list.
        if (number.isEmpty()) continue;
        // The search runs over the live lines, including those appended earlier in this loop, so a
        // document chosen twice in one go is added once and then reported as skipped.
        bool present = false;
        for (int r = 0; r < lines.rowCount() && !present; ++r)
            present = lines.valueAt(r, QStringLiteral("PayOrderNo")).toString() == number;
        if (present) {
            skipped << number;
            continue;
        }
        const Decimal need = Decimal::fromVariant(from(row, "NeedPayAmount"));
        const QVariant realValue = from(row, "RealPayAmount");
        // Proposes settling all that is still open: 100 needed with 30 settled gives 70, and with
        // no settled amount the full 100. Amount starts out equal to this because Adjust starts at
        // zero.
        const Decimal now = realValue.isNull() ? need : need - Decimal::fromVariant(realValue);
        lines.append();
        set("SerialNo", ++serial);
        set("PayOrderNo", number);
        set("PDOrderDate", from(row, "OrderDate"));
        set("PDRelateOrderNo", from(row, "BillOrderNo"));
        set("CollateType", from(row, "CollateType"));
        set("StoreName", from(row, "StoreName"));
        set("PDOperator", from(row, "Operator"));
        set("PDCheckMan", from(row, "CheckMan"));
        set("PDCheckDate", from(row, "CheckDate"));
        set("PDDptNAme", from(row, "DepartmentName"));
        set("PDEployName", from(row, "EmployeeName"));
        set("TableType", from(row, "TableType"));
        set("NeedPayAmount", need.toVariant());
        set("RealPayAmount", realValue);
        set("NowCollated", now.toVariant());
        set("Adjust", QVariant::fromValue(Decimal()));
        set("Amount", now.toVariant());
        lines.post();
    }
    return skipped;
}

// Spreads the amount over the lines from the top, filling each before the next. For 100 over lines
// with 60, 20 and 50 open, they receive 60, 20 and 20. Whatever exceeds all open amounts is not
// placed anywhere, and the header then differs from the lines when the save check compares them.
void AutoDistribute(DataSet& lines, const Decimal& amount) {
    Decimal rest = amount;
    const QString payOrderNo = QStringLiteral("PayOrderNo"), now = QStringLiteral("NowCollated");
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (lines.valueAt(r, payOrderNo).toString().trimmed().isEmpty()) continue;
        // asDecimal, edit and setValue work on the current row, so the cursor has to move before
        // the amounts are read.
        lines.setCurrentRow(r);
        const Decimal need = lines.asDecimal(QStringLiteral("NeedPayAmount"));
        const Decimal real = lines.asDecimal(QStringLiteral("RealPayAmount"));
        // Stays zero once the amount is used up. The zero is still written below, so lines further
        // down lose any value from an earlier spread or from typing.
        Decimal value;
        if (!rest.isZero()) {
            const Decimal open = need.abs() - real.abs();
            if (open > rest.abs()) {
                value = rest;
                rest = Decimal();
            } else {
                // The line is settled in full and keeps its own sign. A return with -40 open
                // therefore gives money back: a rest of 50 becomes 90 for the lines that follow.
                // An open amount equal to the rest also ends here and leaves exactly zero.
                value = need - real;
                rest -= value;
            }
        }
        lines.edit();
        lines.setValue(now, value.toVariant());
        // Amount is the settled part plus the line's adjustment. It must follow every change of
        // NowCollated, because the save check totals Amount.
        if (lines.hasField(QStringLiteral("Amount")))
            lines.setValue(QStringLiteral("Amount"),
                           (value + lines.asDecimal(QStringLiteral("Adjust"))).toVariant());
        lines.post();
    }
    // Brings the cursor back from the last line visited; an empty set has no first row to go to.
    if (!lines.isEmpty()) lines.first();
}

// ---- expenses -------------------------------------------------------------------------------

namespace {

ExpenseSettings purchaseExpenseSettings() {
    ExpenseSettings s;
    s.sales = false;
    s.moduleNo = DocumentForms::JHExpense;
    s.caption = QStringLiteral("采购费用单");
    s.table = QStringLiteral("JHExpense");
    s.keys = {QStringLiteral("SQLJHExpense"), QStringLiteral("SQLJHExpenseDetail")};
    s.billName = QStringLiteral("JHExpense");
    s.partnerNo = QStringLiteral("SupplierNo");
    s.partnerName = QStringLiteral("SupplierName");
    s.partnerCaption = QStringLiteral("供应商");
    s.partnerControl = QStringLiteral("suidbSupplier");
    s.picker = QStringLiteral("TfrmSelectJHExpense");
    s.link = QStringLiteral("JHPayOrderNO");
    s.side = &PurchaseExpenseSide();
    return s;
}

ExpenseSettings salesExpenseSettings() {
    ExpenseSettings s;
    s.sales = true;
    s.moduleNo = DocumentForms::XSExpense;
    s.caption = QStringLiteral("销售费用单");
    s.table = QStringLiteral("XSExpense");
    s.keys = {QStringLiteral("SQLXSExpense"), QStringLiteral("SQLXSExpenseDetail")};
    // Not the same as the table name, which is why ExpenseKind takes the bill name from its own
    // setting while the other two kinds reuse the table.
    s.billName = QStringLiteral("XSExpens");
    s.partnerNo = QStringLiteral("ClientNo");
    s.partnerName = QStringLiteral("ClientName");
    s.partnerCaption = QStringLiteral("客户");
    s.partnerControl = QStringLiteral("suidbClient");
    s.picker = QStringLiteral("TfrmSelectXSExpense");
    s.link = QStringLiteral("XSReceiveOrderNO");
    s.side = &SalesExpenseSide();
    return s;
}

} // namespace

ExpenseKind::ExpenseKind(const ExpenseSettings& s) : m_s(s) {
    moduleNo = s.moduleNo;
    moduleCName = s.caption;
    masterDataSQL = s.keys.value(0);
    detailDataSQL = s.keys.value(1);
    masterTable = s.table;
    detailTable = s.table + QStringLiteral("Detail");
    billName = s.billName;
    footerFields = {QStringLiteral("ExpenseName"), QStringLiteral("Amount")};
    // The header amount is the total of the lines here, so the expense check needs no comparison
    // of the two as payments do.
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("Amount")}};
    // An expense also records what has been settled on it, so its reversal negates PayAmount and
    // AdjustAmount along with the amount itself.
    redMasterNegated = {QStringLiteral("Amount"), QStringLiteral("PayAmount"),
                        QStringLiteral("AdjustAmount")};
    redLineNegated = {QStringLiteral("Amount")};
    lineRequired = {QStringLiteral("ExpenseCode")};
}

bool ExpenseKind::supports(Operation) const {
    return true;
}

// The type is held in the master as one of these texts, not as a number; the save check accepts
// nothing outside this list.
QStringList ExpenseTypes() {
    return {ExpenseTypeTheirs(), ExpenseTypeOurs(), ExpenseTypeOwn()};
}

MoneyCheck FirstFailedExpenseCheck(const ExpenseKind& kind, const DataSet& master, const DataSet& lines) {
    const ExpenseSettings& s = kind.settings();
    if (masterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (masterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    if (masterText(master, s.partnerNo).isEmpty())
        return {EmptyFieldText(s.partnerCaption), s.partnerControl};
    // A text that is not in the list is reported just like an empty one.
    if (!ExpenseTypes().contains(masterText(master, QStringLiteral("ExpenseType"))))
        return {EmptyFieldText(QStringLiteral("费用类型")), QStringLiteral("suidbExpenseType")};
    if (countedLines(kind, lines) == 0) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    // The account is required only for an expense settled at once, which is CollateType 1. A blank
    // CollateType reads as 0 and needs none.
    if (masterText(master, QStringLiteral("CollateType")).toInt() == 1 &&
        masterText(master, QStringLiteral("RePayType")).isEmpty())
        return {chooseText(QStringLiteral("结算账户")), QStringLiteral("suidbRePayType")};
    return {};
}

QString ExpenseKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedExpenseCheck(*this, master, lines).text;
}

QString ExpenseKind::validateFocus(const DataSet& master, const DataSet& lines) const {
    return FirstFailedExpenseCheck(*this, master, lines).focus;
}

// Unlike a payment, an expense is posted from its master data set rather than by number, so the
// context must hold the current row. The user name goes along with it.
void ExpenseKind::approve(DocumentContext& ctx) const {
    PostExpenseApproval(ctx.c, *m_s.side, ctx.master, ctx.userName);
}

// The refusal is decided first, so nothing has been taken back when the exception leaves.
void ExpenseKind::unApprove(DocumentContext& ctx) const {
    // Read under the engine's claim, in the un-approval's own transaction.
    if (const QString refused = ExpenseUnApprovalRefusal(ctx.c, *m_s.side, ctx.master); !refused.isEmpty())
        throw DocumentRefused(refused);
    PostExpenseUnApproval(ctx.c, *m_s.side, ctx.master);
}

void ExpenseKind::red(DocumentContext& ctx) const {
    // The posting receives the reversing document as the master and the original only by its
    // number.
    PostExpenseRed(ctx.c, *m_s.side, ctx.master, ctx.reversedNumber, ctx.userName);
}

const ExpenseKind& PurchaseExpenseKind() {
    static const ExpenseKind k{purchaseExpenseSettings()};
    return k;
}

const ExpenseKind& SalesExpenseKind() {
    static const ExpenseKind k{salesExpenseSettings()};
    return k;
}

// ---- finance documents ------------------------------------------------------------------

FinanceKind::FinanceKind(const FinanceSettings& s) : m_s(s) {
    moduleNo = s.moduleNo;
    moduleCName = s.caption;
    masterDataSQL = s.keys.value(0);
    detailDataSQL = s.keys.value(1);
    masterTable = s.table;
    detailTable = s.table + QStringLiteral("Detail");
    billName = s.table;
    // A bank line moves money between two accounts, the other two documents list expense codes.
    // The difference reaches both the footer and the required columns below.
    const bool bank = s.document == FinanceDocument::Bank;
    footerFields = {bank ? QStringLiteral("OutRePayName") : QStringLiteral("ExpenseName"),
                    QStringLiteral("Amount")};
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("Amount")}};
    redMasterNegated = {QStringLiteral("Amount")};
    redLineNegated = {QStringLiteral("Amount")};
    // A bank line counts only with both its accounts filled: one with OutRePayType but no
    // InRePayType is treated as not entered, and a document holding nothing else is refused for
    // having no lines.
    lineRequired = bank ? QStringList{QStringLiteral("OutRePayType"), QStringLiteral("InRePayType")}
                        : QStringList{QStringLiteral("ExpenseCode")};
}

bool FinanceKind::supports(Operation) const {
    return true;
}

MoneyCheck FirstFailedFinanceCheck(const FinanceKind& kind, const DataSet& master, const DataSet& lines) {
    if (masterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (masterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    // The header account is asked for only where the document has one. There is no partner check
    // in this family.
    if (kind.settings().hasAccount() && masterText(master, QStringLiteral("RePayType")).isEmpty())
        return {EmptyFieldText(QStringLiteral("结算账户")), QStringLiteral("suidbRePayType")};
    if (countedLines(kind, lines) == 0) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    return {};
}

QString FinanceKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedFinanceCheck(*this, master, lines).text;
}

QString FinanceKind::validateFocus(const DataSet& master, const DataSet& lines) const {
    return FirstFailedFinanceCheck(*this, master, lines).focus;
}

// One posting function serves all three documents and tells them apart by the enum value. As with
// payments, approval and reversal both post forwards, the reversal with negated amounts, and only
// un-approval passes false.
void FinanceKind::approve(DocumentContext& ctx) const {
    PostFinanceDocument(ctx.c, m_s.document, ctx.number, true);
}

void FinanceKind::unApprove(DocumentContext& ctx) const {
    PostFinanceDocument(ctx.c, m_s.document, ctx.number, false);
}

void FinanceKind::red(DocumentContext& ctx) const {
    PostFinanceDocument(ctx.c, m_s.document, ctx.number, true);
}

namespace {
FinanceSettings financeSettings(FinanceDocument d) {
    FinanceSettings s;
    s.document = d;
    // There is no default branch, so a new enumerator needs its own case; without one its kind
    // would be built with empty table names and keys.
    switch (d) {
    case FinanceDocument::Expense:
        s.moduleNo = DocumentForms::CWExpense;
        s.caption = QStringLiteral("其他费用单");
        s.table = QStringLiteral("CWExpense");
        s.keys = {QStringLiteral("SQLCWExpense"), QStringLiteral("SQLCWExpenseDetail")};
        s.picker = QStringLiteral("TfrmSelectCWExpense");
        break;
    case FinanceDocument::Income:
        s.moduleNo = DocumentForms::CWIncome;
        s.caption = QStringLiteral("其他收入单");
        // The inner capital differs from the spelling in the SQL keys, and the derived detail
        // table takes it over as CWInComeDetail.
        s.table = QStringLiteral("CWInCome");
        s.keys = {QStringLiteral("SQLCWIncome"), QStringLiteral("SQLCWIncomeDetail")};
        s.picker = QStringLiteral("TfrmSelectCWInCome");
        break;
    case FinanceDocument::Bank:
        s.moduleNo = DocumentForms::CWBank;
        s.caption = QStringLiteral("银行存取款单");
        s.table = QStringLiteral("CWBank");
        s.keys = {QStringLiteral("SQLCWBank"), QStringLiteral("SQLCWBankDetail")};
        s.picker = QStringLiteral("TfrmSelectCWBank");
        break;
    }
    return s;
}
} // namespace

const FinanceKind& OtherExpenseKind() {
    static const FinanceKind k{financeSettings(FinanceDocument::Expense)};
    return k;
}

const FinanceKind& OtherIncomeKind() {
    static const FinanceKind k{financeSettings(FinanceDocument::Income)};
    return k;
}

const FinanceKind& BankTransferKind() {
    static const FinanceKind k{financeSettings(FinanceDocument::Bank)};
    return k;
}
