/*
 * Checks the routines that hand out document numbers, record keys, fixed-width codes and change
 * numbers, and what happens to a counter when a save fails. The fixture supplies a private counter
 * row, captures messages and takes its date from the database, so expected numbers can be written
 * down beforehand. The single-connection tests set up rows, call a routine and compare both the
 * text returned and the stored state. The concurrency tests restart this same program as eight
 * worker processes; settings travel through environment variables, a file releases the workers
 * together, and their results come back in one file per worker.
 */
#include "tests/support/TestDb.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numbering.h"

#include <QDate>
#include <QSet>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

// The state here is rebuilt around each test. SetUp and TearDown both reset the globals, because
// the numbering options live there and a value left by one test would change the scheme used in
// the next.
class NumberingTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the rest of the setup from using a connection that may not have been opened.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are collected rather than shown, so a test can assert that nothing was reported
        // or compare the exact texts.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        // The date comes from the connection, not from the local clock, since the expected numbers
        // and stored dates are built from it.
        today = conn().serverTime().date();
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // A counter row of its own, so the template's rows do not matter.
    void setBill(const QVariant& billLine, const QVariant& billDate, const QVariant& orderNo) {
        // Deleting first lets a test call this repeatedly in a loop: BillName is unique, and a
        // second insert of the same name would be refused.
        conn().exec("DELETE FROM JBBill WHERE BillName='TestBill'");
        conn().exec(
            "INSERT INTO JBBill(BillName, PreNo, BillLine, BillDate, OrderNo) VALUES('TestBill','XS',?,?,?)",
            {billLine, billDate, orderNo});
    }
    // Returns the stored counter in a fixed order: 0 is BillLine, 1 is BillDate, 2 is OrderNo. A
    // missing row is recorded as a failure but does not stop the test.
    QVariantList billRow() {
        QSqlQuery q =
            conn().query("SELECT BillLine, BillDate, OrderNo FROM JBBill WHERE BillName='TestBill'");
        EXPECT_TRUE(q.next());
        QVariantList row{q.value(0), q.value(1), q.value(2)};
        // Finishes the statement before the test goes on to write through the same connection.
        q.finish();
        return row;
    }
    QString day(int offset) const { return today.addDays(offset).toString("yyyyMMdd"); }
    static QVariant midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

    QStringList messages;
    QDate today;
};

TESSALY_BOTH_ENGINES(NumberingTest);

TEST_P(NumberingTest, DailySchemeCountsWithinTheDayAndRestartsOnANewOne) {
    const QVariant null;
    struct Case {
        const char* what;
        QVariant billLine;
        int dayOffset; // of BillDate; 99 for Null
        QString first, second;
        int storedDayOffset;
    };
    // BillLine holds the last number taken on BillDate. With 7 stored for today the next is 0008;
    // with 137 stored for yesterday the count restarts at 0001. A stored date of tomorrow is kept
    // and continued, 5 giving 0006 under tomorrow's date, so a clock set back does not repeat
    // numbers. Four digits are a minimum width: 9999 is followed by 10000.
    const std::vector<Case> cases{
        {"after a reset", null, 99, "XS" + day(0) + "-0001", "XS" + day(0) + "-0002", 0},
        {"yesterday ended at 0137", 137, -1, "XS" + day(0) + "-0001", "XS" + day(0) + "-0002", 0},
        {"today at 0007", 7, 0, "XS" + day(0) + "-0008", "XS" + day(0) + "-0009", 0},
        {"clock set back a day", 5, 1, "XS" + day(1) + "-0006", "XS" + day(1) + "-0007", 1},
        {"past four digits", 9999, 0, "XS" + day(0) + "-10000", "XS" + day(0) + "-10001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBill(c.billLine, c.dayOffset == 99 ? null : midnight(today.addDays(c.dayOffset)), null);
        // Showing reserves nothing.
        EXPECT_EQ(GetBillNoByDate(conn(), "TestBill", 0), c.first);
        EXPECT_EQ(GetBillNoByDate(conn(), "TestBill", 0), c.first);
        // The first take must return exactly the number that was shown, and only the second take
        // moves on.
        EXPECT_EQ(GetBillNoByDate(conn(), "TestBill", 1), c.first);
        EXPECT_EQ(GetBillNoByDate(conn(), "TestBill", 1), c.second);
        const QVariantList row = billRow();
        // The part after the dash is the count, so "0009" compares as 9. The row must hold the
        // last number handed out, not the next free one.
        EXPECT_EQ(row[0].toLongLong(), c.second.section('-', 1).toLongLong());
        // Only the first ten characters, the date, are compared; the time part is left out.
        EXPECT_EQ(row[1].toString().left(10), today.addDays(c.storedDayOffset).toString("yyyy-MM-dd"));
    }
    // A take made outside a transaction must leave none open behind it.
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(NumberingTest, CounterSchemePadsToTheLengthAndWritesLongerCountersInFull) {
    struct Case {
        QVariant orderNo;
        QString org;
        int length;
        QString first, second;
    };
    // OrderNo is the last number taken, and Null counts like 0. The length pads but never cuts: 8
    // with length 1 gives XS9 and then XS10. The value 4294967296 no longer fits 32 bits, so the
    // counter has to be carried in 64.
    const std::vector<Case> cases{
        {QVariant(), "1111", 6, "1111XS000001", "1111XS000002"},
        {0, "1111", 6, "1111XS000001", "1111XS000002"},
        {41, "1111", 6, "1111XS000042", "1111XS000043"},
        {8, "", 1, "XS9", "XS10"},
        {1234567, "1111", 6, "1111XS1234568", "1111XS1234569"},
        {4294967296LL, "1111", 6, "1111XS4294967297", "1111XS4294967298"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        setBill(QVariant(), QVariant(), c.orderNo);
        EXPECT_EQ(GetBillNoByCounter(conn(), "TestBill", 0, c.org, c.length), c.first);
        EXPECT_EQ(GetBillNoByCounter(conn(), "TestBill", 1, c.org, c.length), c.first);
        EXPECT_EQ(GetBillNoByCounter(conn(), "TestBill", 1, c.org, c.length), c.second);
        // A Null OrderNo converts to 0 here, so the expected value is 2 after the two takes; the
        // earlier show has added nothing.
        EXPECT_EQ(billRow()[2].toLongLong(), c.orderNo.toLongLong() + 2);
    }
}

TEST_P(NumberingTest, TheAccountOptionChoosesTheScheme) {
    // The two counters are set far apart, 3 for the day and 20 for the running counter, so the
    // number returned, 0004 or 000021, tells which scheme was used.
    setBill(3, midnight(today), 20);
    // GetBillNo takes neither an organisation code nor a length, so the expected "1111" and six
    // digits come from these globals.
    strOrgDptNo = "1111";
    intOrderNoLength = 6;
    struct Case {
        int billNoType;
        QString expected;
    };
    for (const Case& c : std::vector<Case>{{0, "XS" + day(0) + "-0004"},
                                           {1, "1111XS000021"},
                                           {2, "1111XS000021"}}) { // manual numbering asks the counter
        intBillNoType = c.billNoType;
        EXPECT_EQ(GetBillNo(conn(), "TestBill", 0), c.expected) << c.billNoType;
    }
}

TEST_P(NumberingTest, AnUnknownBillIsShownByTheActionAfterItsRollback) {
    // Shown by the action's catch, once the save's transaction (and the
    // counter lock it held) is gone: a second workstation can write then.
    auto other = openAccount();
    // Limits the wait for a lock to two seconds. If the save still held its lock, the write below
    // would fail and be recorded as false instead of hanging the test.
    other->exec(other->isSQLite() ? "PRAGMA busy_timeout = 2000" : "SET lock_timeout = 2000");
    QList<int> depthsWhenShown;
    QList<bool> otherCouldWrite;
    // Replaces the fixture's handler to record, at the moment the message appears, how deep the
    // transaction is and whether a second connection can write.
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString&) {
        messages << message;
        depthsWhenShown << conn().transactionDepth();
        otherCouldWrite << other->tryExec("UPDATE JBBill SET OrderNo = OrderNo");
        return 7;
    });
    // Three takes name a bill that does not exist, and the fourth asks for a serial wider than six
    // digits. The quote in the third name must be handled as data: it has to yield the same
    // message as the others, not an SQL error.
    const std::vector<std::function<void()>> takes{
        [&] { GetBillNoByDate(conn(), "NoSuchBill", 1); },
        [&] { GetBillNoByCounter(conn(), "NoSuchBill", 1, "1111", 6); },
        [&] { GetBillNo(conn(), "NoSuchBill'--", 0); },
        [&] { NextSerialNo(conn(), "JBUser", "UserNo", 7, "1111"); },
    };
    for (const auto& take : takes) {
        // The exception leaves through the guard first, which ends the transaction, and only then
        // reaches RunAction, which shows the message. The commit after the take is not reached.
        RunAction([&] {
            TransactionGuard save(conn());
            conn().exec("UPDATE JBBill SET OrderNo = OrderNo"); // the save holds its write lock
            take();
            save.commit();
        });
    }
    // Comparing the whole list also proves that each take was reported exactly once.
    EXPECT_EQ(messages, (QStringList{"未找到该表相关单类型名。", "未找到该表相关单类型名。",
                                     "未找到该表相关单类型名。", "表序号超过6位"}));
    EXPECT_EQ(depthsWhenShown, QList<int>(4, 0));
    EXPECT_EQ(otherCouldWrite, QList<bool>(4, true));
}

TEST_P(NumberingTest, ARolledBackSaveLeavesTheCounterWhereItWas) {
    setBill(QVariant(), QVariant(), 41);
    try {
        TransactionGuard save(conn());
        EXPECT_EQ(GetBillNoByCounter(conn(), "TestBill", 1, "1111", 6), "1111XS000042");
        // The caller's transaction stays open: the take does not commit it.
        EXPECT_EQ(conn().transactionDepth(), 1);
        // Forces a failure after the number was taken, within the same transaction, so that the
        // take has to be undone with it.
        conn().exec("INSERT INTO JBBill(BillName, PreNo) VALUES('TestBill','XX')"); // duplicate key
        save.commit();
        FAIL() << "the duplicate row was accepted";
    } catch (const DbError&) {
    }
    EXPECT_EQ(conn().transactionDepth(), 0);
    // The number 42 is handed out again, which shows that the rollback also restored the counter
    // row.
    EXPECT_EQ(GetBillNoByCounter(conn(), "TestBill", 1, "1111", 6), "1111XS000042");
}

TEST_P(NumberingTest, RecordKeysContinueTheLargestKeyBehindTheOrganisationCode) {
    conn().exec("CREATE TABLE TKeys(KeyNo VARCHAR(30) NOT NULL PRIMARY KEY)");
    struct Case {
        const char* what;
        QStringList keys;
        QString org;
        int width;
        QString expected;
    };
    // A key counts only if it starts with the organisation code, has exactly the code's length
    // plus the width, and consists of digits. For "1111" and width 6 that is ten characters, so
    // "11110000999" is too long, "1111-00050" has a dash and only "1111000041" is continued. With
    // width 4 the same column yields "11110004". Codes such as "0111" must keep their leading
    // zero, and twelve plus six digits reach the limit of eighteen.
    const std::vector<Case> cases{
        {"empty table", {}, "1111", 6, "1111000001"},
        {"continues the largest", {"1111000041", "1111000007"}, "1111", 6, "1111000042"},
        {"categories of four digits", {"11110003", "1111000041"}, "1111", 4, "11110004"},
        {"other forms are passed over",
         {"1111000041", "1111ABCDEF", "11110000999", "2222000099", "111100004", "1111-00050"},
         "1111",
         6,
         "1111000042"},
        {"beyond 32 bits", {"214748000041"}, "214748", 6, "214748000042"},
        {"a leading zero stays", {"0111000009"}, "0111", 6, "0111000010"},
        {"no organisation code", {"000123", "1111000041"}, "", 6, "000124"},
        {"eighteen digits", {"123456789012000099"}, "123456789012", 6, "123456789012000100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn().exec("DELETE FROM TKeys");
        for (const QString& k : c.keys)
            conn().exec("INSERT INTO TKeys(KeyNo) VALUES(?)", {k});
        EXPECT_EQ(NextSerialNo(conn(), "TKeys", "KeyNo", c.width, c.org), c.expected);
    }
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(NumberingTest, RecordKeysPassOverManyKeysThatAreNotAllDigits) {
    // More texts of the key's length than one page sort above the largest number.
    conn().exec("CREATE TABLE TKeys(KeyNo VARCHAR(30) NOT NULL PRIMARY KEY)");
    // The only key that is a number; it must be found although the 150 keys added below have the
    // same length and prefix and sort after it.
    conn().exec("INSERT INTO TKeys(KeyNo) VALUES('1111000041')");
    // One transaction for the whole loop, so the rows are committed once instead of 150 times.
    TransactionGuard tx(conn());
    for (int i = 0; i < 150; ++i)
        conn().exec("INSERT INTO TKeys(KeyNo) VALUES(?)",
                    {QStringLiteral("1111Z%1").arg(i, 5, 10, QChar('0'))});
    tx.commit();
    EXPECT_EQ(NextSerialNo(conn(), "TKeys", "KeyNo", 6, "1111"), "1111000042");
}

TEST_P(NumberingTest, RecordKeysThatCannotBeMadeAreRefused) {
    conn().exec("CREATE TABLE TKeys(KeyNo VARCHAR(30) NOT NULL PRIMARY KEY)");
    EXPECT_THROW(NextSerialNo(conn(), "TKeys", "KeyNo", 7, "1111"), DbError);
    // The routine only throws; showing the text is left to the action that called it.
    EXPECT_TRUE(messages.isEmpty());
    // Nineteen digits, letters in the organisation code, a name that is not one.
    try {
        // Thirteen digits of organisation code and six of serial make nineteen, one more than a
        // key may have.
        NextSerialNo(conn(), "TKeys", "KeyNo", 6, "1234567890123");
        FAIL() << "a nineteen-digit key was made";
    } catch (const DbError& e) {
        // The operator reads why: the organisation code is too long for a key.
        EXPECT_EQ(e.message(), QStringLiteral("机构编码太长，记录编号不能超过18位数字：1234567890123"));
    }
    EXPECT_THROW(NextSerialNo(conn(), "TKeys", "KeyNo", 6, "11A1"), DbError);
    // Table and column names cannot be bound as parameters, so a text that is not a plain name
    // must be refused. The check on JBUser at the end confirms that nothing in it was executed.
    EXPECT_THROW(NextSerialNo(conn(), "TKeys; DROP TABLE JBUser", "KeyNo", 6, "1111"), DbError);
    // A serial that has used up its width would step into the next organisation code.
    conn().exec("INSERT INTO TKeys(KeyNo) VALUES('11119999')");
    // With width 4, 11119999 plus one is 11120000, which would read as the first key of
    // organisation 1112.
    try {
        NextSerialNo(conn(), "TKeys", "KeyNo", 4, "1111");
        FAIL() << "no refusal";
    } catch (const DbError& e) {
        // The refusal names the key that used up the range, so the reader can find the record.
        EXPECT_TRUE(e.message().contains("11119999")) << e.message().toStdString();
    }
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_TRUE(conn().hasTable("JBUser"));
}

TEST_P(NumberingTest, FixedWidthCodesContinueTheLargestNumericCodeOfThatWidth) {
    conn().exec("CREATE TABLE TCodes(Code VARCHAR(20))");
    struct Case {
        QStringList codes;
        int width;
        QString expected;
    };
    // Only texts of exactly the given width made of digits alone count, and there is no prefix. In
    // the sixth case "-001" and "ZZZZ" have four characters but are not numbers, " 0008" has five
    // with its blank, and "99999" is too long, so "0007" leads to "0008". Without a match the
    // codes start at "0001". 9998 may still be followed by 9999, the last code of four digits.
    const std::vector<Case> cases{
        {{"0007", "0012", "A001"}, 4, "0013"},
        {{}, 4, "0001"},
        {{"12", "123", "12345", "A001"}, 4, "0001"},
        {{"0099", "0100"}, 4, "0101"},
        {{"5", "9", "10"}, 2, "11"},
        // Texts with letters or signs sort on either side of the digits; longer digits too.
        {{"0007", "BJ-00001", "ZZZZ", "99999", "9999x", "-001", " 0008", "00"}, 4, "0008"},
        {{"9998", "99999", "A999"}, 4, "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.join(",").toStdString());
        conn().exec("DELETE FROM TCodes");
        for (const QString& code : c.codes)
            conn().exec("INSERT INTO TCodes(Code) VALUES(?)", {code});
        EXPECT_EQ(NextFixedWidthCode(conn(), "TCodes", "Code", c.width), c.expected);
    }
    // Used up: "10000" would be handed out again and again.
    conn().exec("DELETE FROM TCodes");
    conn().exec("INSERT INTO TCodes(Code) VALUES('9999')");
    EXPECT_THROW(NextFixedWidthCode(conn(), "TCodes", "Code", 4), DbError);
    EXPECT_EQ(conn().transactionDepth(), 0);
}

// A key and a code read in one statement are the ones the two routines give
// apart, whatever else the columns hold, also when the first page of
// candidates holds none of the right shape.
TEST_P(NumberingTest, AKeyAndACodeTakenTogetherAreThoseTakenApart) {
    // NextSerialNo is called below without an organisation code and then uses this global.
    strOrgDptNo = "1111";
    conn().exec("CREATE TABLE TBoth(No VARCHAR(20), Code VARCHAR(20))");
    QStringList manyKeys, manyCodes;
    // These rows have the right length but not the right content, and they sort above the valid
    // values "1111000005" and "0042", so a search from the top meets them first.
    for (int i = 0; i < 70; ++i) {
        manyKeys << QStringLiteral("1111X%1").arg(i, 5, 10, QChar('0')); // the length and prefix, not digits
        manyCodes << QStringLiteral("00%1").arg(QChar('a' + i % 26)) + QString::number(i % 10); // "00a0": not digits
    }
    struct Case {
        QStringList keys, codes;
    };
    // The expected values come from the separate routines: the second case gives 1111000011 with
    // 0008, the third 1111000006 with 0043. The last has no usable value in either column, so both
    // start at one.
    const std::vector<Case> cases{
        {{}, {}},
        {{"1111000007", "1111000010", "2222000099", "1111ABCDEF", "111100000"}, {"0007", "BJ-1", "99999", "A001", "-001"}},
        {manyKeys + QStringList{"1111000005"}, manyCodes + QStringList{"0042"}},
        {manyKeys, manyCodes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        conn().exec("DELETE FROM TBoth");
        // The longer list decides the number of rows; the shorter column is filled with Null,
        // which must not disturb the search.
        for (int i = 0; i < qMax(c.keys.size(), c.codes.size()); ++i)
            conn().exec("INSERT INTO TBoth(No, Code) VALUES(?, ?)",
                        {i < c.keys.size() ? QVariant(c.keys[i]) : QVariant(),
                         i < c.codes.size() ? QVariant(c.codes[i]) : QVariant()});
        // None of the three calls stores what it returns, so they see the same rows and can be
        // compared.
        const std::pair<QString, QString> apart{NextSerialNo(conn(), "TBoth", "No", 6),
                                                NextFixedWidthCode(conn(), "TBoth", "Code", 4)};
        EXPECT_EQ(NextSerialNoAndCode(conn(), "TBoth", "No", 6, "Code", 4), apart);
        EXPECT_EQ(conn().transactionDepth(), 0);
    }
    // The table still holds the last case. Fixed texts are compared here because the loop would
    // also pass if both ways were wrong alike.
    EXPECT_EQ(NextSerialNoAndCode(conn(), "TBoth", "No", 6, "Code", 4),
              std::make_pair(QStringLiteral("1111000001"), QStringLiteral("0001")));
}

TEST_P(NumberingTest, ChangeNumbersContinueTheLargest) {
    conn().exec("CREATE TABLE TLog(Id VARCHAR(10), DownLogNo BIGINT)");
    // An empty table starts at 1.
    EXPECT_EQ(NextChangeNo(conn(), "TLog", "DownLogNo"), 1);
    conn().exec("INSERT INTO TLog(Id, DownLogNo) VALUES('a', 5000000000)");
    conn().exec("INSERT INTO TLog(Id, DownLogNo) VALUES('b', 7)");
    // The largest value counts, not the one inserted last, and 5000000000 needs 64 bits.
    EXPECT_EQ(NextChangeNo(conn(), "TLog", "DownLogNo"), 5000000001LL);
}

namespace {
// Eight times 200 makes the 1600 that the fixed end numbers in the tests below rely on; changing
// either constant means changing those texts too.
constexpr int kWorkstations = 8;
constexpr int kTakesPerThread = 200;

// What one workstation of the concurrency tests does on its own connection.
void workstationTakes(const QString& work, Connection& c, int t, QStringList& out) {
    for (int i = 0; i < kTakesPerThread; ++i) {
        if (work == QLatin1String("bills")) {
            // Half of the workstations take in a save of their own, half alone.
            if (t % 2 == 0) {
                // A save keeps its locks until it commits. Both rows are taken in the same order,
                // TestBill before TestDaily, since saves taking them in opposite orders could wait
                // for each other.
                TransactionGuard save(c);
                out << GetBillNoByCounter(c, "TestBill", 1, "1111", 6);
                out << GetBillNoByDate(c, "TestDaily", 1);
                save.commit();
            } else {
                out << GetBillNoByCounter(c, "TestBill", 1, "1111", 6);
                out << GetBillNoByDate(c, "TestDaily", 1);
            }
        } else {
            // The key is worked out from the rows already stored, so reading it and inserting it
            // must share one transaction; otherwise another workstation could work out the same
            // key in between.
            TransactionGuard save(c);
            const QString key = NextSerialNo(c, "TKeys", "KeyNo", 6, "1111");
            c.exec("INSERT INTO TKeys(KeyNo, Who) VALUES(?,?)", {key, t});
            c.exec("INSERT INTO TLog(KeyNo, DownLogNo) VALUES(?,?)",
                   {key, NextChangeNo(c, "TLog", "DownLogNo")});
            save.commit();
            // Noted only after the commit, so the list holds keys that were really stored.
            out << key;
        }
    }
}

// Runs the work on eight workstations, each a process of its own (this test
// program started again on the worker below) with its own connection; they
// start together and each writes what it took to a file. Returns all they
// took and the first error.
QStringList RunOnEightProcesses(const QString& server, const QString& database, const QString& work,
                                QString& error) {
    // Declared before the workers, so on an early return they are destroyed, and thereby ended,
    // before the folder is removed.
    QTemporaryDir dir;
    const QString go = dir.filePath("go");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int t = 0; t < kWorkstations; ++t) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TESSALY_NUMBERING_WORK", work);
        env.insert("TESSALY_NUMBERING_SERVER", server);
        env.insert("TESSALY_NUMBERING_DB", database);
        env.insert("TESSALY_NUMBERING_FOLDER", DataFolder());
        env.insert("TESSALY_NUMBERING_INDEX", QString::number(t));
        env.insert("TESSALY_NUMBERING_OUT", dir.filePath(QStringLiteral("out%1").arg(t)));
        env.insert("TESSALY_NUMBERING_GO", go);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        // Merges error output into standard output, so that readAll below returns both for the
        // failure text.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Starts the same executable with a filter for the worker test alone. That test is
        // disabled to keep it out of ordinary runs, hence the extra switch.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=NumberingWorkstation.DISABLED_Takes"});
        if (!p->waitForStarted(30000)) {
            error = "a workstation did not start: " + p->errorString();
            return {};
        }
        workers.push_back(std::move(p));
    }
    QFile(go).open(QIODevice::WriteOnly); // all at once
    QStringList all;
    // The loop goes on after a failure so the remaining workers are still waited for; only the
    // first error is kept.
    for (int t = 0; t < kWorkstations; ++t) {
        QProcess& p = *workers[t];
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (error.isEmpty())
                error = QStringLiteral("workstation %1 failed: ").arg(t) + QString::fromUtf8(p.readAll());
            continue;
        }
        QFile out(dir.filePath(QStringLiteral("out%1").arg(t)));
        if (!out.open(QIODevice::ReadOnly)) {
            if (error.isEmpty()) error = QStringLiteral("workstation %1 wrote nothing").arg(t);
            continue;
        }
        const QStringList lines = QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // A worker that caught a database error still ends normally, so its error arrives as a
            // marked line among the numbers and must not be counted as one.
            if (line.startsWith("ERROR ")) {
                if (error.isEmpty()) error = line;
            } else {
                all << line;
            }
        }
    }
    return all;
}
} // namespace

// One workstation of the concurrency tests: run only as a process of its own
// by RunOnEightProcesses, which names its database and its work.
TEST(NumberingWorkstation, DISABLED_Takes) {
    const QString work = qEnvironmentVariable("TESSALY_NUMBERING_WORK");
    // Stops a run started by hand, where the environment names no work or database.
    ASSERT_FALSE(work.isEmpty()) << "started by the concurrency tests only";
    SetDataFolder(qEnvironmentVariable("TESSALY_NUMBERING_FOLDER"));
    QFile out(qEnvironmentVariable("TESSALY_NUMBERING_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QStringList taken;
    QString error;
    {
        // The inner block closes the connection before the results are written; the list and the
        // error text are declared outside it to outlive it.
        Connection c;
        if (!c.open(qEnvironmentVariable("TESSALY_NUMBERING_SERVER"), "postgres", QString(),
                    qEnvironmentVariable("TESSALY_NUMBERING_DB"), &error)) {
            out.write(("ERROR " + error + "\n").toUtf8());
            return;
        }
        // What is tested is the lock, not the disk: without flushes a loaded
        // disk cannot make the waiting writers time out.
        if (c.isSQLite()) c.exec("PRAGMA synchronous=OFF");
        const QString go = qEnvironmentVariable("TESSALY_NUMBERING_GO");
        // Looks for the start file every two milliseconds. After about 30 seconds the worker goes
        // ahead without it rather than waiting for ever.
        for (int wait = 0; wait < 30000 && !QFile::exists(go); wait += 2)
            QThread::msleep(2);
        try {
            workstationTakes(work, c, qEnvironmentVariableIntValue("TESSALY_NUMBERING_INDEX"), taken);
        } catch (const DbError& e) {
            error = e.message();
        }
    }
    // Whatever was taken before an error is still written, followed by the error line.
    for (const QString& n : taken)
        out.write((n + "\n").toUtf8());
    if (!error.isEmpty()) out.write(("ERROR " + error + "\n").toUtf8());
}

TEST_P(NumberingTest, EightWorkstationsTakingBillNumbersNeverShareOne) {
    setBill(QVariant(), QVariant(), QVariant());
    // The second row has a prefix of its own, XD, so numbers of the two schemes cannot coincide in
    // the common list.
    conn().exec("INSERT INTO JBBill(BillName, PreNo) VALUES('TestDaily','XD')");
    QString error;
    const QStringList numbers = RunOnEightProcesses(server(), accountDb(), "bills", error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Eight workers, 200 rounds and two numbers a round make 3200. The same count of distinct
    // values then rules out a number given twice.
    ASSERT_EQ(numbers.size(), 2 * kWorkstations * kTakesPerThread);
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), 2 * kWorkstations * kTakesPerThread);
    // The counter starts from Null, so 1600 takes that skip nothing must end exactly at 1600; the
    // daily scheme is held to the same.
    EXPECT_TRUE(distinct.contains("1111XS001600"));
    EXPECT_TRUE(distinct.contains("XD" + day(0) + "-1600"));
    EXPECT_EQ(billRow()[2].toInt(), kWorkstations * kTakesPerThread);
}

TEST_P(NumberingTest, EightWorkstationsAddingRecordsNeverShareAKey) {
    conn().exec("CREATE TABLE TKeys(KeyNo VARCHAR(30) NOT NULL PRIMARY KEY, Who INTEGER)");
    conn().exec("CREATE TABLE TLog(KeyNo VARCHAR(30), DownLogNo BIGINT)");
    QString error;
    const QStringList keys = RunOnEightProcesses(server(), accountDb(), "keys", error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QSet<QString> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), kWorkstations * kTakesPerThread);
    // Keys of equal length sort as text in the order of their numbers, so MAX finds the last one;
    // 1600 keys ending at 001600 leave no gap.
    EXPECT_EQ(conn().scalar("SELECT MAX(KeyNo) FROM TKeys").toString(), "1111001600");
    // KeyNo is protected by its primary key, but TLog has no unique column, so a change number
    // given twice would show only in this count.
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT DownLogNo) FROM TLog").toInt(),
              kWorkstations * kTakesPerThread);
    EXPECT_EQ(conn().scalar("SELECT MAX(DownLogNo) FROM TLog").toInt(), kWorkstations * kTakesPerThread);
}
