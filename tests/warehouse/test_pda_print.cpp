/*
 * Sends request lines to a print server over loopback sockets and checks the log line, the PDFs
 * that appear in a temporary folder and the closing of the connection. A line is a kind digit, a
 * document number and a line end; the server passes it to ProcessPDARequest, whose answer text is
 * what the log shows. The fixture fills the account and collects message boxes, and its waitUntil
 * keeps the event loop turning while socket work is pending. The later tests go through the window
 * with its ini file, or call ProcessPDARequest directly to compare what two users may read.
 */
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/warehouse/PdaPrint.h"
#include "backoffice/warehouse/uPDAPrint2.h"
#include "core/DMFM.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

// The hand-held print server on loopback: real sockets send requests, the
// server prints to the default printer, which here files every print as a
// PDF, and the PDFs are read back.
//
// The account: a transfer "DB甲01" (a Chinese character, sent as GBK) of a
// coat in red and blue from 总仓 to 门店, a delivery XS0001 of the coat and a
// stock-take PD0001 of it.
class PdaPrintTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        ASSERT_TRUE(prints.isValid());
        // Has to come before the first request: printCount() and printed() look only in this
        // folder.
        SetDefaultPrinterPdfFolder(prints.path());
        // Boxes are recorded and answered at once, so a test never waits for a click. The handler
        // captures this fixture, which is why TearDown takes it out again.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString& detail) {
            boxes << message + detail;
            return 7;
        });
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','01',?), ('W2','02',?)",
               {QStringLiteral("总仓"), QStringLiteral("门店")});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','C1',?), ('C2','C2',?)",
               {QStringLiteral("红色"), QStringLiteral("蓝色")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions) VALUES('G1','A100',?,1)",
               {QStringLiteral("羊毛外套")});
        c.exec("INSERT INTO CKMove(OrderNo, OrderDate, OutStoreNo, InStoreNo, CheckFlag) "
               "VALUES(?, '2026-12-01 00:00:00', 'W1', 'W2', 0)",
               {transfer});
        c.exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES('XS0001', "
               "'2026-12-02 00:00:00', 'W1', 0)");
        c.exec("INSERT INTO CKCheck(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES('PD0001', "
               "'2026-12-03 00:00:00', 'W1', 0)");
        // The three detail tables share these columns, so one pair of statements serves them all;
        // only the document number differs by table.
        for (const char* t : {"CKMoveDetail", "CKXSCheckDetail", "CKCheckDetail"}) {
            const QString no = QString(t) == "CKMoveDetail"      ? transfer
                               : QString(t) == "CKXSCheckDetail" ? QStringLiteral("XS0001")
                                                                 : QStringLiteral("PD0001");
            c.exec(QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity) "
                                  "VALUES(?, 1, 'G1', 1, 7)")
                       .arg(t),
                   {no});
            // The colour rows add up to the line above: 3 red + 4 blue = 7.
            c.exec(QStringLiteral("INSERT INTO %1CS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                                  "VALUES(?, 1, 'C1', '001', 3), (?, 1, 'C2', '001', 4)")
                       .arg(t),
                   {no, no});
        }
    }
    // The printer folder and the message handler are process-wide and point into this fixture, so
    // both are reset before it is destroyed.
    void TearDown() override {
        SetDefaultPrinterPdfFolder(QString());
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // Waits (running the event loop) until the condition holds; false after 20 s.
    static bool waitUntil(const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        // The condition is tested before the clock, so one that already holds returns true without
        // running the event loop. Sleeping alone would not do: the sockets change state only while
        // events are processed.
        while (!done()) {
            if (t.elapsed() > 20000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }
    // A terminal: connects to the port and sends the bytes.
    std::unique_ptr<QTcpSocket> send(quint16 port, const QByteArray& bytes) {
        // The caller must keep the returned socket, since destroying it drops the connection. The
        // check inside is an EXPECT because gtest's ASSERT macros need a function returning void.
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitUntil([&] { return s->state() == QAbstractSocket::ConnectedState; }));
        s->write(bytes);
        s->flush();
        return s;
    }
    QStringList printed() const {
        QStringList texts;
        // Sorted by file name, so printed().last() is the newest print only as long as the names
        // sort in printing order.
        for (const QString& f : QDir(prints.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
            texts << PdfPlainText(QDir(prints.path()).filePath(f));
        return texts;
    }
    int printCount() const { return int(QDir(prints.path()).entryList({"*.pdf"}, QDir::Files).size()); }

    QTemporaryDir prints;
    QStringList boxes;
    const QString transfer = QStringLiteral("DB甲01");
};

// Each case: the bytes a terminal sends, the log line's start, and what the
// print holds (nothing printed when empty).
TEST_P(PdaPrintTest, TerminalsRequestPrintsOverLoopback) {
    // Declared before the server so that it outlives it; the logLine handler holds a reference to
    // this list.
    QStringList log;
    PdaPrintServer server([this](const QString& line) { return ProcessPDARequest(conn(), line); });
    QObject::connect(&server, &PdaPrintServer::logLine, [&log](const QString& l) { log << l; });
    // Port 0 lets the system pick a free port, so the real number can be read only after start().
    ASSERT_TRUE(server.start(QStringLiteral("127.0.0.1"), 0));
    const quint16 port = server.port();
    // The first byte picks the kind: 1 a delivery, 2 a transfer, 3 a stock-take. The rest up to
    // the line end is the number, so "2XS0001" looks for a delivery's number among the transfers
    // and finds nothing.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString log;         // the log line, exactly
        QStringList printed; // texts the print holds; none: nothing printed
    };
    const Case cases[] = {
        {"a transfer, its number in GBK",
         "2" + ToGbk(transfer) + "\r\n",
         QStringLiteral("打印成功：") + transfer,
         {QStringLiteral("调拨单"), transfer, QStringLiteral("羊毛外套"), QStringLiteral("红色"),
          QStringLiteral("蓝色"), QStringLiteral("门店")}},
        {"a delivery",
         "1XS0001\r\n",
         QStringLiteral("打印成功：XS0001"),
         {QStringLiteral("销售出库单"), QStringLiteral("XS0001"), QStringLiteral("羊毛外套")}},
        {"a stock-take",
         "3PD0001\r\n",
         QStringLiteral("打印成功：PD0001"),
         {QStringLiteral("盘点单"), QStringLiteral("PD0001"), QStringLiteral("总仓")}},
        {"a number the kind does not have", "2XS0001\r\n", QStringLiteral("没有可打印的数据。XS0001"), {}},
        {"a quote in the number",
         "2DB'01' OR '1'='1\r\n",
         QStringLiteral("没有可打印的数据。DB'01' OR '1'='1"),
         {}},
        {"an unknown kind", "9DB0001\r\n", QStringLiteral("该模块没有SQL语句！ 9DB0001"), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        log.clear();
        // The PDFs of earlier cases stay in the folder, so a case is judged by the increase: one
        // more file, or none when k.printed is empty.
        const int before = printCount();
        auto terminal = send(port, k.bytes);
        ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
        EXPECT_EQ(log, QStringList{k.log});
        // The server closes the connection; nothing comes back.
        EXPECT_TRUE(waitUntil([&] { return terminal->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(terminal->readAll(), QByteArray());
        // Must stop the case on failure: without a new file, printed().last() would read an
        // earlier case's print, or fail on an empty list.
        ASSERT_EQ(printCount(), before + (k.printed.isEmpty() ? 0 : 1));
        if (!k.printed.isEmpty()) {
            const QString text = printed().last();
            for (const QString& t : k.printed)
                EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        }
    }
    // The requests, the one with quotes in its number included, leave the single transfer row from
    // SetUp in place.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CKMove").toInt(), 1);

    // An empty line: nothing logged, nothing printed; the server goes on.
    log.clear();
    const int before = printCount();
    auto empty = send(port, "\r\n");
    // An empty line logs nothing, so the closed connection is the only sign that the server has
    // dealt with it.
    EXPECT_TRUE(waitUntil([&] { return empty->state() == QAbstractSocket::UnconnectedState; }));
    auto after = send(port, "3PD0001\r\n");
    ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    // Comparing the whole list also proves the empty line silent: an entry from it would stand
    // before this one.
    EXPECT_EQ(log, QStringList{QStringLiteral("打印成功：PD0001")});
    EXPECT_EQ(printCount(), before + 1);
    // Refused requests report through the log as well; a message box would hold up the server
    // until someone answered it.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_P(PdaPrintTest, TwoTerminalsAtOnceAreBothPrintedInTurn) {
    QStringList log;
    PdaPrintServer server([this](const QString& line) { return ProcessPDARequest(conn(), line); });
    QObject::connect(&server, &PdaPrintServer::logLine, [&log](const QString& l) { log << l; });
    ASSERT_TRUE(server.start(QStringLiteral("127.0.0.1"), 0));
    // Both connected before either sends; the second line split in two writes.
    auto a = std::make_unique<QTcpSocket>(), b = std::make_unique<QTcpSocket>();
    a->connectToHost(QHostAddress::LocalHost, server.port());
    b->connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(waitUntil([&] {
        return a->state() == QAbstractSocket::ConnectedState && b->state() == QAbstractSocket::ConnectedState;
    }));
    // Half a request with no line end. Taken as complete it would ask for delivery "XS0"; it has
    // to wait for "001" and become "1XS0001", without mixing with the other terminal's line sent
    // in between.
    b->write("1XS0");
    b->flush();
    a->write("3PD0001\r\n");
    a->flush();
    b->write("001\r\n");
    b->flush();
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }));
    // Which terminal is served first is left open, so the lines are sorted before comparing:
    // PD0001 comes before XS0001.
    log.sort();
    EXPECT_EQ(log, QStringList({QStringLiteral("打印成功：PD0001"), QStringLiteral("打印成功：XS0001")}));
    const QStringList texts = printed();
    ASSERT_EQ(texts.size(), 2);
    // With two prints in all, one hit for each number means neither document was printed twice or
    // lost.
    EXPECT_EQ(texts.filter(QStringLiteral("PD0001")).size(), 1);
    EXPECT_EQ(texts.filter(QStringLiteral("XS0001")).size(), 1);
}

TEST_P(PdaPrintTest, ALineTooLongOrAConnectionTooSilentIsClosedWithALogLine) {
    QStringList log;
    PdaPrintServer server([this](const QString& line) { return ProcessPDARequest(conn(), line); });
    // Short enough to run out well within the 20 s that waitUntil allows.
    server.setSilenceTimeout(300);
    QObject::connect(&server, &PdaPrintServer::logLine, [&log](const QString& l) { log << l; });
    ASSERT_TRUE(server.start(QStringLiteral("127.0.0.1"), 0));
    // 301 bytes, the kind digit and 300 letters, with no line end: the server has to give up on
    // length, as no request is ever completed.
    auto longLine = send(server.port(), "2" + QByteArray(300, 'X'));
    ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("请求过长，连接已关闭：")))
        << log.first().toStdString();
    EXPECT_TRUE(waitUntil([&] { return longLine->state() == QAbstractSocket::UnconnectedState; }));
    log.clear();
    // Short and also unfinished, so only the silence can end this connection. The log was cleared
    // first, so log.first() below belongs to it.
    auto silent = send(server.port(), "2DB");
    ASSERT_TRUE(waitUntil([&] { return !log.isEmpty(); }));
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("连接超时，已关闭："))) << log.first().toStdString();
    EXPECT_TRUE(waitUntil([&] { return silent->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(printCount(), 0);
}

// The window: it listens on the configured address and port, keeps them when
// new ones cannot open or the port is empty, and logs in the program's language.
TEST_P(PdaPrintTest, TheWindowListensKeepsItsSettingsAndLogsInBothLanguages) {
    QTemporaryDir folder;
    // Set before the window is made. The file does not exist yet, which is the unconfigured state
    // the first window has to report.
    strIniFileName = QDir(folder.path()).filePath(QStringLiteral("ConfigServer.ini"));
    // Unconfigured: the hint, no server.
    {
        // This window lives in its own block so that its server is gone, and the port free again,
        // before the second window listens on the same saved port.
        TfrmPDAPrint2 w;
        w.show();
        EXPECT_EQ(boxes, QStringList{QStringLiteral("请设置IP和端口！")});
        EXPECT_FALSE(w.server()->isListening());
        // A free port saved: listening, and written to the file.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // Read before close(), because serverPort() gives 0 once the probe no longer listens; the
        // close in turn must precede the click, or the port would still be taken.
        const QString freePort = QString::number(probe.serverPort());
        probe.close();
        w.suiEdit1->setText(QStringLiteral("127.0.0.1"));
        w.suiEdit2->setText(freePort);
        w.suiButton1->click();
        ASSERT_TRUE(w.server()->isListening());
        EXPECT_EQ(ReadIniString(strIniFileName, QStringLiteral("服务器配置"), QStringLiteral("Port")),
                  freePort);
        SaveShot(&w, "window-frmPDAPrint2-zh");
        // An empty port: the hint, the server keeps listening.
        boxes.clear();
        w.suiEdit2->clear();
        w.suiButton1->click();
        EXPECT_EQ(boxes, QStringList{QStringLiteral("请输入Port")});
        EXPECT_TRUE(w.server()->isListening());
        // A port another program holds: the reason, the file keeps the port that worked.
        QTcpServer holder;
        // The holder listens until the block ends, so the window's attempt on this port is bound
        // to fail.
        ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
        boxes.clear();
        w.suiEdit2->setText(QString::number(holder.serverPort()));
        w.suiButton1->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("出错原因："))) << boxes.first().toStdString();
        // A port is saved only once it has opened; the second window depends on this, as it starts
        // from the same file.
        EXPECT_EQ(ReadIniString(strIniFileName, QStringLiteral("服务器配置"), QStringLiteral("Port")),
                  freePort);
    }
    // Configured, in English: listening from the showing, the log in English.
    boxes.clear();
    // Set before the window is built, so that the title and the log both come out in English.
    intLanguage = 1;
    TfrmPDAPrint2 w;
    w.show();
    // The saved address and port are enough: no hint appears and no button is clicked before the
    // server listens.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    ASSERT_TRUE(w.server()->isListening());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PDA Printing"));
    auto terminal = send(w.server()->port(), "3PD0001\r\n");
    ASSERT_TRUE(waitUntil([&] { return !w.Memo1->toPlainText().isEmpty(); }));
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("Printed: PD0001"));
    SaveShot(&w, "window-frmPDAPrint2-en");
    EXPECT_EQ(printCount(), 1);
}

// A transfer template changed in the designer to print the lines' cost:
// the clerk without "CostPriceView" reads "******" in its rows and sum, the
// administrator the figures.
TEST_P(PdaPrintTest, ATemplatePrintingCostsShowsThemOnlyToAnOperatorWithTheCostRight) {
    // 7 pieces at a cost of 7 make 49, which the print shows as "49.00".
    conn().exec("UPDATE CKMoveDetail SET CKPrice=7, CKAmount=49 WHERE OrderNo=?", {transfer});
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) "
                "VALUES('002', 'clerk', ?, 0, 0)",
                {QStringLiteral("店员")});
    QFile file(PdaTemplatePath(QStringLiteral("frmCKMove")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Guards the replacement below, which would silently change nothing if the template did not
    // name the field.
    ASSERT_TRUE(text.contains("frDBDataSet1.Amount"));
    // A plain text replacement, so an expression that sums the field changes with the row; the
    // clerk's two "******" rely on that.
    text.replace("frDBDataSet1.Amount", "frDBDataSet1.CKAmount");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    for (const char* user : {"002", "001"}) {
        SCOPED_TRACE(user);
        // Only the current user changes between the two rounds, so the cost right has to be looked
        // up for each request.
        strCurUserNo = QString::fromLatin1(user);
        const int before = printCount();
        // Called without a socket, so the number goes in as a QString and needs no GBK bytes.
        EXPECT_EQ(ProcessPDARequest(conn(), "2" + transfer), QStringLiteral("打印成功：") + transfer);
        ASSERT_EQ(printCount(), before + 1);
        const QString print = printed().last();
        const bool clerk = strCurUserNo == QLatin1String("002");
        EXPECT_EQ(print.contains("49.00"), !clerk) << print.toStdString();
        EXPECT_EQ(print.count("******"), clerk ? 2 : 0) << print.toStdString(); // the row and its sum
    }
}

TESSALY_BOTH_ENGINES(PdaPrintTest);
