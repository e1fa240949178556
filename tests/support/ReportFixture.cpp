/*
 * Fills an account with base data and a fixed set of documents, entered through the same document
 * engines the program uses, so that their postings are real ones. BuildReportFixture first
 * installs an answering message handler and a user name, then writes the base rows the documents
 * refer to, then the documents one by one, keeping each number under a short name. FixtureWriter
 * does the entering: new bill, master, lines, save, and approval unless told otherwise. A refused
 * step throws and ends the build. Documents are entered in code order, which is not the order of
 * their dates, and some rely on earlier ones.
 */
#include "tests/support/ReportFixture.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/trade/MoneyKinds.h"
#include "backoffice/trade/OrderKinds.h"
#include "backoffice/warehouse/StockBillKinds.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "db/PostingExpense.h"

#include <QDateTime>
#include <stdexcept>

namespace {

// Quantities are whole pieces, and the texts are read as Latin-1, so only plain codes belong here.
struct FixtureCS {
    const char* color;
    const char* size;
    int qty;
};

// One goods line: its colour-size rows, the price, the tax of the line (its
// amount column holds quantity × price, Amount that plus the tax) and the
// cost price where the document carries one.
struct FixtureLine {
    const char* goods;
    QVector<FixtureCS> rows;
    const char* price;
    const char* tax = "0";
    // The initialisers are positional, so a line with a cost price has to spell out its tax as
    // well: "8", "0", "8" is price, no tax, cost price. A null pointer leaves the cost columns
    // unset.
    const char* ckPrice = nullptr;
};

using Fields = QVector<QPair<QString, QVariant>>;

QVariant Money(const Decimal& d) {
    return d.toVariant();
}

// Each public method works with an engine of its own on the shared connection, so nothing but the
// database carries over from one document to the next. The connection is held by reference and
// must outlive the writer.
class FixtureWriter {
  public:
    explicit FixtureWriter(Connection& c) : m_c(c) {}

    // A new document of the kind dated `day`, with its master fields and
    // lines; saved, approved when asked. Returns its number.
    QString goods(const QString& name, const DocumentKind& kind, const char* day, const Fields& master,
                  const QVector<FixtureLine>& lines, const QString& amountField, bool approve = true) {
        DocumentEngine e(m_c, kind);
        start(e, day, master);
        // Lines are appended in the given order, after the master has been posted by start.
        for (const FixtureLine& l : lines)
            addGoodsLine(e, l, amountField);
        return finish(name, e, approve);
    }

    // A document whose lines are plain rows (expenses, payments, income).
    QString plain(const QString& name, const DocumentKind& kind, const char* day, const Fields& master,
                  const QVector<Fields>& lines, bool approve = true) {
        DocumentEngine e(m_c, kind);
        start(e, day, master);
        // An empty list is allowed and gives a document with a master only, as the payment and
        // receipt below have. Field names are set without a check, so they must exist in the
        // kind's lines.
        for (const Fields& line : lines) {
            e.appendLine();
            for (const auto& [field, value] : line)
                e.lines().setValue(field, value);
            e.lines().post();
        }
        return finish(name, e, approve);
    }

    // A count sheet (method one) of one goods' colour and size: book and count.
    QString count(const QString& name, const char* day, const char* store, const char* goods,
                  const char* color, const char* size, int book, int real, const char* ckPrice) {
        DocumentEngine e(m_c, CKCheckKind());
        start(e, day, {{QStringLiteral("StoreNo"), QString::fromLatin1(store)}});
        const Decimal price = Decimal::fromString(QString::fromLatin1(ckPrice));
        e.appendLine();
        // The number appendLine gave the line is kept, because the colour-size row further down is
        // tied to its line by the same SerialNo.
        const int serial = int(e.lines().asInt(QStringLiteral("SerialNo")));
        DataSet& l = e.lines();
        l.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(goods));
        l.setValue(QStringLiteral("CSOptions"), 1);
        l.setValue(QStringLiteral("UnitRate"), 1);
        l.setValue(QStringLiteral("UnitQuantity"), real);
        l.setValue(QStringLiteral("AccountQuantity"), book);
        l.setValue(QStringLiteral("RealQuantity"), real);
        // Counted minus booked, so a shortage is negative: booked 2 and counted 1 give -1, and at
        // a cost price of 8 the CKAmount is -8.
        l.setValue(QStringLiteral("Quantity"), real - book);
        l.setValue(QStringLiteral("CKPrice"), Money(price));
        l.setValue(QStringLiteral("CKAmount"), Money(price * Decimal(real - book)));
        l.post();
        // With one colour and size the single row repeats the line's figures; the two must agree,
        // as the row is the breakdown of the line.
        DataSet& cs = e.colourSize();
        cs.append();
        cs.setValue(QStringLiteral("SerialNo"), serial);
        cs.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(goods));
        cs.setValue(QStringLiteral("ColorNo"), QString::fromLatin1(color));
        cs.setValue(QStringLiteral("SizeNo"), QString::fromLatin1(size));
        cs.setValue(QStringLiteral("AccountQuantity"), book);
        cs.setValue(QStringLiteral("RealQuantity"), real);
        cs.setValue(QStringLiteral("Quantity"), real - book);
        cs.post();
        return finish(name, e, true);
    }

    // Reverses an approved document in red; returns the red copy's number.
    QString red(const QString& name, const DocumentKind& kind, const QString& number) {
        // A fresh engine opens the stored document by number, so the number must belong to an
        // already approved document of the same kind.
        DocumentEngine e(m_c, kind);
        e.openBill(number);
        const QString error = e.redBill();
        if (!error.isEmpty()) fail(name, error);
        // After a successful reversal the engine stands on the red copy, so this is the copy's
        // number and not the one passed in.
        return e.strMTableIDValue;
    }

  private:
    void start(DocumentEngine& e, const char* day, const Fields& master) {
        e.newBill();
        // The date is set at midnight, before the caller's fields, so a caller that passes
        // OrderDate itself overrides day. The day text must be in ISO form, such as 2026-04-01.
        e.master().setValue(QStringLiteral("OrderDate"),
                            QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(0, 0)));
        for (const auto& [field, value] : master)
            e.master().setValue(field, value);
        e.master().post();
    }

    void addGoodsLine(DocumentEngine& e, const FixtureLine& l, const QString& amountField) {
        // The line's quantity is the sum of its colour-size rows, so the two levels cannot
        // disagree: rows of 2 and 3 give a line of 5.
        int qty = 0;
        for (const FixtureCS& r : l.rows)
            qty += r.qty;
        const Decimal price = Decimal::fromString(QString::fromLatin1(l.price));
        const Decimal tax = Decimal::fromString(QString::fromLatin1(l.tax));
        const Decimal amount = price * Decimal(qty);
        DataSet& lines = e.lines();
        e.appendLine();
        const int serial = int(lines.asInt(QStringLiteral("SerialNo")));
        // Kinds differ in their line columns, so a column the kind lacks is skipped. A misspelt
        // name would be skipped just as quietly.
        const auto set = [&](const char* field, const QVariant& v) {
            if (lines.hasField(QString::fromLatin1(field))) lines.setValue(QString::fromLatin1(field), v);
        };
        set("GoodsNo", QString::fromLatin1(l.goods));
        set("CSOptions", 1);
        set("Quantity", qty);
        set("UnitQuantity", qty);
        set("UnitRate", 1);
        set("Price", Money(price));
        // With a named amount column the tax goes on top: 5 pieces at 10 with tax 5 store 50 there
        // and 55 in Amount. With an empty name Amount is price times quantity and the tax is not
        // used.
        if (!amountField.isEmpty()) {
            set(amountField.toLatin1().constData(), Money(amount));
            set("TaxAmount", Money(tax));
            set("Amount", Money(amount + tax));
        } else {
            set("Amount", Money(amount));
        }
        // The cost amount uses the same quantity as the sales or purchase amount but its own
        // price: 1 piece sold at 30 with a cost price of 8 gets CKAmount 8.
        if (l.ckPrice) {
            const Decimal ck = Decimal::fromString(QString::fromLatin1(l.ckPrice));
            set("CKPrice", Money(ck));
            set("CKAmount", Money(ck * Decimal(qty)));
        }
        lines.post();
        // Written after the line is posted and tied to it by SerialNo. These fields are set
        // without the check above, so a kind used here needs a colour-size dataset with all of
        // them.
        for (const FixtureCS& r : l.rows) {
            DataSet& cs = e.colourSize();
            cs.append();
            cs.setValue(QStringLiteral("SerialNo"), serial);
            cs.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(l.goods));
            cs.setValue(QStringLiteral("ColorNo"), QString::fromLatin1(r.color));
            cs.setValue(QStringLiteral("SizeNo"), QString::fromLatin1(r.size));
            cs.setValue(QStringLiteral("Quantity"), r.qty);
            cs.post();
        }
    }

    // Approval works on the saved document, so the save comes first; the number is read at the
    // end, once the engine has one.
    QString finish(const QString& name, DocumentEngine& e, bool approve) {
        QString error = e.save();
        if (!error.isEmpty()) fail(name, error);
        if (approve) {
            error = e.approve();
            if (!error.isEmpty()) fail(name, error);
        }
        return e.strMTableIDValue;
    }

    // Throwing keeps a half-built account from being taken for a full one, and the message names
    // the document and carries the engine's own error text.
    [[noreturn]] static void fail(const QString& name, const QString& error) {
        throw std::runtime_error(
            QStringLiteral("report fixture: %1 refused: %2").arg(name, error).toStdString());
    }

    Connection& m_c;
};

void WriteBaseData(Connection& c) {
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S1','S01','供应商甲')");
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S2','S02','供应商乙')");
    // The name holds an apostrophe, so it is bound as a parameter and needs no escaping in the SQL
    // text.
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C1','C01',?)",
           {QStringLiteral("O'Neil")});
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C2','C02','客户乙')");
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','总仓')");
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W2','W2','分仓')");
    c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('R','R','红')");
    c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('B','B','蓝')");
    // One text serves as number, code and name of a size.
    for (const char* size : {"S", "M", "L"})
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
               {QString::fromLatin1(size), QString::fromLatin1(size), QString::fromLatin1(size)});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
           "VALUES('G1','G1','衬衫',1,'件')");
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
           "VALUES('G2','G2','长裤',1,'条')");
    // P1 is flagged as a combination; the two rows below make one P1 out of one G1 and one G2, the
    // proportion the assembly and dismantling documents keep.
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CombineFlag, BaseUnit) "
           "VALUES('P1','P1','套装',1,1,'套')");
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P1','G1',1)");
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P1','G2',1)");
    // The payment, the receipt, the other expense and the other income below all name this account
    // in RePayType.
    c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
           "VALUES('A1','A1','现金',1000)");
    c.exec("INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES('E1','E1','运费')");
    c.exec("INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES('E2','E2','杂费')");
    // Must agree with SF1, which names this type and carries the same InOutFlag 0.
    c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T-IN','盘盈入库',0)");
}

// Builds one plain line. The name is read as UTF-8 because it holds Chinese text, while the codes
// are plain Latin-1. Code and name are passed in, not looked up, so callers repeat what the base
// data has for that number.
Fields Expense(const char* no, const char* code, const char* name, int amount) {
    return {{QStringLiteral("ExpenseNo"), QString::fromLatin1(no)},
            {QStringLiteral("ExpenseCode"), QString::fromLatin1(code)},
            {QStringLiteral("ExpenseName"), QString::fromUtf8(name)},
            {QStringLiteral("Amount"), amount}};
}

} // namespace

// The base rows are plain inserts with fixed numbers; nothing here looks for existing ones or
// removes them.
ReportFixture BuildReportFixture(Connection& c) {
    const MessageHandler previous = CurrentMessageHandler();
    const QString previousUser = strCurUserName;
    // Puts the handler and the user name back on return and also when a refused document throws,
    // so the tests that follow do not inherit them. The old values have to be read before either
    // is replaced.
    struct Restore {
        MessageHandler handler;
        QString user;
        ~Restore() {
            SetMessageHandler(handler);
            strCurUserName = user;
        }
    } restore{previous, previousUser};
    // Answers messages without a user: 6 to a question and 7 to any other type, so the build does
    // not stop to wait for one.
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
    // Set before the first document, because the engine stamps this name on what it approves and
    // reverses.
    strCurUserName = QStringLiteral("张三");

    // Comes first, since the documents name these suppliers, clients, stores, goods and accounts.
    WriteBaseData(c);
    ReportFixture f;
    FixtureWriter w(c);
    // Lets the master fields be written as short pairs. They are applied in the written order, and
    // a literal value becomes a text variant.
    const auto master = [](std::initializer_list<std::pair<const char*, QVariant>> fields) {
        Fields out;
        for (const auto& [name, value] : fields)
            out.append({QString::fromLatin1(name), value});
        return out;
    };
    // Six colour and size pairs of 10 make 60 pieces of each goods, so QC1 brings in 480 for G1 at
    // 8 and 900 for G2 at 15.
    const QVector<FixtureCS> everyCS = {{"R", "S", 10}, {"R", "M", 10}, {"R", "L", 10},
                                        {"B", "S", 10}, {"B", "M", 10}, {"B", "L", 10}};

    // The earliest date of all. It stocks W1 with the goods that the later deliveries, moves,
    // losses and assemblies take from there.
    f.no["QC1"] = w.goods("QC1", InitStoreKind(), "2026-04-01", master({{"StoreNo", "W1"}}),
                          {{"G1", everyCS, "8", "0", "8"}, {"G2", everyCS, "15", "0", "15"}}, QString());

    // The settings name the line's amount column, which differs by kind, so the fixture does not
    // spell it out.
    const OrderSettings& buy = PurchaseOrderKind().settings();
    // Also used for the purchase return, whose master takes the same three fields.
    const auto buyOrder = [&](const char* supplier, const char* store) {
        return master({{"SupplierNo", supplier}, {"StoreNo", store}, {"SettleTypeFlag", 0}});
    };
    // G1 comes to 50 plus 5 tax and G2 to 80 plus 8, so the order totals 143.
    f.no["PO1"] =
        w.goods("PO1", PurchaseOrderKind(), "2026-04-10", buyOrder("S1", "W1"),
                {{"G1", {{"R", "S", 2}, {"R", "M", 3}}, "10", "5"}, {"G2", {{"B", "L", 4}}, "20", "8"}},
                buy.amountField);
    f.no["PO2"] = w.goods("PO2", PurchaseOrderKind(), "2026-05-06", buyOrder("S1", "W1"),
                          {{"G1", {{"B", "S", 1}}, "10"}}, buy.amountField);
    // The one document left unapproved, and the only order for W2, so a report that reads approved
    // documents alone should leave out its 40.
    f.no["PO3"] = w.goods("PO3", PurchaseOrderKind(), "2026-05-20", buyOrder("S1", "W2"),
                          {{"G2", {{"R", "M", 2}}, "20"}}, buy.amountField, false);
    f.no["PO4"] = w.goods("PO4", PurchaseOrderKind(), "2026-05-12", buyOrder("S2", "W1"),
                          {{"G1", {{"R", "L", 6}}, "10"}}, buy.amountField);
    // Needs PO4 stored and approved just before; the original of 60 and its red copy of -60 then
    // stand side by side.
    f.no["PO4red"] = w.red("PO4red", PurchaseOrderKind(), f.no["PO4"]);
    f.no["PR1"] = w.goods("PR1", PurchaseReturnKind(), "2026-05-08", buyOrder("S2", "W1"),
                          {{"G1", {{"R", "S", 1}}, "10"}}, PurchaseReturnKind().settings().amountField);

    const OrderSettings& sale = SalesOrderKind().settings();
    const auto saleOrder = [&](const char* client) {
        return master({{"ClientNo", client}, {"StoreNo", "W1"}, {"SettleTypeFlag", 0}});
    };
    // G1 comes to 30 plus 3 tax and G2 to 100 plus 10, again 143 like PO1, so an equal total does
    // not tell the two orders apart.
    f.no["XD1"] =
        w.goods("XD1", SalesOrderKind(), "2026-04-15", saleOrder("C1"),
                {{"G1", {{"R", "S", 1}}, "30", "3"}, {"G2", {{"B", "L", 2}}, "50", "10"}}, sale.amountField);
    f.no["XD2"] = w.goods("XD2", SalesOrderKind(), "2026-05-16", saleOrder("C2"),
                          {{"G1", {{"B", "M", 3}}, "30"}}, sale.amountField);
    f.no["XT1"] = w.goods("XT1", SalesReturnKind(), "2026-05-18", saleOrder("C1"),
                          {{"G2", {{"B", "L", 1}}, "50"}}, SalesReturnKind().settings().amountField);

    // The partner column is a parameter because receipts name a supplier and deliveries a client;
    // the rest of the master is the same.
    const auto inOut = [&](const char* partnerField, const char* partner) {
        return master({{partnerField, partner}, {"StoreNo", "W1"}, {"InOutTypeNo", 1}, {"CollateType", 0}});
    };
    // Same goods and quantities as PO1, but G2 carries no tax here, so the total is 55 plus 80, or
    // 135.
    f.no["PK1"] = w.goods(
        "PK1", PurchaseReceiptKind(), "2026-04-12", inOut("SupplierNo", "S1"),
        {{"G1", {{"R", "S", 2}, {"R", "M", 3}}, "10", "5", "10"}, {"G2", {{"B", "L", 4}}, "20", "0", "20"}},
        PurchaseReceiptKind().settings().amountField);
    f.no["XJ1"] =
        w.goods("XJ1", SalesDeliveryKind(), "2026-05-10", inOut("ClientNo", "C1"),
                {{"G1", {{"R", "S", 1}}, "30", "0", "8"}}, SalesDeliveryKind().settings().amountField);

    // Two expense lines, 70 and 30, make 100 in all, the same figure CF1 pays to this supplier
    // later.
    f.no["CY1"] =
        w.plain("CY1", PurchaseExpenseKind(), "2026-05-03",
                master({{"SupplierNo", "S1"}, {"ExpenseType", ExpenseTypeTheirs()}, {"CollateType", 0}}),
                {Expense("E1", "E1", "运费", 70), Expense("E2", "E2", "杂费", 30)});
    f.no["XF1"] =
        w.plain("XF1", SalesExpenseKind(), "2026-05-04",
                master({{"ClientNo", "C1"}, {"ExpenseType", ExpenseTypeTheirs()}, {"CollateType", 0}}),
                {Expense("E1", "E1", "运费", 40)});
    // Has no lines; the amount stands on the master.
    f.no["CF1"] =
        w.plain("CF1", SupplierPayKind(), "2026-05-21",
                master({{"SupplierNo", "S1"}, {"PayType", 2}, {"RePayType", "A1"}, {"Amount", 100}}), {});
    f.no["XS1"] =
        w.plain("XS1", ClientReceiptKind(), "2026-05-22",
                master({{"ClientNo", "C1"}, {"PayType", 2}, {"RePayType", "A1"}, {"Amount", 150}}), {});
    f.no["FY1"] = w.plain("FY1", OtherExpenseKind(), "2026-04-20", master({{"RePayType", "A1"}}),
                          {Expense("E1", "E1", "运费", 25)});
    // Income lines have the same columns as expense lines, so the same helper builds them.
    f.no["SR1"] = w.plain("SR1", OtherIncomeKind(), "2026-05-25", master({{"RePayType", "A1"}}),
                          {Expense("E2", "E2", "杂费", 60)});

    // Moves two pieces of G1 in red S to W2; the count sheet at the end uses these as its booked
    // 2.
    f.no["DB1"] =
        w.goods("DB1", StockMoveKind(), "2026-05-05", master({{"OutStoreNo", "W1"}, {"InStoreNo", "W2"}}),
                {{"G1", {{"R", "S", 2}}, "8", "0", "8"}}, QString());
    f.no["SF1"] = w.goods("SF1", OtherInOutKind(), "2026-05-07",
                          master({{"StoreNo", "W1"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}}),
                          {{"G2", {{"R", "S", 3}}, "15", "0", "15"}}, QString());
    f.no["BS1"] = w.goods("BS1", StockLoseKind(), "2026-05-09", master({{"StoreNo", "W1"}}),
                          {{"G2", {{"B", "L", 1}}, "15", "0", "15"}}, QString());
    // The master carries the finished product and its quantity, while the lines carry the parts.
    const auto product = [&](int qty) {
        return master(
            {{"StoreNo", "W1"}, {"GoodsNo", "P1"}, {"ColorNo", "R"}, {"SizeNo", "S"}, {"Quantity", qty}});
    };
    // Two sets use two of each part, at a cost of 16 plus 30, or 46. This is the only document
    // that brings in P1, so it has to precede CD1.
    f.no["ZZ1"] = w.goods("ZZ1", CombineKind(), "2026-05-11", product(2),
                          {{"G1", {{"R", "M", 2}}, "8", "0", "8"}, {"G2", {{"R", "M", 2}}, "15", "0", "15"}},
                          QString());
    // Takes one of those two sets apart again, giving back parts worth 8 plus 15, or 23.
    f.no["CD1"] = w.goods("CD1", DepartKind(), "2026-05-13", product(1),
                          {{"G1", {{"R", "M", 1}}, "8", "0", "8"}, {"G2", {{"R", "M", 1}}, "15", "0", "15"}},
                          QString());
    // Booked 2, counted 1: a shortage of one piece worth 8. It comes after DB1, which supplies the
    // booked quantity.
    f.no["PD1"] = w.count("PD1", "2026-05-26", "W2", "G1", "R", "S", 2, 1, "8");
    return f;
}
