/*
 * Sends text to a widget as one press and one release per character, through QTest for ASCII and
 * through hand-built key events for the rest, and supplies awkward number texts to type that way.
 */
#include "TypeText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
            continue;
        }
        // sendEvent returns only after the widget has handled the event, so both events can live
        // on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

QStringList HostileNumberTexts() {
    return {QStringLiteral("5e1"),
            QStringLiteral("0.5e2"),
            QStringLiteral("nan"),
            QStringLiteral("inf"),
            QStringLiteral("-0"),
            QStringLiteral("1e400"),
            QString::fromUtf8("１２"),
            QStringLiteral("12,5"),
            QStringLiteral("+5"),
            QStringLiteral("0x10"),
            QString(),
            QString(400, QLatin1Char('7')),
            QStringLiteral(" 50 ")};
}
