// Every goods window in English holds no Chinese caption: the goods list and
// editor (every page it shows), the custom barcodes with their colour-size
// picker, the stock limits, the photos and the barcode labels. Each window is
// opened with data in both languages and left as a picture for a person to
// look at; in Chinese its grid shows the data, in English no visible window
// title, label, button, tab, grid column title, combo item or menu item still
// holds a Chinese character. The data itself is written in Latin letters, so
// anything Chinese left on screen is the program's own text; the names of
// print templates are the operator's own, as data is.

#include "tests/basedata/PartnerTestSupport.h"
#include "tests/support/Screenshot.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/GoodsPhotoWindows.h"
#include "backoffice/basedata/GoodsWindows.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "backoffice/basedata/StockLimitWindows.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootBaseInfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

bool HasChinese(const QString& text) {
    // Ideographs only: the full-width brackets around a caption are punctuation.
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}]"));
    return text.contains(han);
}

// The texts of a window a user can see now, with the Chinese ones kept as
// "object: text". Menus count whole: every item of a menu the window owns.
QStringList ChineseTexts(QWidget* window) {
    QStringList found;
    auto check = [&](const QObject* o, const QString& text) {
        if (HasChinese(text)) found << o->objectName() + QStringLiteral(": ") + text;
    };
    check(window, window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            // The menus of a window not on screen (the list's editor) wait for its showing.
            if (menu->parentWidget() && !menu->parentWidget()->isVisible()) continue;
            for (QAction* a : menu->actions())
                // The operator's own names (print templates) are data, not the program's texts.
                if (!a->isSeparator() && a->isVisible() && !a->property("tessNoTranslate").toBool())
                    check(a, a->text());
            continue;
        }
        if (!w->isVisible()) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) check(w, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) check(w, button->text());
        if (auto* box = qobject_cast<QGroupBox*>(w)) check(w, box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) check(w, edit->placeholderText());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) check(w, tabs->tabText(i));
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                check(w, combo->itemText(i));
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                check(w, tree->topLevelItem(i)->text(0));
        if (auto* grid = qobject_cast<DataGrid*>(w))
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->isColumnVisible(c)) check(w, grid->column(c).caption);
    }
    found.removeDuplicates();
    return found;
}

// No visible column title is cut: each column is as wide as its bold title.
void ExpectTitlesFit(DataGrid& grid) {
    QFont bold = grid.font();
    bold.setBold(true);
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (!grid.isColumnVisible(c)) continue;
        EXPECT_GE(grid.columnWidth(c), QFontMetrics(bold).horizontalAdvance(grid.column(c).caption))
            << grid.column(c).caption.toStdString();
    }
}

class GoodsEnglishTest : public PartnerWindowTest {
  protected:
    void SetUp() override {
        PartnerWindowTest::SetUp();
        if (HasFatalFailure()) return;
        conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                    "VALUES('111100000001','01','Tops','0','111100000001')");
        conn().exec("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('B1','B1','Acme')");
        for (auto [no, code, name] : {std::tuple{"C1", "01", "Red"}, std::tuple{"C2", "02", "Blue"}})
            conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)", {no, code, name});
        for (auto [no, code] : {std::pair{"S1", "S"}, std::pair{"S2", "M"}})
            conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)", {no, code, code});
        conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('CG','Two colours')");
        conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG','C1')");
        conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG','C2')");
        conn().exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('SG','Two sizes')");
        conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG','S1')");
        conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG','S2')");
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('1111000001','001',"
                    "'Main store',0)");
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, BrandNo, CGroupNo, "
            "SGroupNo, CSOptions, BarcodeType, CombineFlag, CostPrice, BRefPrice, SRefPrice) "
            "VALUES('1111000001','G1','Shirt','G1','111100000001','B1','CG','SG',3,1,1,12.5,10,25)");
        int n = 0;
        for (const char* c : {"C1", "C2"})
            for (const char* s : {"S1", "S2"})
                conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
                            "VALUES('1111000001',?,?,?)",
                            {QStringLiteral("G1%1").arg(++n), c, s});
        conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                    "VALUES('1111000001','6900001','C1','S2',1)");
    }
    void TearDown() override {
        intLanguage = 0;
        PartnerWindowTest::TearDown();
    }

    template <class W> std::unique_ptr<W> open(const QString& form) {
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == form) {
                std::unique_ptr<W> window(qobject_cast<W*>(w.factory(nullptr)));
                if (!window) return window;
                if (auto* dialog = qobject_cast<TfrmPrintBarcode*>(window.get()))
                    dialog->strGoodsNo = QStringLiteral("1111000001");
                window->resize(1000, 560);
                window->show();
                QApplication::processEvents();
                return window;
            }
        return nullptr;
    }
    static void query(TfrmRootReport& w) {
        if (auto* code = w.findChild<QLineEdit*>(QStringLiteral("suiEdtGoodsCode"))) code->setText("G1");
        w.suiBtQuery->click();
        QApplication::processEvents();
    }
    // The window's picture in the language; in English none of its texts is Chinese.
    void look(QWidget* w, const QString& name, const char* lang) {
        SaveShot(w, name + QLatin1Char('-') + QString::fromLatin1(lang));
        if (intLanguage == 1) {
            const QStringList chinese = ChineseTexts(w);
            EXPECT_TRUE(chinese.isEmpty()) << name.toStdString() << ": " << chinese.join(" / ").toStdString();
        }
    }
};
TESSALY_BOTH_ENGINES(GoodsEnglishTest);

const char* const kLanguages[] = {"zh", "en"};

} // namespace

TEST_P(GoodsEnglishTest, TheGoodsListAndEveryPageOfTheEditorShowNoChineseInEnglish) {
    blnBirthAlarm = true; // without group management: the colour-size page shows too
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
        ASSERT_TRUE(list);
        list->resize(1000, 560);
        list->findChild<QAction*>("bQuickSearch")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(list->dtsBaseData->rowCount(), 1);
        ExpectTitlesFit(*list->dbgBaseInfo);
        look(list.get(), "english-frmGoodsInfo", lang);
        auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        int pages = 0;
        whileModal(
            editor,
            [&] {
                EXPECT_EQ(editor->suidbCode->text(), "G1");
                for (int i = 0; i < editor->pgcPages->count(); ++i) {
                    if (!editor->pgcPages->isTabVisible(i)) continue;
                    editor->pgcPages->setCurrentIndex(i);
                    QApplication::processEvents();
                    look(editor, QStringLiteral("english-frmGoodsEdit-%1").arg(++pages), lang);
                }
            },
            [&] { list->bEdit->trigger(); });
        // Basic data, colours and sizes, other prices, components and price breaks.
        EXPECT_EQ(pages, 5);
    }
}

TEST_P(GoodsEnglishTest, TheCustomBarcodesAndTheirPickerShowNoChineseInEnglish) {
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        auto w = open<TfrmSetBarCode>("frmSetBarCode");
        ASSERT_TRUE(w);
        query(*w);
        EXPECT_GE(w->dtsReport->rowCount(), 1);
        look(w.get(), "english-frmSetBarCode", lang);
        TfrmSelectColorSize picker(w.get());
        picker.intType = 1;
        picker.strGroupNo = "CG";
        picker.strGoodsName = "Shirt";
        QTimer::singleShot(50, &picker, [&] {
            EXPECT_EQ(picker.dtsList->rowCount(), 2);
            look(&picker, "english-frmSelectColorSize", lang);
            picker.reject();
        });
        picker.exec();
    }
}

TEST_P(GoodsEnglishTest, TheStockLimitsPhotosAndLabelsShowNoChineseInEnglish) {
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        auto warn = open<TfrmSetWarn>("frmSetWarn");
        ASSERT_TRUE(warn);
        query(*warn);
        EXPECT_EQ(warn->dtsReport->rowCount(), 4); // 2 colours x 2 sizes x 1 store
        ExpectTitlesFit(*warn->dbgReport);
        look(warn.get(), "english-frmSetWarn", lang);

        auto photo = open<TfrmGoodsPhoto>("frmGoodsPhoto");
        ASSERT_TRUE(photo);
        query(*photo);
        EXPECT_EQ(photo->dtsReport->rowCount(), 2); // one per colour
        look(photo.get(), "english-frmGoodsPhoto", lang);

        auto labels = open<TfrmPrintBarcode>("frmPrintBarcode");
        ASSERT_TRUE(labels);
        EXPECT_EQ(labels->dtsBarCode->rowCount(), 5); // four generated barcodes and a custom one
        look(labels.get(), "english-frmPrintBarcode", lang);
        labels->close();
    }
}
