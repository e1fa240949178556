// The document picker: its conditions against real rows on both engines, and
// the window driven offscreen (default days, status lock, number fragment,
// advanced-free query, detail following the list, choosing and quitting).

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/documents/SelectOrderConditions.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SelectSearch.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
QString day(int fromToday) {
    return QDate::currentDate().addDays(fromToday).toString("yyyy-MM-dd");
}

class SelectOrderTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        conn().exec("CREATE TABLE TPickOrder (OrderNo VARCHAR(30) NOT NULL PRIMARY KEY, OrderDate TIMESTAMP, "
                    "CheckFlag INTEGER, StopFlag INTEGER)");
        conn().exec("CREATE TABLE TPickLine (OrderNo VARCHAR(30) NOT NULL, GoodsName VARCHAR(50))");
        // Number, days from today (the time of day late), approved, stopped.
        struct Row {
            const char* no;
            int days;
            int check;
            int stop;
        } rows[] = {
            {"PK0012001", 0, 0, 0},  {"PK0012002", -15, 0, 0}, {"PK0012003", -16, 0, 0},
            {"PK0013001", -3, 1, 0}, {"PK%'01", -1, 0, 0},     {"PK0014001", -2, 0, 1},
        };
        for (const Row& r : rows) {
            conn().exec("INSERT INTO TPickOrder(OrderNo, OrderDate, CheckFlag, StopFlag) VALUES(?, ?, ?, ?)",
                        {QString::fromUtf8(r.no), day(r.days) + " 23:59:58", r.check, r.stop});
            conn().exec("INSERT INTO TPickLine(OrderNo, GoodsName) VALUES(?, ?)",
                        {QString::fromUtf8(r.no), QStringLiteral("货品%1").arg(QString::fromUtf8(r.no))});
        }
        addStatement("SQLTPickOrder",
                     "SELECT OrderNo, OrderDate, CheckFlag, StopFlag FROM TPickOrder WHERE %s "
                     "ORDER BY OrderNo",
                     {"OrderNo", "OrderDate", "CheckFlag"});
        addStatement("SQLTPickLine", "SELECT OrderNo, GoodsName FROM TPickLine WHERE %s",
                     {"OrderNo", "GoodsName"});
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    void addStatement(const QString& key, const QString& sql, const QStringList& fields) {
        conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES(?, ?, ?, ?)",
                    {key, key, QStringLiteral("单据选择"), sql});
        for (int i = 0; i < fields.size(); ++i)
            conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, KeyFlag) "
                        "VALUES(?, ?, ?, ?, ?)",
                        {key, i + 1, fields[i], fields[i], i == 0 ? 1 : 0});
    }
    QString found(const Condition& where) {
        QSqlQuery q = conn().query(
            SelectStatementText("SELECT OrderNo FROM TPickOrder WHERE %s ORDER BY OrderNo", where),
            where.values());
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        return keys.join(',');
    }
    static QStringList listed(const DataSet& ds) {
        QStringList keys;
        for (int r = 0; r < ds.rowCount(); ++r)
            keys << ds.valueAt(r, "OrderNo").toString();
        return keys;
    }
    // A picker over the test tables, shown; the test drives it, then it closes.
    std::unique_ptr<TfrmRootSelectOrder> shown(const Condition& preset) {
        auto p = std::make_unique<TfrmRootSelectOrder>();
        p->strMDataSQL = "SQLTPickOrder";
        p->strDDataSQL = "SQLTPickLine";
        p->strWhere = preset;
        p->show();
        QCoreApplication::processEvents();
        return p;
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(SelectOrderTest);
} // namespace

TEST(SelectOrderConditionsTest, ApprovedPresetsLockTheStatusInAnySpelling) {
    struct Case {
        const char* text;
        bool approved;
    } cases[] = {
        {" IsNull(CheckFlag,0)=1 ", true},
        {"isnull( checkflag , 0 ) = 1", true},
        {"COALESCE(a.CheckFlag,0)=1", true},
        {"a.CheckFlag=1 AND StopFlag=0", true},
        {" a.SupplierNo=? And a.StoreNo=? And CheckFlag=1 And COALESCE(RedFlag,0)<>1", true},
        {"StopFlag=0 AND\tcheckflag = 1", true},
        {"CheckFlag=10", false},
        {"COALESCE(CheckFlag,0)=0", false},
        {"RecheckFlag=1", false},
        {"", false},
        {"COALESCE(StopFlag,0)=0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetMeansApproved(Condition(QString::fromUtf8(c.text))), c.approved) << c.text;
}

TEST_P(SelectOrderTest, TheConditionsFindTheirDocuments) {
    const QDate today = QDate::currentDate();
    const QDate begin = PickerDefaultBegin(today);
    struct Case {
        PickerStatus status;
        const char* fragment;
        const char* keys;
    } cases[] = {
        // The default: the last 16 days, not approved (the 16th day back is out).
        {PickerStatus::Unapproved, "", "PK%'01,PK0012001,PK0012002,PK0014001"},
        {PickerStatus::Approved, "", "PK0013001"},
        {PickerStatus::All, "0012", "PK0012001,PK0012002"},
        {PickerStatus::All, "%'", "PK%'01"}, // characters, not a wildcard or a quote
        {PickerStatus::All, "  ", "PK%'01,PK0012001,PK0012002,PK0013001,PK0014001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(PickerQueryCondition(Condition(), c.status, true, begin, today,
                                             QString::fromUtf8(c.fragment))),
                  c.keys)
            << c.fragment;
    // A hidden status box filters nothing; the opener's condition always applies.
    EXPECT_EQ(found(PickerQueryCondition(Condition("COALESCE(StopFlag,0)=?", {0}), PickerStatus::Unapproved,
                                         false, begin, today, "")),
              "PK%'01,PK0012001,PK0012002,PK0013001");
    EXPECT_EQ(found(PickerDetailCondition("")), "");
}

TEST_P(SelectOrderTest, TheWindowListsChoosesAndQuits) {
    auto p = shown(Condition("COALESCE(StopFlag,0)=?", {0}));
    EXPECT_EQ(p->dbtBeginDate->text(), day(-15));
    EXPECT_EQ(p->dbtEndDate->text(), day(0));
    EXPECT_TRUE(p->suicmbStatus->isEnabled());
    EXPECT_EQ(listed(*p->dtsMain), QStringList({"PK%'01", "PK0012001", "PK0012002"}));
    // The detail shows the highlighted document's lines.
    ASSERT_EQ(p->dtsDetail->rowCount(), 1);
    EXPECT_EQ(p->dtsDetail->valueAt(0, "OrderNo").toString(), "PK%'01");
    p->dtsMain->setCurrentRow(2);
    ASSERT_EQ(p->dtsDetail->rowCount(), 1);
    EXPECT_EQ(p->dtsDetail->valueAt(0, "OrderNo").toString(), "PK0012002");

    // "全部" and a number fragment, by Enter in the number edit.
    p->suicmbStatus->setCurrentIndex(2);
    p->edtOrderNo->setFocus();
    QTest::keyClicks(p->edtOrderNo, "0013");
    QTest::keyClick(p->edtOrderNo, Qt::Key_Return);
    EXPECT_EQ(listed(*p->dtsMain), QStringList({"PK0013001"}));

    // A bad date is refused and the list stays.
    p->dbtBeginDate->setText("2026-13-40");
    p->btQuery->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "请选择【开始日期，结束日期】");
    EXPECT_EQ(listed(*p->dtsMain), QStringList({"PK0013001"}));

    p->btSelect->click();
    EXPECT_EQ(p->strOrderNo, "PK0013001");
    EXPECT_FALSE(p->isVisible());

    // Nothing matching: an empty list, an empty detail, and choosing gives nothing.
    auto q = shown(Condition("OrderNo=?", {"none"}));
    EXPECT_EQ(q->dtsMain->rowCount(), 0);
    EXPECT_EQ(q->dtsDetail->rowCount(), 0);
    q->btSelect->click();
    EXPECT_TRUE(q->strOrderNo.isEmpty());
    auto r = shown(Condition());
    r->suiButton6->click();
    EXPECT_TRUE(r->strOrderNo.isEmpty());
}

TEST_P(SelectOrderTest, AnApprovedPresetShowsApprovedDocumentsOnly) {
    auto p = shown(Condition("COALESCE(CheckFlag,0)=1"));
    EXPECT_EQ(p->suicmbStatus->currentIndex(), 1);
    EXPECT_FALSE(p->suicmbStatus->isEnabled());
    EXPECT_EQ(listed(*p->dtsMain), QStringList({"PK0013001"}));
}

TEST_P(SelectOrderTest, InEnglishTheWindowSpeaksEnglish) {
    auto zh = shown(Condition());
    SaveShot(zh.get(), "select-order-zh");
    intLanguage = 1;
    auto p = shown(Condition());
    SaveShot(p.get(), "select-order-en");
    EXPECT_EQ(p->windowTitle(), "Select Document");
    EXPECT_EQ(p->btQuery->text(), "Find");
    EXPECT_EQ(p->suicmbStatus->itemText(0), "Not Audited");
    EXPECT_EQ(p->suicmbStatus->itemText(2), "All");
    p->dbtEndDate->clear();
    p->btQuery->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Please select【Start Date，End Date】");
}

// A NUL character typed into the number is refused naming the input before
// any statement runs, alike on both engines (PostgreSQL would see its
// statement cut at the NUL and answer in its own words); the list stays.
TEST_P(SelectOrderTest, ANulInTheNumberIsRefusedNamingItBeforeAnyStatement) {
    auto p = shown(Condition("COALESCE(StopFlag,0)=?", {0}));
    const QStringList before = listed(*p->dtsMain);
    ASSERT_FALSE(before.isEmpty());
    int statements = 0;
    MainConnection().setStatementHook([&](const QString&) { ++statements; });
    p->edtOrderNo->setText(QStringLiteral("PK") + QChar(u'\0') + QStringLiteral("001"));
    p->btQuery->click();
    MainConnection().setStatementHook({});
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【单号】含有空字符（NUL），请删除后重试。")}));
    EXPECT_EQ(listed(*p->dtsMain), before);
    // A NUL that came with the opener's condition is named by the column it
    // is compared with, as the list shows it, never called a syntax error,
    // and nothing is listed from it.
    QStringList details;
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString& detail) {
        details << message + QLatin1Char('|') + detail;
        return 7;
    });
    auto q = shown(Condition("a.OrderNo = ?", {QStringLiteral("PK") + QChar(u'\0')}));
    EXPECT_EQ(details, QStringList({QStringLiteral("【OrderNo】含有空字符（NUL），请删除后重试。|")}));
    EXPECT_EQ(q->dtsMain->rowCount(), 0);
}
