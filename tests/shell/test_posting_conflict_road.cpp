// Two workstations approving over the same goods at the same moment, on the
// operator's road: RunTessaly logged in (in Chinese, then in English), a
// receipt of two shirts entered in "采购入库单" (RG2, then RG1) and saved; as
// its approval button is pressed, a second workstation on its own connection
// approves a receipt of the same goods in the opposite order, both released
// by one gate. The window ends in success or in the program's sentence for a
// posting met by another, never the engine's text, and the stock is what the
// approved receipts add up to. The last round has the server undo the
// window's posting twice (as a deadlock does), so the sentence is shown.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReceiptRoad.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutKinds.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/db/Decimal.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Releases its parties together once all have arrived; a party left waiting
// longer than the bound (the other never came) goes on and is told so.
class ConflictGate {
  public:
    explicit ConflictGate(int parties) : m_left(parties) {}
    bool arriveAndWait() {
        std::unique_lock lock(m_mutex);
        if (--m_left == 0) {
            m_wake.notify_all();
            return true;
        }
        return m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_left <= 0; });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_left;
};

// A second shirt beside ReceiptBaseData's.
void ConflictBaseData(Connection& c) {
    ReceiptBaseData(c);
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"RG2"})) return;
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('RG2','R200',?,?,0,15,25)",
           {QStringLiteral("长裤"), QStringLiteral("件")});
}

// The other workstation's receipt, not yet approved: RG1 then RG2 into RW1.
QString OtherReceipt(Connection& c, const QString& number) {
    c.exec(
        "INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, StoreNo, Operator, InOutTypeNo, CollateType, "
        "Amount, CheckFlag, RedFlag, HasRed) VALUES(?,'2026-12-01 00:00:00','RS1','RW1','张三',1,0,0,0,0,0)",
        {number});
    int serial = 0;
    for (const char* g : {"RG1", "RG2"}) {
        ++serial;
        c.exec("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, Amount) "
               "VALUES(?,?,?,?,?,?)",
               {number, serial, g, 2 + serial, 10, 10 * (2 + serial)});
    }
    return number;
}

// The stock of the race's goods in every store (and colour and size), as
// stored and as the approved receipts add up to, without the zeros.
QString StockText(Connection& c, bool recomputed, bool colourSize) {
    QString sql;
    if (!recomputed)
        sql = colourSize ? "SELECT GoodsNo, StoreNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS"
                         : "SELECT GoodsNo, StoreNo, '', '', Quantity FROM CKCurrStore";
    else
        sql = colourSize
                  ? "SELECT d.GoodsNo, m.StoreNo, COALESCE(x.ColorNo,'001'), COALESCE(x.SizeNo,'001'), "
                    "COALESCE(x.Quantity, d.Quantity) FROM CKJHCheck m JOIN CKJHCheckDetail d "
                    "ON d.OrderNo = m.OrderNo LEFT JOIN CKJHCheckDetailCS x ON x.OrderNo = d.OrderNo "
                    "AND x.SerialNo = d.SerialNo WHERE m.CheckFlag = 1"
                  : "SELECT d.GoodsNo, m.StoreNo, '', '', d.Quantity FROM CKJHCheck m "
                    "JOIN CKJHCheckDetail d ON d.OrderNo = m.OrderNo WHERE m.CheckFlag = 1";
    std::map<QString, Decimal> sums;
    QSqlQuery q = c.query(sql);
    while (q.next()) {
        // The account's own demonstration stock is none of this race's.
        if (!q.value(0).toString().startsWith(QLatin1String("RG"))) continue;
        sums[QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString()}
                 .join('/')] += Decimal::fromVariant(q.value(4));
    }
    QStringList rows;
    for (const auto& [key, v] : sums)
        if (v != Decimal(0)) rows << key + "=" + v.toString();
    return rows.join(' ');
}

QString MessageOfBox(const QString& box) {
    // "type: title | message": the title and the message, as the user reads them.
    QString text = box.mid(box.indexOf(QStringLiteral(": ")) + 2);
    if (text.endsWith(QStringLiteral(" | "))) text.chop(3);
    return text;
}

class PostingConflictRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    QStringList boxes;
};
// Postings meet each other only on the server engine; the embedded one lets
// one writer in at a time.
INSTANTIATE_TEST_SUITE_P(Engines, PostingConflictRoadTest, testing::Values(Engine::PostgreSQL),
                         EngineTestName);

constexpr int kRacedRounds = 4; // then one round whose posting the server undoes twice

} // namespace

TEST_P(PostingConflictRoadTest, TheApprovalButtonEndsInSuccessOrInTheProgramsWordsAndTheStockAddsUp) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { Open, Enter, Saved, Approving, Done } step = Open;
        int round = 0, waits = 0, boxesBefore = 0, sentences = 0, successes = 0;
        bool approveReturned = false;
        QString number, otherNumber, otherError;
        QStringList failures;
        std::unique_ptr<ConflictGate> gate;
        std::thread other;
        const auto fail = [&](const QString& what) {
            failures << QStringLiteral("round %1 %2: %3").arg(round).arg(number, what);
        };
        QTimer shots;
        shots.setInterval(5);
        QWidget* lastShot = nullptr;
        QObject::connect(&shots, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
                if (!box || !box->isVisible() || box == lastShot) continue;
                lastShot = box;
                SaveShot(box, QStringLiteral("posting-conflict-box-%1-%2").arg(lang).arg(round));
            }
        });
        shots.start();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            TfrmInOutOrder* w = ActiveReceipt(main);
            switch (step) {
            case Open:
                ConflictBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKBuyOrder")));
                step = Enter;
                return false;
            case Enter:
                if (!w) return false;
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("RS01"));
                TypeAndEnter(w->suidbStoreName, QStringLiteral("RW"));
                w->dtsDetail->first();
                w->lineEntry().WMGoodsChosen(QStringLiteral("RG2"));
                w->dtsDetail->first();
                w->dtsDetail->setValue(QStringLiteral("Quantity"), 5 + round);
                w->dtsDetail->post();
                w->dtsDetail->setCurrentRow(1);
                w->lineEntry().WMGoodsChosen(QStringLiteral("RG1"));
                w->dtsDetail->setCurrentRow(1);
                w->dtsDetail->setValue(QStringLiteral("Quantity"), 7);
                w->dtsDetail->post();
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            case Saved: {
                if (!w || w->bSave->isEnabled() || c.transactionDepth() > 0) {
                    if (++waits > 200) {
                        fail(QStringLiteral("not saved"));
                        return true;
                    }
                    return false;
                }
                waits = 0;
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                if (c.scalar("SELECT COUNT(*) FROM CKJHCheckDetail WHERE OrderNo=?", {number}).toInt() != 2) {
                    fail(QStringLiteral("two lines stored"));
                    return true;
                }
                // The other workstation, ready on its own connection, waits at the gate.
                otherNumber =
                    OtherReceipt(c, QStringLiteral("OT%1%2").arg(language).arg(round, 3, 10, QChar('0')));
                gate = std::make_unique<ConflictGate>(2);
                otherError.clear();
                const QString server = TestServerFor(GetParam()), db = c.database();
                other = std::thread([&gate, &otherError, server, db, no = otherNumber] {
                    Connection oc;
                    if (!oc.open(server, "postgres", QString(), db)) {
                        otherError = QStringLiteral("no connection");
                        gate->arriveAndWait();
                        return;
                    }
                    DocumentEngine e(oc, PurchaseReceiptKind());
                    e.openBill(no);
                    if (!gate->arriveAndWait()) otherError = QStringLiteral("the window never started");
                    const QString error = e.approve();
                    if (!error.isEmpty()) otherError = error;
                    oc.close();
                });
                // The window's approval passes the gate at its first statement;
                // in the last round the server undoes its posting twice.
                const bool forced = round == kRacedRounds;
                auto pressed = std::make_shared<bool>(false), released = std::make_shared<bool>(false);
                auto undone = std::make_shared<int>(forced ? 2 : 0);
                ConflictGate* g = gate.get();
                c.setStatementHook([g, pressed, released, undone](const QString& sql) {
                    if (!*pressed) return; // a timer's statement before the button
                    if (!*released) {
                        *released = true;
                        g->arriveAndWait();
                    }
                    if (*undone > 0 && sql.contains(QLatin1String("CKCurrStore"), Qt::CaseInsensitive)) {
                        --*undone;
                        throw DbError(
                            QStringLiteral("ERROR:  deadlock detected\nDETAIL:  Process 4711 waits for "
                                           "ShareLock on transaction 815"),
                            QStringLiteral("40P01"), DbFailure::Conflict);
                    }
                });
                boxesBefore = boxes.size();
                approveReturned = false;
                Later(w, [w, &approveReturned, pressed] {
                    *pressed = true;
                    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
                    approveReturned = true;
                });
                step = Approving;
                return false;
            }
            case Approving: {
                if (!approveReturned) return false;
                c.setStatementHook({});
                other.join();
                const bool forced = round == kRacedRounds;
                if (!otherError.isEmpty()) fail(QStringLiteral("the other workstation: ") + otherError);
                if (c.scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {otherNumber}).toInt() != 1)
                    fail(QStringLiteral("the other workstation's receipt not approved"));
                const int approved =
                    c.scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {number}).toInt();
                const QStringList shown = boxes.mid(boxesBefore);
                const QString sentence =
                    TranslateText(QStringLiteral("其他工作站正在过帐相同的数据，本次操作没有保存，请重试！"));
                if (shown.isEmpty()) {
                    ++successes;
                    if (approved != 1) fail(QStringLiteral("no message, yet not approved"));
                    if (forced) fail(QStringLiteral("undone twice, yet no message"));
                } else {
                    ++sentences;
                    if (shown.size() != 1 || !MessageOfBox(shown.first()).endsWith(sentence) ||
                        MessageOfBox(shown.first()).contains(QLatin1String("deadlock")) ||
                        MessageOfBox(shown.first()).contains(QLatin1String("40P01")))
                        fail(QStringLiteral("shown: ") + shown.join(QStringLiteral(" / ")));
                    if (approved != 0) fail(QStringLiteral("refused, yet approved"));
                }
                if (!w || w->dtsMain->asInt(QStringLiteral("CheckFlag")) != approved)
                    fail(QStringLiteral("the window's receipt"));
                for (bool cs : {false, true})
                    if (StockText(c, false, cs) != StockText(c, true, cs))
                        fail(QStringLiteral("stock %1, approved receipts %2")
                                 .arg(StockText(c, false, cs), StockText(c, true, cs)));
                if (forced) SaveShot(&main, QStringLiteral("posting-conflict-%1").arg(lang));
                if (++round <= kRacedRounds) {
                    step = Enter;
                    return false;
                }
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        MainConnection().setStatementHook({});
        if (other.joinable()) other.join();
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // Every round ended one way or the other; the one undone twice in words.
        EXPECT_EQ(successes + sentences, kRacedRounds + 1);
        EXPECT_GE(sentences, 1);
    }
}
