/*
 * An application-wide event filter offers preview keys to the handler of the registered form that
 * owns the receiving widget, before that widget gets them. Handlers and the last key press are
 * kept in file-level state; FormKeyFocus uses the recorded receiver to tell a form where a key
 * came from. NavigateFormKey then decides by the kind of control whether the key stays there or
 * moves the focus through MoveFormFocus. A form must be registered and the preview installed
 * before arrows can reach its handler first.
 */
#include "core/ui/FormKeys.h"

#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>

namespace {
bool (*s_extraPreview)(const QKeyEvent*) = nullptr;

QHash<const QObject*, FormKeyHandler>& hosts() {
    static QHash<const QObject*, FormKeyHandler> h;
    return h;
}

// Every form sees the arrow keys before its controls do (a combo box or a
// list would use them otherwise). Enter, Esc and the other keys reach the form
// after the control has had its chance (an edit's Enter still fires its own
// handler), through the form's keyPressEvent.
class KeyPreview : public QObject {
  public:
    using QObject::QObject;
    static QWidget* target() { return s_target; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The next press may be allocated at the same address, so forgetting the pointer here
        // keeps it from being taken for the old one.
        if (e->type() == QEvent::KeyRelease) {
            s_event = nullptr;
            return false;
        }
        if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        auto* key = static_cast<QKeyEvent*>(e);
        // The same press travelling from the control up to its parents.
        if (e == s_event && key->key() == s_key && key->modifiers() == s_modifiers && s_target &&
            (s_target == w || w->isAncestorOf(s_target)))
            return false;
        // Recorded before the preview test, so that Enter and Esc, which reach the form later,
        // also leave their first receiver for FormKeyFocus.
        s_event = e;
        s_key = key->key();
        s_modifiers = key->modifiers();
        s_target = w;
        if (!IsFormPreviewKey(key)) return false;
        QWidget* form = OwningForm(w);
        if (!form) return false;
        // A copy, not a reference: the handler may close and destroy its form, which removes the
        // table entry while the handler is still running.
        const FormKeyHandler handler = hosts().value(form);
        return handler && handler(w, key);
    }

  private:
    static inline const QEvent* s_event = nullptr;
    static inline int s_key = 0;
    static inline Qt::KeyboardModifiers s_modifiers;
    // Becomes null when the widget is destroyed, so a stale receiver is never followed.
    static inline QPointer<QWidget> s_target;
};

enum class ControlKind { Plain, Memo, Tree, Combo, DataCombo, Grid, StringGrid, List };

// Climbs from the focused inner part to the first recognised control below the form. Order
// matters: tree, table and list classes are all item views, so the general Grid test must come
// last. Spin boxes are not recognised and count as Plain, so arrows leave them.
ControlKind kindOf(QWidget* w, QWidget* form, QWidget** control) {
    for (QWidget* p = w; p && p != form; p = p->parentWidget()) {
        *control = p;
        if (qobject_cast<QTextEdit*>(p) || qobject_cast<QPlainTextEdit*>(p)) return ControlKind::Memo;
        if (qobject_cast<QTreeView*>(p)) return ControlKind::Tree;
        // A combo box over a field steps through its items with the arrows.
        if (qobject_cast<TsuiDBComboBox*>(p) || qobject_cast<TsuiDBLookupCombo*>(p))
            return ControlKind::DataCombo;
        if (qobject_cast<QComboBox*>(p)) return ControlKind::Combo;
        if (qobject_cast<QTableWidget*>(p)) return ControlKind::StringGrid;
        if (qobject_cast<QListView*>(p)) return ControlKind::List;
        if (qobject_cast<QAbstractItemView*>(p)) return ControlKind::Grid;
    }
    *control = w;
    return ControlKind::Plain;
}

// The control whose inner parts (a combo's edit, a grid's views) count as one.
QWidget* compositeOf(QWidget* w, QWidget* form) {
    // The loop does not stop at the first match, so the outermost one wins: a spin box editing a
    // grid cell yields the grid.
    QWidget* found = w;
    for (QWidget* p = w; p && p != form; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<DataGrid*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            found = p;
    return found;
}

int currentRowOf(QAbstractItemView* view) {
    const QModelIndex i = view->currentIndex();
    return i.isValid() ? i.row() : -1;
}
} // namespace

void RegisterFormKeyHost(QWidget* form, FormKeyHandler handler) {
    hosts().insert(form, std::move(handler));
    // The widget is already being torn down when this runs; its address serves only as a key.
    QObject::connect(form, &QObject::destroyed, [form] { hosts().remove(form); });
}

bool IsFormKeyHost(const QObject* o) {
    return o && hosts().contains(o);
}

QWidget* OwningForm(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // Tested before the window check, because a registered form is often a window itself.
        if (IsFormKeyHost(p)) return p;
        if (p->isWindow()) return nullptr;
    }
    return nullptr;
}

void SetFormPreviewKeyTest(bool (*extra)(const QKeyEvent*)) {
    s_extraPreview = extra;
}

bool IsFormPreviewKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || (s_extraPreview && s_extraPreview(e));
}

void InstallFormKeyPreview() {
    static bool installed = false;
    // Without an application object nothing is marked as installed, so a later call can still
    // succeed.
    if (installed || !qApp) return;
    qApp->installEventFilter(new KeyPreview(qApp));
    installed = true;
}

QWidget* FormKeyFocus(QWidget* form) {
    QWidget* focused = KeyPreview::target();
    if (!focused || (focused != form && !form->isAncestorOf(focused))) focused = QApplication::focusWidget();
    if (!focused || (focused != form && !form->isAncestorOf(focused))) focused = form;
    return focused;
}

bool NavigateFormKey(QWidget* form, QWidget* focused, QKeyEvent* e, bool& upKey) {
    const int key = e->key();
    QWidget* control = nullptr;
    const ControlKind kind = kindOf(focused, form, &control);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A list is not among these, so Enter moves on from it.
        if (kind == ControlKind::Grid || kind == ControlKind::StringGrid || kind == ControlKind::Memo ||
            kind == ControlKind::Tree)
            return false;
        upKey = false;
        MoveFormFocus(form, focused, true);
        return true;
    }
    if (key == Qt::Key_Escape) {
        form->close();
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const bool up = key == Qt::Key_Up;
    // True means the key is left to the control.
    bool leave = false;
    switch (kind) {
    case ControlKind::Memo:
    case ControlKind::Tree:
    case ControlKind::DataCombo:
        leave = true;
        break;
    case ControlKind::Combo: {
        auto* combo = static_cast<QComboBox*>(control);
        leave = (e->modifiers() & Qt::AltModifier) || (combo->view() && combo->view()->isVisible());
        break;
    }
    case ControlKind::Grid: {
        auto* view = static_cast<QAbstractItemView*>(control);
        // Down stays with a grid that has a model, even on the last row; Up moves out from row 0
        // or when no row is current.
        if (view->model()) leave = !up || currentRowOf(view) > 0;
        break;
    }
    case ControlKind::StringGrid: {
        auto* table = static_cast<QTableWidget*>(control);
        const int row = table->currentRow();
        // With 3 rows, Down on row 2 moves out (2 equals 3 - 1), while on row 1 it stays. In an
        // empty table the current row and the last row are both -1, so either arrow moves out.
        leave = up ? row > 0 : row != table->rowCount() - 1;
        break;
    }
    case ControlKind::List: {
        auto* list = static_cast<QListView*>(control);
        const int row = currentRowOf(list);
        // A missing model gives -1, which matches "no current row", so Down moves on.
        const int last = list->model() ? list->model()->rowCount(list->rootIndex()) - 1 : -1;
        leave = up ? row > 0 : row != last;
        break;
    }
    case ControlKind::Plain:
        break;
    }
    if (leave) return false;
    upKey = up;
    MoveFormFocus(form, focused, !up);
    return true;
}

bool MoveFormFocus(QWidget* form, QWidget* from, bool forward) {
    QWidget* start = (from && (from == form || form->isAncestorOf(from))) ? from : form;
    QWidget* startControl = start == form ? nullptr : compositeOf(start, form);
    QWidget* w = start;
    // The focus chain is circular, so the walk normally ends on returning to the start; the guard
    // only bounds it.
    for (int guard = 0; guard < 100000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) break;
        // The chain covers the whole window, including other registered forms nested in this one,
        // whose controls are passed over.
        if (!form->isAncestorOf(w) || OwningForm(w) != form) continue;
        if (startControl && (w == startControl || startControl->isAncestorOf(w))) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(form)) continue;
        QWidget* target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        // Checked again because a focus proxy can lead back into the control being left.
        if (startControl && (target == startControl || startControl->isAncestorOf(target))) continue;
        // The reason matters: a line edit selects its text when entered by tab.
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}
