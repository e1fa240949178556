/*
 * Builds and upgrades the till's SQLite file from table definitions read out of the account
 * template's SQL scripts. localDefinitions() parses those scripts once into TableDef values and
 * adds the put-aside copies of the sale tables and the tables of kLocalScript. PrepareLocalFile()
 * compares that list with the open file and runs the missing CREATE TABLE, ADD COLUMN, CREATE
 * INDEX and seed INSERT statements in one transaction; OpenLocalFile() opens the connection first
 * and then calls it. The parsing is plain text matching, so it depends on how the template words
 * its statements. Table, column and index names are compared without regard to case.
 */
#include "pos/data/LocalFile.h"

#include "db/AccountDatabase.h"
#include "platform/db/SqlScript.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace pos {

namespace {

// The tables the till writes itself and sends to the server: they keep their
// keys (and the unique UploadID), so a record is never held twice.
const QStringList& keyedTables() {
    static const QStringList t{QStringLiteral("QTSaleOrder"), QStringLiteral("QTSaleOrderDetail"),
                               QStringLiteral("QTOnOverOrder")};
    return t;
}

// Copies of sales that were put aside: the columns of the sale tables.
struct DerivedTable {
    // The table to make and the mirrored table whose columns it takes. The source must be listed
    // in MirroredTables(), otherwise localDefinitions() finds no columns for the copy.
    const char* name;
    const char* from;
};
const DerivedTable kDerived[] = {{"QTHalSaleOrder", "QTSaleOrder"},
                                 {"QTHalSaleOrderDetail", "QTSaleOrderDetail"}};

// The tables only the till has.
const char* const kLocalScript = R"SQL(
CREATE TABLE QTBill (
    BillName VARCHAR(40) NOT NULL PRIMARY KEY,
    PreNo    VARCHAR(10),
    BillDate TIMESTAMP,
    BillLine BIGINT
);
CREATE TABLE DownLog (
    DownTable VARCHAR(40) NOT NULL PRIMARY KEY,
    DownLogNo BIGINT DEFAULT 0
);
CREATE TABLE GoodsTemp (
    GoodsNo VARCHAR(20)
);
CREATE TABLE FuncKeySet (
    FunName      VARCHAR(40) NOT NULL PRIMARY KEY,
    FuncMemo     VARCHAR(100),
    KeyString    VARCHAR(40),
    NewKeyString VARCHAR(40),
    Memo         VARCHAR(200)
);
CREATE TABLE CXTemp (
    CXOrderNo VARCHAR(30),
    CXFlag    INTEGER,
    CXQty     INTEGER,
    GiftQty   INTEGER,
    Addmonty  NUMERIC(18,4),
    QtyTemp   NUMERIC(18,4),
    HasQty    NUMERIC(18,4)
);
CREATE TABLE TillInfo (
    InfoKey   VARCHAR(40) NOT NULL PRIMARY KEY,
    InfoValue VARCHAR(200)
);
)SQL";

// A row that must exist in the file. The first entry of values has to be the value of keyColumn,
// because PrepareLocalFile() looks the row up by values.first(); columns and values run in the
// same order.
struct SeedRow {
    const char* table;
    const char* keyColumn;
    QStringList columns;
    QVariantList values;
};

QList<SeedRow> seedRows() {
    QList<SeedRow> rows;
    // BillDate and BillLine are left null. NextBillNo() reads that as no valid day and starts the
    // kind at serial 1 of the current day. A kind without a row here gets an empty number from it.
    const auto bill = [&](const char* name, const char* preNo) {
        rows.append({"QTBill",
                     "BillName",
                     {"BillName", "PreNo"},
                     {QString::fromUtf8(name), QString::fromUtf8(preNo)}});
    };
    bill("SaleOrder", "LS");
    bill("OnOverOrder", "JB");
    for (const QString& t : ChangeNumberedTables())
        rows.append({"DownLog", "DownTable", {"DownTable", "DownLogNo"}, {t, 0}});
    // The sale screen's functions with their default keys.
    static const char* const keys[][3] = {
        {"btDGY", "导购员", "F2"},
        {"btZDZK", "整单折", "F3"},
        {"btVip", "会员卡", "F4"},
        {"btGoods", "商品", "F5"},
        {"btQty", "数量", "F6"},
        {"btPrice", "单价", "F7"},
        {"btdiscount", "折扣", "F8"},
        {"btGift", "赠品", "F9"},
        {"btHome", "挂单", "F10"},
        {"btend", "取单", "F11"},
        {"btGet", "收款", "F12"},
        {"btdeleteLine", "删行", "Del"},
        {"btdeleteForm", "删单", "Ctrl+Del"},
        {"btMemo", "备注", "Ctrl+N"},
        {"btPoint", "积分兑换", "Ctrl+L"},
        {"btSave", "上传", "Ctrl+S"},
        {"btdowlond", "下载", "Ctrl+X"},
        {"btworkFlag", "切换模式", "Ctrl+Alt+Z"},
        {"btScreen", "锁屏", "Ctrl+K"},
        {"btMinMain", "最小化", "Shift+F1"},
        {"btOpenKeyBox", "小键盘", "Ctrl+J"},
        {"btgetMoney", "取款", "Ctrl+Q"},
        {"btDuScreen", "双屏", "Ctrl+D"},
        {"btback", "退货", "Ctrl+T"},
        {"btclose", "退出", "Esc"},
        {"bthelp", "帮助", "F1"},
    };
    // The labels are Chinese text in narrow literals, so they are decoded as UTF-8; a Latin-1
    // conversion would turn each character into several wrong ones.
    for (const auto& k : keys)
        rows.append({"FuncKeySet",
                     "FunName",
                     {"FunName", "FuncMemo", "KeyString", "NewKeyString"},
                     {QString::fromUtf8(k[0]), QString::fromUtf8(k[1]), QString::fromUtf8(k[2]), QString()}});
    return rows;
}

// One column of a table as the local file declares it.
struct ColumnDef {
    // Spelled as in the script; PrepareLocalFile() lowers it before comparing it with the columns
    // of the file.
    QString name;
    QString definition; // "Name TYPE ..." without foreign keys
};
struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList constraints; // table constraints kept (primary keys of the keyed tables)
    // Whole statements, run as they stand. indexName() reads the name back out of them to see
    // whether the index exists.
    QStringList indexes;     // CREATE INDEX statements
};

// Splits a table body at the commas outside brackets.
QStringList splitTopLevel(const QString& body) {
    // Commas inside brackets belong to a type or a key list: "A INT, P NUMERIC(18,4), PRIMARY KEY
    // (A,B)" gives three parts, not five.
    QStringList parts;
    int depth = 0;
    QString cur;
    for (const QChar ch : body) {
        if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')'))
            --depth;
        if (ch == QLatin1Char(',') && depth == 0) {
            parts << cur.trimmed();
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last part has no comma after it, so it is added here; a blank rest, as after a trailing
    // comma, is not.
    if (!cur.trimmed().isEmpty()) parts << cur.trimmed();
    return parts;
}

// Cuts each line at its first "--". This has to happen before a table body is split, since a comma
// or bracket in a comment would otherwise count as part of the SQL.
QString stripComments(const QString& sql) {
    QStringList out;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(QStringLiteral("--"));
        out << (at >= 0 ? line.left(at) : line);
    }
    return out.join(QLatin1Char('\n'));
}

// Parses "CREATE TABLE name (...)" into a definition without foreign keys;
// keepKeys keeps the primary key.
bool parseCreateTable(const QString& statement, bool keepKeys, TableDef& def) {
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    // Stripped here as well because the statements of kLocalScript arrive as the splitter returns
    // them; for the template's statements, already stripped by the caller, it changes nothing.
    const QString sql = stripComments(statement).trimmed();
    const auto m = head.match(sql);
    if (!m.hasMatch()) return false;
    def.name = m.captured(1);
    // The body lies between the first opening bracket and the last closing one, so inner pairs
    // such as NUMERIC(18,4) stay whole. For "CREATE TABLE T (A INT)" open is 16 and close is 21,
    // which gives the five characters "A INT".
    const int open = m.capturedEnd(0);
    const int close = sql.lastIndexOf(QLatin1Char(')'));
    // Covers a missing closing bracket (close is -1) and an empty body (close equals open).
    // def.name is already set by then, so a caller must not use def after false.
    if (close <= open) return false;
    // Removes a foreign key written within a column: "GoodsNo VARCHAR(20) NOT NULL REFERENCES
    // JBGoods(GoodsNo) ON DELETE CASCADE" becomes "GoodsNo VARCHAR(20) NOT NULL".
    static const QRegularExpression refs(QStringLiteral("\\s+REFERENCES\\s+\\w+\\s*(\\([^)]*\\))?(\\s+ON\\s+("
                                                        "DELETE|UPDATE)\\s+(CASCADE|RESTRICT|SET\\s+NULL|"
                                                        "SET\\s+DEFAULT|NO\\s+ACTION))*"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pk(QStringLiteral("\\s+PRIMARY\\s+KEY(\\s+AUTOINCREMENT)?"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Tells a table constraint from a column by its first word. The word boundary matters: a
    // column named CheckFlag does not match CHECK and stays a column.
    static const QRegularExpression constraint(
        QStringLiteral("^(PRIMARY\\s+KEY|FOREIGN\\s+KEY|UNIQUE|CONSTRAINT|CHECK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (QString part : splitTopLevel(sql.mid(open, close - open))) {
        // Line breaks and runs of blanks become single blanks, which lets the column name be taken
        // as the text before the first blank.
        part = part.simplified();
        if (constraint.match(part).hasMatch()) {
            // Of the table constraints only one that begins with PRIMARY KEY is kept, and only on
            // request; a key written as "CONSTRAINT name PRIMARY KEY" is dropped with the rest.
            if (keepKeys && part.startsWith(QStringLiteral("PRIMARY"), Qt::CaseInsensitive))
                def.constraints << part;
            continue;
        }
        part.replace(refs, QString());
        // The column keeps its type, NOT NULL and default. Without the key the file itself no
        // longer refuses a second row with the same value.
        if (!keepKeys) part.replace(pk, QString());
        const QString name = part.section(QLatin1Char(' '), 0, 0);
        def.columns.append({name, part});
    }
    return true;
}

// The local file's tables: mirrored ones from the account template, then the
// till's own.
const QList<TableDef>& localDefinitions() {
    // Built at the first call and then shared. If the lambda throws, the static stays
    // uninitialised and the next call tries again.
    static const QList<TableDef> defs = [] {
        const Dialect sqlite(Engine::SQLite);
        QHash<QString, TableDef> byName; // lower-case name
        QStringList mirrored;
        for (const QString& t : MirroredTables())
            mirrored << t.toLower();
        // Held back until the scripts have been read, so an index finds its table whatever the
        // order of the statements.
        QStringList indexStatements;
        for (const QString& resource : AccountScriptResources(false)) {
            if (!resource.startsWith(QStringLiteral(":/db/schema/"))) continue;
            for (const QString& s : SplitSqlStatements(ReadScriptResource(resource), sqlite)) {
                TableDef def;
                const QString plain = stripComments(s).trimmed();
                // These UploadID indexes are the only ones taken from the template. Any other
                // CREATE INDEX matches neither pattern below and is passed over by the CREATE
                // TABLE test.
                if (plain.startsWith(QStringLiteral("CREATE UNIQUE INDEX UX_QT"), Qt::CaseInsensitive) &&
                    plain.contains(QStringLiteral("UploadID"), Qt::CaseInsensitive)) {
                    indexStatements << plain;
                    continue;
                }
                // "ALTER TABLE T ADD COLUMN Memo VARCHAR(50)" yields T, Memo and " VARCHAR(50)";
                // the word COLUMN may be missing. The dot also matches line breaks, so a
                // definition spread over several lines is taken whole.
                static const QRegularExpression addColumn(
                    QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(COLUMN\\s+)?(\\w+)(.*)$"),
                    QRegularExpression::CaseInsensitiveOption |
                        QRegularExpression::DotMatchesEverythingOption);
                const auto added = addColumn.match(plain);
                if (added.hasMatch()) {
                    // A column a later script adds to a table made before.
                    const auto it = byName.find(added.captured(1).toLower());
                    // The table must have been parsed already, so the resources have to come with
                    // the creating script before the altering one. A column for a table that is
                    // not mirrored finds nothing here and is ignored.
                    if (it != byName.end())
                        it->columns.append(
                            {added.captured(3), (added.captured(3) + added.captured(4)).simplified()});
                    continue;
                }
                // Blanks and brackets both separate, so the third piece of "CREATE TABLE QTShop("
                // is QTShop, with or without a blank before the bracket.
                const QString name = plain.section(QRegularExpression(QStringLiteral("[\\s(]+")), 2, 2);
                if (!plain.startsWith(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive) ||
                    !mirrored.contains(name.toLower()))
                    continue;
                // Only the tables of keyedTables() keep their primary key; the other mirrored ones
                // are made without it.
                const bool keep = keyedTables().contains(name, Qt::CaseInsensitive);
                // insert() replaces an earlier entry, so a second CREATE TABLE for the same name
                // would also discard columns added to the first.
                if (parseCreateTable(plain, keep, def)) byName.insert(def.name.toLower(), def);
            }
        }
        for (const QString& ix : indexStatements) {
            static const QRegularExpression on(QStringLiteral("\\bON\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
            // A statement without an ON clause gives an empty name, and an index on a table that
            // is not mirrored finds no entry; both are left out.
            const QString table = on.match(ix).captured(1).toLower();
            if (byName.contains(table)) byName[table].indexes << ix;
        }
        QList<TableDef> out;
        // The hash has no order of its own, so the result follows MirroredTables(), which is also
        // the order of creation.
        for (const QString& t : MirroredTables()) {
            const auto it = byName.constFind(t.toLower());
            // A template lacking a listed table stops the work here, before PrepareLocalFile() has
            // begun its transaction.
            if (it == byName.constEnd())
                throw DbError(QStringLiteral("the account template has no table %1").arg(t));
            out << *it;
        }
        // Download keys: the incremental download deletes by them.
        static const char* const keyIndexes[][2] = {
            {"JBGoods", "GoodsNo"},         {"JBClothBarCode", "GoodsNo"}, {"JBCGroup", "CGroupNo"},
            {"JBCGroupDetail", "CGroupNo"}, {"JBSGroup", "SGroupNo"},      {"JBSGroupDetail", "SGroupNo"},
            {"JBStore", "StoreNo"},         {"JBEmployee", "EmployeeNo"},  {"QTShop", "ShopNo"},
            {"QTShopTem", "ShopTemNo"},     {"QTCards", "CardNo"},         {"QTCashier", "CashierNo"},
            {"JBGoodsDiscount", "GoodsNo"}, {"QTCXOrderDetail", "OrderNo"}};
        // The entry for JBGoods becomes "CREATE INDEX IX_L_JBGoods_GoodsNo ON JBGoods(GoodsNo)".
        // The indexes are not unique. A new entry also reaches existing files, as
        // PrepareLocalFile() looks for the name; a changed definition under an old name does not.
        for (auto& def : out)
            for (const auto& k : keyIndexes)
                if (def.name.compare(QLatin1String(k[0]), Qt::CaseInsensitive) == 0)
                    def.indexes << QStringLiteral("CREATE INDEX IX_L_%1_%2 ON %1(%2)")
                                       .arg(QLatin1String(k[0]), QLatin1String(k[1]));
        for (const DerivedTable& d : kDerived) {
            // A copy of the source's definition, including columns added by later scripts. Its
            // index statements are cleared because they name the source table and would never
            // apply to the copy.
            TableDef def = byName.value(QString::fromLatin1(d.from).toLower());
            def.name = QString::fromLatin1(d.name);
            def.indexes.clear();
            // A suspended sale may be resumed and suspended again under its number.
            def.constraints.clear();
            out << def;
        }
        // Keys are kept here, so BillName, DownTable, FunName and InfoKey remain primary keys.
        for (const QString& s : SplitSqlStatements(QString::fromUtf8(kLocalScript), sqlite)) {
            TableDef def;
            if (parseCreateTable(s, true, def)) out << def;
        }
        return out;
    }();
    return defs;
}

// Constraints follow the columns, as SQL demands: columns A and B with a kept key give "CREATE
// TABLE T (A INT, B INT, PRIMARY KEY (A, B))". Name and body go into one arg() call, so a percent
// sign within a definition is not taken for a place marker.
QString createStatement(const TableDef& def) {
    QStringList items;
    for (const ColumnDef& c : def.columns)
        items << c.definition;
    items << def.constraints;
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(def.name, items.join(QStringLiteral(", ")));
}

// A column added to an existing table: SQLite adds no key or NOT NULL
// column without a default, so those parts are dropped.
QString addColumnStatement(const QString& table, const ColumnDef& c) {
    // "Qty INTEGER NOT NULL DEFAULT 0" is added as "Qty INTEGER DEFAULT 0", and rows already there
    // read 0; without a default they read null. An upgraded file can thus hold nulls where a new
    // file refuses them.
    QString d = c.definition;
    static const QRegularExpression drop(QStringLiteral("\\s+(NOT\\s+NULL|PRIMARY\\s+KEY|UNIQUE)"),
                                         QRegularExpression::CaseInsensitiveOption);
    d.replace(drop, QString());
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, d);
}

// Takes the word right after INDEX, where both kinds of statement collected in localDefinitions()
// carry the name.
QString indexName(const QString& statement) {
    static const QRegularExpression re(QStringLiteral("INDEX\\s+(\\w+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).captured(1);
}

} // namespace

QString LocalFilePath() {
    return LocalFilePath(DataFolder());
}

// Only joins the path; neither the folder nor the file is made or checked here.
QString LocalFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("SysFile/Korvan.mdb"));
}

// Each name also stands in MirroredTables(). One added here gets its DownLog row, starting at 0,
// the next time PrepareLocalFile() runs, in existing files too.
const QStringList& ChangeNumberedTables() {
    static const QStringList t{QStringLiteral("JBStore"),   QStringLiteral("JBEmployee"),
                               QStringLiteral("JBGoods"),   QStringLiteral("QTShop"),
                               QStringLiteral("QTShopTem"), QStringLiteral("QTCards"),
                               QStringLiteral("QTCashier")};
    return t;
}

// Adding a name is enough to have the table made in new and existing files, provided the account
// template creates it; otherwise localDefinitions() throws.
const QStringList& MirroredTables() {
    static const QStringList t{QStringLiteral("JBGoods"),        QStringLiteral("JBGoodsType"),
                               QStringLiteral("JBClothBarCode"), QStringLiteral("JBCGroup"),
                               QStringLiteral("JBCGroupDetail"), QStringLiteral("JBColor"),
                               QStringLiteral("JBSGroup"),       QStringLiteral("JBSGroupDetail"),
                               QStringLiteral("JBSize"),         QStringLiteral("JBGoodsDiscount"),
                               QStringLiteral("JBStore"),        QStringLiteral("JBEmployee"),
                               QStringLiteral("JBOrgan"),        QStringLiteral("QTShop"),
                               QStringLiteral("QTShopTem"),      QStringLiteral("QTCashier"),
                               QStringLiteral("QTCashierRight"), QStringLiteral("QTCards"),
                               QStringLiteral("QTCardDiscount"), QStringLiteral("QTSysSet"),
                               QStringLiteral("QTCXOrder"),      QStringLiteral("QTCXOrderDetail"),
                               QStringLiteral("QTSaleOrder"),    QStringLiteral("QTSaleOrderDetail"),
                               QStringLiteral("QTOnOverOrder"),  QStringLiteral("QTADDCardAmount"),
                               QStringLiteral("JBCompent")};
    return t;
}

// Nothing is created from this list, so it has to be kept in step by hand with kLocalScript and
// kDerived.
const QStringList& LocalOnlyTables() {
    static const QStringList t{QStringLiteral("QTBill"),         QStringLiteral("DownLog"),
                               QStringLiteral("GoodsTemp"),      QStringLiteral("FuncKeySet"),
                               QStringLiteral("CXTemp"),         QStringLiteral("TillInfo"),
                               QStringLiteral("QTHalSaleOrder"), QStringLiteral("QTHalSaleOrderDetail")};
    return t;
}

bool PrepareLocalFile(Connection& client) {
    const QList<TableDef>& defs = localDefinitions();
    bool changed = false;
    // SQLite includes table and index changes in a transaction, so an exception at any later step
    // takes back the tables and columns already added as well.
    TransactionGuard tx(client);
    QStringList existing;
    for (const QString& t : client.tables())
        existing << t.toLower();
    for (const TableDef& def : defs) {
        if (!existing.contains(def.name.toLower())) {
            client.exec(createStatement(def));
            changed = true;
        } else {
            QStringList have;
            for (const QString& c : client.columns(def.name))
                have << c.toLower();
            // Columns are matched by name alone. A type or default changed in the template
            // therefore does not reach a table that already exists.
            for (const ColumnDef& c : def.columns) {
                if (have.contains(c.name.toLower())) continue;
                client.exec(addColumnStatement(def.name, c));
                changed = true;
            }
        }
        // Comes after the columns, because an index may cover a column added just above, such as
        // UploadID. A unique index cannot be made over rows that repeat a value; that error undoes
        // the whole upgrade.
        for (const QString& ix : def.indexes) {
            if (client.exists(
                    QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND lower(name)=lower(?)"),
                    {indexName(ix)}))
                continue;
            client.exec(ix);
            changed = true;
        }
    }
    // The column lists were asked for before the ALTER statements, so any the connection still
    // holds would lack the new columns.
    if (changed) client.clearColumnCache();
    for (const SeedRow& r : seedRows()) {
        const QString table = QString::fromLatin1(r.table);
        const QString key = QString::fromLatin1(r.keyColumn);
        // Only a missing key is written. A till whose SaleOrder row stands at BillLine 57 keeps
        // 57, and a changed default key in seedRows() does not alter a FuncKeySet row that is
        // already there.
        if (client.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(table, key), {r.values.first()}))
            continue;
        QStringList marks;
        // Four columns give "?,?,?,?". Table and column names cannot be bound and are put into the
        // text, which works because they come from the literals in seedRows().
        for (int i = 0; i < r.columns.size(); ++i)
            marks << QStringLiteral("?");
        client.exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                        .arg(table, r.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    r.values);
        changed = true;
    }
    tx.commit();
    if (changed) client.clearColumnCache();
    return changed;
}

// An exception from PrepareLocalFile() leaves the connection open, so closing it falls to the
// caller.
void OpenLocalFile(Connection& client, const QString& path) {
    QString error;
    if (!client.openFile(path, true, &error)) throw DbError(error);
    PrepareLocalFile(client);
}

} // namespace pos
