#pragma once
// The print templates of the modules (table XTReport): listing, reading one by
// module and number together, adding, storing a design, renaming, deleting,
// and the "*.frf" files they are imported from and exported to.
//
// A template's number (ReportNo) is assigned here, by the database: the
// largest number of the whole table plus one (at least 100: 1 to 99 are the
// shipped templates' numbers), counted in 64 bits and taken
// under the table's lock inside the transaction that inserts the row, so two
// workstations never get the same number and templates merged in from the
// shipped set never share a key with an account's own.
//
// System default templates (IsDefault 1) are never changed here: storing a
// design, renaming and deleting refuse them with PrintTemplateRefused. Every
// change is one statement under one transaction; nothing is half written.
// The GUI lives in ReportDesign.h; these routines take a connection and values.

#include "core/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

struct PrintTemplate {
    QString moduleNo;
    QString reportNo;
    QString reportName;
    QByteArray report; // the template text (UTF-8), as stored
    bool isDefault = false;
};

// The shipped system templates are numbered 1 to this; operators' templates
// are numbered above it.
inline constexpr qint64 kLastShippedReportNo = 99;

// The longest template name the table holds.
inline constexpr int kMaxReportNameLength = 100;

// A change refused for a reason the operator is told: message is the
// untranslated text to show ("系统默认样式不能改名！", ...).
class PrintTemplateRefused : public std::runtime_error {
  public:
    explicit PrintTemplateRefused(const QString& message);
    QString message() const { return m_message; }

  private:
    QString m_message;
};

// The module's templates in number order, without their template text.
QVector<PrintTemplate> ListPrintTemplates(Connection& c, const QString& moduleNo);
// One template of the module, with its text; nothing when the module has no such number.
std::optional<PrintTemplate> ReadPrintTemplate(Connection& c, const QString& moduleNo,
                                               const QString& reportNo);

// The next template number; call it inside the transaction that inserts the
// row (it takes the table's lock there).
QString NextReportNo(Connection& c);

// Adds an operator's template (IsDefault 0) in one transaction; returns its new number.
QString AddPrintTemplate(Connection& c, const QString& moduleNo, const QString& reportName,
                         const QByteArray& report);

// Stores a design over the template of that module and number: its text and
// name. A system default is refused ("系统默认样式不能修改，…"). When the row
// has gone meanwhile (another workstation deleted it), the design is added as
// a new template instead of being lost. Returns the number the design now has.
QString StorePrintTemplateDesign(Connection& c, const QString& moduleNo, const QString& reportNo,
                                 const QString& reportName, const QByteArray& report);

// A system default is refused ("系统默认样式不能改名！"); the name is taken as given.
void RenamePrintTemplate(Connection& c, const QString& moduleNo, const QString& reportNo,
                         const QString& newName);
// A system default is refused ("系统默认样式不能删除"). False when there was no such row.
bool DeletePrintTemplate(Connection& c, const QString& moduleNo, const QString& reportNo);

// ---- template files ----------------------------------------------------------------------------
// The name a file is imported under: its name without the folder and without
// a final ".frf" (any letter case), at most kMaxReportNameLength characters.
QString ImportedTemplateName(const QString& filePath);
// The file an export writes for the name chosen in the save dialog: ".frf" is
// appended unless the name already ends with it (any letter case).
QString ExportFileName(const QString& chosen);
// Reads a template file and checks that it is a template of ours, so a
// foreign or damaged file is never stored. Throws ReportFormatError (not a
// template) or PrintTemplateRefused (the file cannot be read).
QByteArray ReadTemplateFile(const QString& filePath);
// Imports the file as a new template of the module, named by the file.
PrintTemplate ImportPrintTemplate(Connection& c, const QString& moduleNo, const QString& filePath);
// Writes the template's text to the file (whole or not at all); throws
// PrintTemplateRefused with the reason when it cannot be written.
void ExportPrintTemplate(const QByteArray& report, const QString& fileName);
