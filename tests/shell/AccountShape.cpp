/*
 * Turns a database's structure and rows into one flat, sorted map from an item's name to its
 * description, and lists where two such maps differ. ReadAccountShape picks the catalogue reader
 * for the connection's engine; that reader writes the tables, views, columns, keys and indexes
 * into the map and also returns a list of relations. The row reader then needs that list for its
 * column names and primary keys, so the catalogue has to be read first. Names are lower-cased on
 * the way in, so a difference in their case alone does not count. The comparison works on the
 * finished maps and needs no connection.
 */
#include "tests/shell/AccountShape.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace {
using Shape = QMap<QString, QString>;

// One table or view as the catalogue describes it.
struct Relation {
    // The row reader puts this name in quotes. PostgreSQL matches quoted names by case, so there
    // the tables must be stored in lower case for their rows to be found.
    QString name; // lower case
    bool view = false;
    QStringList columns;    // lower case, catalogue order
    // Empty for a view or a table without a key. The row reader then counts equal rows instead of
    // naming each row by its key.
    QStringList primaryKey; // lower case, key order
};

// Trims the text and folds each run of white space into one blank, so that line breaks and
// indentation in stored SQL make no difference.
QString simplified(const QString& text) {
    return text.simplified();
}

QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Keeps a NULL apart from an empty string, which would otherwise both read as empty text.
QString valueText(const QVariant& v) {
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// ---- the embedded engine ------------------------------------------------------------------------

QList<Relation> readSQLite(Connection& c, Shape& shape) {
    // Collected in full first, so that the catalogue query has ended before the loop runs its own
    // statements for each table on the same connection.
    QList<QPair<QString, QString>> names; // name as stored, type
    {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') "
                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (q.next())
            names << qMakePair(q.value(0).toString(), q.value(1).toString());
    }
    QList<Relation> out;
    for (const auto& [stored, type] : names) {
        Relation r;
        r.name = stored.toLower();
        r.view = type == QLatin1String("view");
        shape.insert(r.name, r.view ? QStringLiteral("view") : QStringLiteral("table"));
        // Position in the key and column name. table_info lists columns in table order and gives
        // each its 1-based place in the key, 0 if it has none. With columns a, b and PRIMARY
        // KEY(b, a), a comes with 2 and b with 1, and the sort below yields (b, a).
        QList<QPair<int, QString>> key;
        {
            QSqlQuery q = c.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(stored)));
            while (q.next()) {
                const QString column = q.value(1).toString().toLower();
                r.columns << column;
                // Type, nullability and default make up one text, such as "VARCHAR(20) NOT NULL
                // DEFAULT 0". The default keeps its case, since it may hold a string literal.
                QString d = simplified(q.value(2).toString()).toUpper();
                if (q.value(3).toInt() != 0) d += QStringLiteral(" NOT NULL");
                if (!q.value(4).isNull()) d += QStringLiteral(" DEFAULT ") + q.value(4).toString();
                shape.insert(r.name + QLatin1Char('.') + column, d);
                if (q.value(5).toInt() > 0) key << qMakePair(q.value(5).toInt(), column);
            }
        }
        std::sort(key.begin(), key.end());
        for (const auto& k : key)
            r.primaryKey << k.second;
        if (!r.view && !r.primaryKey.isEmpty())
            shape.insert(r.name + QStringLiteral(": primary key"),
                         QLatin1Char('(') + r.primaryKey.join(", ") + ')');
        out << r;
        // A view is already in the list and the map by now. On this engine it adds only its kind
        // and its columns.
        if (r.view) continue;

        // Indexes: those of a primary key are the key itself; those of a
        // UNIQUE constraint carry an engine-made name, so they are told by
        // their columns; the others by their own names.
        QList<QStringList> indexes; // name, unique, origin, partial
        {
            QSqlQuery q = c.query(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(stored)));
            while (q.next())
                indexes << QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                       q.value(4).toString()};
        }
        for (const QStringList& ix : indexes) {
            if (ix[2] == QLatin1String("pk")) continue;
            QStringList columns;
            QSqlQuery q = c.query(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(ix[0])));
            // index_info gives no column name for an indexed expression, so a marker takes its
            // place. The marker also tells the code below to fetch the index's SQL.
            while (q.next())
                columns << (q.value(2).isNull() ? QStringLiteral("<expression>")
                                                : q.value(2).toString().toLower());
            // Ended by hand because q stays in scope while the scalar below runs another statement
            // on the same connection.
            q.finish();
            const QString cols = QLatin1Char('(') + columns.join(", ") + ')';
            if (ix[2] == QLatin1String("u")) {
                shape.insert(r.name + QStringLiteral(": unique ") + cols, QStringLiteral("constraint"));
                continue;
            }
            QString d = (ix[1].toInt() ? QStringLiteral("unique ") : QString()) + cols;
            // The column list alone does not tell such indexes apart, so the SQL from its first
            // parenthesis on is added. CREATE INDEX ix ON t(lower(a)) WHERE b > 0 gives
            // "(<expression>) as (lower(a)) where b > 0".
            if (ix[3].toInt() || columns.contains(QStringLiteral("<expression>"))) {
                const QString sql =
                    c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name=?"),
                             {ix[0]})
                        .toString();
                d += QStringLiteral(" as ") + simplified(sql.mid(sql.indexOf(QLatin1Char('(')))).toLower();
            }
            shape.insert(r.name + QStringLiteral(": index ") + ix[0].toLower(), d);
        }

        // Foreign keys, grouped by their id; a reference without columns names the parent's key.
        QMap<int, QStringList> from, to;
        // A key over several columns comes as several rows with the same id, so parent and actions
        // are simply set again while the columns add up. The id only groups; it does not enter the
        // map, so the order in which keys were declared does not matter.
        QMap<int, QString> parent, actions;
        {
            QSqlQuery q = c.query(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoted(stored)));
            while (q.next()) {
                const int id = q.value(0).toInt();
                parent[id] = q.value(2).toString().toLower();
                from[id] << q.value(3).toString().toLower();
                to[id] << (q.value(4).isNull() ? QString() : q.value(4).toString().toLower());
                actions[id] = QStringLiteral("on update %1 on delete %2")
                                  .arg(q.value(5).toString().toLower(), q.value(6).toString().toLower());
            }
        }
        for (auto it = from.constBegin(); it != from.constEnd(); ++it) {
            QStringList target = to[it.key()];
            // REFERENCES p and REFERENCES p(id) mean the same when id is p's primary key, so the
            // short form is spelled out in key order. If the parent table does not exist,
            // table_info returns no rows and the text reads "references p()".
            if (target.contains(QString())) {
                target.clear();
                QList<QPair<int, QString>> pk;
                QSqlQuery q = c.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(parent[it.key()])));
                while (q.next())
                    if (q.value(5).toInt() > 0)
                        pk << qMakePair(q.value(5).toInt(), q.value(1).toString().toLower());
                std::sort(pk.begin(), pk.end());
                for (const auto& k : pk)
                    target << k.second;
            }
            shape.insert(r.name + QStringLiteral(": foreign key (") + it.value().join(", ") + ')',
                         QStringLiteral("references %1(%2) %3")
                             .arg(parent[it.key()], target.join(", "), actions[it.key()]));
        }
    }
    return out;
}

// ---- PostgreSQL -----------------------------------------------------------------------------------

QString actionWord(const QString& code) {
    // PostgreSQL's one-letter codes put into the same words that SQLite's foreign key list gives
    // once lower-cased. An unknown code is passed through as it is.
    static const QHash<QString, QString> words{
        {"a", "no action"}, {"r", "restrict"}, {"c", "cascade"}, {"n", "set null"}, {"d", "set default"}};
    return words.value(code, code);
}

// Each query covers the whole current schema, where the SQLite reader asks table by table. The
// first one fills the relations, one row per column; the constraint query later adds the primary
// keys to them.
QList<Relation> readPostgres(Connection& c, Shape& shape) {
    QMap<QString, Relation> relations;
    {
        // Columns with attnum of 0 or less are the system's own, and dropped columns stay in the
        // catalogue with a flag, so both are filtered out. The order by attnum gives the relation
        // its columns in catalogue order.
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
            "pg_get_expr(d.adbin, d.adrelid), a.attidentity "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r','p','v') ORDER BY c.relname, "
            "a.attnum"));
        while (q.next()) {
            const QString name = q.value(0).toString().toLower();
            Relation& r = relations[name];
            r.name = name;
            r.view = q.value(1).toString() == QLatin1String("v");
            shape.insert(name, r.view ? QStringLiteral("view") : QStringLiteral("table"));
            const QString column = q.value(2).toString().toLower();
            r.columns << column;
            QString d = q.value(3).toString().toUpper();
            if (q.value(4).toBool()) d += QStringLiteral(" NOT NULL");
            if (!q.value(5).isNull()) d += QStringLiteral(" DEFAULT ") + q.value(5).toString();
            // Either kind of identity, ALWAYS or BY DEFAULT, gives the same word.
            if (!q.value(6).toString().isEmpty()) d += QStringLiteral(" IDENTITY");
            shape.insert(name + QLatin1Char('.') + column, d);
        }
    }
    {
        // conkey and confkey are arrays of column numbers in key order. WITH ORDINALITY numbers
        // their elements so that string_agg can keep that order; a plain join would lose it.
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT c.relname, k.contype, "
            "(SELECT string_agg(a.attname, ', ' ORDER BY u.i) FROM unnest(k.conkey) WITH ORDINALITY u(n, i) "
            " JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = u.n), "
            "f.relname, "
            "(SELECT string_agg(a.attname, ', ' ORDER BY u.i) FROM unnest(k.confkey) WITH ORDINALITY u(n, i) "
            " JOIN pg_attribute a ON a.attrelid = k.confrelid AND a.attnum = u.n), "
            "k.confupdtype, k.confdeltype, pg_get_constraintdef(k.oid, true) "
            "FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_class f ON f.oid = k.confrelid "
            "WHERE n.nspname = current_schema()"));
        while (q.next()) {
            const QString table = q.value(0).toString().toLower();
            const QString type = q.value(1).toString();
            const QString columns = q.value(2).toString().toLower();
            if (type == QLatin1String("p")) {
                shape.insert(table + QStringLiteral(": primary key"), QLatin1Char('(') + columns + ')');
                // The separator has to match the one in string_agg above.
                relations[table].primaryKey = columns.split(QStringLiteral(", "));
            } else if (type == QLatin1String("u")) {
                shape.insert(table + QStringLiteral(": unique (") + columns + ')',
                             QStringLiteral("constraint"));
            } else if (type == QLatin1String("f")) {
                shape.insert(table + QStringLiteral(": foreign key (") + columns + ')',
                             QStringLiteral("references %1(%2) on update %3 on delete %4")
                                 .arg(q.value(3).toString().toLower(), q.value(4).toString().toLower(),
                                      actionWord(q.value(5).toString()), actionWord(q.value(6).toString())));
            } else {
                // Whatever is no primary, unique or foreign key lands here, exclusion constraints
                // included. It is told by its definition, not its name, so an engine-made name
                // makes no difference.
                shape.insert(table + QStringLiteral(": check ") + simplified(q.value(7).toString()),
                             QStringLiteral("constraint"));
            }
        }
    }
    {
        // Indexes that no key or unique constraint owns, by name: what follows
        // USING in the engine's own definition (columns, expressions, WHERE).
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT t.relname, i.relname, x.indisunique, pg_get_indexdef(x.indexrelid) "
            "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
            "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = current_schema() "
            "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid "
            "AND k.conrelid = x.indrelid AND k.contype IN ('p','u','x'))"));
        static const QRegularExpression using_(QStringLiteral(" USING \\w+ "));
        while (q.next()) {
            const QString def = q.value(3).toString();
            const QRegularExpressionMatch m = using_.match(def);
            // "CREATE UNIQUE INDEX ix ON s.t USING btree (a, b)" leaves "(a, b)". The schema's
            // name drops out, so accounts in different schemas compare alike; the access method
            // drops out with it.
            const QString body = m.hasMatch() ? def.mid(m.capturedEnd()) : def;
            shape.insert(q.value(0).toString().toLower() + QStringLiteral(": index ") +
                             q.value(1).toString().toLower(),
                         (q.value(2).toBool() ? QStringLiteral("unique ") : QString()) +
                             simplified(body).toLower());
        }
    }
    {
        // The engine keeps a view's text in its own normal form: comparable.
        QSqlQuery q = c.query(QStringLiteral("SELECT c.relname, pg_get_viewdef(c.oid, true) FROM pg_class c "
                                             "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname "
                                             "= current_schema() AND c.relkind = 'v'"));
        while (q.next())
            shape.insert(q.value(0).toString().toLower() + QStringLiteral(": text"),
                         simplified(q.value(1).toString()));
    }
    return relations.values();
}

// ---- rows --------------------------------------------------------------------------------------

void readRows(Connection& c, const Relation& r, const AccountShapeOptions& options, Shape& shape) {
    if (r.view || options.rowsIgnored.contains(r.name) || r.columns.isEmpty()) return;
    QStringList columns = r.columns;
    // Sorted by name, so two tables with the same columns in another order give the same row
    // texts.
    columns.sort();
    QList<int> keyAt;
    for (const QString& k : r.primaryKey)
        keyAt << columns.indexOf(k);
    // With part of the key missing, two rows could share one item and the later would replace the
    // earlier. The rows are counted as keyless instead.
    if (keyAt.contains(-1)) keyAt.clear();
    QStringList select;
    for (const QString& col : columns)
        select << quoted(col);
    QSqlQuery q = c.query(QStringLiteral("SELECT %1 FROM %2").arg(select.join(','), quoted(r.name)));
    // Text of a whole row and how often it occurs. Three equal rows a=1, b=2 in t become the item
    // "t: row [a=1, b=2]" with "3 times".
    QMap<QString, int> keyless;
    while (q.next()) {
        QStringList key, rest;
        for (int i = 0; i < columns.size(); ++i) {
            // An ignored column still appears by name, so its presence counts but not its value.
            // Keyless rows that differ only in such a column are counted together.
            const QString text = options.valuesIgnored.contains(r.name + QLatin1Char('.') + columns[i])
                                     ? QStringLiteral("<ignored>")
                                     : valueText(q.value(i));
            if (keyAt.contains(i))
                key << columns[i] + QLatin1Char('=') + text;
            else
                rest << columns[i] + QLatin1Char('=') + text;
        }
        // With a key, a changed value shows up as one difference under the same item. Without one,
        // a changed row gives two: the old text and the new one are separate items.
        if (keyAt.isEmpty())
            ++keyless[rest.join(", ")];
        else
            shape.insert(r.name + QStringLiteral(": row (") + key.join(", ") + ')', rest.join(", "));
    }
    for (auto it = keyless.constBegin(); it != keyless.constEnd(); ++it)
        shape.insert(r.name + QStringLiteral(": row [") + it.key() + ']',
                     QStringLiteral("%1 times").arg(it.value()));
}
} // namespace

QMap<QString, QString> ReadAccountShape(Connection& c, const AccountShapeOptions& options) {
    Shape shape;
    // The readers' names are in lower case, so the caller's are lowered too; otherwise an entry
    // such as "QTCards" would never match.
    AccountShapeOptions lower;
    for (const QString& t : options.rowsIgnored)
        lower.rowsIgnored.insert(t.toLower());
    for (const QString& t : options.valuesIgnored)
        lower.valuesIgnored.insert(t.toLower());
    const QList<Relation> relations = c.isSQLite() ? readSQLite(c, shape) : readPostgres(c, shape);
    for (const Relation& r : relations)
        readRows(c, r, lower, shape);
    return shape;
}

// Walks through the names found in either map, sorted and without duplicates, so an item on one
// side only is reported against "nothing". An empty list means the two shapes are equal.
QStringList CompareAccountShapes(const QMap<QString, QString>& expected, const QMap<QString, QString>& got) {
    QStringList items = expected.keys() + got.keys();
    items.sort();
    items.removeDuplicates();
    QStringList out;
    for (const QString& item : items) {
        const auto e = expected.constFind(item), g = got.constFind(item);
        if (e != expected.constEnd() && g != got.constEnd() && e.value() == g.value()) continue;
        // All three texts go in with a single arg call, so a "%1" inside a row's value is not
        // taken for a placeholder.
        out << QStringLiteral("%1: expected %2 vs got %3")
                   .arg(item, e == expected.constEnd() ? QStringLiteral("nothing") : e.value(),
                        g == got.constEnd() ? QStringLiteral("nothing") : g.value());
    }
    return out;
}
