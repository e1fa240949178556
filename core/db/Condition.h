#pragma once
// A WHERE fragment as a value: SQL text with "?" placeholders plus the values
// bound to them, in order. Conditions are combined, never concatenated with
// user text: a typed value only ever travels in values().

#include <QString>
#include <QVariantList>

class Condition {
public:
    Condition() = default;
    explicit Condition(const QString& text, const QVariantList& values = {}) : m_text(text), m_values(values) {}

    // " 1=1 ": the condition that keeps every row.
    static Condition all() { return Condition(QStringLiteral("1=1")); }
    // column = ?
    static Condition equals(const QString& column, const QVariant& value) {
        return Condition(column + QStringLiteral("=?"), {value});
    }

    const QString& text() const { return m_text; }
    const QVariantList& values() const { return m_values; }
    bool isEmpty() const { return m_text.trimmed().isEmpty(); }

    // Both conditions hold; each side is bracketed so an OR inside one side
    // never escapes the other. An empty side is left out.
    Condition operator&&(const Condition& other) const { return join(other, QStringLiteral("AND")); }
    Condition operator||(const Condition& other) const { return join(other, QStringLiteral("OR")); }
    Condition& operator&=(const Condition& other) { return *this = *this && other; }

    // The text for a WHERE clause: the condition, or "1=1" when empty.
    QString whereText() const { return isEmpty() ? QStringLiteral("1=1") : m_text; }

private:
    Condition join(const Condition& other, const QString& op) const {
        if (other.isEmpty())
            return *this;
        if (isEmpty())
            return other;
        QVariantList v = m_values;
        v += other.m_values;
        return Condition(QStringLiteral("(%1) %2 (%3)").arg(m_text, op, other.m_text), v);
    }

    QString m_text;
    QVariantList m_values;
};

// Fills the one "%s" of a dictionary statement with a condition, bracketed,
// so that a condition joined by OR never escapes the statement's own WHERE.
// The statement's own text is kept whole (GROUP BY or ORDER BY may follow
// "%s"), except that "%%" stands for one percent sign. Returns the SQL text;
// the condition's values are bound by the caller. Only a "%s" outside quoted
// literals and names is the placeholder (StatementPlaceholderAt), so
// "LIKE '%Sample%' AND %s" keeps its pattern.
QString FillStatement(const QString& statement, const Condition& where);
// Where the placeholder "%s" of a statement stands, outside quoted literals
// and names; -1 when there is none.
int StatementPlaceholderAt(const QString& statement);
