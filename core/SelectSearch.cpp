/*
 * Builds bound LIKE conditions from column names and text, and merges them into a dictionary
 * statement. The keyword and preset functions go through ContainsCondition, while
 * TreeCodeCondition builds a prefix pattern itself. Both pass the column through checked() first,
 * because a column name becomes part of the SQL text and cannot be bound. SelectStatementText then
 * takes the finished condition.
 */
#include "core/SelectSearch.h"

#include "core/db/Connection.h"

#include <QStringList>

bool IsColumnReference(const QString& column) {
    const QStringList parts = column.split(QLatin1Char('.'));
    // One part is a bare column and two are a qualified one, so "a.Name" can pass but "x.a.Name"
    // is refused.
    if (parts.isEmpty() || parts.size() > 2) return false;
    for (const QString& p : parts)
        if (!IsSafeIdentifier(p)) return false;
    return true;
}

namespace {
const QString& checked(const QString& column) {
    if (!IsColumnReference(column)) throw DbError(QStringLiteral("not a column name: \"%1\"").arg(column));
    return column;
}
} // namespace

Condition ContainsCondition(const Dialect& d, const QString& column, const QString& fragment) {
    const QString text = fragment.trimmed();
    if (text.isEmpty()) return Condition();
    return Condition(d.likeCI(checked(column)), {Dialect::containsPattern(text)});
}

Condition SelectSearchCondition(const Dialect& d, const QString& codeColumn, const QString& nameColumn,
                                SelectSearchKind kind, const QString& keyword) {
    switch (kind) {
    case SelectSearchKind::Code:
        return ContainsCondition(d, codeColumn, keyword);
    case SelectSearchKind::Name:
        return ContainsCondition(d, nameColumn, keyword);
    case SelectSearchKind::CodeOrName:
        break;
    }
    return ContainsCondition(d, codeColumn, keyword) || ContainsCondition(d, nameColumn, keyword);
}

Condition SelectPresetCondition(const Dialect& d, const QString& codeColumn, const QString& nameColumn,
                                const QString& code, const QString& name) {
    return ContainsCondition(d, codeColumn, code) || ContainsCondition(d, nameColumn, name);
}

Condition TreeCodeCondition(const Dialect& d, const QString& autoCodeColumn, const QString& autoCode) {
    // Unlike a typed fragment, the tree code is used untrimmed.
    if (autoCode.isEmpty()) return Condition();
    return Condition(d.likeCI(checked(autoCodeColumn)), {Dialect::startsPattern(autoCode)});
}

QString SelectStatementText(const QString& dictionaryStatement, const Condition& where) {
    if (dictionaryStatement.contains(QLatin1String("%s"), Qt::CaseInsensitive))
        return FillStatement(dictionaryStatement, where);
    // A semicolon left at the end would stand inside the parentheses of the derived table and
    // break the statement: "SELECT a FROM t;;" is wrapped as "SELECT a FROM t".
    QString inner = dictionaryStatement.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    return QStringLiteral("SELECT * FROM (%1) sel WHERE %2").arg(inner, where.whereText());
}
