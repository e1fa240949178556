// A connection lost at the very commit of an approval, on the operator's
// road: RunTessaly from an empty data folder, the administrator logged in (in
// Chinese, then in English), "采购入库单" from the main menu, a receipt
// entered and saved, then its approval button pressed while the server ends
// the session at the commit. First the commit never reaches the server: the
// user reads that nothing was saved, and nothing was. Then, on the same
// receipt, the commit lands and only its answer is lost: the user reads that
// it was saved, and it was. Never the engine's own text.
//
// On the embedded engine there is no server session to lose; its counterpart
// is the file closed under the COMMIT, as the program meets a closed
// connection (the commit run first for the case whose commit landed).

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReceiptRoad.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QTimer>
#include <memory>

namespace {

struct CommitLossCase {
    const char* name;
    bool commitLands; // the COMMIT reached the server before the session ended
    const char* sentence;
};
const CommitLossCase kCommitLossCases[] = {
    {"not-saved", false, "提交时与服务器的连接中断，重新连接后查得本次操作没有保存，请重试！"},
    {"saved", true, "提交时与服务器的连接中断，重新连接后查得本次操作已保存。"},
};

// Pictures of every message box the run shows, taken as it appears (before
// the driver answers it), for a person to look at.
class BoxShots {
  public:
    explicit BoxShots(QString prefix) : m_prefix(std::move(prefix)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
                if (!box || !box->isVisible() || box == m_last) continue;
                m_last = box;
                SaveShot(box, QStringLiteral("%1-%2").arg(m_prefix).arg(++m_count));
            }
        });
        m_timer.start();
    }

  private:
    QString m_prefix;
    QTimer m_timer;
    QWidget* m_last = nullptr;
    int m_count = 0;
};

class CommitInDoubtRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(CommitInDoubtRoadTest);

// What a box recorded by AnswerMessageBox said.
QString MessageOf(const QString& box) {
    // "type: title | message": the title and the message, as the user reads them.
    QString text = box.mid(box.indexOf(QStringLiteral(": ")) + 2);
    if (text.endsWith(QStringLiteral(" | "))) text.chop(3);
    return text;
}

} // namespace

TEST_P(CommitInDoubtRoadTest, TheApprovalButtonSaysWhetherTheApprovalLandedWhenTheCommitLostItsConnection) {
    const bool postgres = GetParam() == Engine::PostgreSQL;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { Open, Enter, Saved, Approving, Done } step = Open;
        int k = 0, reconnections = 0, waits = 0, boxesBefore = 0;
        bool killed = false, approveReturned = false;
        QString number;
        QStringList failures;
        std::unique_ptr<Connection> killer;
        QVariant pid;
        const BoxShots shots(
            QStringLiteral("commit-in-doubt-box-%1-%2").arg(postgres ? "pg" : "sqlite", lang));
        QObject context;
        OnReconnected(&context, [&] { ++reconnections; });
        const auto fail = [&](const QString& what) {
            failures << QStringLiteral("%1 %2: %3").arg(kCommitLossCases[k].name, number, what);
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            TfrmInOutOrder* w = ActiveReceipt(main);
            const auto stored = [&](const char* sql) { return c.scalar(QString::fromLatin1(sql), {number}); };
            switch (step) {
            case Open:
                ReceiptBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKBuyOrder")));
                step = Enter;
                return false;
            case Enter:
                if (!w) return false;
                EnterReceipt(w);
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
                if (number.isEmpty() ||
                    stored("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?").toInt() != 0) {
                    fail(QStringLiteral("stored unapproved"));
                    return true;
                }
                // The session ends at the approval's COMMIT: before it is sent,
                // or once the server has committed it.
                const bool lands = kCommitLossCases[k].commitLands;
                killed = false;
                if (postgres) {
                    killer = std::make_unique<Connection>();
                    if (!killer->open(TestServerFor(GetParam()), "postgres", QString(), QString())) {
                        fail(QStringLiteral("no second connection"));
                        return true;
                    }
                    pid = c.scalar("SELECT pg_backend_pid()");
                }
                Connection* session = &c;
                c.setStatementHook([session, &killed, &killer, &pid, lands, postgres](const QString& sql) {
                    if (killed || !sql.trimmed().startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive))
                        return;
                    killed = true;
                    if (lands) session->exec(QStringLiteral("COMMIT"));
                    if (postgres) {
                        killer->exec("SELECT pg_terminate_backend(?, 10000)", {pid});
                        return;
                    }
                    session->close();
                    throw DbError(QStringLiteral("the database connection is not open"), QString(),
                                  DbFailure::ConnectionLost);
                });
                boxesBefore = boxes.size();
                approveReturned = false;
                reconnections = 0;
                Later(w, [w, &approveReturned] {
                    QTest::mouseClick(w->suitbPrc, Qt::LeftButton);
                    approveReturned = true;
                });
                step = Approving;
                return false;
            }
            case Approving: {
                if (!approveReturned) return false;
                c.setStatementHook({});
                killer.reset();
                const CommitLossCase& kase = kCommitLossCases[k];
                if (!killed) fail(QStringLiteral("the approval never reached its COMMIT"));
                if (reconnections != 1) fail(QStringLiteral("reconnections: %1").arg(reconnections));
                // One box, the program's sentence in the operator's language.
                const QStringList shown = boxes.mid(boxesBefore);
                if (shown.size() != 1 ||
                    MessageOf(shown.value(0)) != TranslateText(QString::fromUtf8(kase.sentence)))
                    fail(QStringLiteral("shown: ") + shown.join(QStringLiteral(" / ")));
                // What the database holds is what the sentence said.
                const int approved = kase.commitLands ? 1 : 0;
                if (stored("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?").toInt() != approved)
                    fail(QStringLiteral("CheckFlag"));
                const Decimal stock =
                    Decimal::fromVariant(c.scalar("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE "
                                                  "GoodsNo='RG1' AND StoreNo='RW1'"));
                const Decimal expected = Decimal::fromVariant(
                    c.scalar("SELECT COALESCE(SUM(d.Quantity),0) FROM CKJHCheckDetail d JOIN CKJHCheck m "
                             "ON m.OrderNo = d.OrderNo WHERE m.CheckFlag = 1 AND d.GoodsNo = 'RG1' AND "
                             "m.StoreNo = 'RW1'"));
                if (stock != expected)
                    fail(QStringLiteral("stock %1, approved %2").arg(stock.toString(), expected.toString()));
                // The window shows the receipt as it is stored.
                if (!w || w->dtsMain->asInt(QStringLiteral("CheckFlag")) != approved ||
                    w->imgCheck->isVisible() != bool(approved))
                    fail(QStringLiteral("the window's receipt"));
                SaveShot(&main, QStringLiteral("commit-in-doubt-%1-%2-%3")
                                    .arg(postgres ? "pg" : "sqlite", kase.name, lang));
                if (++k < int(std::size(kCommitLossCases))) {
                    // The same receipt, approved again.
                    step = Saved;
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
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}
