#pragma once
// The till's local file: an SQLite file SysFile/Korvan.mdb in the data folder
// that holds copies of the server tables the till sells from, the sales and
// shifts waiting for upload, and the till's own bookkeeping (QTBill, DownLog,
// GoodsTemp, FuncKeySet, CXTemp, QTHalSaleOrder, TillInfo).
//
// The file is made by the program at its first start: every mirrored table
// takes the columns and types of the server table of the same name as the
// account template in db/ defines it, without foreign keys (a download copies
// barcodes before their goods), and the local tables get their seed rows. A
// file made by an older build is brought up to date (missing tables and
// columns added, missing seed rows written) in one transaction; nothing is
// ever dropped from it.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>

namespace pos {

// DataFolder()/SysFile/Korvan.mdb (or under the given folder).
QString LocalFilePath();
QString LocalFilePath(const QString& dataFolder);

// Opens the local file on the connection, creating the file and its folder
// when missing and upgrading its tables, all in one transaction. Throws
// DbError (the file stays as it was when the upgrade fails).
void OpenLocalFile(Connection& client, const QString& path);

// Creates or upgrades the till's tables on an open connection, in one
// transaction. Returns true when anything was added. Throws DbError.
bool PrepareLocalFile(Connection& client);

// The server tables the local file mirrors (copied by the download, or
// written here and sent by the upload), in the order they are made.
const QStringList& MirroredTables();
// The tables that exist only in the local file.
const QStringList& LocalOnlyTables();
// The tables the download copies by change number, each with a DownLog row.
const QStringList& ChangeNumberedTables();

} // namespace pos
