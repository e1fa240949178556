// Making goods, colours or sizes is the add of their lists, also when a
// bill's workbook import makes them for rows the account does not know: an
// operator without 新增 on 商品资料, 颜色资料 or 尺码资料 makes none of them,
// the import is refused before anything is written and names the first
// goods code, colour or size it would have made.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/documents/BillImport.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

class BillImportRightsTest : public GoodsDbTest {
  protected:
    void SetUp() override {
        GoodsDbTest::SetUp();
        if (HasFatalFailure()) return;
        addColour("C01", "01", QStringLiteral("红色"));
        addSize("S01", "M", "M");
        addGoods("G01", "E01", QStringLiteral("旧款"));
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) "
                    "VALUES('002','clerk','Clerk',0,0)");
        strCurUserNo = QStringLiteral("002");
        strCurUserCode = QStringLiteral("clerk");
        strCurUserName = QStringLiteral("Clerk");
    }
    void holdOnly(const QStringList& addModules) {
        conn().exec("DELETE FROM XTOPRight WHERE UserNo='002'");
        // Every right on the bill and on the three lists, but 新增 only where given.
        conn().exec(
            "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, r.RightTypeNo "
            "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo='frmBuyOrder' OR "
            "(m.ModuleNo IN ('frmGoodsInfo','frmColorInfo','frmSizeInfo') AND r.AsRightName<>'bAdd')");
        for (const QString& m : addModules)
            conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, "
                        "r.RightTypeNo FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo=? AND "
                        "r.AsRightName='bAdd'",
                        {m});
    }
    QString book(const QVector<QStringList>& rows) {
        const QString path = m_dir.filePath(QStringLiteral("bill%1.xlsx").arg(++m_books));
        XlsxWorkbook b(path);
        XlsxSheet& sheet = b.addSheet(QStringLiteral("Sheet1"));
        const QStringList heads = {"商品编号", "商品名称", "基本单位", "参考进价",
                                   "参考销价", "颜色",     "尺码",     "数量"};
        for (int col = 0; col < heads.size(); ++col)
            sheet.writeText(0, col, heads[col]);
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < rows[r].size(); ++col)
                if (col >= 3 && col != 5 && col != 6)
                    sheet.writeNumber(r + 1, col, rows[r][col].toDouble());
                else
                    sheet.writeText(r + 1, col, rows[r][col]);
        b.close();
        return path;
    }
    // Everything the import may write.
    QString baseData() {
        QStringList out;
        for (const char* table : {"JBColor", "JBSize", "JBCGroup", "JBCGroupDetail", "JBSGroup",
                                  "JBSGroupDetail", "JBGoods", "JBClothBarcode"})
            out << conn()
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
                       .toString();
        out << conn()
                   .scalar("SELECT CSOptions || '|' || CGroupNo || '|' || SGroupNo FROM JBGoods WHERE "
                           "GoodsNo='G01'")
                   .toString();
        return out.join(',');
    }
    QTemporaryDir m_dir;
    int m_books = 0;
};
TESSALY_BOTH_ENGINES(BillImportRightsTest);

} // namespace

TEST_P(BillImportRightsTest, EachListsAddRightGuardsWhatTheImportMakes) {
    const struct {
        const char* what;
        QVector<QStringList> rows;
        const char* module;  // the list whose add the rows need
        const char* caption; // how the refusal names the first row it would make
        const char* value;
    } cases[] = {
        {"a new goods code",
         {{"E01", "旧款", "件", "1", "2", "红色", "M", "1"},
          {"N01", "新款", "件", "1", "2", "红色", "M", "2"},
          {"N02", "新款2", "件", "1", "2", "红色", "M", "2"}},
         "frmGoodsInfo",
         "商品编号",
         "N01"},
        {"a new colour",
         {{"E01", "旧款", "件", "1", "2", "紫色", "M", "1"}},
         "frmColorInfo",
         "颜色名称",
         "紫色"},
        {"a new size",
         {{"E01", "旧款", "件", "1", "2", "红色", "XXL", "1"}},
         "frmSizeInfo",
         "尺码名称",
         "XXL"},
    };
    const QStringList all = {"frmGoodsInfo", "frmColorInfo", "frmSizeInfo"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = book(c.rows);
        QStringList others = all;
        others.removeAll(QString::fromLatin1(c.module));
        // The other two lists' adds do not make up for this one's.
        for (const QStringList& held : {QStringList{}, others}) {
            holdOnly(held);
            const QString before = baseData();
            const BillImportResult r = ImportBillWorkbook(conn(), path, BillImportLayout::RowPerSize);
            EXPECT_EQ(int(r.status), int(BillImportStatus::Refused));
            EXPECT_EQ(r.message,
                      QStringLiteral("【%1】%2 不存在。\r\n对不起！您没有权限使用该功能，请与系统管理员联系!")
                          .arg(QString::fromUtf8(c.caption), QString::fromUtf8(c.value)));
            EXPECT_TRUE(r.lines.isEmpty());
            EXPECT_EQ(baseData(), before);
        }
        // Holding it, the rows go in.
        holdOnly({QString::fromLatin1(c.module)});
        const QString before = baseData();
        const BillImportResult r = ImportBillWorkbook(conn(), path, BillImportLayout::RowPerSize);
        EXPECT_EQ(int(r.status), int(BillImportStatus::Imported)) << r.message.toStdString();
        EXPECT_NE(baseData(), before);
    }
    // Rows the account knows whole need none of the three.
    holdOnly({});
    const BillImportResult r = ImportBillWorkbook(
        conn(), book({{"E01", "旧款", "件", "1", "2", "红色", "M", "3"}}), BillImportLayout::RowPerSize);
    EXPECT_EQ(int(r.status), int(BillImportStatus::Imported)) << r.message.toStdString();
    EXPECT_EQ(r.lines.size(), 1);
}
