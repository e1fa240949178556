/*
 * Sets up a working till for a test from the account the base fixture provides, and takes it down
 * again. SetUp opens both connections of the TDMFM singleton, fills the server one with shops and
 * cashiers and puts the same shop into the settings file and the globals; srv and cli then hand
 * out those connections. The singleton and the globals outlive a test, so SetUp and TearDown both
 * close and reset them. The message recorder works on its own, through the message handler.
 */
#include "tests/pos/PosTestSupport.h"

#include "core/CashierRights.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/data/LocalFile.h"
#include "pos/data/TillNumbering.h"

#include "core/ui/DataGrid.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QDir>

MessageRecorder::MessageRecorder(bool answerYes) : answer(answerYes) {
    // The handler keeps a pointer to this recorder, so it must be removed before the recorder
    // goes; the destructor does that.
    SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString& detail) {
        QString line = QString::number(type) + QStringLiteral("|") + message;
        if (!detail.isEmpty()) line += QStringLiteral("|") + detail;
        shown << line;
        // 6 stands for Yes and 7 for No. The field is read at each message, so a test can change
        // the answer midway.
        return answer ? 6 : 7;
    });
}

MessageRecorder::~MessageRecorder() {
    SetMessageHandler(nullptr);
}

void TillTest::SetUp() {
    DbTest::SetUp();
    pos::ResetPosGlobals();
    pos::strPosIniFile = pos::PosSettingsPath(dataFolder());
    QDir().mkpath(dataFolder() + QStringLiteral("/SysFile"));
    pos::TDMFM& dm = pos::TDMFM::instance();
    dm.closeAll();
    QString error;
    // A failed open returns from SetUp here: the test body is skipped, but TearDown still runs on
    // the half-built till.
    ASSERT_TRUE(dm.conServer.open(server(), engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QString(),
                                  QString(), accountDb(), &error))
        << error.toStdString();
    pos::OpenLocalFile(dm.conClient, pos::LocalFilePath(dataFolder()));
    pos::SetTillCode(dm.conClient, QStringLiteral("001"));
    Connection& s = dm.conServer;
    storeNo = QStringLiteral("ST1");
    s.exec(QStringLiteral("INSERT INTO JBStore (StoreNo, StoreCode, StoreName) VALUES (?, ?, ?)"),
           {storeNo, QStringLiteral("T01"), QStringLiteral("测试仓库")});
    s.exec(QStringLiteral("INSERT INTO QTShop (ShopNo, ShopCode, ShopNAme, StoreNo, IsRegist) VALUES (?,?,?,?,1)"),
           {QStringLiteral("S1"), QStringLiteral("01"), QStringLiteral("一号店"), storeNo});
    // S2 shares the store of S1 and differs in IsRegist, 0 against 1.
    s.exec(QStringLiteral("INSERT INTO QTShop (ShopNo, ShopCode, ShopNAme, StoreNo, IsRegist) VALUES (?,?,?,?,0)"),
           {QStringLiteral("S2"), QStringLiteral("02"), QStringLiteral("二号店"), storeNo});
    // Fewer rounds than new hashes take keep the fixture quick; they verify all the same.
    const QByteArray salt("0123456789abcdef");
    auto cashier = [&](const char* no, const char* code, const char* name, const char* shop, const char* pw) {
        s.exec(QStringLiteral("INSERT INTO QTCashier (CashierNo, CashierCode, CashierName, Password, ShopNo, "
                              "PremiumRate) VALUES (?,?,?,?,?,0)"),
               {QString::fromUtf8(no), QString::fromUtf8(code), QString::fromUtf8(name),
                HashPasswordWithSalt(QString::fromUtf8(pw), salt, 1000), QString::fromUtf8(shop)});
    };
    cashier("C001", "001", "甲", "S1", "a");
    cashier("C002", "002", "乙", "S1", "b");
    cashier("C101", "101", "丙", "S2", "c");
    QList<int> all;
    // Right numbers start at 1, so the last one equals the count. Only C001 is given them.
    for (int i = 1; i <= kCashierRightCount; ++i)
        all << i;
    ReplaceCashierRights(s, QStringLiteral("C001"), all);
    WriteIniString(ini(), QStringLiteral("SysSet"), QStringLiteral("ShopNo"), QStringLiteral("S1"));
    WriteIniString(ini(), QStringLiteral("SysSet"), QStringLiteral("StoreNo"), storeNo);
    pos::strPosShopNo = QStringLiteral("S1");
    pos::strPosShopCode = QStringLiteral("01");
}

void TillTest::TearDown() {
    // The account is still the base fixture's, so the till lets go of it before the base class
    // takes its turn.
    pos::TDMFM::instance().closeAll();
    pos::ResetPosGlobals();
    DbTest::TearDown();
}

Connection& TillTest::srv() {
    return pos::TDMFM::instance().conServer;
}

Connection& TillTest::cli() {
    return pos::TDMFM::instance().conClient;
}

QString TillTest::ini() const {
    return pos::PosSettingsPath(dataFolder());
}

void AddDemoRows(Connection& account) {
    // The scripts and the stock posting share one transaction, committed only after both have run.
    TransactionGuard tx(account);
    for (const QString& r : AccountScriptResources(true))
        if (r.startsWith(QLatin1String(":/db/newcomer/")) || r.startsWith(QLatin1String(":/db/demo/")))
            RunScriptText(account, ReadScriptResource(r));
    PostNewcomerOpeningStock(account);
    tx.commit();
}
