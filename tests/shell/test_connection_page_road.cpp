// The log-in wizard's connection page on the operator's road: RunTessaly from
// an empty data folder, "上一步" from the account page to the connection page,
// the test server's address typed with an administrator the server lacks
// ("sa", the page's default), then with no server at the address, then with
// the server's administrator. A refusal says the server's reason in the
// program's words, with the server's own text beneath; the right
// administrator connects.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/Language.h"
#include "core/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class ConnectionPageRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(ConnectionPageRoadTest);

struct Attempt {
    const char* address; // "pg": the test server
    const char* administrator;
    const char* reason; // the program's words; empty: connects
    const char* serverSays;
};
const Attempt kAttempts[] = {
    {"pg", "sa", "服务器上没有这个管理员名。", "sa"},
    {"127.0.0.1:1", "postgres", "该地址上没有可连接的服务器。", "127.0.0.1"},
    {"pg", "postgres", "", ""},
};

} // namespace

TEST_P(ConnectionPageRoadTest, ARefusedConnectionSaysTheServersReasonInTheProgramsWords) {
    const QString pg = qEnvironmentVariable("TESSALY_TEST_PG");
    ASSERT_FALSE(pg.isEmpty()) << "TESSALY_TEST_PG names no server";
    QStringList boxes;
    int attempt = -1, ticks = 0;
    bool waiting = false;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) {
            ADD_FAILURE() << "the run did not end at attempt " << attempt;
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(boxes, true)) {
            waiting = false;
            return;
        }
        TfrmUseAccount* w = VisibleWizard();
        if (!w || waiting) return;
        if (w->page() == TfrmUseAccount::tbsSelectAccount && attempt < 0) {
            QTimer::singleShot(0, w->findChild<QPushButton*>("suibtLast"), &QPushButton::click);
            return;
        }
        if (w->page() != TfrmUseAccount::tbsConnect) return;
        if (++attempt == int(std::size(kAttempts))) {
            driver.stop();
            w->close();
            QApplication::quit();
            return;
        }
        const Attempt& a = kAttempts[attempt];
        w->suiSerName->setText(QLatin1String(a.address) == QLatin1String("pg") ? pg : QString::fromLatin1(a.address));
        w->suiSaName->setText(QString::fromLatin1(a.administrator));
        waiting = true;
        QTimer::singleShot(0, w->findChild<QPushButton*>("suibtCheckSave"), &QPushButton::click);
    });
    driver.start();
    RunTessaly();
    driver.stop();
    ASSERT_EQ(boxes.size(), int(std::size(kAttempts))) << boxes.join("\n").toStdString();
    for (int i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].toStdString());
        const Attempt& a = kAttempts[i];
        if (*a.reason) {
            EXPECT_TRUE(boxes[i].contains(TranslateText(QStringLiteral("连接失败！请检查输入是否正确。"))));
            EXPECT_TRUE(boxes[i].contains(TranslateText(QString::fromUtf8(a.reason))));
            EXPECT_TRUE(boxes[i].contains(QString::fromLatin1(a.serverSays)));
        } else {
            EXPECT_TRUE(boxes[i].contains(TranslateText(QStringLiteral("连接成功，你可以进行下一步操作。"))));
        }
    }
}
