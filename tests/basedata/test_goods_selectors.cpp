// The goods selectors and the barcode dialog, driven offscreen on both
// engines: rows chosen in the multi-goods selector reach its owner as goods
// keys (whole texts, in the order they were selected) before it closes;
// Enter adds the current row first; prices are masked for operators without
// the rights; the barcode dialog's view and entry modes; both languages.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/uBarCodeInPut.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <vector>

namespace {

// A form that opens the multi-goods selector and takes the goods it hands over.
class GoodsReceiver : public QWidget {
  public:
    // Keys are appended as they arrive and never cleared, so each case needs a fresh receiver.
    QStringList keys;
    QVector<bool> selectorOpen; // whether the selector was still open at each arrival
    // A QPointer turns null when the selector is destroyed, so a key arriving after that is
    // recorded as "not open" instead of reading a dead widget.
    QPointer<QWidget> selector;

  protected:
    // Takes the goods event and answers true to mark it handled; other events go on to QWidget.
    // The cast to GoodsChosenEvent rests on the type check before it.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Type(WM_GOODSCHOSEN)) {
            keys << static_cast<GoodsChosenEvent*>(e)->goodsNo;
            selectorOpen << (selector && selector->isVisible());
            return true;
        }
        return QWidget::event(e);
    }
};

// Prepares the account database, the operator's globals and a message handler that records
// messages instead of showing them. conn() writes the rows while MainConnection is opened on the
// same account database. The static helpers turn a row number into a mouse click on the grid.
class GoodsSelectorTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // The handler captures this fixture, so it must be removed before the fixture goes away;
        // TearDown does that first.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                    "VALUES('11110001', '01', '男装', '0', '11110001')");
        // A child's AutoCode starts with its parent's: 11110001 followed by 11110002 gives
        // 1111000111110002. The parent's code is thus a prefix of the whole branch.
        conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                    "VALUES('11110002', '02', '衬衫', '11110001', '1111000111110002')");
        // Listed by code: rows 0 to 3 in this order; the last one is stopped.
        const char* goods[][6] = {{"0001000001", "A01", "纯棉衬衫", "11110002", "12.5", "0"},
                                  {"0001000002", "A02", "牛仔裤", "11110001", "80", "0"},
                                  {"2200000003", "A03", "羊毛围巾", "11110001", "33.25", "0"},
                                  {"0001000004", "A04", "旧款外套", "11110001", "50", "1"}};
        // The last two columns of the array are the cost price and the stop flag. The purchase
        // price 10 and the sale price 99.9 are the same for each goods, so the price checks can
        // read row 0.
        for (const auto& g : goods)
            conn().exec(
                "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, GoodsTypeNo, CostPrice, BRefPrice, "
                "SRefPrice, BaseUnit, StopFlag) VALUES(?,?,?,?,?,?,?,?,?)",
                {g[0], g[1], QString::fromUtf8(g[2]), g[3], g[4], "10", "99.9", QStringLiteral("件"),
                 QString::fromLatin1(g[5]).toInt()});
    }
    // Windows are closed before the globals are reset and before the base class ends its part, so
    // none is left open over a database that is being taken down.
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Gives the middle of the row's first cell in viewport coordinates, which is why the clicks
    // are sent to the viewport and not to the view. The row has to be laid out, so the form must
    // be shown and its events processed first.
    static QPoint rowPoint(TfrmSelect* s, int row) {
        QTableView* v = s->dbgSelect->view();
        return v->visualRect(s->dbgSelect->model()->index(row, 0)).center();
    }
    // A plain click replaces the selection with this row. A Ctrl+click toggles this row and leaves
    // the others as they are.
    static void clickRow(TfrmSelect* s, int row, bool ctrl) {
        QTest::mouseClick(s->dbgSelect->view()->viewport(), Qt::LeftButton,
                          ctrl ? Qt::ControlModifier : Qt::NoModifier, rowPoint(s, row));
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(GoodsSelectorTest);

// The ways of ending the selection that the cases below try out.
enum class Finish { Button, Enter, DoubleClick };

} // namespace

// Each case clicks its rows, finishes in one of three ways and compares the keys the owner
// received. In the first case the clicks on rows 2, 0 and 1 must arrive as k2, k0, k1: the order
// of selection, not the order in the grid.
TEST_P(GoodsSelectorTest, ChosenRowsReachTheOwnerAsWholeKeysInOrderThenItCloses) {
    const QString k0 = "0001000001", k1 = "0001000002", k2 = "2200000003";
    struct Click {
        int row;
        bool ctrl;
    };
    struct Case {
        const char* label;
        std::vector<Click> clicks;
        Finish finish;
        QStringList keys;
    } cases[] = {
        {"three rows, button", {{2, false}, {0, true}, {1, true}}, Finish::Button, {k2, k0, k1}},
        // Row 1 is current but unselected after its second Ctrl+click: Enter adds it.
        {"enter adds the current row", {{0, false}, {1, true}, {1, true}}, Finish::Enter, {k0, k1}},
        {"nothing selected", {{0, false}, {0, true}}, Finish::Button, {}},
        {"double click", {{0, false}, {2, true}}, Finish::DoubleClick, {k1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GoodsReceiver owner;
        auto* s = new TfrmSelectGoods(&owner);
        owner.selector = s;
        // The condition is set before show, and the row count below confirms it took effect: of
        // the four goods the stopped A04 is left out, which leaves rows 0 to 2.
        s->strWhereSelect = Condition("COALESCE(a.StopFlag,0)=0");
        s->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(s->dtsSelect->rowCount(), 3);
        ASSERT_EQ(s->dtsSelect->valueAt(0, "GoodsNo").toString(), k0);
        for (const Click& click : c.clicks)
            clickRow(s, click.row, click.ctrl);
        switch (c.finish) {
        case Finish::Button:
            QTest::mouseClick(s->suibtSelect, Qt::LeftButton);
            break;
        case Finish::Enter:
            QTest::keyClick(s->dbgSelect->view(), Qt::Key_Return);
            break;
        case Finish::DoubleClick:
            // A double click: the first press and release, then the second press.
            clickRow(s, 1, false);
            // The plain click before this replaced the selection of rows 0 and 2, so only row 1,
            // which is k1, is handed over.
            QTest::mouseDClick(s->dbgSelect->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               rowPoint(s, 1));
            break;
        }
        EXPECT_EQ(owner.keys, c.keys);
        // One true is expected per key, so each key must have arrived while the selector was still
        // visible. With no keys both lists are empty.
        EXPECT_EQ(owner.selectorOpen, QVector<bool>(c.keys.size(), true));
        // The selector closes and sets blnSelect even when nothing was selected, as the third case
        // shows.
        EXPECT_FALSE(s->isVisible());
        EXPECT_TRUE(s->blnSelect);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Operators without the cost-price or purchase-price view right see "******"
// in those columns; the values in the rows stay what they are.
TEST_P(GoodsSelectorTest, PricesAreMaskedForOperatorsWithoutTheRights) {
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                "VALUES('002','clerk','店员','x',0,0)");
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                "VALUES('003','buyer','采购','x',0,0)");
    // The module's id is looked up by its name, so the right does not depend on how the modules
    // were numbered. User 003 gets the purchase price right and no cost price right; user 002 gets
    // neither.
    conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) "
                "SELECT '003', ModuleId, 1 FROM XTModule WHERE ModuleNo='BPriceView'");
    // The texts expected in row 0. They have two decimals although the stored values are 12.5 and
    // 10.
    const struct {
        const char* user;
        const char* cost;
        const char* buy;
    } cases[] = {{"001", "12.50", "10.00"}, {"002", "******", "******"}, {"003", "******", "10.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The operator is switched before the selector is built, and a new selector is built for
        // each pass, so no mask is carried over from the operator before.
        strCurUserNo = c.user;
        for (bool multi : {false, true}) {
            std::unique_ptr<TfrmSelect> s(multi ? static_cast<TfrmSelect*>(new TfrmSelectGoods)
                                                : new TfrmSelectGoodsOne);
            s->show();
            QCoreApplication::processEvents();
            DataGrid* g = s->dbgSelect;
            // A field without a column would give a negative index and make the cell checks below
            // meaningless, so the pass stops here in that case.
            ASSERT_GE(g->columnOfField("CostPrice"), 0);
            EXPECT_EQ(g->cellText(0, g->columnOfField("CostPrice")), c.cost);
            EXPECT_EQ(g->cellText(0, g->columnOfField("BRefPrice")), c.buy);
            // The sale price as money, like the prices beside it.
            EXPECT_EQ(g->cellText(0, g->columnOfField("SRefPrice")), "99.90");
            // The mask belongs to the grid's text only. The data set still holds 12.5 for an
            // operator who sees stars.
            EXPECT_EQ(s->dtsSelect->asDecimal("CostPrice"), Decimal::fromString("12.5"));
            if (!multi) SaveShot(s.get(), QStringLiteral("frmSelectGoodsOne-masked-%1").arg(c.user));
            // A new search keeps the masks.
            s->suiCodeWhere->setText("A0");
            // Each stored code starts with A0, so the search keeps A01 in row 0 and the same cell
            // can be compared again.
            s->siobtQuery->click();
            EXPECT_EQ(g->cellText(0, g->columnOfField("CostPrice")), c.cost);
            // The single selector offers no adding or editing; the multiple one
            // adds and edits through the goods editor.
            EXPECT_EQ(s->suibtAdd->isVisible(), multi);
            EXPECT_EQ(s->suibtEdit->isVisible(), multi);
            EXPECT_EQ(s->suibtAdd->isEnabled(), multi);
            EXPECT_EQ(s->suibtEdit->isEnabled(), multi);
        }
    }
}

// The category tree is the goods categories in tree-code order; a node shows
// the goods under it.
TEST_P(GoodsSelectorTest, CategoryNodeShowsTheGoodsUnderIt) {
    // This selector has no owner to send keys to; the test reads its data set directly.
    TfrmSelectGoodsOne s;
    s.strWhereSelect = Condition("COALESCE(a.StopFlag,0)=0");
    s.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(s.suiTreeSelect->isVisible());
    QTreeWidgetItem* shirts = nullptr;
    // Walks the whole tree, not just the top level, because the shirt category is a child. The
    // node is found by part of its text, so anything shown beside the name does not matter.
    for (QTreeWidgetItemIterator it(s.suiTreeSelect); *it; ++it)
        if ((*it)->text(0).contains(QStringLiteral("衬衫"))) shirts = *it;
    ASSERT_TRUE(shirts);
    ASSERT_TRUE(shirts->parent());
    EXPECT_TRUE(shirts->parent()->text(0).contains(QStringLiteral("男装")));
    // Calls the click handler directly with the node instead of clicking at a screen position.
    s.suiTreeSelectClick(shirts);
    ASSERT_EQ(s.dtsSelect->rowCount(), 1);
    EXPECT_EQ(s.dtsSelect->text("GoodsNo"), "0001000001");
    // The parent's goods include those of its child: A01 from the shirts, and A02 and A03 filed
    // directly under the parent. A04 would be the fourth but is stopped.
    s.suiTreeSelectClick(shirts->parent());
    EXPECT_EQ(s.dtsSelect->rowCount(), 3);
}

// Runs one dialog for viewing and then six for entry. The unit number and the radio buttons
// correspond as 0 to suiRadioButton1, 1 to suiRadioButton2 and 2 to suiRadioButton3.
TEST_P(GoodsSelectorTest, BarcodeDialogShowsOrTakesABarcodeAndItsUnit) {
    // Opened for viewing: nothing can change.
    {
        TfrmBarCodeInPut d;
        // The caller sets the fields before show, and the controls checked below take their state
        // from them.
        d.strBarCode = "690001";
        d.intBarType = 1;
        d.blnEdit = false;
        d.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.suidbBarCode->text(), "690001");
        EXPECT_TRUE(d.suiRadioButton2->isChecked());
        // Typing, another unit, OK and F5 are tried in turn; none may change the text or the unit
        // or close the dialog.
        TypeText(d.suidbBarCode, "99");
        QTest::mouseClick(d.suiRadioButton3, Qt::LeftButton);
        QTest::mouseClick(d.suibtOK, Qt::LeftButton);
        QTest::keyClick(d.suidbBarCode, Qt::Key_F5);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.suidbBarCode->text(), "690001");
        EXPECT_TRUE(d.suiRadioButton2->isChecked());
        EXPECT_FALSE(d.suibtOK->isEnabled());
        // Esc is the way out of viewing, and the caller's barcode and unit come back unchanged.
        QTest::keyClick(d.suidbBarCode, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.strBarCode, "690001");
        EXPECT_EQ(d.intBarType, 1);
    }
    // Opened for entry: an empty barcode is refused (with OK and with F5); a
    // barcode comes back with its unit; Cancel empties the barcode, Esc keeps
    // the one given.
    const struct {
        const char* label;
        const char* given;
        const char* typed;
        // A pointer to member names the radio button before any dialog exists; it is applied to
        // the dialog of the case later. A null leaves the unit as it is.
        QRadioButton* TfrmBarCodeInPut::*unit;
        int key; // 0: the OK button, -1: the Cancel button
        // Whether the dialog is still open after the key or button, which is so only for the two
        // refused entries.
        bool open;
        const char* barcode;
        int type;
        // The messages expected from this case alone.
        QStringList messages;
    } cases[] = {
        {"empty, OK", "", "", nullptr, 0, true, "", 0, {"条形码不能为空！"}},
        {"blanks, F5", "", "   ", nullptr, Qt::Key_F5, true, "", 0, {"条形码不能为空！"}},
        {"large unit, OK", "", "690123", &TfrmBarCodeInPut::suiRadioButton3, 0, false, "690123", 2, {}},
        {"small unit, F5",
         "",
         "690124",
         &TfrmBarCodeInPut::suiRadioButton2,
         Qt::Key_F5,
         false,
         "690124",
         1,
         {}},
        {"cancel empties", "111", "5", nullptr, -1, false, "", 0, {}},
        {"Esc keeps", "111", "5", &TfrmBarCodeInPut::suiRadioButton3, Qt::Key_Escape, false, "111", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The handler adds to one list for the whole test, so it is emptied before each case.
        messages.clear();
        TfrmBarCodeInPut d;
        d.blnEdit = true;
        d.strBarCode = QString::fromLatin1(c.given);
        d.show();
        QCoreApplication::processEvents();
        // No unit was given, so the first button is checked. "Esc keeps" then clicks the third
        // button and still expects unit 0: the choice is handed back by OK or F5, not by the
        // click.
        EXPECT_TRUE(d.suiRadioButton1->isChecked());
        EXPECT_TRUE(d.suibtOK->isEnabled());
        EXPECT_EQ(d.focusWidget(), d.suidbBarCode);
        // Tests the first character, so an empty text is skipped while the three blanks of the
        // second case are typed.
        if (*c.typed) TypeText(d.suidbBarCode, QString::fromLatin1(c.typed));
        if (c.unit) QTest::mouseClick(d.*(c.unit), Qt::LeftButton);
        if (c.key == 0)
            QTest::mouseClick(d.suibtOK, Qt::LeftButton);
        else if (c.key == -1)
            QTest::mouseClick(d.suibtCancel, Qt::LeftButton);
        else
            QTest::keyClick(d.suidbBarCode, Qt::Key(c.key));
        // With "111" given and "5" typed, Cancel leaves an empty barcode and Esc leaves "111". The
        // typed text reaches the caller in neither case.
        EXPECT_EQ(d.isVisible(), c.open);
        EXPECT_EQ(d.strBarCode, c.barcode);
        EXPECT_EQ(d.intBarType, c.type);
        EXPECT_EQ(messages, c.messages);
    }
}

// Opens the three windows once per language, compares some captions and saves a picture of each.
TEST_P(GoodsSelectorTest, WindowsInBothLanguages) {
    conn().exec("UPDATE JBGoods SET BarCode='6901234567892', Model='M-170' WHERE GoodsNo='0001000001'");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // The language is set before the windows are built, and they are built anew for each
        // language, so their captions are read in the right one.
        intLanguage = language;
        // Engine and language are both in the name, so the four runs do not overwrite each other's
        // pictures.
        const QString tag =
            QStringLiteral("%1-%2")
                .arg(QString::fromStdString(EngineTestName(testing::TestParamInfo<Engine>(engine(), 0))))
                .arg(language);
        GoodsReceiver owner;
        auto* multi = new TfrmSelectGoods(&owner);
        multi->show();
        QCoreApplication::processEvents();
        clickRow(multi, 2, true);
        EXPECT_EQ(multi->windowTitle(), language ? "Select Goods" : "选择商品");
        EXPECT_EQ(multi->suibtSelect->text(), language ? "Select" : "选择");
        SaveShot(multi, "frmSelectGoods-" + tag);
        multi->close();

        TfrmSelectGoodsOne one;
        one.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(one.windowTitle(), language ? "Select Goods" : "选择商品");
        // The column is looked up by its field, so the heading check does not depend on the order
        // of the columns.
        const int cost = one.dbgSelect->columnOfField("CostPrice");
        EXPECT_EQ(one.dbgSelect->model()->headerData(cost, Qt::Horizontal).toString(),
                  language ? "Cost Price" : "成本价");
        EXPECT_EQ(one.suiTreeSelect->topLevelItem(0)->text(0), language ? "Goods Category" : "商品类别");
        SaveShot(&one, "frmSelectGoodsOne-" + tag);

        TfrmBarCodeInPut bar;
        bar.blnEdit = true;
        bar.strBarCode = "6901234567892";
        bar.intBarType = 2;
        bar.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar.suiRadioButton3->text(), language ? "Large Unit" : "大件单位");
        EXPECT_EQ(bar.lblBarCode->text(), language ? "Barcode" : "条形码");
        EXPECT_EQ(bar.windowTitle(), language ? "Goods Barcode" : "商品条码");
        SaveShot(&bar, "frmBarCodeInPut-" + tag);
    }
}
