// The till on its own road (RunQTKorvan, the cashier's keys) where the server
// goes away in the middle of a payment, where an offline sale went past the
// server's stock, and where a shift's cash must come from its sales: the
// busy windows the till shows meanwhile (the splash while it connects, the
// progress window of the download and of the upload) are recorded with their
// texts.

#include <cstdio>
#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/Screenshot.h"

#include "core/Globals.h"
#include "core/db/Decimal.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/Root.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/shift/uShowOverMsg.h"
#include "pos/uQTSale.h"
#include "pos/uShowMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace pos;
using namespace tilldrive;

namespace {

// Records the text of every busy window as it is painted ("splash|text" or
// "progress|text"), each distinct text once in a row.
class BusyWindowRecorder : public QObject {
  public:
    BusyWindowRecorder() { qApp->installEventFilter(this); }
    ~BusyWindowRecorder() override { qApp->removeEventFilter(this); }
    QStringList shown;
    QString joined() const { return shown.join(QStringLiteral(" / ")); }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint && e->type() != QEvent::Show) return false;
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || label->objectName() != QLatin1String("lblMsg")) return false;
        auto* window = qobject_cast<TfrmShowMessage*>(label->window());
        if (!window) return false;
        const QString line =
            (qobject_cast<TfrmSplash*>(window) ? QStringLiteral("splash|") : QStringLiteral("progress|")) +
            label->text().remove(QLatin1Char('\r'));
        if (shown.isEmpty() || shown.last() != line) shown << line;
        return false;
    }
};

class TillMendsRoadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
        AddDemoRows(conn());
        registerAccount(QStringLiteral("零售帐套"), 1);
        choices.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
        choices.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
    }
    void TearDown() override {
        // The pictures stay: the SQLite and PostgreSQL runs of a test go at
        // the same moment from one program folder, and removing them here
        // would pull them from under the other run's sale screen.
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }
    // The server goes away as it would in the middle of a sale: its session
    // ended by the server (PostgreSQL), its file no longer reachable (SQLite).
    void cutServer() {
        if (engine() == Engine::PostgreSQL)
            conn().exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname=current_database() AND pid<>pg_backend_pid()");
        else
            TDMFM::instance().conServer.close();
    }
    // A picture in the program's SysFile folder, removed after the test.
    void addPicture(const QString& name, Qt::GlobalColor colour) {
        QDir().mkpath(ProgramSysFileDir());
        const QString file = QDir(ProgramSysFileDir()).filePath(name + QStringLiteral(".jpg"));
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(colour);
        // Written under a name of this process and renamed into place, so the
        // other engine's run of this test never reads a half-written file.
        const QString part = file + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(image.save(part, "JPG"));
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
            QFile::remove(part);
        ASSERT_TRUE(QFile::exists(file));
    }
    RoadChoices choices;
};
TESSALY_BOTH_ENGINES(TillMendsRoadTest);

// The shift is opened (F2, cash 100), then (`sell`) the sale screen (F6); the
// test's own steps drive the sale screen, then the driver closes the till.
struct Road {
    enum Stage { Start, ShiftOpened, Selling, Leaving, Done } stage = Start;
};

bool OpenShiftAndSale(Road& road, const TillAct& act, const std::function<bool(QWidget*)>& busy,
                      bool sell = true) {
    if (auto* cash = Visible<TfrmGetBoxMoney>(); cash && !busy(cash)) {
        act(cash, [cash, &road] {
            cash->suiEdtInput->setText(QStringLiteral("100"));
            cash->btnOK->click();
            road.stage = Road::ShiftOpened;
        });
        return true;
    }
    if (auto* main = Visible<TfrmMain>(); main && !busy(main) && main->isVisible()) {
        if (road.stage == Road::Start) {
            act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
            return true;
        }
        if (road.stage == Road::ShiftOpened && sell) {
            road.stage = Road::Selling;
            act(main, [main] { QTest::keyClick(main, Qt::Key_F6); });
            return true;
        }
        if (road.stage == Road::Leaving) road.stage = Road::Done;
    }
    return false;
}

} // namespace

// The server is lost while the payment dialog is open: the save fails, the
// till finds the server gone and offers offline selling in its own words
// (the engine's text goes to the action log once the till is back online);
// taken, the sale is kept in the local file (with its UploadID, so a commit
// that did happen is never sent twice) and the screen sells offline. The
// order's time is the till's own: the dead server is not asked for it.
TEST_P(TillMendsRoadTest, ALostServerDuringPaymentTurnsToOfflineSellingAndKeepsTheSale) {
    addPicture(QStringLiteral("TopPhoto"), Qt::darkBlue);
    addPicture(QStringLiteral("SalePhoto"), Qt::darkGreen);
    QStringList boxes;
    Road road;
    enum { Scan, Pay, Paid } sale = Scan;
    QString orderNo, modeAfter, modeBack, topStyle, panelStyle;
    int localSales = -1, localWithUploadId = -1;
    bool mainShown = false, switchedBack = false;
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
            if (sale == Paid) {
                // Still open after the payment: the sale was not kept; the failure is in the boxes.
                act(pay, [pay] { pay->btnCancel->click(); });
                return true;
            }
            act(pay, [this, pay, &sale] {
                cutServer();
                pay->suiEdtReciveAmount->setText(QStringLiteral("100"));
                QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                sale = Paid;
            });
            return true;
        }
        if (auto* screen = Visible<TfrmQTSale>(); screen && !busy(screen)) {
            if (sale == Scan) {
                sale = Pay;
                act(screen, [screen, &orderNo, &topStyle, &panelStyle] {
                    topStyle = screen->pnlTop->styleSheet();
                    panelStyle = screen->Panel1->styleSheet();
                    orderNo = screen->lblOrderNo->text();
                    screen->suiEdtGoods->setText(QStringLiteral("6920000000010102"));
                    QTest::keyClick(screen->suiEdtGoods, Qt::Key_Return);
                    SaveShot(screen, "till_sale_pictures_zh");
                });
            } else if (sale == Pay) {
                act(screen, [screen] { QTest::keyClick(screen->suiEdtGoods, Qt::Key_F12); });
            } else if (road.stage == Road::Selling && switchedBack) {
                road.stage = Road::Leaving;
                modeBack = screen->lblConnectSever->text();
                act(screen, [screen] { QTest::keyClick(screen->suiEdtGoods, Qt::Key_Escape); });
            } else if (road.stage == Road::Selling) {
                switchedBack = true;
                modeAfter = screen->lblConnectSever->text();
                Connection& local = TDMFM::instance().conClient;
                localSales =
                    local.scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo=?", {orderNo}).toInt();
                localWithUploadId =
                    local
                        .scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo=? AND UploadID<>''",
                                {orderNo})
                        .toInt();
                act(screen, [screen] {
                    QTest::keyClick(screen->suiEdtGoods, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
                });
            }
            return true;
        }
        return mainShown && OpenShiftAndSale(road, act, busy);
    };
    const int rc = RunTill(
        choices, boxes, [](TfrmMain&) {}, mainShown, steps);
    const QString said = boxes.join(" / ");
    EXPECT_EQ(rc, 0) << said.toStdString();
    EXPECT_EQ(road.stage, Road::Done) << said.toStdString();
    // The offer is asked in the program's words alone, and once; taken, no
    // "保存单据失败！" follows.
    const QStringList offers = boxes.filter(QStringLiteral("是否进入【断网销售】吗？"));
    ASSERT_EQ(offers.size(), 1) << said.toStdString();
    QString offer = offers[0].section(QLatin1Char('|'), 1);
    offer.remove(QLatin1Char('|')).remove(QLatin1Char('\n'));
    EXPECT_EQ(offer, QStringLiteral("连接服务器失败，不能进行【连网销售】！系统进入【断网销售】模式。"
                                    "是否进入【断网销售】吗？"))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("保存失败！"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("保存单据失败！"))) << said.toStdString();
    EXPECT_EQ(modeAfter, QStringLiteral("断网模式"));
    // Back online, the engine's own text is in the action log.
    EXPECT_EQ(modeBack, QStringLiteral("连网模式")) << said.toStdString();
    const QString logged = conn()
                               .scalar("SELECT ActionContent FROM XTUserLog WHERE ActionContent LIKE ?",
                                       {QStringLiteral("保存失败！%")})
                               .toString();
    EXPECT_GT(logged.size(), QStringLiteral("保存失败！ ").size()) << logged.toStdString();
    EXPECT_EQ(localSales, 1) << said.toStdString();
    EXPECT_EQ(localWithUploadId, 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo=?", {orderNo}).toInt(), 0);
    // The sale screen's two pictures.
    EXPECT_TRUE(topStyle.contains(QStringLiteral("TopPhoto.jpg"))) << topStyle.toStdString();
    EXPECT_TRUE(panelStyle.contains(QStringLiteral("SalePhoto.jpg"))) << panelStyle.toStdString();
}

// The server goes away while the till stands at its main window: the shift's
// key (F2) meets the lost connection, the till connects again without showing
// the engine's text (which goes to the action log), and F2 opens the shift.
TEST_P(TillMendsRoadTest, ALostServerAtTheMainWindowIsConnectedAgain) {
    QStringList boxes;
    Road road;
    bool mainShown = false, cut = false;
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* main = Visible<TfrmMain>(); main && !busy(main) && mainShown && !cut) {
            cut = true;
            act(main, [this, main] {
                cutServer();
                QTest::keyClick(main, Qt::Key_F2);
            });
            return true;
        }
        return road.stage == Road::Start && mainShown && cut && OpenShiftAndSale(road, act, busy, false);
    };
    const int rc = RunTill(
        choices, boxes, [](TfrmMain&) {}, mainShown, steps);
    const QString said = boxes.join(" / ");
    EXPECT_EQ(rc, 0) << said.toStdString();
    EXPECT_EQ(road.stage, Road::ShiftOpened) << said.toStdString();
    for (const char* engine : {"FATAL", "terminating", "not open", "()"})
        EXPECT_FALSE(said.contains(QLatin1String(engine))) << said.toStdString();
    EXPECT_TRUE(conn().exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?",
                              {QStringLiteral("存取数据库错误！ %")}))
        << said.toStdString();
}

// A "买满100送10" scheme of the two demonstration goods and, approved beside
// it, a special-price scheme that holds the rebate goods at 0 (as loading
// every goods into a scheme once made it): 59 + 89 earn one rebate of 10, at
// its price, however often the payment is opened, and the customer pays 138.
TEST_P(TillMendsRoadTest, ARebateIsGivenOnceAtItsPriceBesideASpecialPriceSchemeHoldingTheRebateGoods) {
    Connection& c = conn();
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, SalesType, StopFlag, DiscountFlag, "
           "CombineFlag, StoreFlag, NewFlag, DownLogNo, CSOptions, BarcodeType, CGroupNo, SGroupNo) "
           "VALUES('RB0001', 'ZS001', ?, 'ZS001', 0, 0, 0, 0, 1, 0, 90, 0, 1, '001', '001')",
           {QStringLiteral("优惠返利(买送)")});
    const QDate today = QDate::currentDate();
    const auto scheme = [&](const QString& no, int mode, int cx, int gift,
                            const QList<std::pair<QString, int>>& goods) {
        c.exec(
            "INSERT INTO QTCXOrder(OrderNo, BeginDate, EndDate, CXFlag, CXQty, GiftQty, AddMoney, CheckFlag) "
            "VALUES(?, ?, ?, ?, ?, ?, 0, 1)",
            {no, today.addDays(-1), today.addDays(30), mode, cx, gift});
        int serial = 0;
        for (const auto& [goodsNo, price] : goods)
            c.exec("INSERT INTO QTCXOrderDetail(OrderNo, SerialNo, GoodsNo, SPrice, Discount) VALUES(?, ?, "
                   "?, ?, 100)",
                   {no, ++serial, goodsNo, price});
    };
    scheme("CX0001", 4, 100, 10, {{"1111000011", 59}, {"1111000012", 89}});
    scheme("CX0002", 1, 0, 0, {{"1111000011", 59}, {"1111000012", 89}, {"RB0001", 0}});
    QStringList boxes;
    Road road;
    enum { ScanFirst, ScanSecond, Pay, Paid } sale = ScanFirst;
    int payments = 0;
    QStringList payable;
    QString orderNo;
    bool mainShown = false;
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
            act(pay, [pay, &sale, &payments, &payable] {
                if (sale == Paid) {
                    pay->btnCancel->click();
                    return;
                }
                payable << pay->suiEdtAmount->text().trimmed();
                if (++payments < 3) {
                    pay->btnCancel->click(); // and opened again
                    return;
                }
                pay->suiEdtReciveAmount->setText(QStringLiteral("200"));
                QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                sale = Paid;
            });
            return true;
        }
        if (auto* screen = Visible<TfrmQTSale>(); screen && !busy(screen)) {
            const auto scan = [screen](const char* barcode) {
                screen->suiEdtGoods->setText(QString::fromLatin1(barcode));
                QTest::keyClick(screen->suiEdtGoods, Qt::Key_Return);
            };
            if (sale == ScanFirst) {
                sale = ScanSecond;
                act(screen, [screen, scan, &orderNo] {
                    orderNo = screen->lblOrderNo->text();
                    scan("6920000000010102");
                });
            } else if (sale == ScanSecond) {
                sale = Pay;
                act(screen, [scan] { scan("6920000000020102"); });
            } else if (sale == Pay) {
                act(screen, [screen] { QTest::keyClick(screen->suiEdtGoods, Qt::Key_F12); });
            } else if (road.stage == Road::Selling) {
                road.stage = Road::Leaving;
                act(screen, [screen] { QTest::keyClick(screen->suiEdtGoods, Qt::Key_Escape); });
            }
            return true;
        }
        return mainShown && OpenShiftAndSale(road, act, busy);
    };
    const int rc = RunTill(
        choices, boxes, [](TfrmMain&) {}, mainShown, steps);
    const QString said = boxes.join(" / ");
    EXPECT_EQ(rc, 0) << said.toStdString();
    EXPECT_EQ(road.stage, Road::Done) << said.toStdString();
    ASSERT_EQ(payable.size(), 3) << said.toStdString();
    for (const QString& p : payable)
        EXPECT_EQ(Decimal::fromString(p).toString(), QStringLiteral("138"));
    EXPECT_EQ(Decimal::fromVariant(c.scalar("SELECT RealAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo}))
                  .toString(),
              QStringLiteral("138"));
    QSqlQuery q = c.query("SELECT Quantity, Price, Amount, CXFlag, CXORderNo FROM QTSaleOrderDetail "
                          "WHERE OrderNo=? AND GoodsNo='RB0001'",
                          {orderNo});
    QStringList rebates;
    while (q.next())
        rebates << QStringList{Decimal::fromVariant(q.value(0)).toString(),
                               Decimal::fromVariant(q.value(1)).toString(),
                               Decimal::fromVariant(q.value(2)).toString(), q.value(3).toString(),
                               q.value(4).toString()}
                       .join('|');
    EXPECT_EQ(rebates, QStringList{QStringLiteral("-1|10|-10|-2|CX0001")});
}

// A sale rung up offline of goods the server no longer has in stock goes up
// with the sale screen's upload (Ctrl+S): it is booked, the goods are named
// in a box after the upload and in the server's action log. The till shows
// its splash while it connects, and the progress window with its topic texts
// while it downloads at start-up and while it uploads.
TEST_P(TillMendsRoadTest, AnOfflineSaleBeyondTheServersStockIsBookedAndSaid) {
    conn().exec("UPDATE CKCurrStoreCS SET Quantity=0 WHERE GoodsNo='1111000011' AND ColorNo='1111000001' "
                "AND SizeNo='1111000002'");
    BusyWindowRecorder busyWindows;
    QStringList boxes;
    Road road;
    enum { Offline, Scan, Pay, Paid, Online, Upload, Uploaded } sale = Offline;
    QString orderNo;
    bool mainShown = false;
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
            act(pay, [pay, &sale] {
                pay->suiEdtReciveAmount->setText(QStringLiteral("100"));
                QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                sale = Paid;
            });
            return true;
        }
        if (auto* screen = Visible<TfrmQTSale>(); screen && !busy(screen)) {
            QWidget* goods = screen->suiEdtGoods;
            switch (sale) {
            case Offline:
                sale = Scan;
                act(screen,
                    [goods] { QTest::keyClick(goods, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier); });
                break;
            case Scan:
                sale = Pay;
                act(screen, [screen, &orderNo] {
                    orderNo = screen->lblOrderNo->text();
                    screen->suiEdtGoods->setText(QStringLiteral("6920000000010102"));
                    QTest::keyClick(screen->suiEdtGoods, Qt::Key_Return);
                });
                break;
            case Pay:
                act(screen, [goods] { QTest::keyClick(goods, Qt::Key_F12); });
                break;
            case Paid:
                sale = Online;
                act(screen,
                    [goods] { QTest::keyClick(goods, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier); });
                break;
            case Online:
                sale = Upload;
                act(screen, [goods] { QTest::keyClick(goods, Qt::Key_S, Qt::ControlModifier); });
                break;
            case Upload:
                sale = Uploaded;
                road.stage = Road::Leaving;
                act(screen, [goods] { QTest::keyClick(goods, Qt::Key_Escape); });
                break;
            case Uploaded:
                break;
            }
            return true;
        }
        return mainShown && OpenShiftAndSale(road, act, busy);
    };
    const int rc = RunTill(
        choices, boxes, [](TfrmMain&) {}, mainShown, steps);
    const QString said = boxes.join(" / ");
    EXPECT_EQ(rc, 0) << said.toStdString();
    EXPECT_EQ(road.stage, Road::Done) << said.toStdString();
    ASSERT_FALSE(orderNo.isEmpty());
    // Booked on the server, gone from the till, said and logged.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo}).toInt(), 1)
        << said.toStdString();
    const QString notice = QStringLiteral("上传销售单[") + orderNo +
                           QStringLiteral("]\n商品名称【纯棉T恤】库存不足，已按实际销售入账。");
    EXPECT_TRUE(said.contains(notice)) << said.toStdString();
    EXPECT_EQ(
        conn()
            .scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ? AND UserNo=?",
                    {QStringLiteral("%") + orderNo + QStringLiteral("%纯棉T恤%"), QStringLiteral("张三")})
            .toInt(),
        1);
    // The busy windows and their texts.
    const QString busyText = busyWindows.joined();
    EXPECT_TRUE(busyWindows.shown.contains(QStringLiteral("splash|正在与服务器建立连接，请稍后。.........")))
        << busyText.toStdString();
    for (const char* topic : {"基本资料", "仓库资料", "商品资料", "零售店资料"})
        EXPECT_TRUE(busyWindows.shown.contains(QStringLiteral("progress|正在从服务器下载【") +
                                               QString::fromUtf8(topic) +
                                               QStringLiteral("】请稍候..........")))
            << topic << ": " << busyText.toStdString();
    EXPECT_TRUE(busyWindows.shown.contains(QStringLiteral(
        "progress|正在上传数据到服务器......请稍候.............. \n销售记录:(1), 交接班记录:(0)")))
        << busyText.toStdString();
}

// The hand-over's cash comes from the shift's sales: a sale the server holds
// for the shift although the till stopped before adding it to its running
// total (here written straight to the server) is on the slip. Clearing the
// till's data is refused while the shift is open. In English, the program's
// name too.
TEST_P(TillMendsRoadTest, TheHandOverCountsTheShiftsSalesOnTheServer) {
    choices.language = 1;
    QStringList boxes;
    Road road;
    bool mainShown = false, cleared = false, handedOver = false, crashedSale = false;
    QString saleCash, closingCash, displayName;
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* slip = Visible<TfrmShowOverMsg>(); slip && !busy(slip)) {
            act(slip, [slip, &saleCash, &closingCash] {
                saleCash = slip->lblSaleAmount->text();
                closingCash = slip->lblOverAmount->text();
                SaveShot(slip, "till_handover_en");
                slip->btnExit->click();
            });
            return true;
        }
        if (auto* main = Visible<TfrmMain>();
            main && !busy(main) && mainShown && road.stage == Road::ShiftOpened) {
            if (!cleared) {
                cleared = true;
                act(main, [main] {
                    QTest::keyClick(main, Qt::Key_C,
                                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
                });
                return true;
            }
            if (!crashedSale) {
                crashedSale = true;
                conn().exec(
                    "INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, OnOverOrderNo, "
                    "Amount, RealAmount, CashAmount, TotalFlag, UploadID) "
                    "VALUES ('X1', ?, '1111000001', '1111000001', '1111000001', ?, 30, 30, 30, 0, 'crash-1')",
                    {QDateTime::currentDateTime(), strPosShiftNo});
            }
            if (!handedOver) {
                handedOver = true;
                road.stage = Road::Done;
                displayName = QApplication::applicationDisplayName();
                act(main, [main] { QTest::keyClick(main, Qt::Key_F3); });
                return true;
            }
        }
        return road.stage == Road::Start && mainShown && OpenShiftAndSale(road, act, busy, false);
    };
    const int rc = RunTill(
        choices, boxes, [](TfrmMain&) {}, mainShown, steps);
    const QString said = boxes.join(" / ");
    EXPECT_EQ(rc, 0) << said.toStdString();
    EXPECT_TRUE(handedOver) << said.toStdString();
    EXPECT_TRUE(
        said.contains(QStringLiteral("The data cannot be cleared while a shift is open; hand over first.")))
        << said.toStdString();
    EXPECT_EQ(saleCash, QStringLiteral("30")) << said.toStdString();
    EXPECT_EQ(closingCash, QStringLiteral("130"));
    EXPECT_EQ(displayName, QStringLiteral("Korvan Clothing and Shoes POS"));
    // The data was not cleared: the till still knows its shop.
    EXPECT_FALSE(ReadIniString(QDir(dataFolder()).filePath(QStringLiteral("SysFile/QTSet.ini")),
                               QStringLiteral("SysSet"), QStringLiteral("ShopNo"))
                     .isEmpty());
}
