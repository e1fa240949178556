/*
 * Reads the closing times from an ini file and compares them, as text, with every second a timer
 * tick covers, calling the given closing function for each match. The closing itself is reached
 * through a replaceable hook, and a later log-in can show why the last unattended run failed.
 */
#include "backoffice/shell/AutoDayClose.h"

#include "backoffice/retail/closing/DaySaleClosing.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"

QStringList ReadAutoCloseTimes(const QString& autoIniPath) {
    QStringList out;
    for (const char* key : {"AutoTime", "AutoTime2", "AutoTime3", "AutoTime1"})
        out << ReadIniString(autoIniPath, QStringLiteral("SysSet"), QLatin1String(key));
    return out;
}

QString AutoCloseClockText(const QTime& t) {
    return QStringLiteral("%1:%2:%3").arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString AutoIniPath() {
    return DataFolder() + QStringLiteral("/Auto.ini");
}

int AutoDayClosingTick(const QStringList& times, const QDateTime& previous, const QDateTime& now,
                       const std::function<void()>& closeDay) {
    // The whole seconds this tick stands for: those after the previous tick,
    // within today. A first tick, or a clock set back, stands for its own second.
    const auto wholeSecond = [](const QDateTime& t) {
        return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
    };
    const QDateTime last = wholeSecond(now);
    QDateTime first = last;
    // Starts one second after the previous tick, but not before today's midnight. With ticks at
    // 23:04:58.9 and 23:05:01.2 the texts compared are 23:4:59, 23:5:0 and 23:5:1, so "23:5:0" is
    // still met.
    if (previous.isValid() && wholeSecond(previous) < last)
        first = qMax(wholeSecond(previous).addSecs(1), QDateTime(now.date(), QTime(0, 0)));
    QStringList seconds;
    for (QDateTime t = first; t <= last; t = t.addSecs(1))
        seconds << AutoCloseClockText(t.time());
    int runs = 0;
    for (const QString& value : times) {
        if (value.isEmpty()) continue;
        intUnattendedMode = 0;
        if (seconds.contains(value)) {
            intUnattendedMode = 1;
            ++runs;
            if (closeDay) closeDay();
        }
    }
    return runs;
}

std::function<void()>& UnattendedDayClosingHook() {
    // The hook starts as an empty lambda because calling an empty std::function would throw.
    static std::function<void()> hook = [] {};
    return hook;
}

void ShowUnattendedDayClosingFailure() {
    QString failure;
    try {
        failure = LastUnattendedDaySaleClosingFailure(MainConnection());
    } catch (const std::exception&) {
        return; // the log-in goes on; the next one tells
    }
    if (!failure.isEmpty()) ShowInfo(failure);
}
