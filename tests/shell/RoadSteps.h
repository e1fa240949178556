#pragma once
// Small steps the road tests take through the real program's windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs fn outside the current event handler, so a modal window it opens does
// not hold up the driver that asked for it.
inline void Later(QObject* context, std::function<void()> fn) {
    QTimer::singleShot(0, context, std::move(fn));
}

// The visible top-level window of type T, if one is shown.
template <class T> T* VisibleTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// The text of a printed PDF file in reading order (the report tests keep its layout).
inline QString PdfPlainText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The code goes in as one edit, as when pasted, and Enter takes it.
inline void TypeAndEnter(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    e->setText(text);
    emit e->textEdited(text);
    QTest::keyClick(e, Qt::Key_Return);
}
