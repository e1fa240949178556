// The bill-of-material tree on both engines: the tree of products A (B×2,
// C×1) with B (D×3) and its work rows in the connection's AA; keys kept as
// text ("0012", "12345678901"); the search texts matched literally ("O'Neil",
// "%"); a bill that would contain its own product refused, from the bill
// editor and from the goods save alike, and a stored cycle cut in the tree;
// the editor's duplicate refusal and its "确定" in one transaction.

#include "backoffice/basedata/GoodsData.h"
#include "backoffice/warehouse/BomTree.h"
#include "backoffice/warehouse/ProductionBomForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <vector>

namespace {

class BomTreeTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 6;
        });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        DbTest::TearDown();
    }
    void goods(const QString& no, const QString& code, const QString& name) {
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CombineFlag) "
                    "VALUES(?,?,?,'M','个',1)",
                    {no, code, name});
    }
    void component(const QString& product, const QString& part, int qty) {
        conn().exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES(?,?,?)",
                    {product, part, qty});
    }
    // The Part's example: A of B×2 and C×1, B of D×3.
    void partExample(const QString& a = "A", const QString& b = "B") {
        goods(a, "A", "成品A");
        goods(b, "B", "半成品B");
        goods("C", "C", "部件C");
        goods("D", "D", "部件D");
        component(a, b, 2);
        component(a, "C", 1);
        component(b, "D", 3);
    }
    static QStringList outline(const QVector<BomNode>& nodes) {
        QStringList out;
        for (const BomNode& n : nodes)
            out << QString(n.depth * 2, ' ') + n.goodsNo + "/" + n.L + (n.cycleCut ? "!" : "");
        return out;
    }
    QStringList workRows() {
        QStringList out;
        QSqlQuery q = conn().query("SELECT GoodsNo, L FROM AA");
        while (q.next())
            out << q.value(0).toString() + "/" + q.value(1).toString();
        return out;
    }
    QStringList messages;
};

TEST_P(BomTreeTest, ThePartsTreeAndItsWorkRows) {
    partExample();
    const QVector<BomNode> nodes = BuildBomTree(conn(), QString(), QString());
    // Every product is a root, each fully expanded; B stands once more as a root.
    EXPECT_EQ(outline(nodes), (QStringList{"A/00", "  B/1", "    D/1", "  C/2", "B/04", "  D/1"}));
    EXPECT_EQ(nodes[1].caption, QStringLiteral("半成品B M  2 个"));
    EXPECT_EQ(nodes[0].caption, QStringLiteral("成品A  M"));
    WriteBomWorkRows(conn(), nodes);
    EXPECT_EQ(workRows(), (QStringList{"A/00", "B/1", "D/1", "C/2", "B/04", "D/1"}));
    // A second query replaces the rows; another connection never sees them.
    WriteBomWorkRows(conn(), BuildBomTree(conn(), "a", QString()));
    EXPECT_EQ(workRows(), (QStringList{"A/00", "B/1", "D/1", "C/2"}));
    std::unique_ptr<Connection> other = openAccount();
    WriteBomWorkRows(*other, {});
    EXPECT_EQ(workRows().size(), 4);
    DataSet printed;
    Expand(conn(), "A", QString(), printed);
    EXPECT_EQ(printed.rowCount(), 4);
    EXPECT_EQ(printed.valueAt(2, "GoodsNo").toString(), "D");
    EXPECT_EQ(printed.valueAt(2, "Level").toInt(), 2);
}

TEST_P(BomTreeTest, KeysStayText) {
    partExample("0012", "12345678901");
    EXPECT_EQ(outline(BuildBomTree(conn(), "A", QString())),
              (QStringList{"0012/00", "  12345678901/1", "    D/1", "  C/2"}));
}

// A bill of more than nine components, a sub-product shared by two products
// and a stored cycle: positions count on past 9 in every place the shared
// bill is shown, each root's L is its index in the whole tree, and the tree
// holds exactly the nodes shown.
TEST_P(BomTreeTest, WideAndSharedBillsKeepTheirPositions) {
    goods("A", "A", "a");
    goods("S", "S", "s");
    goods("Z", "Z", "z");
    for (int i = 1; i <= 11; ++i) {
        const QString part = QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
        goods(part, part, "m");
        component("S", part, i);
    }
    component("A", "S", 1);
    component("Z", "S", 2);
    component("Z", "A", 1);
    component("S", "Z", 1); // S → Z → S: cut where S comes back
    const QVector<BomNode> nodes = BuildBomTree(conn(), QString(), QString());
    const QStringList tree = outline(nodes);
    // Components in code order: S holds M01..M11 and then Z; Z holds A, then S.
    ASSERT_EQ(tree.size(), 60) << tree.join('\n').toStdString();
    const std::vector<std::pair<int, const char*>> expected = {
        {0, "A/00"},        {1, "  S/1"},         {11, "    M10/10"},  {12, "    M11/11"}, {13, "    Z/12"},
        {14, "      A/1!"}, {15, "      S/2!"},   {16, "S/016"},       {27, "  M11/11"},   {28, "  Z/12"},
        {29, "    A/1"},    {30, "      S/1!"},   {31, "    S/2!"},    {32, "Z/032"},      {33, "  A/1"},
        {34, "    S/1"},    {45, "      M11/11"}, {46, "      Z/12!"}, {47, "  S/2"},      {58, "    M11/11"},
        {59, "    Z/12!"}};
    for (const auto& [at, line] : expected)
        EXPECT_EQ(tree[at], QString::fromUtf8(line)) << at;
    EXPECT_EQ(nodes[12].caption, QStringLiteral("m M  11 个"));
    WriteBomWorkRows(conn(), nodes);
    EXPECT_EQ(workRows().size(), nodes.size());
}

TEST_P(BomTreeTest, SearchTextsAreMatchedLiterally) {
    goods("P1", "O'Neil-1", "外套");
    goods("P2", "100%", "棉衣");
    goods("P3", "1000", "帽子");
    goods("X", "X", "扣子");
    for (const char* p : {"P1", "P2", "P3"})
        component(p, "X", 1);
    const struct {
        const char *code, *name;
        QStringList roots;
    } cases[] = {
        {"O'Neil", "", {"P1"}}, {"o'neil", "", {"P1"}}, {"%", "", {"P2"}},
        {"0_", "", {}},         {"", "棉", {"P2"}},     {"100", "帽", {"P3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QStringList roots;
        for (const BomNode& n : BuildBomTree(conn(), QString::fromUtf8(c.code), QString::fromUtf8(c.name)))
            if (n.root) roots << n.goodsNo;
        EXPECT_EQ(roots, c.roots);
    }
}

TEST_P(BomTreeTest, CyclesAreRefusedAndAStoredOneIsCut) {
    partExample();
    const struct {
        const char* name;
        const char* product;
        QStringList parts;
        bool refused;
    } cases[] = {
        {"itself", "A", {"C", "A"}, true},
        {"through B", "D", {"A"}, true},
        {"through two levels", "D", {"C", "B"}, true},
        {"a sound bill", "C", {"D"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<GoodsComponent> rows;
        for (const QString& p : c.parts)
            rows.append({p, QString(), QString(), 1, 0});
        TransactionGuard tx(conn());
        bool refused = false;
        try {
            replaceComponents(conn(), QString::fromLatin1(c.product), rows);
        } catch (const DbError& e) {
            refused = true;
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("物料清单不能循环"))) << e.what();
        }
        EXPECT_EQ(refused, c.refused);
    }
    // A cycle stored by other means is shown once and not expanded again.
    conn().exec("DELETE FROM JBGoodsCombine WHERE GoodsNo='C'");
    component("D", "A", 1);
    const QStringList tree = outline(BuildBomTree(conn(), "A", QString()));
    EXPECT_EQ(tree, (QStringList{"A/00", "  B/1", "    D/1", "      A/1!", "  C/2"}));
}

TEST_P(BomTreeTest, TheEditorRefusesDuplicatesAndSavesWholeOrNothing) {
    partExample();
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    {
        TfrmSetBom editor;
        editor.strGoodsNo = "A";
        editor.show();
        ASSERT_EQ(editor.dtsGoodsCombine->rowCount(), 2);
        editor.dtsGoodsCombine->append();
        editor.AddComponentGoods("C");
        EXPECT_EQ(messages.value(0), QStringLiteral("商品部件C 已存在！"));
        EXPECT_EQ(editor.dtsGoodsCombine->rowCount(), 2);
        editor.dtsGoodsCombine->append();
        editor.AddComponentGoods("D");
        // The product itself as a component: refused, the stored bill unchanged.
        editor.dtsGoodsCombine->append();
        editor.AddComponentGoods("A");
        messages.clear();
        EXPECT_FALSE(editor.suiButton1Click());
        EXPECT_FALSE(editor.blnOK);
        EXPECT_EQ(messages.size(), 1);
        QSqlQuery q = conn().query("SELECT COUNT(*) FROM JBGoodsCombine WHERE GoodsNo='A'");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
        editor.dtsGoodsCombine->last();
        editor.N1Click();
        EXPECT_TRUE(editor.suiButton1Click());
        EXPECT_TRUE(editor.blnOK);
        editor.close();
    }
    QSqlQuery q = conn().query("SELECT COUNT(*) FROM JBGoodsCombine WHERE GoodsNo='A'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    TDMFM::instance().closeAll();
    MainConnection().close();
}

TESSALY_BOTH_ENGINES(BomTreeTest);

} // namespace
