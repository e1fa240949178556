/*
 * Ties Qt input widgets to one field of a dataset's current row. Each widget holds a
 * DataFieldLink: dataset signals run the link's refresh, which calls the widget's refreshFromData,
 * and the operator's changes go back through the link's write. The link's m_refreshing flag is set
 * in both directions, so an echo of a write does not repaint the widget and a repaint is not
 * written back. Until setDataField has bound an existing field of an active dataset, a widget
 * counts as read-only.
 */
#include "core/ui/DataControls.h"

#include "core/db/DataSetModel.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <stdexcept>

namespace {
// An invalid QVariant (no field or no row) and a null field value are treated alike, as empty.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Keys that move on rather than change the value.
bool isNavigationKey(const QKeyEvent* e) {
    // Read-only combos still pass these keys on to QComboBox, so the keyboard can leave them.
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

const QDate kNullDate(1900, 1, 1);
} // namespace

// ---- the link ---------------------------------------------------------------------------------

DataFieldLink::DataFieldLink(QObject* owner, Refresh refresh, Error error)
    : m_owner(owner), m_refresh(std::move(refresh)), m_error(std::move(error)) {}

// The connected lambdas capture this link, while their context object is the owning widget, whose
// QObject part outlives its members. Disconnecting here keeps a late dataset signal from reaching
// a destroyed link.
DataFieldLink::~DataFieldLink() {
    disconnectAll();
}

void DataFieldLink::disconnectAll() {
    for (const auto& c : m_connections)
        QObject::disconnect(c);
    m_connections.clear();
}

void DataFieldLink::bind(DataSet* dataSet, const QString& fieldName) {
    // Without this, binding again would leave the former dataset refreshing the control as well.
    disconnectAll();
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        // While the dataset holds its controls back, the reset that ends it refreshes them.
        auto again = [this] {
            if (m_dataSet && m_dataSet->controlsDisabled()) return;
            refresh();
        };
        m_connections << QObject::connect(dataSet, &DataSet::reset, m_owner, again)
                      << QObject::connect(dataSet, &DataSet::currentChanged, m_owner, again)
                      << QObject::connect(dataSet, &DataSet::stateChanged, m_owner, again)
                      << QObject::connect(dataSet, &DataSet::rowRemoved, m_owner, again)
                      << QObject::connect(dataSet, &DataSet::rowChanged, m_owner, [this](int row) {
                             // A change in another row does not affect what the control shows.
                             if (m_dataSet && row == m_dataSet->currentRow()) refresh();
                         });
    }
    // Shows the new field's value and read-only state at once, or clears the control when dataSet
    // is null.
    refresh();
}

int DataFieldLink::fieldIndex() const {
    // The index is looked up afresh on each call, so it follows a dataset that is reopened with
    // other columns. -1 stands for no dataset, an inactive one or no field name.
    if (!m_dataSet || !m_dataSet->isActive() || m_fieldName.isEmpty()) return -1;
    return m_dataSet->fieldIndex(m_fieldName);
}

bool DataFieldLink::active() const {
    return fieldIndex() >= 0;
}

QVariant DataFieldLink::value() const {
    const int f = fieldIndex();
    if (f < 0 || m_dataSet->currentRow() < 0) return QVariant();
    return m_dataSet->value(f);
}

FieldDef DataFieldLink::field() const {
    const int f = fieldIndex();
    return f < 0 ? FieldDef() : m_dataSet->field(f);
}

bool DataFieldLink::fieldReadOnly() const {
    const int f = fieldIndex();
    // A missing field counts as read-only, which is what locks an unbound control.
    return f < 0 || m_dataSet->field(f).readOnly;
}

// Stores the control's value in the current row, first appending a row when there is none. Returns
// false when there is no field, when a refresh is running or when setValue throws; that last case
// also restores the stored value on screen and reports the message. An exception from append is
// passed on to the caller instead.
bool DataFieldLink::write(const QVariant& v) {
    const int f = fieldIndex();
    if (f < 0 || m_refreshing) return false;
    if (m_dataSet->currentRow() < 0) {
        // Clearing a control on an empty dataset must not create a blank row.
        if (isNullValue(v)) return true;
        // The new row's echo would blank what the operator is typing.
        m_refreshing = true;
        try {
            m_dataSet->append();
        } catch (...) {
            m_refreshing = false;
            throw;
        }
        m_refreshing = false;
    } else if (isNullValue(v) && isNullValue(m_dataSet->value(f))) {
        // Null over null leaves the dataset untouched and still counts as success.
        return true;
    }
    // The control already shows what it writes; the dataset's echo must not
    // set its text again (that would move the caret while typing).
    m_refreshing = true;
    try {
        m_dataSet->setValue(f, v);
    } catch (const std::exception& e) {
        // The flag has to be cleared before refresh(), which otherwise returns at once and leaves
        // the rejected value on screen.
        m_refreshing = false;
        refresh();
        if (m_error) m_error(QString::fromUtf8(e.what()));
        return false;
    }
    m_refreshing = false;
    return true;
}

void DataFieldLink::refresh() {
    // Stops re-entry: signals raised while the control is being filled, or while write() is
    // storing, end here.
    if (m_refreshing) return;
    m_refreshing = true;
    if (m_refresh) m_refresh();
    m_refreshing = false;
}

// ---- edit ---------------------------------------------------------------------------------------

TsuiDBEdit::TsuiDBEdit(QWidget* parent)
    : QLineEdit(parent), m_link(
                             this, [this] { refreshFromData(); },
                             [this](const QString& m) { emit editFailed(m); }) {
    // textEdited is emitted for the operator's typing but not for setText, so a refresh does not
    // come back as a write. An emptied text field is stored as null, not as an empty string.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (writesWhileTyping() && !m_masked) m_link.write(text.isEmpty() ? QVariant() : QVariant(text));
    });
    // Fields that are not text are stored here, when Enter is pressed or focus leaves, so a
    // half-typed number such as "-" does not reach the dataset.
    connect(this, &QLineEdit::editingFinished, this, [this] { commitEdit(); });
    applyReadOnly();
}

// A number shows its declared places ("12.50"), as the operator typed it in;
// money shows as every grid shows it, with two places (more only where the
// value has them), whatever scale its column is stored or summed with.
QString TsuiDBEdit::shownText() const {
    // The mask has a fixed length, so it does not reveal how long the value is or whether there is
    // one.
    if (m_masked) return QStringLiteral("******");
    if (!m_link.active() || m_link.dataSet()->currentRow() < 0) return QString();
    const FieldDef f = m_link.field();
    if ((f.type == FieldType::Decimal || f.type == FieldType::Integer) && IsMoneyFieldName(f.name) &&
        !m_link.dataSet()->isNull(dataField()))
        return DecimalDisplayText(m_link.dataSet()->asDecimal(dataField()), f.name);
    if (f.type == FieldType::Decimal && f.scale >= 0 && !m_link.dataSet()->isNull(dataField()))
        return m_link.dataSet()->asDecimal(dataField()).toString(f.scale);
    return m_link.dataSet()->text(dataField());
}

bool TsuiDBEdit::writesWhileTyping() const {
    return m_link.field().type == FieldType::Text;
}

void TsuiDBEdit::commitEdit() {
    if (m_masked || writesWhileTyping() || isReadOnly() || !m_link.active()) return;
    // Compares with the displayed text, not the stored value. A stored 12.345678 with scale 2
    // shows as "12.35"; without this test, merely leaving the field would overwrite it with 12.35.
    if (text() == shownText()) return;
    m_link.write(text().trimmed().isEmpty() ? QVariant() : QVariant(text().trimmed()));
}

void TsuiDBEdit::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBEdit::refreshFromData() {
    const FieldDef f = m_link.field();
    // Setting the length lays the text out again even when it is the same.
    const int maxLen = f.type == FieldType::Text && f.size > 0 && !m_masked ? f.size : 32767;
    // The limit must be set before the text, because setText cuts off at the limit of the field
    // bound before. 32767 is QLineEdit's own default; it also applies while masked, so a field of
    // size 3 still shows all six asterisks.
    if (maxLength() != maxLen) setMaxLength(maxLen);
    const QString shown = shownText();
    // Setting an equal text again would move the caret to the end.
    if (text() != shown) setText(shown);
    applyReadOnly();
}

void TsuiDBEdit::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBEdit::setMasked(bool masked) {
    if (m_masked == masked) return;
    m_masked = masked;
    // Text, length limit and read-only state all depend on the mask, and the refresh renews all
    // three.
    refreshFromData();
}

void TsuiDBEdit::applyReadOnly() {
    setReadOnly(m_masked || m_ownReadOnly || m_link.fieldReadOnly());
}

// ---- combo --------------------------------------------------------------------------------------

TsuiDBComboBox::TsuiDBComboBox(QWidget* parent)
    : QComboBox(parent), m_link(
                             this, [this] { refreshFromData(); },
                             [this](const QString& m) { emit editFailed(m); }) {
    // activated comes from the operator's choice, not from setCurrentIndex, so filling or
    // refreshing the list writes nothing here.
    connect(this, &QComboBox::activated, this, [this](int) { writeCurrent(); });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
        // The text also changes when code sets it; requiring focus limits this path to the
        // operator's typing. In keyed mode typed text is not a key, so it is not written.
        if (isEditable() && !m_keyed && hasFocus()) writeCurrent();
    });
    applyReadOnly();
}

void TsuiDBComboBox::addKeyItem(const QString& text, const QVariant& key) {
    m_keyed = true;
    addItem(text, key);
    // The field's key may belong to the entry just added, so the selection is looked up again.
    refreshFromData();
}

void TsuiDBComboBox::setKeyItems(const QStringList& texts, const QVariantList& keys) {
    clear();
    m_keyed = true;
    for (int i = 0; i < texts.size(); ++i)
        addItem(texts[i], i < keys.size() ? keys[i] : QVariant(texts[i]));
    refreshFromData();
}

void TsuiDBComboBox::writeCurrent() {
    if (m_effectiveReadOnly || m_link.refreshing()) return;
    if (m_keyed) {
        const int i = currentIndex();
        m_link.write(i < 0 ? QVariant() : itemData(i));
    } else {
        const QString t = currentText();
        m_link.write(t.isEmpty() ? QVariant() : QVariant(t));
    }
}

void TsuiDBComboBox::commitEdit() {
    // Stores free text that was changed without being written, for example while the combo had no
    // focus. The comparison avoids writing an unchanged value.
    if (isEditable() && !m_keyed && !m_effectiveReadOnly && m_link.active() &&
        m_link.value().toString() != currentText())
        writeCurrent();
}

void TsuiDBComboBox::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBComboBox::refreshFromData() {
    const QVariant v = m_link.value();
    // Selecting the entry must not emit signals that would write the value back.
    const QSignalBlocker block(this);
    if (m_keyed) {
        int found = -1;
        if (!isNullValue(v))
            for (int i = 0; i < count() && found < 0; ++i)
                if (itemData(i).toString() == v.toString()) found = i;
        setCurrentIndex(found);
    } else {
        const QString t = isNullValue(v) ? QString() : v.toString();
        const int i = findText(t);
        if (i >= 0)
            setCurrentIndex(i);
        else if (isEditable())
            setEditText(t);
        else
            setCurrentIndex(-1);
    }
    applyReadOnly();
}

void TsuiDBComboBox::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBComboBox::applyReadOnly() {
    // QComboBox has no read-only mode of its own, so this flag is checked in showPopup,
    // keyPressEvent, wheelEvent and writeCurrent.
    m_effectiveReadOnly = m_ownReadOnly || m_link.fieldReadOnly();
    if (QLineEdit* e = lineEdit()) e->setReadOnly(m_effectiveReadOnly);
}

void TsuiDBComboBox::showPopup() {
    if (!m_effectiveReadOnly) QComboBox::showPopup();
}

void TsuiDBComboBox::keyPressEvent(QKeyEvent* e) {
    if (m_effectiveReadOnly && !isNavigationKey(e)) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TsuiDBComboBox::wheelEvent(QWheelEvent* e) {
    if (m_effectiveReadOnly) {
        // An ignored wheel event goes on to the parent, so a surrounding scroll area can still
        // scroll.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

// ---- lookup combo -----------------------------------------------------------------------------------

TsuiDBLookupCombo::TsuiDBLookupCombo(QWidget* parent)
    : QComboBox(parent), m_link(
                             this, [this] { refreshFromData(); },
                             [this](const QString& m) { emit editFailed(m); }) {
    connect(this, &QComboBox::activated, this, [this](int) { writeCurrent(); });
    applyReadOnly();
}

void TsuiDBLookupCombo::setListSource(DataSet* list, const QString& keyField, const QString& listField) {
    // Drops the former list's signals, so changes there no longer reload this combo.
    for (const auto& c : m_listConnections)
        disconnect(c);
    m_listConnections.clear();
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        // Any change to the list rebuilds all entries, as captions and keys are copies taken from
        // its rows.
        auto reload = [this] { loadItems(); };
        m_listConnections << connect(list, &DataSet::reset, this, reload)
                          << connect(list, &DataSet::rowInserted, this, reload)
                          << connect(list, &DataSet::rowRemoved, this, reload)
                          << connect(list, &DataSet::rowChanged, this, reload);
    }
    loadItems();
}

void TsuiDBLookupCombo::setAllowEmpty(bool allow) {
    m_allowEmpty = allow;
    loadItems();
}

void TsuiDBLookupCombo::loadItems() {
    // A list signal that arrives during the rebuild must not clear the half-filled combo.
    if (m_loading) return;
    m_loading = true;
    {
        const QSignalBlocker block(this);
        clear();
        // The blank entry has to come first: refreshFromData selects index 0 for a null value.
        if (m_allowEmpty) addItem(QString(), QVariant());
        if (m_list && m_list->isActive() && m_list->hasField(m_keyField) && m_list->hasField(m_listField)) {
            const int k = m_list->fieldIndex(m_keyField);
            const int t = m_list->fieldIndex(m_listField);
            for (int r = 0; r < m_list->rowCount(); ++r)
                addItem(m_list->textAt(r, t), m_list->valueAt(r, k));
        }
    }
    m_loading = false;
    // clear() lost the selection, so it is found again from the field's value.
    refreshFromData();
}

QVariant TsuiDBLookupCombo::currentKey() const {
    const int i = currentIndex();
    // The blank entry and no selection both give an invalid QVariant, which is stored as null.
    return i < 0 ? QVariant() : itemData(i);
}

void TsuiDBLookupCombo::writeCurrent() {
    if (m_effectiveReadOnly || m_link.refreshing()) return;
    m_link.write(currentKey());
}

void TsuiDBLookupCombo::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBLookupCombo::refreshFromData() {
    const QVariant v = m_link.value();
    const QSignalBlocker block(this);
    int found = -1;
    if (!isNullValue(v))
        for (int i = 0; i < count() && found < 0; ++i)
            if (!isNullValue(itemData(i)) && itemData(i).toString() == v.toString()) found = i;
    if (found < 0 && m_allowEmpty && isNullValue(v)) found = 0;
    setCurrentIndex(found);
    applyReadOnly();
}

void TsuiDBLookupCombo::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBLookupCombo::applyReadOnly() {
    m_effectiveReadOnly = m_ownReadOnly || m_link.fieldReadOnly();
}

void TsuiDBLookupCombo::showPopup() {
    if (!m_effectiveReadOnly) QComboBox::showPopup();
}

void TsuiDBLookupCombo::keyPressEvent(QKeyEvent* e) {
    if (m_effectiveReadOnly && !isNavigationKey(e)) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void TsuiDBLookupCombo::wheelEvent(QWheelEvent* e) {
    if (m_effectiveReadOnly) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

// ---- memo ---------------------------------------------------------------------------------------------

TsuiDBMemo::TsuiDBMemo(QWidget* parent)
    : QPlainTextEdit(parent), m_link(
                                  this, [this] { refreshFromData(); },
                                  [this](const QString& m) { emit editFailed(m); }) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for changes made by code, unlike QLineEdit's textEdited, so
        // refreshes and read-only states are ruled out here.
        if (m_link.refreshing() || isReadOnly()) return;
        const QString t = toPlainText();
        m_link.write(t.isEmpty() ? QVariant() : QVariant(t));
    });
    applyReadOnly();
}

void TsuiDBMemo::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBMemo::refreshFromData() {
    const QVariant v = m_link.value();
    const QString shown = isNullValue(v) ? QString() : m_link.dataSet()->text(dataField());
    // setPlainText resets the caret and the undo history, so an equal text is left alone.
    if (toPlainText() != shown) {
        const QSignalBlocker block(this);
        setPlainText(shown);
    }
    applyReadOnly();
}

void TsuiDBMemo::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBMemo::applyReadOnly() {
    setReadOnly(m_ownReadOnly || m_link.fieldReadOnly());
}

// ---- date ---------------------------------------------------------------------------------------------

TsuiDBDateEdit::TsuiDBDateEdit(QWidget* parent)
    : QDateEdit(parent), m_link(
                             this, [this] { refreshFromData(); },
                             [this](const QString& m) { emit editFailed(m); }) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(kNullDate);
    // The text is a space because an empty special value text would switch the feature off and
    // show 1900-01-01.
    setSpecialValueText(QStringLiteral(" ")); // the minimum stands for an empty date
    // Set before dateChanged is connected, so the starting value is not taken for an edit.
    setDate(kNullDate);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_link.refreshing() || isReadOnly()) return;
        m_link.write(d == kNullDate || !d.isValid() ? QVariant() : QVariant(QDateTime(d, QTime(0, 0))));
    });
    applyReadOnly();
}

void TsuiDBDateEdit::setDataDate(const QDate& d) {
    // Signals are left on, so a changed date is written to the field through dateChanged, unlike
    // in refreshFromData.
    setDate(d.isValid() ? d : kNullDate);
}

void TsuiDBDateEdit::keyPressEvent(QKeyEvent* e) {
    if (!isReadOnly() && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) &&
        lineEdit()->selectedText() == lineEdit()->text()) {
        setDataDate(QDate());
        e->accept();
        return;
    }
    QDateEdit::keyPressEvent(e);
}

void TsuiDBDateEdit::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBDateEdit::refreshFromData() {
    QDate d;
    if (m_link.active() && m_link.dataSet()->currentRow() >= 0)
        d = m_link.dataSet()->asDateTime(dataField()).date();
    // Dates up to 1900-01-01 show as empty, so 1899-12-30 appears blank. The signal blocker below
    // keeps that from being stored as null.
    const QDate shown = d.isValid() && d > kNullDate ? d : kNullDate;
    if (date() != shown) {
        const QSignalBlocker block(this);
        setDate(shown);
    }
    applyReadOnly();
}

void TsuiDBDateEdit::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBDateEdit::applyReadOnly() {
    setReadOnly(m_ownReadOnly || m_link.fieldReadOnly());
}

// ---- check box ----------------------------------------------------------------------------------------

TsuiDBCheckBox::TsuiDBCheckBox(QWidget* parent) : TsuiDBCheckBox(QString(), parent) {}

TsuiDBCheckBox::TsuiDBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(
                                   this, [this] { refreshFromData(); },
                                   [this](const QString& m) { emit editFailed(m); }) {
    applyReadOnly();
}

// Qt calls this for a click or the space key but not for setChecked, so only the operator's
// toggles are written. If the dataset refuses the value, the link's refresh puts the old tick
// back.
void TsuiDBCheckBox::nextCheckState() {
    if (m_effectiveReadOnly) return;
    QCheckBox::nextCheckState();
    m_link.write(isChecked() ? valueChecked : valueUnchecked);
}

void TsuiDBCheckBox::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBCheckBox::refreshFromData() {
    const QVariant v = m_link.value();
    // Compared as text; null and values other than valueChecked show as unticked, without being
    // rewritten.
    const bool on = !isNullValue(v) && v.toString() == valueChecked.toString();
    if (isChecked() != on) {
        const QSignalBlocker block(this);
        setChecked(on);
    }
    applyReadOnly();
}

void TsuiDBCheckBox::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBCheckBox::applyReadOnly() {
    // This flag stops toggling in nextCheckState, as QCheckBox has no read-only property.
    m_effectiveReadOnly = m_ownReadOnly || m_link.fieldReadOnly();
}
