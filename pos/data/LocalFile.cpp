#include "pos/data/LocalFile.h"

namespace pos {
QString LocalFilePath() { return LocalFilePath(DataFolder()); }
QString LocalFilePath(const QString& dataFolder) { return dataFolder + QStringLiteral("/SysFile/Korvan.mdb"); }
void OpenLocalFile(Connection&, const QString&) {}
bool PrepareLocalFile(Connection&) { return false; }
const QStringList& MirroredTables() { static const QStringList t; return t; }
const QStringList& LocalOnlyTables() { static const QStringList t; return t; }
const QStringList& ChangeNumberedTables() { static const QStringList t; return t; }
} // namespace pos
