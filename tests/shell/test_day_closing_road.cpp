// The retail day closing on the operator's road: RunTessaly from an empty
// data folder, the administrator logged in, in Chinese and in English. A till
// sale of the newcomer's shop, saved by the till's saving routine, is checked
// by "检查零售数据" and closed by "零售数据日结" from the main menu; a second
// sale is closed by the time written in Auto.ini, through the closing the
// start-up installed for the main window's timer.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/retail/closing/DaySaleClosing.h"
#include "backoffice/retail/closing/uQTDaySale_Total.h"
#include "backoffice/retail/uOARec.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/AutoDayClose.h"
#include "backoffice/shell/Main.h"
#include "db/PostingStockBill.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The Chinese left in a window's visible captions.
QStringList ClosingChineseIn(QWidget* w) {
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList out;
    if (w->windowTitle().contains(han)) out << w->windowTitle();
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && l->text().contains(han)) out << l->text();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->text().contains(han)) out << b->text();
    return out;
}

// A line of T-shirts of the newcomer's shop: colour and size numbers, pieces.
struct NewcomerLine {
    QString colorNo, sizeNo;
    int pieces;
};

// A sale of T-shirts in the newcomer's shop, as the till saves it.
void SaveNewcomerSale(Connection& c, const QString& orderNo, const QList<NewcomerLine>& lines) {
    DataSet header, detail;
    header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
    detail.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
    int pieces = 0;
    for (const NewcomerLine& l : lines) {
        detail.append();
        detail.setValue("OrderNo", orderNo);
        detail.setValue("SerialNo", detail.rowCount());
        detail.setValue("GoodsNo", "1111000011");
        detail.setValue("ColorNo", l.colorNo);
        detail.setValue("SizeNo", l.sizeNo);
        detail.setValue("Quantity", QVariant::fromValue(Decimal(l.pieces)));
        detail.setValue("Price", QVariant::fromValue(Decimal(59)));
        detail.setValue("Discount", QVariant::fromValue(Decimal(100)));
        detail.setValue("Amount", QVariant::fromValue(Decimal(59 * l.pieces)));
        detail.post();
        pieces += l.pieces;
    }
    header.append();
    header.setValue("OrderNo", orderNo);
    header.setValue("OrderDate", QDateTime::currentDateTime());
    header.setValue("StoreNo", "1111000001");
    header.setValue("ShopNo", "1111000001");
    header.setValue("CashierNo", "1111000001");
    header.setValue("Amount", QVariant::fromValue(Decimal(59 * pieces)));
    header.setValue("RealAmount", QVariant::fromValue(Decimal(59 * pieces)));
    header.setValue("CashAmount", QVariant::fromValue(Decimal(59 * pieces)));
    header.setValue("TotalFlag", 0);
    header.post();
    pos::SaleSaveSteps steps;
    steps.rowsOnly = true;
    const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, true, header, detail, false, steps);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

// A sale of T-shirts (white, S; one unless told) in the newcomer's shop.
void SaveNewcomerSale(Connection& c, const QString& orderNo, int pieces = 1) {
    SaveNewcomerSale(c, orderNo, {{"1111000001", "1111000001", pieces}});
}

// The timed closing a few seconds from now, written as Auto.ini writes it.
QDateTime TimeTheClosing() {
    const QDateTime at = QDateTime::currentDateTime().addSecs(2);
    QFile ini(AutoIniPath());
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write(QStringLiteral("[SysSet]\r\nAutoTime=%1\r\n").arg(AutoCloseClockText(at.time())).toUtf8());
    return at;
}

bool ClosingLogged(Connection& c, const QString& outcome) {
    return c.exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?",
                    {QStringLiteral("【零售数据日结】") + outcome + QStringLiteral("%")});
}

int ClosedFlag(Connection& c, const QString& orderNo) {
    return c.scalar("SELECT COALESCE(TotalFlag,0) FROM QTSaleOrder WHERE OrderNo=?", {orderNo}).toInt();
}

class DayClosingRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        QFile::remove(AutoIniPath());
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(DayClosingRoadTest);

} // namespace

TEST_P(DayClosingRoadTest, TheMenuAndTheTimedClosingCloseTheNewcomersSales) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        const QString first = QStringLiteral("ROAD%1A").arg(language);
        const QString second = QStringLiteral("ROAD%1B").arg(language);
        enum Step { Open, Check, Checked, Close, Closed, Timed, Done };
        Step step = Open;
        QStringList failures, chinese;
        QDateTime timedAt;
        int waited = 0;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            Connection& c = MainConnection();
            if (++waited > 600) {
                failures << QStringLiteral("stuck at step %1").arg(int(step));
                return true;
            }
            auto* dialog = VisibleTopLevel<TfrmQTDaySale_Total>();
            switch (step) {
            case Open:
                SaveNewcomerSale(c, first);
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("NQTDayCollate")); });
                step = Check;
                return false;
            case Check:
                if (!dialog) return false;
                if (language == 1) chinese += ClosingChineseIn(dialog);
                SaveShot(dialog, QStringLiteral("road-dayclosing-%1").arg(lang));
                boxes.clear();
                Later(dialog, [dialog] { QTest::mouseClick(dialog->btnCheckData, Qt::LeftButton); });
                step = Checked;
                return false;
            case Checked:
                if (boxes.isEmpty()) return false;
                if (!boxes.last().contains(language ? QStringLiteral("Check Retail Data")
                                                    : QStringLiteral("【检查零售数据】完毕！")))
                    return false;
                if (ClosedFlag(c, first) != 0) failures << QStringLiteral("the check closed the sale");
                Later(dialog, [dialog] { QTest::mouseClick(dialog->suiButton1, Qt::LeftButton); });
                step = Close;
                return false;
            case Close:
                if (ClosedFlag(c, first) != 1) return false;
                if (!c.exists("SELECT 1 FROM CKXSCheck WHERE DaySaleFlag=1 AND StoreNo='1111000001'"))
                    failures << QStringLiteral("no delivery written");
                step = Closed;
                return false;
            case Closed: {
                if (!dialog) return true;
                Later(dialog, [dialog] { dialog->close(); });
                // The timed closing: two seconds from now, written as Auto.ini writes it.
                SaveNewcomerSale(c, second);
                timedAt = QDateTime::currentDateTime().addSecs(2);
                QFile ini(AutoIniPath());
                if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    failures << QStringLiteral("no Auto.ini");
                ini.write(QStringLiteral("[SysSet]\r\nAutoTime=%1\r\n")
                              .arg(AutoCloseClockText(timedAt.time()))
                              .toUtf8());
                ini.close();
                step = Timed;
                return false;
            }
            case Timed:
                if (ClosedFlag(c, second) != 1) {
                    if (QDateTime::currentDateTime() > timedAt.addSecs(20)) {
                        failures << QStringLiteral("the timed closing did not run");
                        return true;
                    }
                    return false;
                }
                QFile::remove(AutoIniPath());
                step = Done;
                return false;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        chinese.removeDuplicates();
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString();
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
        boxes.clear();
    }
}

// The timed closing meets a sale past the stock at night: it refuses, the
// action log keeps the reason, and the next operator who logs in is told
// which goods and sale, in his language. The stock mended by an "其他入库单"
// and the day closed, the log-in after that says nothing.
TEST_P(DayClosingRoadTest, AnUnattendedClosingsFailureIsToldAtTheNextLogIn) {
    const QString sale = QStringLiteral("ROADSHORT");
    QStringList failures;
    // The night: twelve white S T-shirts sold, ten in stock.
    {
        QDateTime timedAt;
        bool saved = false;
        const int rc = RunLoggedIn(0, boxes, [&](TfrmMain&) -> bool {
            Connection& c = MainConnection();
            if (!saved) {
                SaveNewcomerSale(c, sale, 12);
                timedAt = TimeTheClosing();
                saved = true;
                return false;
            }
            if (ClosingLogged(c, QStringLiteral("失败"))) {
                if (ClosedFlag(c, sale) != 0)
                    failures << QStringLiteral("the refused closing closed the sale");
                QFile::remove(AutoIniPath());
                return true;
            }
            if (QDateTime::currentDateTime() > timedAt.addSecs(20)) {
                failures << QStringLiteral("no failure logged");
                return true;
            }
            return false;
        });
        EXPECT_EQ(rc, 0);
    }
    // The morning, in English: told at the log-in; the stock mended and the
    // day closed by the timer again.
    boxes.clear();
    {
        QString told;
        QDateTime timedAt;
        const int rc = RunLoggedIn(1, boxes, [&](TfrmMain&) -> bool {
            Connection& c = MainConnection();
            if (told.isEmpty()) {
                for (const QString& b : boxes)
                    if (b.contains(sale)) told = b;
                if (told.isEmpty())
                    failures << QStringLiteral("nothing told at the log-in: ") + boxes.join(" / ");
                if (told.isEmpty()) return true;
                TransactionGuard tx(c);
                c.exec(
                    "INSERT INTO CKOtherInOut(OrderNo, OrderDate, Operator, StoreNo, InOutFlag, InOutTypeNo) "
                    "VALUES('QRROAD01', ?, 'Administrator', '1111000001', 0, '')",
                    {QDateTime::currentDateTime()});
                c.exec(
                    "INSERT INTO CKOtherInOutDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, "
                    "Amount) VALUES('QRROAD01', 1, '1111000011', 3, 2, 25, 50)");
                c.exec("INSERT INTO CKOtherInOutDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                       "VALUES('QRROAD01', 1, '1111000001', '1111000001', 2)");
                PostStockBillApproval(c, "CKOtherInOut", "QRROAD01", "Administrator", false);
                tx.commit();
                timedAt = TimeTheClosing();
                return false;
            }
            if (ClosedFlag(c, sale) == 1) {
                QFile::remove(AutoIniPath());
                return true;
            }
            if (QDateTime::currentDateTime() > timedAt.addSecs(20)) {
                failures << QStringLiteral("the mended day did not close");
                return true;
            }
            return false;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(told.contains(QStringLiteral("【Retail Day Closing】"))) << told.toStdString();
        EXPECT_TRUE(told.contains(
            QStringLiteral("商品名称【纯棉T恤】颜色【白色】尺码【S】短缺数量: 2 单据编号: ROADSHORT")))
            << told.toStdString();
    }
    // The next log-in: nothing to tell.
    boxes.clear();
    {
        const int rc = RunLoggedIn(0, boxes, [&](TfrmMain&) -> bool { return true; });
        EXPECT_EQ(rc, 0);
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(sale) || b.contains(QStringLiteral("失败"))) << b.toStdString();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Six goods short at night: the reason is longer than one line of the action
// log, and the next operator is told all of it at the log-in, every goods and
// the closing sentence; no log line is longer than the log holds.
TEST_P(DayClosingRoadTest, AnUnattendedClosingsLongReasonIsToldWhole) {
    const QString sale = QStringLiteral("T01-20261215-000123"); // a till's number, as long as they come
    // Every colour and size of the T-shirt, twenty each: more than each one's stock.
    QList<NewcomerLine> lines;
    for (const char* color : {"1111000001", "1111000002"})
        for (const char* size : {"1111000001", "1111000002", "1111000003"})
            lines << NewcomerLine{color, size, 20};
    QStringList failures;
    {
        QDateTime timedAt;
        bool saved = false;
        const int rc = RunLoggedIn(0, boxes, [&](TfrmMain&) -> bool {
            Connection& c = MainConnection();
            if (!saved) {
                SaveNewcomerSale(c, sale, lines);
                timedAt = TimeTheClosing();
                saved = true;
                return false;
            }
            if (ClosingLogged(c, QStringLiteral("失败"))) {
                QFile::remove(AutoIniPath());
                return true;
            }
            if (QDateTime::currentDateTime() > timedAt.addSecs(20)) {
                failures << QStringLiteral("no failure logged");
                return true;
            }
            return false;
        });
        EXPECT_EQ(rc, 0);
    }
    boxes.clear();
    QString told;
    int longestLogLine = 0;
    {
        const int rc = RunLoggedIn(0, boxes, [&](TfrmMain&) -> bool {
            for (const QString& b : boxes)
                if (b.contains(sale)) told = b;
            longestLogLine = MainConnection().scalar("SELECT MAX(LENGTH(ActionContent)) FROM XTUserLog").toInt();
            return true;
        });
        EXPECT_EQ(rc, 0);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("【零售数据日结】失败！出错原因:"))) << told.toStdString();
    const struct {
        const char* color;
        const char* size;
        int short_;
    } goods[] = {{"白色", "S", 10}, {"白色", "M", 8}, {"白色", "L", 6},
                 {"黑色", "S", 5},  {"黑色", "M", 3}, {"黑色", "L", 1}};
    for (const auto& g : goods)
        EXPECT_TRUE(told.contains(QStringLiteral("商品名称【纯棉T恤】颜色【%1】尺码【%2】短缺数量: %3 单据编号: %4\r\n")
                                      .arg(QString::fromUtf8(g.color), QString::fromUtf8(g.size))
                                      .arg(g.short_)
                                      .arg(sale)))
            << g.color << g.size << '\n'
            << told.toStdString();
    // The last goods, then the closing sentence.
    EXPECT_TRUE(told.contains(QStringLiteral("尺码【L】短缺数量: 1 单据编号: ") + sale +
                              QStringLiteral("\r\n系统在检查库存时发生错误！某些商品可能产生负库存。"
                                             "如果允许负库存，请在帐套参数中设置。")))
        << told.toStdString();
    EXPECT_LE(longestLogLine, 400);
}

// The main window's two timers tick while a closing runs from its dialog
// (called from the closing's progress, as a stray event loop would let them
// through): the timed closing, due at that very second, starts no second
// closing, and the message poll shows no message and marks none read. Once
// the closing has ended the poll shows the message.
TEST_P(DayClosingRoadTest, ATimerTickWaitsWhileAClosingRuns) {
    const QString sale = QStringLiteral("ROADTICK");
    enum Step { Open, Close, Closing, Polled, Done };
    Step step = Open;
    int ticks = 0, timedRuns = 0, shownInside = 0, waited = 0;
    QStringList failures;
    const std::function<void()> installed = UnattendedDayClosingHook();
    const auto unread = [](Connection& c) {
        return c.scalar("SELECT COUNT(*) FROM FZOAInfo WHERE COALESCE(Flag,0)=0").toInt();
    };
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        Connection& c = MainConnection();
        if (++waited > 600) {
            failures << QStringLiteral("stuck at step %1").arg(int(step));
            return true;
        }
        auto* dialog = VisibleTopLevel<TfrmQTDaySale_Total>();
        switch (step) {
        case Open: {
            // The test ticks the timers itself from here on.
            main.Timer1->stop();
            main.Timer2->stop();
            const std::function<void()> program = UnattendedDayClosingHook();
            UnattendedDayClosingHook() = [&timedRuns, program] {
                if (DaySaleClosingRunning::active()) {
                    ++timedRuns; // counted, never run inside the running closing
                    return;
                }
                program();
            };
            SaveNewcomerSale(c, sale);
            c.exec("INSERT INTO FZOAInfo(SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag) "
                   "VALUES(?, ?, ?, '日结', '日结时收到的消息', 0)",
                   {strCurUserNo, strCurUserNo, QDateTime::currentDateTime()});
            Later(&main, [&main] { main.runMenuItem(QStringLiteral("NQTDayCollate")); });
            step = Close;
            return false;
        }
        case Close:
            if (!dialog) return false;
            QObject::connect(dialog->pgbBackup, &QProgressBar::valueChanged, dialog, [&ticks, &shownInside,
                                                                                  window = &main](int) {
                if (!DaySaleClosingRunning::active()) return;
                ++ticks;
                // The timed closing falls due at this second (or the next).
                const QTime now = QTime::currentTime();
                QFile ini(AutoIniPath());
                if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    ini.write(QStringLiteral("[SysSet]\r\nAutoTime=%1\r\nAutoTime2=%2\r\n")
                                  .arg(AutoCloseClockText(now), AutoCloseClockText(now.addSecs(1)))
                                  .toUtf8());
                ini.close();
                window->Timer1Timer();
                window->Timer2Timer();
                QFile::remove(AutoIniPath());
                if (VisibleWindow<TfrmOARec>()) ++shownInside;
            });
            Later(dialog, [dialog] { QTest::mouseClick(dialog->suiButton1, Qt::LeftButton); });
            step = Closing;
            return false;
        case Closing:
            if (ClosedFlag(c, sale) != 1) return false;
            if (unread(c) != 1) failures << QStringLiteral("the message was marked read during the closing");
            if (dialog) Later(dialog, [dialog] { dialog->close(); });
            main.Timer1->start();
            main.Timer2->start();
            step = Polled;
            return false;
        case Polled:
            if (!VisibleWindow<TfrmOARec>()) return false;
            step = Done;
            return false;
        case Done:
            return true;
        }
        return true;
    });
    UnattendedDayClosingHook() = installed;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(timedRuns, 0);
    EXPECT_EQ(shownInside, 0);
}
