/*
 * Supplies the parts that small base-data editors are put together from: helpers that rearrange a
 * description table's grid, a radio group tied to one dataset field, and the sequence behind the
 * Save button. The radio group holds no value of its own: a click writes through m_link, and
 * refreshFromData checks the button that matches what the field holds. The save sequence runs the
 * checks, saves, then closes or starts the next record, calling the hooks CheckFields,
 * PrepareNextRecord and CodeEdit on the way.
 */
#include "backoffice/basedata/BaseDataEdit.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Messages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <memory>


// ---- layout and data helpers ------------------------------------------------------------------------

bool IsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Replaces the edit a description table placed with the edit and a picking
// button side by side (a read-only name shown, the key picked).
QPushButton* AddPickButton(QGridLayout* grid, QLineEdit* edit, const char* objectName) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The cell and spans have to be read before removeWidget: afterwards the grid no longer knows
    // the edit, and the box could not take its place.
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(edit);
    auto* box = new QWidget(grid->parentWidget());
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edit->setParent(box);
    layout->addWidget(edit, 1);
    auto* button = new QPushButton(QStringLiteral("..."), box);
    button->setObjectName(QString::fromLatin1(objectName));
    // In a dialog a push button is auto-default, so without this Enter could open the picker
    // instead of reaching the dialog's own default button.
    button->setAutoDefault(false);
    button->setFixedWidth(32);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    grid->addWidget(box, row, column, rowSpan, columnSpan);
    return button;
}

// A row of check boxes under the description table.
void AddCheckRow(QGridLayout* grid, const QList<QWidget*>& boxes) {
    auto* row = new QHBoxLayout;
    for (QWidget* b : boxes)
        row->addWidget(b);
    row->addStretch(1);
    // rowCount() is one past the last row, so each call adds a new row at the bottom; column 0 of
    // it stays empty.
    grid->addLayout(row, grid->rowCount(), 1);
}

TsuiDBCheckBox* FlagBox(QWidget* parent, DataSet* ds, const QString& field, const QString& caption,
                        const char* objectName) {
    auto* box = new TsuiDBCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDataField(ds, field);
    return box;
}

// A Null flag is stored as 0.
void ZeroWhenNull(DataSet& ds, const QString& field) {
    if (ds.hasField(field) && ds.isNull(field)) ds.setValue(field, 0);
}

// Translates the named columns of a list's rows each time they are opened
// again (display only: nothing translated is written back).
void TranslateOnEachOpening(DataSet* rows, std::function<void(DataSet&)> translate) {
    // The flag is shared because the lambda outlives this function and has to find the same flag
    // again when translate sets off another reset.
    auto busy = std::make_shared<bool>(false);
    QObject::connect(rows, &DataSet::reset, rows, [rows, translate, busy] {
        // The translation itself walks the rows and resets the grids once more.
        if (*busy || intLanguage <= 0 || !rows->isActive()) return;
        *busy = true;
        translate(*rows);
        *busy = false;
    });
}

// ---- radio group, report shortcuts, save steps ---------------------------------------------------

TsuiDBRadioGroup::TsuiDBRadioGroup(QWidget* parent)
    : QGroupBox(parent),
      m_link(
          this, [this] { refreshFromData(); }, [this](const QString& m) { emit editFailed(m); }) {
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    new QHBoxLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_effectiveReadOnly || m_link.refreshing()) {
            // Qt has already moved the check mark when idClicked arrives, so a refused click is
            // undone by showing the field's value again.
            refreshFromData();
            return;
        }
        // The id is the index given to addButton. With three captions but two values, the third
        // button has id 2 and writes nothing.
        if (id >= 0 && id < m_values.size()) m_link.write(m_values[id]);
    });
    applyReadOnly();
}

void TsuiDBRadioGroup::setItems(const QStringList& captions, const QVariantList& values) {
    for (QRadioButton* b : m_buttons) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    m_values = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        // Button names are the group's object name plus the index, so the group has to be named
        // before setItems is called.
        b->setObjectName(objectName() + QString::number(i));
        m_group->addButton(b, i);
        layout()->addWidget(b);
        m_buttons << b;
    }
    static_cast<QHBoxLayout*>(layout())->addStretch(1);
    refreshFromData();
}

QRadioButton* TsuiDBRadioGroup::button(int i) const {
    return i >= 0 && i < m_buttons.size() ? m_buttons[i] : nullptr;
}

int TsuiDBRadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void TsuiDBRadioGroup::setDataField(DataSet* dataSet, const QString& fieldName) {
    m_link.bind(dataSet, fieldName);
}

void TsuiDBRadioGroup::refreshFromData() {
    // Values are compared as text, so a field holding the number 1 matches a button value "1". The
    // first match wins; with none, found stays -1 and every button is unchecked.
    const QVariant v = m_link.value();
    int found = -1;
    if (!IsNullValue(v))
        for (int i = 0; i < m_values.size() && found < 0; ++i)
            if (m_values[i].toString() == v.toString()) found = i;
    // An exclusive group keeps one button checked: none is shown unexclusively.
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i) {
        // Showing the field's value is not a user's choice, so the buttons' toggled signals are
        // held back.
        const QSignalBlocker block(m_buttons[i]);
        m_buttons[i]->setChecked(i == found);
    }
    m_group->setExclusive(true);
    applyReadOnly();
}

void TsuiDBRadioGroup::setDataReadOnly(bool readOnly) {
    m_ownReadOnly = readOnly;
    applyReadOnly();
}

void TsuiDBRadioGroup::applyReadOnly() {
    // The buttons are not disabled here; the click handler tests this flag and turns the click
    // back.
    m_effectiveReadOnly = m_ownReadOnly || m_link.fieldReadOnly();
}

void TfrmBaseDataEdit::suibtSaveClick() {
    // A call that does not come from a click on the button obeys its disabled state too.
    if (!suibtSave->isEnabled()) return;
    if (!CheckFields()) return;
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        if (QWidget* code = CodeEdit()) code->setFocus();
        // Only an open dataset with a current row can go back to edit. The return below keeps the
        // editor open.
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        // Only a dataset really in Insert is prepared; otherwise the hook could write into the
        // record just saved.
        if (dtsBaseInfo->state() == DataSetState::Insert) PrepareNextRecord();
        if (QWidget* code = CodeEdit()) code->setFocus();
    } else {
        accept();
    }
}
