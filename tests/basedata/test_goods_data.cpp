// The goods save and delete without a window, on both engines: the
// colour-size barcodes every option and format gives, the goods' own colour
// and size groups (a shared group that bears the code's name is never
// touched), the save's checks and defaults, a failure in its middle that
// changes nothing, price breaks and components replaced, the next goods
// started from the last, what may leave the goods' colour list, the delete
// that removes everything hanging on a goods item and nothing of one with
// stock, the quick search, and the photo rows.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/basedata/GoodsData.h"
#include "backoffice/basedata/GoodsPhotos.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "db/InUseRegistry.h"
#include "db/Procedures.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QFile>

namespace {

// Exercises the goods save, delete, search and photo routines directly on the database, with no
// editor window. saveNew and resave open a goods record into a data set, set the given fields and
// pass it to SaveGoods together with GoodsDetails, which holds the chosen colours and sizes and,
// when loaded, the price breaks and components. The managementOff flag decides where the groups
// come from: when true the save builds the goods' own groups from the chosen colours and sizes,
// when false it uses the group numbers in the record. Cases that expect a refusal or a failure
// compare the tables before and after.
class GoodsDataTest : public GoodsDbTest {
  protected:
    void SetUp() override {
        GoodsDbTest::SetUp();
        if (HasFatalFailure()) return;
        addColour("C01", "01", "红");
        addColour("C02", "02", "蓝");
        addColour("C03", "03", "白");
        addSize("S1", "S");
        addSize("S2", "M");
        addSize("S3", "L");
        // The groups hold two of the three colours and sizes, which leaves C03 and S3 free for
        // cases that need a member from outside.
        addColourGroup("CG1", "红蓝", {"C01", "C02"});
        addSizeGroup("SG1", "SM", {"S1", "S2"});
    }

    // A new goods row with these values, saved; returns its key.
    QString saveNew(const QVariantMap& values, const GoodsDetails& details = {}, bool managementOff = false) {
        DataSet ds;
        // An empty key opens a new, unsaved row; the true passed to SaveGoods below has to agree
        // with it.
        OpenGoodsRecord(conn(), ds, QString());
        for (auto it = values.begin(); it != values.end(); ++it)
            ds.setValue(it.key(), it.value());
        return SaveGoods(conn(), ds, details, GoodsSaveOptions{managementOff}, true);
    }
    QString resave(const QString& goodsNo, const QVariantMap& values, const GoodsDetails& details,
                   bool managementOff) {
        DataSet ds;
        // Opens the stored row, so fields missing from values keep what the table holds, and false
        // marks the save as a change to existing goods.
        OpenGoodsRecord(conn(), ds, goodsNo);
        for (auto it = values.begin(); it != values.end(); ++it)
            ds.setValue(it.key(), it.value());
        return SaveGoods(conn(), ds, details, GoodsSaveOptions{managementOff}, false);
    }
    QStringList generated(const QString& goodsNo) {
        // A null BarNo picks the barcodes the save generates itself; custom ones have a number and
        // are left out.
        return column("SELECT BarCode FROM JBClothBarcode WHERE GoodsNo=? AND BarNo IS NULL ORDER BY BarCode",
                      {goodsNo});
    }
    QString goodsValue(const QString& goodsNo, const QString& column) {
        // A column name cannot be a bound parameter, so it is put into the text while the key
        // stays bound. A null comes back as an empty string.
        return conn()
            .scalar(QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo=?").arg(column), {goodsNo})
            .toString();
    }
    QStringList members(const QString& table, const QString& key, const QString& group,
                        const QString& member) {
        // Table and column names go into the text by position; %1 is used twice, so the member
        // column is also the sort order.
        return column(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1").arg(member, table, key),
                      {group});
    }
    QStringList colourMembers(const QString& group) {
        return members("JBCGroupDetail", "CGroupNo", group, "ColorNo");
    }
    QStringList sizeMembers(const QString& group) {
        return members("JBSGroupDetail", "SGroupNo", group, "SizeNo");
    }
};

// ---- barcodes -------------------------------------------------------------------------------------

TEST(ColorSizeBarcodeTest, OptionsAndFormats) {
    struct Case {
        int option, format;
        const char* expected;
    };
    // Option 3 uses colour and size, 2 the size alone, 1 the colour alone and 0 neither. The
    // format decides which part comes first, so it makes a difference only for option 3: AB01S
    // against ABS01.
    const Case cases[] = {{3, 1, "AB01S"}, {3, 2, "ABS01"}, {2, 1, "ABS"}, {2, 2, "ABS"},
                          {1, 1, "AB01"},  {1, 2, "AB01"},  {0, 1, "AB"},  {0, 2, "AB"}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorSizeBarcode("AB", c.option, c.format, "01", "S"), QString::fromLatin1(c.expected))
            << c.option << "/" << c.format;
}

TEST_P(GoodsDataTest, BarcodesOfEveryOptionAndFormat) {
    struct Case {
        int option, format;
        QStringList barcodes; // sorted
        QStringList variants; // "ColorNo/SizeNo", sorted
    };
    // A side that the option leaves out is stored as 001. Both groups have two members, so option
    // 3 gives 2 x 2 = 4 rows, options 1 and 2 give two, and option 0 gives one.
    const QVector<Case> cases = {
        {3, 1, {"AB01M", "AB01S", "AB02M", "AB02S"}, {"C01/S1", "C01/S2", "C02/S1", "C02/S2"}},
        {3, 2, {"ABM01", "ABM02", "ABS01", "ABS02"}, {"C01/S1", "C01/S2", "C02/S1", "C02/S2"}},
        {2, 1, {"ABM", "ABS"}, {"001/S1", "001/S2"}},
        {2, 2, {"ABM", "ABS"}, {"001/S1", "001/S2"}},
        {1, 1, {"AB01", "AB02"}, {"C01/001", "C02/001"}},
        {1, 2, {"AB01", "AB02"}, {"C01/001", "C02/001"}},
        {0, 1, {"AB"}, {"001/001"}},
        {0, 2, {"AB"}, {"001/001"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each goods item gets its own code while all share the barcode stem AB, so the lookups
        // below have to filter by the goods key.
        const QString code = QStringLiteral("G%1").arg(++n);
        const QString key = saveNew({{"GoodsCode", code},
                                     {"GoodsName", "衬衫"},
                                     {"BarCode", "AB"},
                                     {"CSOptions", c.option},
                                     {"BarcodeType", c.format},
                                     {"CGroupNo", "CG1"},
                                     {"SGroupNo", "SG1"}});
        EXPECT_EQ(generated(key), c.barcodes) << c.option << "/" << c.format;
        EXPECT_EQ(
            column("SELECT ColorNo || '/' || SizeNo FROM JBClothBarcode WHERE GoodsNo=? ORDER BY 1", {key}),
            c.variants)
            << c.option << "/" << c.format;
    }
}

TEST_P(GoodsDataTest, CustomBarcodeSurvivesTwoSavesAndAnEmptyGroupGivesNone) {
    const QString key = saveNew({{"GoodsCode", "G1"},
                                 {"GoodsName", "衬衫"},
                                 {"BarCode", "AB"},
                                 {"CSOptions", 3},
                                 {"CGroupNo", "CG1"},
                                 {"SGroupNo", "SG1"}});
    // A numbered row placed beside the generated ones, to show that renewing those does not take
    // it along.
    conn().exec(
        "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES(?, 'MINE', 'C01', "
        "'S1', 7)",
        {key});
    // Two saves in a row: generated barcodes that were added without removing the old ones would
    // show up as duplicates.
    for (int i = 0; i < 2; ++i)
        resave(key, {{"GoodsName", QStringLiteral("衬衫%1").arg(i)}}, {}, false);
    EXPECT_EQ(generated(key), QStringList({"AB01M", "AB01S", "AB02M", "AB02S"}));
    EXPECT_EQ(column("SELECT BarCode FROM JBClothBarcode WHERE GoodsNo=? AND BarNo=7", {key}),
              QStringList{"MINE"});

    addColourGroup("CG0", "空", {});
    // Option 3 pairs colours with sizes, and no colour times two sizes gives no barcode. The old
    // generated rows must still go, which leaves the custom row as the only one.
    resave(key, {{"CGroupNo", "CG0"}}, {}, false);
    EXPECT_TRUE(generated(key).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBClothBarcode WHERE GoodsNo=?", {key}), 1);
}

// ---- own groups ---------------------------------------------------------------------------------------

TEST_P(GoodsDataTest, BuildGoodsGroupsFromTheChosenColoursAndSizes) {
    struct Case {
        QStringList colours, sizes;
        int option;
        QStringList colourMembers, sizeMembers; // empty: the group is "001"
    };
    // The option adds 1 for colours and 2 for sizes. 001 alone means no choice, but beside C03 it
    // counts as a member. The repeated S1 is taken once, and the order of choosing does not matter
    // because the members are read back sorted.
    const QVector<Case> cases = {
        {{}, {}, 0, {}, {}},
        {{"001"}, {}, 0, {}, {}},
        {{}, {"001"}, 0, {}, {}},
        {{"C02", "C01"}, {}, 1, {"C01", "C02"}, {}},
        {{}, {"S1"}, 2, {}, {"S1"}},
        {{"C01"}, {"S1", "S2", "S1"}, 3, {"C01"}, {"S1", "S2"}},
        {{"001", "C03"}, {}, 1, {"001", "C03"}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QStringLiteral("B%1").arg(++n);
        // The groups are built inside a transaction that the caller opens; each case commits its
        // own before the next begins.
        TransactionGuard tx(conn());
        // An empty key stands for goods not saved yet, so no earlier group of its own can be
        // reused. A group that is built takes the goods code as its name.
        const GoodsGroups g = BuildGoodsGroups(conn(), QString(), code, c.colours, c.sizes);
        EXPECT_EQ(g.csOptions, c.option) << n;
        if (c.colourMembers.isEmpty()) {
            EXPECT_EQ(g.cGroupNo, "001") << n;
        } else {
            EXPECT_EQ(colourMembers(g.cGroupNo), c.colourMembers) << n;
            EXPECT_EQ(
                conn().scalar("SELECT CGroupName FROM JBCGroup WHERE CGroupNo=?", {g.cGroupNo}).toString(),
                code);
        }
        if (c.sizeMembers.isEmpty()) {
            EXPECT_EQ(g.sGroupNo, "001") << n;
        } else {
            EXPECT_EQ(sizeMembers(g.sGroupNo), c.sizeMembers) << n;
            EXPECT_EQ(
                conn().scalar("SELECT SGroupName FROM JBSGroup WHERE SGroupNo=?", {g.sGroupNo}).toString(),
                code);
        }
        tx.commit();
    }
}

TEST_P(GoodsDataTest, OwnGroupsAreReplacedAndASharedGroupNamedLikeTheCodeIsKept) {
    // Another goods item chose the shared group "G7" while group management was on.
    addColourGroup("CGX", "G7", {"C03"});
    // This goods item uses CGX, whose name G7 equals the code of the goods saved next. A lookup by
    // name alone would take CGX for that item's own group.
    addGoods("1111000090", "OTHER", "别人的", "CGX", "001", 1);
    const QString key = saveNew({{"GoodsCode", "G7"}, {"GoodsName", "裙"}, {"BarCode", "AB"}},
                                GoodsDetails{{"C01", "C02"}, {"S1"}, std::nullopt, std::nullopt}, true);
    const QString own = goodsValue(key, "CGroupNo");
    // The save must make a new group although one named G7 exists already.
    EXPECT_NE(own, "CGX");
    // Nobody set CSOptions; the save derives it from having both colours and sizes, 1 + 2 = 3.
    EXPECT_EQ(goodsValue(key, "CSOptions"), "3");
    EXPECT_EQ(colourMembers(own), QStringList({"C01", "C02"}));
    EXPECT_EQ(generated(key), QStringList({"AB01S", "AB02S"}));

    // Saved again: its own group keeps its key and takes the new members.
    resave(key, {}, GoodsDetails{{"C02", "C03"}, {"S1"}, std::nullopt, std::nullopt}, true);
    // The key stays while the members change from C01, C02 to C02, C03, so anything that holds the
    // group number remains valid.
    EXPECT_EQ(goodsValue(key, "CGroupNo"), own);
    EXPECT_EQ(colourMembers(own), QStringList({"C02", "C03"}));
    // No colours any more: the own colour group goes, the size group stays.
    const QString ownSize = goodsValue(key, "SGroupNo");
    // 001 as the only colour means none, so the option falls from 3 to 2 and the colour group, now
    // without a purpose, is removed. The sizes change, but their group keeps its key.
    resave(key, {}, GoodsDetails{{"001"}, {"S1", "S2"}, std::nullopt, std::nullopt}, true);
    EXPECT_EQ(goodsValue(key, "CGroupNo"), "001");
    EXPECT_EQ(goodsValue(key, "CSOptions"), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBCGroup WHERE CGroupNo=?", {own}), 0);
    EXPECT_EQ(goodsValue(key, "SGroupNo"), ownSize);
    // The shared group of the same name, and the goods using it, never changed.
    EXPECT_EQ(colourMembers("CGX"), QStringList{"C03"});
    EXPECT_EQ(goodsValue("1111000090", "CGroupNo"), "CGX");
    // With the own group gone, CGX is the one group left with this name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBCGroup WHERE CGroupName='G7'"), 1);
}

// ---- the save -----------------------------------------------------------------------------------------

TEST_P(GoodsDataTest, NewGoodsTakesTheNextCodeAndItsDefaults) {
    // The next code counts on from the numeric 00012 and keeps its width, giving 00013. ZZ-9 is no
    // number and must not disturb that.
    addGoods("1111000011", "00012");
    addGoods("1111000012", "ZZ-9");
    // Puts all goods on 41, so the saved one has to take 42.
    conn().exec("UPDATE JBGoods SET DownLogNo=41");
    conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                "VALUES('11110001', '01', 'T恤', '0', '11110001')");
    DataSet ds;
    OpenGoodsRecord(conn(), ds, QString());
    ds.setValue("GoodsTypeNo", "11110001");
    // No goods name is set, so the save falls back on the type name, and the blanks around it have
    // to go.
    ds.setValue("GoodsTypeName", "  T恤 ");
    ds.setValue("CSOptions", 0);
    // Neither 0 nor a null flag may reach the table: the format becomes 1 and the stop flag 0.
    ds.setValue("BarcodeType", 0);
    ds.setValue("StopFlag", QVariant());
    const QString key = SaveGoods(conn(), ds, {}, GoodsSaveOptions{false}, true);
    EXPECT_EQ(key, "1111000013");
    EXPECT_EQ(goodsValue(key, "GoodsCode"), "00013");
    EXPECT_EQ(goodsValue(key, "GoodsName"), "T恤");
    EXPECT_EQ(goodsValue(key, "BarCode"), "00013");
    EXPECT_EQ(goodsValue(key, "BarcodeType"), "1");
    EXPECT_EQ(goodsValue(key, "StopFlag"), "0");
    EXPECT_EQ(goodsValue(key, "NewFlag"), "0");
    EXPECT_EQ(goodsValue(key, "DownLogNo"), "42");
    // No barcode was typed, so it is filled from the new code, and option 0 adds neither colour
    // nor size to it.
    EXPECT_EQ(generated(key), QStringList{"00013"});
    // The given code is also written back into the open record, so the caller can show it without
    // reading the row again.
    EXPECT_EQ(ds.text("GoodsCode"), "00013");
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE '%商品资料编辑%'"), 1);
}

TEST_P(GoodsDataTest, ChecksRefuseBeforeAnythingIsWritten) {
    struct Case {
        bool managementOff;
        QVariantMap values;
        QString text; // empty: passes
    };
    // A record that passes on its own; each case changes just the fields under test, so a refusal
    // can be traced to them.
    const QVariantMap ok = {
        {"GoodsCode", "K1"}, {"GoodsName", "裤"}, {"CSOptions", 3}, {"CGroupNo", "CG1"}, {"SGroupNo", "SG1"}};
    auto with = [&](const QVariantMap& changes) {
        QVariantMap m = ok;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            m[it.key()] = it.value();
        return m;
    };
    // With managementOff true, a missing option or group is accepted, because the save works them
    // out itself. A group is required only for a side the option uses: option 2 passes without a
    // colour group. A small or big unit needs a base unit, and the unit and its quantity must come
    // together; either one alone is refused.
    const QVector<Case> cases = {
        {false, with({{"GoodsName", " "}}), "【商品名称】不能为空。"},
        {false, with({{"CSOptions", QVariant()}}), "【颜色尺码选项】不能为空。"},
        {true, with({{"CSOptions", QVariant()}}), ""},
        {false, with({{"CSOptions", 1}, {"CGroupNo", ""}}), "【颜色组】不能为空。"},
        {false, with({{"CSOptions", 3}, {"SGroupNo", ""}}), "【尺码组】不能为空。"},
        {false, with({{"CSOptions", 2}, {"CGroupNo", ""}}), ""},
        {true, with({{"CSOptions", 1}, {"CGroupNo", ""}}), ""},
        {false, with({{"SmallUnit", "盒"}, {"SmallUnitQty", 6}}),
         "大件或小件单位不为空时，基本单位不能为空！"},
        {false, with({{"BaseUnit", "件"}, {"SmallUnit", "盒"}}), "大件或小件单位不为空时，内装数不能为空！"},
        {false, with({{"BaseUnit", "件"}, {"BigUnitQty", 12}}), "大件或小件单位不为空时，内装数不能为空！"},
        {false, with({{"BaseUnit", "件"}, {"BigUnit", "箱"}, {"BigUnitQty", 12}}), ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        // All cases use code K1 and count the goods, so each one starts with no goods. The
        // barcodes go first because they refer to the goods.
        conn().exec("DELETE FROM JBClothBarcode");
        conn().exec("DELETE FROM JBGoods");
        DataSet ds;
        OpenGoodsRecord(conn(), ds, QString());
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            ds.setValue(it.key(), it.value());
        // The same block serves both outcomes: a save that goes through must have an empty
        // expected text and leave one row, a refusal must bear the expected text and leave none.
        try {
            SaveGoods(conn(), ds, {}, GoodsSaveOptions{c.managementOff}, true);
            EXPECT_TRUE(c.text.isEmpty()) << n << " saved, expected " << c.text.toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods"), 1) << n;
        } catch (const GoodsSaveRefused& e) {
            EXPECT_EQ(e.message(), c.text) << n;
            EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods"), 0) << n;
        }
    }
    // An empty code the save does not give is refused too.
    DataSet ds;
    OpenGoodsRecord(conn(), ds, QString());
    ds.setValue("GoodsName", "裤");
    EXPECT_EQ(CheckGoodsSave(ds, {}, GoodsSaveOptions{true}).text, "【商品编号】不能为空。");
    EXPECT_EQ(CheckGoodsSave(ds, {}, GoodsSaveOptions{true}).field, "GoodsCode");
    // The last argument says that the save will give a code itself, so an empty one is accepted.
    // Without it the check refuses and also names the field at fault.
    EXPECT_FALSE(CheckGoodsSave(ds, {}, GoodsSaveOptions{true}, true).failed());
}

TEST_P(GoodsDataTest, AFailureAtTheBarcodeStepChangesNothing) {
    // A break is the quantity from, the quantity to and the price: 1 to 9 pieces at 10, and 10 to
    // 99 at 9.
    const QVector<PriceBreak> breaks = {{1, 9, 10, {}}, {10, 99, 9, {}}};
    const QString key = saveNew({{"GoodsCode", "F1"}, {"GoodsName", "外套"}, {"BarCode", "F"}},
                                GoodsDetails{{"C01"}, {"S1", "S2"}, breaks, std::nullopt}, true);
    const QString group = goodsValue(key, "CGroupNo");
    // Covers what the save writes, from the goods row, group members and breaks to the generated
    // barcodes, and counts the groups and log entries, so a group or log line left behind would
    // show as well.
    auto snapshot = [&] {
        return QStringList{
            goodsValue(key, "GoodsName"),
            goodsValue(key, "CGroupNo"),
            goodsValue(key, "DownLogNo"),
            colourMembers(group).join(','),
            generated(key).join(','),
            column("SELECT Quantity || '-' || Price FROM JBGoodsDiscount WHERE GoodsNo=? ORDER BY "
                   "Quantity",
                   {key})
                .join(','),
            QString::number(count("SELECT COUNT(*) FROM JBCGroup")),
            QString::number(count("SELECT COUNT(*) FROM XTUserLog"))};
    };
    const QStringList before = snapshot();
    DataSet ds;
    OpenGoodsRecord(conn(), ds, key);
    ds.setValue("GoodsName", "大衣");
    // Fails at the insert of the barcodes, so what the save wrote before that point has to be
    // undone.
    conn().setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBClothBarcode")) throw DbError("injected failure");
    });
    // Asks for other colours, another size and another break than the stored ones, so any part
    // that was kept would change the snapshot.
    EXPECT_THROW(
        SaveGoods(conn(), ds,
                  GoodsDetails{{"C02", "C03"}, {"S3"}, QVector<PriceBreak>{{5, 6, 7, {}}}, std::nullopt},
                  GoodsSaveOptions{true}, false),
        DbError);
    conn().setStatementHook({});
    EXPECT_EQ(snapshot(), before);
    // The record is as it was typed, to be saved again.
    EXPECT_EQ(ds.text("GoodsName"), "大衣");
    // The group number in the record still matches the stored one, so saving the same record again
    // starts from the right group.
    EXPECT_EQ(ds.text("CGroupNo"), group);
}

TEST_P(GoodsDataTest, BreaksSavedTwiceLeaveOneSet) {
    // The third break is entirely empty, as an unfilled grid row would be, and must be skipped.
    const QVector<PriceBreak> breaks = {{1, 9, 10, {}}, {10, 99, 9, {}}, {{}, {}, {}, {}}};
    const QString key = saveNew({{"GoodsCode", "P1"}, {"GoodsName", "袜"}, {"CSOptions", 0}},
                                GoodsDetails{{}, {}, breaks, std::nullopt});
    resave(key, {}, GoodsDetails{{}, {}, breaks, std::nullopt}, false);
    // Two rows after two saves: the given breaks replace the stored ones and are not added to
    // them, which would give four.
    EXPECT_EQ(column("SELECT EndQty FROM JBGoodsDiscount WHERE GoodsNo=? ORDER BY Quantity", {key}).size(),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoodsDiscount WHERE GoodsNo=? AND Price=9", {key}), 1);
    // Breaks not given are left as they are.
    resave(key, {{"GoodsName", "短袜"}}, {}, false);
    // Absent breaks and an empty list are different things: details without breaks leave the
    // stored ones alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoodsDiscount WHERE GoodsNo=?", {key}), 2);
}

TEST_P(GoodsDataTest, ContinueKeepsAllButCodeBarcodeAndCost) {
    DataSet ds;
    OpenGoodsRecord(conn(), ds, QString());
    const QVariantMap values = {{"GoodsCode", "N1"}, {"GoodsName", "风衣"}, {"BarCode", "690001"},
                                {"BaseUnit", "件"},  {"CSOptions", 3},      {"CGroupNo", "CG1"},
                                {"SGroupNo", "SG1"}, {"SRefPrice", 199},    {"CostPrice", 88},
                                {"Season", "秋"},    {"YearBy", "2026"},    {"Memo", "备注"},
                                {"DiscountFlag", 1}, {"MemberPrice", 150}};
    for (auto it = values.begin(); it != values.end(); ++it)
        ds.setValue(it.key(), it.value());
    const QString first = SaveGoods(conn(), ds, {}, GoodsSaveOptions{false}, true);
    // Works on the record that was just saved, which turns into the start of the next goods and is
    // then saved as new.
    PrepareNextGoods(ds);
    EXPECT_TRUE(ds.text("GoodsCode").isEmpty());
    EXPECT_TRUE(ds.text("BarCode").isEmpty());
    const QString second = SaveGoods(conn(), ds, {}, GoodsSaveOptions{false}, true);
    ASSERT_NE(first, second);
    // The fields that must or may differ, in lower case because the column names are lowered
    // before the comparison.
    const QStringList differ = {"goodsno", "goodscode", "barcode", "costprice", "downlogno"};
    QSqlQuery a = conn().query("SELECT * FROM JBGoods WHERE GoodsNo=?", {first});
    QSqlQuery b = conn().query("SELECT * FROM JBGoods WHERE GoodsNo=?", {second});
    ASSERT_TRUE(a.next());
    ASSERT_TRUE(b.next());
    // Walks over all columns of the table and not a fixed list, so a column added later is
    // compared too.
    for (int f = 0; f < a.record().count(); ++f) {
        const QString name = a.record().fieldName(f).toLower();
        if (differ.contains(name)) continue;
        EXPECT_EQ(a.value(f).toString(), b.value(f).toString()) << name.toStdString();
    }
    // N1 is not a number, so no numeric code exists yet and counting starts at 00001. The barcode
    // follows the code.
    EXPECT_EQ(goodsValue(second, "GoodsCode"), "00001");
    EXPECT_EQ(goodsValue(second, "BarCode"), "00001");
    // The first goods cost 88; the cost belongs to that item and must not be carried over.
    EXPECT_EQ(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo=?", {second}).toDouble(), 0.0);
}

TEST_P(GoodsDataTest, AColourOrSizeInUseCannotMoveBack) {
    addStore("1111000001", "001");
    const QString key =
        saveNew({{"GoodsCode", "U1"}, {"GoodsName", "衫"}},
                GoodsDetails{{"C01", "C02", "C03"}, {"S1", "S2"}, std::nullopt, std::nullopt}, true);
    // The quantity is 0 on purpose: the mere existence of a stock row for C01 and S1 holds both of
    // them back.
    conn().exec(
        "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES(?, '1111000001', "
        "'C01', 'S1', 0)",
        {key});
    // A custom barcode is the second thing that holds a colour or size back, here C02 and S2.
    conn().exec(
        "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES(?, 'X', 'C02', 'S2', 3)",
        {key});
    EXPECT_FALSE(CanMoveBack(conn(), key, "C01", true));
    EXPECT_FALSE(CanMoveBack(conn(), key, "C02", true));
    EXPECT_TRUE(CanMoveBack(conn(), key, "C03", true));
    EXPECT_FALSE(CanMoveBack(conn(), key, "S1", false));
    EXPECT_FALSE(CanMoveBack(conn(), key, "S2", false));
    // C01 is held by the stock row and C02 by the custom barcode, so of the three only C03 may go.
    EXPECT_EQ(KeysToMoveBack(conn(), key, {"C01", "C02", "C03"}, true), QStringList{"C03"});
    // A goods item not saved yet may move everything.
    EXPECT_TRUE(CanMoveBack(conn(), QString(), "C01", true));
    // Generated barcodes use every colour; they do not hold one back.
    EXPECT_EQ(P_CheckGoodsInUsing(conn(), key, "C03", ""), 0);

    // A document's colour-size rows (a test-only pair of tables).
    conn().exec("CREATE TABLE TstDocDetail (OrderNo VARCHAR(20), SerialNo INTEGER, GoodsNo VARCHAR(20))");
    conn().exec("CREATE TABLE TstDocDetailCS (OrderNo VARCHAR(20), SerialNo INTEGER, ColorNo VARCHAR(20), "
                "SizeNo VARCHAR(20), Quantity NUMERIC(18,4))");
    conn().exec("INSERT INTO TstDocDetail VALUES('D1', 1, ?)", {key});
    conn().exec("INSERT INTO TstDocDetailCS VALUES('D1', 1, 'C03', 'S3', 2)");
    // The colour-size table has no goods number. Each reference therefore names TstDocDetail as
    // its parent, through which the goods of a row is found.
    const QVector<InUseReference> docs = {{"TstDocDetailCS", "ColorNo", "JBColor", "", "TstDocDetail"},
                                          {"TstDocDetailCS", "SizeNo", "JBSize", "", "TstDocDetail"}};
    EXPECT_EQ(P_CheckGoodsInUsing(conn(), key, "C03", "", docs), 1);
    EXPECT_EQ(P_CheckGoodsInUsing(conn(), key, "", "S3", docs), 1);
    // The same colour in the same document, asked for other goods: a use counts only for the goods
    // it was recorded under.
    EXPECT_EQ(P_CheckGoodsInUsing(conn(), "1111000099", "C03", "", docs), 0);
    // With neither a colour nor a size given there is nothing to look for, so the answer is 0 even
    // though the document has rows.
    EXPECT_EQ(P_CheckGoodsInUsing(conn(), key, "", "", docs), 0);
}

TEST_P(GoodsDataTest, ComponentsReplacedWhenLoadedAndARepeatedOneRefused) {
    addGoods("1111000081", "PART1", "纽扣");
    addGoods("1111000082", "PART2", "拉链");
    QVector<GoodsComponent> list;
    // AddComponent returns the text of a refusal, so an empty result means that the component was
    // added.
    EXPECT_TRUE(AddComponent(list, {"1111000081", "PART1", "纽扣", 2, 1}).isEmpty());
    // The goods number alone decides what a repeat is; other quantities do not make it a new
    // component. The list must stay at one entry.
    EXPECT_EQ(AddComponent(list, {"1111000081", "PART1", "纽扣", 1, 0}), "商品名称【纽扣】已存在。");
    EXPECT_EQ(list.size(), 1);
    EXPECT_TRUE(AddComponent(list, {"1111000082", "PART2", "拉链", 1, 0}).isEmpty());

    const QString key =
        saveNew({{"GoodsCode", "KIT"}, {"GoodsName", "套装"}, {"CombineFlag", 1}, {"CSOptions", 0}},
                GoodsDetails{{}, {}, std::nullopt, list});
    EXPECT_EQ(column("SELECT CGoodsNo FROM JBGoodsCombine WHERE GoodsNo=? ORDER BY CGoodsNo", {key}),
              QStringList({"1111000081", "1111000082"}));
    // Not loaded: the stored components stay.
    resave(key, {{"GoodsName", "套装二"}}, {}, false);
    // Details without a component list mean that the components were not loaded, so the stored two
    // must survive the save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoodsCombine WHERE GoodsNo=?", {key}), 2);
    // Loaded: the grid's rows replace them; a repeated one refuses the save.
    QVector<GoodsComponent> twice = {{"1111000082", "PART2", "拉链", 1, 0},
                                     {"1111000082", "PART2", "拉链", 3, 0}};
    // The vector is built by hand, past AddComponent, to show that the save makes its own check
    // for repeats.
    try {
        resave(key, {}, GoodsDetails{{}, {}, std::nullopt, twice}, false);
        ADD_FAILURE() << "a repeated component was saved";
    } catch (const GoodsSaveRefused& e) {
        EXPECT_EQ(e.message(), "商品名称【拉链】已存在。");
    }
    // A loaded list replaces the whole stored set: PART1 is missing from it and has to disappear.
    resave(key, {}, GoodsDetails{{}, {}, std::nullopt, QVector<GoodsComponent>{twice.first()}}, false);
    EXPECT_EQ(column("SELECT CGoodsNo FROM JBGoodsCombine WHERE GoodsNo=?", {key}),
              QStringList{"1111000082"});
}

TEST_P(GoodsDataTest, APriceTheEditorDidNotChangeIsNeverWrittenBack) {
    const QString key =
        saveNew({{"GoodsCode", "M1"}, {"GoodsName", "帽"}, {"CSOptions", 0}, {"CostPrice", 10}});
    DataSet ds;
    OpenGoodsRecord(conn(), ds, key);
    // Meanwhile a posting moves the cost price; the editor (showing "******") saves a new name.
    std::unique_ptr<Connection> other = openAccount();
    // The change comes through a second connection after ds was opened, so ds still holds the old
    // cost of 10.
    other->exec("UPDATE JBGoods SET CostPrice=12.5 WHERE GoodsNo=?", {key});
    ds.setValue("GoodsName", "草帽");
    // The name is the only field that changed. A save writing the whole row would put the cost
    // back to 10 and lose the 12.5.
    SaveGoods(conn(), ds, {}, GoodsSaveOptions{false}, false);
    EXPECT_EQ(goodsValue(key, "GoodsName"), "草帽");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo=?", {key}).toDouble(), 12.5);
}

// ---- the delete -----------------------------------------------------------------------------------

TEST_P(GoodsDataTest, DeleteRemovesEverythingHangingOnTheGoods) {
    addStore("1111000001", "001");
    // The goods saved below also have the code D1, so a delete that looked for groups by name
    // would take this shared one along.
    addColourGroup("CGS", "D1", {"C03"}); // shared, named like the code
    addGoods("1111000091", "SHARE", "共享", "CGS", "001", 1);
    addGoods("1111000081", "PART1", "纽扣");
    // Saved with colours, a size, a break and a component, so that the tables checked below have
    // rows to lose.
    const QString key = saveNew({{"GoodsCode", "D1"}, {"GoodsName", "裙"}},
                                GoodsDetails{{"C01", "C02"},
                                             {"S1"},
                                             QVector<PriceBreak>{{1, 5, 9, {}}},
                                             QVector<GoodsComponent>{{"1111000081", "PART1", "纽扣", 1, 0}}},
                                true);
    // Read before the delete, because afterwards the goods row that names its groups is gone.
    const QString cg = goodsValue(key, "CGroupNo"), sg = goodsValue(key, "SGroupNo");
    conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES(?, 'MY', 'C01', "
                "'S1', 5)",
                {key});
    conn().exec("INSERT INTO JBGoodsBarCode(GoodsNo, BarCode, UnitType) VALUES(?, '699', 1)", {key});
    // Gives the goods photo rows, so that their removal is tested as well.
    AddMissingPhotoRows(conn());
    // Stock rows with quantity 0 do not stop the delete, but they have to be removed with the
    // goods.
    conn().exec(
        "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES(?, '1111000001', "
        "'C01', 'S1', 0)",
        {key});
    conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) VALUES(?, '1111000001', 0)", {key});
    // The save above may have written log entries of its own, so the delete is measured as one
    // more than this count.
    const int logs = count("SELECT COUNT(*) FROM XTUserLog");

    EXPECT_EQ(DeleteGoods(conn(), key), GoodsDeleteResult::Deleted);
    for (const char* table : {"JBGoods", "JBGoodsCombine", "JBGoodsBarCode", "JBGoodsPhoto",
                              "JBGoodsDiscount", "CKCurrStoreCS", "CKCurrStore", "JBClothBarcode"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GoodsNo=?").arg(table), {key}), 0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBCGroup WHERE CGroupNo=?", {cg}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBSGroupDetail WHERE SGroupNo=?", {sg}), 0);
    // The own groups are gone at this point, while the shared group keeps its member.
    EXPECT_EQ(colourMembers("CGS"), QStringList{"C03"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog"), logs + 1);
    // The log text has to end with the goods key, which ties the entry to the deleted item.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?", {"%" + key}), 1);
}

TEST_P(GoodsDataTest, DeleteOfGoodsWithStockOrTheSystemGoodsKeepsEverything) {
    addStore("1111000001", "001");
    const QString key =
        saveNew({{"GoodsCode", "S9"}, {"GoodsName", "鞋"}},
                GoodsDetails{{"C01"}, {"S1", "S2"}, QVector<PriceBreak>{{1, 5, 9, {}}}, std::nullopt}, true);
    // S1 has 5 pieces and S2 below has none: one variant with stock is enough to refuse the whole
    // goods.
    conn().exec(
        "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES(?, '1111000001', "
        "'C01', 'S1', 5)",
        {key});
    conn().exec(
        "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES(?, '1111000001', "
        "'C01', 'S2', 0)",
        {key});
    conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) VALUES(?, '1111000001', 5)", {key});
    // Counts the rows of the goods in each table, then all colour groups and log entries, since a
    // refused delete must neither drop a group nor write to the log.
    auto all = [&] {
        QStringList c;
        for (const char* table :
             {"JBGoods", "JBGoodsDiscount", "CKCurrStoreCS", "CKCurrStore", "JBClothBarcode"})
            c << QString::number(
                count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GoodsNo=?").arg(table), {key}));
        c << QString::number(count("SELECT COUNT(*) FROM JBCGroup"))
          << QString::number(count("SELECT COUNT(*) FROM XTUserLog"));
        return c;
    };
    const QStringList before = all();
    EXPECT_EQ(DeleteGoods(conn(), key), GoodsDeleteResult::InUse);
    EXPECT_EQ(all(), before);
    EXPECT_EQ(GoodsDeleteText(GoodsDeleteResult::InUse), "该记录可能已经发生业务关系！不能删除。");

    addGoods("1111000070", "ZS001", "优惠返利(买送)");
    // These goods have no stock, so the refusal comes from their being system goods and not from
    // use; the separate result leads to a different text.
    EXPECT_EQ(DeleteGoods(conn(), "1111000070"), GoodsDeleteResult::SystemGoods);
    EXPECT_EQ(GoodsDeleteText(GoodsDeleteResult::SystemGoods), "系统自动生成，不可修改！");
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods WHERE GoodsNo='1111000070'"), 1);
}

TEST_P(GoodsDataTest, QuickSearchFindsCodesAndNamesBound) {
    // The quote in the name would break a statement put together from plain text, so it shows that
    // the search text is bound.
    addGoods("1111000001", "A01", "O'Neil 衬衫");
    addGoods("1111000002", "B02", "Plain");
    addGoods("1111000003", "X010", "o'neil jacket");
    addGoods("1111000004", "Y0_1", "100% 棉");
    const QString sql = OpenModuleSQL(conn(), "SQLGoods");
    ASSERT_FALSE(sql.isEmpty());
    auto found = [&](const QString& code, const QString& name) {
        // The condition is made for the dialect in use, because the same searches have to give the
        // same rows on both engines.
        const Condition where = GoodsQuickSearchCondition(conn().dialect(), code, name);
        DataSet ds;
        ds.open(conn(), sql, where);
        QStringList codes;
        for (int r = 0; r < ds.rowCount(); ++r)
            codes << ds.valueAt(r, "GoodsCode").toString();
        return codes;
    };
    // Finds the text anywhere in the code: at the end of A01 and inside X010.
    EXPECT_EQ(found("01", ""), QStringList({"A01", "X010"}));
    // Upper and lower case are treated alike, so O'Neil also finds o'neil jacket.
    EXPECT_EQ(found("", "O'Neil"), QStringList({"A01", "X010"}));
    // Both conditions must hold: A01 fits the code but not the name.
    EXPECT_EQ(found("01", "jacket"), QStringList({"X010"}));
    // The underscore is searched as itself. As a wildcard, 0_ would also fit 01 in A01 and 02 in
    // B02.
    EXPECT_EQ(found("0_", ""), QStringList({"Y0_1"}));
    EXPECT_EQ(found("", "100%"), QStringList({"Y0_1"}));
    // A blank code and an empty name set no condition, so all four goods come back.
    EXPECT_EQ(found(" ", "").size(), 4);
}

// ---- photos -------------------------------------------------------------------------------------------

TEST_P(GoodsDataTest, PhotoRowsOnceABmpStoredAsJpegAndDeleted) {
    addColourGroup("CG3", "三色", {"C01", "C02", "C03"});
    addGoods("1111000001", "PH1", "衬衫", "CG3", "SG1", 3);
    addGoods("1111000002", "PH2", "帽");
    // One row for each colour of the goods: three for PH1 from its group, and one for PH2, which
    // has no group and gets colour 001.
    EXPECT_EQ(AddMissingPhotoRows(conn()), 4);
    // The second run finds nothing missing; rows that exist are neither doubled nor counted.
    EXPECT_EQ(AddMissingPhotoRows(conn()), 0);
    EXPECT_EQ(column("SELECT ColorNo FROM JBGoodsPhoto WHERE GoodsNo='1111000001' ORDER BY ColorNo"),
              QStringList({"C01", "C02", "C03"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoodsPhoto WHERE Picture IS NOT NULL"), 0);
    EXPECT_EQ(column("SELECT ColorNo FROM JBGoodsPhoto WHERE GoodsNo='1111000002'"), QStringList{"001"});

    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTemporaryDir dir;
    const QString bmp = dir.filePath("red.bmp");
    ASSERT_TRUE(image.save(bmp, "BMP"));
    const QByteArray jpeg = PictureFileAsJpeg(bmp);
    ASSERT_GT(jpeg.size(), 2);
    // A JPEG stream begins with the bytes FF D8, so the bitmap was converted and not just copied.
    // The length is given because the bytes are raw data, not text.
    EXPECT_EQ(jpeg.left(2), QByteArray("\xFF\xD8", 2));
    // A file that cannot be read gives an empty result instead of an error, so callers have to
    // test for empty.
    EXPECT_TRUE(PictureFileAsJpeg(dir.filePath("none.bmp")).isEmpty());
    ASSERT_TRUE(SetGoodsPhoto(conn(), "1111000001", "C02", jpeg));
    const QByteArray stored = GoodsPhoto(conn(), "1111000001", "C02");
    // The picture comes back byte for byte; encoding it again on the way would change the data.
    EXPECT_EQ(stored, jpeg);
    const QString out = dir.filePath("out.jpg");
    ASSERT_TRUE(SavePhotoToFile(stored, out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), jpeg);

    // Empty data takes the picture away but keeps the row: Picture becomes null, so the colour
    // still has its place in the list.
    ASSERT_TRUE(SetGoodsPhoto(conn(), "1111000001", "C02", QByteArray()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoodsPhoto WHERE Picture IS NULL AND GoodsNo='1111000001' AND "
                    "ColorNo='C02'"),
              1);
    EXPECT_TRUE(GoodsPhoto(conn(), "1111000001", "C02").isEmpty());
}

TEST_P(GoodsDataTest, TheGoodsStatementsOpenWithTheirQueryFields) {
    addGoods("1111000001", "Q1", "衬衫", "CG1", "SG1", 3);
    addStore("1111000001", "001");
    AddMissingPhotoRows(conn());
    conn().exec(
        "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES('1111000001', 'Q', "
        "'C01', 'S1', 1)");
    // The row counts follow from the one goods item with two colours and two sizes in one store:
    // four rows for the warnings, two for the photos, and one each for the goods and the custom
    // barcode.
    const struct {
        const char* dataNo;
        const char* module;
        int rows;
    } statements[] = {{"SQLGoods", "frmGoodsInfo", 1},
                      {"SqlSetBarCode", "frmSetBarCode", 1},
                      {"SqlSetWarn", "frmSetWarn", 4},
                      {"SQLGoodsPhoto", "frmGoodsPhoto", 2}};
    for (const auto& st : statements) {
        const QString sql = OpenModuleSQL(conn(), st.dataNo);
        ASSERT_FALSE(sql.isEmpty()) << st.dataNo;
        DataSet ds;
        ds.open(conn(), sql, Condition::all());
        EXPECT_EQ(ds.rowCount(), st.rows) << st.dataNo;
        EXPECT_EQ(GetModuleKeyField(conn(), st.dataNo).isEmpty(), false) << st.dataNo;
        // Every advanced-query field is a column the statement can filter by.
        const QStringList fields =
            column("SELECT FieldsName FROM XTFCondition WHERE ModuleNo=? ORDER BY SerialNo",
                   {QString::fromLatin1(st.module)});
        for (const QString& field : fields) {
            DataSet filtered;
            // Opening with the field in a condition makes the engine resolve its name, so a field
            // the statement does not offer fails here and not when a user searches by it.
            EXPECT_NO_THROW(filtered.open(conn(), sql, Condition(field + QStringLiteral(" IS NOT NULL"))))
                << st.dataNo << " " << field.toStdString();
        }
        // With an empty field list the loop above would check nothing and still pass; this demands
        // at least four fields.
        EXPECT_GT(fields.size(), 3) << st.module;
    }
}

TESSALY_BOTH_ENGINES(GoodsDataTest);

} // namespace
