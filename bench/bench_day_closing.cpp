// The retail day closing of a chain: 50 stores, 300 salespeople, 2,000 goods
// in 5 colours x 2 sizes held in every store (1,000,000 colour-size stock
// rows; the goods are fewer than a chain's 20,000 so that the untimed set-up
// stays well under a minute, the stock rows as many). A day is 15,000 sales
// of 37,500 lines, 3 % returned; case "day" closes one day, case "week" seven
// open days. Negative stock is forbidden and every sale is covered. Each run
// starts from the same open sales and stock, made untimed.
//
// The floor writes the same documents with what cannot be done in less: one
// transaction, numbers made from the group keys instead of taken, one
// INSERT ... SELECT per written table, one adding upsert per stock table, one
// UPDATE each for the account and the sales. Both leave the same row counts
// and sums (checked untimed).

#include "bench/BenchSupport.h"

#include "backoffice/retail/closing/DaySaleClosing.h"
#include "core/Globals.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace {
// Store numbers are cut to two digits in openDays, so 99 stores is the limit: with 100, the last
// would come out as S00.
constexpr int kStores = 50;
// openDays has 300 and 301 written into its SQL, so a change here must be made there too.
constexpr int kPeople = 300;
constexpr int kGoods = 2000;
constexpr int kSalesPerDay = 15000;

void fillChain(Connection& c) {
    TransactionGuard tx(c);
    FillBenchChainStock(c, kStores, kGoods);
    c.exec(BenchNumbers(kPeople) +
           QStringLiteral("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) "
                          "SELECT 'E' || CAST(1000+i AS VARCHAR(10)), 'E' || CAST(1000+i AS VARCHAR(10)), "
                          "'导购' || CAST(i AS VARCHAR(10)) FROM n"));
    tx.commit();
    // Gives the PostgreSQL planner statistics for the rows just loaded. It follows the commit so
    // that it sees them as they will stay.
    if (c.isPostgres()) c.exec("ANALYZE");
}

Connection& chainOn(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchclosing"), fillChain);
}

// `days` open days of sales: sale i of a day is in store i mod 50, by
// salesperson i mod 301 (the last of them none), with 2 or 3 lines of
// distinct stock rows; every 33rd line comes back (quantity -1).
void openDays(Connection& c, int days) {
    TransactionGuard tx(c);
    // i runs on through all the days instead of starting again, which keeps the order numbers
    // unique: with two days, the second begins at i = 15,001.
    const int sales = kSalesPerDay * days;
    const Dialect& d = c.dialect();
    // i = 15,001 gives order B1015001, 15,000 / 15,000 = 1 day after the first, store S02,
    // employee E1253 and, being divisible by 7, an adjustment of 0.5. TotalFlag 0 marks the sale
    // as open. The space after % in the SQL matters: QString::arg would take a % with a digit
    // right behind it for a place marker.
    c.exec(BenchNumbers(sales) +
           QStringLiteral(
               "INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, EmployeeNo, Amount, "
               "RealAmount, AdjustAmount, TotalFlag) SELECT 'B' || CAST(1000000+i AS VARCHAR(10)), "
               "%1, 'S' || substr(CAST(101 + i % %2 AS VARCHAR(10)), 2, 2), 'SH', "
               "CASE WHEN i % 301 = 300 THEN NULL ELSE 'E' || CAST(1001 + i % 301 AS VARCHAR(10)) END, "
               "0, 0, CASE WHEN i % 7 = 0 THEN 0.5 ELSE 0 END, 0 FROM n")
               .arg(d.addDays(QStringLiteral("'2026-12-01 10:00:00'"),
                              QStringLiteral("(i - 1) / %1").arg(kSalesPerDay)))
               .arg(kStores));
    for (int line = 1; line <= 3; ++line) {
        // Line k of all (i*3 + line) picks its own goods, colour and size.
        const QString k = QStringLiteral("(i * 3 + %1)").arg(line);
        c.exec(
            BenchNumbers(sales) +
            QStringLiteral(
                "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, Price, "
                "Discount, Amount) SELECT 'B' || CAST(1000000+i AS VARCHAR(10)), %1, "
                "'G' || substr(CAST(1000001 + (%2 / 10) % %3 AS VARCHAR(10)), 2, 6), "
                "'C' || CAST((%2 % 10) / 2 AS VARCHAR(2)), 'Z' || CAST(%2 % 2 AS VARCHAR(2)), "
                "CASE WHEN %2 % 33 = 0 THEN -1 ELSE 1 END, 20, 100, "
                "CASE WHEN %2 % 33 = 0 THEN -20 ELSE 20 END FROM n WHERE %1 < 3 OR i % 2 = 1")
                .arg(line)
                .arg(k)
                .arg(kGoods));
    }
    tx.commit();
}

// Back to no sales and no documents, the stock as filled.
void resetChain(Connection& c) {
    TransactionGuard tx(c);
    // Detail tables come before their headers, so that no line is left without its document on the
    // way.
    for (const char* t : {"XSReceiveDetail", "XSReceive", "CKXSCheckDetailCS", "CKXSCheckDetail", "CKXSCheck",
                          "QTSaleOrderDetail", "QTSaleOrder"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // The WHERE limits the update to rows a closing has changed, which spares rewriting most of
    // the million.
    c.exec("UPDATE CKCurrStoreCS SET Quantity = 10 WHERE Quantity <> 10");
    // 100 is the sum of ten colour-size rows of 10, and 500 is that quantity at the cost price of
    // 5 that floorClosing uses. These figures must agree with what the fill put in.
    c.exec("UPDATE CKCurrStore SET Quantity = 100, Amount = 500 WHERE Quantity <> 100");
    c.exec("UPDATE JBAccountDetail SET Amount = 0 WHERE AccSubjectNo = '003'");
    tx.commit();
}

// What both leave: documents, lines, quantities, amounts, stock and account.
QString outcome(Connection& c) {
    QStringList parts;
    for (const char* sql :
         {"SELECT COUNT(*), SUM(Amount) FROM CKXSCheck",
          "SELECT COUNT(*), SUM(Quantity), SUM(CKAmount) FROM CKXSCheckDetail",
          "SELECT COUNT(*), SUM(Quantity) FROM CKXSCheckDetailCS",
          "SELECT COUNT(*), SUM(Amount) FROM XSReceive", "SELECT COUNT(*), SUM(Amount) FROM XSReceiveDetail",
          "SELECT SUM(Quantity) FROM CKCurrStoreCS", "SELECT SUM(Quantity) FROM CKCurrStore",
          "SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='003'",
          "SELECT COUNT(*) FROM QTSaleOrder WHERE TotalFlag = 1"}) {
        // Numbers are written with two decimals, so smaller differences do not show. A SUM over no
        // rows is null and reads as 0.00.
        QSqlQuery q = c.query(QLatin1String(sql));
        QStringList row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row << QString::number(q.value(i).toDouble(), 'f', 2);
        parts << row.join(',');
    }
    return parts.join(" | ");
}

void floorClosing(Connection& c) {
    const Dialect& d = c.dialect();
    const QString day =
        QStringLiteral("CAST(%1 AS VARCHAR(10))").arg(d.datePart(QStringLiteral("b.OrderDate")));
    // Sales and returns go into separate documents: kind 1 for a quantity of zero or more, kind 2
    // for a negative one.
    const QString kind = QStringLiteral("CASE WHEN a.Quantity >= 0 THEN 1 ELSE 2 END");
    // Makes returned goods positive within their kind 2 document: a line of -1 for -20 is written
    // as 1 for 20.
    const QString sign = QStringLiteral("CASE WHEN a.Quantity >= 0 THEN 1 ELSE -1 END");
    // The number of an order: its group key.
    const QString number = QStringLiteral("'F' || g.Kind || g.OrderDay || g.StoreNo || g.EmployeeNo");
    // One row per document line: open sales that share kind, day, store, employee, goods, price
    // and discount are added together. A missing employee becomes an empty text, since joining a
    // NULL into the number would make the whole number NULL. GROUP BY counts output columns, so
    // the first seven must stay in place.
    const QString lines =
        QStringLiteral(
            "SELECT %1 AS Kind, %2 AS OrderDay, b.StoreNo AS StoreNo, COALESCE(b.EmployeeNo,'') AS "
            "EmployeeNo, a.GoodsNo AS GoodsNo, a.Price AS Price, a.Discount AS Discount, "
            "SUM((%3) * a.Quantity) AS Quantity, SUM((%3) * a.Amount) AS Amount "
            "FROM QTSaleOrderDetail a JOIN QTSaleOrder b ON b.OrderNo = a.OrderNo "
            "WHERE b.TotalFlag IS NULL OR b.TotalFlag = 0 GROUP BY 1, 2, 3, 4, 5, 6, 7")
            .arg(kind, day, sign);
    // The partition and the ordering together cover the whole group key, so there are no ties. The
    // two detail INSERTs each work out the numbering for themselves and still arrive at the same
    // SerialNo for a line.
    const QString numbered =
        QStringLiteral("SELECT l.*, ROW_NUMBER() OVER (PARTITION BY l.Kind, l.OrderDay, l.StoreNo, "
                       "l.EmployeeNo ORDER BY l.GoodsNo, l.Price, l.Discount) AS SerialNo "
                       "FROM (%1) l")
            .arg(lines);
    TransactionGuard tx(c);
    // One header per document. NULLIF turns the empty employee back into NULL, and addDays with 0
    // days makes a date of the grouped day text. The cost is rounded per line before it is summed,
    // as in the detail INSERT, so header and lines agree.
    c.exec(QStringLiteral(
               "INSERT INTO CKXSCheck(OrderNo, OrderDate, ClientNo, StoreNo, InOutTypeNo, EmployeeNo, "
               "Amount, CKAmount, PayAmount, AdjustAmount, CollateType, RePayType, CheckFlag, DaySaleFlag) "
               "SELECT %1, %2, '0', g.StoreNo, g.Kind, NULLIF(g.EmployeeNo,''), g.Amount, g.CKAmount, "
               "g.Amount, 0, 1, '003', 1, 1 FROM (SELECT l.Kind, l.OrderDay, l.StoreNo, l.EmployeeNo, "
               "SUM(l.Amount) AS Amount, SUM(ROUND(5 * l.Quantity, 4)) AS CKAmount FROM (%3) l "
               "GROUP BY l.Kind, l.OrderDay, l.StoreNo, l.EmployeeNo) g")
               .arg(number, d.addDays(QStringLiteral("g.OrderDay"), QStringLiteral("0")), lines));
    c.exec(QStringLiteral(
               "INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, DisCount, Amount, "
               "CKPrice, CKAmount) SELECT %1, g.SerialNo, g.GoodsNo, g.Quantity, g.Price, g.Discount, "
               "g.Amount, 5, ROUND(5 * g.Quantity, 4) FROM (%2) g")
               .arg(number, numbered));
    // Joins the sold lines back to the numbered ones on all seven group keys to find their
    // SerialNo, then adds up each colour and size. Price and discount are compared with =, so a
    // NULL in either would drop the line; openDays fills both.
    c.exec(QStringLiteral("INSERT INTO CKXSCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                          "SELECT %1, g.SerialNo, a.ColorNo, a.SizeNo, SUM((%2) * a.Quantity) "
                          "FROM QTSaleOrderDetail a JOIN QTSaleOrder b ON b.OrderNo = a.OrderNo "
                          "JOIN (%3) g ON g.Kind = %4 AND g.OrderDay = %5 AND g.StoreNo = b.StoreNo "
                          "AND g.EmployeeNo = COALESCE(b.EmployeeNo,'') AND g.GoodsNo = a.GoodsNo "
                          "AND g.Price = a.Price AND g.Discount = a.Discount "
                          "WHERE b.TotalFlag IS NULL OR b.TotalFlag = 0 "
                          "GROUP BY %1, g.SerialNo, a.ColorNo, a.SizeNo")
               .arg(number, sign, numbered, kind, day));
    // Reads the headers inserted above, so it must come after them. Each document gets one
    // receipt, numbered with an R in front, and a return's positive amount turns negative again.
    c.exec(QStringLiteral(
        "INSERT INTO XSReceive(OrderNo, OrderDate, ClientNo, PayType, RePayType, CheckFlag, Amount, "
        "TAdjustAmount, DaySaleFlag) SELECT 'R' || OrderNo, OrderDate, '0', 1, '003', 1, "
        "(CASE WHEN InOutTypeNo = 1 THEN 1 ELSE -1 END) * Amount, 0, 1 FROM CKXSCheck "
        "WHERE DaySaleFlag = 1"));
    // A single line settles its document in full, hence the same amount in NowCollated and Amount.
    c.exec(QStringLiteral(
        "INSERT INTO XSReceiveDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
        "SELECT 'R' || OrderNo, 1, OrderNo, (CASE WHEN InOutTypeNo = 1 THEN 1 ELSE -1 END) * Amount, "
        "0, (CASE WHEN InOutTypeNo = 1 THEN 1 ELSE -1 END) * Amount FROM CKXSCheck "
        "WHERE DaySaleFlag = 1"));
    // Here the quantities keep their own sign: -SUM takes a sale of 1 out of the stock and puts a
    // return of -1 back in.
    const QString moves =
        QStringLiteral("FROM QTSaleOrderDetail a JOIN QTSaleOrder b ON b.OrderNo = a.OrderNo "
                       "WHERE b.TotalFlag IS NULL OR b.TotalFlag = 0");
    c.exec(d.upsertAddingSelect("CKCurrStore", {"GoodsNo", "StoreNo", "Quantity"}, {"GoodsNo", "StoreNo"},
                                {"Quantity"},
                                QStringLiteral("SELECT a.GoodsNo, b.StoreNo, -SUM(a.Quantity) %1 "
                                               "GROUP BY a.GoodsNo, b.StoreNo")
                                    .arg(moves)));
    c.exec(d.upsertAddingSelect(
        "CKCurrStoreCS", {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
        {"GoodsNo", "StoreNo", "ColorNo", "SizeNo"}, {"Quantity"},
        QStringLiteral("SELECT a.GoodsNo, b.StoreNo, a.ColorNo, a.SizeNo, -SUM(a.Quantity) %1 "
                       "GROUP BY a.GoodsNo, b.StoreNo, a.ColorNo, a.SizeNo")
            .arg(moves)));
    // The adjustments need a sub-select of their own: joined to the lines, each would be counted
    // two or three times. For one day they are 2,142 sales at 0.5, so 1,071. Without COALESCE, a
    // sum over no rows would turn the balance into NULL.
    c.exec(QStringLiteral("UPDATE JBAccountDetail SET Amount = COALESCE(Amount,0) + COALESCE((SELECT "
                          "SUM(a.Amount) %1),0) - COALESCE((SELECT SUM(b.AdjustAmount) FROM QTSaleOrder b "
                          "WHERE b.TotalFlag IS NULL OR b.TotalFlag = 0),0) WHERE AccSubjectNo = '003'")
               .arg(moves));
    // Has to be the last write, because the sold lines and stock movements above are found by
    // their sales still being open.
    c.exec("UPDATE QTSaleOrder SET TotalFlag = 1, Memo = '' WHERE TotalFlag IS NULL OR TotalFlag = 0");
    tx.commit();
}

void run(benchmark::State& state, Engine engine, int days, bool floor) {
    Connection& c = chainOn(engine);
    // A global setting that forbids negative stock; it is set here on every run, whatever ran
    // before.
    blnMinusStorage = false;
    // Both sides book to this account. The floor does so with an UPDATE, which would change
    // nothing if the row did not exist. The NOT EXISTS lets the insertion be repeated on an
    // account that is already filled.
    c.exec(
        "INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo) SELECT '003', "
        "'003', "
        "'零售帐户', '21120015' WHERE NOT EXISTS (SELECT 1 FROM JBAccountDetail WHERE AccSubjectNo = '003')");
    // The retail documents are written for client 0.
    c.exec(
        "INSERT INTO JBClient(ClientNo, ClientCode, ClientName) SELECT '0', 'RetailClient-999', '零售顾客' "
        "WHERE NOT EXISTS (SELECT 1 FROM JBClient WHERE ClientNo = '0')");
    // The closing and its floor leave the same outcome, run after run.
    static std::map<std::pair<int, int>, QString> outcomes;
    QString& expected = outcomes[{int(engine), days}];
    for (auto _ : state) {
        state.PauseTiming();
        resetChain(c);
        openDays(c, days);
        // The sales have just been replaced, so PostgreSQL needs new statistics to plan the
        // closing by. This stays outside the timed part.
        if (c.isPostgres()) c.exec("ANALYZE QTSaleOrder");
        if (c.isPostgres()) c.exec("ANALYZE QTSaleOrderDetail");
        state.ResumeTiming();
        if (floor) {
            floorClosing(c);
        } else {
            DaySaleClosingOptions o;
            o.operatorName = QStringLiteral("bench");
            const DaySaleClosingResult r = DaySaleClosing(c, o);
            benchmark::DoNotOptimize(r.closedSales);
        }
        state.PauseTiming();
        const QString got = outcome(c);
        if (expected.isEmpty())
            expected = got;
        else if (got != expected)
            state.SkipWithError(
                ("the outcome differs: " + got + " against " + expected).toStdString().c_str());
        // The timer has to be running again when the iteration ends; the checks above stay
        // untimed.
        state.ResumeTiming();
    }
    // Resetting happens at the start of an iteration, so the documents of the last one are still
    // there to be summed up in the label.
    state.SetLabel(outcome(c).toStdString());
}

void DayClosing_day(benchmark::State& s, Engine e) {
    run(s, e, 1, false);
}
void DayClosing_day_Floor(benchmark::State& s, Engine e) {
    run(s, e, 1, true);
}
// Seven days make 105,000 sales with 262,500 lines.
void DayClosing_week(benchmark::State& s, Engine e) {
    run(s, e, 7, false);
}
void DayClosing_week_Floor(benchmark::State& s, Engine e) {
    run(s, e, 7, true);
}

const bool registered = [] {
    RegisterForEngines("DayClosing_day", DayClosing_day);
    RegisterForEngines("DayClosing_day_Floor", DayClosing_day_Floor);
    RegisterForEngines("DayClosing_week", DayClosing_week);
    RegisterForEngines("DayClosing_week_Floor", DayClosing_week_Floor);
    return true;
}();
} // namespace
