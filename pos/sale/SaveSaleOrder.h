#pragma once
// Writing one finished sale: a QTSaleOrder header row and its
// QTSaleOrderDetail lines, in one transaction on the server when the till
// sells online, else on the local file (from which the upload later sends it
// through this same routine, with the server as the store).
//
// Inside the transaction, after the rows: online the stock check
// (CheckSaleStock), the returns booked on their sold lines
// (BookReturnQuantities), each goods promotion's FinishSaleQty by a guarded
// increment within its limit, and last the card's totals (UpdateCardTotals,
// guarded by the card's floor); any refusal rolls the whole sale back. The
// shift's cash and the caller's own steps are hooks of SaleSaveSteps.
//
// Locks, always in this order, so tills, uploads, top-ups, card services and
// the back office's delete of a till sale never wait on each other in a
// circle: online a sale holds, from its start, the stock lock of every
// store, goods, colour and size it takes out (two tills selling the last
// piece are checked one after the other; tills selling other goods, in the
// same store or not, never wait), then the sold lines its returns name and
// the goods rows of its promotions, each by key, then for a card sale, at
// its last statement, the card lock (the cards' change number, which
// top-ups and the card services take first too) and the card's row. Nothing
// that holds the card lock waits for a stock lock, a sale line or a goods
// row, so the lock that every card sale of the chain shares is held only
// from the card's update to the commit. On SQLite the write transaction
// excludes every other writer already. A save that meets another
// workstation's work anyway (the server undid it whole) runs once more; met
// again, it fails with "保存失败！" and the program's sentence
// (PostingConflictText), the engine's text going to the action log.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pos {

// Steps run inside the saving transaction after the rows are inserted; any
// may throw to roll the whole sale back. Empty functions are skipped.
struct SaleSaveSteps {
    // Run with the store the sale is written to and whether it is the server.
    std::function<void(Connection& store, bool onServer, DataSet& header, DataSet& lines)> afterInsert;
    // Adds the sale's cash to the open shift (always in the local file); run
    // only when addToShift is true: inside the local transaction when the
    // store is the local file, after the server's commit when it is the
    // server (so a rolled-back sale never counts). A failure after the
    // server's commit is reported in the result's message with ok still true.
    std::function<void(DataSet& header)> addToShift;
    // True when the upload sends a sale the till already made offline: it
    // was sold, so it is booked even where the card's balance or points, a
    // goods promotion's quantity or a sold line's returnable quantity no
    // longer cover it; the card figures come from the stored sale and the
    // card row, never from the sale on screen.
    bool uploading = false;
    // The till's local file: an online stored-value payment leaves on the
    // server what the till's offline payments of the card waiting there
    // will take, and after the server's commit the local copy of the card
    // takes the server's balance, so an offline payment later never spends
    // money the server has already seen spent. SaveSaleOrder sets it to its
    // client connection when online.
    Connection* localFile = nullptr;
    // Skips the built-in steps (return check and booking, stock check, card
    // totals, promotion counts): the spine's own tests of the bare save.
    bool rowsOnly = false;
};

struct SaleSaveResult {
    bool ok = false;
    // On failure, the error box: "主表记录有多条。无法保存。", or "保存失败！"
    // CR LF and the failure's message (translated).
    QString message;
    // A sale the upload booked although the server no longer covered it
    // (the card's balance or points, a promotion's quantity): one text per
    // card or goods, naming it. Translated.
    QStringList notices;
};

// The figures a card's points are computed with.
struct SaleCardFigures {
    int cardKind = 0;          // 2 stored-value card, else member card
    double noPointAmount = 0;  // part of RealAmount that earns no points
    double giftAmount = 0;     // value of the gifts taken for points
    double perPointAmount = 1; // amount per point (0 is taken as 1)
};
// The figures of the sale in hand (the till's card values and parameters).
SaleCardFigures CurrentSaleCardFigures();
// The figures of a stored sale sent by the upload: the kind from the card's
// CardType on `store`, the no-point amount and gift value from its lines.
SaleCardFigures StoredSaleCardFigures(Connection& store, DataSet& header, DataSet& lines);

// Books the sale on its card (header's CardCode), inside the caller's
// transaction: TotalSaleAmount += RealAmount, TotalSaleCount += 1,
// PointTotal += earned points less gifts, and for a stored-value card Amount
// −= CardAmount. An empty total counts as 0 on this card's row only. Unless
// `allowBelowFloor`, the balance never goes below 0 ("卡内余额不够！") nor the
// points below 0 when gifts were taken ("没有足够的积分。"): the update is
// guarded and changes no row, and DbError is thrown. Online the card gets a
// new DownLogNo. Returns the points earned (added to fltPosCardPoints by the
// caller after the commit).
// `balance`, when given, receives the card's Amount after the update.
// `waiting` is what the till's offline payments of the card still waiting
// for upload will take from the server's balance: an online payment leaves
// it there, so the upload never books the card below 0.
double UpdateCardTotals(Connection& store, bool onServer, DataSet& header, const SaleCardFigures& figures,
                        bool allowBelowFloor = false, QStringList* notices = nullptr,
                        Decimal* balance = nullptr, Decimal waiting = Decimal());

// The lock numbers of the stock a sale takes out: one per store, goods,
// colour and size of its lines of positive quantity (the same for every
// till and every run, so all tills ask for the same locks).
QList<qint64> StockLockNumbers(DataSet& header, const DataSet& lines);

// Runs the stock check of a sale saved on the server (in its transaction);
// throws DbError with "商品名称【name】" CR LF and the negative-stock text when
// the store's stock would go below 0 and the account does not allow it. A
// sale already made (the upload passes `bookedShort`) is booked all the same:
// each goods the stock no longer covers is named there instead.
void CheckSaleStock(Connection& server, const QString& orderNo, QStringList* bookedShort = nullptr);

// Saves the header (exactly one row) and every line by the columns the
// tables and datasets share. A header without UploadID gets a new one. The
// store is `server` when online, else `client`. Returns the outcome; throws
// nothing.
SaleSaveResult SaveSaleOrder(Connection& server, Connection& client, bool online, DataSet& header,
                             DataSet& lines, bool addToShift, const SaleSaveSteps& steps = {});

// The same on a store chosen by the caller (the upload passes the server).
SaleSaveResult SaveSaleOrderTo(Connection& store, bool onServer, DataSet& header, DataSet& lines,
                               bool addToShift, const SaleSaveSteps& steps = {});

} // namespace pos
