// Bad input on the operator's road: RunTessaly from an empty data folder, the
// administrator logged in, once in Chinese and once in English. A NUL typed
// into the number of "采购付款单"'s settlement dialog, into the number of the
// document picker "销售退回单" opens from its order button, and into a text
// input of "滞销商品统计表" (a report that takes its inputs as parameters) is
// refused naming the input, in the program's words, before anything is
// queried; "期初库存商品录入单"'s "导入期初" of a file with a line without a
// barcode stops at that line, naming it, and makes no goods. Both engines.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/MoneyForms.h"
#include "backoffice/trade/SettlementDialog.h"
#include "backoffice/trade/TradeOrderForm.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class BadInputRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(BadInputRoadTest);

template <class T> T* ActiveWindow(TfrmMain& main, const char* objectName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    return w && w->isVisible() && w->objectName() == QLatin1String(objectName) ? w : nullptr;
}

} // namespace

TEST_P(BadInputRoadTest, ANulOrAnEmptyBarcodeIsRefusedNamingTheInputBeforeAnythingHappens) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        const QString nul = QString(QChar(u'\0'));
        QTemporaryDir files; // apart from the program's data folder, which the run empties
        ASSERT_TRUE(files.isValid());
        const QString import = files.filePath(QStringLiteral("opening-%1.txt").arg(lang));
        {
            QFile f(import);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("BI1,5,,Coat\r\nBI2,2,1,Hat\r\n,3,1,Bag\r\nBI3,1,1,Cap\r\n");
        }
        enum Step {
            Open,
            PayEnter,
            Settle,
            SettleRefused,
            PayCancel,
            OpenReturn,
            ReturnEnter,
            Pick,
            PickRefused,
            ReturnCancel,
            OpenReport,
            Report,
            ReportRefused,
            StockEnter,
            File,
            StockRefused,
            Done
        };
        Step step = Open;
        QStringList failures;
        QString expected;
        int goodsBefore = 0;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        const auto nulRefusal = [](const char* caption) {
            return Bracketed(QString::fromUtf8(caption)) +
                   TranslateText(QStringLiteral("含有空字符（NUL），请删除后重试。"));
        };
        // The box the refusal showed, answered by the driver; false while it is not there yet.
        const auto shown = [&]() { return boxes.join(QLatin1Char('\n')).contains(expected); };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            switch (step) {
            case Open:
                if (!c.exists("SELECT 1 FROM JBSupplier WHERE SupplierNo=?", {"BS1"})) {
                    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('BS1','BS01',?)",
                           {QStringLiteral("华联纺织")});
                    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('BC1','BC01',?)",
                           {QStringLiteral("百货商场")});
                    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, PayAmount, "
                           "AdjustAmount, CheckFlag, RedFlag, HasRed, CollateType) "
                           "VALUES('BPK1',?,'BS1',1,100,0,0,1,0,0,0)",
                           {QDateTime::currentDateTime().toString("yyyy-MM-dd 00:00:00")});
                }
                goodsBefore = c.scalar("SELECT COUNT(*) FROM JBGoods").toInt();
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJHPay")));
                step = PayEnter;
                return false;
            case PayEnter: {
                auto* w = ActiveWindow<TfrmJHPay>(main, "frmJHPay");
                if (!w) return false;
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("BS01"));
                Later(w, [w] { QTest::mouseClick(w->btBB, Qt::LeftButton); }); // the dialog runs modally
                step = Settle;
                return false;
            }
            case Settle: {
                auto* d = VisibleTopLevel<TfrmSelectPayDetail>();
                if (!d || d->dtsMain->rowCount() == 0) return false;
                expected = nulRefusal("单号");
                boxes.clear();
                d->edtOrderNo->setText(QStringLiteral("BPK") + nul);
                Later(d, [d] { QTest::mouseClick(d->btQuery, Qt::LeftButton); });
                step = SettleRefused;
                return false;
            }
            case SettleRefused: {
                auto* d = VisibleTopLevel<TfrmSelectPayDetail>();
                if (!d || !shown()) return false;
                check(boxes.size() == 1, "settlement: one box: " + boxes.join(" / "));
                check(d->dtsMain->rowCount() == 1, "settlement: the list stays");
                Later(d, [d] { QTest::mouseClick(d->suiButton6, Qt::LeftButton); });
                step = PayCancel;
                return false;
            }
            case PayCancel: {
                auto* w = ActiveWindow<TfrmJHPay>(main, "frmJHPay");
                if (!w || VisibleTopLevel<TfrmSelectPayDetail>()) return false;
                Later(w, [w] { QTest::mouseClick(w->suitbCancel, Qt::LeftButton); });
                step = OpenReturn;
                return false;
            }
            case OpenReturn: {
                auto* w = ActiveWindow<TfrmJHPay>(main, "frmJHPay");
                if (w && w->bSave->isEnabled()) return false; // still being cancelled
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NXSReOrder")));
                step = ReturnEnter;
                return false;
            }
            case ReturnEnter: {
                auto* r = ActiveWindow<TfrmTradeOrder>(main, "frmSaleReturnOrder");
                if (!r) return false;
                QTest::mouseClick(r->suitbAdd, Qt::LeftButton);
                TypeAndEnter(r->suidbPartner, QStringLiteral("BC01"));
                Later(r, [r] { QTest::mouseClick(r->bt, Qt::LeftButton); }); // the picker runs modally
                step = Pick;
                return false;
            }
            case Pick: {
                auto* p = VisibleTopLevel<TfrmRootSelectOrder>();
                if (!p) return false;
                expected = nulRefusal("单号");
                boxes.clear();
                p->edtOrderNo->setText(QStringLiteral("XD") + nul);
                Later(p, [p] { QTest::mouseClick(p->btQuery, Qt::LeftButton); });
                step = PickRefused;
                return false;
            }
            case PickRefused: {
                auto* p = VisibleTopLevel<TfrmRootSelectOrder>();
                if (!p || !shown()) return false;
                check(boxes.size() == 1, "picker: one box: " + boxes.join(" / "));
                SaveShot(p, QStringLiteral("road-bad-input-picker-%1").arg(lang));
                Later(p, [p] { QTest::mouseClick(p->suiButton6, Qt::LeftButton); });
                step = ReturnCancel;
                return false;
            }
            case ReturnCancel: {
                auto* r = ActiveWindow<TfrmTradeOrder>(main, "frmSaleReturnOrder");
                if (!r || VisibleTopLevel<TfrmRootSelectOrder>()) return false;
                Later(r, [r] { QTest::mouseClick(r->suitbCancel, Qt::LeftButton); });
                step = OpenReport;
                return false;
            }
            case OpenReport: {
                auto* r = ActiveWindow<TfrmTradeOrder>(main, "frmSaleReturnOrder");
                if (r && r->bSave->isEnabled()) return false; // still being cancelled
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NReportStopXS")));
                step = Report;
                return false;
            }
            case Report: {
                auto* rep = ActiveWindow<TfrmRootReport>(main, "frmQryXSZSTotal");
                if (!rep) return false;
                auto* code = qobject_cast<QLineEdit*>(rep->QueryInput(QStringLiteral("suiEdtGoodsCode")));
                check(code != nullptr, "report: the goods code input");
                if (!code) return true;
                expected = nulRefusal("商品编号");
                boxes.clear();
                code->setText(QStringLiteral("G") + nul);
                Later(rep, [rep] { QTest::mouseClick(rep->suiBtQuery, Qt::LeftButton); });
                step = ReportRefused;
                return false;
            }
            case ReportRefused:
                if (!shown()) return false;
                check(boxes.size() == 1, "report: one box: " + boxes.join(" / "));
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBInitStoreOrder")));
                step = StockEnter;
                return false;
            case StockEnter: {
                auto* s = ActiveWindow<TfrmInitStoreGoods>(main, "frmInitStoreGoods");
                if (!s) return false;
                QTest::mouseClick(s->suitbAdd, Qt::LeftButton);
                expected = TranslateText(QStringLiteral("第%1行：")).arg(3) + EmptyFieldText(QStringLiteral("条形码"));
                boxes.clear();
                Later(s, [s] { s->N20->trigger(); }); // the file dialog runs modally
                step = File;
                return false;
            }
            case File: {
                auto* dialog = VisibleTopLevel<QFileDialog>();
                if (!dialog) return false;
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                check(name != nullptr, "import: the file name edit");
                if (!name) {
                    dialog->close();
                    return true;
                }
                name->setText(import);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                step = StockRefused;
                return false;
            }
            case StockRefused: {
                if (!shown()) return false;
                auto* s = ActiveWindow<TfrmInitStoreGoods>(main, "frmInitStoreGoods");
                check(boxes.size() == 1, "import: one box: " + boxes.join(" / "));
                check(c.scalar("SELECT COUNT(*) FROM JBGoods").toInt() == goodsBefore, "import: no goods made");
                int lines = 0;
                for (int r = 0; s && r < s->dtsDetail->rowCount(); ++r)
                    if (!s->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty()) ++lines;
                check(s && lines == 0, "import: no lines");
                if (s) Later(s, [s] { QTest::mouseClick(s->suitbCancel, Qt::LeftButton); });
                step = Done;
                return false;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done) << boxes.join(" / ").toStdString();
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        boxes.clear();
    }
}
