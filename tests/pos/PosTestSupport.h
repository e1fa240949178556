#pragma once
// What the till's tests share: a message recorder that answers every
// question, and a till made of one test account (the server) and a local
// file in the test's data folder.

#include "tests/support/TestDb.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <QStringList>

// Records every message ("type|text", the detail after a further "|") and
// answers questions with `answer` (true = Yes).
class MessageRecorder {
  public:
    explicit MessageRecorder(bool answer = true);
    ~MessageRecorder();
    QStringList shown;
    bool answer;
    QString joined() const { return shown.join(QStringLiteral(" / ")); }
};

// A till on the test's account: conServer on the account, conClient on a
// fresh local file in the data folder, the settings file beside it, a till
// code kept locally, and shop "S1" (code "01", store of the template) with
// cashiers: "001" of S1 (password "a", every right), "002" of S1 (password
// "b", no rights) and "101" of shop "S2" (password "c").
class TillTest : public DbTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    Connection& srv();
    Connection& cli();
    QString ini() const;
    QString storeNo;
};

// The newcomer's shop and the demonstration rows (db/newcomer, db/demo) added to an account.
void AddDemoRows(Connection& account);

// The first shown top-level window of type T.
template <typename T> T* ShownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// Runs `act` with a timer that hands the first shown window of type T to
// `drive` once; true when the window came.
template <typename T> bool WithWindow(const std::function<void()>& act, const std::function<void(T&)>& drive) {
    bool done = false;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (done) return;
        if (T* w = ShownWindow<T>()) {
            done = true;
            drive(*w);
        }
    });
    t.start();
    act();
    t.stop();
    return done;
}

// HasChinese and ChineseCaptions: the shared checks of a window's language.
#include "tests/support/WindowTexts.h"
