// The in-use registry against a new account on both engines: every listed
// table and column exists; every column of the account that names a base-data
// row is listed, guarded by a foreign key, or left out on purpose (so a new
// table that names base data cannot be forgotten); and each kind is found in
// use by each of its rows, by a code where the row names it by code, and not
// by a row naming another key.

#include "tests/support/TestDb.h"

#include "core/BaseDataInUse.h"
#include "core/db/Connection.h"
#include "db/InUseRegistry.h"

#include <QSet>

namespace {

class InUseRegistryTest : public DbTest {
  protected:
    bool hasColumn(const QString& table, const QString& column) {
        for (const QString& c : conn().columns(table))
            if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
};
TESSALY_BOTH_ENGINES(InUseRegistryTest);

QString lower(const QString& table, const QString& column) {
    return (table + QLatin1Char('.') + column).toLower();
}

} // namespace

TEST_P(InUseRegistryTest, EveryListedTableAndColumnExists) {
    for (const BaseDataKind& k : BaseDataKinds()) {
        SCOPED_TRACE(k.table.toStdString());
        EXPECT_TRUE(conn().hasTable(k.table));
        EXPECT_TRUE(hasColumn(k.table, k.keyColumn));
    }
    for (const InUseReference& r : InUseReferences()) {
        SCOPED_TRACE((r.table + QLatin1Char('.') + r.column).toStdString());
        EXPECT_TRUE(hasColumn(r.table, r.column));
        bool kindListed = false;
        for (const BaseDataKind& k : BaseDataKinds())
            kindListed = kindListed || k.table == r.baseTable;
        EXPECT_TRUE(kindListed) << r.baseTable.toStdString();
        if (!r.baseColumn.isEmpty()) {
            EXPECT_TRUE(hasColumn(r.baseTable, r.baseColumn));
        }
        if (r.goods == QLatin1String("GoodsNo")) {
            EXPECT_TRUE(hasColumn(r.table, QStringLiteral("GoodsNo")));
        } else if (!r.goods.isEmpty()) {
            EXPECT_TRUE(hasColumn(r.goods, QStringLiteral("GoodsNo")) && hasColumn(r.goods, "SerialNo") &&
                        hasColumn(r.table, QStringLiteral("SerialNo")));
        }
    }
}

TEST_P(InUseRegistryTest, EveryColumnNamingBaseDataIsListedGuardedOrLeftOutOnPurpose) {
    // Columns that name base data by their names.
    const QStringList naming = {"ClientNo",     "SupplierNo", "StoreNo",   "EmployeeNo",
                                "DepartmentNo", "RePayType",  "ExpenseNo", "InOutTypeNo",
                                "GoodsNo",      "CGoodsNo",   "ColorNo",   "SizeNo",
                                "ShopNo",       "ShopTemNo",  "CashierNo", "LinkManNo"};
    // Guarded by a foreign key, a base table's own key, or rows that go with
    // the named row (its barcodes, photos, price breaks, stock limits, rights).
    const QStringList leftOut = {
        "CKCurrStore.GoodsNo",
        "CKCurrStore.StoreNo",
        "CKCurrStoreCS.GoodsNo",
        "CKCurrStoreCS.StoreNo",
        "JBGoodsDiscount.GoodsNo",
        "JBGoodsCombine.GoodsNo",
        "JBGoodsCombine.CGoodsNo",
        "JBGoodsBarCode.GoodsNo",
        "JBClothBarcode.GoodsNo",
        "JBClothBarcode.ColorNo",
        "JBClothBarcode.SizeNo",
        "JBGoodsPhoto.GoodsNo",
        "JBGoodsPhoto.ColorNo",
        "JBWarnQty.GoodsNo",
        "JBWarnQty.StoreNo",
        "JBWarnQty.ColorNo",
        "JBWarnQty.SizeNo",
        "JBCGroupDetail.ColorNo",
        "JBSGroupDetail.SizeNo",
        "JBEmployee.DepartmentNo",
        "JBClient.EmployeeNo",
        "JBStore.EmployeeNo",
        "JBSupplier.EmployeeNo",
        "QTShop.StoreNo",
        "QTCashier.ShopNo",
        "QTShopTem.ShopNo",
        "QTCashierRight.CashierNo",
        // The receipt's and the delivery's own type (1 in, 2 return), no business type.
        "CKJHCheck.InOutTypeNo", "CKXSCheck.InOutTypeNo",
        // The documents' colour-size rows name their goods through their line.
        "JHOrderDetailCS.GoodsNo",
        "JHReOrderDetailCS.GoodsNo",
        "XSOrderDetailCS.GoodsNo",
        "XSReOrderDetailCS.GoodsNo",
        "CKJHCheckDetailCS.GoodsNo",
        "CKXSCheckDetailCS.GoodsNo",
    };
    QSet<QString> known;
    for (const QString& s : leftOut)
        known << s.toLower();
    for (const BaseDataKind& k : BaseDataKinds())
        known << lower(k.table, k.keyColumn);
    for (const InUseReference& r : InUseReferences())
        known << lower(r.table, r.column);

    QStringList missing;
    for (const QString& table : conn().tables()) {
        for (const QString& column : conn().columns(table)) {
            bool names = false;
            for (const QString& n : naming)
                names = names || column.compare(n, Qt::CaseInsensitive) == 0;
            if (names && !known.contains(lower(table, column))) missing << table + QLatin1Char('.') + column;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "not in the in-use registry: " << missing.join(", ").toStdString();
}

TEST_P(InUseRegistryTest, ARowIsInUseWhileARegisteredRowNamesItByKeyOrByCode) {
    conn().exec("INSERT INTO QTCards(CardNo, CardsCode) VALUES('7700000001', 'C-7')");
    const struct {
        const char* base;
        const char* naming; // names "7700000001" (or the card's code)
        const char* where;  // what FindInUse answers
    } cases[] = {
        {"JBClient", "INSERT INTO KHStop(StopNo, ClientNo) VALUES('S1', '7700000001')", "KHStop.ClientNo"},
        {"QTCards", "INSERT INTO QTSaleOrder(OrderNo, CardCode) VALUES('Q1', 'C-7')", "QTSaleOrder.CardCode"},
        {"QTCashier", "INSERT INTO QTOnOverOrder(OrderNo, CashierNo) VALUES('O1', '7700000001')",
         "QTOnOverOrder.CashierNo"},
        {"JBUser", "INSERT INTO KHServer(KHSeverNo, UserNo) VALUES('V1', '7700000001')", "KHServer.UserNo"},
        {"KHContactMan", "INSERT INTO KHInterview(InteviewNo, LinkManNo) VALUES('I1', '7700000001')",
         "KHInterview.LinkManNo"},
        {"JBDepartMent", "INSERT INTO JHPay(OrderNo, DepartmentNo) VALUES('P1', '7700000001')",
         "JHPay.DepartmentNo"},
        {"QTShop",
         "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, ShopNo) VALUES('E1', 'E1', '7700000001')",
         "JBEmployee.ShopNo"},
        {"JBColor",
         "INSERT INTO XSReOrderDetailCS(OrderNo, SerialNo, ColorNo, SizeNo) VALUES('R1', 1, '7700000001', "
         "'001')",
         "XSReOrderDetailCS.ColorNo"},
    };
    SetInUseCheck(nullptr);
    InstallInUseRegistry();
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.base);
        const QString base = QString::fromLatin1(tc.base);
        EXPECT_EQ(FindInUse(conn(), base, "7700000001"), QString());
        conn().exec(QString::fromLatin1(tc.naming));
        EXPECT_EQ(FindInUse(conn(), base, "7700000001"), QString::fromLatin1(tc.where));
        // Another row of the kind stays free.
        EXPECT_EQ(FindInUse(conn(), base, "7700000002"), QString());
        // The core's check, as the lists and trees ask it, refuses like a foreign key.
        try {
            RefuseIfInUse(conn(), base, "7700000001");
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isForeignKeyViolation());
            EXPECT_EQ(e.message(), QString::fromLatin1(tc.where));
        }
    }
    SetInUseCheck(nullptr);
    // A table the registry does not know is never in use by it.
    EXPECT_EQ(FindInUse(conn(), "JBBrand", "7700000001"), QString());
}
