// The roads to guarded actions of one group: nested "新增" in record editors and the imports that make goods
// and other base data.
//
// A "新增" beside a field of a record editor is the add of another list, and
// an import that makes the goods it does not find is the goods list's add:
// each needs 新增 on that list's module. The clerk holds every right of the
// window the road starts from and the viewing right of the list it adds to,
// but not its 新增.

#include "tests/shell/RightsRoads.h"

#include "tests/shell/RoadSteps.h"
#include "tests/support/TypeText.h"

#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/basedata/GoodsWindows.h"
#include "backoffice/basedata/RetailRecords.h"
#include "backoffice/basedata/StoreWindows.h"
#include "backoffice/shell/uImportBaseInfo.h"
#include "backoffice/trade/TradeOrderForm.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

template <class T> T* shown() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        for (T* w : top->findChildren<T*>())
            if (w->isVisible()) return w;
    }
    return nullptr;
}

QString countOf(Connection& c, const char* sql, const QString& value) {
    return c.scalar(QString::fromUtf8(sql), {value}).toString();
}

// The list of the module opened from the main menu, then its "新 增": the
// host editor opens, modally, in add mode.
QList<RoadStep> hostEditorFromList(const QString& menuItem, const QString& listName) {
    return {RoadMenu(menuItem), [listName](RoadContext&) {
                auto* list = shown<TfrmRootBaseInfo>();
                if (!list || list->objectName() != listName) return false;
                RoadLater([list] { QTest::mouseClick(list->suitbAdd, Qt::LeftButton); });
                return true;
            }};
}

// In the host editor, the nested "新增" clicked (its editor, if any, opens modally).
template <class Host> RoadStep clickNestedAdd(std::function<QAbstractButton*(Host*)> button) {
    return [button](RoadContext&) {
        Host* host = shown<Host>();
        if (!host) return false;
        QAbstractButton* b = button(host);
        RoadLater([b] { QTest::mouseClick(b, Qt::LeftButton); });
        return true;
    };
}

// The nested editor filled and saved, as the operator would; nothing to do
// when the add was refused. Each half types its own code ("1", "2"), so a
// clerk's row that should not be there never stands in the holder's way.
template <class Nested> RoadStep saveNested(std::function<void(Nested*, const QString&)> fill) {
    return [fill](RoadContext& ctx) {
        if (ctx.boxSaid(kRoadRefusedRight)) return true;
        Nested* nested = shown<Nested>();
        if (!nested) return false;
        fill(nested, ctx.withRight ? QStringLiteral("2") : QStringLiteral("1"));
        RoadLater([nested] { QTest::mouseClick(nested->suibtSave, Qt::LeftButton); });
        return true;
    };
}

// Once the nested editor is gone, the host editor left by its cancel button.
template <class Host, class Nested> QList<RoadStep> leaveHost() {
    return {[](RoadContext&) {
                if (shown<Nested>()) return false;
                Host* host = shown<Host>();
                if (!host) return false;
                RoadLater([host] { QTest::mouseClick(host->suibtCancel, Qt::LeftButton); });
                return true;
            },
            [](RoadContext&) { return shown<Host>() == nullptr; }};
}

void type(TsuiDBEdit* edit, const QString& text) {
    edit->setFocus();
    TypeText(edit, text);
}

// The goods editor's colour-size page, then its "新增颜色" or "新增尺码".
RoadStep colourSizeButton(bool colour) {
    return clickNestedAdd<TfrmGoodsEdit>([colour](TfrmGoodsEdit* e) -> QAbstractButton* {
        QTabBar* bar = e->pgcPages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        return colour ? e->btAddColor : e->btAddSize;
    });
}

RightsRoad goodsColourOrSize(bool colour) {
    RightsRoad road;
    road.name = colour ? QStringLiteral("goods editor: 新增颜色") : QStringLiteral("goods editor: 新增尺码");
    const QString list = colour ? QStringLiteral("frmColorInfo") : QStringLiteral("frmSizeInfo");
    road.base = {{QStringLiteral("frmGoodsInfo"), QStringLiteral("*")}, {list, QStringLiteral("bView")}};
    road.needed = {{list, QStringLiteral("bAdd")}};
    road.steps = hostEditorFromList(QStringLiteral("NJBGoods"), QStringLiteral("frmGoodsInfo"));
    road.steps << colourSizeButton(colour);
    if (colour)
        road.steps << saveNested<TfrmColorEdit>([](TfrmColorEdit* e, const QString& n) {
            type(e->suidbCode, QStringLiteral("RRC") + n);
            type(e->suidbName, QStringLiteral("路色") + n);
        });
    else
        road.steps << saveNested<TfrmSizeEdit>([](TfrmSizeEdit* e, const QString& n) {
            type(e->suidbCode, QStringLiteral("RRZ") + n);
            type(e->suidbName, QStringLiteral("路码") + n);
        });
    road.steps << (colour ? leaveHost<TfrmGoodsEdit, TfrmColorEdit>()
                          : leaveHost<TfrmGoodsEdit, TfrmSizeEdit>());
    road.state = [colour](Connection& c) {
        return colour
                   ? countOf(c, "SELECT COUNT(*) FROM JBColor WHERE ColorCode LIKE ?", QStringLiteral("RRC_"))
                   : countOf(c, "SELECT COUNT(*) FROM JBSize WHERE SizeCode LIKE ?", QStringLiteral("RRZ_"));
    };
    return road;
}

RightsRoad goodsBrand() {
    RightsRoad road;
    road.name = QStringLiteral("goods editor: brand 新增");
    road.base = {{QStringLiteral("frmGoodsInfo"), QStringLiteral("*")},
                 {QStringLiteral("frmBrandInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmBrandInfo"), QStringLiteral("bAdd")}};
    road.steps = hostEditorFromList(QStringLiteral("NJBGoods"), QStringLiteral("frmGoodsInfo"));
    road.steps << clickNestedAdd<TfrmGoodsEdit>([](TfrmGoodsEdit* e) { return e->btAddBrand; });
    road.steps << saveNested<TfrmBrandEdit>([](TfrmBrandEdit* e, const QString& n) {
        type(e->FieldEdit(QStringLiteral("BrandCode")), QStringLiteral("RRB") + n);
        type(e->FieldEdit(QStringLiteral("BrandName")), QStringLiteral("路牌") + n);
    });
    road.steps << leaveHost<TfrmGoodsEdit, TfrmBrandEdit>();
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM JBBrand WHERE BrandCode LIKE ?", QStringLiteral("RRB_"));
    };
    return road;
}

RightsRoad shopWarehouse() {
    RightsRoad road;
    road.name = QStringLiteral("shop editor: warehouse 新增");
    road.base = {{QStringLiteral("frmShopInfo"), QStringLiteral("*")},
                 {QStringLiteral("frmStoreInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmStoreInfo"), QStringLiteral("bAdd")}};
    road.steps = hostEditorFromList(QStringLiteral("NQTShop"), QStringLiteral("frmShopInfo"));
    road.steps << clickNestedAdd<TfrmShopInfoEdit>([](TfrmShopInfoEdit* e) { return e->suibtAddStore; });
    road.steps << saveNested<TfrmStoreEdit>([](TfrmStoreEdit* e, const QString& n) {
        type(e->FieldEdit(QStringLiteral("StoreCode")), QStringLiteral("RR") + n);
        type(e->FieldEdit(QStringLiteral("StoreName")), QStringLiteral("路仓") + n);
    });
    road.steps << leaveHost<TfrmShopInfoEdit, TfrmStoreEdit>();
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM JBStore WHERE StoreCode LIKE ?", QStringLiteral("RR_"));
    };
    return road;
}

RightsRoad cashierShop() {
    RightsRoad road;
    road.name = QStringLiteral("cashier editor: shop 新增");
    road.base = {{QStringLiteral("frmCashierInfo"), QStringLiteral("*")},
                 {QStringLiteral("frmShopInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmShopInfo"), QStringLiteral("bAdd")}};
    road.prepare = [](Connection& c) {
        if (!c.exists("SELECT 1 FROM JBStore WHERE StoreNo='RRS1'"))
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('RRS1','RRS1',?,0)",
                   {QStringLiteral("店仓")});
    };
    road.steps = hostEditorFromList(QStringLiteral("NQTCahier"), QStringLiteral("frmCashierInfo"));
    road.steps << clickNestedAdd<TfrmCashierEdit>([](TfrmCashierEdit* e) { return e->suibtAddShop; });
    road.steps << saveNested<TfrmShopInfoEdit>([](TfrmShopInfoEdit* e, const QString& n) {
        type(e->suidbCode, QStringLiteral("RH") + n);
        type(e->suidbName, QStringLiteral("路店") + n);
        const int i = e->cmbStore->findData(QStringLiteral("RRS1"));
        e->cmbStore->setCurrentIndex(i);
        emit e->cmbStore->activated(i);
    });
    road.steps << leaveHost<TfrmCashierEdit, TfrmShopInfoEdit>();
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM QTShop WHERE ShopCode LIKE ?", QStringLiteral("RH_"));
    };
    return road;
}

// The file dialog answered with the file.
RoadStep answerOpenDialog(const QString& file) {
    return [file](RoadContext&) {
        QFileDialog* dialog = VisibleTopLevel<QFileDialog>();
        if (!dialog) return false;
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    };
}

// Once the import is over, the bill cancelled and its window left.
template <class Bill> QList<RoadStep> cancelBill() {
    return {[](RoadContext&) {
                if (VisibleTopLevel<QFileDialog>()) return false;
                Bill* bill = shown<Bill>();
                if (!bill) return false;
                RoadLater([bill] { QTest::mouseClick(bill->suitbCancel, Qt::LeftButton); });
                return true;
            },
            RoadCloseWindows()};
}

// The file is the road's own: gone once the second operator has taken it.
RoadStep removeAfterHolder(const QString& file) {
    return [file](RoadContext& ctx) {
        if (ctx.withRight) QFile::remove(file);
        return true;
    };
}

QString roadFile(const QString& name) {
    return QDir::temp().filePath(
        QStringLiteral("rights-roads-%1-%2").arg(QCoreApplication::applicationPid()).arg(name));
}

RightsRoad openingStockImport() {
    const QString file = roadFile(QStringLiteral("opening.txt"));
    RightsRoad road;
    road.name = QStringLiteral("opening stock: 导入期初 with an unknown barcode");
    road.base = {{QStringLiteral("frmInitStoreGoods"), QStringLiteral("*")},
                 {QStringLiteral("frmGoodsInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmGoodsInfo"), QStringLiteral("bAdd")}};
    // The refusal names the barcode the import would have made a goods item of.
    road.refusal = QStringLiteral("【条形码】RRI1");
    road.prepare = [file](Connection&) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("RRI1,2,15,路衫\n").toUtf8());
    };
    road.steps << RoadMenu(QStringLiteral("NJBInitStoreOrder")) << [](RoadContext&) {
        auto* bill = shown<TfrmInitStoreGoods>();
        if (!bill) return false;
        QTest::mouseClick(bill->suitbAdd, Qt::LeftButton);
        RoadLater([bill] { bill->N20->trigger(); }); // the file dialog runs modally
        return true;
    };
    road.steps << answerOpenDialog(file) << cancelBill<TfrmInitStoreGoods>() << removeAfterHolder(file);
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM JBGoods WHERE GoodsCode=?", QStringLiteral("RRI1"));
    };
    return road;
}

// A workbook of one goods row for a document's "导入": sizes across, two
// pieces of one size.
void writeOrderWorkbook(const QString& file, const QString& code, const QString& name, const QString& colour) {
    XlsxWorkbook book(file);
    XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    const QStringList heads = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("基本单位"),
                               QStringLiteral("参考进价"), QStringLiteral("参考销价"), QStringLiteral("颜色"),
                               QStringLiteral("通用码")};
    for (int col = 0; col < heads.size(); ++col)
        sheet.writeText(0, col, heads[col]);
    sheet.writeText(1, 0, code);
    sheet.writeText(1, 1, name);
    sheet.writeText(1, 2, QStringLiteral("件"));
    sheet.writeNumber(1, 3, 30);
    sheet.writeNumber(1, 4, 59);
    sheet.writeText(1, 5, colour);
    sheet.writeNumber(1, 6, 2);
    book.close();
}

// The purchase order's "导入" of the workbook: the layout question answered
// Yes (sizes across), then the file dialog, then the bill cancelled.
QList<RoadStep> orderImportSteps(const QString& file) {
    QList<RoadStep> steps;
    steps << RoadMenu(QStringLiteral("NJHORder")) << [](RoadContext&) {
        auto* bill = shown<TfrmBuyOrder>();
        if (!bill) return false;
        QTest::mouseClick(bill->suitbAdd, Qt::LeftButton);
        RoadLater([bill] { QTest::mouseClick(bill->btAA, Qt::LeftButton); });
        return true;
    };
    steps << answerOpenDialog(file) << cancelBill<TfrmBuyOrder>() << removeAfterHolder(file);
    return steps;
}

// An existing goods item without colours meets a stored colour in the
// workbook: giving it that colour changes the goods (its colour group), which
// is the goods list's 修改, and the group would stay after the bill is cancelled.
RightsRoad workbookImportWidensGroup() {
    const QString file = roadFile(QStringLiteral("widen.xlsx"));
    RightsRoad road;
    road.name = QStringLiteral("purchase order: 导入 giving a stored goods a colour its group lacks");
    road.base = {{QStringLiteral("frmBuyOrder"), QStringLiteral("*")},
                 {QStringLiteral("frmGoodsInfo"), QStringLiteral("bView")},
                 {QStringLiteral("frmGoodsInfo"), QStringLiteral("bAdd")}};
    road.needed = {{QStringLiteral("frmGoodsInfo"), QStringLiteral("bEdit")}};
    road.refusal = QStringLiteral("【商品编号】RRK1 【颜色名称】路红");
    road.prepare = [file](Connection& c) {
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('RRK','RRK',?)", {QStringLiteral("路红")});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, BaseUnit, CSOptions, CGroupNo, "
               "SGroupNo) VALUES('RRK1','RRK1','RRK1',?,?,0,'001','001')",
               {QStringLiteral("路衫"), QStringLiteral("件")});
        writeOrderWorkbook(file, QStringLiteral("RRK1"), QStringLiteral("路衫"), QStringLiteral("路红"));
    };
    road.steps = orderImportSteps(file);
    road.state = [](Connection& c) {
        return c.scalar("SELECT CGroupNo FROM JBGoods WHERE GoodsNo='RRK1'").toString() + '|' +
               c.scalar("SELECT COUNT(*) FROM JBCGroup").toString();
    };
    return road;
}

RightsRoad workbookImport() {
    const QString file = roadFile(QStringLiteral("order.xlsx"));
    RightsRoad road;
    road.name = QStringLiteral("purchase order: 导入 of a workbook with an unknown goods");
    road.base = {{QStringLiteral("frmBuyOrder"), QStringLiteral("*")},
                 {QStringLiteral("frmGoodsInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmGoodsInfo"), QStringLiteral("bAdd")}};
    road.refusal = QStringLiteral("【商品编号】RRW1");
    road.prepare = [file](Connection&) {
        writeOrderWorkbook(file, QStringLiteral("RRW1"), QStringLiteral("路裤"), QStringLiteral("Non-Color"));
    };
    road.steps = orderImportSteps(file);
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM JBGoods WHERE GoodsCode=?", QStringLiteral("RRW1"));
    };
    return road;
}

// The base-data import wizard from the main menu, through its pages: a
// workbook chosen with the file button, its first sheet mapped by its column
// titles onto the first kind (商品资料), then "开始导入"; once the import is
// over the wizard is left.
QList<RoadStep> baseDataImportWizard(const QString& file) {
    QList<RoadStep> steps;
    steps << RoadMenu(QStringLiteral("NJBImport")) << [](RoadContext&) {
        auto* wizard = shown<TfrmImportBaseInfo>();
        if (!wizard) return false;
        QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("suibtNext0")), Qt::LeftButton);
        auto* pick = wizard->findChild<QToolButton*>(QStringLiteral("edtExcelPathButton"));
        RoadLater([pick] { QTest::mouseClick(pick, Qt::LeftButton); }); // the file dialog runs modally
        return true;
    };
    steps << answerOpenDialog(file) << [](RoadContext&) {
        if (VisibleTopLevel<QFileDialog>()) return false;
        auto* wizard = shown<TfrmImportBaseInfo>();
        if (!wizard || wizard->edtExcelPath->text().isEmpty()) return false;
        RoadLater([wizard] {
            QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("suibtNext1")), Qt::LeftButton);
        });
        return true;
    };
    steps << [](RoadContext& ctx) {
        auto* wizard = shown<TfrmImportBaseInfo>();
        if (!wizard || wizard->page() != TfrmImportBaseInfo::pgFields) return false;
        wizard->cmbOrignTable->setCurrentIndex(0);
        wizard->cmAimbable->setCurrentIndex(wizard->cmAimbable->findData(QStringLiteral("商品资料")));
        RoadLater([wizard, &ctx] {
            QTest::mouseClick(wizard->suibtImport, Qt::LeftButton);
            ctx.memo.insert(QStringLiteral("imported"), true);
        });
        return true;
    };
    steps << [](RoadContext& ctx) {
        if (!ctx.memo.take(QStringLiteral("imported")).toBool()) return false;
        if (auto* wizard = shown<TfrmImportBaseInfo>()) wizard->close();
        return true;
    };
    steps << RoadCloseWindows() << removeAfterHolder(file);
    return steps;
}

// A workbook of one sheet: the titles, then one row.
void writeImportBook(const QString& file, const QStringList& titles, const QStringList& row) {
    XlsxWorkbook book(file);
    XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    for (int col = 0; col < titles.size(); ++col) {
        sheet.writeText(0, col, titles[col]);
        sheet.writeText(1, col, row[col]);
    }
    book.close();
}

RightsRoad baseDataImportGoods() {
    const QString file = roadFile(QStringLiteral("base-goods.xlsx"));
    RightsRoad road;
    road.name = QStringLiteral("base-data import: goods with a new code");
    road.base = {{QStringLiteral("frmImportBaseInfo"), QStringLiteral("*")},
                 {QStringLiteral("frmGoodsInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmGoodsInfo"), QStringLiteral("bAdd")}};
    // The refusal names the goods the import would have made.
    road.refusal = QStringLiteral("【商品编号】RRG1");
    road.prepare = [file](Connection&) {
        writeImportBook(file, {QStringLiteral("商品编号"), QStringLiteral("商品名称")},
                        {QStringLiteral("RRG1"), QStringLiteral("路衣")});
    };
    road.steps = baseDataImportWizard(file);
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM JBGoods WHERE GoodsCode=?", QStringLiteral("RRG1"));
    };
    return road;
}

RightsRoad baseDataImportBrand() {
    const QString file = roadFile(QStringLiteral("base-brand.xlsx"));
    RightsRoad road;
    road.name = QStringLiteral("base-data import: goods naming a new brand");
    road.base = {{QStringLiteral("frmImportBaseInfo"), QStringLiteral("*")},
                 {QStringLiteral("frmGoodsInfo"), QStringLiteral("*")},
                 {QStringLiteral("frmBrandInfo"), QStringLiteral("bView")}};
    road.needed = {{QStringLiteral("frmBrandInfo"), QStringLiteral("bAdd")}};
    // The refusal names the brand the import would have made; no goods goes in either.
    road.refusal = QStringLiteral("【品牌名称】路新牌");
    road.prepare = [file](Connection&) {
        writeImportBook(file,
                        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("品牌名称")},
                        {QStringLiteral("RRG2"), QStringLiteral("路裙"), QStringLiteral("路新牌")});
    };
    road.steps = baseDataImportWizard(file);
    road.state = [](Connection& c) {
        return countOf(c, "SELECT COUNT(*) FROM JBBrand WHERE BrandName=?", QStringLiteral("路新牌")) + '|' +
               countOf(c, "SELECT COUNT(*) FROM JBGoods WHERE GoodsCode=?", QStringLiteral("RRG2"));
    };
    return road;
}

} // namespace

QList<RightsRoad> EditorRoads() {
    QList<RightsRoad> roads;
    roads << goodsColourOrSize(true) << goodsColourOrSize(false) << goodsBrand() << shopWarehouse()
          << cashierShop() << openingStockImport() << workbookImport() << workbookImportWidensGroup() << baseDataImportGoods()
          << baseDataImportBrand();
    return roads;
}
