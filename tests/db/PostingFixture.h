#pragma once
// A small trading account for the posting tests: one supplier, one client, one
// settlement account, one store, two goods, and an order, a return, a sales
// order and a sales return of each kind with colour-size rows; plus a
// snapshot of tables to show that what one posting does its undoing takes
// back exactly.

#include "tests/support/TestDb.h"

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

class PostingTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
               "VALUES('S1','S1','供应商一',100,20)");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount, SDayMax, "
               "SAmountMax) VALUES('C1','C1','客户一',500.125,200,30,1000.456)");
        c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
               "VALUES('A1','A1','现金',1000)");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','仓库一')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice) VALUES('G1','G1','衬衫',7.5)");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice) VALUES('G2','G2','裤子',3)");
        // Orders and returns with their lines (order, serial, goods, quantity,
        // price, source order, source serial) and colour-size rows.
        for (const char* t : {"JHOrder", "JHReOrder"})
            c.exec(QStringLiteral(
                       "INSERT INTO %1(OrderNo, OrderDate, SupplierNo, StoreNo, DepartmentNo, "
                       "Operator, SettleTypeFlag, PreAmount, RePayType, BuyAmount, Amount, CheckFlag) "
                       "VALUES(?,'2026-12-01 00:00:00','S1','W1',NULL,'张三',3,60,'A1',250,999,1)")
                       .arg(t),
                   {QString(t) == "JHOrder" ? "PO1" : "PR1"});
        for (const char* t : {"XSOrder", "XSReOrder"})
            c.exec(QStringLiteral(
                       "INSERT INTO %1(OrderNo, OrderDate, ClientNo, StoreNo, Operator, "
                       "SettleTypeFlag, PreAmount, RePayType, SaleAmount, CKAmount, Amount, CheckFlag) "
                       "VALUES(?,'2026-12-02 00:00:00','C1','W1','李四',1,40,'A1',180,77,888,1)")
                       .arg(t),
                   {QString(t) == "XSOrder" ? "SO1" : "SR1"});
        line("JHOrderDetail", "PO1", 1, "G1", "10", "20", "BuyAmount");
        line("JHOrderDetail", "PO1", 2, "G2", "5", "10", "BuyAmount");
        line("JHReOrderDetail", "PR1", 1, "G1", "3", "20", "BuyAmount", "PO1", 1);
        line("XSOrderDetail", "SO1", 1, "G1", "8", "15", "SaleAmount");
        line("XSOrderDetail", "SO1", 2, "G2", "2", "30", "SaleAmount");
        line("XSReOrderDetail", "SR1", 1, "G1", "2", "15", "SaleAmount", "SO1", 1);
        cs("JHOrderDetailCS", "PO1", 1, "R", "S", "4");
        cs("JHOrderDetailCS", "PO1", 1, "B", "S", "6");
        cs("JHReOrderDetailCS", "PR1", 1, "R", "S", "3");
        cs("XSOrderDetailCS", "SO1", 1, "R", "S", "8");
        cs("XSReOrderDetailCS", "SR1", 1, "R", "S", "2");
    }

    // A document line; the amount column is BuyAmount or SaleAmount; returns
    // name their order line in RelateOrderNo, receipts and deliveries in RelatedOrderNo.
    void line(const QString& table, const QString& no, int serial, const QString& goods, const QString& qty,
              const QString& price, const QString& amountColumn, const QString& source = QString(),
              int sourceSerial = 0) {
        const Decimal amount = Decimal::fromString(qty) * Decimal::fromString(price);
        const bool isReturn = table.contains("ReOrder", Qt::CaseInsensitive);
        const QString sourceColumn = isReturn ? "RelateOrderNo" : "RelatedOrderNo";
        const bool hasSource = isReturn || table.startsWith("CK", Qt::CaseInsensitive);
        QString sql =
            QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, %2, "
                           "TaxAmount, Amount%3) VALUES(?,?,?,?,?,?,?,0,?%4)")
                .arg(table, amountColumn, hasSource ? ", " + sourceColumn + ", OrderSerialNo" : "",
                     hasSource ? ",?,?" : "");
        QVariantList v{no, serial, goods, qty, price, price, amount.toVariant(), amount.toVariant()};
        if (hasSource) v << (source.isEmpty() ? QVariant() : QVariant(source)) << sourceSerial;
        conn().exec(sql, v);
    }
    void cs(const QString& table, const QString& no, int serial, const QString& color, const QString& size,
            const QString& qty) {
        conn().exec(
            QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)")
                .arg(table),
            {no, serial, color, size, qty});
    }

    // A number of the database as a Decimal (0 when Null or no row).
    Decimal num(const QString& sql, const QVariantList& values = {}) {
        return Decimal::fromVariant(conn().scalar(sql, values));
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        return v.isNull() ? QString() : v.toString().trimmed();
    }
    static Decimal d(const char* t) { return Decimal::fromString(QString::fromUtf8(t)); }

    // Every row of the tables as text, sorted, so two snapshots compare equal
    // exactly when the tables hold the same rows with the same values. Numbers
    // are compared as the program reads them (Decimal, six places): the
    // embedded engine keeps fractions as binary floating point.
    std::string snapshot(const QStringList& tables) {
        QStringList rows;
        for (const QString& t : tables) {
            QSqlQuery q = conn().query(QStringLiteral("SELECT * FROM %1").arg(t));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    if (v.isNull())
                        cells << QStringLiteral("<null>");
                    else if (v.typeId() == QMetaType::Double)
                        cells << Decimal::fromDouble(v.toDouble()).toString();
                    else
                        cells << v.toString();
                }
                rows << t + ": " + cells.join(QLatin1Char('|'));
            }
        }
        rows.sort();
        return rows.join(QLatin1Char('\n')).toStdString();
    }
    QStringList tradeTables() {
        return {"JBSupplier",        "JBClient",        "JBAccountDetail",
                "JBGoods",           "JHOrder",         "JHOrderDetail",
                "JHOrderDetailCS",   "JHReOrder",       "JHReOrderDetail",
                "JHReOrderDetailCS", "XSOrder",         "XSOrderDetail",
                "XSOrderDetailCS",   "XSReOrder",       "XSReOrderDetail",
                "XSReOrderDetailCS", "CKJHCheck",       "CKJHCheckDetail",
                "CKJHCheckDetailCS", "CKXSCheck",       "CKXSCheckDetail",
                "CKXSCheckDetailCS", "JHPay",           "JHPayDetail",
                "XSReceive",         "XSReceiveDetail", "JHExpense",
                "XSExpense"};
    }
    // The rows of a table as a dataset (SELECT * ... WHERE OrderNo=?, by SerialNo when it has one).
    void openRows(DataSet& ds, const QString& table, const QString& no, bool bySerial = true) {
        ds.open(conn(),
                QStringLiteral("SELECT * FROM %1 WHERE OrderNo=?%2")
                    .arg(table, bySerial ? " ORDER BY SerialNo" : ""),
                {no});
    }
};
