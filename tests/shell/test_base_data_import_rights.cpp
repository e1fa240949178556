// Every row the base-data import makes is the add of its list, and every
// brand, category or department it makes on the way the add of that lookup's
// list: without 新增 there the import writes nothing at all and names the
// first row it would have made; with it the rows go in. A file whose rows the
// account already has makes nothing and needs no such right.

#include "tests/support/TestDb.h"

#include "backoffice/shell/BaseDataImport.h"
#include "core/AddRights.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"

namespace {

const QString kBdirNoRight = QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!");

class BaseDataImportRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) "
                    "VALUES('002','clerk','Clerk',0,0)");
        strCurUserNo = "002";
        strCurUserCode = "clerk";
        strCurUserName = "Clerk";
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    void grant(const QString& module, const QString& right) {
        revoke(module, right);
        conn().exec(
            "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, r.RightTypeNo "
            "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo=? AND r.AsRightName=?",
            {module, right});
    }
    void revoke(const QString& module, const QString& right) {
        conn().exec(
            "DELETE FROM XTOPRight WHERE UserNo='002' AND ModuleId IN (SELECT ModuleId FROM XTModule "
            "WHERE ModuleNo=?) AND RightTypeNo IN (SELECT RightTypeNo FROM XTSysRight WHERE AsRightName=?)",
            {module, right});
    }
    // Every table an import of any kind writes, by its row count.
    QString written() {
        QStringList counts;
        for (const char* table :
             {"JBGoods", "JBClothBarcode", "JBClient", "JBSupplier", "JBEmployee", "JBGoodsType",
              "JBClientType", "JBSupplierType", "JBDepartMent", "JBBrand", "QTCards", "JBColor", "JBSize"})
            counts << QString::fromLatin1(table) + '=' +
                          conn()
                              .scalar(
                                  QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
                              .toString();
        return counts.join(' ');
    }
    // One source row: the columns are the destination fields themselves.
    static ImportTable table(const QStringList& fields, const QStringList& row) {
        ImportTable t;
        t.columns = fields;
        QVector<QVariant> cells;
        for (const QString& v : row)
            cells << v;
        t.rows << cells;
        return t;
    }
    static QList<ImportMapping> mapping(const QStringList& fields) {
        QList<ImportMapping> out;
        for (const QString& f : fields)
            out << ImportMapping{f, f};
        return out;
    }
};
TESSALY_BOTH_ENGINES(BaseDataImportRightsTest);

// Each kind's rows need 新增 on the kind's own list.
TEST_P(BaseDataImportRightsTest, EachKindNeedsItsListsAddRight) {
    const struct Case {
        const char* kind;
        const char* module;
        QStringList fields;
        QStringList row;
        const char* table;
        const char* codeField;
    } cases[] = {
        {"商品资料", "frmGoodsInfo", {"GoodsCode", "GoodsName"}, {"RG1", "Shirt"}, "JBGoods", "GoodsCode"},
        {"客户资料",
         "frmClientInfo",
         {"ClientCode", "ClientName"},
         {"RC1", "Client"},
         "JBClient",
         "ClientCode"},
        {"供应商资料",
         "frmSupplierInfo",
         {"SupplierCode", "SupplierName"},
         {"RS1", "Mill"},
         "JBSupplier",
         "SupplierCode"},
        {"员工资料",
         "frmEmployeeInfo",
         {"EmployeeCode", "EmployeeName"},
         {"RE1", "Ann"},
         "JBEmployee",
         "EmployeeCode"},
        {"商品类别资料",
         "frmGoodsType",
         {"GoodsTypeCode", "GoodsTypeName"},
         {"RT1", "Coats"},
         "JBGoodsType",
         "GoodsTypeCode"},
        {"客户类别资料",
         "frmClientTpye",
         {"TypeCode", "TypeName"},
         {"RK1", "Retail"},
         "JBClientType",
         "TypeCode"},
        {"供应商类别资料",
         "frmSupplierType",
         {"SupplierTypeCode", "SupplierTypeName"},
         {"RP1", "Mills"},
         "JBSupplierType",
         "SupplierTypeCode"},
        {"会员资料", "frmCardsInfo", {"CardsCode", "HolderNAme"}, {"RM1", "Bea"}, "QTCards", "CardsCode"},
        {"颜色资料", "frmColorInfo", {"ColorCode", "ColorName"}, {"RCL", "Teal"}, "JBColor", "ColorCode"},
        {"尺码资料", "frmSizeInfo", {"SizeCode", "SizeName"}, {"RSZ", "XXL"}, "JBSize", "SizeCode"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        const ImportKind& kind = *ImportKindFor(QString::fromUtf8(k.kind));
        const QString module = QString::fromLatin1(k.module);
        const ImportTable t = table(k.fields, k.row);
        // The clerk sees the list but may not add to it: nothing is written,
        // and the refusal names the row's code.
        grant(module, "bView");
        const QString before = written();
        try {
            ImportBaseRows(conn(), kind, t, mapping(k.fields));
            ADD_FAILURE() << "imported without 新增";
        } catch (const AddRightRefused& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("【"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(k.row[0] + QStringLiteral(" 不存在。\r\n") + kBdirNoRight))
                << e.message().toStdString();
        }
        EXPECT_EQ(written(), before);
        // With 新增 the row goes in.
        grant(module, "bAdd");
        const ImportReport r = ImportBaseRows(conn(), kind, t, mapping(k.fields));
        EXPECT_EQ(r.imported, 1) << r.lines.join('\n').toStdString();
        EXPECT_TRUE(conn().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?")
                                      .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.codeField)),
                                  {k.row[0]}));
        // The same file again makes nothing: no 新增 is asked, each row is
        // refused as the one the account has.
        revoke(module, "bAdd");
        const QString after = written();
        const ImportReport again = ImportBaseRows(conn(), kind, t, mapping(k.fields));
        EXPECT_EQ(again.imported, 0);
        EXPECT_EQ(again.failed, 1);
        EXPECT_EQ(written(), after);
    }
    // The goods' refusal in full: the code under the caption the list shows.
    const ImportKind& goods = *ImportKindFor(QStringLiteral("商品资料"));
    try {
        ImportBaseRows(conn(), goods, table({"GoodsCode", "GoodsName"}, {"RG2", "Coat"}),
                       mapping({"GoodsCode", "GoodsName"}));
        ADD_FAILURE() << "imported without 新增";
    } catch (const AddRightRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【商品编号】RG2 不存在。\r\n") + kBdirNoRight);
    }
}

// A brand, category or department the file names and the account lacks is a
// row of that lookup's list: without its 新增 the kind's rows stay out too.
TEST_P(BaseDataImportRightsTest, EachLookupRowNeedsItsListsAddRight) {
    const struct Case {
        const char* kind;
        const char* module;
        QStringList fields;
        QStringList row;
        const char* lookupModule;
        const char* lookupTable;
        const char* lookupName;
    } cases[] = {
        {"商品资料",
         "frmGoodsInfo",
         {"GoodsCode", "GoodsName", "BrandName"},
         {"LG1", "Shirt", "Acme"},
         "frmBrandInfo",
         "JBBrand",
         "BrandName"},
        {"商品资料",
         "frmGoodsInfo",
         {"GoodsCode", "GoodsName", "GoodsTypeName"},
         {"LG2", "Coat", "Tops"},
         "frmGoodsType",
         "JBGoodsType",
         "GoodsTypeName"},
        {"客户资料",
         "frmClientInfo",
         {"ClientCode", "ClientName", "TypeName"},
         {"LC1", "Client", "Retail"},
         "frmClientTpye",
         "JBClientType",
         "TypeName"},
        {"供应商资料",
         "frmSupplierInfo",
         {"SupplierCode", "SupplierName", "SupplierTypeName"},
         {"LS1", "Mill", "Mills"},
         "frmSupplierType",
         "JBSupplierType",
         "SupplierTypeName"},
        {"员工资料",
         "frmEmployeeInfo",
         {"EmployeeCode", "EmployeeName", "DepartmentName"},
         {"LE1", "Ann", "Sales"},
         "frmDepartMent",
         "JBDepartMent",
         "DepartmentName"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.lookupModule);
        const ImportKind& kind = *ImportKindFor(QString::fromUtf8(k.kind));
        const QString lookupModule = QString::fromLatin1(k.lookupModule);
        const ImportTable t = table(k.fields, k.row);
        grant(QString::fromLatin1(k.module), "bView");
        grant(QString::fromLatin1(k.module), "bAdd");
        grant(lookupModule, "bView");
        const QString before = written();
        try {
            ImportBaseRows(conn(), kind, t, mapping(k.fields));
            ADD_FAILURE() << "made a lookup row without 新增";
        } catch (const AddRightRefused& e) {
            EXPECT_TRUE(e.message().contains(k.row[2] + QStringLiteral(" 不存在。\r\n") + kBdirNoRight))
                << e.message().toStdString();
        }
        EXPECT_EQ(written(), before);
        grant(lookupModule, "bAdd");
        const ImportReport r = ImportBaseRows(conn(), kind, t, mapping(k.fields));
        EXPECT_EQ(r.imported, 1) << r.lines.join('\n').toStdString();
        EXPECT_TRUE(
            conn().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?")
                              .arg(QString::fromLatin1(k.lookupTable), QString::fromLatin1(k.lookupName)),
                          {k.row[2]}));
        revoke(lookupModule, "bAdd");
    }
    // A name the account has needs no 新增 on its list.
    const ImportKind& goods = *ImportKindFor(QStringLiteral("商品资料"));
    const ImportReport known = ImportBaseRows(
        conn(), goods, table({"GoodsCode", "GoodsName", "BrandName"}, {"LG3", "Scarf", "Acme"}),
        mapping({"GoodsCode", "GoodsName", "BrandName"}));
    EXPECT_EQ(known.imported, 1) << known.lines.join('\n').toStdString();
    // The brand's refusal in full, under the caption the list shows.
    try {
        ImportBaseRows(conn(), goods,
                       table({"GoodsCode", "GoodsName", "BrandName"}, {"LG4", "Cap", "Brandnew"}),
                       mapping({"GoodsCode", "GoodsName", "BrandName"}));
        ADD_FAILURE() << "made a brand without 新增";
    } catch (const AddRightRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("【品牌名称】Brandnew 不存在。\r\n") + kBdirNoRight);
    }
}

} // namespace
