// "销售订单与库存对比表" on the operator's road: the program started as main
// starts it (RunTessaly), the administrator logged in, in Chinese and in
// English; the hidden menu item run by its name opens the report in the MDI
// area, its query lists the approved sales order's colour-size rows, the
// operator ticks a row in the grid, picks the supplier with the footer's
// button and presses "转成采购订单": one purchase order of that supplier
// holds the shortfall, the row is passed on, and the report is read again.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/OrderKinds.h"
#include "backoffice/trade/QryXSOrderToJH.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class ReportRoadOrderToJHTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
        // The supplier selector answers with the supplier of the road.
        SetLookupSelectorRunner([](LookupKind, const QString&, const Condition&) {
            return LookupChoice{true, QStringLiteral("RP1")};
        });
    }
    void TearDown() override {
        SetLookupSelectorRunner({});
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    int run(int language, const std::function<bool(TfrmMain&)>& step) {
        return RunLoggedIn(language, boxes, step);
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(ReportRoadOrderToJHTest);

// An approved sales order of 3 pieces of a shirt in red and size M, none in stock.
void SalesOrderToServe(Connection& c) {
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"RG1"})) return;
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('RP1','RP1',?)",
           {QStringLiteral("织造厂")});
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('RC1','RC1',?)",
           {QStringLiteral("百货公司")});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('RS1','RS1',?)",
           {QStringLiteral("总仓")});
    c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('RR','RR',?)", {QStringLiteral("红")});
    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES('RM','RM','M','1')");
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, SRefPrice) "
           "VALUES('RG1','R1001',?,1,?,40)",
           {QStringLiteral("衬衫"), QStringLiteral("件")});
    DocumentEngine e(c, SalesOrderKind());
    e.newBill();
    e.master().setValue("ClientNo", "RC1");
    e.master().setValue("StoreNo", "RS1");
    e.master().setValue("SettleTypeFlag", 0);
    e.master().post();
    e.appendLine();
    e.lines().setValue("GoodsNo", "RG1");
    e.lines().setValue("CSOptions", 1);
    e.lines().setValue("Quantity", 3);
    e.lines().setValue("UnitQuantity", 3);
    e.lines().setValue("Price", 60);
    e.lines().setValue("SaleAmount", 180);
    e.lines().setValue("Amount", 180);
    e.lines().post();
    e.colourSize().append();
    e.colourSize().setValue("SerialNo", e.lines().value("SerialNo"));
    e.colourSize().setValue("GoodsNo", "RG1");
    e.colourSize().setValue("ColorNo", "RR");
    e.colourSize().setValue("SizeNo", "RM");
    e.colourSize().setValue("Quantity", 3);
    e.colourSize().post();
    EXPECT_EQ(e.save(), QString());
    EXPECT_EQ(e.approve(), QString());
}

} // namespace

TEST_P(ReportRoadOrderToJHTest, TickedShortfallBecomesAPurchaseOrder) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        boxes.clear();
        enum { Open, Query, Tick, Convert, Converted, Done } state = Open;
        QString title, supplierShown, orderNo;
        int rowsBefore = -1, rowsAfter = -1, ticked = -1;
        const int rc = run(language, [&](TfrmMain& main) -> bool {
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* w = sub ? qobject_cast<TfrmQryXSOrderToJH*>(sub->widget()) : nullptr;
            switch (state) {
            case Open:
                // The second run finds the first run's order converted: a new one to serve.
                MainConnection().exec("UPDATE XSOrderDetailCS SET SendFlag=0");
                MainConnection().exec("DELETE FROM JHOrderDetailCS");
                MainConnection().exec("DELETE FROM JHOrderDetail");
                MainConnection().exec("DELETE FROM JHOrder");
                SalesOrderToServe(MainConnection());
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N38")));
                state = Query;
                return false;
            case Query:
                if (!w) return false;
                title = w->windowTitle();
                QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
                rowsBefore = w->dtsReport->rowCount();
                state = rowsBefore == 1 ? Tick : Done;
                return rowsBefore != 1;
            case Tick: {
                // The tick is a check box cell of the grid: one click in it
                // turns it on. It sits among the frozen columns, whose overlay
                // is what the operator clicks.
                const int column = w->dbgReport->columnOfField("SelectFlag");
                QTableView* view = w->dbgReport->frozenView();
                EXPECT_TRUE(view->isVisible() && !view->isColumnHidden(column));
                if (!view->isVisible() || view->isColumnHidden(column)) view = w->dbgReport->view();
                const QRect cell = view->visualRect(view->model()->index(0, column));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                ticked = w->dtsReport->valueAt(0, "SelectFlag").toInt();
                QTest::mouseClick(w->suiButton1, Qt::LeftButton); // the supplier
                supplierShown = w->suiEdit2->text();
                main.resize(1100, 650);
                QApplication::processEvents();
                SaveShot(&main, language ? "road-order-to-jh-en" : "road-order-to-jh-zh");
                // The box it shows runs its own loop: pressed after this tick.
                QTimer::singleShot(0, w->suiButton2, &QPushButton::click);
                state = Convert;
                return false;
            }
            case Convert:
                if (!MainConnection().exists("SELECT 1 FROM JHOrder", {})) return false;
                state = Converted;
                return false;
            case Converted:
                if (!w) return false;
                orderNo =
                    MainConnection().scalar("SELECT OrderNo FROM JHOrder WHERE SupplierNo='RP1'").toString();
                rowsAfter = w->dtsReport->rowCount();
                state = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(state, Done);
        EXPECT_EQ(title, language ? QStringLiteral("Sales Orders vs. Stock")
                                  : QStringLiteral("销售订单与库存对比表"))
            << title.toStdString();
        EXPECT_EQ(rowsBefore, 1);
        EXPECT_EQ(ticked, 1);
        EXPECT_EQ(supplierShown, QStringLiteral("织造厂"));
        EXPECT_FALSE(orderNo.isEmpty());
        EXPECT_EQ(rowsAfter, 0);
        EXPECT_TRUE(boxes.join("\n").contains(TranslateText(QStringLiteral("转换成功！"))))
            << boxes.join(" / ").toStdString();
    }
}
