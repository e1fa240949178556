// The colour-size reports on dictionary statements: the warehouse in/out
// summary by colour and size passes its warehouse and category by the keys
// picked, drops a key as soon as its input is typed into, opens with no row
// and asks for its dates; the vertical stock report opens empty and masks
// its cost; the sales-order completion lists the colour-size rows. Both engines.

#include "backoffice/reports/QryColorSizeLists.h"
#include "backoffice/reports/ReportCatalog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/QueryLookups.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Stock of goods G1 (category code 0001) in W1 and W2, G2 (0002) in W1; a
// stand-in statement under the window's key with every parameter it binds.
class ColorSizeListTest : public DbTest {
  protected:
    // Puts the stock, the statement and the two pickers in place before a test builds its window.
    // The connection is opened first, and the globals are reset before the user is set, since the
    // reset would otherwise undo it.
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // A question is answered with 6 and any other message with 7. The texts are kept, so a
        // test can check what was asked.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','仓库一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W2','W2','仓库二')");
        // The category has three keys here. The statement filters on AutoCode, so "0001" is what
        // the picker must hand over, not T1.
        c.exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, AutoCode) "
               "VALUES('T1','T1','上衣','0001')");
        c.exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, AutoCode) "
               "VALUES('T2','T2','裤装','0002')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, GoodsTypeNo) "
               "VALUES('G1','G1','衬衫',1,'T1')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, GoodsTypeNo) "
               "VALUES('G2','G2','裤子',1,'T2')");
        // Three rows make each filter visible: W1 alone leaves G1/W1 and G2/W1, category 0001
        // alone leaves G1/W1 and G1/W2, and both together leave only G1/W1.
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G1','W1','001','001',2)");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G1','W2','001','001',3)");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G2','W1','001','001',4)");
        // The cost stands in a table of its own, kept per goods and warehouse without colour and
        // size.
        c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice) VALUES('G1','W1',2,7.5)");
        // Whatever statement is already stored under this key is removed first, so the one
        // inserted next is the only one to be found.
        c.exec("DELETE FROM XTSqlData WHERE DataNo='SQLQryCKCSStoreList'");
        // The statement is bound as a value, so its quotes need no doubling. An empty :StoreNo
        // means every warehouse, and COALESCE keeps goods without a category when the pattern
        // accepts an empty code. The dates are only compared with each other, so any range in the
        // right order lets the rows through.
        c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) "
               "VALUES('SQLQryCKCSStoreList', "
               "'t', '报表', ?, 1)",
               {QStringLiteral(
                   "SELECT g.GoodsCode, k.StoreNo, k.Quantity AS StockQty_S, 0 AS InQty, 0 AS OutQty, "
                   "k.Quantity AS "
                   "StockQty_E FROM CKCurrStoreCS k JOIN JBGoods g ON g.GoodsNo = k.GoodsNo LEFT JOIN "
                   "JBGoodsType t "
                   "ON t.GoodsTypeNo = g.GoodsTypeNo WHERE :BeginDate <= :EndDate AND g.GoodsCode LIKE "
                   ":GoodsCode "
                   "ESCAPE '\\' AND g.GoodsName LIKE :GoodsName ESCAPE '\\' AND k.ColorNo LIKE :ColorName "
                   "ESCAPE '\\' "
                   "AND k.SizeNo LIKE :SizeName ESCAPE '\\' AND COALESCE(t.AutoCode, '') LIKE :GoodsTypeCode "
                   "ESCAPE "
                   "'\\' AND (:StoreNo = '' OR k.StoreNo = :StoreNo) ORDER BY g.GoodsCode, k.StoreNo")});
        // A pick carries the name to show and the key to filter by. The flag is read when the
        // picker is called, so a test can switch from picking to cancelling halfway.
        RegisterQueryLookup(rlkStore, [this](QWidget*) -> std::optional<QueryLookupPick> {
            if (cancel) return std::nullopt;
            return QueryLookupPick{QStringLiteral("仓库一"), QStringLiteral("W1")};
        });
        RegisterQueryLookup(rlkGoodsType, [this](QWidget*) -> std::optional<QueryLookupPick> {
            if (cancel) return std::nullopt;
            return QueryLookupPick{QStringLiteral("上衣"), QStringLiteral("0001")};
        });
    }
    void TearDown() override {
        // The pickers, like the message handler, capture this fixture, so they are taken out
        // before it is destroyed.
        ResetQueryLookups();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // The cast is not checked at run time, so the name must belong to an input that really is a
    // line edit.
    QLineEdit* edit(TfrmRootReport& w, const char* name) {
        return static_cast<QLineEdit*>(w.QueryInput(QString::fromLatin1(name)));
    }
    // Gives each row as goods and warehouse, such as "G1/W2", in the order of the data set.
    QStringList rows(TfrmRootReport& w) {
        QStringList out;
        for (int r = 0; r < w.dtsReport->rowCount(); ++r)
            out << w.dtsReport->valueAt(r, "GoodsCode").toString() + "/" +
                       w.dtsReport->valueAt(r, "StoreNo").toString();
        return out;
    }
    QStringList messages;
    bool cancel = false;
};

TEST_P(ColorSizeListTest, StoreListOpensEmptyAndAsksForItsDates) {
    TfrmQryCKCSStoreList w(nullptr);
    w.show();
    QApplication::processEvents();
    // Active with no rows: the data set is open and the grid already has its columns, though
    // nothing was queried by the user.
    EXPECT_TRUE(w.dtsReport->isActive());
    EXPECT_EQ(w.dtsReport->rowCount(), 0);
    EXPECT_GE(w.dbgReport->columnOfField("StockQty_E"), 0);
    EXPECT_TRUE(edit(w, "DBBeginDateTime")->text().isEmpty());
    QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
    // value(0) gives an empty string when there was no message, so a missing question fails the
    // comparison and does not read past the end of the list.
    EXPECT_EQ(messages.value(0), "请选择开始日期和结束日期！");
    EXPECT_EQ(w.dtsReport->rowCount(), 0);
    edit(w, "DBBeginDateTime")->setText("2026-01-01");
    edit(w, "dtEndDate")->setText("2026-12-31");
    QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
    // With no warehouse or category picked all three stock rows come back, ordered by goods and
    // then by warehouse.
    EXPECT_EQ(rows(w), (QStringList{"G1/W1", "G1/W2", "G2/W1"}));
    w.close();
}

// Pick, then type: the typed text is no pick, and the report is not narrowed
// by what the input no longer shows. A cancelled picker clears both.
TEST_P(ColorSizeListTest, TypingOrCancellingClearsThePick) {
    TfrmQryCKCSStoreList w(nullptr);
    w.show();
    QApplication::processEvents();
    edit(w, "DBBeginDateTime")->setText("2026-01-01");
    edit(w, "dtEndDate")->setText("2026-12-31");

    // suiButton1 picks the warehouse and btSupplier the category. Each must fill both the text
    // shown and the key kept beside it.
    QTest::mouseClick(w.suiButton1, Qt::LeftButton);
    EXPECT_EQ(edit(w, "suiEdtStoreName")->text(), "仓库一");
    EXPECT_EQ(w.strStoreNo, "W1");
    QTest::mouseClick(w.btSupplier, Qt::LeftButton);
    EXPECT_EQ(edit(w, "suiEdtGoodsTypeName")->text(), "上衣");
    EXPECT_EQ(w.strTypeCode, "0001");
    QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
    // Both keys apply at once: W1 drops G1/W2 and category 0001 drops G2/W1.
    EXPECT_EQ(rows(w), (QStringList{"G1/W1"}));

    // Emptied by hand: every warehouse again.
    edit(w, "suiEdtStoreName")->setFocus();
    // Select all and one key press empty the input the way a user does. QLineEdit sends textEdited
    // for this but not for setText(), so the test must type.
    edit(w, "suiEdtStoreName")->selectAll();
    QTest::keyClick(edit(w, "suiEdtStoreName"), Qt::Key_Backspace);
    EXPECT_TRUE(w.strStoreNo.isEmpty());
    QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
    // Only the warehouse was dropped. The category still holds, so G2 stays out.
    EXPECT_EQ(rows(w), (QStringList{"G1/W1", "G1/W2"}));
    // A name typed is no pick either.
    QTest::keyClicks(edit(w, "suiEdtGoodsTypeName"), "x");
    // The "x" is added to the picked name, which then no longer matches the key. The key goes, and
    // the text left in the input does not filter, so G2/W1 is back.
    EXPECT_TRUE(w.strTypeCode.isEmpty());
    QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(rows(w), (QStringList{"G1/W1", "G1/W2", "G2/W1"}));

    // Picked again, then cancelled: both cleared.
    QTest::mouseClick(w.suiButton1, Qt::LeftButton);
    EXPECT_EQ(w.strStoreNo, "W1");
    // From here on both pickers return no pick, as if the user had closed them.
    cancel = true;
    QTest::mouseClick(w.suiButton1, Qt::LeftButton);
    EXPECT_TRUE(w.strStoreNo.isEmpty());
    EXPECT_TRUE(edit(w, "suiEdtStoreName")->text().isEmpty());
    QTest::mouseClick(w.btSupplier, Qt::LeftButton);
    EXPECT_TRUE(w.strTypeCode.isEmpty());
    EXPECT_TRUE(edit(w, "suiEdtGoodsTypeName")->text().isEmpty());
    // A wildcard typed into a text input is a character.
    edit(w, "suiEdtGoodsCode")->setText("G_");
    // As a pattern "G_" would match both G1 and G2. Taken literally it needs an underscore in the
    // code, which neither has, and with both picks cleared nothing else can empty the list.
    QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
    EXPECT_TRUE(rows(w).isEmpty());
    w.close();
}

// Opens with its columns and no row; a query lists one row per goods,
// warehouse, colour and size; without the cost right the cost is masked.
TEST_P(ColorSizeListTest, VerticalStockOpensEmptyAndMasksTheCost) {
    // The right depends on the current user, so the user is changed between the passes and a new
    // window is built for each.
    for (bool costRight : {true, false}) {
        SCOPED_TRACE(costRight ? "with the cost right" : "without");
        strCurUserNo = costRight ? QStringLiteral("001") : QStringLiteral("009");
        if (!costRight) {
            // Added in the second pass only, so the user is inserted once. It has SystemFlag 0 and
            // is given no rights here.
            conn().exec(
                "INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag) VALUES('009','009','店员',0)");
        }
        const RegisteredReport* report = FindRegisteredReport("frmQryCKCurrStoreDetailZPCS");
        ASSERT_TRUE(report);
        std::unique_ptr<TfrmRootReport> w(CreateRegisteredReport(*report, nullptr));
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(w->dtsReport->isActive());
        EXPECT_EQ(w->dtsReport->rowCount(), 0);
        QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
        // One row for each of the three colour-size stock rows. This report is queried without
        // dates.
        EXPECT_EQ(w->dtsReport->rowCount(), 3);
        const int amount = w->dbgReport->columnOfField("Amount");
        // Fatal, because the index is used on the next line and -1 would not name a column.
        ASSERT_GE(amount, 0);
        // The column stays in the grid in both cases; what the right decides is whether its
        // contents are masked.
        EXPECT_EQ(w->dbgReport->isColumnMasked(amount), !costRight);
        w->close();
    }
}

// The three windows in Chinese and in English, the pictures left to look at.
TEST_P(ColorSizeListTest, EachWindowShowsInBothLanguages) {
    for (int language : {0, 1}) {
        // Has to be set before the windows are built, since their titles are checked right after.
        intLanguage = language;
        for (const char* form : {"frmQryXSOrderFinishCS", "frmQryCKCurrStoreDetailZPCS"}) {
            SCOPED_TRACE(form);
            const RegisteredReport* report = FindRegisteredReport(form);
            ASSERT_TRUE(report);
            std::unique_ptr<TfrmRootReport> w(CreateRegisteredReport(*report, nullptr));
            w->resize(1000, 420);
            w->show();
            QApplication::processEvents();
            QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
            if (language) {
                // The catalogue's caption is compared only in the English pass, where an equal
                // title would mean that it was left untranslated.
                EXPECT_NE(w->windowTitle(), report->description.caption);
            }
            SaveShot(w.get(), QString::fromLatin1(form) + (language ? "-en" : "-zh"));
            w->close();
        }
        // Built directly, since it needs more than a click on query: both dates, and here a picked
        // warehouse as well.
        TfrmQryCKCSStoreList w(nullptr);
        w.resize(1000, 420);
        w.show();
        QApplication::processEvents();
        edit(w, "DBBeginDateTime")->setText("2026-01-01");
        edit(w, "dtEndDate")->setText("2026-12-31");
        QTest::mouseClick(w.suiButton1, Qt::LeftButton);
        QTest::mouseClick(w.suiBtQuery, Qt::LeftButton);
        // W1 holds G1 and G2, and no category is picked, so two of the three stock rows remain.
        EXPECT_EQ(w.dtsReport->rowCount(), 2);
        SaveShot(&w, QStringLiteral("frmQryCKCSStoreList") + (language ? "-en" : "-zh"));
        w.close();
    }
    // The loop leaves the language at 1, so it is put back for whatever runs next.
    intLanguage = 0;
}

// Gives the TEST_P bodies above their parameters; without an instantiation they would not run.
TESSALY_BOTH_ENGINES(ColorSizeListTest);

} // namespace
