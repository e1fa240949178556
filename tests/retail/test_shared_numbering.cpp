// Numbers that the back office and the tills take from one table: each table
// two routines number gets its numbers under one lock and in one form,
// whichever program takes them. The stored-value top-up is raced as it meets
// in a shop: the back office's top-up editor ("储值卡充值编辑", its save
// button) and a till's top-up (F5 in the card dialog, TopUpCard) released
// together, round after round, each on its own connection. The census below
// runs both routines of every such table at once.

#include "backoffice/retail/CardTopUps.h"
#include "backoffice/retail/RetailTillLists.h"
#include "backoffice/reports/PrintTemplateStore.h"
#include "backoffice/shell/BaseDataImport.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Password.h"
#include "core/Rights.h"
#include "core/db/Decimal.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/data/LocalFile.h"
#include "pos/sale/Cards.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/TypeText.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <barrier>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The one form of a record key of organisation 1111: the code and six digits.
const QRegularExpression kKeyForm(QStringLiteral("^1111\\d{6}$"));

class SharedNumberingTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        if (HasFatalFailure()) return;
        pos::ResetPosGlobals();
        for (const char* code : {"C1", "C2"})
            MainConnection().exec(
                "INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount, PointTotal, DownLogNo, "
                "StopFlag) VALUES(?, ?, ?, 0, 0, 1, 0)",
                {QStringLiteral("N") + code, QString::fromLatin1(code),
                 QString::fromUtf8(pos::kStoredValueCardType)});
    }
    void TearDown() override {
        pos::ResetPosGlobals();
        CrmWindowTest::TearDown();
    }
    // A till's local file, for the routines that follow the server's figure locally.
    QString localPath(int n) const { return dataFolder() + QStringLiteral("/till%1.mdb").arg(n); }
    QStringList column(const char* sql) {
        QStringList out;
        QSqlQuery q = MainConnection().query(QString::fromUtf8(sql));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};
TESSALY_BOTH_ENGINES(SharedNumberingTest);

} // namespace

// The back office's top-up saved with its button at the moment a till tops up
// a card: both land in every round, with distinct numbers of the one form, and
// the back office never reads "保存失败！".
TEST_P(SharedNumberingTest, ABackOfficeTopUpAndATillTopUpAtOnceBothLand) {
    constexpr int kRounds = 40;
    CrmMessages boxes;
    QStringList tillFailures;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        // The editor as the list opens it for a new top-up, typed in.
        TfrmAddCardAmountEdit e;
        e.strTableName = QStringLiteral("QTADDCardAmount");
        e.strTableKey = QStringLiteral("AddCardNo");
        e.strBaseSQL = OpenModuleSQL(MainConnection(), QStringLiteral("SQLQTAddCardAmount"));
        e.intEdit = 1;
        e.IniForm();
        for (const auto& [edit, text] : {std::pair{e.suidbCardNo, QStringLiteral("C1")},
                                         std::pair{e.suidbAddAmount, QStringLiteral("10")}}) {
            edit->setFocus();
            edit->selectAll();
            TypeText(edit, text);
            emit edit->editingFinished();
        }
        std::barrier together(2);
        std::thread till([&] {
            std::unique_ptr<Connection> server = openAccount();
            Connection local;
            pos::OpenLocalFile(local, localPath(1));
            together.arrive_and_wait();
            try {
                pos::TopUpCard(*server, local, QStringLiteral("C2"), Decimal(20), QStringLiteral("张三"),
                               QDate(2026, 12, 13));
            } catch (const std::exception& ex) {
                tillFailures << ExceptionText(ex);
            }
            local.close();
            server->close();
        });
        together.arrive_and_wait();
        e.suibtSave->click();
        till.join();
    }
    EXPECT_TRUE(tillFailures.isEmpty()) << tillFailures.join(" / ").toStdString();
    EXPECT_TRUE(boxes.texts.filter(QStringLiteral("保存失败")).isEmpty())
        << boxes.texts.join(" / ").toStdString();
    const QStringList keys = column("SELECT AddCardNo FROM QTADDCardAmount");
    EXPECT_EQ(keys.size(), 2 * kRounds);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    for (const QString& k : keys)
        EXPECT_TRUE(kKeyForm.match(k).hasMatch()) << k.toStdString();
    // Both cards got every top-up.
    EXPECT_EQ(
        Decimal::fromVariant(MainConnection().scalar("SELECT Amount FROM QTCards WHERE CardsCode='C1'")),
        Decimal(10 * kRounds));
    EXPECT_EQ(
        Decimal::fromVariant(MainConnection().scalar("SELECT Amount FROM QTCards WHERE CardsCode='C2'")),
        Decimal(20 * kRounds));
}

namespace {

// One routine that numbers a table: it takes its number on its own
// connection in a transaction of its own, writes what it numbered and
// commits; `local` is a till's local file where the routine is the till's.
// A counter's numbers that no row keeps go to `taken`.
using Taker = std::function<void(Connection& c, Connection& local, int round, QStringList& taken)>;

struct NumberedTable {
    const char* table;
    const char* what;
    Taker first, second;
    // The numbers the table holds after the rounds (one per taken number);
    // empty: the counter's numbers the routines took; none: change numbers.
    const char* numbers;
    // The one form (empty: a change number, which only has to be distinct).
    QRegularExpression form;
};

// The back office's record editor takes a key as its save does: the table's
// lock for the whole save, the key, the row.
void EditorAddsTopUp(Connection& c, Connection&, int round, QStringList&) {
    TransactionGuard tx(c, QStringLiteral("QTADDCardAmount"));
    const QString key = NextSerialNo(c, QStringLiteral("QTADDCardAmount"), QStringLiteral("AddCardNo"), 6);
    ApplyTopUpChange(c, {QString(), Decimal(), QStringLiteral("C1"), Decimal(round)});
    c.exec("INSERT INTO QTADDCardAmount(AddCardNo, CardsCode, Amount, Operator) VALUES(?, 'C1', ?, 'office')",
           {key, round});
    tx.commit();
}

} // namespace

// Every table two routines number, both routines released together on their
// own connections, round after round: every number is taken once, in the one
// form, and nothing is refused.
TEST_P(SharedNumberingTest, EveryTableTwoRoutinesNumberGivesDistinctNumbersOfOneForm) {
    MainConnection().exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, Password, DownLogNo) "
                          "VALUES('1111000001', '001', 'A', ?, 1)",
                          {HashPassword(QString())});
    const QRegularExpression any;
    const std::vector<NumberedTable> census = {
        {"QTADDCardAmount", "the back office's top-up editor and the till's top-up", EditorAddsTopUp,
         [](Connection& c, Connection& local, int round, QStringList&) {
             pos::TopUpCard(c, local, QStringLiteral("C2"), Decimal(round), QStringLiteral("till"),
                            QDate(2026, 12, 13));
         },
         "SELECT AddCardNo FROM QTADDCardAmount", kKeyForm},
        {"QTCards", "the back office's top-up (the card's change number) and the till's points service",
         EditorAddsTopUp,
         [](Connection& c, Connection& local, int round, QStringList&) {
             pos::AddCardPoints(c, local, QStringLiteral("C2"), Decimal(round));
         },
         nullptr, any},
        {"QTCashier", "the back office's cashier editor and the till's password change",
         [](Connection& c, Connection&, int, QStringList&) {
             TransactionGuard tx(c, QStringLiteral("QTCashier"));
             const qint64 n = NextChangeNo(c, QStringLiteral("QTCashier"), QStringLiteral("DownLogNo"));
             c.exec(
                 "INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, DownLogNo) VALUES(?, ?, 'B', ?)",
                 {NextSerialNo(c, QStringLiteral("QTCashier"), QStringLiteral("CashierNo"), 6),
                  QStringLiteral("B%1").arg(n), n});
             tx.commit();
         },
         [](Connection& c, Connection& local, int, QStringList&) {
             EXPECT_EQ(pos::ChangeCashierPassword(c, local, QStringLiteral("1111000001"), QString(),
                                                  QString(), QString()),
                       pos::PasswordChange::Changed);
         },
         nullptr, any},
        {"JBBill", "a document's save and the day closing's block of numbers",
         [](Connection& c, Connection&, int, QStringList& taken) {
             TransactionGuard tx(c);
             taken << GetBillNo(c, QStringLiteral("XSOrder"), 1);
             tx.commit();
         },
         [](Connection& c, Connection&, int, QStringList& taken) {
             TransactionGuard tx(c);
             taken << GetBillNos(c, QStringLiteral("XSOrder"), 2);
             tx.commit();
         },
         "", QRegularExpression(QStringLiteral("^XD\\d{8}-\\d{4}$"))},
        {"JBGoods", "a goods editor's key and code and an import's block of keys",
         [](Connection& c, Connection&, int, QStringList&) {
             TransactionGuard tx(c);
             const auto [key, code] = NextSerialNoAndCode(
                 c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6, QStringLiteral("GoodsCode"), 5);
             c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES(?, ?, 'g')", {key, code});
             tx.commit();
         },
         [](Connection& c, Connection&, int round, QStringList&) {
             TransactionGuard tx(c);
             int i = 0;
             for (const QString& key :
                  NextSerialNos(c, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 6, 2))
                 c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES(?, ?, 'i')",
                        {key, QStringLiteral("IMP-%1-%2").arg(round).arg(++i)});
             tx.commit();
         },
         "SELECT GoodsNo FROM JBGoods WHERE GoodsName IN ('g', 'i')", kKeyForm},
        {"QTCards", "the card editor's key and the base-data import of 会员资料",
         [](Connection& c, Connection&, int round, QStringList&) {
             TransactionGuard tx(c, QStringLiteral("QTCards"));
             const qint64 n = NextChangeNo(c, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
             c.exec("INSERT INTO QTCards(CardNo, CardsCode, CardType, HolderNAme, Amount, PointTotal, "
                    "DownLogNo, StopFlag) VALUES(?, ?, ?, 'editor', 0, 0, ?, 0)",
                    {NextSerialNo(c, QStringLiteral("QTCards"), QStringLiteral("CardNo"), 6),
                     QStringLiteral("ED-%1").arg(round), QString::fromUtf8(pos::kStoredValueCardType), n});
             tx.commit();
         },
         [](Connection& c, Connection&, int round, QStringList&) {
             ImportTable rows;
             rows.columns = QStringList{QStringLiteral("CardsCode"), QStringLiteral("HolderNAme")};
             for (int i = 1; i <= 2; ++i)
                 rows.rows << QVector<QVariant>{QStringLiteral("IM-%1-%2").arg(round).arg(i),
                                                QStringLiteral("import")};
             const ImportReport r =
                 ImportBaseRows(c, *ImportKindFor(QStringLiteral("会员资料")), rows,
                                {{QStringLiteral("CardsCode"), QStringLiteral("CardsCode")},
                                 {QStringLiteral("HolderNAme"), QStringLiteral("HolderNAme")}});
             EXPECT_EQ(r.imported, 2) << r.lines.join(' ').toStdString();
         },
         "SELECT CardNo FROM QTCards WHERE HolderNAme IN ('editor', 'import')", kKeyForm},
        {"XTReport", "the designer's new template and a design saved over a template deleted meanwhile",
         [](Connection& c, Connection&, int round, QStringList&) {
             AddPrintTemplate(c, QStringLiteral("census"), QStringLiteral("new %1").arg(round), "layout");
         },
         [](Connection& c, Connection&, int round, QStringList&) {
             StorePrintTemplateDesign(c, QStringLiteral("census"), QStringLiteral("99999"),
                                      QStringLiteral("kept %1").arg(round), "layout");
         },
         "SELECT ReportNo FROM XTReport WHERE ModuleNo = 'census'",
         QRegularExpression(QStringLiteral("^[1-9]\\d{2,}$"))},
    };
    constexpr int kRounds = 12;
    for (const NumberedTable& t : census) {
        SCOPED_TRACE(std::string(t.table) + ": " + t.what);
        std::mutex noteLock;
        QStringList refused, taken;
        QList<qint64> changeNumbers;
        // The change numbers of a table without a numbers statement are the
        // ones its rows carry after each round.
        const auto changeNumbersNow = [&](Connection& c) {
            QList<qint64> out;
            QSqlQuery q =
                c.query(QStringLiteral("SELECT DownLogNo FROM %1").arg(QString::fromLatin1(t.table)));
            while (q.next())
                out << q.value(0).toLongLong();
            return out;
        };
        // Each routine alone first, the second on the empty table: the one
        // form holds from the first number either routine takes.
        for (const Taker* alone : {&t.second, &t.first}) {
            std::unique_ptr<Connection> c = openAccount();
            Connection local;
            pos::OpenLocalFile(local, localPath(3));
            try {
                (*alone)(*c, local, 0, taken);
            } catch (const std::exception& ex) {
                refused << ExceptionText(ex);
            }
            local.close();
            c->close();
        }
        if (!t.numbers) changeNumbers = changeNumbersNow(MainConnection());
        for (int round = 1; round <= kRounds; ++round) {
            std::barrier together(2);
            const auto party = [&](const Taker& take, int n) {
                std::unique_ptr<Connection> c = openAccount();
                Connection local;
                pos::OpenLocalFile(local, localPath(n));
                QStringList mine;
                together.arrive_and_wait();
                try {
                    take(*c, local, round, mine);
                } catch (const std::exception& ex) {
                    std::lock_guard lock(noteLock);
                    refused << ExceptionText(ex);
                }
                {
                    std::lock_guard lock(noteLock);
                    taken << mine;
                }
                local.close();
                c->close();
            };
            std::thread a([&] { party(t.first, 1); });
            std::thread b([&] { party(t.second, 2); });
            a.join();
            b.join();
            if (!t.numbers) {
                // Two changes of a round never share a number, nor meet an earlier one.
                const QList<qint64> now = changeNumbersNow(MainConnection());
                qint64 top = 0;
                for (const qint64 n : changeNumbers)
                    top = std::max(top, n);
                QList<qint64> fresh;
                for (const qint64 n : now)
                    if (n > top) fresh << n;
                EXPECT_EQ(fresh.size(), 2) << "round " << round;
                EXPECT_EQ(QSet<qint64>(fresh.begin(), fresh.end()).size(), fresh.size()) << "round " << round;
                changeNumbers << now;
            }
        }
        EXPECT_TRUE(refused.isEmpty()) << refused.join(" / ").toStdString();
        if (t.numbers) {
            const QStringList numbers = *t.numbers ? column(t.numbers) : taken;
            EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
            EXPECT_GE(numbers.size(), 2 * kRounds + 2);
            for (const QString& n : numbers)
                EXPECT_TRUE(t.form.match(n).hasMatch()) << n.toStdString();
        }
    }
}
