#pragma once
// What the employee, client and supplier window tests share: a logged-in
// administrator on a fresh account of either engine, a recording message
// handler, the lists as the main menu makes them, and the operator's moves in
// a modal editor.

#include "tests/support/TestDb.h"

#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QWidget;
class TfrmRootBaseInfo;

class PartnerWindowTest : public DbTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The list by its form name, as the main menu makes it, shown.
    std::unique_ptr<TfrmRootBaseInfo> openList(const QString& form);
    // Runs what the operator does in the modal window `editor` once it is
    // shown, then the action that shows it; a window still open afterwards is
    // left without saving.
    static void whileModal(QWidget* editor, const std::function<void()>& inDialog,
                           const std::function<void()>& open);
    // Runs what the operator does in the next modal window, whatever it is.
    static void inNextModal(const std::function<void(QWidget*)>& inDialog);
    static void retype(QLineEdit* edit, const QString& text);
    // The rows of a query, each as its values joined by "|".
    QStringList rows(const QString& sql, const QVariantList& values = {});
    // Logs in an operator who is no administrator, with every right on the modules.
    void logInClerk(const QString& userNo, const QStringList& modules);

    QStringList messages; // every message shown, in order
    QStringList details;  // their details (a failure's reason)
    int answer = 6;       // what questions are answered
};
