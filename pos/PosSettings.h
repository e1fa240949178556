#pragma once
// The till's settings file SysFile/QTSet.ini in the data folder: how to reach
// the server (ConnectSet), the shop and the open shift (SysSet), the till's
// copy of the shop-wide parameters (Options), the language (Language) and the
// devices (HardWareSet). Every value is text; a missing key reads as ''.
// A number that does not read as one takes its default.

#include <QDateTime>
#include <QString>

class Connection;

namespace pos {

// DataFolder()/SysFile/QTSet.ini (or under the given folder).
QString PosSettingsPath();
QString PosSettingsPath(const QString& dataFolder);

// The key as a number; '' or a text that is not a number gives the default.
int IniInt(const QString& ini, const QString& section, const QString& key, int defaultValue);
double IniDouble(const QString& ini, const QString& section, const QString& key, double defaultValue);

// Reads section Options into the option globals, with their defaults
// (AmountPoint 3, PerJFAmount 1, BackDays 7, every flag off).
void ReadOptionGlobals(const QString& ini);

// Reads the shift keys of section SysSet into the shift globals (OverFlag ''
// gives 1; OnDate '' or unreadable gives `now`).
void ReadShiftGlobals(const QString& ini, const QDateTime& now);

// The date-time text the settings keep (OnDate) and its reading back.
QString IniDateTimeText(const QDateTime& dt);
QDateTime IniDateTime(const QString& text);

// True when section SysSet names a shop and a store and, online, the server
// still knows the shop.
bool CheckShopConfigured(const QString& ini, bool online, Connection* server);

// Refreshes the option globals and section Options from the first row of
// QTSysSet on the server: the four receipt texts only while the till's key is
// empty, every other parameter always; BackFlag sets its global only. A
// missing row gives zero values and empty texts. Errors reach the caller.
void InitShopSysSet(Connection& server, const QString& ini);

// Reads the shop, store and organisation rows of the till (on the
// connection of the mode) into the shop globals; a missing row leaves ''.
void InitShopInfo(Connection& c, const QString& ini, const QDateTime& now);

} // namespace pos
