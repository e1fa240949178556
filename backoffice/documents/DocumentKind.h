#pragma once
// A kind of document as data, plus what it does differently.
//
// A document kind names its three tables (master, lines, colour-size rows),
// their key columns, the dictionary keys of its SELECT texts, its numbering
// row in JBBill, its footer columns, the totals the save copies from the lines
// into the master, and the columns a copy clears and a red reversal negates.
// It overrides the six operations the engine (DocumentEngine) runs in their
// order: validate, save, delete, approve, un-approve and red reversal. The
// engine begins and ends every transaction; an override only runs statements
// inside it and throws: DocumentRefused for a refusal the user reads in the
// information box, anything else (DbError) for a failure that rolls the whole
// action back.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A refusal of an action (already approved, nothing to approve, ...): the text
// is shown in the information box and becomes the action's error text.
class DocumentRefused : public std::runtime_error {
  public:
    explicit DocumentRefused(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

  private:
    QString m_text;
};

class DocumentKind;

// What an operation works on: the connection (inside the action's
// transaction), the kind, the three datasets it writes or posts (for a red
// reversal the red copy), the document's number and, for a red reversal, the
// number of the document reversed.
struct DocumentContext {
    Connection& c;
    const DocumentKind& kind;
    DataSet& master;
    DataSet& lines;
    DataSet& colourSize;
    QString number;
    QString reversedNumber;
    QString moduleNo;
    QString userName;
    QDateTime serverTime;
};

class DocumentKind {
  public:
    virtual ~DocumentKind();

    enum class Operation { Approve, UnApprove, Red };

    // ---- data -------------------------------------------------------------------
    QString moduleNo;                                // strModuleNo: the form name
    QString moduleCName;                             // strModuleCName: the name in the action-log texts
    QString masterDataSQL, detailDataSQL, csDataSQL; // dictionary keys of the SELECT texts
    QString masterTable, detailTable, csTable;       // csTable empty: no colour-size rows
    QString masterKey = QStringLiteral("OrderNo");
    QString detailKey = QStringLiteral("OrderNo");
    QString csKey = QStringLiteral("OrderNo");
    QString billName;                          // strJBBillName
    // A new document takes its number from the counter even under manual
    // numbering (the number field is never typed in).
    bool numberAlwaysFromCounter = false;
    QStringList footerFields;                  // slstFieldNames: caption column, then sums
    QList<QPair<QString, QString>> saveTotals; // master column := sum of the line column, at save
    // A red reversal negates these columns (master, lines, colour-size rows).
    QStringList redMasterNegated;
    QStringList redLineNegated;
    QStringList redColourSizeNegated = {QStringLiteral("Quantity")};
    // A line counts only with a value in each of these columns (those the
    // lines have): the save drops the others before it totals and checks,
    // and a red reversal copies none of them.
    QStringList lineRequired = {QStringLiteral("GoodsNo")};
    bool redCopiesColourSize = true;
    // The red copy's lines and colour-size rows are copied in SQL. A kind
    // whose red posting works from them in memory (DocumentContext's lines)
    // has them read back; one that posts from the tables alone does without.
    bool redPostsFromLines = true;
    // The approval and its undoing work from the stored rows alone (the
    // master's fields and the tables), never from the lines in the window:
    // under the claim only the master is read again, and the lines once,
    // when the document is shown afterwards.
    bool approvalReadsStoredLines = false;
    // With approvalReadsStoredLines: a master column every save writes anew
    // with a token of its own. An approval or its undoing that finds it as the
    // window had it knows the window's lines are the stored ones and shows the
    // document again without reading them. Empty: the lines are read again.
    QString editStamp;
    // A copy starts a new, unapproved document: these columns are cleared
    // (numbers to 0, everything else to Null) where the tables have them.
    QStringList copyClearedMaster = DefaultCopyClearedMaster();
    QStringList copyClearedLines;

    // The running figures postings move by increments (paid amounts, order
    // progress, flags, what a purchase return took off the cost): the save stores 0 where they are Null, in the master,
    // the lines and the colour-size rows alike, so that what a posting adds
    // and its undoing takes off leaves the row as it was stored (an increment
    // turns a Null into a number for good).
    QStringList savedAsZero = DefaultSavedAsZero();

    static QStringList DefaultCopyClearedMaster();
    static QStringList DefaultSavedAsZero();

    // ---- SELECT texts -----------------------------------------------------------------
    // Each names its table "a" and ends before its WHERE (the engine adds a
    // condition on the key with a bound value).
    virtual QString masterSelect() const;
    virtual QString detailSelect() const;
    virtual QString colourSizeSelect() const;
    bool hasLines() const { return !detailTable.isEmpty(); }
    bool hasColourSize() const { return !csTable.isEmpty(); }

    // ---- operations -----------------------------------------------------------------
    // Whether the kind approves, un-approves or reverses at all: the engine
    // keeps the action disabled otherwise (an approval that changes nothing
    // is never reported as done).
    virtual bool supports(Operation op) const;
    // The first failed check's text, empty when the document may be saved;
    // the engine shows it in the error box (the window moves the focus).
    virtual QString validate(const DataSet& master, const DataSet& lines) const;
    // A question the save asks once the checks passed (a receipt above the
    // client's advance): empty to go on, else the save's error text, which
    // the answer already said (no box shows it again).
    virtual QString confirmSave(Connection& c, const DataSet& master, const DataSet& lines) const;
    // Inserts the master, the lines and the colour-size rows (already numbered).
    virtual void save(DocumentContext& ctx) const;
    // Deletes the stored document ctx.number (with the guard of DeleteBillTables)
    // and undoes what the kind needs undone.
    virtual void deleteBill(DocumentContext& ctx) const;
    // Run inside the transaction after the engine claimed the document:
    // the postings of approval, un-approval and of the red copy (ctx holds the
    // red copy, ctx.reversedNumber the reversed document).
    virtual void approve(DocumentContext& ctx) const;
    virtual void unApprove(DocumentContext& ctx) const;
    virtual void red(DocumentContext& ctx) const;
};

// The forms whose un-approval deletes the approved documents their approval
// generated: only they may delete an approved document.
bool MayDeleteApproved(const QString& moduleNo);

// Deletes a stored document: the colour-size rows, the lines, the master (an
// empty csTable or detailTable is left out). The master row is locked first
// and an approved one refused with "该单已审核，不能修改或者删除。" (DbError)
// unless the module may delete approved documents. A missing document passes.
// Runs in the caller's transaction.
void DeleteBillTables(Connection& c, const QString& moduleNo, const QString& masterTable,
                      const QString& detailTable, const QString& csTable, const QString& keyColumn,
                      const QString& number);
