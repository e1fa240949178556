/*
 * Logs a cashier in and fills the test databases with a small, fixed set of rows, so that a
 * derived test can open a query window and know what it should find. The base class sets up first,
 * because the connection and the store number used here come from it. Colour, size and employee
 * rows are written before the sales that refer to them, and three helpers turn short argument
 * lists into full rows. Dates are counted from the current day, so the data suits windows that
 * start from today, whenever the tests run.
 */
#pragma once
// A till with a little of everything its query windows read: goods with
// awkward codes and names, colours and sizes, a shop assistant, sales of the
// shop on several days (and one of another shop), cards, promotions, stock
// and till sales not yet closed, and a notice.

#include "tests/pos/PosTestSupport.h"

#include "core/db/Connection.h"
#include "pos/CashierLogin.h"
#include "pos/PosGlobals.h"

#include <QDateTime>

class TillQueryTest : public TillTest {
  protected:
    void SetUp() override {
        TillTest::SetUp();
        pos::blnPosOnLine = 1;
        pos::strPosShopName = QStringLiteral("一号店");
        pos::strPosStoreNo = storeNo;
        pos::strPosStoreName = QStringLiteral("测试仓库");
        pos::CashierRow row;
        // If the login fails, SetUp returns here with no rows written and GoogleTest skips the
        // test body.
        ASSERT_TRUE(pos::CheckCashierPassword(srv(), "S1", "001", "a", &row));
        pos::SetLoggedInCashier(row);
        Connection& s = srv();
        s.exec("INSERT INTO JBColor (ColorNo, ColorCode, ColorName) VALUES ('TQC1','R','红')");
        s.exec("INSERT INTO JBSize (SizeNo, SizeCode, SizeName) VALUES ('TQZ1','M','中码')");
        s.exec("INSERT INTO JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) VALUES ('TQE1','E1','李四')");
        // The day is read once and used for all rows, so they agree with each other even if
        // midnight passes during setup.
        const QDate today = QDate::currentDate();
        // The three goods differ in their promotion dates: one period has today in its middle, one
        // has no dates and is stored with NULLs, and one begins today. The underscore and the
        // percent sign are wildcards in SQL LIKE, and the quotes would break a statement put
        // together as text, so a search has to handle each of them.
        goods("TQG1", "A100", "衬衫", 1, today.addDays(-3), today.addDays(3), 0);
        goods("TQG2", "A_200", "裤子 50%", 2, QDate(), QDate(), 40);
        goods("TQG3", "B'300", "O'Neil", 3, today, today.addDays(7), 20);
        // Sales of the shop: today, yesterday, three days ago; another shop's today.
        sale(s, "LS1", "S1", QDateTime(today, QTime(10, 0)), 0, {{"TQG1", 2, 100}, {"TQG3", 1, 30}});
        // The last second of yesterday tests the edge of a date range: it belongs to yesterday and
        // must not slip into today or drop out.
        sale(s, "LS2", "S1", QDateTime(today.addDays(-1), QTime(23, 59, 59)), 0, {{"TQG2", 1, 80}});
        // The one sale with its total flag set to 1; the others have 0 and count as not yet
        // closed.
        sale(s, "LS3", "S1", QDateTime(today.addDays(-3), QTime(9, 0)), 1, {{"TQG1", 5, 100}});
        sale(s, "LS4", "S2", QDateTime(today, QTime(11, 0)), 0, {{"TQG1", 7, 100}});
        // Stock of the store: shirts 10; trousers none, but 1 + 1 sold and not closed (LS2 and LS5).
        sale(s, "LS5", "S1", QDateTime(today.addDays(-2), QTime(9, 0)), 0, {{"TQG2", 1, 80}});
        s.exec("INSERT INTO CKCurrStoreCS (GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES (?,?,?,?,10)",
               {"TQG1", storeNo, "TQC1", "TQZ1"});
        // A row with quantity zero is different from no row at all, which is the case of TQG3.
        s.exec("INSERT INTO CKCurrStoreCS (GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES (?,?,?,?,0)",
               {"TQG2", storeNo, "TQC1", "TQZ1"});
        card("TQK1", "K1001", "王五", "储值卡", "13900000001");
        card("TQK2", "K1002", "O'Hara", "普通会员卡", "13900000002");
        // The percent sign in the phone number serves the same purpose as the one in the goods
        // name.
        card("TQK3", "K2001", "赵六", "普通会员卡", "021-5%");
        s.exec("INSERT INTO FZAffiche (AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) "
               "VALUES ('TQN1', ?, '管理员', '盘点通知', '周五盘点，暂停营业。')",
               {QDateTime(today, QTime(8, 0))});
    }

    void goods(const char* no, const char* code, const char* name, int salesType, const QDate& begin,
               const QDate& end, double salesQty) {
        // The bar code is derived from the number, so TQG1 gets 69TQG1. List price 100 and
        // promotion price 90 are the same for all goods. An invalid QDate is turned into an empty
        // QVariant, which is stored as NULL.
        srv().exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, BarCode, GoodsName, BaseUnit, SRefPrice, SalesType, "
                   "SBeginDate, SEndDate, SalesQty, SalesPrice) VALUES (?,?,?,?,'件',100,?,?,?,?,90)",
                   {QString::fromLatin1(no), QString::fromUtf8(code), QStringLiteral("69") + QString::fromLatin1(no),
                    QString::fromUtf8(name), salesType, begin.isValid() ? QVariant(begin) : QVariant(),
                    end.isValid() ? QVariant(end) : QVariant(), salesQty});
    }
    struct Line {
        const char* goodsNo;
        double quantity, price;
    };
    // A sale of the shop by cashier C001 with assistant TQE1 in store ST1.
    void sale(Connection& c, const char* no, const char* shop, const QDateTime& when, int totalFlag,
              const QVector<Line>& lines) {
        // The total is summed up first because the order row, which carries it, is inserted before
        // its lines. The same sum goes into the amount, the real amount and the cash amount, so
        // each sale is paid fully in cash.
        double amount = 0;
        for (const Line& l : lines)
            amount += l.quantity * l.price;
        c.exec("INSERT INTO QTSaleOrder (OrderNo, OrderDate, StoreNo, ShopNo, CashierNo, EmployeeNo, Amount, "
               "RealAmount, CashAmount, TotalFlag) VALUES (?,?,?,?,'C001','TQE1',?,?,?,?)",
               {QString::fromLatin1(no), when, storeNo, QString::fromLatin1(shop), amount, amount, amount, totalFlag});
        // Lines are numbered from 1 in the order given.
        int serial = 1;
        for (const Line& l : lines)
            c.exec("INSERT INTO QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, Price, "
                   "Amount) VALUES (?,?,?,'TQC1','TQZ1',?,?,?)",
                   {QString::fromLatin1(no), serial++, QString::fromLatin1(l.goodsNo), l.quantity, l.price,
                    l.quantity * l.price});
    }
    void card(const char* no, const char* code, const char* holder, const char* type, const char* phone) {
        // Each card gets a balance of 50 and the same discount kind. Number, code and phone are
        // read as Latin-1, so they must be plain ASCII; holder and type may hold Chinese text.
        srv().exec("INSERT INTO QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Telephone, Amount) "
                   "VALUES (?,?,?,?,'固定折扣',?,50)",
                   {QString::fromLatin1(no), QString::fromLatin1(code), QString::fromUtf8(holder),
                    QString::fromUtf8(type), QString::fromLatin1(phone)});
    }
};
