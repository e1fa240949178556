// A "新增" beside a field of a record editor adds a row to another list, and
// is that list's add: it needs 新增 on the list's module, and an editor shown
// for viewing adds to no list, whichever road reaches the button's action.
// The test of the rule itself over operators and modes, and each nested
// "新增" of the goods, shop and cashier editors in view mode.

#include "tests/basedata/PartnerTestSupport.h"

#include "backoffice/basedata/GoodsWindows.h"
#include "backoffice/basedata/RetailRecords.h"
#include "core/Globals.h"
#include "core/Rights.h"
#include "core/ui/NestedAdd.h"
#include "core/ui/RootSet.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

const QString kRefused = QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!");

class NestedAddRightsTest : public PartnerWindowTest {
  protected:
    // An operator who is no administrator, holding exactly these rights (module, AsRightName).
    void logInHolding(const QString& userNo, const QList<std::pair<QString, QString>>& rights) {
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) VALUES(?,?,?,0,0)",
                    {userNo, "op" + userNo, "Op " + userNo});
        for (const auto& [module, right] : rights)
            conn().exec(
                "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT ?, m.ModuleId, r.RightTypeNo "
                "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo=? AND r.AsRightName=?",
                {userNo, module, right});
        strCurUserNo = userNo;
        strCurUserCode = "op" + userNo;
        strCurUserName = "Op " + userNo;
    }
};
TESSALY_BOTH_ENGINES(NestedAddRightsTest);

} // namespace

TEST_P(NestedAddRightsTest, TheTargetListsAddRightDecidesAndViewModeAddsNothing) {
    const struct {
        const char* who;
        QList<std::pair<QString, QString>> rights; // empty who: the administrator "001"
        bool mayAdd;
    } operators[] = {
        {"", {}, true},
        {"002", {{"frmColorInfo", "bView"}, {"frmColorInfo", "bAdd"}}, true},
        // Every other right on the colour list, and 新增 on another list: no add.
        {"003", {{"frmColorInfo", "bView"}, {"frmColorInfo", "bEdit"}, {"frmSizeInfo", "bAdd"}}, false},
        // 新增 on a list the operator may not even open, as its window would not.
        {"004", {{"frmColorInfo", "bAdd"}}, false},
        {"005", {}, false},
    };
    for (const auto& op : operators) {
        if (*op.who) logInHolding(QString::fromLatin1(op.who), op.rights);
        for (int mode : {1, 2, 3}) {
            SCOPED_TRACE(std::string(*op.who ? op.who : "administrator") + " mode " + std::to_string(mode));
            messages.clear();
            const bool allowed = mode != 3 && op.mayAdd;
            EXPECT_EQ(MayAddNested(conn(), mode, QStringLiteral("frmColorInfo")), allowed);
            // Refused by right: said so; in view mode the button is greyed and nothing is said.
            EXPECT_EQ(messages, mode != 3 && !op.mayAdd ? QStringList{kRefused} : QStringList{});
            // The add itself opens no editor when refused.
            int made = 0;
            const std::optional<QString> saved = RunNestedAdd(
                conn(), mode,
                {QStringLiteral("frmColorInfo"), QStringLiteral("JBColor"), QStringLiteral("ColorNo"),
                 QStringLiteral("SQLColor")},
                [&made](QWidget*) -> TfrmRootSet* {
                    ++made;
                    return nullptr;
                },
                nullptr);
            EXPECT_FALSE(saved.has_value());
            EXPECT_EQ(made, allowed ? 1 : 0);
        }
    }
}

// Each nested "新增" of an editor opened for viewing: greyed, and its action,
// however reached, opens no editor and writes nothing, for an administrator too.
TEST_P(NestedAddRightsTest, NoNestedAddWorksInViewMode) {
    blnBirthAlarm = true; // the goods' own colours and sizes, with their two buttons
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
                "BarcodeType) VALUES('0000000091','V91',?,'V91','001','001',0,1)",
                {QStringLiteral("看货")});
    conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('V1','V1',?,0)",
                {QStringLiteral("看仓")});
    conn().exec(
        "INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo, IsRegist) VALUES('V1','V1',?,'V1',0)",
        {QStringLiteral("看店")});
    conn().exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo) VALUES('V1','V1',?,'V1')",
                {QStringLiteral("看员")});
    using Maker = std::function<TfrmRootSet*()>;
    using Button = std::function<QPushButton*(TfrmRootSet*)>;
    const auto goods = [] { return new TfrmGoodsEdit(); };
    const auto goodsButton = [](QPushButton* TfrmGoodsEdit::*b) -> Button {
        return [b](TfrmRootSet* e) { return static_cast<TfrmGoodsEdit*>(e)->*b; };
    };
    const struct {
        const char* what;
        Maker make;
        const char* table;
        const char* key;
        const char* dataNo;
        Button button;
    } cases[] = {
        {"goods: 新增颜色", goods, "JBGoods", "GoodsNo", "SQLGoods", goodsButton(&TfrmGoodsEdit::btAddColor)},
        {"goods: 新增尺码", goods, "JBGoods", "GoodsNo", "SQLGoods", goodsButton(&TfrmGoodsEdit::btAddSize)},
        {"goods: brand 新增", goods, "JBGoods", "GoodsNo", "SQLGoods",
         goodsButton(&TfrmGoodsEdit::btAddBrand)},
        {"shop: warehouse 新增", [] { return new TfrmShopInfoEdit(); }, "QTShop", "ShopNo", "SQLShopInfo",
         [](TfrmRootSet* e) { return static_cast<TfrmShopInfoEdit*>(e)->suibtAddStore; }},
        {"cashier: shop 新增", [] { return new TfrmCashierEdit(); }, "QTCashier", "CashierNo", "SQLCashier",
         [](TfrmRootSet* e) { return static_cast<TfrmCashierEdit*>(e)->suibtAddShop; }},
    };
    const auto tables = [this] {
        return rows(
            "SELECT (SELECT COUNT(*) FROM JBColor), (SELECT COUNT(*) FROM JBSize), "
            "(SELECT COUNT(*) FROM JBBrand), (SELECT COUNT(*) FROM JBStore), (SELECT COUNT(*) FROM QTShop)");
    };
    const QStringList before = tables();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TfrmRootSet> host(c.make());
        host->strTableName = QString::fromLatin1(c.table);
        host->strTableKey = QString::fromLatin1(c.key);
        host->strBaseSQL = OpenModuleSQL(conn(), QString::fromLatin1(c.dataNo));
        host->strKeyValue =
            c.key == std::string("GoodsNo") ? QStringLiteral("0000000091") : QStringLiteral("V1");
        host->intEdit = 3;
        // Any editor shown on top of the host is the nested add's: noted and closed.
        QStringList opened;
        QTimer spy;
        QObject::connect(&spy, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<TfrmRootSet*>(w); e && e != host.get() && e->isVisible()) {
                    opened << e->objectName();
                    e->close();
                }
        });
        spy.start(10);
        messages.clear();
        bool greyed = false;
        whileModal(
            host.get(),
            [&] {
                QPushButton* b = c.button(host.get());
                greyed = !b->isEnabled();
                // The action as any road reaches it, not only the button's click.
                emit b->clicked();
            },
            [&] { host->exec(); });
        spy.stop();
        EXPECT_TRUE(greyed);
        EXPECT_EQ(opened, QStringList{});
        EXPECT_EQ(messages, QStringList{});
    }
    EXPECT_EQ(tables(), before);
}
