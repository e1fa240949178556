#pragma once
// The timed retail day closing: Auto.ini in the data folder names up to four
// times of day (section SysSet, keys AutoTime, AutoTime2, AutoTime3, AutoTime1,
// checked in that order), each written as hour, minute and second without
// leading zeros ("23:5:0"). The main window's timer looks once a second; a key
// whose text equals the clock's text runs the day closing unattended. The text
// is compared as written, so "23:05:00" never matches.
//
// A tick that comes late does not lose a time: every second since the
// previous tick is compared, so a timer that skips a second still runs the
// closing, once.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The four values in the order they are checked (empty for a missing key or file).
QStringList ReadAutoCloseTimes(const QString& autoIniPath);
// The clock as the file writes it: hour, minute and second without leading zeros.
QString AutoCloseClockText(const QTime& t);
// Auto.ini in the data folder.
QString AutoIniPath();

// One tick at `now`; `previous` is the time of the tick before (invalid on the
// first tick). For each non-empty value in order: intUnattendedMode := 0; when
// the value equals the clock text of a second in (previous, now] of the same
// day, intUnattendedMode := 1 and `closeDay` runs. Returns how many times it ran.
int AutoDayClosingTick(const QStringList& times, const QDateTime& previous, const QDateTime& now,
                       const std::function<void()>& closeDay);

// The retail day closing without its dialog. It does nothing until the retail
// back office installs it.
std::function<void()>& UnattendedDayClosingHook();

// Tells the operator who has just logged in that the last closing, run
// unattended, failed, with its time and reason (LastUnattendedDaySaleClosingFailure);
// nothing when it did not or the log cannot be read.
void ShowUnattendedDayClosingFailure();
