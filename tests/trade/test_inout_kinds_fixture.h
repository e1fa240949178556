/*
 * Gives each test a freshly filled database and the helpers to build a document in it and read the
 * result back. SetUp writes the base rows and stock, then calls insertSource for an order and a
 * return on each side; sourceNo and sourceTable lead from a kind and type to those rows. fill
 * prepares a document in a DocumentEngine but leaves save and approval to the test, which checks
 * the outcome through value. Message texts collect in messages, and the colour-size arrays feed
 * stock, sources and typed documents alike, so a change to them reaches all three.
 */
#pragma once
// The account the receipt and delivery tests start from: a supplier and a
// client (and a second of each), two stores, a settlement account, goods G1
// with colours and sizes (R/S, R/M) and goods G2 without (its "001" row),
// 50 of each in store W1 at cost 7.5 and 3; and, approved, the order and the
// return of each side, two lines each at price 10 (G1 2 pieces, one of each
// size; G2 4 pieces, in boxes of 2).

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "db/PostingStock.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>

// Both sides and both ways of filling lead to a total of 60 (2 x 10 + 4 x 10), so tests can share
// their expected figures: a balance of 100 becomes 160 or 40, an account of 1000 becomes 940 or
// 1060. Changing a quantity, price or opening amount here breaks those figures.
class InOutKindsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before the connection is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        // Stands in for the message boxes: the text is kept for the test to compare, a question is
        // answered with 6 and everything else with 7. The lambda holds this, so TearDown must
        // remove it before the fixture goes.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
               "VALUES('S1','S1','供应商一',100,20)");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S2','S2','供应商二')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount) "
               "VALUES('C1','C1','客户一',100,20)");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C2','C2','客户二')");
        c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
               "VALUES('A1','A1','现金',1000)");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','仓库一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W2','W2','仓库二')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('G1','G1','衬衫',1,'件')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, BigUnit, BigUnitQty) "
               "VALUES('G2','G2','裤子',0,'条','箱',2)");
        // The colour-size rows have to add up to the 50 booked per goods below: G1 is split 25 +
        // 25 over its two sizes, G2 has one row of 50.
        for (const auto& [goods, color, size] : kColourSizes)
            UpsertCurrStoreCS(c, goods, "W1", color, size, Decimal(goods == "G1" ? 25 : 50), false);
        for (const char* goods : {"G1", "G2"}) {
            P_InOutCurrStock(c, goods, "W1", Decimal(50), 0, kStockIn);
            P_UpdateCostPrice(c, goods, Decimal(50),
                              Decimal::fromString(QString(goods) == "G1" ? "7.5" : "3"), kStockIn);
        }
        // The sources are inserted as already approved rows, without running an approval, so
        // stock, balances and account keep their opening figures. Each order comes before the
        // return whose lines refer to it.
        for (const char* t : {"JHOrder", "JHReOrder", "XSOrder", "XSReOrder"})
            insertSource(t, sourceNo(t), QString(t).startsWith("JH") ? "S1" : "C1", "W1");
    }
    void TearDown() override {
        // A statement hook set by a test is dropped first, so that it no longer acts on what the
        // base class does while tearing down.
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        // Tests change globals such as the negative stock switch and do not all set them back.
        ResetGlobals();
        DbTest::TearDown();
    }

    struct ColourSize {
        QString goods, color, size;
    };
    inline static const ColourSize kColourSizes[] = {
        {"G1", "R", "S"}, {"G1", "R", "M"}, {"G2", "001", "001"}};
    // Runs parallel to kColourSizes, entry by entry. Per goods the sum must equal the line
    // quantity: 1 + 1 = 2 for G1, 4 for G2.
    static constexpr int kCSQty[] = {1, 1, 4};

    static QString sourceNo(const QString& table) {
        // Any name other than the first three falls through to SR1, so a mistyped table is not
        // noticed here.
        return table == "JHOrder" ? "PO1" : table == "JHReOrder" ? "PR1" : table == "XSOrder" ? "SO1" : "SR1";
    }
    static QString sourceTable(const InOutKind& kind, int type) {
        return type == 1 ? kind.settings().orderTable : kind.settings().returnTable;
    }
    // An approved source (order or return) of the partner and store with
    // the two lines and their colour-size rows; `flags` sets further master
    // columns ("FinishFlag=1").
    void insertSource(const QString& table, const QString& no, const QString& partner, const QString& store,
                      const QString& flags = QString()) {
        auto& c = conn();
        const bool sales = table.startsWith("XS");
        const QString partnerColumn = sales ? "ClientNo" : "SupplierNo";
        const QString amount = sales ? "SaleAmount" : "BuyAmount";
        const QString done = sales ? "OutStoreQty" : "InStoreQty";
        // Side and sort are read from the table name alone: the XS prefix means sales, "Re"
        // anywhere in it means a return.
        const bool isReturn = table.contains("Re");
        c.exec(QStringLiteral(
                   "INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, Operator, SettleTypeFlag, %3, "
                   "Amount, CheckFlag, FinishFlag, StopFlag, RedFlag, HasRed, DepartmentNo, EmployeeNo) "
                   "VALUES(?,'2026-12-01 00:00:00',?,?,'张三',0,60,60,1,0,0,0,0,NULL,NULL)")
                   .arg(table, partnerColumn, amount),
               {no, partner, store});
        // The flags are pasted into the statement as SQL text, not bound as a value.
        if (!flags.isEmpty())
            c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE OrderNo=?").arg(table, flags), {no});
        // G2 is held in base units but written in boxes: 4 x 0.5 = 2 boxes, while G1 has rate 1
        // and stays at 2. A return line also names the order line of the same serial, so its two
        // extra columns, placeholders and values must be added together.
        for (int serial : {1, 2}) {
            const bool g1 = serial == 1;
            const int qty = g1 ? 2 : 4;
            c.exec(
                QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, "
                               "%2, Amount, %3, Unit, UnitRate, UnitQuantity, MixUnit%4) "
                               "VALUES(?,?,?,?,?,10,?,?,0,?,?,?,?%5)")
                    .arg(table, amount, done, isReturn ? ", RelateOrderNo, OrderSerialNo" : "",
                         isReturn ? ",?,?" : ""),
                isReturn ? QVariantList{no, serial, g1 ? "G1" : "G2", g1 ? 1 : 0, qty, qty * 10, qty * 10,
                                        g1 ? "件" : "箱", g1 ? 1 : 0.5, g1 ? 2 : 2, g1 ? "2件" : "2箱",
                                        sales ? "SO1" : "PO1", serial}
                         : QVariantList{no, serial, g1 ? "G1" : "G2", g1 ? 1 : 0, qty, qty * 10, qty * 10,
                                        g1 ? "件" : "箱", g1 ? 1 : 0.5, g1 ? 2 : 2, g1 ? "2件" : "2箱"});
        }
        int i = 0;
        // Serial 1 belongs to G1 and serial 2 to G2, matching the lines above; the done quantity
        // starts at 0 as it does there.
        for (const auto& [goods, color, size] : kColourSizes) {
            c.exec(QStringLiteral("INSERT INTO %1DetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity, %2) "
                                  "VALUES(?,?,?,?,?,0)")
                       .arg(table, done),
                   {no, goods == "G1" ? 1 : 2, color, size, kCSQty[i]});
            ++i;
        }
    }

    // A new document of the kind: from the source by "选单" when asked, else
    // the same two lines typed (with their colour-size rows).
    void fill(DocumentEngine& e, const InOutKind& kind, int type, int collate, bool fromSource,
              const QString& store = QStringLiteral("W1")) {
        const InOutSettings& s = kind.settings();
        e.newBill();
        e.master().setValue("InOutTypeNo", type);
        e.master().setValue("CollateType", collate);
        // A document settled at once needs an account, or its save is refused.
        if (collate == 1) e.master().setValue("RePayType", "A1");
        e.master().post();
        if (fromSource) {
            // The store argument has no effect on this path. A failed ASSERT leaves only fill, and
            // the calling test runs on.
            ASSERT_TRUE(LoadLinesFromSource(conn(), e, kind, type, sourceNo(sourceTable(kind, type))));
            return;
        }
        e.master().setValue(s.partnerNo, s.sales ? "C1" : "S1");
        e.master().setValue("StoreNo", store);
        e.master().post();
        // No unit is set on typed lines, so UnitQuantity equals Quantity: G2 has 4 here, against 2
        // boxes when it comes from a source.
        for (int i = 1; i <= 2; ++i) {
            const int qty = i == 1 ? 2 : 4;
            e.appendLine();
            e.lines().setValue("GoodsNo", i == 1 ? "G1" : "G2");
            e.lines().setValue("CSOptions", i == 1 ? 1 : 0);
            e.lines().setValue("Quantity", qty);
            e.lines().setValue("UnitQuantity", qty);
            e.lines().setValue("Price", 10);
            e.lines().setValue(s.amountField, 10 * qty);
            e.lines().setValue("Amount", 10 * qty);
            e.lines().setValue("CKPrice", 10);
            e.lines().setValue("CKAmount", 10 * qty);
            e.lines().post();
        }
        // These rows attach to the typed lines by serial. G1's R/S row must stay first, since a
        // test recolours the first row expecting it to be G1's.
        int k = 0;
        for (const auto& [goods, color, size] : kColourSizes) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", goods == "G1" ? 1 : 2);
            e.colourSize().setValue("GoodsNo", goods);
            e.colourSize().setValue("ColorNo", color);
            e.colourSize().setValue("SizeNo", size);
            e.colourSize().setValue("Quantity", kCSQty[k++]);
            e.colourSize().post();
        }
    }

    // Returns "~" for NULL, which keeps it apart from an empty text and from 0. Whatever parses as
    // a number goes through Decimal, so that amounts compare with plain texts such as "60"; this
    // includes codes made of digits, such as colour "001", which may not come back as stored.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        if (v.isNull()) return QStringLiteral("~");
        bool number = false;
        v.toString().toDouble(&number);
        return number ? Decimal::fromVariant(v).toString() : v.toString();
    }
    // Unlike value, this turns NULL into an empty text and leaves numbers as the driver writes
    // them.
    QStringList column(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Grows over the whole test; clear it before a step whose own messages are to be compared.
    QStringList messages;
};
