/*
 * Adds to the base fixture the records that the expense, production and client-relations tests
 * read. Expense, stock and production documents go through MiscDocument, which fills, saves and
 * approves each one with DocumentEngine, while base data and client records are written by plain
 * SQL. MiscRow, MiscExpense and MiscGoods only prepare the field lists for it. The production
 * documents form a chain, plan to order to material taken and returned, in which later ones carry
 * the numbers of earlier ones through the map f.no, so they must be written in that order.
 */
#include "tests/support/ReportFixtureMisc.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/MoneyKinds.h"
#include "backoffice/warehouse/ProductionKinds.h"
#include "backoffice/warehouse/ProductionStockKinds.h"
#include "backoffice/warehouse/StockBillKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "db/PostingExpense.h"

#include <QDateTime>
#include <stdexcept>

namespace {

using MiscFields = QVector<QPair<QString, QVariant>>;

// Keeps the order of the fields as written, which is the order MiscDocument sets them in. Field
// names are plain ASCII, so fromLatin1 is enough for them.
MiscFields MiscRow(std::initializer_list<std::pair<const char*, QVariant>> fields) {
    MiscFields out;
    for (const auto& [name, value] : fields)
        out.append({QString::fromLatin1(name), value});
    return out;
}

QDateTime MiscDay(const char* day) {
    return QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(0, 0));
}

// Throws and so never returns, which means that MiscDocument goes on only after a step that
// succeeded.
[[noreturn]] void MiscFail(const QString& name, const QString& error) {
    throw std::runtime_error(QStringLiteral("report fixture: %1 refused: %2").arg(name, error).toStdString());
}

// A document of the kind dated `day`: its master fields and plain lines,
// saved and approved. Returns its number.
QString MiscDocument(Connection& c, const QString& name, const DocumentKind& kind, const char* day,
                     const MiscFields& master, const QVector<MiscFields>& lines) {
    DocumentEngine e(c, kind);
    e.newBill();
    e.master().setValue(QStringLiteral("OrderDate"), MiscDay(day));
    for (const auto& [field, value] : master)
        e.master().setValue(field, value);
    e.master().post();
    // An empty list is allowed and gives a document with master fields alone, as the plan MP1 has.
    for (const MiscFields& line : lines) {
        e.appendLine();
        // Line fields unknown to the kind are dropped without an error, which lets MiscGoods serve
        // several kinds. Master fields are set unchecked.
        for (const auto& [field, value] : line)
            if (e.lines().hasField(field)) e.lines().setValue(field, value);
        e.lines().post();
    }
    // Saving comes first and has to succeed before approval is tried; each returns an empty string
    // when it went through. The number is read from the engine afterwards.
    QString error = e.save();
    if (!error.isEmpty()) MiscFail(name, error);
    error = e.approve();
    if (!error.isEmpty()) MiscFail(name, error);
    return e.strMTableIDValue;
}

MiscFields MiscExpense(const char* no, const char* name, const char* amount) {
    // The same text serves as number and code. The name is Chinese and needs fromUtf8, as
    // fromLatin1 would turn each of its bytes into a character of its own.
    return MiscRow({{"ExpenseNo", QString::fromLatin1(no)},
                    {"ExpenseCode", QString::fromLatin1(no)},
                    {"ExpenseName", QString::fromUtf8(name)},
                    {"Amount", Decimal::fromString(QString::fromLatin1(amount)).toVariant()}});
}

// A goods line without colours or sizes at a cost price.
MiscFields MiscGoods(const char* goods, int qty, int price, const QString& orderNo = QString(),
                     int orderSerial = 0) {
    // CSOptions is 0 because these goods have no colours or sizes, and accordingly no colour-size
    // row is written. Price and cost are the same whole number, so 8 at 5 gives 40 for both
    // amounts.
    MiscFields f = MiscRow({{"GoodsNo", QString::fromLatin1(goods)},
                            {"CSOptions", 0},
                            {"Quantity", qty},
                            {"UnitQuantity", qty},
                            {"UnitRate", 1},
                            {"Price", price},
                            {"Amount", qty * price},
                            {"CKPrice", price},
                            {"CKAmount", qty * price}});
    // The link to a source document is added only when one is named, and number and line serial
    // always go in together.
    if (!orderNo.isEmpty()) {
        f.append({QStringLiteral("RelatedOrderNo"), orderNo});
        f.append({QStringLiteral("OrderSerialNo"), orderSerial});
    }
    return f;
}

} // namespace

ReportFixtureMisc BuildReportFixtureMisc(Connection& c) {
    ReportFixtureMisc f;
    f.base = BuildReportFixture(c);

    // Saved once the base fixture is finished, and restored on every way out, including an
    // exception from MiscFail.
    const MessageHandler previous = CurrentMessageHandler();
    const QString previousUser = strCurUserName;
    struct Restore {
        MessageHandler handler;
        QString user;
        ~Restore() {
            SetMessageHandler(handler);
            strCurUserName = user;
        }
    } restore{previous, previousUser};
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
    strCurUserName = QStringLiteral("张三");

    // The Chinese texts are bound as parameters, while the keys stand in the SQL itself. D1 comes
    // before M1, who belongs to it.
    c.exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName) VALUES('D1','01',?)",
           {QStringLiteral("一车间")});
    c.exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo) "
           "VALUES('M1','M01',?,'D1')",
           {QStringLiteral("李四")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CombineFlag, BaseUnit) "
           "VALUES('F1','F1',?,0,1,?)",
           {QStringLiteral("成衣"), QStringLiteral("件")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit, CostPrice) "
           "VALUES('F2','F2',?,0,?,5)",
           {QStringLiteral("布料"), QStringLiteral("米")});
    // One F1 takes two F2; the order SC1 below relies on this ratio for its material line.
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('F1','F2',2)");

    // XF2 and CY2 are both of the type where the partner paid, one on the client's side and one on
    // the supplier's.
    const QVariant theirs = ExpenseTypeTheirs();
    f.no["XF2"] = MiscDocument(c, "XF2", SalesExpenseKind(), "2026-06-02",
                               MiscRow({{"ClientNo", "C1"},
                                        {"DepartmentNo", "D1"},
                                        {"EmployeeNo", "M1"},
                                        {"ExpenseType", theirs},
                                        {"CollateType", 0}}),
                               {MiscExpense("E1", "运费", "10")});
    f.no["FY2"] = MiscDocument(c, "FY2", OtherExpenseKind(), "2026-06-03",
                               MiscRow({{"RePayType", "A1"}, {"DepartmentNo", "D1"}, {"EmployeeNo", "M1"}}),
                               {MiscExpense("E1", "运费", "5")});
    f.no["CY2"] = MiscDocument(c, "CY2", PurchaseExpenseKind(), "2026-06-04",
                               MiscRow({{"SupplierNo", "S1"}, {"ExpenseType", theirs}, {"CollateType", 0}}),
                               {MiscExpense("E2", "杂费", "7")});
    // Two expense items in one document, 12.5 + 20 = 32.5, with a department but no employee,
    // unlike FY2.
    f.no["SR2"] = MiscDocument(c, "SR2", OtherIncomeKind(), "2026-06-05",
                               MiscRow({{"RePayType", "A1"}, {"DepartmentNo", "D1"}}),
                               {MiscExpense("E1", "运费", "12.5"), MiscExpense("E2", "杂费", "20")});

    // Puts 100 F2 into W1 at 5, the stock that LL1 draws on. After 8 are taken and 2 returned, 94
    // remain.
    f.no["QC2"] = MiscDocument(c, "QC2", InitStoreKind(), "2026-06-01", MiscRow({{"StoreNo", "W1"}}),
                               {MiscGoods("F2", 100, 5)});
    f.no["MP1"] = MiscDocument(
        c, "MP1", SCMPlanKind(), "2026-06-01",
        MiscRow({{"GoodsNo", "F1"}, {"Quantity", 10}, {"FinishDate", MiscDay("2026-06-30")}}), {});
    // Orders 6 of the 10 that MP1 plans, and so needs 6 × 2 = 12 F2. MP1 must already be in the
    // map, because its number is stored here as the link to the plan.
    f.no["SC1"] = MiscDocument(c, "SC1", SCManuOrderKind(), "2026-06-02",
                               MiscRow({{"DepartmentNo", "D1"},
                                        {"GoodsNo", "F1"},
                                        {"Quantity", 6},
                                        {"MPlanOrderNo", f.no["MP1"]},
                                        {"BeginDate", MiscDay("2026-06-02")},
                                        {"EndDate", MiscDay("2026-06-20")}}),
                               {MiscRow({{"GoodsNo", "F2"}, {"Quantity", 12}, {"CKPrice", 5}})});
    const QString sc = f.no["SC1"];
    f.no["LL1"] =
        MiscDocument(c, "LL1", TakeMaterialKind(), "2026-06-03",
                     MiscRow({{"StoreNo", "W1"}, {"DepartmentNo", "D1"}}), {MiscGoods("F2", 8, 5, sc, 1)});
    f.no["TL1"] =
        MiscDocument(c, "TL1", ReturnMaterialKind(), "2026-06-04",
                     MiscRow({{"StoreNo", "W1"}, {"DepartmentNo", "D1"}}), {MiscGoods("F2", 2, 5, sc, 1)});
    // Brings in 4 of the 6 ordered F1 at 10, which leaves the order partly finished. No source
    // number is passed, so this line has no link to SC1.
    f.no["MI1"] =
        MiscDocument(c, "MI1", InStoreOrderKind(), "2026-06-05",
                     MiscRow({{"StoreNo", "W1"}, {"DepartmentNo", "D1"}}), {MiscGoods("F1", 4, 10)});
    // The client-relations records, as the client process window keeps them.
    c.exec("INSERT INTO KHBChanceLevel(ChanceLevelNo, ChanceLeveName) VALUES('L1', ?)",
           {QStringLiteral("高")});
    c.exec("INSERT INTO KHContactMeans(CMeansNo, CMeansName) VALUES('CM1', ?)", {QStringLiteral("电话")});
    c.exec("INSERT INTO KHContactKind(CKindNo, CKindNAme) VALUES('CK1', ?)", {QStringLiteral("拜访")});
    c.exec("INSERT INTO KHBInterviewType(InteviewTypeNo, InteviewTypeName) VALUES('V1', ?)",
           {QStringLiteral("上门")});
    c.exec("INSERT INTO KHContactMan(LinkManNo, ClientNo, LinkManCode, LinkManName) VALUES('P1','C1','01',?)",
           {QStringLiteral("王经理")});
    // The difference is given by hand and has to equal the sum over the chance's quote lines, or
    // header and detail would disagree. The expected amount, pre, is a figure of its own and is
    // not the sum of the lines.
    const auto chance = [&](const char* no, const char* client, const char* theme, const char* pre,
                            const char* diff) {
        c.exec("INSERT INTO KHSaleChance(SaleChanceNo, ClientNo, Theme, CreateDate, PreDate, PreAmount, "
               "DiffAmount, ChanceLevelNo, LinkManNo) VALUES(?,?,?,?,?,?,?,'L1','P1')",
               {QString::fromLatin1(no), QString::fromLatin1(client), QString::fromUtf8(theme),
                QDate(2026, 6, 8), QDate(2026, 7, 1),
                Decimal::fromString(QString::fromLatin1(pre)).toVariant(),
                Decimal::fromString(QString::fromLatin1(diff)).toVariant()});
    };
    // Amounts are worked out from our price and the client's: 2 G1 at 30 against 25 give 60, 50
    // and a difference of 10.
    const auto quote = [&](const char* no, const char* goods, int qty, int we, int client) {
        c.exec(
            "INSERT INTO KHSaleChanceDetail(SaleChanceNo, GoodsNo, Quantity, WePrice, WeAmount, ClientPrice, "
            "ClientAmount, DiffAmount) VALUES(?,?,?,?,?,?,?,?)",
            {QString::fromLatin1(no), QString::fromLatin1(goods), qty, we, we * qty, client, client * qty,
             (we - client) * qty});
    };
    // The lines differ by 2 × 5 = 10 and 1 × 20 = 20, together the 30 stated here. Y comes to 5 in
    // the same way, and Z to 0 because both prices are 50.
    chance("X", "C1", "春季订货", "100", "30");
    quote("X", "G1", 2, 30, 25);
    quote("X", "G2", 1, 50, 30);
    chance("Y", "C1", "补货", "40", "5");
    quote("Y", "G1", 1, 30, 25);
    chance("Z", "C2", "秋季订货", "70", "0");
    quote("Z", "G2", 1, 50, 50);
    // The day is a day of June 2026; the type V1 and the content are the same for each visit, so
    // visits differ by number, client and date alone.
    const auto visit = [&](const char* no, const char* client, int day) {
        c.exec(
            "INSERT INTO KHInterview(InteviewNo, ClientNo, InterviewDate, InteviewTypeNo, InterviewContent) "
            "VALUES(?,?,?,'V1',?)",
            {QString::fromLatin1(no), QString::fromLatin1(client), QDate(2026, 6, day),
             QStringLiteral("满意")});
    };
    visit("V01", "C1", 10);
    visit("V02", "C1", 11);
    visit("V03", "C2", 12);
    // The next contact falls seven days later, K01 on the 9th giving the 16th. A day after the
    // 23rd would run past the end of June and make the QDate invalid, as its constructor does not
    // carry over into July.
    const auto contact = [&](const char* no, const char* client, int day) {
        c.exec(
            "INSERT INTO KHContact(ContactNo, ClientNo, ContactDate, CMeansNo, CKindNo, Content, NextDdate) "
            "VALUES(?,?,?,'CM1','CK1',?,?)",
            {QString::fromLatin1(no), QString::fromLatin1(client), QDate(2026, 6, day),
             QStringLiteral("询价"), QDate(2026, 6, day + 7)});
    };
    contact("K01", "C1", 9);
    contact("K02", "C1", 15);
    contact("K03", "C2", 16);
    return f;
}
