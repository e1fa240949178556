/*
 * Sends messages and questions to one process-wide handler. The Show routines and AskYesNo
 * translate caption and message themselves, then call MessageBoxEx, which forwards to the handler
 * and returns its answer. ShowMessageBox and MessageBoxEx pass their texts on as given, so their
 * callers translate first.
 */
#include "core/Messages.h"
#include "core/Language.h"

namespace {
MessageHandler& handler() {
    // Built on the first call, so a handler can be set even during another file's static
    // initialisation.
    static MessageHandler h;
    return h;
}
} // namespace

void SetMessageHandler(MessageHandler h) { handler() = std::move(h); }
MessageHandler CurrentMessageHandler() { return handler(); }

int MessageBoxEx(int type, const QString& caption, const QString& message, int countdownSeconds,
                 const QString& detail) {
    // Calling an empty std::function would throw; 7 makes AskYesNo return false.
    if (!handler())
        return 7;
    return handler()(type, caption, message, countdownSeconds, detail);
}

int ShowMessageBox(int type, const QString& caption, const QString& message, const QString& detail) {
    return MessageBoxEx(type, caption, message, 0, detail);
}

void ShowInfo(const QString& message, const QString& detail) {
    MessageBoxEx(mdtInformation, TranslateText(QStringLiteral("提示")), TranslateText(message), 0, detail);
}

void ShowInfoAutoClose(const QString& message, const QString& detail) {
    MessageBoxEx(mdtInformation, TranslateText(QStringLiteral("提示")), TranslateText(message), 1, detail);
}

void ShowWarning(const QString& message, const QString& detail) {
    MessageBoxEx(mdtWarning, TranslateText(QStringLiteral("警告")), TranslateText(message), 0, detail);
}

void ShowError(const QString& message, const QString& detail) {
    MessageBoxEx(mdtError, TranslateText(QStringLiteral("错误")), TranslateText(message), 0, detail);
}

// Any answer other than 6 counts as No.
bool AskYesNo(const QString& message, const QString& detail) {
    return MessageBoxEx(mdtQuestion, TranslateText(QStringLiteral("询问")), TranslateText(message), 0, detail) == 6;
}
