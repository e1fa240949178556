/*
 * Shows the detail rows of one master record in a read-only grid and stores them back as a whole.
 * A DetailSectionDef supplies the query, the columns and the target table; open() fills the
 * dataset that the grid displays, appendRow() and removeCurrentRow() alter it in memory, and
 * write() replaces the stored rows with it. setDefinition() has to come before open(), which runs
 * the definition's statement. write() leaves the modified state alone, so acceptChanges() must
 * follow a successful save, while cancelChanges() drops the edits.
 */
#include "core/ui/DetailSection.h"

#include "core/Language.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QHash>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// A written field's value as text: a number column holds a Decimal, which
// QVariant cannot turn into text by itself.
QString keyText(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    return v.toString();
}
} // namespace

// The dataset and the grid are children of this widget, so Qt deletes them with it. Sorting is
// off, so a title click cannot reorder the rows.
TDetailSection::TDetailSection(QWidget* parent) : QWidget(parent) {
    m_rows = new DataSet(this);
    m_rows->setObjectName(QStringLiteral("dtsDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dbgDetail"));
    m_grid->setDataSet(m_rows);
    m_grid->setReadOnly(true);
    m_grid->setSortingEnabled(false);
    layout->addWidget(m_grid);
}

void TDetailSection::setDefinition(const DetailSectionDef& def) {
    m_def = def;
    m_grid->setColumns(def.columns);
}

void TDetailSection::open(Connection& c, const QString& masterKey) {
    // Cleared first so that, if the query throws, write() returns early instead of deleting stored
    // rows that were never loaded.
    m_opened = false;
    m_rows->close();
    m_rows->open(c, m_def.statement, {masterKey});
    m_opened = true;
    m_changed = false;
    m_grid->setColumns(m_def.columns);
}

// The flag covers rows added or removed here; the dataset's own state covers any other change to
// it.
bool TDetailSection::isModified() const {
    return m_changed || (m_rows->isActive() && m_rows->isModified());
}

// First-field texts in row order, neither trimmed nor stripped of empties; appendRow() uses them
// to detect duplicates.
QStringList TDetailSection::keys() const {
    QStringList out;
    if (!m_rows->isActive() || m_def.writeFields.isEmpty()) return out;
    const int f = m_rows->fieldIndex(m_def.writeFields.first());
    if (f < 0) return out;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        out << keyText(m_rows->valueAt(r, f));
    return out;
}

// Returns false, changing nothing, when the section is not editable, not open, or already shows
// the given first-field value. That test compares exact text; write() applies the looser
// comparison. Entries naming no dataset field are ignored.
bool TDetailSection::appendRow(const QVariantMap& values) {
    if (!m_editable || !m_rows->isActive() || m_def.writeFields.isEmpty()) return false;
    const QString first = m_def.writeFields.first();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (it.key().compare(first, Qt::CaseInsensitive) == 0 && keys().contains(keyText(it.value())))
            return false; // shown already
    m_rows->append();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        if (m_rows->hasField(it.key())) m_rows->setValue(it.key(), it.value());
    m_rows->post();
    m_changed = true;
    emit changed();
    return true;
}

bool TDetailSection::removeCurrentRow() {
    if (!m_editable || !m_rows->isActive() || m_rows->currentRow() < 0) return false;
    m_rows->remove();
    m_changed = true;
    emit changed();
    return true;
}

// Deletes the master's stored rows and inserts the shown ones, even if nothing changed. Any
// failure throws DbError before the commit.
void TDetailSection::write(Connection& c, const QString& masterKey) {
    // Rows never read are not "no rows": the stored ones stay.
    if (!m_opened || !m_rows->isActive()) return;
    const DetailSectionDef& d = m_def;
    // Table and column names go into the SQL text because placeholders can stand only for values,
    // hence the identifier check.
    if (!IsSafeIdentifier(d.table) || !IsSafeIdentifier(d.masterKeyField) || d.writeFields.isEmpty())
        throw DbError(QStringLiteral("invalid detail table: %1.%2").arg(d.table, d.masterKeyField));
    for (const QString& f : d.writeFields)
        if (!IsSafeIdentifier(f)) throw DbError(QStringLiteral("invalid detail column: %1").arg(f));
    if (m_rows->isActive()) m_rows->post();

    TransactionGuard guard(c); // nested in the editor's: a savepoint
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(d.table, d.masterKeyField), {masterKey}).finish();
    // One placeholder for the master key plus one per written field: two fields give "?, ?, ?".
    QStringList marks(d.writeFields.size() + 1, QStringLiteral("?"));
    QSqlQuery insert = c.prepare(QStringLiteral("INSERT INTO %1(%2, %3) VALUES(%4)")
                                     .arg(d.table, d.masterKeyField, d.writeFields.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))));
    QVector<int> fields;
    for (const QString& f : d.writeFields) {
        const int i = m_rows->fieldIndex(f);
        if (i < 0) throw DbError(QStringLiteral("detail rows lack the column %1").arg(f));
        fields << i;
    }
    // A valid emptyFirstValue selects keyed mode: an empty first value is replaced by it and a
    // duplicate is an error. Otherwise empty and duplicate rows are silently skipped.
    const bool keyed = d.emptyFirstValue.isValid();
    QHash<QString, int> written; // first value -> row shown (1-based)
    for (int r = 0; r < m_rows->rowCount(); ++r) {
        QVariant first = m_rows->valueAt(r, fields.first());
        QString key = keyText(first).trimmed();
        if (keyed && (first.isNull() || key.isEmpty())) {
            first = d.emptyFirstValue;
            key = keyText(first).trimmed();
        }
        if (keyed) {
            // "1" and "1.00" are one start: compared as numbers when they are.
            bool isNumber = false;
            const Decimal number = Decimal::fromString(key, &isNumber);
            if (isNumber) key = number.toString();
        }
        if (first.isNull() || key.isEmpty()) continue;
        if (const auto seen = written.constFind(key); seen != written.constEnd()) {
            if (!keyed) continue;
            // With emptyFirstValue 0, a first row "0" and an empty second row both get key "0", so
            // row 2 is reported as repeating row 1.
            throw DbError(TranslateText(QStringLiteral("第%1行的%2【%3】与第%4行重复，不能保存。"))
                              .arg(r + 1)
                              .arg(TranslateText(d.firstCaption), keyText(first).trimmed())
                              .arg(*seen));
        }
        // Skipped rows still count in r, so the numbers in the message match the grid's rows.
        written.insert(key, r + 1);
        insert.bindValue(0, masterKey);
        insert.bindValue(1, BindableValue(c, first));
        // Starts at 1 because the first field is already bound, possibly with its replacement;
        // fields[1] goes to position 2, after the master key.
        for (int i = 1; i < fields.size(); ++i)
            insert.bindValue(i + 1, BindableValue(c, m_rows->valueAt(r, fields[i])));
        c.execPrepared(insert);
    }
    insert.finish();
    guard.commit();
}

void TDetailSection::acceptChanges() {
    if (m_rows->isActive()) m_rows->acceptChanges();
    m_changed = false;
}

void TDetailSection::cancelChanges() {
    if (m_rows->isActive()) m_rows->cancelAll();
    m_changed = false;
}

// Only opens or closes appendRow() and removeCurrentRow(); write() does not consult it.
void TDetailSection::setEditable(bool editable) {
    m_editable = editable;
    m_grid->setReadOnly(true); // rows change through the section's operations only
}
