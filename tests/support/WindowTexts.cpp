/*
 * Walks a window's child widgets and returns one string per finding, so an empty list means the
 * check passed. The caption checks read each control through one shared helper and judge its texts
 * by a Chinese character test or an English word test; the choices check reads combo items and
 * actions directly. Child widgets and actions with the property tessNoTranslate are passed over by
 * the language checks, while the width check ignores it.
 */
#include "tests/support/WindowTexts.h"

#include "core/ui/DataGrid.h"
#include "core/ui/GridHeader.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

namespace {
// The texts of one control that the checks read, joined.
QStringList ownTexts(QWidget* c) {
    // The first cast that fits decides, so a control is read as one kind only, and a control of no
    // listed kind gives an empty list.
    QStringList texts;
    if (auto* l = qobject_cast<QLabel*>(c))
        texts << l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        texts << b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(c))
        texts << g->title();
    else if (auto* t = qobject_cast<QTabWidget*>(c))
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    else if (auto* g = qobject_cast<DataGrid*>(c))
        for (int i = 0; i < g->columnCount(); ++i)
            if (g->isColumnVisible(i)) texts << g->column(i).caption << g->footerText(i);
    return texts;
}

bool hasEnglishWord(const QString& text) {
    // One Chinese character clears the whole text: "导出 Excel" passes, while "Export PDF" is
    // reported because of "Export".
    if (HasChinese(text)) return false;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    static const QSet<QString> notWords = {"esc", "enter", "ctrl", "alt", "shift", "tab", "del", "ins", "pdf",
                                           "sql", "xls", "xlsx", "csv", "txt", "bmp", "jpg", "png", "ok",
                                           // legends of an on-screen keyboard
                                           "caps", "lock", "space", "backspace"};
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (!notWords.contains(it.next().captured().toLower())) return true;
    return false;
}
} // namespace

bool HasChinese(const QString& text) {
    // Only U+4E00 to U+9FFF counts, so a text of full-width punctuation alone is not Chinese here.
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return han.match(text).hasMatch();
}

QStringList ChineseCaptions(QWidget* w, bool shownOnly) {
    QStringList out;
    if (HasChinese(w->windowTitle())) out << w->windowTitle();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->property("tessNoTranslate").toBool()) continue;
        // isVisibleTo(w) tells whether the control would show once w is shown, so the check also
        // works on a window still hidden.
        if (shownOnly && !c->isVisibleTo(w)) continue;
        const QString text = ownTexts(c).join(QString());
        if (HasChinese(text)) out << c->objectName() + QStringLiteral("=") + text;
    }
    return out;
}

QStringList ChineseChoices(QWidget* w) {
    QStringList out;
    for (QComboBox* c : w->findChildren<QComboBox*>()) {
        if (c->property("tessNoTranslate").toBool() || !c->isVisibleTo(w) || c->isEditable()) continue;
        for (int i = 0; i < c->count(); ++i)
            if (HasChinese(c->itemText(i)) && !c->itemData(i).isValid())
                out << c->objectName() + QStringLiteral("[") + QString::number(i) + QStringLiteral("]=") +
                           c->itemText(i);
    }
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->property("tessNoTranslate").toBool() || a->isSeparator() || !a->isVisible()) continue;
        // Shown where a menu, a tool bar or a tool button carries it; an action
        // that is only a key of the window shows no text.
        bool shown = false;
        for (QObject* o : a->associatedObjects())
            shown = shown || qobject_cast<QMenu*>(o) || qobject_cast<QToolBar*>(o) ||
                    qobject_cast<QToolButton*>(o);
        if (shown && HasChinese(a->text())) out << a->objectName() + QStringLiteral("=") + a->text();
    }
    return out;
}

QStringList EnglishCaptions(QWidget* w) {
    QStringList out;
    // A window or control marked to keep its text (a language's own name, the
    // fixed English of the on-screen keyboard) speaks it in both languages.
    if (!w->property("tessNoTranslate").toBool() && hasEnglishWord(w->windowTitle())) out << w->windowTitle();
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w)) continue;
        if (c->property("tessNoTranslate").toBool()) continue;
        // The texts are judged one by one, not joined: in a joined text a single Chinese tab title
        // would hide an English one beside it.
        for (const QString& text : ownTexts(c))
            if (hasEnglishWord(text)) out << c->objectName() + QStringLiteral("=") + text;
    }
    return out;
}

QStringList CutGridTitles(QWidget* w) {
    QStringList out;
    QList<DataGrid*> grids = w->findChildren<DataGrid*>();
    // findChildren leaves out w itself, so a grid passed in directly has to be added.
    if (auto* self = qobject_cast<DataGrid*>(w)) grids.prepend(self);
    for (DataGrid* g : grids) {
        if (!g->isVisibleTo(w)) continue;
        // Titles are measured in bold, which can need more room than the header's plain font.
        QFont bold = g->header()->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (int col = 0; col < g->columnCount(); ++col) {
            if (!g->isColumnVisible(col)) continue;
            // A two-level title: the column carries the part under the "|".
            const QString title = g->column(col).caption.section(QLatin1Char('|'), -1);
            // The title needs its own width plus 8 pixels: one of 40 passes in a column of 48 and
            // is reported at 47.
            if (g->columnWidth(col) < metrics.horizontalAdvance(title) + 8)
                out << g->objectName() + QStringLiteral("/") + title;
        }
    }
    return out;
}
