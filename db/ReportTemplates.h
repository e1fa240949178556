#pragma once
// The system print templates of the report windows: one per window, laid out
// from the window's grid columns (its XTSqlField rows), written into XTReport
// when an account is filled and when the upgrade package is built, so a new
// account prints every report out of the box and an upgraded one receives
// the templates through the package.
//
// The templates are written in the text of docs/report-templates.md (this
// library does not link the report engine): a heading with the window's
// caption, the query's explanation ("查询条件") and the printing operator
// ("打印员"), one framed line per row, and a total line under the footer
// columns ("合计" and the sums). Every value prints whole: each column is as
// wide as its title and its widest real value need, every cell wraps and its
// row grows, money prints with two places, and a two-level title stands on
// two lines, each translated by itself on an English page.
//
// A report window is added by one line in ShippedReportTemplates(); the
// report tests check that every registered report window has its line.

#include "core/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// A report window that ships a system template.
struct ShippedReportTemplate {
    QString moduleNo;      // the window's form name: XTReport.ModuleNo
    QString caption;       // the window's title (Chinese): the template's name and heading
    QString dataNo;        // the DataNo of its XTSqlField columns
    QStringList sumFields; // the footer: the label column, then the summed ones; empty: no total line
    QString dataset = QStringLiteral("dtsReport"); // the dataset the rows come from
};

// One printed column.
struct ReportTemplateColumn {
    QString fieldName;
    QString caption; // "|" separates title levels
    int width = 80;  // grid pixels
};

// The report windows whose system templates the account template carries.
const QVector<ShippedReportTemplate>& ShippedReportTemplates();

// The template text of a window over its columns, in screen order.
QString ReportTemplateText(const ShippedReportTemplate& window, const QVector<ReportTemplateColumn>& columns);

// The visible XTSqlField columns of a DataNo, in SerialNo order.
QVector<ReportTemplateColumn> ReadReportTemplateColumns(Connection& c, const QString& dataNo);

// Whether the module has a system template (IsDefault 1).
bool HasSystemTemplate(Connection& c, const QString& moduleNo);
// Inserts a system template of the module under the lowest number free in
// the shipped range (1 to 99). Throws DbError when none is left.
void InsertSystemTemplate(Connection& c, const QString& moduleNo, const QString& name, const QString& text);

// Writes the system template (IsDefault 1) of every window that has none yet
// and has columns, numbered with the lowest number of its module free in the
// shipped range (1 to 99). No transaction of its own; throws DbError. Returns
// how many were written.
int WriteReportTemplates(Connection& c, const QVector<ShippedReportTemplate>& windows);
// The same for ShippedReportTemplates(), and the document windows' system
// templates (WriteDocumentTemplates over ShippedDocumentTemplates()).
int WriteShippedReportTemplates(Connection& c);
