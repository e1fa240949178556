// Approving a bulk short message of 20,000 recipients into a provider
// database of the same engine, beside the floor it cannot beat.
//
// ApproveSms: the approval as the document runs it: the balance check at the
// provider, the recipients' copy into SMQryOrder, the stamp under the
// document's lock, one SMSent row per recipient in one provider transaction
// (skipping what the document already queued) and IsSucess on the lines.
//
// ApproveSms_Floor: the same SMSent rows by one prepared statement in one
// provider transaction, plus the copy and the IsSucess update in one account
// transaction.

#include "bench/BenchSupport.h"

#include "backoffice/retail/sms/SmsApproval.h"

#include <QSqlQuery>

namespace {
// Both benchmarks run one document through the same pair of connections, the account's and the
// provider's. ensureTables builds the schema and the document only where they are missing, so it
// has to run before reset, whose statements need the tables. Each pass then starts with reset
// while the timer is paused, which removes what the pass before wrote, and only the approval or
// its floor is timed. The functions reach the benchmark library through the lambda at the end,
// which runs during static initialisation.
constexpr int kRecipients = 20000;
const QString kOrder = QStringLiteral("DX000001");
const SmsAccount kAccount{QStringLiteral("shop1"), QStringLiteral("pw"), QStringLiteral("本店"), true};

// Pads i to eight digits after the prefix, so 42 gives 13800000042 and each recipient has a
// different number of eleven digits.
QString phone(int i) { return QStringLiteral("138%1").arg(i, 8, 10, QChar('0')); }

// The account's tables (as the schema has them) with the document, and the
// provider's two tables, made once.
void ensureTables(Connection& c, Connection& p) {
    // The presence of SMOrder stands for the whole account side: the three tables, the document
    // and its recipients are made together in this branch.
    if (!c.hasTable("SMOrder")) {
        c.exec("CREATE TABLE SMOrder (OrderNo VARCHAR(30) NOT NULL PRIMARY KEY, OrderDate TIMESTAMP, "
               "Operator VARCHAR(50), CheckFlag SMALLINT DEFAULT 0, CheckMan VARCHAR(50), CheckDate TIMESTAMP, "
               "TypeNo VARCHAR(20), TimingDate TIMESTAMP, HeadDay INTEGER DEFAULT 0, Memo TEXT)");
        c.exec("CREATE TABLE SMOrderMember (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL, "
               "CardsCode VARCHAR(40), HolderName VARCHAR(100), BirhtDate DATE, Telephone VARCHAR(50), "
               "TimingDate TIMESTAMP, CardNo VARCHAR(20), TypeCode SMALLINT, IsSucess SMALLINT DEFAULT 0, "
               "DSCancel SMALLINT DEFAULT 0, PRIMARY KEY (OrderNo, SerialNo))");
        c.exec("CREATE TABLE SMQryOrder (OrderNo VARCHAR(30) NOT NULL, CardNo VARCHAR(20), TimingDate TIMESTAMP, "
               "CardsCode VARCHAR(40), HolderName VARCHAR(100), Telephone VARCHAR(50), TypeCode SMALLINT, "
               "CheckMan VARCHAR(50), Memo TEXT, ISSucess SMALLINT DEFAULT 0, DSCancel SMALLINT DEFAULT 0, "
               "TypeNo VARCHAR(20))");
        c.exec("CREATE INDEX IX_SMQryOrder_OrderNo ON SMQryOrder(OrderNo)");
        // The tables are new, so column information cached on the connection earlier would not
        // describe them.
        c.clearColumnCache();
        // One transaction spans the document and its lines; without it each of the 20,000 inserts
        // would commit by itself.
        TransactionGuard tx(c);
        c.exec("INSERT INTO SMOrder(OrderNo, OrderDate, Operator, CheckFlag, TypeNo, Memo) VALUES(?, ?, ?, 0, ?, ?)",
               {kOrder, QDateTime::currentDateTime(), QStringLiteral("张三"), kSendNow,
                QStringLiteral("本周六全场八折，欢迎光临")});
        QSqlQuery ins = c.prepare("INSERT INTO SMOrderMember(OrderNo, SerialNo, CardsCode, HolderName, Telephone, "
                                  "TimingDate, CardNo, TypeCode) VALUES(?, ?, ?, ?, ?, ?, ?, 1)");
        const QString at = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        // SerialNo starts at 1 and differs on each line, as the primary key of OrderNo and
        // SerialNo requires.
        for (int i = 1; i <= kRecipients; ++i) {
            ins.bindValue(0, kOrder);
            ins.bindValue(1, i);
            ins.bindValue(2, QStringLiteral("M%1").arg(i));
            ins.bindValue(3, QStringLiteral("会员%1").arg(i));
            ins.bindValue(4, phone(i));
            ins.bindValue(5, at);
            ins.bindValue(6, QStringLiteral("M%1").arg(i));
            c.execPrepared(ins);
        }
        ins.finish();
        tx.commit();
    }
    // Tested apart from the account's tables because these live in the other connection's
    // database.
    if (!p.hasTable("SMSent")) {
        p.exec("CREATE TABLE SMUSer (UserName VARCHAR(50) NOT NULL PRIMARY KEY, Quantity INTEGER, "
               "Price NUMERIC(18,4), Amount NUMERIC(18,4))");
        p.exec("CREATE TABLE SMSent (UserName VARCHAR(50), SendPhone VARCHAR(50), MSG VARCHAR(200), "
               "DingShi SMALLINT, Status SMALLINT, SendTime TIMESTAMP, OrderNo VARCHAR(30))");
        p.exec("CREATE INDEX IX_SMSent_OrderNo ON SMSent(OrderNo)");
        // The quantity of 1,000,000 is fifty times the 20,000 recipients of one approval.
        p.exec("INSERT INTO SMUSer(UserName, Quantity, Price, Amount) VALUES('shop1', 1000000, 0.08, 100000)");
        p.clearColumnCache();
    }
}

// Back to where every run starts.
void reset(Connection& c, Connection& p) {
    // The approval skips recipients the document has already queued, so rows left here would leave
    // a second pass with nothing to insert. The guard below covers only the account's connection,
    // so this delete stands outside it.
    p.exec("DELETE FROM SMSent");
    TransactionGuard tx(c);
    c.exec("DELETE FROM SMQryOrder");
    c.exec("UPDATE SMOrderMember SET IsSucess = 0");
    // Takes the document back to unapproved, with the approver and the time cleared.
    c.exec("UPDATE SMOrder SET CheckFlag = 0, CheckMan = NULL, CheckDate = NULL");
    tx.commit();
}

void Approve(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    Connection& p = BenchProviderConnection(engine);
    ensureTables(c, p);
    for (auto _ : state) {
        // Deleting 20,000 queued rows and resetting the lines is no part of an approval, so it
        // stays off the clock.
        state.PauseTiming();
        reset(c, p);
        state.ResumeTiming();
        ApproveSms(c, p, kOrder, kAccount, QStringLiteral("李四"));
    }
}

void ApproveFloor(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    Connection& p = BenchProviderConnection(engine);
    ensureTables(c, p);
    // The text and the time are worked out once, before the loop, so the timed part per recipient
    // is little more than binding and executing.
    const QString msg = QueuedSmsText(QStringLiteral("本周六全场八折，欢迎光临"), kAccount.sign);
    const QString at = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    for (auto _ : state) {
        state.PauseTiming();
        reset(c, p);
        state.ResumeTiming();
        {
            // The block ends this guard and its statement before the account's transaction begins,
            // so the two transactions follow one another and do not overlap.
            TransactionGuard tx(p);
            QSqlQuery ins = p.prepare("INSERT INTO SMSent(UserName, SendPhone, MSG, DingShi, Status, SendTime, "
                                      "OrderNo) VALUES(?, ?, ?, 0, 0, ?, ?)");
            for (int i = 1; i <= kRecipients; ++i) {
                ins.bindValue(0, kAccount.cmpName);
                ins.bindValue(1, phone(i));
                ins.bindValue(2, msg);
                ins.bindValue(3, at);
                ins.bindValue(4, kOrder);
                p.execPrepared(ins);
            }
            tx.commit();
        }
        TransactionGuard tx(c);
        // One statement copies all the recipients. It runs before the update below, so the copied
        // ISSucess is still 0, and CheckMan arrives as NULL because reset cleared it and the floor
        // does not stamp the document.
        c.exec("INSERT INTO SMQryOrder(OrderNo, CardNo, TimingDate, CardsCode, HolderName, Telephone, TypeCode, "
               "CheckMan, Memo, ISSucess, DSCancel, TypeNo) SELECT a.OrderNo, a.CardNo, a.TimingDate, a.CardsCode, "
               "a.HolderName, a.Telephone, a.TypeCode, b.CheckMan, b.Memo, a.IsSucess, a.DSCancel, b.TypeNo "
               "FROM SMOrderMember a LEFT JOIN SMOrder b ON a.OrderNo = b.OrderNo WHERE a.OrderNo = ?",
               {kOrder});
        c.exec("UPDATE SMOrderMember SET IsSucess = 1 WHERE OrderNo = ?", {kOrder});
        tx.commit();
    }
}

const bool registered = [] {
    RegisterForEngines("ApproveSms", Approve);
    RegisterForEngines("ApproveSms_Floor", ApproveFloor);
    return true;
}();
} // namespace
