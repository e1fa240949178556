// The goods windows on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// From the main menu "自定义条码" lists the custom barcode, "库存上下限设置"
// lists every variant in the store, "条码打印" opens with an empty list that a
// goods code typed into it fills, and "商品资料" lists the goods; its editor,
// opened on the selected goods, opens "打印条码" with that goods' labels.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/basedata/GoodsWindows.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "backoffice/basedata/StockLimitWindows.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/TessalyProgram.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/RootBaseInfo.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Gives the active MDI child when it has type T, the given object name and is visible, and null
// otherwise, which the steps treat as "not yet". The name is needed beside the type because a base
// class such as TfrmRootBaseInfo does not tell one list from another.
template <class T> T* ActiveChild(TfrmMain& main, const char* formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    return w && w->objectName() == QLatin1String(formName) && w->isVisible() ? w : nullptr;
}

// A goods item of two colours and two sizes, with its four generated barcodes
// and one custom barcode, and one store, written into the account the program made.
void GoodsWithBarcodes(Connection& c) {
    // The goods row stands for the whole set: when it is there, nothing is inserted. This lets the
    // English run call the function again on data the Chinese run wrote.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"WG1"})) return;
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('WS1','W1',?,0)",
           {QStringLiteral("总仓")});
    for (auto [no, code] : {std::pair{"WC1", "W1"}, std::pair{"WC2", "W2"}})
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
               {no, code, QStringLiteral("色") + code});
    for (auto [no, code] : {std::pair{"WZ1", "S"}, std::pair{"WZ2", "M"}})
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)", {no, code, code});
    // The goods carries no colours or sizes itself, only the numbers of these two groups. Two
    // colours by two sizes give the four variants that the stock limit check counts.
    c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('WCG',?)", {QStringLiteral("两色")});
    c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('WCG','WC1'),('WCG','WC2')");
    c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('WSG',?)", {QStringLiteral("两码")});
    c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('WSG','WZ1'),('WSG','WZ2')");
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
           "BarcodeType) VALUES('WG1','W100',?,'W100','WCG','WSG',3,1)",
           {QStringLiteral("衬衫")});
    int n = 0;
    for (const char* colour : {"WC1", "WC2"})
        for (const char* size : {"WZ1", "WZ2"})
            c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('WG1',?,?,?)",
                   {QStringLiteral("W100%1").arg(++n), colour, size});
    // A second barcode for the variant that already has W1002. It is the only one inserted with a
    // BarNo, and it brings the goods to five barcodes while its variants stay at four.
    c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
           "VALUES('WG1','6900001','WC1','WZ2',1)");
}

// Sets the upgrade package path after the base set-up, ahead of the program start in the test, and
// removes the message handler before the base tears down.
class GoodsWindowsRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Holds the message texts of the latest run. One text is expected after each language, so
    // RunLoggedIn has to begin with an empty list.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(GoodsWindowsRoadTest);

} // namespace

// Walks the windows one step per call. A step first waits for its window, then stores what it
// reads in variables outside the callback, and opens the next window. Most comparisons are made
// after the program has ended, so one wrong count does not cut the road short.
TEST_P(GoodsWindowsRoadTest, EveryGoodsWindowOpensFromTheMenuWithItsData) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step {
            OpenSetBarCode,
            CheckSetBarCode,
            CheckSetWarn,
            OpenLabels,
            CheckLabels,
            LabelsClosed,
            CheckGoodsList,
            CheckEditor,
            CheckEditorLabels,
            EditorLabelsClosed,
            Done
        } step = OpenSetBarCode;
        QStringList titles;
        // The starting values make a skipped step fail. goodsRows and goodsCount begin at -1 and
        // -2, so they differ, and limitRows begins at -1 while combos * stores gives -1 * 0 = 0.
        int stores = 0, combos = -1, goodsCount = -2, customRows = -1, limitRows = -1, menuLabelsAtFirst = -1, menuLabelsAdded = -1, goodsRows = -1,
            editorLabels = -1;
        QString editorGoodsNo;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1100, 650);
            switch (step) {
            case OpenSetBarCode:
                // The data is written here because the account's connection is open only once the
                // program runs, and it must be there before the first window queries it.
                GoodsWithBarcodes(MainConnection());
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("UserdefinedBarCode1")));
                step = CheckSetBarCode;
                return false;
            case CheckSetBarCode: {
                auto* w = ActiveChild<TfrmSetBarCode>(main, "frmSetBarCode");
                if (!w) return false;
                titles << w->windowTitle();
                w->suiBtQuery->click();
                // Lets events queued by the click be handled before the rows are counted.
                QApplication::processEvents();
                // The grid keeps empty rows to type into; the stored ones name their goods.
                customRows = 0;
                for (int r = 0; r < w->dtsReport->rowCount(); ++r)
                    if (!w->dtsReport->valueAt(r, "GoodsNo").toString().isEmpty()) ++customRows;
                SaveShot(&main, QStringLiteral("road-frmSetBarCode-%1").arg(lang));
                // The current window is left open. The next step waits until the stock limit
                // window has become the active child.
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N71")));
                step = CheckSetWarn;
                return false;
            }
            case CheckSetWarn: {
                auto* w = ActiveChild<TfrmSetWarn>(main, "frmSetWarn");
                if (!w) return false;
                titles << w->windowTitle();
                w->suiBtQuery->click();
                QApplication::processEvents();
                limitRows = w->dtsReport->rowCount();
                stores = MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM JBStore")).toInt();
                // Counts the variants in the database independently of the window. A goods gives
                // colours times sizes, 2 * 2 = 4 for WG1, and a goods without a colour or size
                // group drops out of the join.
                combos = MainConnection()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods a JOIN JBCGroupDetail b ON "
                                                    "b.CGroupNo = a.CGroupNo JOIN JBSGroupDetail d ON "
                                                    "d.SGroupNo = a.SGroupNo"))
                             .toInt();
                SaveShot(&main, QStringLiteral("road-frmSetWarn-%1").arg(lang));
                step = OpenLabels;
                return false;
            }
            case OpenLabels:
                // Modal: opened outside this tick.
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("PrintBarCode1")); });
                step = CheckLabels;
                return false;
            case CheckLabels: {
                // The label dialog is a top-level window, not an MDI child, so ActiveChild would
                // not find it.
                auto* d = VisibleTopLevel<TfrmPrintBarcode>();
                if (!d) return false;
                titles << d->windowTitle();
                // Must be read before the goods code is entered, as the row count after the click
                // includes these rows.
                menuLabelsAtFirst = d->dtsBarCode->rowCount();
                // A goods code typed into the dialog adds its labels.
                d->edtGoods->setText(QStringLiteral("W100"));
                d->btSelectGoods->click();
                menuLabelsAdded = d->dtsBarCode->rowCount();
                SaveShot(d, QStringLiteral("road-frmPrintBarcode-%1").arg(lang));
                // Closing is queued too, so this call is finished with the dialog before it goes
                // away.
                Later(d, [d] { d->btQuit->click(); });
                step = LabelsClosed;
                return false;
            }
            case LabelsClosed:
                // The goods list is opened only after the dialog has disappeared.
                if (VisibleTopLevel<TfrmPrintBarcode>()) return false;
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJBGoods")));
                step = CheckGoodsList;
                return false;
            case CheckGoodsList: {
                auto* list = ActiveChild<TfrmRootBaseInfo>(main, "frmGoodsInfo");
                if (!list) return false;
                titles << list->windowTitle();
                goodsRows = list->dtsBaseData->rowCount();
                goodsCount = MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM JBGoods")).toInt();
                // Besides proving that the goods is listed, this makes it the current row, and the
                // edit action below works on the current row. The editor's label step confirms it
                // by expecting WG1.
                EXPECT_TRUE(list->dtsBaseData->locate("GoodsCode", QStringLiteral("W100")));
                SaveShot(&main, QStringLiteral("road-frmGoodsInfo-%1").arg(lang));
                Later(list, [list] { list->bEdit->trigger(); });
                step = CheckEditor;
                return false;
            }
            case CheckEditor: {
                auto* editor = VisibleTopLevel<TfrmGoodsEdit>();
                if (!editor) return false;
                EXPECT_TRUE(editor->btPrintBarcode && editor->btPrintBarcode->isVisible());
                // The expectation above does not stop the step, so a missing button ends the run
                // here, with step short of Done.
                if (!editor->btPrintBarcode) return true;
                // The button's caption goes in as the fifth title. The dialog it opens adds none.
                titles << editor->btPrintBarcode->text();
                SaveShot(editor, QStringLiteral("road-frmGoodsEdit-%1").arg(lang));
                // The label dialog now opens over the editor, which stays open until the last step
                // cancels it.
                Later(editor, [editor] { editor->btPrintBarcode->click(); });
                step = CheckEditorLabels;
                return false;
            }
            case CheckEditorLabels: {
                auto* d = VisibleTopLevel<TfrmPrintBarcode>();
                if (!d) return false;
                // A dialog without this property would give an empty string, which fails the
                // comparison with WG1.
                editorGoodsNo = d->property("strGoodsNo").toString();
                editorLabels = d->dtsBarCode->rowCount();
                SaveShot(d, QStringLiteral("road-frmPrintBarcode-goods-%1").arg(lang));
                Later(d, [d] { d->btQuit->click(); });
                step = EditorLabelsClosed;
                return false;
            }
            case EditorLabelsClosed: {
                if (VisibleTopLevel<TfrmPrintBarcode>()) return false;
                auto* editor = VisibleTopLevel<TfrmGoodsEdit>();
                // With the labels closed, the editor is cancelled, so the goods is left as it was.
                // The step does not change here: later calls return to it until the editor is
                // gone, and only then is the road done.
                if (editor) {
                    Later(editor, [editor] { editor->suibtCancel->click(); });
                    return false;
                }
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // Separates a completed road from a run that ended early by returning true in the middle.
        EXPECT_EQ(step, Done);
        const QStringList expectedTitles =
            language == 0 ? QStringList({QStringLiteral("自定义条码"), QStringLiteral("库存上下限设置"),
                                         QStringLiteral("条码打印"), QStringLiteral("商品资料"),
                                         QStringLiteral("打印条码")})
                          : QStringList({"Custom Barcode", "Stock Limits", "Barcode Printing", "Goods",
                                         "Print Barcode"});
        // The titles were added as the windows were visited, so this also checks the order of the
        // road.
        EXPECT_EQ(titles, expectedTitles);
        EXPECT_EQ(customRows, 1);        // the custom barcode only
        // Every goods by the colours and sizes of its groups in every store (the
        // road's and the newcomer's shop's): the road's two by two, and the
        // demonstration goods the default account holds.
        EXPECT_EQ(stores, 2);
        // A lower bound, because the demonstration goods may add variants to the road's four.
        EXPECT_GE(combos, 4);
        // One row per variant and store: the road's four variants alone make 4 * 2 = 8 rows.
        EXPECT_EQ(limitRows, combos * stores);
        EXPECT_EQ(menuLabelsAtFirst, 0); // from the menu the list starts empty
        EXPECT_EQ(menuLabelsAdded, 5);   // four generated barcodes and the custom one
        EXPECT_EQ(goodsRows, goodsCount); // the road's goods and the demonstration goods
        EXPECT_EQ(editorGoodsNo, QStringLiteral("WG1"));
        // The same five as from the menu, but here without typing a code: the editor passed its
        // goods to the dialog.
        EXPECT_EQ(editorLabels, 5);
        // Only the exit question.
        EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    }
}
