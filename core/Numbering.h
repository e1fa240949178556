#pragma once
// Document numbers, record keys, fixed-width codes and change numbers.
//
// Documents take their numbers from the counters of JBBill, one row per kind
// of document, by one of two schemes chosen per account: a daily serial behind
// the date (intBillNoType 0: PreNo + YYYYMMDD + "-" + serial) or a running
// counter of a set width (any other value, manual numbering included:
// strOrgDptNo + PreNo + counter padded to intOrderNoLength). Base records take
// keys that continue the largest key of their table behind the organisation
// code; codes of a fixed width continue the largest all-digit code.
//
// Every number that is taken for good is read and advanced under a lock inside
// the caller's transaction (TakeUnderLock below), so two workstations saving at
// the same moment never get the same number, and a failed save gives its
// number back with its rollback. A caller outside a transaction gets one of its
// own; a key or code that is inserted afterwards must be taken inside the
// transaction that inserts it, or the lock is gone before the row exists.
//
// Keys and codes are text; their digits are counted in 64 bits. Table and
// column names come from the code and are checked; every value is bound.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <type_traits>

// The account's numbering options (intBillNoType, intOrderNoLength, strOrgDptNo).
struct BillNoOptions {
    int billNoType = 0;    // 0 daily serial; any other value the running counter
    int orderNoLength = 6; // digits of the running counter
    QString orgDptNo;      // the organisation code in front of counter numbers and record keys
};
// The options as the globals hold them now.
BillNoOptions CurrentBillNoOptions();

// The longest record key, in digits: organisation code plus serial.
constexpr int kMaxRecordKeyDigits = 18;
// The longest document number of the daily scheme.
constexpr int kMaxDailyBillNoLength = 17;

// Runs take() inside the caller's transaction, or inside a transaction of its
// own that it commits when the caller has none. With a lock key, every other
// taker of the same key waits until this transaction ends: a transaction-level
// advisory lock on PostgreSQL; on SQLite the write transaction (BEGIN
// IMMEDIATE) already excludes every other writer. Without a key the take locks
// the row it reads itself (SELECT ... Dialect::forUpdate()).
template <typename Take>
auto TakeUnderLock(Connection& c, const QString& lockKey, Take&& take) -> decltype(take()) {
    std::optional<TransactionGuard> own;
    if (c.transactionDepth() == 0) own.emplace(c);
    // A lock the transaction holds already is not asked for again.
    if (!lockKey.isEmpty() && c.noteTransactionLock(lockKey.toLower())) {
        const QString lock = c.dialect().advisoryLock();
        if (!lock.isEmpty()) c.execReused(lock, {lockKey.toLower()}).finish();
    }
    if constexpr (std::is_void_v<decltype(take())>) {
        take();
        if (own) own->commit();
    } else {
        auto result = take();
        if (own) own->commit();
        return result;
    }
}

// The next document number of the bill (JBBill.BillName) by the account's
// scheme. take 1 advances the counter with one UPDATE ... RETURNING inside the
// caller's transaction, which keeps the row locked until that transaction
// ends; take 0 only shows the number, reserving nothing. A bill name
// without a JBBill row throws DbError "未找到该表相关单类型名。" (no box is shown
// here: the caller's transaction may hold a lock until its catch rolls back).
QString GetBillNo(Connection& c, const QString& billName, int take);
QString GetBillNo(Connection& c, const QString& billName, int take, const BillNoOptions& options);
// `count` numbers of the bill at once, taken for good with one UPDATE of its
// counter inside the caller's transaction: the numbers `count` calls of
// GetBillNo(c, billName, 1) in a row would give, in that order. A count of 0
// takes nothing and returns none.
QStringList GetBillNos(Connection& c, const QString& billName, int count);
QStringList GetBillNos(Connection& c, const QString& billName, int count, const BillNoOptions& options);
// The daily scheme: PreNo + the day as YYYYMMDD + "-" + the day's serial of
// four digits. The day is the server's today, or the stored BillDate when that
// is later (a clock set back keeps numbering on the stored day). Serials past
// 9999 are written in full; a number longer than 17 characters is refused.
QString GetBillNoByDate(Connection& c, const QString& billName, int take);
// The counter scheme: organisation code + PreNo + the counter zero-padded to
// the length (a longer counter is written in full).
QString GetBillNoByCounter(Connection& c, const QString& billName, int take);
QString GetBillNoByCounter(Connection& c, const QString& billName, int take, const QString& orgDptNo,
                           int orderNoLength);

// The next record key of the table: the organisation code followed by a
// serial of the width (6 for records, 4 for categories), continuing the
// largest key of that form. A width of 7 or more throws "表序号超过6位". A key longer than 18 digits, an organisation code that
// is not all digits and a serial that has used up its width are refused with
// DbError.
QString NextSerialNo(Connection& c, const QString& table, const QString& column, int width);
QString NextSerialNo(Connection& c, const QString& table, const QString& column, int width,
                     const QString& orgDptNo);

// The organisation code of the account on the connection, as its JBOrgan
// keeps it (the first row's OrganCode; "1111", the code the back office gives
// an account at its first log-in, while none is set). For a program without
// the back office's log-in globals (the till), so that the record keys it
// takes have the form the back office's take (NextSerialNo).
QString AccountOrganCode(Connection& c);

// A block of count consecutive record keys of the table, taken under the
// table's lock in the caller's transaction: the organisation code followed by
// serials continuing the largest key of that code. Unlike NextSerialNo a
// serial that outgrows its width goes on with more digits ("9999" is followed
// by "10000"), so a log that writes thousands of rows never runs out; a key
// longer than 18 digits is refused. Keys of another organisation code never
// come into the block, and a grown serial never begins with 0, so it cannot
// be taken for a shorter serial of a longer code.
QStringList NextSerialNos(Connection& c, const QString& table, const QString& column, int width, int count);
QStringList NextSerialNos(Connection& c, const QString& table, const QString& column, int width, int count,
                          const QString& orgDptNo);

// The next all-digit code of exactly the width: the largest such code plus
// one, zero-padded ("0001" when there is none). Codes of the width that are
// used up are refused with DbError.
QString NextFixedWidthCode(Connection& c, const QString& table, const QString& column, int width);

// NextSerialNo (of the account's organisation code) and NextFixedWidthCode
// of one table at once, under one lock, their first pages read in one
// statement: a save that takes both a key and a code pays one round trip.
std::pair<QString, QString> NextSerialNoAndCode(Connection& c, const QString& table, const QString& keyColumn,
                                                int keyWidth, const QString& codeColumn, int codeWidth);

// The next change number of the table (DownLogNo and its kind): the largest
// number plus one, taken under the table's lock, so rows are committed in the
// order of their numbers and a reader that continues from the largest number
// it has seen never skips a row.
qint64 NextChangeNo(Connection& c, const QString& table, const QString& column);
