#pragma once
// The life cycle of one document window, without widgets: the master, line
// and colour-size datasets of the shown document and the actions new, edit,
// cancel, save, delete, delete line, approve, un-approve, copy and red
// reversal, each in its order of steps, with the toolbar enabling and the
// action-log lines. The window binds its controls to the datasets and its
// actions to these calls; messages go through the message routines
// (core/Messages.h).
//
// Every action that changes the database runs in one transaction on the
// engine's connection and rolls back whole. The final number of a new
// document is taken inside the save's transaction, so a failed save gives it
// back. Approval, un-approval and red reversal claim the document inside
// their transaction: its flag changes only from the state they checked, so
// two workstations never post the same document twice, and they post the
// document as stored at that moment. The save of an edit refuses to
// overwrite a document another workstation saved since the edit began. A
// failed save leaves the window with the data as entered.

#include "backoffice/documents/DocumentKind.h"
#include "backoffice/documents/DocumentToolbar.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QSet>
#include <QString>
#include <exception>
#include <memory>

// The text of the error box for a failed database change: "保存失败！" +
// "失败原因" + "：" + CR LF + the message, or the duplicate-number text when the
// database refused a second document of the same number.
QString SaveErrorText(Engine engine, const std::exception& e);
// Shows that text in the error box.
void ReportSaveError(Engine engine, const std::exception& e);

class DocumentEngine {
  public:
    // The kind must outlive the engine.
    DocumentEngine(Connection& c, const DocumentKind& kind);
    ~DocumentEngine();
    DocumentEngine(const DocumentEngine&) = delete;
    DocumentEngine& operator=(const DocumentEngine&) = delete;

    const DocumentKind& kind() const { return m_kind; }
    Connection& connection() { return m_c; }
    DataSet& master() { return *m_master; }
    DataSet& lines() { return *m_lines; }
    DataSet& colourSize() { return *m_cs; }

    // The rights: the guarded actions whose Tag is 1.
    void setRights(const QSet<QString>& tags) { m_tags = tags; }
    const QSet<QString>& rights() const { return m_tags; }

    int intEdit = 0;          // 1 new, 2 edit (a pending save)
    QString strMTableIDValue; // number of the shown document
    ToolbarState state() const { return m_state; }
    const ToolbarEnabling& toolbar() const { return m_toolbar; }
    bool isEnabled(const QString& action) const { return m_toolbar.isEnabled(action); }

    // Opens the document of the number (empty: an empty document) in browse state.
    void openBill(const QString& number);
    void reopenBill() { openBill(strMTableIDValue); }

    // ---- actions -------------------------------------------------------------------
    // New: empty datasets, 30 line rows, a provisional number (peeked, not
    // taken), the server's date and the operator.
    void newBill();
    // Edit: only with a master row.
    void editBill();
    void cancel();
    // Save; the error text, empty on success (logged either way).
    QString save();
    // Delete after the question; the error text (empty also when not confirmed).
    QString deleteBill();
    // Deletes the current line and its colour-size rows (same SerialNo).
    void deleteLine();
    QString approve();
    QString unApprove();
    // Red reversal after the question; on success the red copy is shown.
    QString redBill();
    // Copy: a new document holding the shown one's master, lines and
    // colour-size rows, deep-copied in memory, under a provisional number,
    // without its approval, red, paid and link columns.
    void copyBill();

    // Whether the window may close: in new or edit state only after "数据没有
    // 保存，确实要退出吗？" is answered Yes, which drops the pending edits.
    bool closeQuery();

    // The line numbering of the bill (intSeria): the largest SerialNo.
    int intSeria = 0;
    // Appends a line with the next SerialNo (left in insert state).
    void appendLine();

  private:
    void afterOpen();
    // Without the lines: the master alone is read again, beside the lines
    // already shown, which the caller knows to be the stored ones.
    void openBill(const QString& number, bool withLines);
    void setToolbar(ToolbarState s);
    void applyFlags();
    DocumentAbilities abilities() const;
    DocumentContext context(DataSet& m, DataSet& l, DataSet& cs, const QString& number);
    QString runClaimed(DocumentKind::Operation op);
    // After a commit in doubt: whether the stored document stands as the
    // action leaves it (approved, not approved, reversed).
    bool actionLanded(DocumentKind::Operation op, const QString& number);
    void log(const QString& text);
    void openEmpty();
    enum class Part { Master, Lines, ColourSize };
    // The SELECT of a part: the dictionary's entry of the kind's key when the
    // dictionary has one, else the kind's own text (read once).
    QString selectOf(Part part);
    // Opens the part for the document number (empty: no row).
    void openPart(DataSet& ds, Part part, const QString& number);
    QString m_selects[3];
    // The stored master, lines and colour-size rows of the number as one text
    // (the master row locked when asked).
    QString storedDocumentText(const QString& number, bool lock);

    Connection& m_c;
    const DocumentKind& m_kind;
    std::unique_ptr<DataSet> m_master, m_lines, m_cs;
    QSet<QString> m_tags;
    ToolbarState m_state = ToolbarState::Browse;
    ToolbarEnabling m_toolbar;
    QString m_editBase; // storedDocumentText when the edit began
    // A save or an approval running again after a reconnection (it runs again once).
    bool m_runAgain = false;
};

// Writes the number into OrderNo of every row of the dataset.
void StampOrderNo(DataSet& ds, const QString& number);
