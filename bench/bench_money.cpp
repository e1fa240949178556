// The money documents on an account of a chain's size.
//
// SettlementList: the settlement dialog's list of one supplier: 300,000
// approved purchase receipts and purchase expenses of 2,000 suppliers, of
// which one supplier's 500 open documents (400 receipts, 100 expenses) over
// a year are listed through the dictionary statement (SQLSelectPayDetail),
// the list's Condition (SettlementListCondition: open, the supplier, the
// year) and the dataset the dialog shows.
// SettlementList_Floor: the same statement with the same bound values run
// alone, every column of every row read.
//
// ApprovePayment: a pay-type-1 supplier payment of 1,000 lines, each
// settling one receipt, claimed and posted (PostPayBill) in a transaction
// rolled back every iteration.
// ApprovePayment_Floor: the same end state by prepared statements: 1,000
// paid-amount UPDATEs, the payable, the account and the approval stamp.
// The accounts are made and filled once per process and engine.

#include "bench/BenchSupport.h"

#include "backoffice/trade/MoneyKinds.h"
#include "core/Rights.h"
#include "core/SelectSearch.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "db/PostingPayBill.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kSuppliers = 2000;
constexpr int kDocuments = 300000;
constexpr int kOpen = 500;
constexpr int kLines = 1000;

// Receipts: 80% of the documents, expenses the rest; supplier 'S0001' gets
// the 500 open ones spread over 2026, the others the rest of the same year
// (their number decides the supplier, so each has about 150).
void fillSettlement(Connection& c) {
    TransactionGuard tx(c);
    c.exec(BenchNumbers(kSuppliers) +
           "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
           "SELECT 'S' || substr(CAST(10000+i AS VARCHAR(10)), 2, 4), 'S' || i, 'S' || i, 0, 0 FROM n");
    const int receipts = kDocuments * 4 / 5, expenses = kDocuments - receipts;
    const int ownReceipts = kOpen * 4 / 5, ownExpenses = kOpen - ownReceipts;
    c.exec(
        BenchNumbers(receipts) +
        "INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, PayAmount, AdjustAmount, "
        "CheckFlag, RedFlag, HasRed, CollateType) SELECT 'PK' || substr(CAST(10000000+i AS VARCHAR(10)), 2, "
        "7), "
        "'2026-01-01 00:00:00', CASE WHEN i <= " +
        QString::number(ownReceipts) +
        " THEN 'S0001' ELSE 'S' || substr(CAST(10000 + 2 + i % 1999 AS VARCHAR(10)), 2, 4) END, "
        "1, 100 + i % 50, CASE WHEN i % 3 = 0 AND i > " +
        QString::number(ownReceipts) + " THEN 100 + i % 50 ELSE 0 END, 0, 1, 0, 0, 0 FROM n");
    c.exec(
        BenchNumbers(expenses) +
        "INSERT INTO JHExpense(OrderNo, OrderDate, SupplierNo, ExpenseType, CollateType, Amount, PayAmount, "
        "AdjustAmount, CheckFlag, RedFlag, HasRed) SELECT 'CY' || substr(CAST(10000000+i AS VARCHAR(10)), 2, "
        "7), "
        "'2026-01-01 00:00:00', CASE WHEN i <= " +
        QString::number(ownExpenses) +
        " THEN 'S0001' ELSE 'S' || substr(CAST(10000 + 2 + i % 1999 AS VARCHAR(10)), 2, 4) END, "
        "'对方垫付', 0, 30, 0, 0, 1, 0, 0 FROM n");
    // Spread over the year by the number (portably: one day per step of the remainder).
    for (const char* table : {"CKJHCheck", "JHExpense"})
        for (int month = 2; month <= 12; ++month)
            c.exec(QStringLiteral(
                       "UPDATE %1 SET OrderDate=? WHERE CAST(substr(OrderNo, 3, 7) AS INTEGER) %% 12 = ?")
                       .arg(QString::fromLatin1(table))
                       .replace("%%", "%"),
                   {QStringLiteral("2026-%1-15 00:00:00").arg(month, 2, 10, QLatin1Char('0')), month - 1});
    // The payment: 1,000 receipts of supplier 'P' and the payment settling them all.
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
           "VALUES('P','P','P',100000,0)");
    c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
           "VALUES('BX','BX','BX',1000000)");
    c.exec(
        BenchNumbers(kLines) +
        "INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, PayAmount, AdjustAmount, "
        "CheckFlag, RedFlag, HasRed, CollateType) SELECT 'PP' || substr(CAST(10000000+i AS VARCHAR(10)), 2, "
        "7), "
        "'2026-06-01 00:00:00', 'P', 1, 100, 0, 0, 1, 0, 0, 0 FROM n");
    c.exec("INSERT INTO JHPay(OrderNo, OrderDate, SupplierNo, PayType, RePayType, Amount, TAdjustAmount, "
           "CheckFlag, RedFlag, HasRed) VALUES('CFBENCH', '2026-06-02 00:00:00', 'P', 1, 'BX', 100000, 0, 0, "
           "0, 0)");
    c.exec(BenchNumbers(kLines) +
           "INSERT INTO JHPayDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
           "SELECT 'CFBENCH', i, 'PP' || substr(CAST(10000000+i AS VARCHAR(10)), 2, 7), 100, 0, 100 FROM n");
    tx.commit();
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& account(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchmoney"), fillSettlement);
}

Condition listCondition(Connection& c) {
    return SettlementListCondition(Dialect(c.engine()), QStringLiteral("SupplierNo"), QStringLiteral("S0001"),
                                   QDate(2026, 1, 1), QDate(2026, 12, 31), QString());
}

void SettlementList(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const QString statement = OpenModuleSQL(c, QStringLiteral("SQLSelectPayDetail"));
    for (auto _ : state) {
        DataSet ds;
        const Condition where = listCondition(c);
        ds.open(c, SelectStatementText(statement, where), where.values());
        if (ds.rowCount() != kOpen) {
            state.SkipWithError(
                QStringLiteral("%1 rows, not %2").arg(ds.rowCount()).arg(kOpen).toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(ds.valueAt(kOpen - 1, 0));
    }
    state.SetItemsProcessed(state.iterations() * kOpen);
}

void SettlementList_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    const Condition where = listCondition(c);
    const QString sql = SelectStatementText(OpenModuleSQL(c, QStringLiteral("SQLSelectPayDetail")), where);
    for (auto _ : state) {
        QSqlQuery q = c.query(sql, where.values());
        int rows = 0;
        const int columns = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
        if (rows != kOpen) {
            state.SkipWithError("not the open documents");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kOpen);
}

bool posted(Connection& c) {
    return Decimal::fromVariant(c.scalar("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='P'")).isZero() &&
           Decimal::fromVariant(c.scalar("SELECT SUM(PayAmount) FROM CKJHCheck WHERE SupplierNo='P'")) ==
               Decimal(kLines * 100);
}

void ApprovePayment(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    for (auto _ : state) {
        c.begin();
        c.exec("UPDATE JHPay SET CheckMan=?, CheckDate=?, CheckFlag=1 WHERE OrderNo=? AND "
               "COALESCE(CheckFlag,0)=0",
               {QStringLiteral("李四"), QStringLiteral("2026-06-02 10:00:00"), QStringLiteral("CFBENCH")});
        PostPayBill(c, SupplierPaySide(), QStringLiteral("CFBENCH"), true);
        state.PauseTiming();
        const bool ok = posted(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the payment is not posted as planned");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void ApprovePayment_Floor(benchmark::State& state, Engine engine) {
    Connection& c = account(engine);
    QSqlQuery paid = c.prepare("UPDATE CKJHCheck SET PayAmount=COALESCE(PayAmount,0)+?, "
                               "AdjustAmount=COALESCE(AdjustAmount,0)+? WHERE OrderNo=?");
    QSqlQuery payable = c.prepare("UPDATE JBSupplier SET NeedPay=COALESCE(NeedPay,0)+? WHERE SupplierNo=?");
    QSqlQuery accountRow =
        c.prepare("UPDATE JBAccountDetail SET Amount=COALESCE(Amount,0)+? WHERE AccSubjectNo=?");
    QSqlQuery stamp = c.prepare("UPDATE JHPay SET CheckMan=?, CheckDate=?, CheckFlag=1 WHERE OrderNo=?");
    QStringList numbers;
    for (int i = 1; i <= kLines; ++i)
        numbers << QStringLiteral("PP%1").arg(i, 7, 10, QLatin1Char('0'));
    const auto run = [&](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, Connection::toBindable(values[i]));
        c.execPrepared(q);
    };
    for (auto _ : state) {
        c.begin();
        run(stamp,
            {QStringLiteral("李四"), QStringLiteral("2026-06-02 10:00:00"), QStringLiteral("CFBENCH")});
        for (const QString& no : numbers)
            run(paid, {Decimal(100).toVariant(), Decimal().toVariant(), no});
        run(payable, {Decimal(-100000).toVariant(), QStringLiteral("P")});
        run(accountRow, {Decimal(-100000).toVariant(), QStringLiteral("BX")});
        state.PauseTiming();
        const bool ok = posted(c);
        c.rollback();
        if (!ok) {
            state.SkipWithError("the floor did not post");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

const bool registered = [] {
    RegisterForEngines("SettlementList", SettlementList);
    RegisterForEngines("SettlementList_Floor", SettlementList_Floor);
    RegisterForEngines("ApprovePayment", ApprovePayment);
    RegisterForEngines("ApprovePayment_Floor", ApprovePayment_Floor);
    return true;
}();

} // namespace
