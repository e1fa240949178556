#include "core/ui/Root.h"

#include "core/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <cstdlib>

TfrmRoot::TfrmRoot(QWidget* owner, const QString& formName) : QWidget(owner) {
    if (!formName.isEmpty())
        setObjectName(formName);
    strModuleNo = objectName();
}

TfrmRoot::~TfrmRoot() = default;

bool TfrmRoot::CheckModuleRights() { return true; }

void TfrmRoot::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (strModuleNo.isEmpty())
            strModuleNo = objectName();
        FormShow();
    }
}

void TfrmRoot::FormShow() {
    // The input method is the platform's choice here; the rights check comes
    // first, and a refused window goes no further.
    if (!blnSkipRightsCheck && !CheckModuleRights()) {
        m_refused = true;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    IniForm();
    TranslateForm();
}

void TfrmRoot::FormClose() {}

void TfrmRoot::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}

void TfrmRoot::keyPressEvent(QKeyEvent* e) {
    QWidget* focus = QApplication::focusWidget();
    const bool multiLine = qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                           qobject_cast<QTableView*>(focus) || qobject_cast<QTreeView*>(focus);
    if (e->modifiers() == Qt::NoModifier && !multiLine) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down) {
            focusNextChild();
            return;
        }
        if (e->key() == Qt::Key_Up) {
            focusPreviousChild();
            return;
        }
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

namespace {
// Texts are translated from the Chinese they were designed with, kept in a
// property, so switching the language back and forth never stacks translations.
QString designText(QObject* o, const QString& current) {
    const QVariant v = o->property("tessDesignText");
    if (v.isValid())
        return v.toString();
    o->setProperty("tessDesignText", current);
    return current;
}
} // namespace

void TfrmRoot::TranslateForm() {
    if (!windowTitle().isEmpty() || property("tessDesignText").isValid())
        setWindowTitle(TranslateText(designText(this, windowTitle())));
    for (QLabel* l : findChildren<QLabel*>())
        if (!l->text().isEmpty() && l->textFormat() != Qt::RichText)
            l->setText(TranslateText(designText(l, l->text())));
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (!b->text().isEmpty())
            b->setText(TranslateText(designText(b, b->text())));
    for (QGroupBox* g : findChildren<QGroupBox*>())
        if (!g->title().isEmpty())
            g->setTitle(TranslateText(designText(g, g->title())));
    for (QTabWidget* t : findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i) {
            QWidget* page = t->widget(i);
            t->setTabText(i, TranslateText(designText(page, t->tabText(i))));
        }
    for (QAction* a : findChildren<QAction*>())
        if (!a->text().isEmpty())
            a->setText(TranslateText(designText(a, a->text())));
}

TfrmRootSui::TfrmRootSui(QWidget* owner, const QString& formName) : TfrmRoot(owner, formName) {}

TfrmRootDialog::TfrmRootDialog(QWidget* owner, const QString& formName) : TfrmRootSui(nullptr, formName) {
    // A dialog is a top-level window even when it has an owner; it stays on top of it.
    if (owner)
        setParent(owner, Qt::Dialog);
    else
        setWindowFlags(Qt::Dialog);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int TfrmRootDialog::exec() {
    m_result = QDialog::Rejected;
    setWindowModality(Qt::ApplicationModal);
    show();
    if (QWidget* w = window()) {
        const QRect screen = (w->screen() ? w->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        move(screen.center() - rect().center());
    }
    if (isVisible()) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    return m_result;
}

void TfrmRootDialog::accept() {
    m_result = QDialog::Accepted;
    close();
}

void TfrmRootDialog::reject() {
    m_result = QDialog::Rejected;
    close();
}

void TfrmRootDialog::closeEvent(QCloseEvent* e) {
    TfrmRootSui::closeEvent(e);
    if (e->isAccepted()) {
        hide();
        emit finished(m_result);
        if (m_loop)
            m_loop->quit();
    }
}

TfrmRootMDI::TfrmRootMDI(QWidget* owner, const QString& formName) : TfrmRootSui(owner, formName) {
    setAttribute(Qt::WA_DeleteOnClose);
}

void KillOwnProcess() { std::_Exit(100); }

bool FormExists(const QString& formName) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == formName && (w->isWindow() || qobject_cast<TfrmRoot*>(w)))
            return true;
    return false;
}
