/*
 * Turns the effects of approving or un-approving a bill into UPDATE statements on supplier,
 * client, account, goods and bill rows, and answers questions about how bills are linked. An
 * amount and its direction flag go through Signed, and the result is bound as an increment, so the
 * database does the adding and no total is held here. Public routines mostly pick table and column
 * names, while addPaid, addPaidByLines, returnTables and madeBy hold what the purchase and sales
 * sides share. No state is kept between calls. An UPDATE whose key matches no row changes nothing,
 * and no routine here checks for that.
 */
#include "db/Settlement.h"

#include "core/Language.h"
#include "db/PostingOrders.h"
#include "db/PostingPay.h"
#include "db/PostingSupport.h"

#include <QSqlQuery>

#include <tuple>

using posting::DecimalOr;
using posting::FieldOr;
using posting::Name;
using posting::Signed;
using posting::TextOr;

// ---- balances -----------------------------------------------------------

void AddSupplierBalance(Connection& c, const QString& supplierNo, int toAdvance, const Decimal& amount,
                        bool positive) {
    // The column name comes from two fixed literals, since SQL cannot bind an identifier;
    // toAdvance is a plain switch, and its size and sign do not matter.
    const QString column = toAdvance != 0 ? QStringLiteral("AdvanceAmount") : QStringLiteral("NeedPay");
    // COALESCE lets a balance that is still Null start from 0; without it Null plus an amount
    // stays Null and the posting is lost. With NeedPay 500, amount 120 and positive false, the
    // bound value is -120 and the balance becomes 380.
    c.execReused(QStringLiteral("UPDATE JBSupplier SET %1=COALESCE(%1,0)+? WHERE SupplierNo=?").arg(column),
                 {Signed(amount, positive).toVariant(), supplierNo})
        .finish();
}

void AddClientBalance(Connection& c, const QString& clientNo, int toAdvance, const Decimal& amount,
                      bool positive) {
    // Both sides use the name AdvanceAmount, but here it is the column of JBClient, so supplier
    // and client advances never mix.
    const QString column = toAdvance != 0 ? QStringLiteral("AdvanceAmount") : QStringLiteral("NeedRecive");
    c.execReused(QStringLiteral("UPDATE JBClient SET %1=COALESCE(%1,0)+? WHERE ClientNo=?").arg(column),
                 {Signed(amount, positive).toVariant(), clientNo})
        .finish();
}

// Here positive comes before amount, the reverse of the supplier and client routines above; keep
// that in mind when copying a call.
void AddAccountBalance(Connection& c, const QString& accountNo, bool positive, const Decimal& amount) {
    c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount=COALESCE(Amount,0)+? WHERE AccSubjectNo=?"),
           {Signed(amount, positive).toVariant(), accountNo});
}

void LockSettlementAccounts(Connection& c, const QStringList& accountNos) {
    const Dialect& d = c.dialect();
    // An empty list has to leave here, because it would build "IN ()", which PostgreSQL rejects as
    // a syntax error.
    if (d.isSQLite() || accountNos.isEmpty()) return;
    QStringList marks;
    QVariantList values;
    // One placeholder per account keeps the numbers bound: three accounts give "IN (?,?,?)" with
    // three values in the same order.
    for (const QString& a : accountNos) {
        marks << QStringLiteral("?");
        values << a;
    }
    // The statement is run for its row locks and its result is not read. ORDER BY fixes the order
    // of locking whatever order the caller listed the accounts in, and a number listed twice still
    // matches its row once.
    c.query(QStringLiteral("SELECT AccSubjectNo FROM JBAccountDetail WHERE AccSubjectNo IN (%1) "
                           "ORDER BY AccSubjectNo%2")
                .arg(marks.join(QLatin1Char(',')), d.forNoKeyUpdate()),
            values)
        .finish();
}

Decimal GetClientCredit(Connection& c, const QString& clientNo, int kind) {
    QSqlQuery q =
        c.query(QStringLiteral("SELECT NeedRecive, AdvanceAmount, SDayMax, SAmountMax FROM JBClient "
                               "WHERE ClientNo=?"),
                {clientNo});
    if (!q.next()) return Decimal();
    const Decimal needRecive = Decimal::fromVariant(q.value(0));
    const Decimal advance = Decimal::fromVariant(q.value(1));
    // All four figures come from the one row read above, so they belong to the same moment; kind
    // only selects which is returned.
    switch (kind) {
    case ccNetReceivable:
        // Goes negative when the client has paid more ahead than it owes: 100 receivable less 300
        // advance gives -200.
        return (needRecive - advance).rounded(2);
    case ccCreditDays:
        return Decimal::fromVariant(q.value(2)).rounded(2);
    case ccCreditAmount:
        return Decimal::fromVariant(q.value(3)).rounded(2);
    case ccAdvance:
        // Returned as stored, without the rounding to two places that the other kinds get.
        return advance;
    default:
        return Decimal();
    }
}

void SetLastBuyPrice(Connection& c, const DataSet& lines, const QDate& date) {
    const QString sql = QStringLiteral("UPDATE JBGoods SET LastBuyDate=?, LastBuyPrice=? WHERE GoodsNo=?");
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString goods = TextOr(lines, QStringLiteral("GoodsNo"), row);
        if (goods.isEmpty()) continue;
        // The date already stored is not compared, so the latest call wins even when its date is
        // the earlier one.
        c.execReused(sql, {date, DecimalOr(lines, QStringLiteral("Price"), row).toVariant(), goods}).finish();
    }
}

// ---- settled amounts ----------------------------------------------------

namespace {

// Moves both settled figures of one document in a single statement. It takes no direction flag:
// the amounts are added exactly as given.
void addPaid(Connection& c, const QString& table, const QString& billNo, const Decimal& paid,
             const Decimal& adjust) {
    c.execReused(QStringLiteral("UPDATE %1 SET PayAmount=COALESCE(PayAmount,0)+?, "
                                "AdjustAmount=COALESCE(AdjustAmount,0)+? WHERE OrderNo=?")
                     .arg(Name(table)),
                 {paid.toVariant(), adjust.toVariant(), billNo})
        .finish();
}

void addPaidByLines(Connection& c, const DataSet& lines, bool positive, const QString& receiptTable,
                    const QString& expenseTable) {
    // Leaving before the column check means that an empty set is accepted even if it has no
    // columns at all.
    if (lines.rowCount() == 0) return;
    // Without TableType a line's number could belong to either a goods document or an expense
    // bill, so nothing is posted on a guess.
    if (!lines.hasField(QStringLiteral("TableType"))) throw DbError(QStringLiteral("payment lines without TableType"));
    // A payment may settle a thousand documents: the statements and the
    // columns are found once, not per line.
    const auto statement = [](const QString& table) {
        return QStringLiteral("UPDATE %1 SET PayAmount=COALESCE(PayAmount,0)+?, "
                              "AdjustAmount=COALESCE(AdjustAmount,0)+? WHERE OrderNo=?")
            .arg(Name(table));
    };
    const QString receiptSql = statement(receiptTable), expenseSql = statement(expenseTable);
    const int payOrderNo = lines.fieldIndex(QStringLiteral("PayOrderNo"));
    const int tableType = lines.fieldIndex(QStringLiteral("TableType"));
    const int nowCollated = lines.fieldIndex(QStringLiteral("NowCollated"));
    const int adjust = lines.fieldIndex(QStringLiteral("Adjust"));
    // Unlike a missing TableType, a missing PayOrderNo column is no error: no line can name a
    // document, so there is nothing to settle.
    if (payOrderNo < 0) return;
    // A column that is absent has a negative index and counts as 0, so lines without Adjust still
    // post their NowCollated.
    const auto decimalAt = [&lines](int row, int field) {
        return field < 0 ? Decimal() : Decimal::fromVariant(lines.valueAt(row, field));
    };
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString number = lines.valueAt(row, payOrderNo).toString();
        if (number.isEmpty()) continue;
        const int type = lines.valueAt(row, tableType).toInt();
        // A null pointer marks a type that settles nothing here, and the line is then skipped.
        const QString* sql = type == 1 ? &receiptSql : type == 2 ? &expenseSql : nullptr;
        if (!sql) continue;
        // For a line of type 1 with NowCollated 300 and Adjust 5, positive false binds -300 and
        // -5, which cancels what the same line added with positive true.
        c.execReused(*sql, {Signed(decimalAt(row, nowCollated), positive).toVariant(),
                            Signed(decimalAt(row, adjust), positive).toVariant(), number})
            .finish();
    }
}

} // namespace

// The caller gives the sign through the amounts: to take a payment back, both paid and adjust must
// be passed negated.
void AddInCheckPaid(Connection& c, const QString& receiptNo, const Decimal& paid, const Decimal& adjust) {
    addPaid(c, QStringLiteral("CKJHCheck"), receiptNo, paid, adjust);
}

void AddOutCheckPaid(Connection& c, const QString& deliveryNo, const Decimal& paid, const Decimal& adjust) {
    addPaid(c, QStringLiteral("CKXSCheck"), deliveryNo, paid, adjust);
}

void AddPaidBySupplierPay(Connection& c, const DataSet& payLines, bool positive) {
    addPaidByLines(c, payLines, positive, QStringLiteral("CKJHCheck"), QStringLiteral("JHExpense"));
}

void AddPaidByClientReceipt(Connection& c, const DataSet& receiptLines, bool positive) {
    addPaidByLines(c, receiptLines, positive, QStringLiteral("CKXSCheck"), QStringLiteral("XSExpense"));
}

void SetExpensePaid(Connection& c, const QString& table, const QString& billNo, const Decimal& amount,
                    bool positive) {
    // Only the two expense tables may pass, because the statement below overwrites the paid
    // amounts instead of adding to them.
    if (table.compare(QLatin1String("JHExpense"), Qt::CaseInsensitive) != 0 &&
        table.compare(QLatin1String("XSExpense"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("not an expense table: %1").arg(table));
    // Assigns, so a repeated call leaves the same figures. With positive false an amount of 80 is
    // stored as -80; the earlier PayAmount is not brought back.
    c.exec(QStringLiteral("UPDATE %1 SET PayAmount=?, AdjustAmount=0 WHERE OrderNo=?").arg(Name(table)),
           {Signed(amount, positive).toVariant(), billNo});
}

// ---- returned quantities --------------------------------------------------

void AddReturnQty(Connection& c, int kind, const DataSet& returnLines, bool positive) {
    // The empty string stands for an unknown kind and is refused just below, before any line is
    // posted.
    const QString target = kind == rkPurchase ? QStringLiteral("JHOrderDetail")
                           : kind == rkSales  ? QStringLiteral("XSOrderDetail")
                                              : QString();
    if (target.isEmpty()) throw DbError(QStringLiteral("unknown kind of return: %1").arg(kind));
    const QString sql =
        QStringLiteral("UPDATE %1 SET ReturnQty=COALESCE(ReturnQty,0)+? WHERE OrderNo=? AND SerialNo=?")
            .arg(target);
    for (int row = 0; row < returnLines.rowCount(); ++row) {
        // The values follow the placeholders in order: quantity, order number, line number. Both
        // keys are needed, as an order number alone would raise ReturnQty on every line of that
        // order.
        c.execReused(sql,
                     {Signed(DecimalOr(returnLines, QStringLiteral("Quantity"), row), positive).toVariant(),
                      TextOr(returnLines, QStringLiteral("RelateOrderNo"), row),
                      FieldOr(returnLines, QStringLiteral("OrderSerialNo"), row)})
            .finish();
    }
}

namespace {

// The table and column names that differ between purchase and sales returns. goodsBill is also a
// stem: ReturnedByColourSize appends "Detail" and "DetailCS" to it.
struct ReturnTables {
    QString returns, orders, done, goodsBill;
};

// Fills t and returns true for a known kind; for another it returns false and leaves t untouched,
// so callers must test the result before using the names.
bool returnTables(int kind, ReturnTables& t) {
    if (kind == rkPurchase)
        t = {QStringLiteral("JHReOrderDetail"), QStringLiteral("JHOrderDetail"), QStringLiteral("InStoreQty"),
             QStringLiteral("CKJHCheck")};
    else if (kind == rkSales)
        t = {QStringLiteral("XSReOrderDetail"), QStringLiteral("XSOrderDetail"),
             QStringLiteral("OutStoreQty"), QStringLiteral("CKXSCheck")};
    else
        return false;
    return true;
}

} // namespace

QString ReturnPastReceivedText(const QString& orderNo, const Decimal& left) {
    return PastWhatIsLeftText(orderNo, QStringLiteral("退货数量"), left);
}

ReturnedColourSizes ReturnedByColourSize(Connection& c, int kind, const QString& orderNo) {
    ReturnedColourSizes out;
    ReturnTables t;
    if (!returnTables(kind, t)) return out;
    // The same documents whose postings raised ReturnQty: approved receipts
    // (deliveries) whose lines came from a return line of this order, red
    // copies with their negated rows included.
    QSqlQuery q = c.query(QStringLiteral("SELECT ret.OrderSerialNo, cs.ColorNo, cs.SizeNo, SUM(cs.Quantity) "
                                         "FROM %1DetailCS cs "
                                         "JOIN %1Detail d ON d.OrderNo=cs.OrderNo AND d.SerialNo=cs.SerialNo "
                                         "JOIN %1 b ON b.OrderNo=d.OrderNo "
                                         "JOIN %2 ret ON ret.OrderNo=d.RelatedOrderNo AND "
                                         "ret.SerialNo=d.OrderSerialNo "
                                         "WHERE ret.RelateOrderNo=? AND b.CheckFlag=1 "
                                         "GROUP BY ret.OrderSerialNo, cs.ColorNo, cs.SizeNo")
                              .arg(t.goodsBill, t.returns),
                          {orderNo});
    // A group that nets to nothing still gets an entry: 5 returned and -5 from its red copy are
    // stored as 0. Adding instead of assigning merges groups whose colour or size is Null with
    // those where it is empty, since both read as the same key.
    while (q.next())
        out[q.value(0).toInt()][{q.value(1).toString(), q.value(2).toString()}] +=
            Decimal::fromVariant(q.value(3));
    return out;
}

void AddReturnQtyByReturn(Connection& c, int kind, const DataSet& lines, bool positive) {
    ReturnTables t;
    if (!returnTables(kind, t)) return;
    const QString& returns = t.returns;
    const QString& orders = t.orders;
    // The lines know only the return, so the two subqueries step from the return line to the order
    // number and line it came from. If that return line does not exist they yield Null, which
    // equals nothing, and no row is changed.
    const QString sql =
        QStringLiteral("UPDATE %1 SET ReturnQty=COALESCE(ReturnQty,0)+? "
                       "WHERE OrderNo=(SELECT RelateOrderNo FROM %2 WHERE OrderNo=? AND SerialNo=?) "
                       "AND SerialNo=(SELECT OrderSerialNo FROM %2 WHERE OrderNo=? AND SerialNo=?)")
            .arg(orders, returns);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString returnNo = TextOr(lines, QStringLiteral("RelatedOrderNo"), row);
        // A line with no return behind it has no order line to credit.
        if (returnNo.isEmpty()) continue;
        const QVariant serial = FieldOr(lines, QStringLiteral("OrderSerialNo"), row);
        c.execReused(sql, {Signed(DecimalOr(lines, QStringLiteral("Quantity"), row), positive).toVariant(),
                           returnNo, serial, returnNo, serial})
            .finish();
    }
}

// ---- payables and receivables procedures ------------------------------------

void PostSupplierPay(Connection& c, const QString& billNo, int intType, int isQingKuan, int isUnCheck,
                     int blnAddFlag, int blnGetJHPay, const QString& checkMan) {
    // The order changes on the way: checkMan is last here but fifth in the procedure, ahead of
    // isUnCheck. The flags are all int, so the compiler would not notice two of them swapped.
    P_UpdateJHPay(c, billNo, intType, isQingKuan, checkMan, isUnCheck, blnAddFlag, blnGetJHPay);
}

void PostClientPay(Connection& c, const QString& billNo, int intType, int isQingKuan, int isUnCheck,
                   int blnAddFlag, int blnGetJHPay, const QString& checkMan) {
    // Same reordering as in PostSupplierPay, with checkMan moved ahead of isUnCheck.
    P_UpdateXSPay(c, billNo, intType, isQingKuan, checkMan, isUnCheck, blnAddFlag, blnGetJHPay);
}

// ---- provenance -------------------------------------------------------------

namespace {

// Shared test behind IsMadeByOrder and IsMadeByCollate. sourceCondition is inserted as SQL text,
// not bound, so it must be a constant from the code, as both callers pass.
bool madeBy(Connection& c, const QString& table, const QString& sourceTable, const QString& billNo,
            const QString& linkField, const QString& sourceCondition) {
    // Only the presence of a generating number matters here; the query below matches in the other
    // direction, from the source's link field to this bill. A missing bill also reads as empty and
    // ends in false.
    const QString generating = GetBillField(c, table, QStringLiteral("BillOrderNo"), billNo);
    if (generating.isEmpty()) return false;
    return c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=? AND COALESCE(CheckFlag,0)=1 AND %3")
                        .arg(Name(sourceTable), Name(linkField), sourceCondition),
                    {billNo});
}

} // namespace

bool IsMadeByOrder(Connection& c, const QString& table, const QString& sourceTable, const QString& billNo,
                   const QString& linkField) {
    // The parentheses are needed because the text follows an AND. Without them "OR
    // SettleTypeFlag=3" would stand alone, and one order of type 3 anywhere would make every bill
    // with a BillOrderNo match.
    return madeBy(c, table, sourceTable, billNo, linkField,
                  QStringLiteral("(SettleTypeFlag=1 OR SettleTypeFlag=3)"));
}

bool IsMadeByOrderOrReturn(Connection& c, const QString& billTable, const QString& billNo) {
    QString order, ret, link;
    if (billTable.compare(QLatin1String("CKJHCheck"), Qt::CaseInsensitive) == 0) {
        order = QStringLiteral("JHOrder");
        ret = QStringLiteral("JHReOrder");
        link = QStringLiteral("CKJHCheckOrderNO");
    } else if (billTable.compare(QLatin1String("CKXSCheck"), Qt::CaseInsensitive) == 0) {
        order = QStringLiteral("XSOrder");
        ret = QStringLiteral("XSReOrder");
        link = QStringLiteral("CKXSCheckOrderNO");
    } else {
        throw DbError(QStringLiteral("not a receipt or delivery table: %1").arg(billTable));
    }
    // The return table is queried only when no order claims the bill. Both source tables use the
    // same link field name.
    return IsMadeByOrder(c, billTable, order, billNo, link) || IsMadeByOrder(c, billTable, ret, billNo, link);
}

bool IsMadeByCollate(Connection& c, const QString& table, const QString& sourceTable, const QString& billNo,
                     const QString& linkField) {
    return madeBy(c, table, sourceTable, billNo, linkField, QStringLiteral("COALESCE(CollateType,0)=1"));
}

SourceOrderState GetSourceOrderState(Connection& c, const QString& table, const QString& sourceTable,
                                     const QString& billNo) {
    SourceOrderState state;
    // The LEFT JOIN keeps the bill's row when its BillOrderNo is Null or names no document, so
    // checkFlag is still read and the two source flags come back Null, which toInt turns into 0.
    QSqlQuery q = c.query(QStringLiteral("SELECT a.CheckFlag, b.FinishFlag, b.StopFlag FROM %1 a "
                                         "LEFT JOIN %2 b ON a.BillOrderNo=b.OrderNo WHERE a.OrderNo=?")
                              .arg(Name(table), Name(sourceTable)),
                          {billNo});
    // With no such bill the state keeps its zeros, so a caller cannot tell it from an unapproved
    // bill with an open source.
    if (q.next()) {
        state.checkFlag = q.value(0).toInt();
        state.finishFlag = q.value(1).toInt();
        state.stopFlag = q.value(2).toInt();
    }
    return state;
}

bool IsSettledByPayment(Connection& c, const QString& billTable, const QString& billNo) {
    QString money, moneyDetail, link;
    if (billTable.compare(QLatin1String("CKJHCheck"), Qt::CaseInsensitive) == 0) {
        money = QStringLiteral("JHPay");
        moneyDetail = QStringLiteral("JHPayDetail");
        link = QStringLiteral("JHPayOrderNO");
    } else if (billTable.compare(QLatin1String("CKXSCheck"), Qt::CaseInsensitive) == 0) {
        money = QStringLiteral("XSReceive");
        moneyDetail = QStringLiteral("XSReceiveDetail");
        link = QStringLiteral("XSReceiveOrderNO");
    } else {
        throw DbError(QStringLiteral("not a receipt or delivery table: %1").arg(billTable));
    }
    // A payment line is left out only when both links agree. If receipt R has JHPayOrderNO P1 and
    // P1 has BillOrderNo R, the lines of P1 do not count, while a line of P2 with PayOrderNo R
    // gives true. Had P1 named another bill, its line would count as well.
    return c.exists(QStringLiteral("SELECT 1 FROM %1 d WHERE d.PayOrderNo=? AND NOT EXISTS ("
                                   "SELECT 1 FROM %2 b JOIN %3 p ON p.OrderNo=b.%4 "
                                   "WHERE b.OrderNo=? AND p.OrderNo=d.OrderNo AND p.BillOrderNo=b.OrderNo)")
                        .arg(moneyDetail, Name(billTable), money, link),
                    {billNo, billNo});
}

// ---- bill fields --------------------------------------------------------------

void UpdateBillField(Connection& c, const QString& table, const QString& billNo, const QString& field,
                     const QString& value) {
    c.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE OrderNo=?").arg(Name(table), Name(field)),
           {posting::TextOrNull(value), billNo});
}

QString GetBillField(Connection& c, const QString& table, const QString& field, const QString& billNo) {
    QSqlQuery q =
        c.query(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(Name(field), Name(table)), {billNo});
    // Null and a missing bill give the same empty text, so callers cannot tell them apart.
    if (!q.next() || q.value(0).isNull()) return QString();
    // Trimming makes a field holding only spaces read as empty, which madeBy relies on when it
    // tests for a generating number.
    return q.value(0).toString().trimmed();
}

bool IsBillFlagSet(Connection& c, const QString& table, const QString& field, const QString& billNo) {
    // Compared as text: the stored value must read exactly "1" once trimmed. Null and a missing
    // bill both give false.
    return GetBillField(c, table, field, billNo) == QLatin1String("1");
}

bool IsBillFlagSetByBillOrderNo(Connection& c, const QString& table, const QString& field,
                                const QString& generatingNo) {
    // The comparison is made in SQL, where a Null field does not equal 1, so such a bill does not
    // count.
    return c.exists(
        QStringLiteral("SELECT 1 FROM %1 WHERE BillOrderNo=? AND %2=1").arg(Name(table), Name(field)),
        {generatingNo});
}

bool IsMadeByDaySaleClosing(Connection& c, const QString& table, const QString& number) {
    for (const char* t : {"CKXSCheck", "XSReceive"}) {
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) != 0) continue;
        // The statement uses the literal from the list and not the caller's spelling of the table,
        // so no name check is needed here. A Null flag counts as 0.
        return c.scalar(QStringLiteral("SELECT COALESCE(DaySaleFlag,0) FROM %1 WHERE OrderNo = ?").arg(QLatin1String(t)),
                        {number})
                   .toInt() == 1;
    }
    return false;
}

QString DaySaleClosingRefusal() {
    return TranslateText(QStringLiteral("由零售单日结生成。"));
}
