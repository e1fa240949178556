// The translation of a window's texts, the per-control translations that
// windows call for lists they fill themselves, and the maintainer's tools that
// collect a window's texts into JBCompent and open its language editor.
//
// Every text is translated from the Chinese it was designed with, kept beside
// it ("tessDesignText" with the text last shown in "tessShownText"), so
// translating twice, or switching back to Chinese, never translates a
// translation. A text the program has changed since it was last shown is
// taken as its new design. Objects marked "tessNoTranslate" keep their text.

#include "core/ActionErrors.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/FormKeys.h"
#include "core/ui/FormTranslationUi.h"
#include "core/ui/RightAtAction.h"
#include "core/ui/Root.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace {
// Item data roles that keep an item's designed and last shown text.
constexpr int kDesignRole = Qt::UserRole + 0x7E5;
constexpr int kShownRole = Qt::UserRole + 0x7E6;

bool english() {
    return intLanguage > 0;
}

// The window an object belongs to: the nearest base form above it, of
// either family.
QObject* formOf(QObject* o) {
    for (QObject* p = o; p; p = p->parent())
        if (IsFormKeyHost(p)) return p;
    return nullptr;
}

// Parts of composite controls (a combo's edit, a grid's editors, a calendar's
// buttons, Qt's own helpers) are not texts of the window.
bool isInnerPart(QWidget* w, QWidget* form) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        // Qt's holders of the window's own pages (a tab widget's stack, a
        // scroll area's viewport) carry the window's texts, not parts of a control.
        if ((qobject_cast<QStackedWidget*>(p) && qobject_cast<QTabWidget*>(p->parentWidget())) ||
            (p->objectName() == QLatin1String("qt_scrollarea_viewport") &&
             qobject_cast<QScrollArea*>(p->parentWidget())))
            continue;
        if (qobject_cast<DataGrid*>(p) || qobject_cast<QAbstractItemView*>(p) ||
            qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QCalendarWidget*>(p) || p->objectName().startsWith(QLatin1String("qt_")))
            return true;
    }
    return false;
}

// The translation of an object's text from its design (see the top of the file).
// `slot` tells apart several texts of one object. Returns `current` unchanged
// when the object keeps its text, or in Chinese mode when it was never translated.
QString translatedText(QObject* o, const QString& current, const char* slot = "") {
    if (o->property("tessNoTranslate").toBool()) return current;
    const QByteArray designKey = QByteArray("tessDesignText") + slot;
    const QByteArray shownKey = QByteArray("tessShownText") + slot;
    const QVariant design = o->property(designKey.constData());
    const QVariant shown = o->property(shownKey.constData());
    QString designed = current;
    if (design.isValid() && (!shown.isValid() || shown.toString() == current))
        designed = design.toString();
    else if (!english() || current.isEmpty())
        return current;
    else
        o->setProperty(designKey.constData(), current);
    const QString text = TranslateText(designed);
    o->setProperty(shownKey.constData(), text);
    return text;
}

// The same for a text held by an item (list, tree, combo, table header), which
// keeps its design in item data.
QString itemText(const QString& current, const QVariant& design, const QVariant& shown,
                 const std::function<void(int, const QVariant&)>& setData) {
    QString designed = current;
    if (design.isValid() && (!shown.isValid() || shown.toString() == current))
        designed = design.toString();
    else if (!english() || current.isEmpty())
        return current;
    else
        setData(kDesignRole, current);
    const QString text = TranslateText(designed);
    setData(kShownRole, text);
    return text;
}

void translateComboItems(QComboBox* combo) {
    if (!combo) return;
    const int selected = combo->currentIndex();
    const QSignalBlocker block(combo);
    for (int i = 0; i < combo->count(); ++i) {
        const QString text =
            itemText(combo->itemText(i), combo->itemData(i, kDesignRole), combo->itemData(i, kShownRole),
                     [combo, i](int role, const QVariant& v) { combo->setItemData(i, v, role); });
        if (text != combo->itemText(i)) combo->setItemText(i, text);
    }
    if (combo->currentIndex() != selected) combo->setCurrentIndex(selected);
}

bool inMenu(QAction* a) {
    for (QObject* o : a->associatedObjects())
        if (qobject_cast<QMenu*>(o)) return true;
    return false;
}
} // namespace

void TfrmRoot::TranslateComponent() {
    TranslateWidgetTexts(this);
}

void TranslateWidgetTexts(QWidget* form) {
    const QString title = translatedText(form, form->windowTitle());
    if (title != form->windowTitle()) form->setWindowTitle(title);

    bool resized = false; // a caption of another length: the layouts must follow
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (formOf(w) != form || isInnerPart(w, form)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->textFormat() == Qt::RichText) continue;
            const QString t = translatedText(l, l->text());
            if (t != l->text()) {
                l->setText(t);
                resized = true;
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (auto* tb = qobject_cast<QToolButton*>(b); tb && tb->defaultAction()) continue; // the action's
            const QString t = translatedText(b, b->text());
            if (t != b->text()) {
                b->setText(t);
                resized = true;
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const QString t = translatedText(g, g->title());
            if (t != g->title()) {
                g->setTitle(t);
                resized = true;
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString t = translatedText(tabs->widget(i), tabs->tabText(i), "Tab");
                if (t != tabs->tabText(i)) tabs->setTabText(i, t);
            }
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                const QString t = itemText(item->text(), item->data(kDesignRole), item->data(kShownRole),
                                           [item](int role, const QVariant& v) { item->setData(role, v); });
                if (t != item->text()) item->setText(t);
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // Only the root: the other nodes are data.
            if (QTreeWidgetItem* root = tree->topLevelItem(0)) {
                const QString t =
                    itemText(root->text(0), root->data(0, kDesignRole), root->data(0, kShownRole),
                             [root](int role, const QVariant& v) { root->setData(0, role, v); });
                if (t != root->text(0)) root->setText(0, t);
            }
        } else if (auto* grid = qobject_cast<DataGrid*>(w)) {
            if (english() || grid->property("tessDesignCaptions").isValid()) TranslateGridTitles(*grid);
        }
    }
    for (QAction* a : form->findChildren<QAction*>()) {
        if (formOf(a) != form || a->isSeparator()) continue;
        const QString t = translatedText(a, a->text());
        if (t != a->text()) a->setText(t);
    }
    if (!resized) return;
    // Texts changed while the window is being shown reach a layout that has
    // not run yet, which would keep the widths of the designed texts: every
    // layout of the window is laid out again, outermost first.
    QList<QWidget*> hosts{form};
    hosts += form->findChildren<QWidget*>();
    for (QWidget* w : hosts)
        if (QLayout* l = w->layout()) l->invalidate();
    for (QWidget* w : hosts)
        if (QLayout* l = w->layout(); l && w->isVisible()) l->activate();
}

void TfrmRoot::TranslateDBGridEh(DataGrid* DBGridEh) {
    if (!DBGridEh) return;
    if (!english() && !DBGridEh->property("tessDesignCaptions").isValid()) return;
    TranslateGridTitles(*DBGridEh);
}

void TfrmRoot::TranslateValueListEditor(QTableWidget* lst) {
    if (!lst) return;
    for (int col = 0; col < lst->columnCount(); ++col) {
        QTableWidgetItem* item = lst->horizontalHeaderItem(col);
        if (!item) continue;
        const QString t = itemText(item->text(), item->data(kDesignRole), item->data(kShownRole),
                                   [item](int role, const QVariant& v) { item->setData(role, v); });
        if (t != item->text()) item->setText(t);
    }
}

void TfrmRoot::TranslateComboBox(QComboBox* ComboBox) {
    translateComboItems(ComboBox);
}

void TfrmRoot::TranslateComboBoxEh(QComboBox* ComboBoxEh) {
    translateComboItems(ComboBoxEh);
}

void TfrmRoot::TranslateComboBoxEhKey(QComboBox* ComboBoxEh) {
    if (!ComboBoxEh) return;
    const int selected = ComboBoxEh->currentIndex();
    const QSignalBlocker block(ComboBoxEh);
    for (int i = 0; i < ComboBoxEh->count(); ++i) {
        const QVariant key = ComboBoxEh->itemData(i);
        if (key.isValid()) ComboBoxEh->setItemText(i, TranslateText(key.toString()));
    }
    if (ComboBoxEh->currentIndex() != selected) ComboBoxEh->setCurrentIndex(selected);
}

void TfrmRoot::TranslateTsuiEditHint(QWidget* edt) {
    if (!edt) return;
    QVariant design = edt->property("tessDesignHint");
    const QVariant shown = edt->property("tessShownHint");
    if (!design.isValid() || (shown.isValid() && shown.toString() != edt->toolTip())) {
        design = edt->toolTip();
        edt->setProperty("tessDesignHint", design);
    }
    const QString text = TranslateText(design.toString());
    edt->setProperty("tessShownHint", text);
    edt->setToolTip(text);
}

void TfrmRoot::LoadComboItemCaptions(const QList<CompentRow>& rows, QComboBox* combo) {
    if (!combo || !HasCompentRowsFor(rows, combo->objectName())) return;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        const int serial = combo->itemData(i).toInt(&ok);
        if (!ok) continue;
        const QString caption = CompentComboCaption(rows, combo->objectName(), serial);
        if (!caption.isNull()) combo->setItemText(i, caption);
    }
}

bool TfrmRoot::AddCompentRow(const QString& name, const QString& text, int left, int height, int width,
                             int top) {
    return ::AddCompentRow(TranslationConnection(), strModuleNo, name, text, left, height, width, top);
}

void TfrmRoot::CollectUntranslated() {
    // The window's own caption first.
    AddCompentRow(objectName(), windowTitle(), x(), height(), width(), y());
    for (QWidget* w : findChildren<QWidget*>()) {
        if (formOf(w) != this || isInnerPart(w, this) || w->objectName().isEmpty()) continue;
        const QRect g = w->geometry();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            AddCompentRow(l->objectName(), l->text(), g.x(), g.height(), g.width(), g.y());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            AddCompentRow(b->objectName(), b->text(), g.x(), g.height(), g.width(), g.y());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            AddCompentRow(box->objectName(), box->title(), g.x(), g.height(), g.width(), g.y());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* page = tabs->widget(i);
                if (page->objectName().isEmpty()) continue;
                const QRect pg = page->geometry();
                AddCompentRow(page->objectName(), tabs->tabText(i), pg.x(), pg.height(), pg.width(), pg.y());
            }
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QDateTimeEdit*>(w) ||
                   qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                   qobject_cast<QPlainTextEdit*>(w)) {
            AddCompentRow(w->objectName(), QString(), g.x(), 0, 0, 0);
        }
    }
    for (QAction* a : findChildren<QAction*>()) {
        // Menu items only; the print menu's items are made at run time.
        if (formOf(a) != this || a->objectName().isEmpty() || a->isSeparator() || !inMenu(a) ||
            a->parent() == suiPrintMenu)
            continue;
        AddCompentRow(a->objectName(), a->text(), 0, 0, 0, 0);
    }
}

void TfrmRoot::N31Click() {
    const bool eng = english();
    QWidget* editor = CreateRegisteredForm(
        eng ? QStringLiteral("frmSetLanguageEng") : QStringLiteral("frmSetLanguage"), this);
    if (!editor) return;
    editor->setProperty(eng ? "strLGEngModuleName" : "strLGModuleName", objectName());
    ShowModalAndFree(editor);
}

void TfrmRoot::N32Click() {
    // The collection writes the component-language table every window reads:
    // the maintainer's work, an administrator's. Nobody logged in is not
    // asked, as a window's rights check does not ask.
    if (!strCurUserName.isEmpty() && !CurrentOperatorIsAdministrator(FormConnection())) return;
    QWidget* notice = CreateRegisteredForm(QStringLiteral("frmShowMessage"), this);
    if (notice) {
        if (auto* label = notice->findChild<QLabel*>(QStringLiteral("lblMsg")))
            label->setText(TranslateText(QStringLiteral("Being checked, please wait!......")));
        notice->show();
        notice->repaint();
    }
    try {
        CollectUntranslated();
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    delete notice;
}
