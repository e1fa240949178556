/*
 * Numbers new upgrade versions, stores their rows in XTUpgrade and builds the package that is
 * written beside the program file. CheckNewVersion vets a typed version, AppendVersionRow adds it
 * to the window's DataSet, and SaveVersionRows gives it a key while writing it.
 * ExportUpgradePackage and CopyProgramIntoPack both build under a temporary name next to the
 * target and hand the finished file to replaceFile, so a half-written file does not carry the
 * final name. Failed copies and renames are thrown as DbError.
 */
#include "backoffice/shell/UpgradeMaker.h"

#include "backoffice/shell/AccountManager.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Created on the first call and shared by PackedProgramFile and SetPackedProgramFile; empty until
// a path is set.
QString& programFileOverride() {
    static QString path;
    return path;
}

// Replaces `target` by `source` (both files of one folder): remove, then rename.
void replaceFile(const QString& source, const QString& target) {
    // QFile::rename refuses to overwrite, so an existing target has to be removed first.
    if (QFile::exists(target) && !QFile::remove(target))
        throw DbError(QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(target)));
    if (!QFile::rename(source, target))
        throw DbError(QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(target)));
}
} // namespace

QStringList UpgradeMakerTables() {
    return {QStringLiteral("JBBill"),         QStringLiteral("XTFCondition"),  QStringLiteral("XTFConditionE"),
            QStringLiteral("XTGroupRight"),   QStringLiteral("XTModule"),      QStringLiteral("XTModuleE"),
            QStringLiteral("XTModuleGroup"),  QStringLiteral("XTModuleGroupE"), QStringLiteral("XTReport"),
            QStringLiteral("XTSetField"),     QStringLiteral("XTSqlData"),     QStringLiteral("XTSqlDataE"),
            QStringLiteral("XTSqlField"),     QStringLiteral("XTSqlFieldE"),   QStringLiteral("XTSysRight"),
            QStringLiteral("XTTables"),       QStringLiteral("XTUpgrade")};
}

Decimal ProposedVersion(const Decimal& last) {
    // Kept to the two places a typed version may have: after a version of
    // more places (1.991) the proposal is the next two-place number (2.00),
    // never one the input itself would refuse.
    const std::int64_t hundredth = Decimal::kOne / 100;
    // Whole-number arithmetic on the units: after 1.25 the sum is 1.26 with no remainder; after
    // 1.991 it is 2.001, and dropping the remainder gives 2.00. The cut takes away less than a
    // hundredth, so the result stays above `last`.
    const std::int64_t next = last.units() + hundredth;
    return Decimal::fromUnits(next - next % hundredth);
}

QString CheckNewVersion(const QString& text, const Decimal& last, Decimal* accepted) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QStringLiteral("版本号不能为空！");
    // At most two decimal places: a version is kept and compared as such.
    static const QRegularExpression number(QStringLiteral("^\\d{1,9}(\\.\\d{0,2})?$"));
    // One to nine digits, then optionally a point with up to two decimals: 12 and 12.34 match,
    // while .5, -1 and 1.234 are refused.
    if (!number.match(t).hasMatch()) return QStringLiteral("版本号请输入数字！");
    bool ok = false;
    const Decimal v = Decimal::fromString(t, &ok);
    if (!ok) return QStringLiteral("版本号请输入数字！");
    // Compared by value and not by text: with 1.20 as the last version, typing 1.2 is refused as
    // equal.
    if (v <= last) return QStringLiteral("本次版本号必须大于上一次版本号！");
    // Written only on success; a caller that wants just the check passes null.
    if (accepted) *accepted = v;
    return QString();
}

void AppendVersionRow(DataSet& rows, const Decimal& version, const QDate& date) {
    // UpgradeID is not set here: a null there is how SaveVersionRows recognises a row that still
    // needs its number.
    rows.append();
    rows.setValue(QStringLiteral("CurrVersion"), version.toString(2));
    rows.setValue(QStringLiteral("UpgradeDate"), QDateTime(date, QTime(0, 0)));
    rows.post();
}

void SaveVersionRows(Connection& c, DataSet& rows) {
    // A row still being edited is posted first, so that its values are among the changes applied
    // below.
    if (rows.state() != DataSetState::Browse) rows.post();
    const QString key = QStringLiteral("UpgradeID");
    const int id = rows.fieldIndex(key);
    if (id < 0) throw DbError(QStringLiteral("the version rows lack %1").arg(key));
    // Numbering moves the current row, so the position is kept and restored on success and on
    // failure.
    const Bookmark current = rows.bookmark();
    QList<Bookmark> numbered;
    const auto setId = [&](Bookmark row, const QVariant& value) {
        rows.gotoBookmark(row);
        rows.setValue(id, value);
        rows.post();
    };
    try {
        // The table's lock from the transaction's start: another workstation
        // saving its new versions waits here, then numbers above these.
        TransactionGuard tx(c, QStringLiteral("XTUpgrade"));
        // Has to be read after the guard holds the lock, or two workstations could start from the
        // same maximum. With 7 as the largest stored number, two new rows get 8 and 9.
        qint64 next = MaxFieldValue(c, QStringLiteral("XTUpgrade"), key);
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.valueAt(r, id).isNull()) {
                rows.setCurrentRow(r);
                // Noted before setId touches the row, so that the handler below also reaches a row
                // whose numbering threw halfway.
                numbered << rows.bookmark();
                setId(numbered.last(), ++next);
            }
        rows.applyToTable(c, QStringLiteral("XTUpgrade"), {key});
        tx.commit();
    } catch (...) {
        // The numbers went with the rollback: the rows give them back too.
        for (const Bookmark row : numbered)
            setId(row, QVariant());
        rows.gotoBookmark(current);
        throw;
    }
    rows.gotoBookmark(current);
}

bool AccountHoldsGoods(Connection& account) {
    return account.exists(QStringLiteral("SELECT 1 FROM JBGoods"));
}

QString PackFolder() { return QDir(DataFolder()).filePath(QStringLiteral("Pack")); }

QString PackedProgramFile() {
    return programFileOverride().isEmpty() ? QCoreApplication::applicationFilePath() : programFileOverride();
}

void SetPackedProgramFile(const QString& path) { programFileOverride() = path; }

void ExportUpgradePackage(Connection& account, const QString& installed, const QString& target) {
    if (!QFileInfo::exists(installed))
        throw DbError(QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(installed)));
    // Canonical paths resolve links and relative parts, so the same file is recognised under
    // another spelling. A target that does not exist yet gives an empty path, which cannot equal
    // that of the existing package.
    if (QFileInfo(installed).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        throw DbError(QStringLiteral("the installed package is never written"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString building = target + QStringLiteral(".building");
    // QFile::copy does not overwrite, so a leftover of an interrupted run would make the copy
    // fail.
    QFile::remove(building);
    if (!QFile::copy(installed, building))
        throw DbError(QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(building)));
    // QFile::copy takes the source's permissions along; a read-only installed package would give a
    // copy that cannot be refilled.
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        {
            // The inner scope ends the guard and the connection before replaceFile runs, since
            // Windows may refuse to rename a file that is still open.
            Connection package;
            QString error;
            if (!package.openFile(building, false, &error)) throw DbError(error);
            TransactionGuard tx(package);
            for (const QString& table : UpgradeMakerTables()) {
                // The package holds the tables the template has; it gets none new.
                if (!package.hasTable(table)) {
                    // A table missing on both sides is skipped. One that only the account has
                    // stops the export, as its rows would have no place in the package.
                    if (account.hasTable(table))
                        throw DbError(QStringLiteral("the package has no table %1").arg(table));
                    continue;
                }
                DeleteRows(package, table, Condition());
                CopyTableRows(account, package, table, Condition(), table);
                AccountFaultPoint(QStringLiteral("maker:") + table);
            }
            tx.commit();
            package.close();
        }
        replaceFile(building, target);
    } catch (...) {
        // By now the guard and the connection are gone, so nothing here still holds the temporary
        // file when it is deleted.
        QFile::remove(building);
        throw;
    }
}

void CopyProgramIntoPack(const QString& programFile, const QString& folder) {
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QFileInfo(programFile).fileName());
    const QString building = target + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(programFile, building))
        throw DbError(QStringLiteral("cannot copy %1 to %2")
                          .arg(QDir::toNativeSeparators(programFile), QDir::toNativeSeparators(folder)));
    // The copy keeps the program's own permissions, the right to execute included, where the
    // package above gets a fixed set.
    QFile::setPermissions(building, QFileInfo(programFile).permissions());
    replaceFile(building, target);
}
