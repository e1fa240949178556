/*
 * Builds the pages of a record editor from a table of field descriptions and handles what such
 * editors share when saving. PlacePageFields creates a caption and a bound control per row of the
 * table; TfrmPagedEdit keeps the result in m_placed under lower-case field names, and its lookups,
 * picker buttons and Enter handling read it there. Record values live in dtsBaseInfo, not in the
 * editor. An automatic code passes through two stages: FillEmptyCode shows a provisional one, then
 * NewRecordKey or TakeCodeUnderLock takes the final one during the save. m_filledCode links the
 * stages by remembering which code was not typed by the operator.
 */
#include "backoffice/basedata/EditorPages.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QKeyEvent>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Returns the page's grid, making it on first use, so margins and stretches are set once and
// several fields can share a page. A page that already has a layout of another kind must not be
// passed, since a widget holds only one layout.
QGridLayout* gridOf(QWidget* page) {
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) return grid;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Captions take their width, the two controls share the rest.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Grid column 2 holds the right pair's captions; the minimum keeps the two halves apart even
    // when those captions are short or absent.
    grid->setColumnMinimumWidth(2, 70);
    return grid;
}

} // namespace

QHash<QString, PlacedField> PlacePageFields(DataSet* record, const QVector<QWidget*>& pages,
                                            const QVector<PageField>& fields) {
    QHash<QString, PlacedField> placed;
    QHash<QWidget*, int> lastRow;
    for (const PageField& f : fields) {
        // A field whose page number is out of range is skipped and gets no entry in the result, so
        // looking it up later gives null pointers.
        if (f.page < 0 || f.page >= pages.size()) continue;
        QWidget* page = pages[f.page];
        QGridLayout* grid = gridOf(page);
        // Each pair takes two grid columns: column 0 puts the caption in 0 and the control in 1,
        // column 1 puts them in 2 and 3.
        const int labelColumn = f.column * 2;
        PlacedField p;
        if (f.control != FieldControl::Check) {
            p.label = new QLabel(f.caption, page);
            p.label->setObjectName(f.labelName.isEmpty() ? QStringLiteral("lbl") + f.field : f.labelName);
            grid->addWidget(p.label, f.row, labelColumn,
                            Qt::AlignRight |
                                (f.control == FieldControl::Memo ? Qt::AlignTop : Qt::AlignVCenter));
        }
        switch (f.control) {
        case FieldControl::Edit: {
            auto* e = new TsuiDBEdit(page);
            e->setDataField(record, f.field);
            p.control = e;
            break;
        }
        case FieldControl::Combo: {
            auto* e = new TsuiDBComboBox(page);
            e->setDataField(record, f.field);
            p.control = e;
            break;
        }
        case FieldControl::Lookup: {
            auto* e = new TsuiDBLookupCombo(page);
            e->setDataField(record, f.field);
            e->setAllowEmpty(true);
            p.control = e;
            break;
        }
        case FieldControl::Date: {
            auto* e = new TsuiDBDateEdit(page);
            e->setDataField(record, f.field);
            p.control = e;
            break;
        }
        case FieldControl::Check: {
            auto* e = new TsuiDBCheckBox(f.caption, page);
            e->setDataField(record, f.field);
            p.control = e;
            break;
        }
        case FieldControl::Memo: {
            auto* e = new TsuiDBMemo(page);
            e->setDataField(record, f.field);
            e->setFixedHeight(64);
            p.control = e;
            break;
        }
        // The grid receives the host widget, while p.control is the edit inside it. Hiding that
        // control therefore leaves the button visible.
        case FieldControl::Picker: {
            // The name of what was picked, never typed: only the button changes it.
            auto* host = new QWidget(page);
            auto* row = new QHBoxLayout(host);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(2);
            auto* e = new TsuiDBEdit(host);
            e->setDataField(record, f.field);
            e->setDataReadOnly(true);
            e->setObjectName(f.controlName);
            e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
            p.button = new QPushButton(QStringLiteral("..."), host);
            p.button->setObjectName(f.buttonName);
            // An auto-default button in a dialog could be pressed by Enter from another field.
            p.button->setAutoDefault(false);
            p.button->setFixedWidth(28);
            // Clicking the button leaves the focus where it was, and Tab passes over it; the
            // keyboard reaches it through Enter in the name edit, see FormKeyDown.
            p.button->setFocusPolicy(Qt::NoFocus);
            row->addWidget(e, 1);
            row->addWidget(p.button);
            grid->addWidget(host, f.row, labelColumn + 1);
            p.control = e;
            break;
        }
        }
        // A picker was already put on the grid through its host. A memo spans three grid columns,
        // so one in column 0 covers 1 to 3 and leaves no room for a right pair in its row.
        if (f.control != FieldControl::Picker) {
            p.control->setObjectName(f.controlName);
            if (f.control == FieldControl::Check)
                grid->addWidget(p.control, f.row, labelColumn + 1);
            else if (f.control == FieldControl::Memo)
                grid->addWidget(p.control, f.row, labelColumn + 1, 1, 3);
            else
                grid->addWidget(p.control, f.row, labelColumn + 1);
        }
        // The maximum is kept because the table need not list its rows in order. With a last row
        // of 11, row 12 gets the stretch below.
        lastRow[page] = qMax(lastRow.value(page, 0), f.row);
        placed.insert(f.field.toLower(), p);
    }
    // The rows keep their height; the page's spare room stays below them.
    for (auto it = lastRow.constBegin(); it != lastRow.constEnd(); ++it)
        gridOf(it.key())->setRowStretch(it.value() + 1, 1);
    return placed;
}

// ---- the paged editor ------------------------------------------------------------------------------

TfrmPagedEdit::TfrmPagedEdit(QWidget* owner, const QString& formName) : TfrmRootSet(owner, formName) {}

// Merges into m_placed instead of replacing it, so fields may be placed in several calls; a field
// placed again takes over the earlier entry.
void TfrmPagedEdit::PlacePageControls(const QVector<QWidget*>& pages, const QVector<PageField>& fields) {
    const QHash<QString, PlacedField> placed = PlacePageFields(dtsBaseInfo, pages, fields);
    for (auto it = placed.constBegin(); it != placed.constEnd(); ++it)
        m_placed.insert(it.key(), it.value());
    for (const PageField& f : fields)
        if (!f.caption.isEmpty()) m_captions.insert(f.field.toLower(), f.caption);
}

QString TfrmPagedEdit::FieldCaption(const QString& field) const {
    const auto it = m_captions.constFind(field.toLower());
    return it != m_captions.cend() ? it.value() : TfrmRootSet::FieldCaption(field);
}

// The previous record's code and presets are dropped before the base opens the next one. With
// m_presets empty, HasUnsavedChanges leaves the answer to the base until RememberPresets has run.
void TfrmPagedEdit::IniForm() {
    m_filledCode.clear();
    m_codeTaken = false;
    m_presets.clear();
    TfrmRootSet::IniForm();
}

QWidget* TfrmPagedEdit::Control(const QString& field) const {
    return m_placed.value(field.toLower()).control;
}

QLabel* TfrmPagedEdit::Caption(const QString& field) const {
    return m_placed.value(field.toLower()).label;
}

QPushButton* TfrmPagedEdit::PickButton(const QString& field) const {
    return m_placed.value(field.toLower()).button;
}

// The buttons are not bound to the dataset, so they are switched here after the base has dealt
// with its own controls. intEdit 3 is view mode.
void TfrmPagedEdit::SetEditControlsEnabled() {
    TfrmRootSet::SetEditControlsEnabled();
    for (const PlacedField& p : m_placed)
        if (p.button) p.button->setEnabled(intEdit != 3);
}

// Stores the values by field position, so the dataset's field list must stay the same until
// HasUnsavedChanges compares them. Call it after the last preset is set, or later presets count as
// typing.
void TfrmPagedEdit::RememberPresets() {
    m_presets.clear();
    const DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || ds.currentRow() < 0) return;
    for (int f = 0; f < ds.fieldCount(); ++f)
        m_presets << ds.value(f);
}

bool TfrmPagedEdit::HasUnsavedChanges() const {
    const DataSet& ds = *dtsBaseInfo;
    // Presets only matter for a row being inserted, and the size check keeps m_presets[f] in range
    // below.
    if (!ds.isActive() || ds.state() != DataSetState::Insert || m_presets.size() != ds.fieldCount())
        return TfrmRootSet::HasUnsavedChanges();
    // Null and an empty string count as the same, so a control that turns one into the other does
    // not make the record look changed.
    auto empty = [](const QVariant& v) {
        return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const QVariant v = ds.value(f);
        if (empty(v)) continue;
        // Compared as text, so an integer 1 and a text "1" are equal. A flag preset to 1 and still
        // 1 is no change; set to 0 it is.
        if (empty(m_presets[f]) || v.toString() != m_presets[f].toString()) return true;
    }
    return false;
}

void TfrmPagedEdit::SetCodeNumbering(const QString& codeField, int width) {
    m_codeField = codeField;
    m_codeWidth = width;
}

// Runs before the saving transaction, so the code is only provisional: another workstation may
// store it first. True also covers the cases with nothing to fill, which lets the save go on.
bool TfrmPagedEdit::FillEmptyCode() {
    if (m_codeField.isEmpty() || !dtsBaseInfo->isActive() || dtsBaseInfo->currentRow() < 0) return true;
    if (!dtsBaseInfo->text(m_codeField).trimmed().isEmpty()) return true;
    try {
        m_filledCode = NextFixedWidthCode(RecordConnection(), strTableName, m_codeField, m_codeWidth);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        if (QWidget* w = Control(m_codeField)) w->setFocus();
        return false;
    }
    // Written to the record so that the operator sees it and the check for an empty code passes.
    SetRecordValue(m_codeField, m_filledCode);
    return true;
}

// Decides whether the program may still change the code. If "007" was filled in and the field
// still holds "007", it may; once the operator types "A12", it may not.
bool TfrmPagedEdit::codeToTake() const {
    if (m_codeField.isEmpty() || !dtsBaseInfo->isActive() || dtsBaseInfo->currentRow() < 0) return false;
    const QString code = dtsBaseInfo->text(m_codeField).trimmed();
    // A code the operator typed (or kept) is theirs; the database decides on it.
    return code.isEmpty() || (!m_filledCode.isEmpty() && code == m_filledCode);
}

// Sets m_codeTaken when the code came with the key, which keeps TakeCodeUnderLock from drawing a
// second code in the same save.
QString TfrmPagedEdit::NewRecordKey(Connection& c) {
    if (!codeToTake()) return TfrmRootSet::NewRecordKey(c);
    const auto [key, code] = NextSerialNoAndCode(c, strTableName, strTableKey, 6, m_codeField, m_codeWidth);
    if (dtsBaseInfo->text(m_codeField) != code) dtsBaseInfo->setValue(m_codeField, code);
    // Remembering the final code keeps codeToTake true if the save fails, so a retry draws a new
    // one instead of insisting on this one.
    m_filledCode = code;
    m_codeTaken = true;
    return key;
}

void TfrmPagedEdit::TakeCodeUnderLock(Connection& c) {
    if (m_codeTaken) {
        // The flag counts for one save only; cleared here, it lets the next save take its code
        // afresh.
        m_codeTaken = false; // taken with the key
        return;
    }
    if (!codeToTake()) return;
    const QString next = NextFixedWidthCode(c, strTableName, m_codeField, m_codeWidth);
    if (dtsBaseInfo->text(m_codeField) != next) dtsBaseInfo->setValue(m_codeField, next);
    m_filledCode = next;
}

// Spaces alone count as empty. Without an open record there is nothing to check and the result is
// true.
bool TfrmPagedEdit::RequireFilled(const QString& field, const QString& caption, QWidget* focus) {
    if (!dtsBaseInfo->isActive() || dtsBaseInfo->currentRow() < 0) return true;
    if (!dtsBaseInfo->text(field).trimmed().isEmpty()) return true;
    ShowInfo(EmptyFieldText(caption));
    if (focus) focus->setFocus();
    return false;
}

// m_filledCode is left alone, so an automatic code can be replaced on the next attempt.
void TfrmPagedEdit::ReportSaveFailure(const std::exception& e) {
    ReportActionError(e, QStringLiteral("保存失败！"));
    if (QWidget* w = Control(m_codeField)) w->setFocus();
    if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
}

void TfrmPagedEdit::SetRecordValue(const QString& field, const QVariant& value) {
    DataSet& ds = *dtsBaseInfo;
    if (!ds.isActive() || !ds.hasField(field)) return;
    // Without a current row one is appended first, so the value always has a row to go to.
    if (ds.currentRow() < 0) ds.append();
    ds.setValue(field, value);
}

bool TfrmPagedEdit::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // Enter in a picker's name edit presses its button: the name is only ever picked.
    const bool enter =
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier;
    if (enter && focused)
        for (const PlacedField& p : m_placed)
            if (p.button && p.control == focused) {
                if (p.button->isEnabled()) p.button->click();
                // The key is used up even when the button is disabled, as in view mode, so the
                // base does not act on Enter in a picker.
                return true;
            }
    return TfrmRootSet::FormKeyDown(focused, e);
}
