#pragma once
// The message routines every part of the program calls. The texts are
// translated here (TranslateText); the detail is shown unchanged. The core
// carries no widgets: the message dialog installs itself as the handler when
// the user interface starts (core/ui/uMessageBoxDialog.h), and tests install
// a recording handler. Without a handler nothing is shown and questions
// answer No.

#include <QString>
#include <functional>

enum MessageDialogType { mdtInformation = 0, mdtQuestion = 1, mdtWarning = 2, mdtError = 3 };

// Shows a dialog of the type with an already translated caption and message;
// returns 6 for Yes, 7 otherwise.
using MessageHandler = std::function<int(int type, const QString& caption, const QString& message,
                                         int countdownSeconds, const QString& detail)>;
void SetMessageHandler(MessageHandler handler);
MessageHandler CurrentMessageHandler();

int MessageBoxEx(int type, const QString& caption, const QString& message, int countdownSeconds,
                 const QString& detail = QString());
int ShowMessageBox(int type, const QString& caption, const QString& message, const QString& detail = QString());
void ShowInfo(const QString& message, const QString& detail = QString());
void ShowInfoAutoClose(const QString& message, const QString& detail = QString());
void ShowWarning(const QString& message, const QString& detail = QString());
void ShowError(const QString& message, const QString& detail = QString());
bool AskYesNo(const QString& message, const QString& detail = QString());
