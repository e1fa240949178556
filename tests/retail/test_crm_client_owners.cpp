// Sharing and moving clients: the owner markers, the log and its keys, and
// the candidate list of the share and move windows.

#include "core/Globals.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "db/ClientOwners.h"
#include "tests/support/TestDb.h"

namespace {
// A null of string type, to be told apart from an empty string: in OperatorRight null means the
// client is open to all operators, while "" hides it from ordinary ones.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

// The defaults let a case name just the leading inputs it needs; an input left empty sets no
// restriction. The order is code, name, type, level, source, status.
MoveShareQuery inputs(const QString& code = {}, const QString& name = {}, const QString& type = {},
                      const QString& level = {}, const QString& source = {}, const QString& status = {}) {
    MoveShareQuery q;
    q.clientCode = code;
    q.clientName = name;
    q.typeName = type;
    q.levelName = level;
    q.sourceName = source;
    q.statusName = status;
    return q;
}

// Sets the global flag for its own lifetime. The old value is saved in the initialiser, before the
// body overwrites it, and the destructor puts it back, so a test that fails midway restores it
// too.
struct OrgFlag {
    explicit OrgFlag(const QString& flag) : saved(strOrgDptNo) { strOrgDptNo = flag; }
    ~OrgFlag() { strOrgDptNo = saved; }
    QString saved;
};
} // namespace

// Each test gets four users and the flag 1111, adds clients with a given marker string, runs
// ChangeClientOwner and then reads the markers and the KHOPChange log back from the database.
class ClientOwnersTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // User 0021 is there because its number starts with 002: a comparison that ignores the end
        // of a number would confuse the two.
        for (const auto& [no, name] : {std::pair{"002", "张三"}, {"003", "李四"}, {"004", "王五"}, {"0021", "赵六"}})
            conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES(?, ?, ?)", {no, no, name});
    }
    // Code and name fall back to the client number when left empty, so a test that cares only
    // about markers gives two arguments. The marker is bound as a QVariant, which lets null and ""
    // reach the column as different values.
    void addClient(const QString& no, const QVariant& right, const QString& code = QString(),
                   const QString& name = QString()) {
        conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, OperatorRight) VALUES(?, ?, ?, ?)",
                    {no, code.isEmpty() ? no : code, name.isEmpty() ? no : name, right});
    }
    // Returns the QVariant itself and not a string, so a caller can still tell a null marker from
    // an empty one.
    QVariant rightOf(const QString& no) {
        return conn().scalar("SELECT OperatorRight FROM JBClient WHERE ClientNo = ?", {no});
    }
    int logRows() { return conn().scalar("SELECT COUNT(*) FROM KHOPChange").toInt(); }
    // A member, so the flag is in force from before SetUp until the fixture is destroyed.
    // Generated log keys start with it: 1111 and serial 1 give 11110001.
    OrgFlag org{QStringLiteral("1111")};
};
TESSALY_BOTH_ENGINES(ClientOwnersTest);

TEST_P(ClientOwnersTest, MarkersFollowTheModeForEveryStartingValue) {
    struct Case {
        const char* what;
        QVariant before;
        OwnerChangeMode mode;
        QString source;
        QStringList targets;
        QVariant after;
    };
    // Each operator is written as its number between two P, one after the other. The closing P
    // keeps 002 apart from 0021, since "P002P" does not occur in "P0021P". A move takes out every
    // marker of the source and then appends the targets that are missing: "P002PP004PP002P" from
    // 002 to 003 becomes "P004P" and then "P004PP003P".
    const QList<Case> cases = {
        {"share, open to all, stays open", kNull, OwnerChangeMode::Share, "", {"002"}, kNull},
        {"share, several targets, open stays open", kNull, OwnerChangeMode::Share, "", {"002", "003"}, kNull},
        {"share, present", "P002P", OwnerChangeMode::Share, "", {"002"}, "P002P"},
        {"share, absent", "P002P", OwnerChangeMode::Share, "", {"003"}, "P002PP003P"},
        {"share, several targets", "P002P", OwnerChangeMode::Share, "", {"003", "004"}, "P002PP003PP004P"},
        {"share, a longer number is another marker", "P0021P", OwnerChangeMode::Share, "", {"002"},
         "P0021PP002P"},
        {"share, empty (hidden) gets the target", "", OwnerChangeMode::Share, "", {"003"}, "P003P"},
        {"move, open to all goes to the target", kNull, OwnerChangeMode::Move, "002", {"003"}, "P003P"},
        {"move, present", "P002P", OwnerChangeMode::Move, "002", {"003"}, "P003P"},
        {"move, repeated source all removed", "P002PP004PP002P", OwnerChangeMode::Move, "002", {"003"},
         "P004PP003P"},
        {"move, source absent", "P004P", OwnerChangeMode::Move, "002", {"003"}, "P004PP003P"},
        {"move, several targets", "P002P", OwnerChangeMode::Move, "002", {"003", "004"}, "P003PP004P"},
        {"move, target already present", "P002PP003P", OwnerChangeMode::Move, "002", {"003"}, "P003P"},
        {"move, a longer number survives", "P0021PP002P", OwnerChangeMode::Move, "002", {"003"}, "P0021PP003P"},
        {"move by the administrator from a chosen operator", "P001PP002P", OwnerChangeMode::Move, "002",
         {"003"}, "P001PP003P"},
    };
    // Has to hold each user number the cases use as source or target; a missing one would give an
    // empty name without any error.
    const QMap<QString, QString> names = {{"002", "张三"}, {"003", "李四"}, {"004", "王五"}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case works on a client of its own, C1, C2 and so on, because the rows of earlier
        // cases stay in the tables. The log is read by client number for the same reason.
        const QString client = QStringLiteral("C%1").arg(++n);
        addClient(client, k.before);
        addClient(client + "x", "P002P"); // not chosen: never touched
        OwnerChange change;
        change.mode = k.mode;
        change.clientNos = {client};
        change.sourceUserNo = k.source;
        // A share has no source operator, so the log names the administrator as the former owner
        // in those cases.
        change.oldOpName = k.source.isEmpty() ? QStringLiteral("Administrator") : names.value(k.source);
        // The line break and the quotes are deliberate: the text is compared with the logged one
        // below and must come back unchanged.
        change.reasons = QStringLiteral("操作员：Administrator  共享客户\n因为 'x'");
        for (const QString& t : k.targets) change.targets << OwnerTarget{t, names.value(t)};
        const int before = logRows();
        // The result counts log rows, clients times targets, and not changed clients. With one
        // client it equals the number of targets even where the markers stay as they were.
        EXPECT_EQ(ChangeClientOwner(conn(), change), k.targets.size());
        // Null is compared separately, because toString() turns both null and "" into an empty
        // string and would hide a client changing from open to hidden.
        EXPECT_EQ(rightOf(client).isNull(), k.after.isNull());
        EXPECT_EQ(rightOf(client).toString(), k.after.toString());
        EXPECT_EQ(rightOf(client + "x").toString(), QStringLiteral("P002P"));
        // One log row per target, written whether or not the markers changed.
        ASSERT_EQ(logRows(), before + k.targets.size());
        DataSet log;
        log.open(conn(), "SELECT * FROM KHOPChange WHERE ClientNo = ? ORDER BY KHOPChangeNo", {client});
        // Row i belongs to target i because the rows are read by key and the keys are given out in
        // the order of the targets.
        for (int i = 0; i < k.targets.size(); ++i) {
            EXPECT_EQ(log.valueAt(i, "NewOpName").toString(), names.value(k.targets[i]));
            EXPECT_EQ(log.valueAt(i, "OldOpName").toString(), change.oldOpName);
            EXPECT_EQ(log.valueAt(i, "Reasons").toString(), change.reasons);
            EXPECT_EQ(log.valueAt(i, "ChangeType").toString(),
                      k.mode == OwnerChangeMode::Move ? QStringLiteral("转移") : QStringLiteral("共享"));
            EXPECT_FALSE(log.valueAt(i, "ChangeDate").isNull());
        }
    }
}

TEST_P(ClientOwnersTest, ManyClientsAndTargetsLogInTargetThenClientOrder) {
    addClient("A", "P002P");
    addClient("B", kNull);
    addClient("C", "P004P");
    OwnerChange change;
    change.mode = OwnerChangeMode::Share;
    change.clientNos = {"A", "B", "C", "A"}; // a repeated choice counts once
    change.targets = {{"003", "李四"}, {"004", "王五"}};
    change.oldOpName = "张三";
    // Three different clients times two targets make six rows; the repeated A would make eight if
    // it were not dropped.
    ASSERT_EQ(ChangeClientOwner(conn(), change), 6);
    EXPECT_EQ(rightOf("A").toString(), QStringLiteral("P002PP003PP004P"));
    EXPECT_TRUE(rightOf("B").isNull());
    // C already has 004, so the first target is appended and the second adds nothing, while both
    // are still logged.
    EXPECT_EQ(rightOf("C").toString(), QStringLiteral("P004PP003P"));
    DataSet log;
    log.open(conn(), "SELECT KHOPChangeNo, ClientNo, NewOpName FROM KHOPChange ORDER BY KHOPChangeNo");
    // Each entry is key, client and new owner run together. The keys rise through all clients of
    // the first target before the second target begins.
    const QStringList expected = {"11110001A李四", "11110002B李四", "11110003C李四",
                                  "11110004A王五", "11110005B王五", "11110006C王五"};
    QStringList got;
    for (int i = 0; i < log.rowCount(); ++i)
        got << log.valueAt(i, "KHOPChangeNo").toString() + log.valueAt(i, "ClientNo").toString() +
                   log.valueAt(i, "NewOpName").toString();
    EXPECT_EQ(got, expected);
}

TEST_P(ClientOwnersTest, AFailureAtAnyStatementChangesNothing) {
    addClient("A", "P002P");
    addClient("B", "P002PP004P");
    OwnerChange change;
    change.mode = OwnerChangeMode::Move;
    change.clientNos = {"A", "B"};
    change.sourceUserNo = "002";
    change.oldOpName = "张三";
    change.targets = {{"003", "李四"}, {"004", "王五"}};
    // Count the statements of one run, then undo it.
    int statements = 0;
    {
        // A trial run inside an outer transaction that is not committed, so its changes disappear
        // with the guard. The failure is set at statement 100000, far beyond what is run, which
        // turns the hook into a plain counter.
        TransactionGuard outer(conn());
        auto counter = FailStatementAt(conn(), 100000);
        ChangeClientOwner(conn(), change);
        statements = *counter;
        conn().setStatementHook({});
    }
    // Two clients and two targets mean four log rows and two changed clients; a count no higher
    // than six would suggest that the loop below misses steps.
    ASSERT_GT(statements, 6);
    // Stops the test if the trial run left anything behind, since each pass below relies on the
    // starting state.
    ASSERT_EQ(logRows(), 0);
    // The last statements belong to the last client's log row: every one may fail.
    for (int k = 1; k <= statements; ++k) {
        SCOPED_TRACE(k);
        FailStatementAt(conn(), k);
        EXPECT_THROW(ChangeClientOwner(conn(), change), DbError);
        // Taken off before the checks, which read through the same connection.
        conn().setStatementHook({});
        EXPECT_EQ(rightOf("A").toString(), QStringLiteral("P002P"));
        EXPECT_EQ(rightOf("B").toString(), QStringLiteral("P002PP004P"));
        EXPECT_EQ(logRows(), 0);
    }
    // And then it works.
    EXPECT_EQ(ChangeClientOwner(conn(), change), 4);
    // A loses 002 and gains both targets. B goes from "P002PP004P" to "P004P" and gains 003 only,
    // as 004 is already there.
    EXPECT_EQ(rightOf("A").toString(), QStringLiteral("P003PP004P"));
    EXPECT_EQ(rightOf("B").toString(), QStringLiteral("P004PP003P"));
}

TEST_P(ClientOwnersTest, LogKeysGrowPastTheirWidthAndStayInTheirFlag) {
    struct Case {
        const char* what;
        QStringList existing;
        int count;
        QStringList expected;
    };
    // A key is the flag followed by a serial of at least four digits, so 9999 is followed by
    // 111110000. The highest serial must be found by number: as text, "11119999" sorts after
    // "111110000", and the third case would go wrong. In 111100000123 the part after 1111 is
    // 00000123, whose leading zeros a serial grown past four digits can't have.
    const QList<Case> cases = {
        {"empty table", {}, 2, {"11110001", "11110002"}},
        {"9999 then the next", {"11119998", "11119999"}, 2, {"111110000", "111110001"}},
        {"a grown serial continues", {"11119999", "111110000"}, 1, {"111110001"}},
        {"another flag's rows are not ours", {"22229999", "222210000", "11110005"}, 1, {"11110006"}},
        {"a longer key of a longer flag is not a grown serial", {"11110007", "111100000123"}, 1, {"11110008"}},
        {"texts that are not digits are passed over", {"1111abcd", "11110003"}, 1, {"11110004"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The next number depends on the rows present, so each case starts from an empty table.
        conn().exec("DELETE FROM KHOPChange");
        for (const QString& key : k.existing) conn().exec("INSERT INTO KHOPChange(KHOPChangeNo) VALUES(?)", {key});
        EXPECT_EQ(NextSerialNos(conn(), "KHOPChange", "KHOPChangeNo", 4, k.count), k.expected);
    }
    // The one-at-a-time form keeps refusing a fifth digit.
    conn().exec("INSERT INTO KHOPChange(KHOPChangeNo) VALUES('11119999')");
    // The single form and the list form differ at this point: with 9999 taken, one throws while
    // the other goes on to five digits. Callers can't be switched from one to the other without a
    // change in behaviour.
    EXPECT_THROW(NextSerialNo(conn(), "KHOPChange", "KHOPChangeNo", 4), DbError);
    // Asking for no numbers is valid and gives an empty list, even with 9999 taken.
    EXPECT_TRUE(NextSerialNos(conn(), "KHOPChange", "KHOPChangeNo", 4, 0).isEmpty());
}

TEST_P(ClientOwnersTest, ShareAfter9999LogRowsKeepsWorking) {
    addClient("A", "P002P");
    conn().exec("INSERT INTO KHOPChange(KHOPChangeNo) VALUES('11119999')");
    OwnerChange change;
    change.clientNos = {"A"};
    change.targets = {{"003", "李四"}};
    EXPECT_EQ(ChangeClientOwner(conn(), change), 1);
    // The second share finds 003 already present and changes no marker, but it still logs a row.
    // It therefore needs a key after 111110000, which shows that numbering continues from a grown
    // serial.
    EXPECT_EQ(ChangeClientOwner(conn(), change), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM KHOPChange WHERE KHOPChangeNo IN ('111110000', '111110001')")
                  .toInt(),
              2);
}

TEST_P(ClientOwnersTest, CandidatesFollowTheInputsAndTheOperatorsVisibility) {
    conn().exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, AutoCode) VALUES('T1', '01', '华东', '0001')");
    conn().exec("INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('L1', '01', 'VIP')");
    conn().exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName) VALUES('S1', '01', '展会')");
    conn().exec("INSERT INTO KHBStatus(KHStatusNo, KHStatusCode, KHStatusNAme) VALUES('U1', '01', '活跃')");
    // One client per kind of visibility: A is open to all, B belongs to 002, C to 003, and D with
    // its empty marker is hidden from both. The codes and names carry %, _ and a quote, characters
    // that have a meaning in SQL.
    addClient("A", kNull, "A%1", "甲公司");
    addClient("B", "P002P", "AB1", "乙公司");
    addClient("C", "P003P", "C_1", "丙公司");
    addClient("D", "", "D1", "丁's");
    // B alone gets a type, level, source and status, so the case that gives all four can match no
    // other client.
    conn().exec("UPDATE JBClient SET TypeNo='T1', ClientLevelNo='L1', KHSoureceNo='S1', KHStatusNo='U1' "
                "WHERE ClientNo='B'");
    const Condition operator002 = ClientRightFilter(conn(), "002", "002").condition;
    // The administrator's code is read from the user marked with SystemFlag and not written down
    // here, so the test does not depend on what the base data calls it.
    const QString adminCode =
        conn().scalar("SELECT UserCode FROM JBUser WHERE SystemFlag = 1 ORDER BY UserNo").toString();
    const Condition admin = ClientRightFilter(conn(), "001", adminCode).condition;
    struct Case {
        const char* what;
        MoveShareQuery query;
        Condition visibility;
        QStringList expected;
    };
    // Inputs and visibility must both hold. Code "C" matches client C, but C belongs to 003, so
    // operator 002 gets nothing. With "A%" a wildcard reading would also return B, whose code is
    // AB1; only A, with the code A%1, may come back.
    const QList<Case> cases = {
        {"operator sees open and own", inputs(), operator002, {"A", "B"}},
        {"administrator sees all", inputs(), admin, {"A", "B", "C", "D"}},
        {"% in the code is literal", inputs("A%"), admin, {"A"}},
        {"the code in the other case", inputs("c_"), admin, {"C"}},
        {"the name in the other case", inputs("", "丁'S"), admin, {"D"}},
        {"_ in the code is literal", inputs("C_"), admin, {"C"}},
        {"a quote in the name", inputs("", "'s"), admin, {"D"}},
        {"type, level, source, status", inputs("", "", "华东", "VIP", "展会", "活跃"), admin, {"B"}},
        {"an input that matches nothing", inputs("", "", "", "", "", "无"), admin, {}},
        {"inputs never widen the visibility", inputs("C"), operator002, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DataSet d;
        P_MoveShareClient(conn(), MoveShareClientCondition(conn().dialect(), k.query, k.visibility), d);
        QStringList got;
        for (int i = 0; i < d.rowCount(); ++i) {
            got << d.valueAt(i, "ClientNo").toString();
            // Each candidate starts unselected, whatever the inputs were.
            EXPECT_EQ(d.valueAt(i, "SelectFlag").toInt(), 0);
        }
        EXPECT_EQ(got, k.expected);
        // Checked for empty results as well, since the columns must be there without any row. The
        // names are compared as spelled here, so CreaditNAme and the like have to stay the same in
        // the query.
        for (const char* column : {"ClientCode", "ClientName", "TypeName", "LevelName", "ClientKindName",
                                   "KHSoureceName", "KHStatusNAme", "CreaditNAme", "IndustryName", "Demand"})
            EXPECT_TRUE(d.hasField(column)) << column;
    }
}
