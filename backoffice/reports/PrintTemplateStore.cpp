/*
 * Keeps the print templates of table XTReport and moves them to and from files. Each change opens
 * its own transaction, checks the row's default flag where a row already exists, runs its
 * statement and commits last, so an exception on the way leaves the change uncommitted. New rows,
 * whether added, imported or saved after their row had vanished, go through one helper that picks
 * the number and inserts under the table's lock. File contents are checked before the database is
 * touched.
 */
#include "backoffice/reports/PrintTemplateStore.h"

#include "core/Numbering.h"
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

namespace {
// A file larger than this is no template of ours (they are a few kilobytes,
// pictures included); it is refused before it is read whole.
constexpr qint64 kMaxTemplateFileSize = 32 * 1024 * 1024;

const QString kSuffix = QStringLiteral(".frf");

// Numbers in numeric order (digits of one length compare as numbers).
const QString kNumberOrder = QStringLiteral(" ORDER BY LENGTH(ReportNo), ReportNo");

// The row's default flag, or nothing when the module has no such number.
std::optional<bool> DefaultFlag(Connection& c, const QString& moduleNo, const QString& reportNo) {
    // Three answers: nothing for a missing row, false for an operator's row (a NULL flag counts as
    // 0), true for a system default. Callers must keep "missing" apart from false where the two
    // lead to different outcomes.
    QSqlQuery q = c.query(QStringLiteral("SELECT COALESCE(IsDefault, 0) FROM XTReport "
                                         "WHERE ModuleNo=? AND ReportNo=?"),
                          {moduleNo, reportNo});
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt() != 0;
}

// The flag is a literal 0, so no row inserted through here can become a system default.
void InsertTemplate(Connection& c, const QString& moduleNo, const QString& reportNo, const QString& name,
                    const QByteArray& report) {
    c.exec(QStringLiteral("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) "
                          "VALUES(?, ?, ?, ?, 0)"),
           {moduleNo, reportNo, name, report})
        .finish();
}

// Needs the caller's open transaction. Number and insert share one locked section: if the lock
// covered only the number, a second workstation could read the same largest number before this row
// exists.
QString TakeAndInsert(Connection& c, const QString& moduleNo, const QString& name, const QByteArray& report) {
    return TakeUnderLock(c, QStringLiteral("XTReport"), [&]() {
        const QString reportNo = NextReportNo(c);
        InsertTemplate(c, moduleNo, reportNo, name, report);
        return reportNo;
    });
}
} // namespace

// The base class gets the text as UTF-8 for what(); the QString is kept beside it so the operator
// sees it without converting back.
PrintTemplateRefused::PrintTemplateRefused(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

QVector<PrintTemplate> ListPrintTemplates(Connection& c, const QString& moduleNo) {
    QVector<PrintTemplate> out;
    QSqlQuery q = c.query(QStringLiteral("SELECT ModuleNo, ReportNo, ReportName, COALESCE(IsDefault, 0) "
                                         "FROM XTReport WHERE ModuleNo=?") +
                              kNumberOrder,
                          {moduleNo});
    while (q.next()) {
        PrintTemplate t;
        t.moduleNo = q.value(0).toString();
        // Blanks around a stored number are dropped here, as they are in ReadPrintTemplate and
        // NextReportNo.
        t.reportNo = q.value(1).toString().trimmed();
        t.reportName = q.value(2).toString();
        t.isDefault = q.value(3).toInt() != 0;
        out << t;
    }
    return out;
}

std::optional<PrintTemplate> ReadPrintTemplate(Connection& c, const QString& moduleNo,
                                               const QString& reportNo) {
    QSqlQuery q =
        c.query(QStringLiteral("SELECT ModuleNo, ReportNo, ReportName, Report, COALESCE(IsDefault, 0) "
                               "FROM XTReport WHERE ModuleNo=? AND ReportNo=?"),
                {moduleNo, reportNo});
    if (!q.next()) return std::nullopt;
    PrintTemplate t;
    t.moduleNo = q.value(0).toString();
    t.reportNo = q.value(1).toString().trimmed();
    t.reportName = q.value(2).toString();
    // A default row written by a script holds text; the designer's rows hold bytes.
    t.report = q.value(3).toByteArray();
    t.isDefault = q.value(4).toInt() != 0;
    return t;
}

QString NextReportNo(Connection& c) {
    return TakeUnderLock(c, QStringLiteral("XTReport"), [&]() {
        // Numbers are text; only all-digit ones count, compared in 64 bits
        // (MAX over the text column would put "9" above "10").
        qint64 largest = 0;
        QSqlQuery q = c.query(QStringLiteral("SELECT ReportNo FROM XTReport"));
        while (q.next()) {
            const QString no = q.value(0).toString().trimmed();
            // 18 digits at most stay below 10^18 and fit a qint64; a 19-digit number could
            // overflow it. Longer numbers are passed over, not treated as errors.
            if (no.isEmpty() || no.size() > 18) continue;
            if (!std::all_of(no.cbegin(), no.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
                continue;
            largest = std::max(largest, no.toLongLong());
        }
        // Operators' numbers start above the range kept for the shipped
        // templates, so merging those in never meets an operator's number.
        return QString::number(std::max(largest, kLastShippedReportNo) + 1);
    });
}

QString AddPrintTemplate(Connection& c, const QString& moduleNo, const QString& reportName,
                         const QByteArray& report) {
    TransactionGuard guard(c);
    const QString reportNo = TakeAndInsert(c, moduleNo, reportName.left(kMaxReportNameLength), report);
    guard.commit();
    return reportNo;
}

QString StorePrintTemplateDesign(Connection& c, const QString& moduleNo, const QString& reportNo,
                                 const QString& reportName, const QByteArray& report) {
    const QString name = reportName.left(kMaxReportNameLength);
    TransactionGuard guard(c);
    QString stored = reportNo;
    // Only an operator's row is ever updated, and only the one of this module and number.
    QSqlQuery q = c.exec(QStringLiteral("UPDATE XTReport SET Report=?, ReportName=? "
                                        "WHERE ModuleNo=? AND ReportNo=? AND COALESCE(IsDefault, 0)=0"),
                         {report, name, moduleNo, reportNo});
    // The count is read before finish() releases the statement.
    const int changed = q.numRowsAffected();
    q.finish();
    // No single row was updated, so the flag tells why: a default is refused, an existing
    // operator's row means the update itself failed, and a missing row leads to an insert under a
    // new number. The caller must go on with the returned number, which then differs from the one
    // passed in.
    if (changed != 1) {
        const std::optional<bool> isDefault = DefaultFlag(c, moduleNo, reportNo);
        if (isDefault.value_or(false))
            throw PrintTemplateRefused(
                QStringLiteral("系统默认样式不能修改，如需修改请新增一个样式再修改！"));
        if (isDefault)
            throw DbError(QStringLiteral("XTReport: ") + moduleNo + QStringLiteral(" ") + reportNo);
        stored = TakeAndInsert(c, moduleNo, name, report); // deleted meanwhile: keep the work
    }
    guard.commit();
    return stored;
}

void RenamePrintTemplate(Connection& c, const QString& moduleNo, const QString& reportNo,
                         const QString& newName) {
    TransactionGuard guard(c);
    // A missing row passes this check too; the update then matches nothing and the call ends
    // without an error.
    if (DefaultFlag(c, moduleNo, reportNo).value_or(false))
        throw PrintTemplateRefused(QStringLiteral("系统默认样式不能改名！"));
    c.exec(QStringLiteral("UPDATE XTReport SET ReportName=? "
                          "WHERE ModuleNo=? AND ReportNo=? AND COALESCE(IsDefault, 0)=0"),
           {newName.left(kMaxReportNameLength), moduleNo, reportNo})
        .finish();
    guard.commit();
}

bool DeletePrintTemplate(Connection& c, const QString& moduleNo, const QString& reportNo) {
    TransactionGuard guard(c);
    const std::optional<bool> isDefault = DefaultFlag(c, moduleNo, reportNo);
    // Leaves before commit, as nothing has been changed yet.
    if (!isDefault) return false;
    if (*isDefault) throw PrintTemplateRefused(QStringLiteral("系统默认样式不能删除"));
    // The flag is tested again in the statement, so a row that turned default after the check
    // above is still not deleted.
    c.exec(
         QStringLiteral("DELETE FROM XTReport WHERE ModuleNo=? AND ReportNo=? AND COALESCE(IsDefault, 0)=0"),
         {moduleNo, reportNo})
        .finish();
    guard.commit();
    return true;
}

// ---- template files ----------------------------------------------------------------------------

QString ImportedTemplateName(const QString& filePath) {
    QString name = QFileInfo(filePath).fileName();
    // "Invoice.FRF" becomes "Invoice"; a file named just ".frf" keeps its name, since cutting it
    // would leave an empty one.
    if (name.endsWith(kSuffix, Qt::CaseInsensitive) && name.size() > kSuffix.size())
        name.chop(kSuffix.size());
    return name.left(kMaxReportNameLength);
}

QString ExportFileName(const QString& chosen) {
    if (chosen.endsWith(kSuffix, Qt::CaseInsensitive)) return chosen;
    return chosen + kSuffix;
}

QByteArray ReadTemplateFile(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) throw PrintTemplateRefused(file.errorString());
    if (file.size() > kMaxTemplateFileSize)
        throw ReportFormatError(0, QStringLiteral("the file is too large for a print template"));
    // The parsed layout serves only as a check; the bytes returned are exactly those of the file.
    const QByteArray bytes = file.readAll();
    // Throws when the text is not a complete template of ours.
    ReportLayout::fromBytes(bytes).validate();
    return bytes;
}

PrintTemplate ImportPrintTemplate(Connection& c, const QString& moduleNo, const QString& filePath) {
    PrintTemplate t;
    t.moduleNo = moduleNo;
    // Reading comes first, so a file that fails the check uses up no number and adds no row.
    t.report = ReadTemplateFile(filePath);
    t.reportName = ImportedTemplateName(filePath);
    t.reportNo = AddPrintTemplate(c, moduleNo, t.reportName, t.report);
    return t;
}

void ExportPrintTemplate(const QByteArray& report, const QString& fileName) {
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed open
    // or a short write skips commit(), and an existing file of that name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(report) != report.size() || !file.commit())
        throw PrintTemplateRefused(file.errorString());
}
