/*
 * Builds the account that the payables, receivables and balance tests read: the base fixture runs
 * first, then opening figures go in by SQL and six documents through DocumentEngine.
 * AccountsWriter turns lists of field names and values into one engine run per document, posting
 * the master, then the lines, then saving and approving in finish. The numbers the engine gives
 * are kept in f.no, while f.base.no supplies the earlier documents that the payments settle. The
 * order matters, since a payment needs the number of the document it settles, and the first
 * refusal ends the build with an exception.
 */
#include "tests/support/ReportFixtureAccounts.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/InOutKinds.h"
#include "backoffice/trade/MoneyKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "db/PostingExpense.h"

#include <QDateTime>
#include <stdexcept>

namespace accounts_fixture {

using Values = QVector<QPair<QString, QVariant>>;

QVariant Cents(const char* amount) {
    return Decimal::fromString(QString::fromLatin1(amount)).toVariant();
}

// Saves and approves a document of the kind: master fields, plain lines, and
// for a goods document one line with its colour-size row.
class AccountsWriter {
  public:
    explicit AccountsWriter(Connection& c) : m_c(c) {}

    QString write(const QString& name, const DocumentKind& kind, const QDate& day, const Values& master,
                  const QVector<Values>& lines) {
        DocumentEngine e(m_c, kind);
        e.newBill();
        e.master().setValue(QStringLiteral("OrderDate"), QDateTime(day, QTime(0, 0)));
        // Fields are set in the order the caller lists them, after the date, and the whole master
        // is posted before the first line is appended.
        for (const auto& [field, value] : master)
            e.master().setValue(field, value);
        e.master().post();
        for (const Values& line : lines) {
            e.appendLine();
            // A field the kind's lines lack is passed over in silence, so a misspelled name shows
            // up only as a wrong figure in a test. Master fields get no such check.
            for (const auto& [field, value] : line)
                if (e.lines().hasField(field)) e.lines().setValue(field, value);
            e.lines().post();
        }
        return finish(name, e);
    }

    // A receipt or delivery of one goods line of one colour and size.
    QString goods(const QString& name, const DocumentKind& kind, const QDate& day, const Values& master,
                  const char* goods, const char* color, const char* size, int qty, const char* price,
                  const char* ckPrice) {
        DocumentEngine e(m_c, kind);
        e.newBill();
        e.master().setValue(QStringLiteral("OrderDate"), QDateTime(day, QTime(0, 0)));
        for (const auto& [field, value] : master)
            e.master().setValue(field, value);
        e.master().post();
        const Decimal p = Decimal::fromString(QString::fromLatin1(price));
        const Decimal ck = Decimal::fromString(QString::fromLatin1(ckPrice));
        DataSet& l = e.lines();
        e.appendLine();
        // The serial number that appendLine gave the line is kept, because the colour-size row
        // below must carry the same number to belong to this line.
        const int serial = int(l.asInt(QStringLiteral("SerialNo")));
        // One list of fields serves both receipts and deliveries: the amount is offered as
        // BuyAmount and as SaleAmount, and hasField lets through the columns this kind has.
        const auto set = [&](const char* field, const QVariant& v) {
            if (l.hasField(QString::fromLatin1(field))) l.setValue(QString::fromLatin1(field), v);
        };
        set("GoodsNo", QString::fromLatin1(goods));
        set("CSOptions", 1);
        set("Quantity", qty);
        set("UnitQuantity", qty);
        set("UnitRate", 1);
        set("Price", p.toVariant());
        set("BuyAmount", (p * Decimal(qty)).toVariant());
        set("SaleAmount", (p * Decimal(qty)).toVariant());
        set("Amount", (p * Decimal(qty)).toVariant());
        set("CKPrice", ck.toVariant());
        set("CKAmount", (ck * Decimal(qty)).toVariant());
        l.post();
        DataSet& cs = e.colourSize();
        cs.append();
        cs.setValue(QStringLiteral("SerialNo"), serial);
        cs.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(goods));
        cs.setValue(QStringLiteral("ColorNo"), QString::fromLatin1(color));
        cs.setValue(QStringLiteral("SizeNo"), QString::fromLatin1(size));
        cs.setValue(QStringLiteral("Quantity"), qty);
        cs.post();
        return finish(name, e);
    }

  private:
    QString finish(const QString& name, DocumentEngine& e) {
        // An empty string means success for save and for approve. Approval is tried only after a
        // successful save, and the document's number is handed back only when both went through.
        QString error = e.save();
        if (error.isEmpty()) error = e.approve();
        if (!error.isEmpty())
            throw std::runtime_error(
                QStringLiteral("accounts fixture: %1 refused: %2").arg(name, error).toStdString());
        return e.strMTableIDValue;
    }
    Connection& m_c;
};

Values AccountsFields(std::initializer_list<std::pair<const char*, QVariant>> fields) {
    Values out;
    for (const auto& [name, value] : fields)
        out.append({QString::fromLatin1(name), value});
    return out;
}

} // namespace accounts_fixture

AccountsReportFixture BuildAccountsReportFixture(Connection& c) {
    using namespace accounts_fixture;
    AccountsReportFixture f;
    f.base = BuildReportFixture(c);

    // Taken after the base fixture has run, so what is put back is the caller's handler and user
    // name. The destructor of restore does that on a normal return and also when a refused
    // document throws.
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
    // Questions are answered with 6 and other messages with 7, without showing anything, so the
    // build never waits for a person.
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
    strCurUserName = QStringLiteral("张三");

    // Opening figures, as the base-data windows keep them: the running
    // balances include them.
    c.exec("UPDATE JBAccountDetail SET BeginAmount=1000 WHERE AccSubjectNo='A1'");
    // A2 is a new account, so its opening and its current amount are both given as 500; A1 above
    // needs only its BeginAmount.
    c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, BeginAmount, Amount) "
           "VALUES('A2','A2','银行',500,500)");
    // The running debt is raised together with the opening figure. COALESCE is needed because NULL
    // + 20 would stay NULL and the 20 would be lost.
    c.exec("UPDATE JBSupplier SET PreAmount=20, NeedPay=COALESCE(NeedPay,0)+20 WHERE SupplierNo='S2'");
    c.exec("UPDATE JBClient SET PreAmount=35, NeedRecive=COALESCE(NeedRecive,0)+35 WHERE ClientNo='C2'");

    AccountsWriter w(c);
    const auto inOut = [](const char* partnerField, const char* partner) {
        return AccountsFields(
            {{partnerField, partner}, {"StoreNo", "W1"}, {"InOutTypeNo", 1}, {"CollateType", 0}});
    };
    f.no["PK2"] = w.goods("PK2", PurchaseReceiptKind(), QDate(2026, 6, 2), inOut("SupplierNo", "S2"), "G1",
                          "R", "S", 1, "10", "10");
    // The amount is the sum of what is settled and the adjustment, 50 + 5 = 55, and master and
    // line must agree on it. This takes S1 from 135 to 80. PayOrderNo comes from the base map,
    // where a wrong name would yield an empty number and no error, as QMap's operator[] inserts
    // missing keys.
    f.no["CF2"] = w.write("CF2", SupplierPayKind(), QDate(2026, 6, 3),
                          AccountsFields({{"SupplierNo", "S1"},
                                          {"PayType", 1},
                                          {"RePayType", "A1"},
                                          {"Amount", Cents("55")},
                                          {"TAdjustAmount", Cents("5")}}),
                          {AccountsFields({{"PayOrderNo", f.base.no["PK1"]},
                                           {"NowCollated", Cents("50")},
                                           {"Adjust", Cents("5")},
                                           {"Amount", Cents("55")}})});
    // Settles 20 of the 30 that XJ1 came to, without an adjustment, and pays into A2 so that both
    // accounts have movements.
    f.no["XS2"] = w.write(
        "XS2", ClientReceiptKind(), QDate(2026, 6, 4),
        AccountsFields({{"ClientNo", "C1"}, {"PayType", 1}, {"RePayType", "A2"}, {"Amount", Cents("20")}}),
        {AccountsFields(
            {{"PayOrderNo", f.base.no["XJ1"]}, {"NowCollated", Cents("20")}, {"Amount", Cents("20")}})});
    f.no["CQ1"] =
        w.write("CQ1", BankTransferKind(), QDate(2026, 6, 5), AccountsFields({{"Amount", Cents("100")}}),
                {AccountsFields({{"OutRePayType", "A1"}, {"InRePayType", "A2"}, {"Amount", Cents("100")}})});
    // An expense of our own type lowers what S2 is owed: 20 opening + 10 from PK2 - 15 = 15.
    f.no["CY2"] = w.write(
        "CY2", PurchaseExpenseKind(), QDate(2026, 6, 6),
        AccountsFields({{"SupplierNo", "S2"}, {"ExpenseType", ExpenseTypeOurs()}, {"CollateType", 0}}),
        {AccountsFields({{"ExpenseNo", "E1"},
                         {"ExpenseCode", "E1"},
                         {"ExpenseName", QStringLiteral("运费")},
                         {"Amount", Cents("15")}})});
    // Dated from the day of the run, unlike the fixed dates above, so it is ten days old whenever
    // the tests run. Expected values that show its date or depend on a date range have to be
    // worked out from today as well.
    f.no["XJ2"] = w.goods("XJ2", SalesDeliveryKind(), QDate::currentDate().addDays(-10),
                          inOut("ClientNo", "C2"), "G1", "R", "M", 1, "40", "8");
    return f;
}
