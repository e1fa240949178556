// Right 8 ("打折") on every road to a line discount, through the till itself
// (RunQTKorvan): the whole-sale discount key F3, the line discount key F8,
// a rate typed into the discount box and confirmed with Enter before a scan
// or left there for the scan, and a card's rate that the program puts into
// the box. A cashier without
// the right reads the till's refusal sentence and sells at full price; the
// card's rate is the card's, not the cashier's, and prices the line either way.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/Screenshot.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uSelectCards.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/uQTSale.h"
#include "pos/uRootInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace pos;
using namespace tilldrive;

namespace {

const QString kRefusal = QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。");

// One road to the discount: what the cashier does on the sale screen before
// paying, with the line already scanned or scanned by the road itself.
enum class Road { WholeSaleKey, LineKey, TypedBoxAndEnter, TypedBoxThenScan, CardRateInBox };

const char* nameOf(Road r) {
    switch (r) {
    case Road::WholeSaleKey:
        return "F3";
    case Road::LineKey:
        return "F8";
    case Road::TypedBoxAndEnter:
        return "box typed + Enter";
    case Road::TypedBoxThenScan:
        return "box typed, then a scan without Enter in the box";
    case Road::CardRateInBox:
        return "card rate in the box";
    }
    return "?";
}

} // namespace

class DiscountRightRoadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
        AddDemoRows(conn());
        registerAccount(QStringLiteral("零售帐套"), 1);
        // A member card of a fixed 85 % that needs no password.
        conn().exec(
            "INSERT INTO QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, Amount, "
            "PointTotal, StopFlag) VALUES ('1111009901', 'DR85', ?, ?, ?, 85, 0, 0, 0)",
            {QStringLiteral("王五"), QStringLiteral("普通会员卡"), QStringLiteral("固定折扣")});
        QSqlQuery q = conn().query(
            "SELECT g.BarCode FROM JBGoods g JOIN CKCurrStoreCS s ON s.GoodsNo=g.GoodsNo "
            "JOIN QTShop p ON p.StoreNo=s.StoreNo WHERE p.ShopName=? AND s.Quantity>0 AND g.BarCode<>'' "
            "AND COALESCE(g.StopFlag,0)=0 ORDER BY g.GoodsCode",
            {QStringLiteral("演示零售店")});
        ASSERT_TRUE(q.next()) << "the demonstration shop has no goods in stock";
        barcode = q.value(0).toString();
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }

    struct Outcome {
        QStringList boxes;
        QString orderNo;
        QString boxAfter; // the discount box once the road's rate was met
        QString refusal;  // the till's refusal sentence in the language it ran in
        bool done = false;
        int rc = -1;
    };

    // Opens a shift (F2), the sale screen (F6), goes the road, pays in cash
    // (F12) and leaves; the driver closes the till.
    Outcome ride(Road road, int language) {
        Outcome out;
        enum Stage {
            Start,
            ShiftAsked,
            ScreenAsked,
            OnScreen,
            RoadDone,
            Paying,
            Paid,
            Leaving,
            Done
        } stage = Start;
        // The sale screen's steps of the road, one per tick, in order.
        std::vector<std::function<void(TfrmQTSale*)>> onScreen;
        const auto scan = [this](TfrmQTSale* s) {
            s->suiEdtGoods->setFocus();
            s->suiEdtGoods->setText(barcode);
            QTest::keyClick(s->suiEdtGoods, Qt::Key_Return);
        };
        const auto press = [](Qt::Key k) {
            return [k](TfrmQTSale* s) { QTest::keyClick(s->suiEdtGoods, k); };
        };
        const auto noteBox = [&out, road, language](TfrmQTSale* s) {
            out.boxAfter = s->suiEdtDiscount->text();
            // The refusal in the till's language, as its boxes show it.
            out.refusal = TranslateText(kRefusal);
            SaveShot(s, QStringLiteral("till_discount_%1_%2").arg(int(road)).arg(language ? "en" : "zh"));
        };
        switch (road) {
        case Road::WholeSaleKey:
            onScreen = {scan, press(Qt::Key_F3), noteBox};
            break;
        case Road::LineKey:
            onScreen = {scan, press(Qt::Key_F8), noteBox};
            break;
        case Road::TypedBoxAndEnter:
            onScreen = {[](TfrmQTSale* s) {
                            s->suiEdtDiscount->setFocus();
                            s->suiEdtDiscount->selectAll();
                            QTest::keyClicks(s->suiEdtDiscount, QStringLiteral("50"));
                            QTest::keyClick(s->suiEdtDiscount, Qt::Key_Return);
                        },
                        noteBox, scan};
            break;
        case Road::TypedBoxThenScan:
            onScreen = {[](TfrmQTSale* s) {
                            s->suiEdtDiscount->setFocus();
                            s->suiEdtDiscount->selectAll();
                            QTest::keyClicks(s->suiEdtDiscount, QStringLiteral("50"));
                        },
                        scan, noteBox};
            break;
        case Road::CardRateInBox:
            // The card's rate comes into the box; Enter in it runs the box's
            // rule on the program's own rate before the scan.
            onScreen = {press(Qt::Key_F4),
                        [](TfrmQTSale* s) {
                            s->suiEdtDiscount->setFocus();
                            QTest::keyClick(s->suiEdtDiscount, Qt::Key_Return);
                        },
                        noteBox, scan};
            break;
        }
        size_t next = 0;
        RoadChoices c;
        c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
        c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
        c.language = language;
        bool mainShown = false;
        const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
            if (auto* cash = Visible<TfrmGetBoxMoney>(); cash && !busy(cash)) {
                act(cash, [cash, &stage] {
                    cash->suiEdtInput->setText(QStringLiteral("100"));
                    cash->btnOK->click();
                });
                return true;
            }
            if (auto* cs = Visible<TfrmSelectColorSize>(); cs && !busy(cs)) {
                act(cs, [cs] { QTest::keyClick(cs->dbgColorSize, Qt::Key_Return); });
                return true;
            }
            if (auto* goods = Visible<TfrmSelectGoods>(); goods && !busy(goods)) {
                act(goods, [goods] { goods->btnSelect->click(); });
                return true;
            }
            // F3 and F8 ask for the rate: 50.
            if (auto* input = Visible<TfrmRootInput>(); input && !busy(input)) {
                act(input, [input] {
                    input->suiEdtInput->setText(QStringLiteral("50"));
                    input->btnOK->click();
                });
                return true;
            }
            if (auto* cards = Visible<TfrmSelectCards>(); cards && !busy(cards)) {
                act(cards, [cards] {
                    cards->suiEdtCardCode->setText(QStringLiteral("DR85"));
                    QTest::keyClick(cards->suiEdtCardCode, Qt::Key_Return);
                    QTest::keyClick(cards->suiEdtCardCode, Qt::Key_F12);
                });
                return true;
            }
            if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
                act(pay, [pay, &stage] {
                    pay->suiEdtReciveAmount->setText(QStringLiteral("500"));
                    QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                    stage = Paid;
                });
                return true;
            }
            if (auto* sale = Visible<TfrmQTSale>(); sale && !busy(sale)) {
                if (stage == ScreenAsked) {
                    stage = OnScreen;
                    out.orderNo = sale->lblOrderNo->text();
                }
                if (stage == OnScreen) {
                    const auto step = onScreen[next++];
                    if (next == onScreen.size()) stage = RoadDone;
                    act(sale, [sale, step] { step(sale); });
                } else if (stage == RoadDone) {
                    stage = Paying;
                    act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_F12); });
                } else if (stage == Paid) {
                    stage = Leaving;
                    act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_Escape); });
                }
                return true;
            }
            if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
                // A shift: opened now, or still open from an earlier ride.
                if (stage == Start) {
                    stage = ShiftAsked;
                    act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
                    return true;
                }
                if (stage == ShiftAsked) {
                    stage = ScreenAsked;
                    act(main, [main] { QTest::keyClick(main, Qt::Key_F6); });
                    return true;
                }
                if (stage == Leaving) stage = Done;
            }
            return false;
        };
        out.rc = RunTill(
            c, out.boxes, [](TfrmMain&) {}, mainShown, steps);
        out.done = stage == Done;
        return out;
    }

    QString barcode;
};
TESSALY_BOTH_ENGINES(DiscountRightRoadTest);

TEST_P(DiscountRightRoadTest, EveryRoadToALineDiscountNeedsRightEight) {
    const struct Case {
        Road road;
        bool right;
        const char* discount; // of the saved line
        const char* boxAfter; // the discount box after the road's rate
        bool refused;
        int language = 0;
    } cases[] = {
        {Road::WholeSaleKey, false, "100", "100", true},
        {Road::WholeSaleKey, true, "50", "50", false},
        {Road::LineKey, false, "100", "100", true},
        {Road::LineKey, true, "50", "100", false},
        {Road::TypedBoxAndEnter, false, "100", "100", true},
        {Road::TypedBoxAndEnter, true, "50", "50", false},
        {Road::TypedBoxAndEnter, false, "100", "100", true, 1},
        {Road::TypedBoxThenScan, false, "100", "100", true},
        {Road::TypedBoxThenScan, true, "50", "100", false},
        // The card's rate the program put into the box stays, right or not.
        {Road::CardRateInBox, false, "85", "85", false},
        {Road::CardRateInBox, true, "85", "85", false},
    };
    for (const Case& k : cases) {
        const std::string what = std::string(nameOf(k.road)) +
                                 (k.right ? ", with right 8" : ", without right 8") +
                                 (k.language ? ", in English" : "");
        SCOPED_TRACE(what);
        conn().exec("DELETE FROM QTCashierRight WHERE CashierNo='1111000001' AND RightID=8");
        if (k.right) conn().exec("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 8)");
        // Every ride sells one piece of the first colour and size: the shop never runs out.
        conn().exec("UPDATE CKCurrStoreCS SET Quantity=Quantity+1");
        conn().exec("UPDATE CKCurrStore SET Quantity=Quantity+(SELECT COUNT(*) FROM CKCurrStoreCS s "
                    "WHERE s.GoodsNo=CKCurrStore.GoodsNo AND s.StoreNo=CKCurrStore.StoreNo)");
        ResetPosGlobals();
        ResetGlobals();
        const Outcome o = ride(k.road, k.language);
        const std::string shown = o.boxes.join(" / ").toStdString();
        EXPECT_EQ(o.rc, 0) << shown;
        ASSERT_TRUE(o.done) << shown;
        ASSERT_FALSE(o.refusal.isEmpty()) << shown;
        EXPECT_EQ(o.boxes.filter(o.refusal).isEmpty(), !k.refused) << shown;
        EXPECT_EQ(o.boxAfter.toStdString(), k.boxAfter) << shown;
        QSqlQuery line = conn().query(
            "SELECT Discount, Amount, Quantity, Price FROM QTSaleOrderDetail WHERE OrderNo=?", {o.orderNo});
        ASSERT_TRUE(line.next()) << "no saved line; " << shown;
        const Decimal discount = Decimal::fromVariant(line.value(0));
        EXPECT_EQ(discount.toString().toStdString(), k.discount) << shown;
        // The amount is the price at that rate.
        EXPECT_EQ(Decimal::fromVariant(line.value(1)).rounded(2).toString().toStdString(),
                  (Decimal::fromVariant(line.value(2)) * Decimal::fromVariant(line.value(3)) * discount /
                   Decimal(100))
                      .rounded(2)
                      .toString()
                      .toStdString())
            << shown;
        EXPECT_FALSE(line.next()) << "one line only; " << shown;
        TDMFM::instance().closeAll();
    }
}
