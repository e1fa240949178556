// The bulk-message document: its line chores without widgets, the picker's
// conditions, the recipients' workbook, two approvals at once, and the
// window driven through its widgets with a report's drill to it.

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/retail/RetailWindows.h"
#include "backoffice/retail/sms/SmsApproval.h"
#include "backoffice/retail/sms/SmsBill.h"
#include "backoffice/retail/sms/uSelectMsg.h"
#include "backoffice/retail/sms/uSendMsg1.h"
#include "core/Language.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/SelectSearch.h"
#include "core/SqlHelpers.h"
#include "platform/excel/XlsxWorkbook.h"
#include "tests/net/FakeSoapServer.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/retail/SmsTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <latch>
#include <thread>

namespace {
// Looks only for ideographs from U+4E00 to U+9FFF. Full-width punctuation lies outside that range
// and does not count as Chinese.
bool HasChinese(const QString& s) {
    return s.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

// Recipients of every kind: members, employees, clients and suppliers.
void AddRecipients(Connection& c) {
    // The birthdays lie on both sides of the year's end, 25 December and 5 January, with 1 June
    // well away from both. The tests of birthday windows rely on these dates.
    c.exec(
        "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, BirhtDate, Telephone) VALUES('1', 'M001', ?, ?, "
        "'13800000001')",
        {QStringLiteral("会员甲"), QDate(1990, 12, 25)});
    c.exec(
        "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, BirhtDate, Telephone) VALUES('2', 'M002', ?, ?, "
        "'13800000002')",
        {QStringLiteral("会员乙"), QDate(1992, 1, 5)});
    // This number has ten digits on purpose: it is the bad number that a save either refuses or
    // skips.
    c.exec(
        "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, BirhtDate, Telephone) VALUES('3', 'M003', ?, ?, "
        "'1380000000')",
        {QStringLiteral("会员丙"), QDate(1988, 6, 1)});
    // Born on 29 February, a day most years lack, for the rules that put 28 February in its place.
    c.exec(
        "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, BirthDay, MobilePhone) VALUES('E1', "
        "'Y001', ?, ?, '13900000001')",
        {QStringLiteral("员工甲"), QDate(1992, 2, 29)});
    // The client and the supplier below have no birthday, so a birthday window never finds them,
    // and a send time by birthday has to fall back on the document's date.
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, MobilePhone) VALUES('C1', 'K001', ?, "
           "'13700000001')",
           {QStringLiteral("客户甲")});
    // The supplier's name holds an "M" while its code does not. A search for "M" therefore finds
    // it by name, beside the members found by code.
    c.exec(
        "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, MobilePhone) VALUES('S1', 'G001', ?, "
        "'13600000001')",
        {QStringLiteral("供应商M")});
}

// The document's master and lines as the window holds them, empty.
struct Bill {
    // The condition 1=2 returns no rows but still gives each data set the columns of its table, so
    // lines can be appended without a stored document.
    DataSet master, lines;
    explicit Bill(Connection& c) {
        master.open(c, "SELECT a.* FROM SMOrder a WHERE 1=2");
        lines.open(c, "SELECT a.* FROM SMOrderMember a WHERE 1=2");
    }
    // Adds the single master row. An invalid time is not written, so TimingDate stays null and "no
    // time given" can be told from a real time.
    void head(const QVariant& date, const QString& memo, const QString& typeNo = kSendNow,
              const QDateTime& at = {}, int headDay = 0) {
        master.append();
        master.setValue("OrderNo", "DX1");
        master.setValue("OrderDate", date);
        master.setValue("Memo", memo);
        master.setValue("TypeNo", typeNo);
        if (at.isValid()) master.setValue("TimingDate", at);
        master.setValue("HeadDay", headDay);
        master.post();
    }
    // Empty values are left out and not stored as empty text, so the fields stay null as on a line
    // nobody has filled.
    void line(const QString& name, const QString& phone, const QDate& born = {}) {
        lines.append();
        if (!name.isEmpty()) lines.setValue("HolderName", name);
        if (!phone.isEmpty()) lines.setValue("Telephone", phone);
        if (born.isValid()) lines.setValue("BirhtDate", born);
        lines.post();
    }
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < lines.rowCount(); ++r)
            out << lines.valueAt(r, "HolderName").toString();
        return out;
    }
};

// The text and its bound values are taken from the same condition, so they stay in step. The order
// by code lets the result be compared with a plain list.
QStringList Codes(Connection& c, const Condition& where) {
    QStringList out;
    QSqlQuery q = c.query("SELECT CardsCode FROM V_Msg WHERE " + where.whereText() + " ORDER BY CardsCode",
                          where.values());
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

// ---- the lines without widgets ------------------------------------------------------------------

class SmsBillTest : public DbTest {};
TESSALY_BOTH_ENGINES(SmsBillTest);

TEST_P(SmsBillTest, TheSaveChecksInTheirOrderAfterTidyingTheLines) {
    const QDate today = QDate::currentDate();
    struct Line {
        const char* name;
        const char* phone;
    };
    // The rows follow the checks of a save: the date, the text, whether lines are left, then the
    // phone numbers. The expected names are those left after tidying, which happens even when the
    // check then refuses: a line with a number but no name is dropped, while a bad number stays
    // unless skipping is asked for.
    const struct {
        const char* what;
        QVariant date;
        const char* memo;
        std::vector<Line> lines;
        bool skipBad;
        const char* error;
        QStringList kept;
    } cases[] = {
        {"no date", QVariant(), "你好", {{"甲", "13800000001"}}, false, "【单据日期】不能为空。", {"甲"}},
        {"no text", today, "  ", {{"甲", "13800000001"}}, false, "发送内容不能为空！", {"甲"}},
        {"only nameless lines",
         today,
         "你好",
         {{"", "13800000001"}, {"", ""}},
         false,
         "【单据明细】不能为空。",
         {}},
        {"ten digits",
         today,
         "你好",
         {{"甲", "13800000001"}, {"乙", "1380000000"}},
         false,
         "收信人[乙(非11位)] 的手机号码不正确或为空！",
         {"甲", "乙"}},
        {"a letter",
         today,
         "你好",
         {{"甲", "1380000000a"}},
         false,
         "收信人[甲(非数字)] 的手机号码不正确或为空！",
         {"甲"}},
        {"empty number", today, "你好", {{"甲", ""}}, false, "收信人[甲] 的手机号码不正确或为空！", {"甲"}},
        // Two bad lines one after the other both go; the save goes on with the rest.
        {"skipped bad numbers",
         today,
         "你好",
         {{"甲", "1380000000"}, {"乙", "1380000001"}, {"丙", "13800000003"}, {"", ""}},
         true,
         "",
         {"丙"}},
        {"all bad, skipped", today, "你好", {{"甲", "1380000000"}}, true, "【单据明细】不能为空。", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bill bill(conn());
        bill.head(c.date, QString::fromUtf8(c.memo));
        for (const Line& l : c.lines)
            bill.line(QString::fromUtf8(l.name), QString::fromUtf8(l.phone));
        // Tidying has to come before the check. Nameless lines would otherwise count as details,
        // and with skipping on, the bad numbers would still be reported and not dropped. In the
        // last row the only line is skipped, so the check finds an empty document.
        TidySmsLines(bill.lines, c.skipBad);
        EXPECT_EQ(bill.names(), c.kept);
        // An empty text means that the document may be saved.
        EXPECT_EQ(CheckSmsBill(bill.master, bill.lines).text, QString::fromUtf8(c.error));
    }
}

TEST_P(SmsBillTest, ChosenRecipientsFillTheirLinesWithTheirOwnSendTimes) {
    AddRecipients(conn());
    // The clock stands at 10 January and the document's time at 20 January. The ten days between
    // them show which of the two a birthday is measured against.
    const QDateTime now(QDate(2025, 1, 10), QTime(9, 0, 0));
    const QDateTime at(QDate(2025, 1, 20), QTime(10, 30, 0));
    Bill bill(conn());
    bill.head(now.date(), "生日快乐", kSendTimed, at, 3);
    // Three empty lines are fewer than the calls below need, so the filling has to add lines
    // itself.
    PadRows(bill.lines, 3);
    bill.lines.first();
    const SmsSendPlan plan = SendPlanOf(bill.master, true);
    // The key is looked up among the recipients of the given kind: 1 is a member, 2 an employee, 3
    // a client. Every call works on the current line and moves on to the next, so the order of the
    // calls decides the rows.
    EXPECT_TRUE(FillRecipientLine(conn(), bill.lines, "2", 1, plan, now));
    EXPECT_TRUE(FillRecipientLine(conn(), bill.lines, "E1", 2, plan, now));
    // The key exists, but as an employee's. The failed lookup still uses up its line: the client
    // lands on row 3, not on row 2.
    EXPECT_FALSE(
        FillRecipientLine(conn(), bill.lines, "E1", 1, plan, now)); // no member E1: the line stays empty
    EXPECT_TRUE(FillRecipientLine(conn(), bill.lines, "C1", 3, plan, now));
    // The last line filled gets an empty one after it.
    ASSERT_EQ(bill.lines.rowCount(), 5);
    // "Gone" is measured against the document's date, not the clock. For the client, 20 January
    // less three days is 17 January 2025, which is still ahead of 10 January but before 20
    // January, so the year becomes 2026.
    const struct {
        const char* code;
        const char* name;
        const char* phone;
        QDateTime time;
    } expected[] = {
        // Born 5 January: three days before is 2 January, gone in 2025, so 2026's.
        {"M002", "会员乙", "13800000002", QDateTime(QDate(2026, 1, 2), at.time())},
        // Born 29 February: 28 February in 2025, less three days.
        {"Y001", "员工甲", "13900000001", QDateTime(QDate(2025, 2, 25), at.time())},
        {"", "", "", QDateTime()},
        // No birthday: the document's date stands for it (three days before is gone, so next year's).
        {"K001", "客户甲", "13700000001", QDateTime(QDate(2026, 1, 17), at.time())},
        {"", "", "", QDateTime()},
    };
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(bill.lines.valueAt(r, "CardsCode").toString(), QString::fromUtf8(expected[r].code));
        EXPECT_EQ(bill.lines.valueAt(r, "HolderName").toString(), QString::fromUtf8(expected[r].name));
        EXPECT_EQ(bill.lines.valueAt(r, "Telephone").toString(), QString::fromUtf8(expected[r].phone));
        // valueAt takes a row, but asDateTime reads the current one, so the row has to be set
        // first.
        bill.lines.setCurrentRow(r);
        EXPECT_EQ(bill.lines.asDateTime("TimingDate"), expected[r].time);
    }
}

TEST_P(SmsBillTest, LinesWithoutASendTimeGetOne) {
    // The clock carries 400 milliseconds, and the expected times have none: a send time filled in
    // from the clock is cut to whole seconds.
    const QDateTime now(QDate(2025, 1, 10), QTime(9, 0, 0, 400));
    const QDateTime at(QDate(2025, 1, 20), QTime(10, 30, 0));
    const QDateTime kept(QDate(2025, 3, 1), QTime(8, 0));
    // In the birthday row, 2 March less 3 days is 27 February in 2025. A timed document without a
    // time gives its lines the present moment here, unlike RecipientSendTime, which gives the next
    // day's midnight.
    const struct {
        const char* what;
        QString typeNo;
        QDateTime docTime;
        bool byBirthday;
        QDateTime expected;
    } cases[] = {
        {"now", kSendNow, {}, false, QDateTime(now.date(), QTime(9, 0, 0))},
        {"timed", kSendTimed, at, false, at},
        {"timed without a time: now", kSendTimed, {}, false, QDateTime(now.date(), QTime(9, 0, 0))},
        {"birthday", kSendTimed, at, true, QDateTime(QDate(2025, 2, 27), at.time())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bill bill(conn());
        bill.head(now.date(), "x", c.typeNo, c.docTime, 3);
        bill.line("甲", "13800000001", QDate(1992, 3, 2));
        bill.line("乙", "13800000002");
        // The second line gets a time of its own before the filling. A data set takes a value only
        // between edit and post, and only for its current row.
        bill.lines.setCurrentRow(1);
        bill.lines.edit();
        bill.lines.setValue("TimingDate", kept);
        bill.lines.post();
        FillMissingSendTimes(bill.lines, SendPlanOf(bill.master, c.byBirthday), now);
        bill.lines.setCurrentRow(0);
        EXPECT_EQ(bill.lines.asDateTime("TimingDate"), c.expected);
        bill.lines.setCurrentRow(1);
        // A line that already has a time keeps it whatever the document says, so times chosen
        // earlier survive a save.
        EXPECT_EQ(bill.lines.asDateTime("TimingDate"), kept);
    }
}

TEST_P(SmsBillTest, ThePickersConditionsFindBirthdaysAcrossTheYearAndTheTickedKinds) {
    AddRecipients(conn());
    const Dialect& d = conn().dialect();
    // Only month and day count, so the years given here are arbitrary, and a begin later in the
    // year than the end means a window across New Year. Since a birthday on 29 February counts as
    // the 28th, a window that begins on the 29th has to reach back to the 28th to find it.
    const struct {
        const char* what;
        QDate begin, end;
        QStringList codes;
    } windows[] = {
        // 25 December and 5 January, across the year's end; never 1 June.
        {"wrapping", QDate(2000, 12, 20), QDate(2000, 1, 10), {"M001", "M002"}},
        {"one day", QDate(2000, 6, 1), QDate(2000, 6, 1), {"M003"}},
        // 29 February stands for 28 February.
        {"28 February", QDate(2001, 2, 28), QDate(2001, 2, 28), {"Y001"}},
        {"29 February chosen", QDate(2000, 2, 29), QDate(2000, 3, 1), {"Y001"}},
        {"nobody", QDate(2000, 7, 1), QDate(2000, 11, 30), {}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(Codes(conn(), BirthdayWindowCondition(d, w.begin, w.end)), w.codes);
    }
    // Kinds are 1 member, 2 employee, 3 client and 4 supplier; ticking none means all of them. For
    // "甲" the employee and the client match the text too, but only M001 is of a ticked kind.
    const struct {
        QVector<int> kinds;
        const char* text;
        QStringList codes;
    } kinds[] = {
        {{}, "", {"G001", "K001", "M001", "M002", "M003", "Y001"}},
        {{2, 3}, "", {"K001", "Y001"}},
        // Two kinds and a search text: only those kinds that match.
        {{1, 4}, "M", {"G001", "M001", "M002", "M003"}},
        {{1, 4}, "甲", {"M001"}},
    };
    for (const auto& k : kinds) {
        // With no kind ticked the condition's text still has to stand after WHERE in Codes, even
        // when no search is added.
        Condition where = RecipientKindCondition(k.kinds);
        const Condition search = SelectSearchCondition(
            d, "CardsCode", "HolderNAme", SelectSearchKind::CodeOrName, QString::fromUtf8(k.text));
        // Both parts must hold. Each may offer alternatives inside, several kinds or code or name,
        // so they have to stay grouped when joined; otherwise a match by name would bring in kinds
        // that were not ticked.
        if (!search.isEmpty()) where = search && where;
        EXPECT_EQ(Codes(conn(), where), k.codes) << k.text;
    }
}

TEST_P(SmsBillTest, TheWorkbookFillsTheLinesByItsHeaders) {
    QTemporaryDir dir;
    const QString file = dir.filePath("recipients.xlsx");
    {
        // The workbook is written and closed inside this block, so the import reads a finished
        // file.
        XlsxWorkbook book(file);
        XlsxSheet& s = book.addSheet("名单");
        // Columns in another order than the document's, one column unknown.
        const char* head[] = {"手机号码", "收信人", "备注", "生日", "编号", "发送日期"};
        for (int c = 0; c < 6; ++c)
            s.writeText(0, c, QString::fromUtf8(head[c]));
        s.writeText(1, 0, "13800000001");
        s.writeText(1, 1, "甲");
        s.writeText(1, 3, "1990-03-02");
        s.writeText(1, 4, "M1");
        s.writeText(1, 5, "2030-01-02 08:30:00");
        // This row has a name but no number. The import leaves it out, which is why three data
        // rows give a count of 2.
        s.writeText(2, 1, "无号码");
        // A number typed into a sheet is often stored as a number and not as text. It has to come
        // back as the eleven plain digits, without a fraction or an exponent.
        s.writeInteger(3, 0, 13800000002);
        s.writeText(3, 1, "乙");
        book.close();
    }
    Bill bill(conn());
    // A line from before the import, to show that the import replaces the lines and does not add
    // to them.
    bill.line("旧", "13800000009");
    // The result counts the recipients taken, while 30 is the number of lines the document is
    // filled up to: two recipients and 28 empty lines.
    EXPECT_EQ(ImportSmsRecipients(bill.lines, file, 30), 2);
    ASSERT_EQ(bill.lines.rowCount(), 30);
    EXPECT_EQ(bill.lines.valueAt(0, "HolderName").toString(), "甲");
    EXPECT_EQ(bill.lines.valueAt(0, "CardsCode").toString(), "M1");
    bill.lines.setCurrentRow(0);
    // The date was written as text in the sheet and has to be read into a real date and time.
    EXPECT_EQ(bill.lines.asDateTime("TimingDate"), QDateTime(QDate(2030, 1, 2), QTime(8, 30)));
    EXPECT_EQ(bill.lines.asDateTime("BirhtDate").date(), QDate(1990, 3, 2));
    EXPECT_EQ(bill.lines.valueAt(1, "Telephone").toString(), "13800000002");
    EXPECT_EQ(bill.lines.valueAt(1, "HolderName").toString(), "乙");

    // The old format through the same reader: a number stored as a number,
    // a birthday as a date.
    EXPECT_EQ(
        ImportSmsRecipients(bill.lines, QStringLiteral(TESSALY_RETAIL_FIXTURES "/sms_recipients.xls"), 30),
        2);
    ASSERT_EQ(bill.lines.rowCount(), 30);
    EXPECT_EQ(bill.lines.valueAt(0, "CardsCode").toString(), "M1");
    EXPECT_EQ(bill.lines.valueAt(0, "Telephone").toString(), "13800000001");
    bill.lines.setCurrentRow(0);
    EXPECT_EQ(bill.lines.asDateTime("BirhtDate").date(), QDate(1990, 3, 2));
    // The earlier import had put a time in 2030 on this row. Null here shows that nothing of the
    // earlier lines is left where the new workbook has no value.
    EXPECT_TRUE(bill.lines.isNull("TimingDate"));
    EXPECT_EQ(bill.lines.valueAt(1, "HolderName").toString(), "乙");
    EXPECT_EQ(bill.lines.valueAt(1, "Telephone").toString(), "13800000002");

    // An unreadable file, and an .xls without the number column: clear
    // messages, the lines as they were.
    const QString broken = dir.filePath("broken.xls");
    {
        // Plain text under an .xls name, so the reader has to recognise the content as unreadable
        // and cannot go by the extension.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no workbook");
    }
    const QString otherXls = QStringLiteral(TESSALY_DOCUMENTS_FIXTURES "/bill_import.xls");
    const struct {
        QString file;
        const char* start;
    } bad[] = {{broken, "无法读取该文件："}, {otherXls, "工作表的第一行缺少这一列：“手机号码”"}};
    // Each file must be refused by an exception, hence the added failure when the import returns.
    // The first line is still the one imported before, so the file has to be read and its headers
    // checked before any line is removed.
    for (const auto& b : bad) {
        try {
            ImportSmsRecipients(bill.lines, b.file, 30);
            ADD_FAILURE() << b.file.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(b.start))) << e.message().toStdString();
        }
        EXPECT_EQ(bill.lines.valueAt(0, "HolderName").toString(), "甲");
    }
}

// ---- two approvals at once ----------------------------------------------------------------------

TEST_P(SmsBillTest, TwoApprovalsAtOnceQueueEveryRecipientOnce) {
    // Both approvals need committed data and connections of their own, so the provider's database
    // is made and filled here before any thread starts.
    const QString providerDb = newDatabaseName();
    CreateProviderDatabase(server(), *openServer(), providerDb);
    {
        Connection p;
        ASSERT_TRUE(p.open(server(), "postgres", QString(), providerDb));
        p.exec("INSERT INTO SMUSer(UserName, Quantity, Price, Amount) VALUES('shop1', 100, 0.1, 10)");
    }
    conn().exec(
        "INSERT INTO SMOrder(OrderNo, OrderDate, Operator, CheckFlag, TypeNo, Memo) VALUES('DX1', ?, 'a', 0, "
        "?, '通知')",
        {QDateTime::currentDateTime(), kSendNow});
    // Five recipients with distinct numbers, 13800000001 to 13800000005, so a doubled or a lost
    // one can be told by its phone.
    for (int i = 1; i <= 5; ++i)
        conn().exec("INSERT INTO SMOrderMember(OrderNo, SerialNo, CardsCode, HolderName, Telephone, CardNo, "
                    "TypeCode) "
                    "VALUES('DX1', ?, ?, ?, ?, ?, 1)",
                    {i, QString::number(i), QString::number(i), QStringLiteral("1380000000%1").arg(i),
                     QString::number(i)});
    const SmsAccount sms{"shop1", "pw", "店", true};
    // Copied before the threads start, so the workers do not call into the fixture.
    const QString srv = server(), db = accountDb();
    // Holds both workers until each has tried to open its connections, so that the approvals start
    // together and not one after the other.
    std::latch start(2);
    // Each worker writes only the element of its own number, and the results are read after both
    // joins, so no lock is needed.
    QString errors[2];
    bool opened[2] = {false, false};
    const auto worker = [&](int n) {
        Connection account, provider;
        // The connections are opened inside the thread that uses them, because Qt allows a
        // database connection to be used only from the thread that created it. They are closed
        // there too.
        opened[n] = account.open(srv, "postgres", QString(), db) &&
                    provider.open(srv, "postgres", QString(), providerDb);
        // This comes before the return for a failed opening: a worker that left without arriving
        // would keep the other one waiting for ever.
        start.arrive_and_wait();
        if (!opened[n]) return;
        try {
            ApproveSms(account, provider, "DX1", sms, QStringLiteral("审核%1").arg(n));
        } catch (const DbError& e) {
            errors[n] = e.message();
        }
        account.close();
        provider.close();
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    // A worker that could not connect leaves an empty error too, and would pass for a successful
    // approval below. The assertion stands here because it has to end the test itself, not a
    // worker.
    ASSERT_TRUE(opened[0] && opened[1]);
    // One approved; the other found it approved under the lock.
    EXPECT_EQ(int(errors[0].isEmpty()) + int(errors[1].isEmpty()), 1)
        << errors[0].toStdString() << " / " << errors[1].toStdString();
    for (const QString& e : errors)
        if (!e.isEmpty()) {
            EXPECT_EQ(e, QStringLiteral("该单已审核，不能再次审核。"));
        }
    Connection p;
    ASSERT_TRUE(p.open(server(), "postgres", QString(), providerDb));
    // Five rows and five different phones together mean that no recipient is missing and none is
    // queued twice.
    EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM SMSent WHERE OrderNo='DX1'").toInt(), 5);
    EXPECT_EQ(p.scalar("SELECT COUNT(DISTINCT SendPhone) FROM SMSent WHERE OrderNo='DX1'").toInt(), 5);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM SMQryOrder WHERE OrderNo='DX1'").toInt(), 5);
    EXPECT_EQ(conn().scalar("SELECT CheckFlag FROM SMOrder WHERE OrderNo='DX1'").toInt(), 1);
}

// ---- the window -----------------------------------------------------------------------------------

class SendMsgWindowTest : public CrmWindowTest {
  protected:
    // The provider, its service and the sender account must all be in place before a window opens,
    // since the tests expect the window to show the account's user at once.
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        intBillNoType = 1;
        intOrderNoLength = 6;
        AddRecipients(MainConnection());
        providerDb = newDatabaseName();
        CreateProviderDatabase(server(), *openServer(), providerDb);
        // Leads the program to the test's provider database and to the fake service, so an
        // approval through the window reaches nothing outside the test.
        PointProgramAt(dataFolder(), server(), providerDb, soap.url());
        // The answer the fake service gives when an approval reports to it. It is set before any
        // window can ask.
        soap.answer("ThreadUpdate", "ok");
        Connection p;
        ASSERT_TRUE(p.open(server(), "postgres", QString(), providerDb));
        p.exec("INSERT INTO SMUSer(UserName, Quantity, Price, Amount) VALUES('shop1', 100, 0.1, 10)");
        SaveSmsAccount(MainConnection(), {"shop1", "pw", "本店", true});
        // The report's drill opens the document window by its name.
        SetFormFactory([](const QString& name, QWidget* owner) -> QWidget* {
            // Looks the window up in the program's own list by its form name. A name not found
            // there gives null, so no window is opened.
            for (const WindowEntry& w : RetailWindows())
                if (w.formName == name) return w.factory(owner);
            return nullptr;
        });
    }
    void TearDown() override {
        // The factory is taken away again so that it does not stay in force for tests after this
        // one.
        SetFormFactory(nullptr);
        CrmWindowTest::TearDown();
    }
    // Opens a fresh connection each time, so it sees only what the approval has really committed.
    int sent() {
        Connection p;
        EXPECT_TRUE(p.open(server(), "postgres", QString(), providerDb));
        return p.scalar("SELECT COUNT(*) FROM SMSent").toInt();
    }
    // Opens the picker through the "…" of the current line and chooses the rows of the codes there.
    void pickThroughPicker(TfrmSendMsg1* w, const QStringList& codes, bool byKeyword) {
        bool ran = false;
        // The picker is modal, so the signal sent below does not return until it closes. The work
        // in it is therefore queued first and runs inside the picker's own event loop. If no
        // picker is up by then, `ran` stays false and the check at the end reports it.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TfrmSelectMsg*>(QApplication::activeModalWidget());
            if (!picker) return;
            ran = true;
            SaveShot(picker, intLanguage ? "select_msg_en" : "select_msg_zh");
            // The keyword path clears the supplier's tick first, because the supplier's name holds
            // an "M" as well and would be found with the members.
            if (byKeyword) {
                picker->chkSupplier->setChecked(false);
                picker->suicmbSelectType->setCurrentIndex(-1);
                TypeText(picker->suiCodeWhere, "M");
                QTest::mouseClick(picker->siobtQuery, Qt::LeftButton);
            }
            QTableView* view = picker->dbgSelect->view();
            // Rows already selected would be picked along with the wanted ones. The loop then adds
            // each row by its code, so the test does not depend on the order of the list.
            view->clearSelection();
            for (int r = 0; r < picker->dtsSelect->rowCount(); ++r)
                if (codes.contains(picker->dtsSelect->valueAt(r, "CardsCode").toString()))
                    view->selectionModel()->select(picker->dbgSelect->view()->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // This click takes over the chosen rows and closes the picker, which lets the waiting
            // signal return.
            QTest::mouseClick(picker->suibtSelect, Qt::LeftButton);
        });
        // The signal is sent for the current line, so the first recipient chosen lands there and
        // the others on the lines below it.
        emit w->dbgDetail->ellipsisClicked(w->dtsDetail->currentRow(), "CardsCode");
        EXPECT_TRUE(ran);
    }

    QString providerDb;
    FakeSoapServer soap;
};
TESSALY_BOTH_ENGINES(SendMsgWindowTest);

TEST_P(SendMsgWindowTest, PickSaveApproveAndDrillFromTheReport) {
    // Collects the texts of the message boxes, so a refusal can be read from the list and no box
    // waits for an answer.
    CrmMessages messages;
    // The pointer turns null if the window is destroyed, so the test never keeps a dangling one
    // after closing it.
    QPointer<TfrmSendMsg1> w = openWindow<TfrmSendMsg1>();
    w->resize(1000, 640);
    EXPECT_EQ(w->strUSer, "shop1");
    EXPECT_TRUE(w->bOtherA->isVisible());
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    EXPECT_EQ(w->dtsMain->text("TypeNo"), kSendNow);
    // A message sent now needs no date, so its input stays off until the method is changed.
    EXPECT_FALSE(w->dtSPBeginDate->isEnabled());
    // Saving without a text is refused with the focus in the text.
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("发送内容不能为空！"));
    // A save tidies away nameless lines, so after a refusal the 30 empty lines have to be there
    // for the typing to go on.
    EXPECT_EQ(w->dtsDetail->rowCount(), 30);
    w->suiDBMemo->setFocus();
    TypeText(w->suiDBMemo, QStringLiteral("会员日快乐"));
    // The members whose code has an "M", suppliers not ticked: the three members.
    w->dtsDetail->first();
    // The first pick starts on row 0 and fills two lines. The second call takes the then current
    // line, which must be row 2 for Y001 to land there.
    pickThroughPicker(w, {"M001", "M003"}, true);
    pickThroughPicker(w, {"Y001"}, false);
    EXPECT_EQ(w->dtsDetail->valueAt(0, "CardsCode").toString(), "M001");
    EXPECT_EQ(w->dtsDetail->valueAt(1, "CardsCode").toString(), "M003");
    EXPECT_EQ(w->dtsDetail->valueAt(2, "CardsCode").toString(), "Y001");
    // M003's number has ten digits: skipped when so ticked.
    w->chkSkipBadNumber->setChecked(true);
    messages.texts.clear();
    QTest::mouseClick(w->suitbSave, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    const QString number = w->dtsMain->text("OrderNo");
    EXPECT_EQ(number.mid(4, 2), "DX") << number.toStdString(); // after the organisation code
    // Two of the three picked recipients are stored, and none of the empty lines.
    EXPECT_EQ(MainConnection().scalar("SELECT COUNT(*) FROM SMOrderMember WHERE OrderNo=?", {number}).toInt(),
              2);
    SaveShot(w, "send_msg1_zh");

    // The waiting report lists it and opens it again by a double click.
    std::unique_ptr<TfrmRootReport> report(
        CreateRegisteredReport(*FindRegisteredReport("frmQryNotSendMsg"), nullptr));
    report->resize(1000, 500);
    report->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
    // The report has a row for each waiting recipient, not for each document, so one document
    // gives two rows.
    ASSERT_EQ(report->dtsReport->rowCount(), 2);
    EXPECT_EQ(report->dtsReport->valueAt(0, "OrderNo").toString(), number);
    SaveShot(report.get(), "qry_not_send_zh");
    // By the send method: a timed one finds none, the document's own both lines.
    auto* method = qobject_cast<QComboBox*>(report->QueryInput("suicmbTypeNo"));
    ASSERT_TRUE(method);
    // The order matters: the timed method comes first and empties the list, then the document's
    // own method fills it again, so the drill below has a row to start from.
    for (const auto& [index, rows] : {std::pair{1, 0}, std::pair{0, 2}}) {
        method->setCurrentIndex(index);
        QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
        EXPECT_EQ(report->dtsReport->rowCount(), rows) << index;
    }
    // The window is closed before the drill, so the one found by name afterwards must have been
    // opened by the report.
    w->close();
    QCoreApplication::processEvents();
    report->dtsReport->first();
    QTest::mouseClick(report->tbC, Qt::LeftButton); // "单据"
    QCoreApplication::processEvents();
    QPointer<TfrmSendMsg1> drilled = qobject_cast<TfrmSendMsg1*>(FindOpenWindow("frmSendMsg1"));
    ASSERT_TRUE(drilled);
    EXPECT_EQ(drilled->dtsMain->text("OrderNo"), number);

    // Approval queues both at the provider and tells its service.
    messages.texts.clear();
    QTest::mouseClick(drilled->suitbPrc, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    // Both stored recipients are queued. M003 was dropped by the save and never reaches the
    // provider.
    EXPECT_EQ(sent(), 2);
    EXPECT_EQ(drilled->dtsMain->asInt("CheckFlag"), 1);
    // Other requests may have reached the service as well, so the test looks for the one action
    // and does not count them.
    bool told = false;
    for (const FakeSoapRequest& r : soap.requests)
        if (r.soapAction.contains("ThreadUpdate")) told = true;
    EXPECT_TRUE(told);
    // Again: the button is off, and the approval itself refuses before the provider is reached.
    EXPECT_FALSE(drilled->suitbPrc->isEnabled());
    // Calls the approval directly, past the disabled button, so the rule is shown to hold without
    // the window's help. The refusal comes back as the returned text.
    EXPECT_EQ(drilled->AuditBill(), QStringLiteral("该单已审核，不能再次审核。"));
    EXPECT_EQ(sent(), 2);
    // Un-approved and approved again: nothing is queued twice.
    messages.texts.clear();
    // This button takes the approval back. The provider keeps its two rows, so the approval that
    // follows has to mark the document again without queueing anything.
    QTest::mouseClick(drilled->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(drilled->dtsMain->asInt("CheckFlag"), 0);
    QTest::mouseClick(drilled->suitbPrc, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(drilled->dtsMain->asInt("CheckFlag"), 1);
    EXPECT_EQ(sent(), 2);

    std::unique_ptr<TfrmRootReport> sentReport(
        CreateRegisteredReport(*FindRegisteredReport("frmQrySendMsg"), nullptr));
    sentReport->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(sentReport->suiBtQuery, Qt::LeftButton);
    // The report of sent messages has a row for each recipient too, and still shows two after two
    // approvals because the copy is replaced and not added to.
    EXPECT_EQ(sentReport->dtsReport->rowCount(), 2);
    drilled->close();
}

TEST_P(SendMsgWindowTest, TheWorkbookImportsOnlyWhileEditingAndTheTimedChoicesFollowTheMethod) {
    CrmMessages messages;
    QPointer<TfrmSendMsg1> w = openWindow<TfrmSendMsg1>();
    // No document is being edited yet, so the button has to refuse before it asks for a file; a
    // file dialog would hold up the test.
    QTest::mouseClick(w->btAA, Qt::LeftButton);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("非编辑状态，不能导入！"));
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    // Gives the path directly, which is the import without its file dialog. Adding a document
    // first puts the window into editing, the state the import asks for.
    w->ImportRecipients(QStringLiteral(TESSALY_RETAIL_FIXTURES "/sms_recipients.xls"));
    EXPECT_EQ(w->dtsDetail->valueAt(1, "HolderName").toString(), QStringLiteral("乙"));
    // The label counts recipients and not lines; the empty lines below them are left out.
    EXPECT_EQ(w->lbRecordCount->text(), "2");
    // "定时发送" opens the date, time and birthday choices; the birthday days with its choice.
    EXPECT_FALSE(w->RadioButton2->isEnabled());
    // Setting the index from code does not emit activated, the signal Qt sends when a user
    // chooses. It is sent by hand so that the window reacts as to a real choice.
    const auto choose = [&](int index) {
        w->suidbTypeNo->setCurrentIndex(index);
        emit w->suidbTypeNo->activated(index);
    };
    choose(1);
    EXPECT_EQ(w->dtsMain->text("TypeNo"), kSendTimed);
    EXPECT_TRUE(w->RadioButton2->isEnabled());
    EXPECT_TRUE(w->dtSPBeginDate->isEnabled());
    // The days ahead mean something only with a birthday, so choosing the timed method alone does
    // not open them; the birthday choice below does.
    EXPECT_FALSE(w->suiDBHeadDay->isEnabled());
    QTest::mouseClick(w->RadioButton2, Qt::LeftButton);
    EXPECT_TRUE(w->RadioButton2->isChecked());
    EXPECT_FALSE(w->RadioButton1->isChecked());
    EXPECT_TRUE(w->suiDBHeadDay->isEnabled());
    // The date and time inputs write the document's send time.
    w->dtSPBeginDate->setDate(QDate(2031, 5, 6));
    w->dtSPBeginTime->setTime(QTime(8, 15));
    EXPECT_EQ(w->dtsMain->asDateTime("TimingDate"), QDateTime(QDate(2031, 5, 6), QTime(8, 15)));
    w->resize(1000, 640);
    SaveShot(w, "send_msg1_birthday_zh");
    // Going back to sending now has to clear the time already chosen; otherwise it would be saved
    // with a document that does not use it.
    choose(0);
    EXPECT_FALSE(w->RadioButton2->isEnabled());
    EXPECT_TRUE(w->dtsMain->isNull("TimingDate"));
    // Cancelling ends the editing first, so the window closes without unsaved changes.
    QTest::mouseClick(w->suitbCancel, Qt::LeftButton);
    w->close();
}

TEST_P(SendMsgWindowTest, TheWindowThePickerAndTheReportsSpeakEnglish) {
    // The language is set before any window is made, so that captions and lists filled while it is
    // being built come out in English.
    intLanguage = 1;
    CrmMessages messages;
    QPointer<TfrmSendMsg1> w = openWindow<TfrmSendMsg1>();
    w->resize(1000, 640);
    QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
    // Used on the window, the picker and both reports. Only labels, buttons and grid columns that
    // can be seen are checked.
    const auto check = [](QWidget* root) {
        EXPECT_FALSE(HasChinese(root->windowTitle())) << root->windowTitle().toStdString();
        for (QLabel* l : root->findChildren<QLabel*>())
            if (l->isVisibleTo(root)) {
                EXPECT_FALSE(HasChinese(l->text())) << l->text().toStdString();
            }
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(root)) {
                EXPECT_FALSE(HasChinese(b->text())) << b->text().toStdString();
            }
        // All entries of a list are checked and not just the current one, since the others show
        // only when the list is opened.
        for (QComboBox* c : root->findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i)
                EXPECT_FALSE(HasChinese(c->itemText(i))) << c->itemText(i).toStdString();
        for (DataGrid* g : root->findChildren<DataGrid*>())
            for (int i = 0; i < g->columnCount(); ++i)
                if (g->isColumnVisible(i)) {
                    EXPECT_FALSE(HasChinese(g->column(i).caption)) << g->column(i).caption.toStdString();
                }
    };
    check(w);
    SaveShot(w, "send_msg1_en");
    bool ran = false;
    // Queued before the signal because the picker is modal. The queued call also has to close it,
    // or the signal below would never return and the test would hang.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TfrmSelectMsg*>(QApplication::activeModalWidget());
        if (!picker) return;
        ran = true;
        check(picker);
        SaveShot(picker, "select_msg_en");
        picker->reject();
    });
    emit w->dbgDetail->ellipsisClicked(0, "CardsCode");
    EXPECT_TRUE(ran);
    w->close();
    // Both reports are built from the catalogue by form name, as a user's menu choice would name
    // them, and shown before the check so that their controls count as visible.
    for (const char* form : {"frmQryNotSendMsg", "frmQrySendMsg"}) {
        std::unique_ptr<TfrmRootReport> report(CreateRegisteredReport(*FindRegisteredReport(form), nullptr));
        report->resize(1000, 500);
        report->show();
        QCoreApplication::processEvents();
        check(report.get());
        SaveShot(report.get(), QString::fromLatin1(form) + "_en");
    }
}
