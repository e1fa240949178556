/*
 * Builds the fixture for the day-closing tests and turns database results into text that can be
 * compared on either engine. SetUp resets the globals, catches message boxes and seeds the
 * account. A test then describes sales as plain structs and passes them to save, which fills
 * header and detail data sets and hands them to the till's saving routine. After a closing run
 * with options(), the test reads tables through rows or one, whose values pass through shown, so
 * one expected string serves SQLite and PostgreSQL.
 */
#pragma once
// The account the day-closing tests start from: store S1 (and S2), salesperson
// E1, goods G1 (cost 40) and G2 (cost 20) without colours and sizes, 10 of
// each in S1; till sales saved by the till's saving routine.

#include "backoffice/retail/closing/DaySaleClosing.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/PosGlobals.h"
#include "pos/sale/SaveSaleOrder.h"
#include "tests/support/TestDb.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

// One sold or returned line; a return has a negative quantity and amount, such as -1 at 40 giving
// -40. The amount is stored as given, not computed from quantity, price and discount, so the test
// must supply a consistent one.
struct TillLine {
    QString goods;
    double quantity;
    double price;
    QVariant discount; // Null stays Null
    double amount;
    // The default colour and size match the single row setStock writes to CKCurrStoreCS, so a
    // plain line draws on that stock.
    QString color = QStringLiteral("001");
    QString size = QStringLiteral("001");
};

struct TillSale {
    QString orderNo;
    QDateTime when;
    QString store;
    QVariant employee; // Null: no salesperson
    // Subtracted from the sum of the line amounts to give RealAmount and CashAmount.
    double adjust;
    QList<TillLine> lines;
    // 0 leaves the sale still to be closed, 1 marks it closed; as a QVariant it can also carry
    // Null.
    QVariant totalFlag = 0;
};

class ClosingTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // seeding would go on without a usable database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        pos::ResetPosGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        blnMinusStorage = false;
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            // Answers 6 (yes) to a question and 7 to anything else, so no test waits for a user.
            return type == mdtQuestion ? 6 : 7;
        });
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','S1','门店一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','S2','门店二')");
        c.exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES('E1','E1','导购一')");
        c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH1','01','店一','S1')");
        // CostAmount is CostPrice times CostQty (40 * 20 = 800); keep the three in step when
        // changing one.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice, CostQty, CostAmount) "
               "VALUES('G1','G1','衬衫',40,20,800)");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice, CostQty, CostAmount) "
               "VALUES('G2','G2','长裤',20,20,400)");
        // Must follow the goods inserts, because setStock takes the cost price from JBGoods.
        setStock("G1", "S1", 10);
        setStock("G2", "S1", 10);
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        SetMessageHandler({});
        DbTest::TearDown();
    }
    // Replaces the stock of one item in both tables, so it can be called repeatedly. A negative
    // csQty means "same as qty"; pass zero or more to make the colour and size table differ from
    // the total.
    void setStock(const QString& goods, const QString& store, double qty, double csQty = -1) {
        Connection& c = conn();
        c.exec("DELETE FROM CKCurrStore WHERE GoodsNo=? AND StoreNo=?", {goods, store});
        c.exec("DELETE FROM CKCurrStoreCS WHERE GoodsNo=? AND StoreNo=?", {goods, store});
        // Selecting from JBGoods values the stock at cost, 10 of G1 giving 400; for goods not in
        // JBGoods this inserts no row.
        c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) "
               "SELECT GoodsNo, ?, ?, CostPrice, CostPrice * ? FROM JBGoods WHERE GoodsNo=?",
               {store, qty, qty, goods});
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES(?,?,'001','001',?)",
               {goods, store, csQty < 0 ? qty : csQty});
    }
    // Saves the sale as a till does, on the connection given (the account's by default).
    // `rowsOnly` false: as the till's own save does it (online on the
    // account, or offline into a till's local file), with its checks.
    void save(const TillSale& s, Connection* on = nullptr, bool rowsOnly = true, bool online = true) {
        Connection& c = on ? *on : conn();
        DataSet header, detail;
        // The condition is never true, so the set opens with the table's columns and no rows.
        header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
        detail.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
        Decimal total;
        int serial = 1;
        for (const TillLine& l : s.lines) {
            detail.append();
            total += Decimal::fromDouble(l.amount);
            detail.setValue("OrderNo", s.orderNo);
            detail.setValue("SerialNo", serial++);
            detail.setValue("GoodsNo", l.goods);
            detail.setValue("ColorNo", l.color);
            detail.setValue("SizeNo", l.size);
            detail.setValue("Quantity", QVariant::fromValue(Decimal::fromDouble(l.quantity)));
            detail.setValue("Price", QVariant::fromValue(Decimal::fromDouble(l.price)));
            detail.setValue("Discount", l.discount.isNull()
                                            ? QVariant()
                                            : QVariant::fromValue(Decimal::fromVariant(l.discount)));
            detail.setValue("Amount", QVariant::fromValue(Decimal::fromDouble(l.amount)));
            // A fixed 7 per piece, unrelated to the goods' cost prices of 40 and 20, so a figure
            // taken from CKAmount can be told from one based on CostPrice.
            detail.setValue("CKAmount", QVariant::fromValue(Decimal::fromDouble(l.quantity * 7)));
            detail.post();
        }
        header.append();
        header.setValue("OrderNo", s.orderNo);
        header.setValue("OrderDate", s.when);
        header.setValue("StoreNo", s.store);
        header.setValue("ShopNo", "SH1");
        header.setValue("EmployeeNo", s.employee);
        header.setValue("Amount", QVariant::fromValue(total));
        header.setValue("AdjustAmount", QVariant::fromValue(Decimal::fromDouble(s.adjust)));
        header.setValue("RealAmount", QVariant::fromValue(total - Decimal::fromDouble(s.adjust)));
        header.setValue("CashAmount", QVariant::fromValue(total - Decimal::fromDouble(s.adjust)));
        header.setValue("TotalFlag", s.totalFlag);
        header.post();
        pos::SaleSaveSteps steps;
        steps.rowsOnly = rowsOnly;
        const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, online, header, detail, false, steps);
        // A failed assertion leaves only save; the calling test carries on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    DaySaleClosingOptions options() const {
        DaySaleClosingOptions o;
        // Read at the time of the call, so a test that changes blnMinusStorage must do so before
        // asking for the options.
        o.allowNegative = blnMinusStorage;
        o.operatorName = strCurUserName;
        return o;
    }
    // One value as both engines agree to show it: numbers without trailing
    // zeros, dates and times as "yyyy-MM-dd[ HH:mm:ss]", Null as "~".
    static QString shown(const QVariant& v) {
        if (v.isNull()) return QStringLiteral("~");
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime t = v.toDateTime();
            return t.time() == QTime(0, 0) ? t.toString("yyyy-MM-dd") : t.toString("yyyy-MM-dd HH:mm:ss");
        }
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy-MM-dd");
        QString s = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
        // Requires a decimal point, so whole numbers such as "100" keep their zeros.
        static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
        if (number.match(s).hasMatch()) {
            // Rounded to six places: SQLite keeps decimals as doubles.
            s = QString::number(s.toDouble(), 'f', 6);
            // "12.500000" becomes "12.5" and "40.000000" becomes "40.", whose point goes next; a
            // tiny negative ends as "-0" and is shown as "0".
            while (s.endsWith('0'))
                s.chop(1);
            if (s.endsWith('.')) s.chop(1);
            if (s == QLatin1String("-0")) s = QStringLiteral("0");
        }
        // Catches dates that arrive as text, so "2024-03-06 00:00:00" reads "2024-03-06" just as a
        // QDateTime at midnight does.
        static const QRegularExpression midnight(
            QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d)[ T]00:00:00(\\.000)?$"));
        if (const auto m = midnight.match(s); m.hasMatch()) return m.captured(1);
        return s;
    }
    // The rows of a query, each its values joined by "|".
    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << shown(q.value(i));
            out << r.join('|');
        }
        return out;
    }
    // The first row only, its columns joined as in rows; an empty string means no row, whereas a
    // Null value gives "~".
    QString one(const QString& sql, const QVariantList& values = {}) {
        const QStringList r = rows(sql, values);
        return r.isEmpty() ? QString() : r.first();
    }
    // Filled by SetUp's handler without a lock, so a test whose threads may raise messages
    // installs a locking handler of its own.
    QStringList messages;
};
