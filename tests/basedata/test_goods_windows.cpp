// The goods list and the goods editor driven as the operator drives them: a
// goods item added through the editor (code, name, category picked by its
// code) shows in the list; a price the operator may not see shows "******"
// and keeps its stored value through a save; the delete removes the goods
// with what hangs on it, and refuses the system goods.

#include "tests/basedata/PartnerTestSupport.h"
#include "tests/support/Screenshot.h"

#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/GoodsWindows.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DetailSection.h"
#include "core/ui/PickerField.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the goods list and its editor through their real controls and then reads the tables to
// see what was stored. SetUp adds two top-level categories to what the partner fixture prepares. A
// typical test opens the list, takes its editor from frmSRootSet and hands whileModal two
// functions: what to do while the editor is open, and the action that opens it. The recorded
// messages are cleared before a step and compared after it.
class GoodsWindowTest : public PartnerWindowTest {
  protected:
    void SetUp() override {
        PartnerWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it is asked for here
        // before the connection is used.
        if (HasFatalFailure()) return;
        conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                    "VALUES('111100000001','01','上衣','0','111100000001')");
        conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                    "VALUES('111100000002','02','鞋','0','111100000002')");
    }
    // Writes the goods row alone: no row in JBClothBarcode and no price breaks. Tests that count
    // those rows start from zero. The code also serves as barcode, and a price that is not given
    // is bound as NULL.
    void addGoods(const QString& key, const QString& code, const QString& name, const QString& type,
                  const QVariant& cost = {}, const QVariant& buy = {}) {
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, GoodsTypeNo, CGroupNo, SGroupNo, "
            "CSOptions, BarcodeType, CostPrice, BRefPrice) VALUES(?,?,?,?,?,'001','001',0,1,?,?)",
            {key, code, name, code, type, cost, buy});
    }
    // Finds an edit by its object name, and gives null when the editor has no such control.
    static TsuiDBEdit* edit(QWidget* w, const char* name) {
        return w->findChild<TsuiDBEdit*>(QString::fromLatin1(name));
    }
    // Reads by row number and so leaves the list's current row where it is, which later checks on
    // text() depend on.
    static QStringList codesOf(const DataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.valueAt(r, QStringLiteral("GoodsCode")).toString();
        return out;
    }
};
TESSALY_BOTH_ENGINES(GoodsWindowTest);

} // namespace

// Adds one goods with typed values and a second with none, then searches across categories. The
// steps build on each other: the second goods needs the stored code 00012, and the search needs
// A100 from the first save.
TEST_P(GoodsWindowTest, AGoodsItemAddedInTheEditorIsListedWithItsCategoryAndBarcode) {
    addGoods("111100000001", "00012", "旧货", "111100000002");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("商品资料"));
    // The list owns one editor and uses it for adding and editing, so the same pointer serves both
    // saves below.
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    messages.clear();
    // The editor runs modally, so the trigger does not return until it closes. The work on the
    // editor therefore has to be handed over beforehand, as the first function.
    whileModal(
        editor,
        [&] {
            // Never-shown pages are not there; the colour-size page only without group management.
            QStringList tabs;
            for (int i = 0; i < editor->pgcPages->count(); ++i)
                if (editor->pgcPages->isTabVisible(i)) tabs << editor->pgcPages->tabText(i);
            EXPECT_EQ(tabs, QStringList({QStringLiteral("基本信息"), QStringLiteral("其它价格"),
                                         QStringLiteral("数量折扣")}));
            // The category by its code, as typed into the picker field.
            QLineEdit* typeCode = editor->pkGoodsType->codeEdit();
            retype(typeCode, "01");
            // Enter makes the picker look the code up. The name beside it shows that 01 was
            // resolved to a category and not just typed.
            QTest::keyClick(typeCode, Qt::Key_Return);
            EXPECT_EQ(editor->pkGoodsType->nameEdit()->text(), QStringLiteral("上衣"));
            retype(editor->suidbCode, QStringLiteral("A100"));
            retype(editor->suidbName, QStringLiteral("衬衫"));
            // A price break.
            editor->pgcPages->setCurrentWidget(editor->tsDiscount);
            // The new row is left as it was added, with no quantity or price typed, and still
            // counts as one break after the save.
            QTest::mouseClick(editor->findChild<QPushButton*>("btAddDiscount"), Qt::LeftButton);
            EXPECT_EQ(editor->sectDiscount->rows()->rowCount(), 1);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // The list is read without locating anything, so it must have moved to the new goods by
    // itself. CurrentKey below relies on that too.
    EXPECT_EQ(list->dtsBaseData->text("GoodsCode"), "A100");
    EXPECT_EQ(list->dtsBaseData->text("GoodsName"), QStringLiteral("衬衫"));
    EXPECT_EQ(list->dtsBaseData->text("GoodsTypeName"), QStringLiteral("上衣"));
    const QString key = list->CurrentKey();
    // No barcode was typed, so the goods code A100 was taken for it. Both groups are 001 and the
    // barcode type is 1.
    EXPECT_EQ(
        rows("SELECT GoodsTypeNo, BarCode, BarcodeType, CGroupNo, SGroupNo FROM JBGoods WHERE GoodsNo=?",
             {key}),
        QStringList({"111100000001|A100|1|001|001"}));
    // The colour-size barcode and the break were written in the same save.
    EXPECT_EQ(rows("SELECT BarCode, ColorNo, SizeNo FROM JBClothBarcode WHERE GoodsNo=?", {key}),
              QStringList({"A100|001|001"}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsDiscount WHERE GoodsNo=?", {key}).toInt(), 1);

    // An empty code takes the next five-digit code, an empty name the category's.
    messages.clear();
    // The second category is chosen in the tree before adding, and the editor is expected to start
    // with it.
    list->tvTypeClick(list->tvType->topLevelItem(0)->child(1)); // 鞋
    whileModal(
        editor,
        [&] {
            EXPECT_EQ(editor->pkGoodsType->nameEdit()->text(), QStringLiteral("鞋"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // 00013 follows 00012. The A100 saved just before is not a five-digit code and does not
    // disturb the count.
    EXPECT_EQ(list->dtsBaseData->text("GoodsCode"), "00013");
    EXPECT_EQ(list->dtsBaseData->text("GoodsName"), QStringLiteral("鞋"));
    EXPECT_EQ(codesOf(*list->dtsBaseData), QStringList({"00012", "00013"})); // the category's goods only

    // The quick search finds the code part in every category.
    messages.clear();
    list->findChild<QAction*>("bQuickSearch")->trigger();
    auto* goodsList = static_cast<TfrmGoodsInfo*>(list.get());
    // The tree still stands on the second category while A100 belongs to the first, so finding it
    // shows that the search is not limited to the chosen category.
    goodsList->suiEdtCode->setText("A1");
    QTest::mouseClick(goodsList->btQuickSearch, Qt::LeftButton);
    EXPECT_EQ(codesOf(*list->dtsBaseData), QStringList({"A100"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString() << details.join('|').toStdString();

    // A NUL character pasted into either box is refused with a clear message
    // before any query, on both engines; the list stays as it was.
    for (QLineEdit* box : {goodsList->suiEdtCode, goodsList->suiEdtName}) {
        // Both boxes are emptied first, so the NUL is in one box only and the message must name
        // that box.
        goodsList->suiEdtCode->clear();
        goodsList->suiEdtName->clear();
        // A character follows the NUL. Text cut off at the NUL would be a plain "A" and would run
        // as an ordinary search instead of being refused.
        box->setText(QStringLiteral("A") + QChar(u'\0') + QStringLiteral("1"));
        messages.clear();
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.last(), (box == goodsList->suiEdtCode ? QStringLiteral("【商品编号】")
                                                                 : QStringLiteral("【商品名称】")) +
                                       QStringLiteral("含有空字符（NUL），请删除后重试。"));
        // A100 is the result of the earlier search; a query run with the refused text would have
        // replaced it.
        EXPECT_EQ(codesOf(*list->dtsBaseData), QStringList({"A100"}));
    }
}

// Edits a goods as an operator who may open the list but has no price rights. The danger is that
// the stars, or an empty value in their place, are saved over the real price.
TEST_P(GoodsWindowTest, AMaskedPriceShowsStarsAndKeepsItsValueThroughASave) {
    addGoods("111100000001", "G01", "外套", "111100000001", 12.5, 10);
    // The clerk logs in before the list is opened, because the masks depend on the current
    // operator. The only right given is the goods window itself.
    logInClerk("002", {"frmGoodsInfo"});
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    DataGrid* grid = list->dbgBaseInfo;
    const int costColumn = grid->columnOfField("CostPrice");
    ASSERT_GE(costColumn, 0);
    EXPECT_EQ(grid->cellText(0, costColumn), "******");
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    messages.clear();
    whileModal(
        editor,
        [&] {
            // Cost price, purchase price and the first purchase price level are checked alike, so
            // hiding is not tied to one control.
            for (const char* name : {"suidbCostPrice", "suidbBRefPrice", "suidbBPriceLevel1"}) {
                SCOPED_TRACE(name);
                TsuiDBEdit* e = edit(editor, name);
                ASSERT_TRUE(e);
                EXPECT_EQ(e->text(), "******");
                EXPECT_TRUE(e->isReadOnly());
                // Types into the read-only box; the stored values compared at the end show that
                // nothing came of it.
                QTest::keyClicks(e, "9");
            }
            EXPECT_EQ(edit(editor, "suidbSRefPrice")->isReadOnly(), false); // the sale price is not hidden
            // The name is changed so that the save really writes the row and the unchanged prices
            // mean something.
            retype(editor->suidbName, QStringLiteral("长外套"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // Only the name, the first part of the joined row, is compared as text. The prices are
    // compared as numbers below, so the way an engine prints them does not matter.
    EXPECT_EQ(rows("SELECT GoodsName, CostPrice, BRefPrice FROM JBGoods WHERE GoodsNo='111100000001'")
                  .value(0)
                  .section('|', 0, 0),
              QStringLiteral("长外套"));
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='111100000001'").toDouble(),
                     12.5);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT BRefPrice FROM JBGoods WHERE GoodsNo='111100000001'").toDouble(),
                     10);
}

// Deletes an ordinary goods with its dependent rows, then tries to delete and to edit the system
// goods ZS001.
TEST_P(GoodsWindowTest, TheDeleteRemovesTheGoodsWithItsBarcodesAndRefusesTheSystemGoods) {
    addGoods("111100000001", "G01", "外套", "111100000001");
    addGoods("111100000002", "G02", "夹克", "111100000001");
    addGoods("111100000003", "ZS001", "优惠返利(买送)", "111100000001");
    // addGoods stores neither barcodes nor breaks, so one of each is added here. Without them the
    // counts of zero below would prove nothing.
    conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
                "VALUES('111100000001','G01','001','001')");
    conn().exec("INSERT INTO JBGoodsDiscount(GoodsNo, Quantity, EndQty, Price) VALUES('111100000001',1,5,9)");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    // Delete works on the current row, so the goods is located first.
    ASSERT_TRUE(list->dtsBaseData->locate("GoodsCode", "G01"));
    messages.clear();
    list->bDeleteOrder->trigger();
    // The question is the only message; a delete that succeeds reports nothing further.
    EXPECT_EQ(messages, QStringList({QStringLiteral("确实要删除该资料吗？")}));
    EXPECT_EQ(codesOf(*list->dtsBaseData), QStringList({"G02", "ZS001"}));
    EXPECT_EQ(list->dtsBaseData->text("GoodsCode"), "G02"); // the row that took its place
    // A table name cannot be a bound parameter, so it is put into the statement text. The names
    // come from this fixed list.
    for (const char* table : {"JBGoods", "JBClothBarcode", "JBGoodsDiscount"})
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GoodsNo='111100000001'")
                                  .arg(QString::fromLatin1(table)))
                      .toInt(),
                  0)
            << table;
    // The system goods: neither deleted nor edited.
    ASSERT_TRUE(list->dtsBaseData->locate("GoodsCode", "ZS001"));
    messages.clear();
    // Delete and edit each give the same refusal. The confirming question does not appear, so the
    // refusal comes before it.
    list->bDeleteOrder->trigger();
    list->bEdit->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("系统自动生成，不可修改！"),
                                     QStringLiteral("系统自动生成，不可修改！")}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsCode='ZS001'").toInt(), 1);
}

// The brand "新增" takes the brand saved there; a cancel keeps the goods' brand.
TEST_P(GoodsWindowTest, TheBrandAddedInPlaceBecomesTheGoodsBrand) {
    conn().exec(
        "INSERT INTO JBBrand(BrandNo, BrandCode, BrandName, StopFlag) VALUES('111100000001','B1','甲',0)");
    // A second brand with a higher key that is neither the old nor the new choice. If the editor
    // picked a brand by position and not by what was saved, this one could turn up.
    conn().exec(
        "INSERT INTO JBBrand(BrandNo, BrandCode, BrandName, StopFlag) VALUES('111100000009','B9','末',0)");
    addGoods("111100000001", "G01", "外套", "111100000001");
    // No WHERE is needed, as only one goods is stored.
    conn().exec("UPDATE JBGoods SET BrandNo='111100000001'");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    whileModal(
        editor,
        [&] {
            // The handler for the brand window is set before the click, because the click does not
            // return while that window is open. This one only checks that it appeared and saves
            // nothing.
            inNextModal([](QWidget* brand) { ASSERT_TRUE(brand); }); // cancelled
            editor->btAddBrand->click();
            // After the cancel the record still holds the first brand's key.
            EXPECT_EQ(editor->dtsBaseInfo->text("BrandNo"), "111100000001");
            inNextModal([this](QWidget* brand) {
                ASSERT_TRUE(brand);
                retype(brand->findChild<TsuiDBEdit*>("suidbBrandCode"), "B5");
                retype(brand->findChild<TsuiDBEdit*>("suidbBrandName"), QStringLiteral("新牌"));
                // Saving closes the brand window and returns to the goods editor, which must then
                // show the new brand without a further choice.
                QTest::mouseClick(static_cast<TfrmRootSet*>(brand)->suibtSave, Qt::LeftButton);
            });
            editor->btAddBrand->click();
            EXPECT_EQ(editor->cmbBrand->currentText(), QStringLiteral("新牌"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    // Joins through the stored key, so it checks that the goods row was saved with the new brand's
    // number and not merely shown with its name.
    EXPECT_EQ(rows("SELECT b.BrandCode FROM JBGoods g JOIN JBBrand b ON b.BrandNo=g.BrandNo"),
              QStringList({"B5"}));
}

// Opens list and editor once per language, measures the captions and saves pictures.
TEST_P(GoodsWindowTest, TheEditorAndListLookRightInBothLanguages) {
    addGoods("111100000001", "G01", "外套", "111100000001", 12.5, 10);
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        // Set before openList, so both windows are built in that language.
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
        ASSERT_TRUE(list);
        list->resize(900, 500);
        list->findChild<QAction*>("bQuickSearch")->trigger();
        SaveShot(list.get(), QStringLiteral("frmGoodsInfo-%1").arg(QString::fromLatin1(lang)));
        auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        whileModal(
            editor,
            [&] {
                // Every caption in view has the room its text needs.
                for (QCheckBox* b : editor->findChildren<QCheckBox*>()) {
                    // Controls on tab pages that are not in front are not visible and are skipped.
                    // The check covers the page the editor opens on and what stands around the
                    // pages.
                    if (b->isVisible()) {
                        // sizeHint is the width the text asks for, so a smaller width means a cut
                        // caption.
                        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
                    }
                }
                for (QLabel* l : editor->findChildren<QLabel*>()) {
                    if (l->isVisible()) {
                        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
                    }
                }
                SaveShot(editor, QStringLiteral("frmGoodsEdit-%1").arg(QString::fromLatin1(lang)));
                // The price page is brought to the front for the picture, after the width check
                // has run.
                editor->pgcPages->setCurrentWidget(editor->tsPrices);
                SaveShot(editor, QStringLiteral("frmGoodsEdit-prices-%1").arg(QString::fromLatin1(lang)));
            },
            [&] { list->bEdit->trigger(); });
    }
    // The language is a global, so it is put back for whatever runs next.
    intLanguage = 0;
}

// Without colour/size group management the goods' colours and sizes are
// chosen on their own page and saved as groups of the goods, with one
// colour-size barcode per variant; the page shows them again on the next edit.
TEST_P(GoodsWindowTest, WithoutGroupManagementTheChosenColoursAndSizesBecomeTheGoodsOwnGroups) {
    // With this switch on, the colour-size page is shown and the colour-size option box is hidden,
    // as checked below. It is set before the list and its editor are opened.
    blnBirthAlarm = true;
    conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('111100000011','01','红')");
    conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('111100000012','02','蓝')");
    conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('111100000021','S','小')");
    conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('111100000022','M','中')");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    // Finds the entry by its code followed by two blanks, so that "S" does not match a longer code
    // starting with S. It leaves the loop right after the click, because the move changes the list
    // being counted. False means that the code is not on offer.
    auto choose = [](TGoodsPickList* pick, const QString& code) {
        for (int i = 0; i < pick->lstSource->count(); ++i)
            if (pick->lstSource->item(i)->text().startsWith(code + "  ")) {
                pick->lstSource->setCurrentRow(i);
                QTest::mouseClick(pick->btIn, Qt::LeftButton);
                return true;
            }
        return false;
    };
    // Gives the chosen entries as shown, code and name, in list order.
    auto chosen = [](TGoodsPickList* pick) {
        QStringList out;
        for (int i = 0; i < pick->lstChosen->count(); ++i)
            out << pick->lstChosen->item(i)->text();
        return out;
    };
    messages.clear();
    whileModal(
        editor,
        [&] {
            EXPECT_TRUE(editor->pgcPages->isTabVisible(1));
            EXPECT_FALSE(editor->cmbCSOptions->isVisible());
            retype(editor->suidbCode, "B1");
            retype(editor->suidbName, QStringLiteral("裙"));
            editor->pgcPages->setCurrentWidget(editor->tsColorSize);
            // One colour and two sizes make two variants, so two barcodes are expected after the
            // save.
            EXPECT_TRUE(choose(editor->pickColors, "01"));
            EXPECT_TRUE(choose(editor->pickSizes, "S"));
            EXPECT_TRUE(choose(editor->pickSizes, "M"));
            SaveShot(editor, QStringLiteral("frmGoodsEdit-colorsize"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    const QString key = list->CurrentKey();
    // The goods is stored with option 3, unlike the 0 that addGoods writes for goods using the
    // common groups.
    EXPECT_EQ(conn().scalar("SELECT CSOptions FROM JBGoods WHERE GoodsNo=?", {key}).toInt(), 3);
    // The colour group made for the goods carries the goods code as its name.
    EXPECT_EQ(
        rows("SELECT c.CGroupName FROM JBGoods g JOIN JBCGroup c ON c.CGroupNo=g.CGroupNo WHERE g.GoodsNo=?",
             {key}),
        QStringList({"B1"}));
    // A barcode is goods code, colour code and size code in a row: B1, 01 and M give B101M. The
    // query sorts, so M comes before S although S was chosen first.
    EXPECT_EQ(rows("SELECT BarCode FROM JBClothBarcode WHERE GoodsNo=? ORDER BY BarCode", {key}),
              QStringList({"B101M", "B101S"}));
    // The next edit shows the goods' colours and sizes as chosen; nothing changed, nothing asked.
    messages.clear();
    whileModal(
        editor,
        [&] {
            EXPECT_EQ(chosen(editor->pickColors), QStringList({QStringLiteral("01  红")}));
            EXPECT_EQ(chosen(editor->pickSizes).size(), 2);
            // Closing without a change must not ask whether to save; the empty message list below
            // proves it.
            editor->close();
        },
        [&] { list->bEdit->trigger(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // A colour and a size the goods' stock uses stay with it; "<<" moves back only the others.
    conn().exec(
        "INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('111100000031','01','总仓',0)");
    // Stock of colour 01 in size S makes these two undeletable for the goods. Size M has no stock.
    conn().exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
                "VALUES(?, '111100000031', '111100000011', '111100000021', 5)",
                {key});
    whileModal(
        editor,
        [&] {
            // The colour in use stays, so the chosen colours do not change at all. Of the sizes
            // only M moves back.
            QTest::mouseClick(editor->pickColors->btAllBack, Qt::LeftButton);
            QTest::mouseClick(editor->pickSizes->btAllBack, Qt::LeftButton);
            EXPECT_EQ(chosen(editor->pickColors), QStringList({QStringLiteral("01  红")}));
            EXPECT_EQ(chosen(editor->pickSizes), QStringList({QStringLiteral("S  小")}));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    // The barcode of the dropped variant, B101M, is gone and that of the stocked one is kept.
    EXPECT_EQ(rows("SELECT BarCode FROM JBClothBarcode WHERE GoodsNo=? ORDER BY BarCode", {key}),
              QStringList({"B101S"}));
    EXPECT_EQ(conn().scalar("SELECT CSOptions FROM JBGoods WHERE GoodsNo=?", {key}).toInt(), 3);
}

// The system colour and size stand in the goods' own pick lists under their
// code, named in the operator's language.
TEST_P(GoodsWindowTest, ThePickListsNameTheSystemColourAndSizeInTheOperatorsLanguage) {
    // As in the test before, this makes the goods' own pick lists available and is set before the
    // list is opened.
    blnBirthAlarm = true;
    const struct {
        int language;
        const char* colour;
        const char* size;
    } cases[] = {{0, "00  均色", "00  均码"}, {1, "00  Non-Color", "00  Non-Size"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.language);
        // The list is opened anew for each language after this line, so the pick lists are filled
        // with names in that language.
        intLanguage = k.language;
        std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
        ASSERT_TRUE(list);
        auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        // Gives the text of the entry with code 00. If there is none it gives an empty string,
        // which fails the comparison with the name expected.
        auto codeZero = [](TGoodsPickList* pick) {
            for (int i = 0; i < pick->lstSource->count(); ++i)
                if (pick->lstSource->item(i)->text().startsWith(QStringLiteral("00  ")))
                    return pick->lstSource->item(i)->text();
            return QString();
        };
        whileModal(
            editor,
            [&] {
                EXPECT_EQ(codeZero(editor->pickColors), QString::fromUtf8(k.colour));
                EXPECT_EQ(codeZero(editor->pickSizes), QString::fromUtf8(k.size));
                editor->close();
            },
            [&] { list->bAdd->trigger(); });
    }
    intLanguage = 0;
}

// Components come from the multi-goods selector; one chosen twice stays once
// with "已存在。"; the save replaces the goods' component rows with the grid's.
TEST_P(GoodsWindowTest, ComponentsChosenInTheSelectorAreSavedOnceEach) {
    // SET1 is the goods being put together; P1 and P2 are the parts it can take.
    addGoods("111100000001", "SET1", "套装", "111100000001");
    addGoods("111100000002", "P1", "上装", "111100000001");
    addGoods("111100000003", "P2", "下装", "111100000001");
    // Marks the three goods as combined. What counts here is SET1, whose component page must be
    // visible in the editor.
    conn().exec("UPDATE JBGoods SET CombineFlag=1");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->dtsBaseData->locate("GoodsCode", "SET1"));
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    // Adds one component the way the operator does. The handler is set before the button is
    // clicked, since the click waits for the selector to close. An ASSERT inside the handler ends
    // only the handler, not the test.
    auto pick = [&](const QString& code) {
        inNextModal([code](QWidget* w) {
            auto* selector = qobject_cast<TfrmSelectGoods*>(w);
            ASSERT_TRUE(selector);
            ASSERT_TRUE(selector->dtsSelect->locate("GoodsCode", code));
            // Locating makes the row current but the button hands over the selected rows, so the
            // row is selected explicitly.
            selector->SelectCurrentRow();
            QTest::mouseClick(selector->suibtSelect, Qt::LeftButton);
        });
        QTest::mouseClick(editor->btAddCombine, Qt::LeftButton);
    };
    messages.clear();
    whileModal(
        editor,
        [&] {
            EXPECT_TRUE(editor->pgcPages->isTabVisible(3));
            editor->pgcPages->setCurrentWidget(editor->tsCombine);
            pick("P1");
            pick("P2");
            // The third pick repeats the first. The grid must stay at two rows, and the message
            // names the goods already there.
            pick("P1");
            EXPECT_EQ(editor->sectCombine->rows()->rowCount(), 2);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("商品名称【上装】已存在。"), QStringLiteral("保存成功！")}));
    // Each component is stored with quantity 1 although none was typed. The cast makes both
    // engines print it as a plain 1.
    EXPECT_EQ(rows("SELECT CGoodsNo, CAST(Quantity AS INTEGER) FROM JBGoodsCombine WHERE "
                   "GoodsNo='111100000001' ORDER BY CGoodsNo"),
              QStringList({"111100000002|1", "111100000003|1"}));
}

// The multi-goods selector adds a goods item through the goods editor and shows it.
TEST_P(GoodsWindowTest, TheMultiGoodsSelectorAddsThroughTheGoodsEditor) {
    addGoods("111100000001", "G01", "外套", "111100000001");
    // The selector stands alone here, without an owner or a goods list; it brings its own editor
    // of the same class.
    TfrmSelectGoods selector;
    selector.show();
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<TfrmGoodsEdit*>(selector.frmSRootSet.data());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(selector.suibtAdd->isEnabled());
    messages.clear();
    whileModal(
        editor,
        [&] {
            retype(editor->suidbCode, "G02");
            retype(editor->suidbName, QStringLiteral("夹克"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { QTest::mouseClick(selector.suibtAdd, Qt::LeftButton); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // The selector must show the new goods as its current row without a search.
    EXPECT_EQ(selector.dtsSelect->text("GoodsCode"), "G02");
    // The goods added from here gets its colour-size barcode like one added from the list.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE BarCode='G02'").toInt(), 1);
}

// A code the database refuses fails the save with nothing written and the
// record kept for another try; "保留数据继续录入" then starts the next goods
// item with everything but the code, barcode and cost price.
TEST_P(GoodsWindowTest, AFailedSaveKeepsTheRecordAndContinuingKeepsAllButCodeBarcodeAndCost) {
    // Takes the code G01, so that the first save below meets a code already stored.
    addGoods("111100000001", "G01", "外套", "111100000001");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    messages.clear();
    whileModal(
        editor,
        [&] {
            retype(editor->suidbCode, "G01");
            retype(editor->suidbName, QStringLiteral("夹克"));
            retype(editor->suidbBarCode, "BC9");
            // A sale price is typed so that there is a value to carry over to the next goods later
            // on.
            retype(edit(editor, "suidbSRefPrice"), "88");
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_EQ(messages, QStringList({QStringLiteral("保存失败！")}));
            EXPECT_TRUE(editor->isVisible());
            // One goods is the G01 from the start, and addGoods gave it no barcode. The counts of
            // one and zero therefore show that the failed save left neither a goods row nor a
            // barcode row.
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 1);
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClothBarcode").toInt(), 0);
            // Only the code is corrected. The name, barcode and price typed before the failure
            // must still be in the record, and BC9 is looked for at the end.
            retype(editor->suidbCode, "G02");
            editor->suichkContinue->setChecked(true);
            // With the box checked, a successful save leaves the editor open on the next goods.
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->suidbCode->text(), "");
            EXPECT_EQ(editor->suidbBarCode->text(), "");
            EXPECT_EQ(editor->suidbName->text(), QStringLiteral("夹克"));
            EXPECT_EQ(edit(editor, "suidbSRefPrice")->text().toDouble(), 88);
            // Empty text also reads as 0, so this accepts an empty box as well as a zero.
            EXPECT_EQ(edit(editor, "suidbCostPrice")->text().toDouble(), 0);
            editor->suichkContinue->setChecked(false);
        },
        [&] { list->bAdd->trigger(); });
    // The second message; the first is the failure already checked. value() gives an empty string
    // when there is no such entry, so a missing message fails here without stopping the test.
    EXPECT_EQ(messages.value(1), QStringLiteral("保存成功！"));
    EXPECT_EQ(rows("SELECT c.BarCode FROM JBClothBarcode c JOIN JBGoods g ON g.GoodsNo=c.GoodsNo WHERE "
                   "g.GoodsCode='G02'"),
              QStringList({"BC9"}));
}

// Price breaks are keyed by their start: an empty start is a start at 0, and
// two rows starting alike refuse the save naming the row, nothing written.
TEST_P(GoodsWindowTest, PriceBreaksWithARepeatedOrEmptyStartRefuseTheSaveNamingTheRow) {
    // In the second case the empty start counts as 0 and meets the typed 0 in row 2. In the third,
    // 1.00 equals the 1 of row 1, so row 3 is named. The order matters: a refused case must leave
    // the seeded break 1 stored, and the last case replaces it with 0 and 5.
    const struct {
        QStringList starts; // the rows' start quantities as typed ("" left empty)
        QString refusal;    // a part of the refusal; empty: saved
        QStringList stored; // the breaks' starts stored afterwards
    } cases[] = {
        {{"1", "1"}, QStringLiteral("第2行"), {"1"}},
        {{"", "0"}, QStringLiteral("第2行"), {"1"}},
        {{"1", "", "1.00"}, QStringLiteral("第3行"), {"1"}},
        {{"", "5"}, QString(), {"0", "5"}},
    };
    addGoods("111100000001", "G01", "外套", "111100000001");
    // The break that must survive each refused save.
    conn().exec("INSERT INTO JBGoodsDiscount(GoodsNo, Quantity, EndQty, Price) VALUES('111100000001',1,5,9)");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.starts.join(",").toStdString());
        ASSERT_TRUE(list->dtsBaseData->locate("GoodsCode", "G01"));
        messages.clear();
        details.clear();
        whileModal(
            editor,
            [&] {
                editor->pgcPages->setCurrentWidget(editor->tsDiscount);
                // Inside this function the name hides the fixture's rows() query helper, which is
                // used again after the editor closes.
                DataSet* rows = editor->sectDiscount->rows();
                // Empties the grid first, so that the rows number from 1 in each case. The stored
                // break is replaced only if the save goes through.
                while (rows->rowCount() > 0) {
                    rows->setCurrentRow(0);
                    QTest::mouseClick(editor->findChild<QPushButton*>("btDelDiscount"), Qt::LeftButton);
                }
                for (int i = 0; i < tc.starts.size(); ++i) {
                    QTest::mouseClick(editor->findChild<QPushButton*>("btAddDiscount"), Qt::LeftButton);
                    // Add puts the new row in place i; making it current ensures that the values
                    // below go into it and not into another row.
                    rows->setCurrentRow(i);
                    rows->edit();
                    // An empty start is set as a null value, not as an empty text, which is what
                    // leaving the field blank means here.
                    rows->setValue("Quantity", tc.starts[i].isEmpty() ? QVariant() : QVariant(tc.starts[i]));
                    // End quantity and price differ from row to row, for example 100 and 10, then
                    // 101 and 9. Rows can collide only by their start.
                    rows->setValue("EndQty", 100 + i);
                    rows->setValue("Price", 10 - i);
                    rows->post();
                }
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                // A refused save keeps the editor open with the rows, and an accepted one closes
                // it.
                EXPECT_EQ(editor->isVisible(), !tc.refusal.isEmpty());
            },
            [&] { list->bEdit->trigger(); });
        if (tc.refusal.isEmpty()) {
            EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
        } else {
            ASSERT_FALSE(messages.isEmpty());
            // The row number may stand in the message or in its detail text, so both are searched.
            EXPECT_TRUE((messages.join('|') + details.join('|')).contains(tc.refusal))
                << messages.join('|').toStdString() << " / " << details.join('|').toStdString();
        }
        QStringList stored;
        // The quantities go through Decimal so that they compare by its own text form and not by
        // the form the engine prints.
        for (const QString& q :
             rows("SELECT Quantity FROM JBGoodsDiscount WHERE GoodsNo='111100000001' ORDER BY Quantity"))
            stored << Decimal::fromString(q).toString();
        EXPECT_EQ(stored, tc.stored);
    }
}

// A detail section that could not read its rows writes none at the save: the
// stored price breaks stay.
TEST_P(GoodsWindowTest, ASectionThatFailedToOpenKeepsItsStoredRowsThroughASave) {
    addGoods("111100000001", "G01", "外套", "111100000001");
    conn().exec("INSERT INTO JBGoodsDiscount(GoodsNo, Quantity, EndQty, Price) VALUES('111100000001',1,5,9)");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmGoodsInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGoodsEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    // Its statement fails, as a lost column or connection would make it.
    DetailSectionDef broken = editor->sectDiscount->definition();
    broken.statement += QStringLiteral(" AND NoSuchColumn=1");
    editor->sectDiscount->setDefinition(broken);
    ASSERT_TRUE(list->dtsBaseData->locate("GoodsCode", "G01"));
    messages.clear();
    whileModal(
        editor,
        [&] {
            // The editor itself opens in spite of the failed section, and the section reports that
            // it holds no valid rows.
            EXPECT_FALSE(editor->sectDiscount->isOpened());
            // The goods row is changed so that the save has something to write and cannot pass by
            // doing nothing.
            retype(editor->suidbName, QStringLiteral("新外套"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    EXPECT_EQ(messages.value(0), QStringLiteral("打开数据失败！原因："));
    // The save succeeds after the warning about opening: one failed section does not block the
    // rest of the record.
    EXPECT_EQ(messages.value(1), QStringLiteral("保存成功！"));
    EXPECT_EQ(rows("SELECT GoodsName FROM JBGoods WHERE GoodsNo='111100000001'"),
              QStringList({QStringLiteral("新外套")}));
    // An unread section looks empty. Were it saved like one whose rows were deleted, the stored
    // break would be gone and this count would be 0.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsDiscount WHERE GoodsNo='111100000001'").toInt(), 1);
}
