// The tile pages and the guide page's menu copy, without a database: the
// colour texts of the settings file, the binding of a tile to its menu item
// (a table of cases), a home page bound to a real main menu (captions with
// their accelerator marks, "nqt" against "NQT", hidden and missing items,
// pictures present and missing, a detail tile opened twice, a plain tile's
// click), and AddMenuToTree over separators and hidden items.

#include "tests/support/Screenshot.h"

#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/RootFram.h"
#include "backoffice/shell/uGuidForm.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/ProAndFunc.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// One colour text and what reading it must give. The same struct holds accepted and rejected
// texts, so a new case is one more line in the list of values below.
struct ColorCase {
    const char* text;
    // The colour as 0xRRGGBB without an alpha byte; nullopt means the text must be refused, not
    // read as some default colour.
    std::optional<QRgb> rgb;
};

class ColorTextTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorTextTest, ReadsBasicNamesAndDollarBgrOnly) {
    const ColorCase& c = GetParam();
    SCOPED_TRACE(c.text);
    const std::optional<QColor> got = ColorFromText(QString::fromLatin1(c.text));
    // This has to be an ASSERT: once both sides agree on having a value, the dereference of c.rgb
    // below is valid whenever got is set. For a refused text both are empty and the test ends
    // here.
    ASSERT_EQ(got.has_value(), c.rgb.has_value());
    if (got) {
        // QColor::rgb() puts alpha in the top byte, so opaque red comes back as 0xFFFF0000. The
        // mask leaves 0xFF0000, the form the cases use.
        EXPECT_EQ(got->rgb() & 0xFFFFFF, *c.rgb);
    }
}

// The dollar form is blue, green, red: "$00123456" has blue 12, green 34 and red 56, which makes
// 0x563412. Names match in any case ("clwhite"). Refused are a top byte other than 00, seven
// digits instead of eight, a digit that is not hexadecimal, a name without its "cl", and a known
// name with more letters after it.
INSTANTIATE_TEST_SUITE_P(Cases, ColorTextTest,
                         testing::Values(ColorCase{"clBlack", 0x000000}, ColorCase{"clWhite", 0xFFFFFF},
                                         ColorCase{"clwhite", 0xFFFFFF}, ColorCase{"clRed", 0xFF0000},
                                         ColorCase{"clNavy", 0x000080}, ColorCase{"clTeal", 0x008080},
                                         ColorCase{"$000000FF", 0xFF0000}, ColorCase{"$00FF0000", 0x0000FF},
                                         ColorCase{"$00123456", 0x563412}, ColorCase{"$00abcdef", 0xEFCDAB},
                                         ColorCase{"$FF000000", std::nullopt},
                                         ColorCase{"$1234567", std::nullopt},
                                         ColorCase{"$0012345G", std::nullopt}, ColorCase{"red", std::nullopt},
                                         ColorCase{"", std::nullopt}, ColorCase{"clBlackish", std::nullopt}));

TEST(ColorTextWriting, NamesWhereThereIsOneElseDollarBgr) {
    EXPECT_EQ(ColorToText(QColor(Qt::black)), "clBlack");
    EXPECT_EQ(ColorToText(QColor(0xC0, 0xC0, 0xC0)), "clSilver");
    // Red 1, green 2, blue 3 are written from blue to red behind a 00 byte: 00 03 02 01.
    EXPECT_EQ(ColorToText(QColor(1, 2, 3)), "$00030201");
    // Writing and reading must be exact opposites. 0x000001 is pure blue 1, so it is written as
    // "$00010000" and would come back wrong if the byte order were swapped on one side only or
    // leading zeros were lost.
    for (QRgb rgb : {0x123456u, 0xFEDCBAu, 0x000001u})
        EXPECT_EQ(ColorFromText(ColorToText(QColor::fromRgb(rgb)))->rgb() & 0xFFFFFF, rgb);
}

// One call of BindTile with its complete input and result. The menu item arrives as a plain
// MenuItemState, so these cases need neither a menu nor a window.
struct BindCase {
    const char* what;
    TileDef tile;
    MenuItemState item;
    int language;
    TileState expected;
};

class BindTileTest : public testing::TestWithParam<BindCase> {};

// The fields are compared one by one, so a failure names the field that differs, and SCOPED_TRACE
// adds the case's description.
TEST_P(BindTileTest, TakesTheMenuItemsVisibilityCaptionAndClick) {
    const BindCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const TileState s = BindTile(c.tile, c.item, c.language);
    EXPECT_EQ(s.visible, c.expected.visible);
    EXPECT_EQ(s.enabled, c.expected.enabled);
    EXPECT_EQ(s.caption, c.expected.caption);
    EXPECT_EQ(s.runsMenuItem, c.expected.runsMenuItem);
}

// Caption and click have separate sources. The tile "基本资料" takes the item's "资料管理(&A)", yet runs
// no menu item because it names a detail page. Hidden and disabled are independent: the hidden
// item's tile stays enabled, the unregistered one stays visible. With no item, an ordinary tile is
// hidden and keeps its own caption, while a header tile is shown but disabled. In language 1 the
// header's English text is not in its TileDef, so BindTile has to supply it.
INSTANTIATE_TEST_SUITE_P(Cases, BindTileTest,
                         testing::Values(BindCase{"bound item",
                                                  {3, "NJBGoods", "商品资料", 0, 3, false, ""},
                                                  {true, true, true, "商品资料"},
                                                  0,
                                                  {true, true, "商品资料", true}},
                                         BindCase{"caption with its accelerator mark",
                                                  {0, "NJB", "基本资料", 0, 1, false, "TfrmFramBaseInfo"},
                                                  {true, true, true, "资料管理(&A)"},
                                                  0,
                                                  {true, true, "资料管理(&A)", false}},
                                         BindCase{"hidden item hides the tile",
                                                  {1, "NQTShopTem", "柜组资料", 0, 1, false, ""},
                                                  {true, false, true, "柜组资料"},
                                                  0,
                                                  {false, true, "柜组资料", true}},
                                         BindCase{"window not registered yet: shown, disabled",
                                                  {2, "NJHORder", "采购订单", 0, 0, false, ""},
                                                  {true, true, false, "采购订单"},
                                                  0,
                                                  {true, false, "采购订单", true}},
                                         BindCase{"no item: hidden",
                                                  {9, "Nwl", "网络营销管理", 0, 2, false, ""},
                                                  {},
                                                  0,
                                                  {false, false, "网络营销管理", false}},
                                         BindCase{"header tile",
                                                  {5, "acJBJXC", "进销存", 1, 0, true, ""},
                                                  {},
                                                  0,
                                                  {true, false, "进销存", false}},
                                         BindCase{"header tile in English",
                                                  {10, "acJBXTReport", "系统和报表", 2, 0, true, ""},
                                                  {},
                                                  1,
                                                  {true, false, "System Management and Reporting", false}}));

// A main window stand-in: a widget holding the real main menu.
class MenuHost : public QWidget {
  public:
    MenuHost() {
        auto* lay = new QVBoxLayout(this);
        bar = new QMenuBar(this);
        lay->setMenuBar(bar);
        // The callback only notes the item's name, so triggering a menu action here opens no
        // window.
        BuildMainMenu(bar, [this](const MenuItemDef& d) { ran << d.name; });
    }
    QMenuBar* bar;
    // Filled by the menu's own callback. Clicks on tiles are noted in the fixture's list of the
    // same name, through TileHost.
    QStringList ran;
};

class TilePageTest : public testing::Test {
  protected:
    // The English test assigns the global intLanguage, so globals are reset on both sides of a
    // test. The host points at the fixture's menu and temporary folder; pages are locals of the
    // tests and are gone before either of them.
    void SetUp() override {
        ResetGlobals();
        ASSERT_TRUE(dir.isValid());
        host.menuRoot = &menu;
        host.programFolder = dir.path();
        // Only the path is set here. The colour test writes the file itself, before it makes its
        // page.
        host.iniFile = dir.filePath("ConfigServer.ini");
        // Stands in for running a menu item: the tests read from this list which names the tiles
        // asked for.
        host.runItem = [this](const QString& name) { ran << name; };
    }
    void TearDown() override { ResetGlobals(); }
    MenuHost menu;
    QTemporaryDir dir;
    TileHost host;
    QStringList ran;
};

TEST_F(TilePageTest, TheHomePageBindsByNameIgnoringCaseAndOpensADetailOnce) {
    // QPixmap::save does not create folders, so the path has to exist first. The picture is saved
    // before the page is made, so it is there whenever the page looks for it.
    QDir().mkpath(dir.filePath("Image/ZDH"));
    QPixmap pic(48, 48);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(dir.filePath("Image/ZDH/6.png")));
    const TilePageDef* def = FindTilePage("TfrmFramSysMsg");
    ASSERT_TRUE(def);
    TfrmRootFram page(*def, host);
    page.resize(900, 560);
    // isVisible() is true only when the parents are shown too, so the checks on the sub-page and
    // the back button need the page on screen.
    page.show();
    TTileControl* tiles = page.dtxTile1;
    // Looks the tile up by its own name at each call. The reference points into the control's
    // items and is used at once, not kept.
    auto item = [&](const char* name) -> const TTileControl::Item& {
        return tiles->items[tiles->indexOf(name)];
    };
    EXPECT_EQ(item("NJB").text, QStringLiteral("资料管理(&A)"));
    EXPECT_TRUE(item("nqt").visible);
    // The tile is called "nqt" and the menu item "NQT"; equal texts show that the binding found
    // the item despite the case.
    EXPECT_EQ(item("nqt").text, FindMenuAction(&menu, "NQT")->text());
    EXPECT_FALSE(item("NMobile").visible);
    EXPECT_FALSE(item("Nwl").visible);
    EXPECT_TRUE(item("acJBJXC").visible);
    EXPECT_TRUE(item("NJB").picture.isNull());  // no file: our glyph
    EXPECT_FALSE(item("NJH").picture.isNull()); // index 6 has its picture
    SaveShot(&page, "home_tiles_zh");

    // A detail tile clicked twice: one sub-page, shown again.
    const QRect r = tiles->tileRect(tiles->indexOf("NJH"));
    ASSERT_FALSE(r.isNull());
    // The click goes through the control's real mouse handling at the tile's centre, so the layout
    // and hit test are covered as well as the action.
    QTest::mouseClick(tiles, Qt::LeftButton, {}, r.center());
    TfrmRootFram* sub = page.detailControl("NJH");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(page.btnBack->isVisible());
    // Going back hides the sub-page without destroying it, which is why sub can still be asked and
    // the next click can show it again.
    QTest::mouseClick(page.btnBack, Qt::LeftButton);
    EXPECT_FALSE(sub->isVisible());
    QTest::mouseClick(tiles, Qt::LeftButton, {}, r.center());
    // The search by object name goes through all descendants, so a second sub-page made by the
    // second click would give 2. The pointer check after it shows that the survivor is the first
    // one.
    EXPECT_EQ(page.findChildren<TfrmRootFram*>("NJHDetailControl").size(), 1);
    EXPECT_EQ(page.detailControl("NJH"), sub);
    EXPECT_TRUE(ran.isEmpty()); // a detail tile opens its page, no menu item
    SaveShot(&page, "home_tiles_detail_zh");

    // A plain tile runs the menu item of its name.
    TTileControl* subTiles = sub->dtxTile1;
    const int receipt = subTiles->indexOf("NCKBuyOrder");
    ASSERT_GE(receipt, 0);
    QTest::mouseClick(subTiles, Qt::LeftButton, {}, subTiles->tileRect(receipt).center());
    // Whether the tile is enabled follows from its menu item, so both outcomes are accepted:
    // enabled runs exactly this name, disabled runs nothing.
    if (subTiles->items[receipt].enabled)
        EXPECT_EQ(ran, QStringList({"NCKBuyOrder"}));
    else
        EXPECT_TRUE(ran.isEmpty());
    // A disabled-or-not item is clicked by name through the host either way.
    ran.clear();
    const int pay = subTiles->indexOf("NJHPay");
    // Setting the flag by hand makes the result independent of the menu item's state, and
    // clickTile skips the mouse. The list was emptied just before, so it must hold this one name.
    subTiles->items[pay].enabled = true;
    subTiles->clickTile(pay);
    EXPECT_EQ(ran, QStringList({"NJHPay"}));
}

TEST_F(TilePageTest, AHiddenMenuItemHidesItsTileOnPagesMadeAfterwards) {
    // Hidden before the page is made, since the page takes the item's visibility when it binds its
    // tiles. The first test sees the same tile visible.
    FindMenuAction(&menu, "NQT")->setVisible(false);
    TfrmRootFram page(*FindTilePage("TfrmFramSysMsg"), host);
    EXPECT_FALSE(page.dtxTile1->items[page.dtxTile1->indexOf("nqt")].visible);
    // A hidden tile takes no place in the layout, which tileRect reports as a null rectangle.
    EXPECT_TRUE(page.dtxTile1->tileRect(page.dtxTile1->indexOf("nqt")).isNull());
}

TEST_F(TilePageTest, InEnglishHeaderTilesAndMenuCaptionsAreEnglish) {
    intLanguage = 1;
    // Language first, then the menu, then the page: the tiles take their captions from the menu
    // items, so a page made earlier would be bound to the Chinese ones.
    TranslateMainMenu(menu.bar);
    TfrmRootFram page(*FindTilePage("TfrmFramSysMsg"), host);
    page.resize(900, 560);
    page.show();
    TTileControl* tiles = page.dtxTile1;
    EXPECT_EQ(tiles->items[tiles->indexOf("acXTUseraa")].text, "Data compilation");
    EXPECT_EQ(tiles->items[tiles->indexOf("acJBJXC")].text, "Invoicing");
    for (const TTileControl::Item& it : tiles->items) {
        if (!it.visible) continue;
        // 0x4E00 to 0x9FFF is the Unicode block of common Chinese characters; "资" is 0x8D44 and
        // would be caught, Latin letters lie far below. Hidden tiles are skipped because their
        // text is not seen.
        for (QChar ch : it.text) {
            EXPECT_FALSE(ch.unicode() >= 0x4e00 && ch.unicode() <= 0x9fff) << it.text.toStdString();
        }
    }
    SaveShot(&page, "home_tiles_en");
}

TEST_F(TilePageTest, TheColoursOfTheSettingsFileReachTheTiles) {
    WriteIniString(host.iniFile, "TileColor", "BtFont", "clRed");
    // Blue comes first in this form, so FF right after the 00 is pure blue, not red.
    WriteIniString(host.iniFile, "TileColor", "BtLOne", "$00FF0000");
    WriteIniString(host.iniFile, "TileColor", "DHForm2", "nonsense");
    TfrmRootFram page(*FindTilePage("TfrmFramJH"), host);
    EXPECT_EQ(page.dtxTile1->colors.btFont, QColor(Qt::red));
    EXPECT_EQ(page.dtxTile1->colors.btLOne, QColor(Qt::blue));
    // An unreadable text leaves the optional empty, so it cannot be mistaken for a colour that was
    // really set.
    EXPECT_FALSE(page.dtxTile1->colors.dhForm2.has_value());
}

// ---- the menu copied into a tree --------------------------------------------------------------

TEST(AddMenuToTreeTest, CopiesVisibleItemsAndTidiesSeparators) {
    // The menu built here is A, a separator, B with only a separator, hidden C, hidden D holding
    // E, and F holding G and a trailing separator. Each object name equals its caption.
    QMenu top;
    QAction* a = top.addAction("A");
    a->setObjectName("A");
    QAction* sep1 = top.addSeparator();
    QMenu* b = top.addMenu("B"); // nothing but separators
    b->menuAction()->setObjectName("B");
    QAction* bSep = b->addSeparator();
    QAction* c = top.addAction("C");
    c->setObjectName("C");
    c->setVisible(false);
    QMenu* d = top.addMenu("D"); // hidden submenu: its child gets no node
    d->menuAction()->setObjectName("D");
    d->menuAction()->setVisible(false);
    QAction* e = d->addAction("E");
    e->setObjectName("E");
    QMenu* f = top.addMenu("F");
    f->menuAction()->setObjectName("F");
    QAction* g = f->addAction("G");
    g->setObjectName("G");
    QAction* fSep = f->addSeparator();

    QTreeWidget tree;
    // The nodes are added below this item, which belongs to the tree.
    auto* root = new QTreeWidgetItem(&tree, {"root"});
    EXPECT_TRUE(AddMenuToTree(top.menuAction(), root));
    QStringList names;
    // A std::function, because the lambda calls itself. It notes a parent before its children and
    // puts the path in front, so G under F becomes "F/G".
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* n,
                                                                     const QString& path) {
        for (int i = 0; i < n->childCount(); ++i) {
            names << path + TreeNodeName(n->child(i));
            walk(n->child(i), path + TreeNodeName(n->child(i)) + "/");
        }
    };
    walk(root, "");
    EXPECT_EQ(names, QStringList({"A", "F", "F/G"}));
    // The separators are changed in the menu itself, not just left out of the tree. This one goes
    // too, although A and F on either side of it stay visible.
    EXPECT_FALSE(sep1->isVisible());
    EXPECT_FALSE(bSep->isVisible());
    EXPECT_FALSE(fSep->isVisible());
    EXPECT_FALSE(b->menuAction()->isVisible()); // only separators: hidden in the menu
    EXPECT_TRUE(f->menuAction()->isVisible());
    // E keeps its own visible flag; it is missing from the tree only because D above it is hidden.
    EXPECT_TRUE(e->isVisible());

    QMenu onlySeparators;
    onlySeparators.addSeparator();
    // The result speaks for the menu passed in, not for the node: root already has children from
    // the first call, and the answer is still false.
    EXPECT_FALSE(AddMenuToTree(onlySeparators.menuAction(), root));
}

} // namespace
