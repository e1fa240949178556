#pragma once
// Leading from a report row to more detail: a total row opens its detail
// report restricted to that row, a detail row opens its business document,
// and other windows (the desktop, stock-taking) open a report on a condition
// of their own.
//
// Document numbers name their document window by their two-letter prefix (the
// PreNo of the numbering counters). An account that numbers by counter puts
// its organisation code in front of the prefix, so there the prefix is read
// after the code. The comparison is exact: "xd..." names no window.
//
// A window that is replaced (an open target of the same form name) or whose
// report closes is closed through its own closing: a document window holding
// unsaved data asks, and when the operator keeps it, it stays and the drill
// stops. The hand-over values (strPresetWhere, strPresetExplain,
// strOpenOrderNo) are cleared when the drill ends, whether anything opened or
// not, so they never reach a window opened later.

#include "core/Numbering.h"
#include "core/db/Condition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QWidget;
class TfrmRootReport;

// ---- document numbers (no window needed) ----------------------------------------------------

struct DocumentWindowDef {
    QString prefix;   // "XD"
    QString formName; // "frmSaleOrder"
    QString caption;  // "销售订单"
};
// The document windows a report opens by number, one per prefix.
const QVector<DocumentWindowDef>& DocumentWindowDefs();
// The prefix of a document number: the two characters after the organisation
// code when the account numbers by counter and the number begins with the
// code, else its first two characters; empty when the number is shorter.
QString DocumentNoPrefix(const BillNoOptions& options, const QString& orderNo);
// The document window of a number; null when its prefix names none.
const DocumentWindowDef* DocumentWindowForOrderNo(const BillNoOptions& options, const QString& orderNo);
// Its form name; empty when none.
QString DocumentFormForOrderNo(const BillNoOptions& options, const QString& orderNo);
// The document window of a form name; null when it is not one of them.
const DocumentWindowDef* DocumentWindowByForm(const QString& formName);

// The condition a total row hands to its detail report: the total's kept
// condition and each key expression equal to the row's value of its key
// field, bound. A row without a value binds the empty text, so a key
// expression written as COALESCE(Name,'') finds the rows without a name.
Condition DrillDownCondition(const Condition& totalCondition, const QStringList& keyExpressions,
                             const QVariantList& rowValues);

// ---- windows --------------------------------------------------------------------------------

// Closes every open window of the form name through its own closing and frees
// it; false when one refused (it stays open, nothing else is closed).
bool CloseOpenWindows(const QString& formName);

// Opens the document window of the form with the number handed over
// (strOpenOrderNo), owned by `owner` and freed with it; an open one of the
// same form is replaced first. A window the program has not registered says
// so. strOpenOrderNo is empty again afterwards. Returns the window; null when
// none opened.
QWidget* OpenDocumentWindow(const QString& formName, const QString& caption, const QString& orderNo,
                            QWidget* owner);

// Opens a registered report window by form name, owned by `owner`, and runs
// its query once with `where` as its whole condition and `explain` as its
// explanation (strPresetWhere, strPresetExplain). An open one of the same form
// is replaced first. The hand-over values are empty again afterwards, whether
// the query ran, failed, or nothing opened. Returns the window; null when none
// opened.
QWidget* OpenReportByForm(const QString& formName, const Condition& where, const QString& explain,
                          QWidget* owner);

// The drill-downs of the report window's description (ReportDrillDown), run
// by TfrmRootReport::OpenDrillDown.
// A total's current row opens the target report on the total's condition
// plus the row's keys, with the date pair and the listed inputs filled.
void DrillToDetailReport(TfrmRootReport& total);
// A detail's current row opens its document: the target window of the
// description, or the window its number's prefix names.
void DrillToDocument(TfrmRootReport& detail);
