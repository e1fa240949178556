// The base-data list and the selector on goods-like data, on a real account
// (the dictionary, the rights and the log tables as a new account has them):
//
// OpenList: a 100,000-row list beside a category tree of 500 categories in
// three levels (loaded in tree-code order) opened as the menu opens it (the
// statement and columns from the dictionary, the tree, the rows into the grid,
// painted once offscreen), beside the same SELECT read into a vector of rows
// with every value.
//
// SelectorSearch: a code fragment typed into an open selector that matches
// about 1% of 100,000 rows, beside the same bound, case-insensitive LIKE
// statement run alone with its matching rows fetched.

#include "bench/BenchSupport.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/SelectSearch.h"
#include "core/db/Condition.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/uSelect.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <map>
#include <vector>

namespace {
// The account is filled once per engine with goods, a category tree and two dictionary entries,
// which hold the same statements the floors run directly. The list and the selector find their
// statement through the dictionary name set on the form, so the names in fillAccount and in the
// forms must agree. Each floor reads the same rows with readAll and no window. All four benchmarks
// check their row counts, so a wrong filter or a failed load ends in an error and not in a fast
// time.
constexpr int kGoods = 100000;
// The %s is where FillStatement puts the condition. The aliases g and t are also used in the field
// names that TfrmBenchGoods sets, so they have to change together.
const char* kListStatement =
    "SELECT g.GoodsNo, g.GoodsCode, g.GoodsName, g.Unit, g.Price, g.Memo, t.AutoCode FROM BenchGoods g "
    "LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = g.GoodsTypeNo WHERE %s ORDER BY g.GoodsCode";
const char* kSelectStatement = "SELECT GoodsNo, GoodsCode, GoodsName, Unit, Price FROM BenchGoods WHERE %s "
                               "ORDER BY GoodsCode";
// One code in a hundred ends in "-BQ"; the selector is asked in lower case.
const char* kFragment = "-bq";

// k / 25 gives the first letter, A to D, and k % 25 the second, A to Y. For i = 41 that is B and
// Q, so the rows 41, 141, 241 and so on end in -BQ: 1,000 of the 100,000.
QString suffix(int i) {
    const int k = i % 100;
    return QStringLiteral("-%1%2").arg(QChar('A' + k / 25)).arg(QChar('A' + k % 25));
}

// The 500 categories: 10 at the top, 9 under each (90), and 400 spread over the second level.
QStringList categoryKeys(Connection& c) {
    QStringList leaves;
    QSqlQuery ins = c.prepare("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, "
                              "AutoCode) VALUES(?,?,?,?,?)");
    int serial = 0;
    // Inserts one category and returns its key with its tree code, which is what a child needs
    // from its parent.
    auto add = [&](const QString& parent, const QString& parentCode) {
        const QString key = QStringLiteral("1111%1").arg(++serial, 4, 10, QChar('0'));
        // The tree code is the parent's code followed by the category's own key, so it grows by
        // eight characters a level and begins with the codes of all its ancestors.
        const QString code = parentCode + key;
        // A category without a parent is stored under "0".
        const QVariantList v = {key, QStringLiteral("%1").arg(serial, 3, 10, QChar('0')),
                                QStringLiteral("类别%1").arg(serial), parent.isEmpty() ? QStringLiteral("0") : parent,
                                code};
        for (int k = 0; k < v.size(); ++k)
            ins.bindValue(k, v[k]);
        c.execPrepared(ins);
        return std::make_pair(key, code);
    };
    std::vector<std::pair<QString, QString>> second;
    // Each top category is followed at once by its nine children: the first takes serial 1 and its
    // children 2 to 10, the next top takes 11. These two levels use up the serials 1 to 100.
    for (int t = 0; t < 10; ++t) {
        const auto top = add(QString(), QString());
        for (int s = 0; s < 9; ++s)
            second.push_back(add(top.first, top.second));
    }
    // The 400 go round the 90 parents in turn, so the first 40 parents get five children and the
    // others four.
    for (int l = 0; l < 400; ++l)
        leaves << add(second[l % second.size()].first, second[l % second.size()].second).first;
    ins.finish();
    return leaves;
}

void fillAccount(Connection& c) {
    // The table, the categories, the goods and the dictionary entries are committed together,
    // which also spares a commit for each of the 100,000 goods.
    TransactionGuard tx(c);
    c.exec("CREATE TABLE BenchGoods (GoodsNo VARCHAR(20) NOT NULL PRIMARY KEY, GoodsCode VARCHAR(40), "
           "GoodsName VARCHAR(100), GoodsTypeNo VARCHAR(20), Unit VARCHAR(10), Price NUMERIC(18,2), "
           "Memo VARCHAR(100))");
    // Only the keys of the third level come back, so no goods hang directly on a top or
    // second-level category.
    const QStringList leaves = categoryKeys(c);
    static const char* names[] = {"男士纯棉衬衫", "女士修身牛仔裤", "儿童羽绒服", "真丝领带", "羊毛围巾"};
    QSqlQuery ins = c.prepare("INSERT INTO BenchGoods VALUES(?,?,?,?,?,?,?)");
    for (int i = 0; i < kGoods; ++i) {
        // Row 41 becomes GoodsNo 1111000041, code G000041-BQ and price 91.41. Two rows in three
        // have a NULL memo, so the list also meets empty cells.
        const QVariantList v = {QStringLiteral("1111%1").arg(i, 6, 10, QChar('0')),
                                QStringLiteral("G%1").arg(i, 6, 10, QChar('0')) + suffix(i),
                                QString::fromUtf8(names[i % 5]) + QString::number(i % 997),
                                leaves[i % leaves.size()],
                                QStringLiteral("件"),
                                QStringLiteral("%1.%2").arg(50 + i % 500).arg(i % 100, 2, 10, QChar('0')),
                                i % 3 ? QVariant() : QVariant(QStringLiteral("春季新款"))};
        for (int k = 0; k < v.size(); ++k)
            ins.bindValue(k, v[k]);
        c.execPrepared(ins);
    }
    ins.finish();
    // Writes one statement to the dictionary and one field row for each column. The fields are
    // numbered from 1 in the order given, and the one equal to key gets KeyFlag 1.
    auto entry = [&](const char* dataNo, const char* statement, const QStringList& fields, const QString& key) {
        c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES(?,?,?,?,1)",
               {QString::fromLatin1(dataNo), QStringLiteral("商品"), QStringLiteral("基本资料"),
                QString::fromLatin1(statement)});
        int serial = 0;
        for (const QString& f : fields)
            c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                   "VisibleFlag, FixFlag, KeyFlag) VALUES(?,?,?,?,90,1,1,0,?)",
                   {QString::fromLatin1(dataNo), ++serial, f, f, f == key ? 1 : 0});
    };
    // The names must be columns that the statement returns. GoodsNo stands last in the list and is
    // marked as the key.
    entry("SQLBenchGoods", kListStatement,
          {"GoodsCode", "GoodsName", "Unit", "Price", "Memo", "AutoCode", "GoodsNo"}, "GoodsNo");
    entry("SelBenchGoods", kSelectStatement, {"GoodsCode", "GoodsName", "Unit", "Price", "GoodsNo"}, "GoodsNo");
    tx.commit();
    // BenchGoods was created on this connection, so column information cached before that is out
    // of date.
    c.clearColumnCache();
}

// The main connection on this engine's benchmark account (made and filled once).
Connection& accountOn(Engine engine) {
    static std::map<Engine, QString> made;
    Connection& server = BenchConnection(engine); // sets the data folder
    const QString server_ = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(QStringLiteral("benchacct"));
    // Creating and filling happen on the first call for an engine; later calls only make sure that
    // the main connection points at the right account.
    if (!made.count(engine)) {
        CreateAccountDatabase(server, name);
        made[engine] = name;
        Connection& c = MainConnection();
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
        fillAccount(c);
    }
    Connection& c = MainConnection();
    // The main connection serves both engines in turn, so it is opened again when it is closed or
    // still on the other engine's account.
    if (!c.isOpen() || c.engine() != engine || c.database() != name)
        if (!c.open(server_, "postgres", QString(), name)) qFatal("bench: cannot open the account");
    // The current user and department are globals, set here because the benchmark goes through no
    // login. Setting them in each call puts them in place before a window is built.
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    return c;
}

// The floor: the statement's rows with every value, one after the other in
// one vector (rows of `columns` values each).
std::vector<QVariant> readAll(Connection& c, const QString& sql, const QVariantList& values) {
    std::vector<QVariant> out;
    QSqlQuery q = c.query(sql, values);
    const int columns = q.record().count();
    // Room for the full list, so reading it does not reallocate; the search fills only a hundredth
    // of it.
    out.reserve(size_t(kGoods) * columns);
    while (q.next())
        for (int i = 0; i < columns; ++i)
            out.push_back(q.value(i));
    return out;
}

// Configures the base list through its fields alone: which dictionary statement to load, which
// table and search fields belong to it, and which table and columns make up the category tree.
class TfrmBenchGoods : public TfrmRootBaseInfo {
  public:
    TfrmBenchGoods() : TfrmRootBaseInfo(nullptr, QStringLiteral("frmBenchGoods")) {
        setWindowTitle(QStringLiteral("商品资料"));
        // Lets show() go through its normal course without putting a window on the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
        // Must equal the DataNo that fillAccount wrote to XTSqlData.
        strMDataSQL = QStringLiteral("SQLBenchGoods");
        strMTableName = QStringLiteral("BenchGoods");
        strSearchFields = {QStringLiteral("g.GoodsCode"), QStringLiteral("g.GoodsName")};
        strTypeTableName = QStringLiteral("JBGoodsType");
        strBTypeNo = QStringLiteral("GoodsTypeNo");
        strBTypeCode = QStringLiteral("GoodsTypeCode");
        strBTypeName = QStringLiteral("GoodsTypeName");
        // Qualified with t, the alias of JBGoodsType in the list's statement, because that is
        // where the tree code comes from.
        strTypeFilterField = QStringLiteral("t.AutoCode");
    }
};

// Builds, shows, paints and destroys a whole list. A null state marks the warm-up call, which
// skips the checks because there is no run to report an error to.
void openList(benchmark::State* state) {
    TfrmBenchGoods list;
    list.resize(1280, 720);
    list.show();
    // Handles the events that show() queued, so the layout and any work they trigger are done
    // before the painting.
    QApplication::processEvents();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    // Painting into an image makes the widgets draw themselves, which would not otherwise happen
    // off the screen.
    list.render(&image);
    // Checks the dataset and the grid's model separately, so rows that were loaded but did not
    // reach the grid also count as an error.
    if (state && (list.dtsBaseData->rowCount() != kGoods || list.dbgBaseInfo->model()->rowCount() != kGoods))
        state->SkipWithError("wrong rows");
    int nodes = 0;
    for (QTreeWidgetItemIterator it(list.tvType); *it; ++it)
        ++nodes;
    // 10 + 90 + 400 categories make 500, and the tree holds one node more.
    if (state && nodes != 501) state->SkipWithError("wrong tree");
    benchmark::DoNotOptimize(image.constBits());
}

void OpenList(benchmark::State& state, Engine engine) {
    accountOn(engine);
    openList(nullptr); // fonts, styles and caches touched once, untimed
    for (auto _ : state)
        openList(&state);
    state.SetItemsProcessed(state.iterations() * kGoods);
}

void OpenList_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    // The condition 1=1 keeps all rows and has no values, which is why readAll gets an empty list
    // below.
    const QString sql = FillStatement(QString::fromLatin1(kListStatement), Condition(QStringLiteral("1=1")));
    for (auto _ : state) {
        const std::vector<QVariant> values = readAll(c, sql, {});
        if (values.size() != size_t(kGoods) * 7) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kGoods);
}

// The selector, opened once on every row; the search is what is timed.
struct OpenSelector {
    TfrmSelect selector;
    // The dictionary name and the code and name fields are set before show(), so the window opens
    // already knowing what to load. Opening it is outside the timed loop.
    OpenSelector() {
        selector.setAttribute(Qt::WA_DontShowOnScreen);
        selector.strMDataSQL = QStringLiteral("SelBenchGoods");
        selector.strCodeFieldName = QStringLiteral("GoodsCode");
        selector.strNameFieldName = QStringLiteral("GoodsName");
        selector.show();
        QApplication::processEvents();
    }
};

void SelectorSearch(benchmark::State& state, Engine engine) {
    accountOn(engine);
    OpenSelector open;
    TfrmSelect& s = open.selector;
    s.suiCodeWhere->setText(QString::fromLatin1(kFragment));
    // The first search may carry costs that the later ones do not, so it is run before the loop.
    s.siobtQueryClick(); // untimed once
    for (auto _ : state) {
        s.siobtQueryClick();
        // Stays inside the timed part, so that repainting queued by the search is counted with it.
        QApplication::processEvents();
        if (s.dtsSelect->rowCount() != kGoods / 100) state.SkipWithError("wrong rows");
    }
    // Counts the 100,000 rows searched and not the 1,000 found; the floor does the same, so the
    // two rates compare.
    state.SetItemsProcessed(state.iterations() * kGoods);
}

void SelectorSearch_Floor(benchmark::State& state, Engine engine) {
    Connection& c = accountOn(engine);
    // The fragment is kept as a value apart from the SQL text, so where.values() has to go along
    // with the statement when it runs.
    const Condition where = ContainsCondition(c.dialect(), QStringLiteral("GoodsCode"), QString::fromLatin1(kFragment));
    const QString sql = FillStatement(QString::fromLatin1(kSelectStatement), where);
    for (auto _ : state) {
        const std::vector<QVariant> values = readAll(c, sql, where.values());
        // 1,000 matching rows of five columns; a search that respected case would find none, as
        // the codes are in capitals.
        if (values.size() != size_t(kGoods / 100) * 5) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kGoods);
}

const bool registered = [] {
    RegisterForEngines("OpenList", OpenList);
    RegisterForEngines("OpenList_Floor", OpenList_Floor);
    RegisterForEngines("SelectorSearch", SelectorSearch);
    RegisterForEngines("SelectorSearch_Floor", SelectorSearch_Floor);
    return true;
}();
} // namespace
