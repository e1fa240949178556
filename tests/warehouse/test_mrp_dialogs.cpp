// The requirement planning dialogs driven through their buttons, on both
// engines: the integration wizard's pages forth and back (a run made anew
// each time, its suggestions, the pending query from the wizard, a failed
// confirmation leaving nothing and the page shown, then "整合成功！" and the
// plans); the requirement query of the confirmed integration by week, its
// two refusals; the MRP run recording the ticked plans.

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/warehouse/ProductionMrpDialogs.h"
#include "backoffice/warehouse/WarehouseWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace {

class MrpDialogsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString& detail) {
            messages << message;
            details << detail;
            return 6;
        });
        intBillNoType = 1;
        intOrderNoLength = 6;
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "王五";
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, MrpFlag) VALUES('W1','01','a',1)");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CombineFlag, MinStorage) "
               "VALUES('P','P1','成衣','M','件',1,4)");
        c.exec("INSERT INTO CKCurrStore(StoreNo, GoodsNo, Quantity) VALUES('W1','P',10)");
        // The events lie within the query's horizon, whatever today is.
        for (const auto& [no, day] : {std::pair<const char*, int>{"SO1", 0}, {"SO2", 5}})
            c.exec("INSERT INTO XSOrder(OrderNo, OrderDate, DeliveryDate, CheckFlag) VALUES(?,?,?,1)",
                   {no, QDateTime(QDate::currentDate(), {}), base.addDays(day)});
        c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO1',1,'P',15)");
        c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES('SO2',1,'P',10)");
        c.exec("INSERT INTO SCMPlan(OrderNo, GoodsNo, Quantity, ManuQuantity, FinishDate, CheckFlag) "
               "VALUES('MP9','P',5,2,?,1)",
               {QDateTime(base.addDays(2), {})});
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        MainConnection().close();
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }
    // The rows as "day after base, quantity".
    QStringList quantities(const DataSet& d, const char* dateField, const char* qtyField) const {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << QString::number(base.daysTo(d.valueAt(r, dateField).toDateTime().date())) + " " +
                       Decimal::fromVariant(d.valueAt(r, qtyField)).toString();
        return out;
    }
    int count(const char* sql) { return conn().scalar(sql).toInt(); }
    const QDate base = QDate::currentDate().addDays(20);
    QStringList messages, details;
};

TEST_P(MrpDialogsTest, TheWizardsPagesForthAndBack) {
    TfrmSCSOmrpBala wizard;
    wizard.show();
    ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tbSelectOrder);
    ASSERT_EQ(wizard.dtsOrders->rowCount(), 2);
    EXPECT_FALSE(wizard.suiChkIsSave->isChecked());

    // Only SO1 ticked: the balance 10 meets 15 on the base day.
    wizard.spbtClear->click();
    wizard.dtsOrders->locate("OrderNo", "SO1");
    wizard.dtsOrders->edit();
    wizard.dtsOrders->setValue("btSelect", true); // left in edit, as a clicked tick is
    wizard.suiBtNext->click();
    ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tbMrpPlanOrder);
    EXPECT_EQ(quantities(*wizard.dtsSuggestions, "WorkDate", "Quantity"), QStringList{"-1 5"});

    // Back, all ticked, safety stock: a new run (stock 10 − 4; plan 3 two days on; SO2 10 five days on).
    wizard.suibtPre->click();
    ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tbSelectOrder);
    wizard.spbtSelectAll->click();
    wizard.suiChkIsSave->setChecked(true);
    wizard.suiBtNext->click();
    ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tbMrpPlanOrder);
    EXPECT_EQ(quantities(*wizard.dtsSuggestions, "WorkDate", "Quantity"), (QStringList{"-1 9", "4 7"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMrpPlanBala"), 0); // pending rows are the connection's own

    // "整合查询" reads the pending run of the current suggestion's goods.
    int queried = 0;
    wizard.runRequery = [&](TfrmQrySCRequery& q) {
        q.show();
        ++queried;
        EXPECT_EQ(q.intIsZhenghe, 0);
        EXPECT_EQ(q.lblOpening->text(), "10");
        EXPECT_TRUE(q.chkIsSafe->isChecked());
        EXPECT_EQ(q.dtsDetail->rowCount(), 5); // two suggestions, two orders, the plan
        q.close();
    };
    wizard.suiButton4->click();
    EXPECT_EQ(queried, 1);

    wizard.suiBtMrpNext->click();
    ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tbOK);
    wizard.suiButton3->click();
    ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tbMrpPlanOrder);
    wizard.suiBtMrpNext->click();

    // A confirmation that fails halfway (the plans cannot be numbered) leaves nothing.
    conn().exec("UPDATE JBBill SET BillName='SCMPlanX' WHERE BillName='SCMPlan'");
    messages.clear();
    wizard.suiButton1->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("整合失败！原因："));
    EXPECT_EQ(wizard.pcMain->currentWidget(), wizard.tbOK);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMPlan"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMrpPlanBala"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XSOrderDetail WHERE PlanFlag=1"), 0);

    conn().exec("UPDATE JBBill SET BillName='SCMPlan' WHERE BillName='SCMPlanX'");
    messages.clear();
    wizard.suiButton1->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("整合成功！")});
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMPlan WHERE Memo='由销售订单需求整合生成'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XSOrderDetail WHERE PlanFlag=1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMrpPlanBala WHERE IsZhenghe=1"), 6);
}

TEST_P(MrpDialogsTest, TheQueryProjectsTheConfirmedIntegration) {
    {
        TfrmSCSOmrpBala wizard;
        wizard.show();
        wizard.spbtSelectAll->click();
        wizard.suiBtNext->click();
        wizard.suiBtMrpNext->click();
        wizard.suiButton1->click();
        ASSERT_EQ(messages.value(0), QStringLiteral("整合成功！"));
    }
    messages.clear();
    TfrmQrySCRequery query;
    query.show();
    EXPECT_EQ(query.intIsZhenghe, 1);
    query.suiBtQuery->click();
    query.suiEdtGoodsCode->setText("P9");
    query.suiBtQuery->click();
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("请选择您要查询的商品！"), QStringLiteral("没有找到该商品！")}));
    // Code and name must both match.
    query.suiEdtGoodsCode->setText("P1");
    query.suiGoodsName->setText("成衣");
    messages.clear();
    query.suiComboBox1->setCurrentIndex(1); // "周" runs the query
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(query.lblModel->text(), "M");
    EXPECT_EQ(query.lblUnit->text(), "件");
    EXPECT_EQ(query.lblSafety->text(), "4");
    EXPECT_FALSE(query.chkIsSafe->isChecked());
    const DataSet& p = *query.dtsProjection;
    ASSERT_GE(p.rowCount(), 3);
    EXPECT_EQ(p.valueAt(0, "WorkDate").toString(), QStringLiteral("已经超期"));
    // Through every period the stock ends where the balance does: 10 − 25 + 3 + 12 = 0.
    EXPECT_EQ(Decimal::fromVariant(p.valueAt(p.rowCount() - 1, "TuiSuanQty")), Decimal(0));
    Decimal need, sc;
    for (int r = 0; r < p.rowCount(); ++r) {
        need += Decimal::fromVariant(p.valueAt(r, "OrderNeedQty"));
        sc += Decimal::fromVariant(p.valueAt(r, "SCQty"));
    }
    EXPECT_EQ(need, Decimal(25));
    EXPECT_EQ(sc, Decimal(12));
    EXPECT_EQ(query.dtsDetail->rowCount(), 5);
    query.suiGoodsName->setText("别的");
    query.suiBtQuery->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("没有找到该商品！")});
}

TEST_P(MrpDialogsTest, TheMrpRunRecordsTheTickedPlans) {
    TfrmMRPCalculate mrp;
    mrp.show();
    ASSERT_EQ(mrp.dtsPlans->rowCount(), 1);
    const QString preview = mrp.edtMrpOrder->text();
    EXPECT_FALSE(preview.isEmpty());
    EXPECT_FALSE(mrp.edtMrpOrder->isEnabled());
    mrp.spbtSelectAll->click();
    mrp.suiButton1->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(mrp.isVisible());
    EXPECT_EQ(mrp.edtMrpOrder->text(), preview);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMrp"), 1);
    EXPECT_EQ(conn().scalar("SELECT BillOrderNo FROM SCMrpDetail").toString(), "MP9");
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT Quantity FROM SCMrpDetail")), Decimal(3));
    // Again, nothing ticked: a further run without lines, under a new number.
    mrp.spbtClear->click();
    mrp.suiButton1->click();
    EXPECT_NE(mrp.edtMrpOrder->text(), preview);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMrp"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCMrpDetail"), 1);
}

// Every production window and dialog in each language: a picture of each
// (the wizard's three pages), and in English no caption left in Chinese
// and no grid title cut by its column.
TEST_P(MrpDialogsTest, EveryProductionWindowInBothLanguages) {
    const QStringList forms = {"frmSCMPlan",        "frmSCManuOrder",    "frmSCTakeMaterial",
                               "frmReturnMaterial", "frmSCInStoreOrder", "frmSCBom",
                               "frmAutoCreatePlan", "frmSCSOmrpBala",    "frmQrySCRequery",
                               "frmMRPCalculate",   "frmSCCBOM",         "frmQryMaterialAny"};
    QStringList left;
    std::vector<QPointer<QWidget>> kept; // freed at the end: a window's children may still be in use
    for (int language : {0, 1}) {
        intLanguage = language;
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        for (const QString& form : forms) {
            QWidget* w = nullptr;
            if (const RegisteredReport* r = FindRegisteredReport(form))
                w = CreateRegisteredReport(*r, nullptr);
            for (const WindowEntry& entry : WarehouseWindows())
                if (!w && entry.formName == form) w = entry.factory(nullptr);
            ASSERT_NE(w, nullptr) << form.toStdString();
            const QPointer<QWidget> alive(w);
            w->show();
            QApplication::processEvents();
            if (!alive) {
                left << form + ": closed when shown " + messages.join('|');
                continue;
            }
            const auto look = [&](const QString& name) {
                SaveShot(w, QStringLiteral("look-%1-%2").arg(name, lang));
                if (language == 1)
                    for (const QString& t : ChineseCaptions(w, true) + CutGridTitles(w))
                        left << name + ": " + t;
            };
            if (auto* wizard = qobject_cast<TfrmSCSOmrpBala*>(w)) {
                for (QWidget* page : {wizard->tbSelectOrder, wizard->tbMrpPlanOrder, wizard->tbOK}) {
                    wizard->pcMain->setCurrentWidget(page);
                    QApplication::processEvents();
                    look(form + "-" + page->objectName());
                }
            } else {
                look(form);
            }
            w->hide();
            kept.push_back(alive);
        }
    }
    for (const QPointer<QWidget>& w : kept)
        delete w.data();
    intLanguage = 0;
    EXPECT_EQ(left.join('\n').toStdString(), "");
}

TESSALY_BOTH_ENGINES(MrpDialogsTest);

} // namespace
