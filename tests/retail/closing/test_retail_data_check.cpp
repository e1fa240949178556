// The retail data check on both engines: one finding per kind of record
// gone, however many lines show it; the stock shortfalls of the open sales
// only; no stock check where negative stock is allowed.

#include "ClosingTestSupport.h"

#include "backoffice/retail/closing/RetailDataCheck.h"
#include "backoffice/retail/closing/uQTDaySale_Total.h"
#include "backoffice/retail/closing/uQTSaleCheck.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/ui/DataGrid.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Each sale in these tests carries this one fixed moment, and CheckRetailData takes no date, so
// the cases differ by closed flag, master data and stock and not by the day.
const QDateTime kCheckDay(QDate(2024, 3, 5), QTime(9, 0));

class RetailDataCheckTest : public ClosingTest {
  protected:
    // Walks the data set by its own cursor and leaves it at the end, so a caller that wants to
    // read on has to call first() again. Each row becomes one string in the order store, goods,
    // sold, in stock, difference, so a whole list can be compared at once, for example
    // "S1|G1|5|3|-2".
    QStringList shortfallRows(DataSet& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const char* f : {"StoreCode", "GoodsCode", "XSQty", "CKQty", "TQty"})
                r << shown(ds.value(QLatin1String(f)));
            out << r.join('|');
        }
        return out;
    }
};
TESSALY_BOTH_ENGINES(RetailDataCheckTest);

TEST_P(RetailDataCheckTest, NothingOpenSaysSoAndLooksNoFurther) {
    // The trailing 1 marks the sale as closed, so no open sale is left. Stock checking is asked
    // for here (false means negative stock is not allowed), yet stockChecked must stay false
    // because the check ends before it gets that far.
    save({"K1", kCheckDay, "S1", "E1", 0, {{"G1", 1, 80, 100, 80}}, 1});
    const RetailDataCheckResult r = CheckRetailData(conn(), false, nullptr);
    EXPECT_TRUE(r.noOpenSales);
    EXPECT_TRUE(r.findings.isEmpty());
    EXPECT_FALSE(r.stockChecked);
}

TEST_P(RetailDataCheckTest, EachRecordGoneIsFoundOnce) {
    // E9 exists only for this test, so deleting it later leaves the employees of the base data
    // alone. Its two sales have three lines between them; a finding per line or per sale would
    // show up as a repeated text.
    conn().exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES('E9','E9','离职')");
    save({"K1", kCheckDay, "S1", "E9", 0, {{"G1", 1, 80, 100, 80}, {"G2", 1, 50, 100, 50}}});
    save({"K2", kCheckDay, "S1", "E9", 0, {{"G1", 1, 80, 100, 80}}});
    // A sale without a salesperson is not a sale with a deleted one: the first case expects no
    // finding although K3 holds null here.
    save({"K3", kCheckDay, "S1", QVariant(), 0, {{"G1", 1, 80, 100, 80}}});
    // The changes pile up: each case runs on the database the previous one left, so the cases
    // can't be reordered or run singly. The expected texts also fix the order of the findings:
    // store, shop, salesperson, goods. Removing the stock rows of G2 adds nothing; only the loss
    // of its JBGoods row counts as goods gone.
    struct Case {
        const char* name;
        const char* change;
        QStringList findings;
    } cases[] = {
        {"all there", "UPDATE JBStore SET StoreName = StoreName", {}},
        {"the salesperson gone",
         "DELETE FROM JBEmployee WHERE EmployeeNo='E9'",
         {"系统在检查导购员资料时发生错误！某些导购员可能后台已删除！"}},
        {"and the goods",
         "DELETE FROM CKCurrStoreCS WHERE GoodsNo='G2'",
         {"系统在检查导购员资料时发生错误！某些导购员可能后台已删除！"}},
        {"and the goods",
         "DELETE FROM CKCurrStore WHERE GoodsNo='G2'",
         {"系统在检查导购员资料时发生错误！某些导购员可能后台已删除！"}},
        {"and the goods",
         "DELETE FROM JBGoods WHERE GoodsNo='G2'",
         {"系统在检查导购员资料时发生错误！某些导购员可能后台已删除！",
          "系统在检查商品资料时发生错误！某些商品可能后台已删除！"}},
        {"and the shop",
         "UPDATE QTSaleOrder SET ShopNo='SH9' WHERE OrderNo='K3'",
         {"系统在检查零售店资料时发生错误！某些零售店可能后台已删除！",
          "系统在检查导购员资料时发生错误！某些导购员可能后台已删除！",
          "系统在检查商品资料时发生错误！某些商品可能后台已删除！"}},
        {"and the store",
         "UPDATE QTSaleOrder SET StoreNo='SX' WHERE OrderNo='K2'",
         {"系统在检查仓库资料时发生错误！某些仓库可能后台已删除！",
          "系统在检查零售店资料时发生错误！某些零售店可能后台已删除！",
          "系统在检查导购员资料时发生错误！某些导购员可能后台已删除！",
          "系统在检查商品资料时发生错误！某些商品可能后台已删除！"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn().exec(QString::fromUtf8(k.change));
        // Passing true allows negative stock, which keeps the stock check out, so the findings
        // hold nothing but missing records.
        const RetailDataCheckResult r = CheckRetailData(conn(), true, nullptr);
        EXPECT_FALSE(r.noOpenSales);
        EXPECT_FALSE(r.stockChecked);
        EXPECT_EQ(r.findings, k.findings);
    }
}

// Open till lines summing 5 against a colour-size stock of 3 show with the
// difference -2; a closed sale of the same goods adds nothing.
TEST_P(RetailDataCheckTest, ShortfallsCountTheOpenSalesOnly) {
    // K1 sells 2 and K2 sells 3, so 5 are wanted against 3 and the difference is 3 - 5 = -2.
    // Counting the closed K3 as well would give 14. G2 is sold too but is covered, so it must not
    // be listed.
    setStock("G1", "S1", 3);
    save({"K1", kCheckDay, "S1", "E1", 0, {{"G1", 2, 80, 100, 160}, {"G2", 1, 50, 100, 50}}});
    // The closed flag is null here instead of 0, and the salesperson is null too; the sale still
    // has to count as open, otherwise the sum would be 2 and no shortfall would appear.
    save({"K2", kCheckDay, "S1", QVariant(), 0, {{"G1", 3, 80, 100, 240}}, QVariant()});
    save({"K3", kCheckDay, "S1", "E1", 0, {{"G1", 9, 80, 100, 720}}, 1});
    DataSet list;
    const RetailDataCheckResult r = CheckRetailData(conn(), false, &list);
    EXPECT_TRUE(r.stockChecked);
    EXPECT_EQ(
        r.findings,
        QStringList(
            {"系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。"}));
    EXPECT_EQ(shortfallRows(list), QStringList({"S1|G1|5|3|-2"}));
    // Covered: nothing to list, nothing said.
    setStock("G1", "S1", 5);
    // The same data set is passed again on purpose: the row of the first run must be gone from it.
    // Stock 5 against 5 sold leaves 0, which is not a shortfall.
    const RetailDataCheckResult covered = CheckRetailData(conn(), false, &list);
    EXPECT_TRUE(covered.findings.isEmpty());
    EXPECT_TRUE(list.isEmpty());
}

// The dialog's check button, in both languages: the findings said one by
// one, the shortfall list shown in its grid, then the check's end; the
// closing button then closes the sale and says so.
TEST_P(RetailDataCheckTest, TheDialogChecksThenClosesInBothLanguages) {
    // The dialog is built without being given a connection, so the main connection has to be open
    // on the test's account database before it is created.
    QString error;
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb(), &error))
        << error.toStdString();
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    setStock("G1", "S1", 3);
    // Each pass has its own order number, W0 or W1, and puts the stock back to 3 at its end, so
    // the second language starts from the same shortage as the first.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        intLanguage = language;
        const QString orderNo = QStringLiteral("W%1").arg(language);
        save({orderNo, kCheckDay, "S1", "E1", 0, {{"G1", 5, 80, 100, 400}}});
        messages.clear();
        auto* dialog = new TfrmQTDaySale_Total;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        SaveShot(dialog, QStringLiteral("dayclosing-dialog-%1").arg(language));
        QStringList shownRows;
        QString title;
        QTimer poll;
        // The click on the check button does not return until the shortfall list is closed, so the
        // list can be read and closed only from a timer that fires meanwhile. Without the close()
        // in it the test would hang.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* list = qobject_cast<TfrmQTSaleCheck*>(w);
                if (!list || !list->isVisible()) continue;
                title = list->windowTitle();
                // Reads the cells through the grid's model, so the row is compared as the user
                // gets it, with the names of store and goods beside their codes.
                const QAbstractItemModel* m = list->DBGridEh1->model();
                for (int r = 0; r < m->rowCount(); ++r) {
                    QStringList cells;
                    for (int col = 0; col < m->columnCount(); ++col)
                        cells << m->data(m->index(r, col)).toString();
                    shownRows << cells.join('|');
                }
                SaveShot(list, QStringLiteral("dayclosing-salecheck-%1").arg(language));
                list->close();
            }
        });
        poll.start(30);
        QTest::mouseClick(dialog->btnCheckData, Qt::LeftButton);
        poll.stop();
        EXPECT_EQ(title, language ? QStringLiteral("Retail Data Check") : QStringLiteral("零售数据检查"));
        // Rows are gathered over all timer ticks, so exactly one row also shows that the list was
        // not opened and read twice.
        ASSERT_EQ(shownRows.size(), 1);
        EXPECT_TRUE(shownRows.first().startsWith(QStringLiteral("S1|门店一|G1|衬衫|")));
        // The first message is the shortfall finding, the second the end of the check. The
        // expected text is put together with TranslateText, so one line serves both languages;
        // value(1) gives an empty string instead of failing hard if the message is missing.
        EXPECT_EQ(messages.size(), 2);
        EXPECT_EQ(messages.value(1), QStringLiteral("【") + TranslateText(QStringLiteral("检查零售数据")) +
                                         QStringLiteral("】") + TranslateText(QStringLiteral("完毕")) +
                                         QStringLiteral("！"));
        EXPECT_TRUE(dialog->pgbBackup->isHidden());
        // Closing it is refused: the stock does not cover the sale.
        messages.clear();
        QTest::mouseClick(dialog->suiButton1, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(TranslateText(QStringLiteral("失败"))))
            << messages.first().toStdString();
        // COALESCE lets a flag that is still null count as not closed, the same as 0.
        EXPECT_EQ(one("SELECT COALESCE(TotalFlag,0) FROM QTSaleOrder WHERE OrderNo=?", {orderNo}), "0");
        // With the stock there, it closes.
        setStock("G1", "S1", 100);
        messages.clear();
        QTest::mouseClick(dialog->suiButton1, Qt::LeftButton);
        EXPECT_EQ(messages,
                  QStringList({QStringLiteral("【") + TranslateText(QStringLiteral("零售数据日结")) +
                               QStringLiteral("】") + TranslateText(QStringLiteral("成功"))}));
        EXPECT_EQ(one("SELECT TotalFlag FROM QTSaleOrder WHERE OrderNo=?", {orderNo}), "1");
        messages.clear();
        // A second click finds the sale already closed by the first, so the dialog has nothing to
        // close and says that instead of reporting success again.
        QTest::mouseClick(dialog->suiButton1, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList({TranslateText(QStringLiteral("没有汇总的零售数据。"))}));
        setStock("G1", "S1", 3);
        dialog->close();
        delete dialog;
    }
    // The language is a global that outlives the test, so it goes back to 0, Chinese, for whatever
    // runs next.
    intLanguage = 0;
    TDMFM::instance().closeAll();
}

} // namespace
