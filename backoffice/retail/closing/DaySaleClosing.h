#pragma once
// The retail day closing without a screen: every open till sale
// (QTSaleOrder.TotalFlag Null or 0) becomes approved back-office documents in
// one transaction. Its lines are grouped by sale day, store and salesperson
// (none first), sold and returned lines apart; each group gives one approved
// delivery (CKXSCheck, InOutTypeNo 1 for what was sold, 2 for what came back)
// with its lines and colour-size rows, the stock it moves, one approved client
// receipt settling it from the retail settlement account "003", and that
// account's change. The sales are closed (TotalFlag 1) at the end.
//
// The work is done by the database, a day in a few statements: the open sales
// are marked, their lines grouped into the connection's temporary tables, the
// numbers of each kind taken as one block and every table written by one
// INSERT ... SELECT; the stock moves through the set form of P_UpdateCKStock,
// sales before returns. Sales a till writes while the run works stay open
// for the next run.
//
// Exactly once: the run takes the closing's claim first and only then looks
// for open sales. A second closing started alongside does not wait: it says
// at once that a closing runs on another workstation (on SQLite, whose
// claim is the write transaction, once the busy time-out has passed) and
// changes nothing. Any failure rolls everything back, document numbers
// included, and throws the reason; nothing is shown here. A refusal for
// negative stock names every short goods with its store, colour, size, the
// shortfall and the sales that hold it, as the retail data check lists them.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

struct DaySaleClosingOptions {
    bool allowNegative = false; // the account allows negative stock (blnMinusStorage)
    QString operatorName;       // the checker written on the documents (strCurUserName)
    // Told how far the run is, 0 to 100 (the dialog's progress bar).
    std::function<void(int)> progress;
    // Runs once the open sales are marked, inside the transaction.
    std::function<void()> afterMark;
};

struct DaySaleClosingResult {
    int closedSales = 0;    // till sales closed
    QStringList deliveries; // the deliveries written, in the order of their numbers
    QStringList receipts;   // the receipts written, in the same order
    bool nothingToClose() const { return closedSales == 0; }
};

// Thrown when a closing is running on another workstation (nothing changed).
class DaySaleClosingRunningElsewhere : public DbError {
  public:
    DaySaleClosingRunningElsewhere();
};

// The lock every closing takes first.
inline constexpr char kDaySaleClosingLock[] = "DaySaleClosing";
// The memo of the documents the closing writes.
QString DaySaleDocumentMemo();

// Runs the closing on the connection (which must not be inside a
// transaction). No open sale: nothing is written, no number taken, and the
// result says nothing was closed. Throws DbError with the reason on failure,
// after the rollback.
DaySaleClosingResult DaySaleClosing(Connection& c, const DaySaleClosingOptions& options);

// The action log keeps how the closings ended, so that an unattended
// closing that failed at night is seen: a closing that closed sales writes
// "【零售数据日结】成功", an unattended one that failed its reason, whole: a
// reason longer than a log line goes on in the lines after it, each begun by
// "【零售数据日结】…", all written in one transaction. Written outside any
// other transaction; a log that cannot be written is left out.
void LogDaySaleClosingSuccess(Connection& c, const QString& userName);
void LogUnattendedDaySaleClosingFailure(Connection& c, const QString& userName, const QString& reason);
// The failure of the last closing, when the last one the log names is an
// unattended one that failed: its time and reason, translated; else empty.
QString LastUnattendedDaySaleClosingFailure(Connection& c);

// True when the connection's account holds a till sale not closed yet.
bool HasOpenPosSales(Connection& c);

// While one is alive a closing is running in this program: the main
// window's timers (the message poll and the timed closing) hold off, so
// nothing of theirs runs inside the closing's transaction.
class DaySaleClosingRunning {
  public:
    DaySaleClosingRunning() { ++depth(); }
    ~DaySaleClosingRunning() { --depth(); }
    DaySaleClosingRunning(const DaySaleClosingRunning&) = delete;
    DaySaleClosingRunning& operator=(const DaySaleClosingRunning&) = delete;
    static bool active() { return depth() > 0; }

  private:
    static int& depth() {
        static int n = 0;
        return n;
    }
};
