#pragma once
// The system print templates of the document windows: one per document
// kind, laid out from the kind's dictionary columns (the XTSqlField rows of
// its master, line and colour-size statements) and written into XTReport
// where the report windows' are (WriteShippedReportTemplates), so every
// document window prints out of the box and the designer is for changing a
// template, never for making the first one.
//
// The layout: the kind's caption; its master fields, three to a row, each
// beside its caption; one framed line per goods line with the colour-size rows
// of the line beneath it, each column as wide as its title and its widest real
// value need (a full document number, an operator's name); the total line
// under the footer columns ("合计" and the sums), the total amount in words and
// in figures; the signatures. Page numbers at the foot. The texts are Chinese;
// a print in English reads them through the translation routine
// (TranslateReportText). The text is that of docs/report-templates.md, read
// back by the report engine.
//
// A document kind ships its template by one line in ShippedDocumentTemplates().

#include "core/db/Connection.h"
#include "db/ReportTemplates.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A document window that ships a system template.
struct ShippedDocumentTemplate {
    QString moduleNo;      // the window's form name: XTReport.ModuleNo
    QString caption;       // the kind's name (Chinese): the template's name and heading
    QString masterDataNo;  // the DataNo of the master's columns
    QString detailDataNo;  // ... of the lines'
    QString csDataNo;      // ... of the colour-size rows'; empty: the kind has none
    QStringList sumFields; // the footer: the label column, then the summed ones
    QString amountField = QStringLiteral("Amount"); // the master's total, also written in words
};

// The document kinds whose system templates the account template carries.
const QVector<ShippedDocumentTemplate>& ShippedDocumentTemplates();

// The template text of a kind over its columns (each in screen order).
QString DocumentTemplateText(const ShippedDocumentTemplate& kind, const QVector<ReportTemplateColumn>& master,
                             const QVector<ReportTemplateColumn>& lines,
                             const QVector<ReportTemplateColumn>& colourSize);

// Writes the system template of every kind that has none yet and has line
// columns. No transaction of its own; throws DbError. Returns how many were written.
int WriteDocumentTemplates(Connection& c, const QVector<ShippedDocumentTemplate>& kinds);
