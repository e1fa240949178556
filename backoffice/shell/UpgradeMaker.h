#pragma once
// The maintainer's upgrade package maker without windows: the version numbers
// of XTUpgrade (two decimal places, compared as exact decimals) and the
// package itself, a copy of the installed Upgrade.dat whose system tables are
// refilled from the account and which is written, with the program file, into
// the folder Pack of the data folder. The installed package is never written.
//
// The original maker also backed the emptied account up as an empty-account
// template, stopped the database server and copied its data files. Here the
// empty template is the program's own db/ scripts and nothing stops a server
// or deletes data files, so those steps have no counterpart.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The system tables the package carries, in the order the maker refills them.
QStringList UpgradeMakerTables();

// The version the input proposes: the last one plus 0.01, cut to two places
// (no version counts as 0).
Decimal ProposedVersion(const Decimal& last);
// Checks a typed version against the last: empty text "版本号不能为空！", not a
// number of at most two decimal places "版本号请输入数字！", not above the last
// "本次版本号必须大于上一次版本号！"; an empty result accepts it into *accepted.
QString CheckNewVersion(const QString& text, const Decimal& last, Decimal* accepted);

class DataSet;

// "新升级": a version row appended to the rows of XTUpgrade as the window
// holds them (posted, current), without its number: UpgradeID is taken when
// the row is saved, so two workstations adding versions at once never hold
// the same one.
void AppendVersionRow(DataSet& rows, const Decimal& version, const QDate& date);
// "保存": the rows' changes written to XTUpgrade in one transaction. The rows
// added take their UpgradeID there, under the table's lock, continuing the
// largest stored number, in the order they were added. On failure nothing is
// written and the rows are as they were (the added ones still without a
// number); throws DbError.
void SaveVersionRows(Connection& c, DataSet& rows);

// True when the account still holds goods (the package is made on an emptied account).
bool AccountHoldsGoods(Connection& account);

// Pack/ in the data folder.
QString PackFolder();
// The program file copied beside the package; tests point it elsewhere
// (empty = the running program).
QString PackedProgramFile();
void SetPackedProgramFile(const QString& path);

// Writes `target` as a copy of the installed package `installed` with the
// account's rows in every package table, in one transaction on the copy. The
// target is replaced only when the copy is complete; on failure it stays as it
// was. Throws DbError.
void ExportUpgradePackage(Connection& account, const QString& installed, const QString& target);
// Copies the program file into the folder under its own name, replacing an
// older copy. Throws DbError naming the file that could not be copied.
void CopyProgramIntoPack(const QString& programFile, const QString& folder);
