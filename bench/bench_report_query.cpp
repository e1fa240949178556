// A report window's query over a year of document lines, on a real account
// (the dictionary, the rights and the log tables as a new account has them):
//
// ReportQuery: 1,000,000 lines over 2024 (their date indexed); a dictionary
// statement that groups one month by partner and goods (40,000 rows) run as
// the report window runs it: the date pair and a partner name on the query
// panel, "查 询" (condition rows, bound condition, the statement into the
// report's dataset), the footer sums of three columns and one sort by a
// summed column (marked on the grid once, kept by every query as an
// operator's sort is).
//
// ReportQuery_Floor: the same grouped SELECT with the same date range and
// partner condition, written by hand and bound, run alone with every value
// read.

#include "bench/BenchSupport.h"

#include "backoffice/reports/RootReport.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/SelectSearch.h"
#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "db/AccountDatabase.h"
#include "platform/db/Dialect.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace {
constexpr int kLines = 1000000;
constexpr int kPartners = 200;
constexpr int kGoods = 200;
constexpr int kGroups = kPartners * kGoods; // every pair appears in every month
constexpr int kBatch = 250;                 // rows of the one prepared insert
const char* kPartnerWord = "商贸";          // in every partner's name: the condition keeps every line
const QDate kBegin(2024, 3, 1), kEnd(2024, 3, 31);

const char* kStatement =
    "SELECT PartnerName, GoodsNo, GoodsName, SUM(Quantity) AS Quantity, SUM(Amount) AS Amount, "
    "SUM(CostAmount) AS CostAmount FROM BenchDocLine WHERE %s GROUP BY PartnerName, GoodsNo, GoodsName "
    "ORDER BY PartnerName, GoodsNo";

QString partnerName(int p) {
    static const char* cities[] = {"上海", "北京", "广州", "杭州", "成都"};
    return QString::fromUtf8(cities[p % 5]) + QString::fromUtf8(kPartnerWord) +
           QStringLiteral("有限公司%1").arg(p, 3, 10, QChar('0'));
}

// The lines, one prepared insert of kBatch rows in one transaction.
void fillLines(Connection& c) {
    TransactionGuard tx(c);
    c.exec("CREATE TABLE BenchDocLine (Id INTEGER NOT NULL PRIMARY KEY, OrderNo VARCHAR(30), "
           "OrderDate TIMESTAMP, PartnerName VARCHAR(100), GoodsNo VARCHAR(20), GoodsName VARCHAR(100), "
           "Quantity NUMERIC(18,4), Amount NUMERIC(18,2), CostAmount NUMERIC(18,2))");
    QString sql = QStringLiteral("INSERT INTO BenchDocLine VALUES ");
    for (int r = 0; r < kBatch; ++r)
        sql += (r ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?,?,?,?)");
    QSqlQuery ins = c.prepare(sql);
    static const char* names[] = {"男士纯棉衬衫", "女士修身牛仔裤", "儿童羽绒服", "真丝领带", "羊毛围巾"};
    QStringList partners, goodsNos, goodsNames;
    for (int p = 0; p < kPartners; ++p)
        partners << partnerName(p);
    for (int g = 0; g < kGoods; ++g) {
        goodsNos << QStringLiteral("G%1").arg(g, 5, 10, QChar('0'));
        goodsNames << QString::fromUtf8(names[g % 5]) + QString::number(g);
    }
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    const qint64 yearSeconds = qint64(366) * 86400;
    int bind = 0;
    for (int i = 0; i < kLines; ++i) {
        const int qty = 1 + i % 9;
        const int price = 50 + i % 300;
        ins.bindValue(bind++, i);
        ins.bindValue(bind++, QStringLiteral("XS%1").arg(i / 4, 8, 10, QChar('0')));
        ins.bindValue(bind++, start.addSecs(yearSeconds * i / kLines).toString("yyyy-MM-dd HH:mm:ss"));
        ins.bindValue(bind++, partners[i % kPartners]);
        ins.bindValue(bind++, goodsNos[(i / kPartners) % kGoods]);
        ins.bindValue(bind++, goodsNames[(i / kPartners) % kGoods]);
        ins.bindValue(bind++, QString::number(qty));
        ins.bindValue(bind++, QStringLiteral("%1.%2").arg(qty * price).arg(i % 100, 2, 10, QChar('0')));
        ins.bindValue(bind++, QStringLiteral("%1.50").arg(qty * price / 2));
        if (bind == kBatch * 9) {
            c.execPrepared(ins);
            bind = 0;
        }
    }
    ins.finish();
    c.exec("CREATE INDEX IX_BenchDocLine_OrderDate ON BenchDocLine(OrderDate)");
    c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES(?,?,?,?,1)",
           {QStringLiteral("SQLBenchDocTotal"), QStringLiteral("客户商品汇总表"), QStringLiteral("报表"),
            QString::fromLatin1(kStatement)});
    const char* fields[][2] = {{"PartnerName", "客户名称"}, {"GoodsNo", "商品编号"},
                               {"GoodsName", "商品名称"},   {"Quantity", "数量"},
                               {"Amount", "金额"},          {"CostAmount", "成本金额"}};
    int serial = 0;
    for (const auto& f : fields)
        c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
               "VisibleFlag, FixFlag, KeyFlag) VALUES(?,?,?,?,90,1,1,0,0)",
               {QStringLiteral("SQLBenchDocTotal"), ++serial, QString::fromLatin1(f[0]),
                QString::fromUtf8(f[1])});
    tx.commit();
    if (c.engine() == Engine::PostgreSQL) c.exec("ANALYZE BenchDocLine");
    c.clearColumnCache();
}

// The main connection on this engine's report account (made and filled once a process).
Connection& accountOn(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchrpt"));
    Connection& c = MainConnection();
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillLines(c);
    }
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    return c;
}

QueryInputDef input(const char* name, QueryControl control, const char* field, const char* caption, int tag) {
    QueryInputDef d;
    d.name = QString::fromLatin1(name);
    d.control = control;
    d.field = QString::fromLatin1(field);
    d.caption = QString::fromUtf8(caption);
    d.tag = tag;
    return d;
}

ReportDescription description() {
    ReportDescription d;
    d.formName = QStringLiteral("frmBenchDocTotal");
    d.caption = QStringLiteral("客户商品汇总表");
    d.dataNo = QStringLiteral("SQLBenchDocTotal");
    d.monthDates = false;
    d.inputs = {input("dtpBegin", QueryControl::DatePicker, "OrderDate", "开始日期", qctDateFrom),
                input("dtpEnd", QueryControl::DatePicker, "OrderDate", "结束日期", qctDateTo),
                input("suiEdtClient", QueryControl::Edit, "PartnerName", "客户名称", qctTextContains)};
    d.sumFields = {QStringLiteral("PartnerName"), QStringLiteral("Quantity"), QStringLiteral("Amount"),
                   QStringLiteral("CostAmount")};
    return d;
}

// The report window, opened once on an empty first result: what is timed is its query.
struct OpenReport {
    TfrmRootReport report{nullptr, description()};
    OpenReport() {
        report.setAttribute(Qt::WA_DontShowOnScreen);
        report.strFixQueryStr = Condition(QStringLiteral("1=0")); // the first opening reads no line
        report.resize(1280, 720);
        report.show();
        QApplication::processEvents();
        report.strFixQueryStr = Condition::all();
        qobject_cast<QDateEdit*>(report.QueryInput("dtpBegin"))->setDate(kBegin);
        qobject_cast<QDateEdit*>(report.QueryInput("dtpEnd"))->setDate(kEnd);
        qobject_cast<QLineEdit*>(report.QueryInput("suiEdtClient"))->setText(QString::fromUtf8(kPartnerWord));
        // The one sort: the amount's title marked, largest first; every query keeps it.
        DataGrid* grid = report.dbgReport;
        grid->setSortKeys({GridSortKey{grid->columnOfField(QStringLiteral("Amount")), false}});
    }
};

bool queryOnce(TfrmRootReport& report) {
    report.suiBtQuery->click();
    DataGrid* grid = report.dbgReport;
    const DataSet& rows = *report.dtsReport;
    // The operator's sort (by the amount, largest first) holds through the query.
    bool ok = rows.rowCount() == kGroups && !rows.sortText().isEmpty() &&
              !(Decimal::fromVariant(rows.valueAt(0, "Amount")) <
                Decimal::fromVariant(rows.valueAt(kGroups - 1, "Amount")));
    for (const char* f : {"Quantity", "Amount", "CostAmount"})
        ok = ok && !grid->footerText(grid->columnOfField(QString::fromLatin1(f))).isEmpty();
    benchmark::DoNotOptimize(grid->footerValue(grid->columnOfField(QStringLiteral("Amount"))));
    return ok;
}

void ReportQuery(benchmark::State& state, Engine engine) {
    accountOn(engine);
    OpenReport open;
    if (!queryOnce(open.report)) { // caches warmed, untimed
        state.SkipWithError("wrong rows or footer");
        return;
    }
    for (auto _ : state)
        if (!queryOnce(open.report)) state.SkipWithError("wrong rows or footer");
    state.SetItemsProcessed(state.iterations() * kGroups);
}

void ReportQuery_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    // The month as a half-open range; the name through the engine's case-insensitive LIKE.
    const Condition name =
        ContainsCondition(c.dialect(), QStringLiteral("PartnerName"), QString::fromUtf8(kPartnerWord));
    const QString sql =
        QStringLiteral("SELECT PartnerName, GoodsNo, GoodsName, SUM(Quantity) AS Quantity, SUM(Amount) AS "
                       "Amount, SUM(CostAmount) AS CostAmount FROM BenchDocLine WHERE OrderDate >= ? AND "
                       "OrderDate < ? AND %1 GROUP BY PartnerName, GoodsNo, GoodsName ORDER BY PartnerName, "
                       "GoodsNo")
            .arg(name.text());
    QVariantList values = {kBegin.toString("yyyy-MM-dd"), kEnd.addDays(1).toString("yyyy-MM-dd")};
    values += name.values();
    for (auto _ : state) {
        std::vector<QVariant> out;
        out.reserve(size_t(kGroups) * 6);
        QSqlQuery q = c.query(sql, values);
        while (q.next())
            for (int i = 0; i < 6; ++i)
                out.push_back(q.value(i));
        if (out.size() != size_t(kGroups) * 6) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kGroups);
}

const bool registered = [] {
    RegisterForEngines("ReportQuery", ReportQuery);
    RegisterForEngines("ReportQuery_Floor", ReportQuery_Floor);
    return true;
}();

} // namespace
