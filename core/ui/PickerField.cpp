/*
 * Edits a record key through a code box, a read-only name box and a pick button. A typed code goes
 * to the lookup table first and to the selector when that gives no single row; the button goes
 * straight to the selector. Both roads end in take, which shows the row, writes it to the bound
 * dataset and emits picked. m_value holds the last accepted row, which the boxes return to when a
 * choice fails, and m_resolving keeps dataset refreshes and focus changes from re-entering while a
 * choice or a write is under way.
 */
#include "core/ui/PickerField.h"
#include "core/ActionErrors.h"

#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/ui/uSelect.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

PickerOpener SelectorOpener(std::function<TfrmSelect*(QWidget* owner)> make) {
    return [make](QWidget* owner, const QString& typed) -> std::optional<PickedRow> {
        // The selector is owned here and destroyed on return, so its results are copied into the
        // row first.
        std::unique_ptr<TfrmSelect> selector(make(owner));
        if (!selector) return std::nullopt;
        selector->strCodeFieldValue = typed.trimmed();
        selector->exec();
        if (!selector->blnSelect) return std::nullopt;
        return PickedRow{selector->returnKeyValue, selector->returnCodeValue, selector->returnNameValue};
    };
}

std::optional<PickedRow> LookupPickedRow(Connection& c, const PickerLookup& lookup, const QString& code) {
    // Table and column names cannot be bound as parameters and go into the statement as text, so
    // each must pass the identifier check; the code itself is bound.
    for (const QString& name : {lookup.table, lookup.keyField, lookup.codeField, lookup.nameField})
        if (!IsSafeIdentifier(name)) throw DbError(QStringLiteral("invalid picker lookup name: %1").arg(name));
    // Case and outer blanks are ignored on both sides, so " ab1" finds "AB1".
    QSqlQuery q = c.query(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE UPPER(TRIM(%2))=UPPER(TRIM(?)) ORDER BY %1")
                              .arg(lookup.keyField, lookup.codeField, lookup.nameField, lookup.table),
                          {code});
    if (!q.next()) return std::nullopt;
    // Copied before the second next(), which moves the query off this row.
    PickedRow row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    // Two rows of one code: the operator chooses in the selector.
    if (q.next()) return std::nullopt;
    return row;
}

TDBPickerField::TDBPickerField(QWidget* parent)
    : QWidget(parent), m_key(this, [this] { refreshFromData(); }, [](const QString&) {}) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("edtCode"));
    m_code->setMaximumWidth(110);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnPick"));
    m_button->setText(QStringLiteral("..."));
    // The button never takes the focus, so pressing it does not first "leave" the code.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_code);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_button);
    // Giving the focus to the whole field puts the cursor in the code box.
    setFocusProxy(m_code);
    // editingFinished comes on Enter and again on leaving the box; the second call finds the code
    // already accepted and does nothing.
    connect(m_code, &QLineEdit::editingFinished, this, [this] { resolveTyped(); });
    connect(m_button, &QToolButton::clicked, this, [this] { openPicker(); });
}

Connection& TDBPickerField::connection() const {
    return m_connection ? *m_connection : MainConnection();
}

void TDBPickerField::setDataFields(DataSet* dataSet, const QString& keyField, const QString& codeField,
                                   const QString& nameField) {
    m_codeField = codeField;
    m_nameField = nameField;
    m_key.bind(dataSet, keyField);
    refreshFromData();
}

void TDBPickerField::setDataField(DataSet* dataSet, const QString& fieldName) {
    // Keeps the code and name columns set earlier and changes only the key's binding.
    setDataFields(dataSet, fieldName, m_codeField, m_nameField);
}

void TDBPickerField::refreshFromData() {
    // take writes the key before the code and name; a refresh between those writes would read the
    // new key beside the old code.
    if (m_resolving) return;
    DataSet* ds = m_key.dataSet();
    // An unbound field keeps the value it holds; only its read-only state is brought up to date.
    if (!ds) {
        applyReadOnly();
        return;
    }
    PickedRow row;
    row.key = m_key.value().isNull() ? QString() : m_key.value().toString();
    const bool rowShown = ds->isActive() && ds->currentRow() >= 0;
    if (rowShown && !m_codeField.isEmpty() && ds->hasField(m_codeField)) row.code = ds->text(m_codeField);
    if (rowShown && !m_nameField.isEmpty() && ds->hasField(m_nameField)) row.name = ds->text(m_nameField);
    // The dataset holds the key alone: the code and name come from the table.
    if (!row.key.isEmpty() && row.code.isEmpty() && !m_lookup.table.isEmpty()) {
        try {
            row.code = LookupFieldValue(connection(), m_lookup.table, m_lookup.keyField, m_lookup.codeField, row.key);
            row.name = LookupFieldValue(connection(), m_lookup.table, m_lookup.keyField, m_lookup.nameField, row.key);
        } catch (const DbError&) {
            // Shown by its key only; the save reports what is wrong with the connection.
        }
    }
    // Without a lookup table the key stands in for the code, so a key "7" with no code shows as
    // "7".
    if (row.code.isEmpty() && !row.key.isEmpty() && m_lookup.table.isEmpty()) row.code = row.key;
    // Becomes the accepted row, so leaving the box without typing compares equal in resolveTyped.
    m_value = row;
    show(row);
    applyReadOnly();
}

void TDBPickerField::show(const PickedRow& row) {
    m_code->setText(row.code);
    m_name->setText(row.name);
}

void TDBPickerField::take(const PickedRow& row) {
    m_value = row;
    show(row);
    if (DataSet* ds = m_key.dataSet(); ds && ds->isActive()) {
        m_resolving = true;
        try {
            // Empty parts are stored as null, not as empty text.
            const QVariant key = row.key.isEmpty() ? QVariant() : QVariant(row.key);
            m_key.write(key);
            if (ds->currentRow() >= 0) {
                if (!m_codeField.isEmpty() && ds->hasField(m_codeField))
                    ds->setValue(m_codeField, row.code.isEmpty() ? QVariant() : QVariant(row.code));
                if (!m_nameField.isEmpty() && ds->hasField(m_nameField))
                    ds->setValue(m_nameField, row.name.isEmpty() ? QVariant() : QVariant(row.name));
            }
        } catch (...) {
            // Left set, the flag would make later refreshes and typed codes be ignored.
            m_resolving = false;
            throw;
        }
        m_resolving = false;
    }
    // Emitted after the writes and with the flag cleared, so a handler sees the dataset filled and
    // can trigger a refresh.
    emit picked(row);
}

void TDBPickerField::setValue(const PickedRow& row) {
    take(row);
}

void TDBPickerField::clearValue() {
    // Counts as a choice: nulls are written to the bound fields and picked is emitted with an
    // empty row.
    take(PickedRow{});
}

// Empties only the display and the held row; unlike clearValue it leaves the dataset alone and
// emits nothing.
void TDBPickerField::resetValue() {
    m_value = PickedRow{};
    show(m_value);
}

void TDBPickerField::resolveTyped() {
    if (m_resolving || isDataReadOnly()) return;
    const QString typed = m_code->text().trimmed();
    // Blanks around the code are no change, but case is: "a01" over "A01" is looked up again.
    if (typed == m_value.code.trimmed()) return;
    if (typed.isEmpty()) {
        clearValue();
        return;
    }
    std::optional<PickedRow> found;
    if (!m_lookup.table.isEmpty()) {
        try {
            found = LookupPickedRow(connection(), m_lookup, typed);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
            show(m_value);
            return;
        }
    }
    if (!found && m_opener) {
        m_resolving = true; // the selector takes the focus: leaving again is no new code
        found = m_opener(window(), typed);
        m_resolving = false;
    }
    if (found) {
        take(*found);
        return;
    }
    // Nothing was found or the selector was cancelled. With "A01" accepted and "B2" typed, the box
    // returns to "A01" and unresolved carries "B2".
    show(m_value);
    emit unresolved(typed);
}

void TDBPickerField::openPicker() {
    if (!m_opener || isDataReadOnly()) return;
    // The button takes no focus, so text still being typed has not been resolved yet and is passed
    // on; an unchanged code is passed as empty.
    const QString typed = m_code->text().trimmed() == m_value.code.trimmed() ? QString() : m_code->text();
    m_resolving = true;
    const std::optional<PickedRow> chosen = m_opener(window(), typed);
    m_resolving = false;
    if (chosen) take(*chosen);
    else show(m_value);
    m_code->setFocus();
}

void TDBPickerField::commitEdit() {
    // Resolves text still waiting in the box when the focus has not left it.
    resolveTyped();
}

void TDBPickerField::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

bool TDBPickerField::isDataReadOnly() const {
    if (m_ownReadOnly || !isEnabled()) return true;
    if (!m_key.dataSet()) return false; // unbound: holds its own value
    // A bound field can be edited only while its binding is active and the dataset field accepts
    // writes.
    return !m_key.active() || m_key.fieldReadOnly();
}

void TDBPickerField::applyReadOnly() {
    const bool ro = isDataReadOnly();
    m_code->setReadOnly(ro);
    m_button->setEnabled(!ro);
}

void TDBPickerField::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The enabled state is part of isDataReadOnly, and the button was switched off explicitly, so
    // it has to be recomputed when the field is enabled again.
    if (e->type() == QEvent::EnabledChange) applyReadOnly();
}
