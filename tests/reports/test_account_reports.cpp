// The payables, receivables and cash and bank reports and the two dunning
// lists. First the running balance as a table, without a database: the
// partners' opening rows, an opening row inside a partner, a partner whose
// rows begin with another row, English mode, exact decimals. Then, on both
// engines, over ReportFixtureAccounts' documents (written by the kinds' own
// routines): the totals and details of May by hand, the cross-checks (closing
// = opening + raising - lowering = the next period's opening; over all dates
// the postings' own balances NeedPay, NeedRecive, AdvanceAmount and
// JBAccountDetail.Amount), each detail row's document window, the windows'
// balances after "查 询" and "刷新", in English too, and "欠款天数".

#include "backoffice/reports/QryAccounts.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/reports/RunningBalance.h"
#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/MoneyKinds.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "tests/support/ReportFixtureAccounts.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <map>

namespace account_reports {

// A list as one readable text, so a failure prints it.
std::string Joined(const QStringList& list) {
    return list.join(QStringLiteral(" | ")).toStdString();
}

FieldDef TextField(const char* name) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    return f;
}

FieldDef MoneyField(const char* name) {
    FieldDef f = TextField(name);
    f.type = FieldType::Decimal;
    f.scale = 4;
    return f;
}

// ---- the running balance, as a table ---------------------------------------------------------

struct BalanceRow {
    const char* partner;
    const char* type;
    const char* raise;   // HKAmount
    const char* lower;   // FKAmount
    const char* end;     // EndAmount from the statement
    const char* balance; // expected EndAmount afterwards
};

struct BalanceCase {
    const char* name;
    int language;
    QVector<BalanceRow> rows;
};

DataSet* PayableRows(QObject* parent, const QVector<BalanceRow>& rows) {
    auto* ds = new DataSet(parent);
    QVector<FieldDef> fields = {TextField("SupplierNo"), TextField("Type")};
    for (const char* f : {"HKAmount", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount", "EndAmount"})
        fields << MoneyField(f);
    ds->createFields(fields);
    for (const BalanceRow& r : rows) {
        ds->append();
        ds->setValue("SupplierNo", QString::fromLatin1(r.partner));
        // As the report shows it: the statement's Chinese word, translated in English mode.
        ds->setValue("Type", TranslateText(QString::fromUtf8(r.type)));
        ds->setValue("HKAmount", Decimal::fromString(QString::fromLatin1(r.raise)).toVariant());
        ds->setValue("FKAmount", Decimal::fromString(QString::fromLatin1(r.lower)).toVariant());
        ds->setValue("EndAmount", Decimal::fromString(QString::fromLatin1(r.end)).toVariant());
        ds->post();
    }
    return ds;
}

TEST(RunningBalanceTest, CarriesEachPartnersBalanceFromItsOpeningRow) {
    const QVector<BalanceCase> cases = {
        {"two suppliers, each from its opening",
         0,
         {{"S1", "期初应付", "0", "0", "100", "100"},
          {"S1", "采购入库", "50", "0", "0", "150"},
          {"S1", "采购付款", "0", "30", "0", "120"},
          {"S2", "期初应付", "0", "0", "20", "20"},
          {"S2", "采购入库", "5", "0", "0", "25"}}},
        {"the same in English",
         1,
         {{"S1", "期初应付", "0", "0", "100", "100"},
          {"S1", "采购入库", "50", "0", "0", "150"},
          {"S1", "采购付款", "0", "30", "0", "120"},
          {"S2", "期初应付", "0", "0", "20", "20"},
          {"S2", "采购入库", "5", "0", "0", "25"}}},
        {"an opening row inside a partner starts again",
         0,
         {{"S1", "期初应付", "0", "0", "100", "100"},
          {"S1", "采购入库", "10", "0", "0", "110"},
          {"S1", "期初应付", "0", "0", "7", "7"},
          {"S1", "采购付款", "0", "1", "0", "6"}}},
        {"a partner without an opening row starts from 0, first or not",
         0,
         {{"S1", "采购入库", "10", "0", "999", "10"},
          {"S1", "采购付款", "0", "4", "0", "6"},
          {"S2", "采购入库", "3", "0", "50", "3"}}},
        {"four decimals add up exactly",
         0,
         {{"S1", "期初应付", "0", "0", "0.0001", "0.0001"},
          {"S1", "采购入库", "1000.1003", "0", "0", "1000.1004"},
          {"S1", "采购付款", "0", "0.3004", "0", "999.8"}}},
    };
    for (const BalanceCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        intLanguage = bc.language;
        QObject owner;
        DataSet* ds = PayableRows(&owner, bc.rows);
        ApplyRunningBalance(*ds, PayableBalanceColumns());
        QStringList got, want;
        for (int i = 0; i < ds->rowCount(); ++i) {
            got << Decimal::fromVariant(ds->valueAt(i, "EndAmount")).toString();
            want << Decimal::fromString(QString::fromLatin1(bc.rows[i].balance)).toString();
        }
        EXPECT_EQ(Joined(got), Joined(want));
        EXPECT_EQ(ds->currentRow(), 0);
        EXPECT_FALSE(ds->isModified()); // kept in memory, nothing to save
        EXPECT_FALSE(ds->controlsDisabled());
    }
    intLanguage = 0;
}

TEST(RunningBalanceTest, TheAccountDetailAddsInAndTakesOutExactly) {
    QObject owner;
    auto* ds = new DataSet(&owner);
    QVector<FieldDef> fields = {TextField("AccSubjectNo"), TextField("Type")};
    for (const char* f : {"NowInAmount", "NowOutAmount", "EndAmount"})
        fields << MoneyField(f);
    ds->createFields(fields);
    const char* rows[][5] = {{"A1", "期初金额", "0", "0", "1000.10"},
                             {"A1", "其他收入", "200.20", "0", "0"},
                             {"A1", "其他费用", "0", "50.05", "0"}};
    for (const auto& r : rows) {
        ds->append();
        ds->setValue("AccSubjectNo", QString::fromLatin1(r[0]));
        ds->setValue("Type", QString::fromUtf8(r[1]));
        ds->setValue("NowInAmount", Decimal::fromString(QString::fromLatin1(r[2])).toVariant());
        ds->setValue("NowOutAmount", Decimal::fromString(QString::fromLatin1(r[3])).toVariant());
        ds->setValue("EndAmount", Decimal::fromString(QString::fromLatin1(r[4])).toVariant());
        ds->post();
    }
    ApplyRunningBalance(*ds, AccountBalanceColumns());
    EXPECT_EQ(Decimal::fromVariant(ds->valueAt(1, "EndAmount")), Decimal::fromString("1200.30"));
    EXPECT_EQ(Decimal::fromVariant(ds->valueAt(2, "EndAmount")), Decimal::fromString("1150.25"));
    // A column the rows lack is said, not guessed.
    RunningBalanceColumns wrong = AccountBalanceColumns();
    wrong.raising << QStringLiteral("NoSuchAmount");
    EXPECT_THROW(ApplyRunningBalance(*ds, wrong), std::out_of_range);
}

// An engine that types a computed column by its values reads a balance
// column of whole numbers as integers; the balance stays exact.
TEST(RunningBalanceTest, ABalanceColumnReadAsIntegersTakesCents) {
    QObject owner;
    auto* ds = new DataSet(&owner);
    QVector<FieldDef> fields = {TextField("ClientNo"), TextField("Type")};
    for (const char* f : {"HKAmount", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount"})
        fields << MoneyField(f);
    FieldDef whole = TextField("EndAmount");
    whole.type = FieldType::Integer;
    fields << whole;
    ds->createFields(fields);
    ds->append();
    ds->setValue("ClientNo", "C1");
    ds->setValue("Type", QStringLiteral("期初应收"));
    ds->setValue("EndAmount", 100);
    ds->post();
    ds->append();
    ds->setValue("ClientNo", "C1");
    ds->setValue("Type", QStringLiteral("销售出库"));
    ds->setValue("HKAmount", Decimal::fromString("50.55").toVariant());
    ds->setValue("SKAmount", Decimal::fromString("0.5").toVariant());
    ds->post();
    ApplyRunningBalance(*ds, ReceivableBalanceColumns());
    EXPECT_EQ(Decimal::fromVariant(ds->valueAt(1, "EndAmount")), Decimal::fromString("150.05"));
}

// ---- the reports over documents ----------------------------------------------------------------

// A row of a report, by column name (lower case); numbers in their shortest exact text.
using Row = std::map<QString, QString>;

class AccountReportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        intBillNoType = 1;
        intOrderNoLength = 6;
        fixture = BuildAccountsReportFixture(conn());
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
    }
    void TearDown() override {
        window.reset();
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // The statement of a registered window run as the window binds the typed inputs (the others empty).
    QVector<Row> run(const char* form, const char* begin, const char* end,
                     const QMap<QString, QString>& typed = {}) {
        const RegisteredReport* r = FindRegisteredReport(QString::fromLatin1(form));
        EXPECT_NE(r, nullptr);
        if (!r) return {};
        QMap<QString, QString> all = typed;
        all["dtBeginDate"] = QString::fromLatin1(begin);
        all["dtEndDate"] = QString::fromLatin1(end);
        QVector<QueryInputValue> inputs;
        for (const QueryInputDef& def : r->description.inputs)
            inputs << QueryInputValue{def, all.value(def.name), QString()};
        const QVariantMap parameters = ReportParameterValues(inputs, PickedCategoryCodes{}, {});
        const PositionalStatement st =
            ReportParameterStatement(ReadModuleSQL(conn(), r->description.dataNo), Condition(), parameters);
        return rows(st.sql, st.values);
    }
    // A dunning list with its panel's condition.
    QVector<Row> dunning(const char* form, const QMap<QString, QString>& typed) {
        const RegisteredReport* r = FindRegisteredReport(QString::fromLatin1(form));
        EXPECT_NE(r, nullptr);
        if (!r) return {};
        QVector<QueryInputValue> inputs;
        for (const QueryInputDef& def : r->description.inputs)
            inputs << QueryInputValue{def, typed.value(def.name), QString()};
        const Condition where =
            QueryPanelCondition(conn().dialect(), QueryPanelRows(inputs, PickedCategoryCodes{}), nullptr);
        const QString sql = ReadModuleSQL(conn(), r->description.dataNo);
        const int at = sql.indexOf(QStringLiteral("%s"));
        const QString text = sql.left(at) + "(" + where.whereText() + ")" + sql.mid(at + 2);
        return rows(text, where.values());
    }
    QVector<Row> rows(const QString& sql, const QVariantList& values = {}) {
        QVector<Row> out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next()) {
            Row row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                bool number = false;
                v.toString().toDouble(&number);
                row[q.record().fieldName(i).toLower()] =
                    v.isNull()
                        ? QStringLiteral("~")
                        : (number && v.typeId() != QMetaType::QString ? Decimal::fromVariant(v).toString()
                                                                      : v.toString());
            }
            out << row;
        }
        return out;
    }
    static QString line(const Row& r, const QStringList& columns) {
        QStringList parts;
        for (const QString& c : columns) {
            const QString v = r.count(c.toLower()) ? r.at(c.toLower()) : QStringLiteral("?");
            bool number = false;
            v.toDouble(&number);
            parts << (number ? Decimal::fromString(v).toString() : v);
        }
        return parts.join(' ');
    }
    static QStringList lines(const QVector<Row>& rs, const QStringList& columns) {
        QStringList out;
        for (const Row& r : rs)
            out << line(r, columns);
        return out;
    }
    Decimal stored(const QString& sql, const QString& key) {
        QSqlQuery q = conn().query(sql, {key});
        return q.next() ? Decimal::fromVariant(q.value(0)) : Decimal();
    }

    // Opens a registered window on the test's account, shown, as the program does.
    TfrmRootReport* open(const char* form) {
        EXPECT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        const RegisteredReport* r = FindRegisteredReport(QString::fromLatin1(form));
        EXPECT_NE(r, nullptr);
        window.reset(CreateRegisteredReport(*r, nullptr));
        window->show();
        QCoreApplication::processEvents();
        return window.get();
    }
    void type(const char* input, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(window->QueryInput(QString::fromLatin1(input)));
        ASSERT_NE(edit, nullptr) << input;
        edit->setText(text);
    }
    QStringList shown(const QStringList& columns) {
        QStringList out;
        for (int i = 0; i < window->dtsReport->rowCount(); ++i) {
            QStringList parts;
            for (const QString& c : columns) {
                const QVariant v = window->dtsReport->valueAt(i, c);
                parts << (v.typeId() == qMetaTypeId<Decimal>() ? Decimal::fromVariant(v).toString()
                                                               : v.toString());
            }
            out << parts.join(' ');
        }
        return out;
    }

    AccountsReportFixture fixture;
    QStringList messages;
    std::unique_ptr<TfrmRootReport> window;
};
TESSALY_BOTH_ENGINES(AccountReportTest);

const QStringList kPayTotal = {"SupplierCode", "BeginAmount", "HKAmount",     "FYAmount",
                               "YFAmount",     "FKAmount",    "AdjustAmount", "EndAmount"};
const QStringList kRecTotal = {"ClientCode", "BeginAmount", "HKAmount",     "FYAmount",
                               "YSAmount",   "SKAmount",    "AdjustAmount", "EndAmount"};
const QStringList kAccTotal = {"AccSubjectCode", "BeginAmount", "NowInAmount", "NowOutAmount", "EndAmount"};

// May by hand: S1 owes PK1's 135 from April, CY1 (对方垫付) adds 100, CF1 is
// an advance of 100; S2 only its opening 20. C1's delivery 30, XF1 (对方垫付)
// takes 40 off, XS1 an advance of 150; C2 its opening 35. A1 opens with 1000
// less April's FY1 25, takes in XS1 150 and SR1 60, pays out CF1 100.
TEST_P(AccountReportTest, TheTotalsOfMayByHand) {
    EXPECT_EQ(Joined(lines(run("frmQryPayTotal", "2026-05-01", "2026-05-31"), kPayTotal)),
              Joined(QStringList({"S01 135 0 100 100 0 0 135", "S02 20 0 0 0 0 0 20"})));
    EXPECT_EQ(Joined(lines(run("frmQryRecTotal", "2026-05-01", "2026-05-31"), kRecTotal)),
              Joined(QStringList({"C01 0 30 -40 150 0 0 -160", "C02 35 0 0 0 0 0 35"})));
    EXPECT_EQ(Joined(lines(run("frmQryAccountTotal", "2026-05-01", "2026-05-31"), kAccTotal)),
              Joined(QStringList({"1 0 0 0 0", "2 0 0 0 0", "A1 975 210 100 1085", "A2 500 0 0 500"})));
    // A code or a name keeps its partner; an account code matches by containment
    // (the new account's own "1" and "2" stand at 0, every account is listed).
    EXPECT_EQ(Joined(lines(run("frmQryPayTotal", "2026-05-01", "2026-05-31", {{"suiedtSupplierCode", "S02"}}),
                           kPayTotal)),
              Joined(QStringList({"S02 20 0 0 0 0 0 20"})));
    EXPECT_EQ(
        Joined(lines(run("frmQryRecTotal", "2026-05-01", "2026-05-31", {{"suiEdtClientName", "O'Neil"}}),
                     kRecTotal)),
        Joined(QStringList({"C01 0 30 -40 150 0 0 -160"})));
    EXPECT_EQ(
        Joined(lines(run("frmQryAccountTotal", "2026-05-01", "2026-05-31", {{"suiEdtAccSubjectCode", "2"}}),
                     kAccTotal)),
        Joined(QStringList({"2 0 0 0 0", "A2 500 0 0 500"})));
}

// Per partner and account, in every period: closing = opening + raising -
// lowering, and each period opens where the one before closed; over all
// dates the closing is what the postings keep.
TEST_P(AccountReportTest, ClosingsFollowOpeningsAndAgreeWithThePostings) {
    struct Period {
        const char* begin;
        const char* end;
    };
    const QVector<Period> periods = {
        {"2026-04-01", "2026-04-30"}, {"2026-05-01", "2026-05-31"}, {"2026-06-01", "2099-12-31"}};
    struct Report {
        const char* form;
        const char* key;
        QStringList raising, lowering;
    };
    const QVector<Report> reports = {
        {"frmQryPayTotal",
         "suppliercode",
         {"HKAmount", "FYAmount"},
         {"YFAmount", "FKAmount", "AdjustAmount"}},
        {"frmQryRecTotal", "clientcode", {"HKAmount", "FYAmount"}, {"YSAmount", "SKAmount", "AdjustAmount"}},
        {"frmQryAccountTotal", "accsubjectcode", {"NowInAmount"}, {"NowOutAmount"}},
    };
    for (const Report& rep : reports) {
        SCOPED_TRACE(rep.form);
        std::map<QString, Decimal> closed;
        for (const Period& p : periods) {
            for (const Row& r : run(rep.form, p.begin, p.end)) {
                const QString who = r.at(rep.key);
                Decimal expect = Decimal::fromString(r.at("beginamount"));
                for (const QString& c : rep.raising)
                    expect += Decimal::fromString(r.at(c.toLower()));
                for (const QString& c : rep.lowering)
                    expect -= Decimal::fromString(r.at(c.toLower()));
                EXPECT_EQ(Decimal::fromString(r.at("endamount")), expect)
                    << who.toStdString() << " " << p.begin;
                if (closed.count(who)) {
                    EXPECT_EQ(Decimal::fromString(r.at("beginamount")), closed[who])
                        << who.toStdString() << " " << p.begin;
                }
                closed[who] = Decimal::fromString(r.at("endamount"));
            }
        }
    }
    // Over all dates, what the postings keep.
    for (const Row& r : run("frmQryPayTotal", "2000-01-01", "2099-12-31"))
        EXPECT_EQ(
            Decimal::fromString(r.at("endamount")),
            stored(
                "SELECT COALESCE(NeedPay,0) - COALESCE(AdvanceAmount,0) FROM JBSupplier WHERE SupplierNo=?",
                r.at("supplierno")))
            << r.at("suppliercode").toStdString();
    for (const Row& r : run("frmQryRecTotal", "2000-01-01", "2099-12-31"))
        EXPECT_EQ(
            Decimal::fromString(r.at("endamount")),
            stored("SELECT COALESCE(NeedRecive,0) - COALESCE(AdvanceAmount,0) FROM JBClient WHERE ClientNo=?",
                   r.at("clientno")))
            << r.at("clientcode").toStdString();
    for (const Row& r : run("frmQryAccountTotal", "2000-01-01", "2099-12-31"))
        EXPECT_EQ(Decimal::fromString(r.at("endamount")),
                  stored("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", r.at("accsubjectno")))
            << r.at("accsubjectcode").toStdString();
    EXPECT_EQ(Joined(lines(run("frmQryPayTotal", "2000-01-01", "2099-12-31"), {"SupplierCode", "EndAmount"})),
              Joined(QStringList({"S01 80", "S02 15"})));
    EXPECT_EQ(Joined(lines(run("frmQryRecTotal", "2000-01-01", "2099-12-31"), {"ClientCode", "EndAmount"})),
              Joined(QStringList({"C01 -180", "C02 75"})));
    EXPECT_EQ(
        Joined(lines(run("frmQryAccountTotal", "2000-01-01", "2099-12-31"), {"AccSubjectCode", "EndAmount"})),
        Joined(QStringList({"1 0", "2 0", "A1 935", "A2 620"})));
}

// Every detail row names its document: the payables and receivables by the
// number's prefix, the account detail by its row's kind.
TEST_P(AccountReportTest, EveryDetailRowLeadsToItsDocument) {
    const struct {
        const char* form;
        QStringList prefixes;
    } details[] = {{"frmQryPayDetail", {"CF", "CY", "PK"}}, {"frmQryRecDetail", {"XF", "XJ", "XS"}}};
    for (const auto& d : details) {
        SCOPED_TRACE(d.form);
        QSet<QString> seen;
        for (const Row& r : run(d.form, "2000-01-01", "2099-12-31")) {
            if (r.at("orderno").isEmpty()) continue; // the opening rows
            const DocumentWindowDef* w = DocumentWindowForOrderNo(CurrentBillNoOptions(), r.at("orderno"));
            ASSERT_NE(w, nullptr) << r.at("orderno").toStdString();
            seen << w->prefix;
        }
        QStringList got(seen.begin(), seen.end());
        got.sort();
        EXPECT_EQ(Joined(got), Joined(d.prefixes));
    }
    for (int language : {0, 1}) {
        intLanguage = language;
        QSet<QString> seen;
        for (const Row& r : run("frmQryAccountDetail", "2000-01-01", "2099-12-31")) {
            const QString shown = TranslateText(r.at("type"));
            const QString form = AccountRowDocumentForm(shown);
            if (r.at("orderno").isEmpty()) {
                EXPECT_EQ(form, QString()) << "an opening row opens nothing";
                continue;
            }
            const DocumentWindowDef* w = DocumentWindowForOrderNo(CurrentBillNoOptions(), r.at("orderno"));
            ASSERT_NE(w, nullptr) << r.at("orderno").toStdString();
            EXPECT_EQ(form, w->formName) << r.at("orderno").toStdString() << " " << shown.toStdString();
            seen << w->prefix;
        }
        QStringList got(seen.begin(), seen.end());
        got.sort();
        EXPECT_EQ(Joined(got), Joined(QStringList({"CF", "CQ", "FY", "SR", "XS"})));
    }
    intLanguage = 0;
}

// The payables detail window: it shows the current month at once, then May's
// rows with their balances; the row order stays (no sorting by title).
TEST_P(AccountReportTest, ThePayablesDetailWindowCarriesItsBalances) {
    open("frmQryPayDetail");
    EXPECT_TRUE(window->dtsReport->isActive()); // queried as it showed
    EXPECT_FALSE(window->dbgReport->isSortingEnabled());
    type("dtBeginDate", "2026-05-01");
    type("dtEndDate", "2026-05-31");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    const QStringList columns = {"SupplierCode", "Type", "FYAmount", "YFAmount", "EndAmount"};
    const QStringList may = {"S01 期初应付 0 0 135", "S01 采购费用单 100 0 235", "S01 预付款 0 100 135",
                             "S02 期初应付 0 0 20"};
    EXPECT_EQ(Joined(shown(columns)), Joined(may));
    window->bOtherBExecute(); // "刷新"
    EXPECT_EQ(Joined(shown(columns)), Joined(may));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The account detail: 1000.10 + 200.20 - 50.05 gives 1150.25 exactly, after
// "查 询" and after "刷新", in Chinese and in English.
TEST_P(AccountReportTest, TheAccountDetailBalanceIsExactAfterQueryAndRefresh) {
    conn().exec(
        "INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, BeginAmount, Amount) "
        "VALUES('A9','A9','备用金',1000.10,1000.10)");
    const auto finance = [&](const FinanceKind& kind, const QDate& day, const char* amount) {
        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue("OrderDate", QDateTime(day, QTime(0, 0)));
        e.master().setValue("RePayType", "A9");
        e.master().post();
        e.appendLine();
        e.lines().setValue("ExpenseNo", "E1");
        e.lines().setValue("ExpenseCode", "E1");
        e.lines().setValue("ExpenseName", QStringLiteral("运费"));
        e.lines().setValue("Amount", Decimal::fromString(amount).toVariant());
        e.lines().post();
        ASSERT_EQ(e.save(), QString());
        ASSERT_EQ(e.approve(), QString());
    };
    finance(OtherIncomeKind(), QDate(2026, 7, 1), "200.20");
    finance(OtherExpenseKind(), QDate(2026, 7, 2), "50.05");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        intLanguage = language;
        open("frmQryAccountDetail");
        type("dtBeginDate", "2026-07-01");
        type("dtEndDate", "2026-07-31");
        type("suiEdtAccSubjectCode", "A9");
        QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
        const QStringList expected = {"1000.1", "1200.3", "1150.25"};
        EXPECT_EQ(Joined(shown({"EndAmount"})), Joined(expected));
        window->bOtherBExecute(); // "刷新"
        EXPECT_EQ(Joined(shown({"EndAmount"})), Joined(expected));
        EXPECT_EQ(Decimal::fromVariant(window->dtsReport->valueAt(2, "EndAmount")),
                  stored("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", "A9"));
    }
    intLanguage = 0;
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// "欠款天数" 30 lists the documents dated 30 days or more before today; XJ2,
// ten days old, only below that; the days are whole days to the server's today.
TEST_P(AccountReportTest, DunningListsTheDocumentsOwingAtLeastThatManyDays) {
    const QStringList columns = {"OrderNo", "ClientCode", "Amount", "PayAmount", "QKAmount"};
    const QString xj1 = fixture.base.no["XJ1"], xj2 = fixture.no["XJ2"];
    EXPECT_EQ(Joined(lines(dunning("frmQryClientTotal", {{"suiEdtDay", "30"}}), columns)),
              Joined(QStringList({xj1 + " C01 30 20 10"})));
    const QVector<Row> recent = dunning("frmQryClientTotal", {{"suiEdtDay", "10"}});
    EXPECT_EQ(Joined(lines(recent, columns)),
              Joined(QStringList({xj1 + " C01 30 20 10", xj2 + " C02 40 0 40"})));
    EXPECT_EQ(recent.last().at("qkdays"), "10");
    EXPECT_EQ(dunning("frmQryClientTotal", {{"suiEdtDay", "11"}}).size(), 1);
    // Suppliers: PK1 less CF2's 55, CY1 advanced by them; CY2 we advanced is no debt.
    EXPECT_EQ(Joined(lines(dunning("frmQrySupplierTotal", {{"suiEdtDay", "30"}}),
                           {"OrderNo", "SupplierCode", "FKAmount"})),
              Joined(QStringList({fixture.base.no["PK1"] + " S01 80", fixture.base.no["CY1"] + " S01 100",
                                  fixture.no["PK2"] + " S02 10"})));
    // A number that is none is said, and nothing is queried.
    open("frmQryClientTotal");
    type("dtBeginDate", "2000-01-01");
    type("dtEndDate", "2099-12-31");
    type("suiEdtDay", "30");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(window->dtsReport->rowCount(), 1);
    type("suiEdtDay", "0 or 1=1");
    QTest::mouseClick(window->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(Joined(messages),
              Joined({Bracketed(QStringLiteral("欠款天数")) + QStringLiteral("您输入的不是数字。")}));
    EXPECT_EQ(window->dtsReport->rowCount(), 1);
}

} // namespace account_reports
