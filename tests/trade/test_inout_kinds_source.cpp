// "选单" of the purchase receipt and the sales delivery: the statements they
// and their sources read, which sources the picker offers, and the load of a
// source's open lines, on both engines.

#include "backoffice/documents/SelectOrderConditions.h"
#include "backoffice/trade/TradeSelect.h"
#include "core/Rights.h"
#include "core/SelectSearch.h"
#include "core/db/DataSet.h"
#include "tests/trade/test_inout_kinds_fixture.h"

namespace {

// The subclass adds nothing of its own; it gives these tests a suite name, which the instantiation
// below and the TEST_P bodies share.
class InOutSourceTest : public InOutKindsTest {};
TESSALY_BOTH_ENGINES(InOutSourceTest);

// False stands for the receipt and true for the delivery, so the loops over {false, true} below
// run the same checks on both kinds. The result is a reference and nothing is copied at the call.
const InOutKind& kindOf(bool sales) {
    return sales ? SalesDeliveryKind() : PurchaseReceiptKind();
}

} // namespace

// Every statement of the documents, their pickers and their sources runs,
// and every grid column its dictionary rows name is one of its columns.
TEST_P(InOutSourceTest, EveryStatementRunsAndShowsItsColumns) {
    QStringList keys;
    for (bool sales : {false, true}) {
        const InOutKind& k = kindOf(sales);
        const InOutSettings& s = k.settings();
        keys << k.masterDataSQL << k.detailDataSQL << k.csDataSQL << s.orderKeys << s.returnKeys;
        for (const QString& picker : {s.documentPicker, s.orderPicker, s.returnPicker}) {
            const TradePickerDef* d = TradePickerByClass(picker);
            // A fatal check, because the definition is dereferenced on the next line and an
            // unknown class name would give null.
            ASSERT_NE(d, nullptr) << picker.toStdString();
            keys << d->masterKey << d->detailKey;
        }
    }
    // Each kind brings 15 keys: 3 statements of the document, 3 for its order source, 3 for its
    // return source and 2 for each of its 3 pickers. A key added to the settings or to this loop
    // changes the 30.
    ASSERT_EQ(keys.size(), 30);
    keys.removeDuplicates();
    // Still 30 after the duplicates are gone, so no two roles share a statement and a wrongly
    // copied key shows up here.
    EXPECT_EQ(keys.size(), 30);
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QString text = ReadModuleSQL(conn(), key);
        ASSERT_FALSE(text.isEmpty());
        // Documents and sources end before their WHERE; pickers take "%s".
        const bool picker = key.startsWith("SQLSelect", Qt::CaseInsensitive);
        // StatementPlaceholderAt gives a negative position when there is no placeholder. A picker
        // must have one for its condition, and the other statements must have none, since they are
        // run as they stand with a WHERE added.
        EXPECT_EQ(StatementPlaceholderAt(text) >= 0, picker);
        EXPECT_FALSE(!picker && text.contains(" WHERE ", Qt::CaseInsensitive));
        DataSet ds;
        // Both branches leave exactly one "?", so the same single value serves them. The added
        // WHERE names the alias a, which the document and source statements therefore have to give
        // to the table that holds OrderNo. Whether PO1 exists does not matter, as the checks look
        // at columns and not at rows.
        const QString sql =
            picker ? SelectStatementText(text, Condition("OrderNo=?", {"PO1"})) : text + " WHERE a.OrderNo=?";
        ASSERT_NO_THROW(ds.open(conn(), sql, {"PO1"}));
        DataSet fields;
        ASSERT_TRUE(OpenModuleFields(conn(), key, fields));
        EXPECT_FALSE(GetModuleKeyField(conn(), key).isEmpty());
        for (int r = 0; r < fields.rowCount(); ++r) {
            const QString f = fields.valueAt(r, "SqFieldName").toString();
            EXPECT_TRUE(ds.hasField(f)) << f.toStdString();
        }
        // Past this point come just the master statements of the pickers. Documents and sources
        // drop out because their keys do not start with SQLSelect, a picker's lines because their
        // key ends in Detail.
        if (!picker || key.endsWith("Detail", Qt::CaseInsensitive)) continue;
        for (const char* f : {"OrderNo", "OrderDate", "CheckFlag"})
            EXPECT_TRUE(ds.hasField(QString::fromLatin1(f))) << f;
    }
    // The columns the load reads from the sources.
    for (bool sales : {false, true})
        for (int type : {1, 2}) {
            const InOutSettings& s = kindOf(sales).settings();
            // Of a source's three keys, index 1 reads the lines and index 2 the colour-size rows.
            // Both run for a number that need not exist, as an empty result still has its columns.
            const QStringList& k = type == 1 ? s.orderKeys : s.returnKeys;
            DataSet lines, cs;
            lines.open(conn(), ReadModuleSQL(conn(), k[1]) + " WHERE a.OrderNo=?", {"x"});
            cs.open(conn(), ReadModuleSQL(conn(), k[2]) + " WHERE a.OrderNo=?", {"x"});
            for (const char* f : {"SerialNo", "GoodsNo", "GoodsCode", "CSOptions", "Quantity", "Price",
                                  "TaxRate", "Unit", "UnitRate", "BaseUnit", "BigUnit", "BigUnitQty"})
                EXPECT_TRUE(lines.hasField(QString::fromLatin1(f))) << f;
            // The name of the column with the quantity already moved differs between the kinds, so
            // it comes from the settings. Lines and colour-size rows both need it, because what is
            // open is worked out on both levels as Quantity less this column.
            EXPECT_TRUE(lines.hasField(s.storeQtyField));
            EXPECT_TRUE(cs.hasField(s.storeQtyField));
            for (const char* f :
                 {"SerialNo", "GoodsNo", "ColorNo", "ColorName", "SizeNo", "SizeName", "Quantity"})
                EXPECT_TRUE(cs.hasField(QString::fromLatin1(f))) << f;
        }
}

// The picker of "选单" offers approved, open, unstopped, unreversed sources
// of the master's partner and store; with neither, every approved open one.
TEST_P(InOutSourceTest, ThePickerOffersOnlyOpenApprovedSourcesOfThePartnerAndStore) {
    for (bool sales : {false, true})
        for (int type : {1, 2}) {
            const InOutKind& kind = kindOf(sales);
            const InOutSettings& s = kind.settings();
            const QString table = sourceTable(kind, type);
            const QString mine = sales ? "C1" : "S1";
            const QString other = sales ? "C2" : "S2";
            SCOPED_TRACE(table.toStdString());
            // The next five rows differ from one that is offered in a single flag each, so a row
            // that turns up in a list points straight at the flag that was not tested.
            insertSource(table, "X-FIN", mine, "W1", "FinishFlag=1");
            insertSource(table, "X-STOP", mine, "W1", "StopFlag=1");
            insertSource(table, "X-NEW", mine, "W1", "CheckFlag=0");
            insertSource(table, "X-RED", mine, "W1", "RedFlag=1");
            insertSource(table, "X-HASRED", mine, "W1", "HasRed=1");
            // A flag that was not filled in counts as not set: this row has to appear wherever the
            // fixture's own source does.
            insertSource(table, "X-NULLS", mine, "W1",
                         "FinishFlag=NULL, StopFlag=NULL, RedFlag=NULL, HasRed=NULL");
            insertSource(table, "X-PARTNER", other, "W1");
            insertSource(table, "X-STORE", mine, "W2");
            // Quotes in the number and in the partner check that the partner travels as a bound
            // value. Pasted into the statement, the text would turn into a condition that is true
            // for other partners too.
            insertSource(table, "X-QUOTE'", "x' OR '1'='1", "W1");
            const TradePickerDef* picker = TradePickerByClass(type == 1 ? s.orderPicker : s.returnPicker);
            ASSERT_NE(picker, nullptr);
            const QString key = picker->masterKey;
            const QString statement = ReadModuleSQL(conn(), key);
            // Runs the picker's master statement under the condition for one partner and store and
            // returns the numbers found, joined by blanks. An empty partner or store leaves that
            // restriction out.
            const auto offered = [&](const QString& partner, const QString& store) {
                const Condition where = SourcePickerCondition(kind, partner, store);
                // Holds for each combination tried below, the one without partner and store
                // included: the preset itself has to be recognised as asking for approved
                // documents.
                EXPECT_TRUE(PresetMeansApproved(where));
                DataSet ds;
                ds.open(conn(), SelectStatementText(statement, where), where.values());
                QStringList numbers;
                for (int r = 0; r < ds.rowCount(); ++r)
                    numbers << ds.valueAt(r, "OrderNo").toString();
                // Sorted here because the order of the rows is not under test. The expected lists
                // are written in the same order, so the fixture's own number has to sort before
                // "X-".
                numbers.sort();
                return numbers.join(' ');
            };
            const QString own = sourceNo(table);
            // With partner and store given, X-PARTNER and X-QUOTE' drop out by their partner and
            // X-STORE by its store W2. The calls after this one leave out one restriction or both
            // and get those rows back.
            EXPECT_EQ(offered(mine, "W1"), QStringList({own, "X-NULLS"}).join(' '));
            EXPECT_EQ(offered(mine, ""), QStringList({own, "X-NULLS", "X-STORE"}).join(' '));
            EXPECT_EQ(offered("", "W1"), QStringList({own, "X-NULLS", "X-PARTNER", "X-QUOTE'"}).join(' '));
            EXPECT_EQ(offered("", ""),
                      QStringList({own, "X-NULLS", "X-PARTNER", "X-QUOTE'", "X-STORE"}).join(' '));
            EXPECT_EQ(offered("x' OR '1'='1", ""), "X-QUOTE'");
            // The picker's lines of the chosen source.
            DataSet detail;
            const Condition lines = PickerDetailCondition(own);
            detail.open(
                conn(),
                SelectStatementText(
                    ReadModuleSQL(conn(), picker->detailKey), lines),
                lines.values());
            // The fixture's source has two lines, and the condition on its number must bring both
            // of them and none of another document.
            EXPECT_EQ(detail.rowCount(), 2);
        }
}

// A loaded line comes with what is still open of its source line; a
// colour-size line with the sum of its open rows; the cost per kind and
// source; the unit columns follow the open quantity.
TEST_P(InOutSourceTest, LoadingTakesTheOpenQuantitiesAndTheCostOfEachKind) {
    // One source of one kind with the unit cost its two lines must get. The costs are kept as text
    // so that Decimal::fromString reads them exactly.
    struct Case {
        bool sales;
        int type;
        const char* ckPrice1; // G1's CKPrice: the order's price or the current cost
        const char* ckPrice2;
    };
    // Just the purchase order hands its own price of 10 on as the cost. A purchase return and both
    // sales sources take the current cost of the goods, 7.5 for G1 and 3 for G2.
    const Case cases[] = {
        {false, 1, "10", "10"}, {false, 2, "7.5", "3"}, {true, 1, "7.5", "3"}, {true, 2, "7.5", "3"}};
    for (const Case& k : cases) {
        const InOutKind& kind = kindOf(k.sales);
        const InOutSettings& s = kind.settings();
        const QString table = sourceTable(kind, k.type);
        const QString no = sourceNo(table);
        SCOPED_TRACE(table.toStdString());
        // G1: size S received in full, M open; G2: 1 of 4 received, taxed at
        // 10%; a third line received in full.
        conn().exec(QStringLiteral("UPDATE %1DetailCS SET %2=1 WHERE OrderNo=? AND SizeNo='S'")
                        .arg(table, s.storeQtyField),
                    {no});
        // The line's own counter goes up together with its size row, so both levels tell of the
        // same single piece. Table and column names cannot be bound and go in through arg, while
        // the number is bound.
        conn().exec(QStringLiteral("UPDATE %1Detail SET %2=1 WHERE OrderNo=? AND SerialNo=1")
                        .arg(table, s.storeQtyField),
                    {no});
        // The tax rate is set so that the amount before tax and Amount come out different and
        // cannot be mistaken for each other below.
        conn().exec(QStringLiteral("UPDATE %1Detail SET %2=1, TaxRate=10 WHERE OrderNo=? AND SerialNo=2")
                        .arg(table, s.storeQtyField),
                    {no});
        conn().exec(QStringLiteral("UPDATE %1DetailCS SET %2=1 WHERE OrderNo=? AND SerialNo=2")
                        .arg(table, s.storeQtyField),
                    {no});
        // Quantity 5 with 5 moved leaves nothing open, so this third line must be missing after
        // the load.
        conn().exec(
            QStringLiteral("INSERT INTO %1Detail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, %2) "
                           "VALUES(?,3,'G2',0,5,10,5)")
                .arg(table, s.storeQtyField),
            {no});

        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("InOutTypeNo", k.type);
        e.master().post();
        // A line typed before is replaced.
        e.appendLine();
        e.lines().setValue("GoodsNo", "G2");
        e.lines().setValue("Quantity", 9);
        e.lines().post();
        // This row hangs on serial 1. If the load left it in place, it would show up as "1 001 001
        // 9" in the list of rows checked at the end.
        e.colourSize().append();
        e.colourSize().setValue("SerialNo", 1);
        e.colourSize().setValue("ColorNo", "001");
        e.colourSize().setValue("SizeNo", "001");
        e.colourSize().setValue("Quantity", 9);
        e.colourSize().post();

        ASSERT_TRUE(LoadLinesFromSource(conn(), e, kind, k.type, no));
        const DataSet& m = e.master();
        EXPECT_EQ(m.text(s.partnerNo), k.sales ? "C1" : "S1");
        EXPECT_EQ(m.text(s.partnerName), k.sales ? "客户一" : "供应商一");
        EXPECT_EQ(m.text("StoreNo"), "W1");
        EXPECT_EQ(m.text("StoreName"), "仓库一");
        EXPECT_EQ(m.text("BillOrderNo"), no);
        EXPECT_EQ(m.text("Memo"), (k.type == 1 ? s.orderMemo : s.returnMemo) + no + "》生成");

        DataSet& l = e.lines();
        // Counts the rows that hold goods rather than all rows, so blank lines kept for typing do
        // not disturb the check.
        int withGoods = 0;
        for (int r = 0; r < l.rowCount(); ++r)
            withGoods += l.valueAt(r, "GoodsNo").toString().isEmpty() ? 0 : 1;
        ASSERT_EQ(withGoods, 2);
        EXPECT_EQ(l.valueAt(0, "SerialNo").toInt(), 1);
        EXPECT_EQ(l.valueAt(0, "GoodsNo").toString(), "G1");
        EXPECT_EQ(l.valueAt(0, "GoodsCode").toString(), "G1");
        // Size S is closed and size M has 1 open, so the line carries 1. Its cost amount therefore
        // equals its unit cost, and its amount equals the price of 10.
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(0, "Quantity")), Decimal(1));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(0, "CKPrice")), Decimal::fromString(k.ckPrice1));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(0, "CKAmount")), Decimal::fromString(k.ckPrice1));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(0, s.amountField)), Decimal(10));
        EXPECT_EQ(l.valueAt(0, "RelatedOrderNo").toString(), no);
        EXPECT_EQ(l.valueAt(0, "OrderSerialNo").toInt(), 1);
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(0, "UnitQuantity")), Decimal(1));
        EXPECT_EQ(l.valueAt(0, "MixUnit").toString(), "1件");

        EXPECT_EQ(l.valueAt(1, "SerialNo").toInt(), 2);
        EXPECT_EQ(l.valueAt(1, "GoodsNo").toString(), "G2");
        // 4 ordered less 1 moved leaves 3. At the price of 10 that is 30 before tax, 10% of it is
        // 3, and Amount is 33. The cost amount is 3 times the unit cost, for example 9 at a cost
        // of 3.
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "Quantity")), Decimal(3));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "CKPrice")), Decimal::fromString(k.ckPrice2));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "CKAmount")),
                  Decimal(3) * Decimal::fromString(k.ckPrice2));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, s.amountField)), Decimal(30));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "TaxAmount")), Decimal(3));
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "Amount")), Decimal(33));
        EXPECT_EQ(l.valueAt(1, "OrderSerialNo").toInt(), 2);
        // 3 pieces in boxes of 2.
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "UnitQuantity")), Decimal::fromString("1.5"));
        EXPECT_EQ(l.valueAt(1, "MixUnit").toString(), "1.5箱");
        EXPECT_EQ(Decimal::fromVariant(l.valueAt(1, "UnitRate")), Decimal::fromString("0.5"));

        // The colour-size rows: G1's open size M, G2's "001" row with its open 3.
        QStringList rows;
        DataSet& cs = e.colourSize();
        for (int r = 0; r < cs.rowCount(); ++r)
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(cs.valueAt(r, "SerialNo").toString(), cs.valueAt(r, "ColorNo").toString(),
                             cs.valueAt(r, "SizeNo").toString(),
                             Decimal::fromVariant(cs.valueAt(r, "Quantity")).toString());
        // Sorted, so that the order in which the load appends the rows is not part of the test.
        // Size S of G1 must be missing, as it has nothing open.
        rows.sort();
        EXPECT_EQ(rows, QStringList({"1 R M 1", "2 001 001 3"}));
        // The counter stands at the last serial loaded and not at the three lines the source has.
        EXPECT_EQ(e.intSeria, 2);
    }
}

// A source with no open line leaves the document without lines but with the
// source's partner, store and number; an unknown source loads nothing.
TEST_P(InOutSourceTest, ASourceWithoutOpenLinesLeavesNoLines) {
    for (bool sales : {false, true}) {
        const InOutKind& kind = kindOf(sales);
        const InOutSettings& s = kind.settings();
        const QString table = s.orderTable;
        const QString no = sourceNo(table);
        // Without a WHERE this closes the lines of the whole table. The colour-size rows keep
        // their counters, yet neither a line nor a colour-size row may be loaded.
        conn().exec(QStringLiteral("UPDATE %1Detail SET %2=Quantity").arg(table, s.storeQtyField));
        DocumentEngine e(conn(), kind);
        e.newBill();
        // The load still reports success: finding the source decides the result, not the number of
        // lines it brings.
        ASSERT_TRUE(LoadLinesFromSource(conn(), e, kind, 1, no));
        int withGoods = 0;
        for (int r = 0; r < e.lines().rowCount(); ++r)
            withGoods += e.lines().valueAt(r, "GoodsNo").toString().isEmpty() ? 0 : 1;
        EXPECT_EQ(withGoods, 0);
        EXPECT_EQ(e.colourSize().rowCount(), 0);
        EXPECT_EQ(e.master().text(s.partnerNo), sales ? "C1" : "S1");
        EXPECT_EQ(e.master().text("BillOrderNo"), no);
        EXPECT_FALSE(LoadLinesFromSource(conn(), e, kind, 1, "NONE"));
        // The number is a real one here, so the refusal comes from the type alone: 1 is the order,
        // 2 the return, and 3 is no source.
        EXPECT_FALSE(LoadLinesFromSource(conn(), e, kind, 3, no));
    }
}
