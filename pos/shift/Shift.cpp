/*
 * Keeps a cashier's shift as one QTOnOverOrder row in the client database, mirrored in the shift
 * globals and the SysSet keys of the settings file. OpenShift sets up all three, AddShiftAmount
 * moves the row's totals, and CloseShift marks the row closed and reads it back as the summary
 * that HandOverSlipLines prints. The statements here keep OverAmount equal to OnBoxAmount plus
 * SaleAmount minus GetAmount. CloseShift finds its row through strPosShiftNo, so that global must
 * name the shift before the call.
 */
#include "pos/shift/Shift.h"

#include "core/Language.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "pos/PosGlobals.h"
#include "pos/PosSettings.h"
#include "pos/data/TillNumbering.h"
#include "pos/data/Upload.h"

#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace pos {

namespace {
const QString kSysSet = QStringLiteral("SysSet");

QString amountText(const QVariant& v) {
    return Decimal::fromVariant(v).toString();
}
} // namespace

QString OpenShift(Connection& client, const QString& ini, const Decimal& openingCash, const QDateTime& now) {
    QString number;
    {
        // Drawing the number and inserting the row share one transaction. A throw inside this
        // block also skips the globals and settings below, so they go on describing the previous
        // shift.
        TransactionGuard guard(client);
        number = NextBillNo(client, QStringLiteral("OnOverOrder"), strPosShopCode);
        if (number.isEmpty()) throw DbError(QStringLiteral("无法生成新的单据编号！"));
        // The opening cash is bound twice, as OnBoxAmount and as the starting OverAmount: 200
        // counted gives 200, 0, 0 and 200.
        client.exec(QStringLiteral("INSERT INTO QTOnOverOrder (OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, "
                                   "SaleAmount, GetAmount, OverFlag, OverAmount, UploadID) "
                                   "VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, ?)"),
                    {number, strPosShopNo, strPosCashierNo, now, openingCash.toVariant(), openingCash.toVariant(),
                     NewUploadID()});
        guard.commit();
    }
    // Set only after the commit, so the globals and the settings file never name a shift whose row
    // was not stored.
    strPosShiftNo = number;
    intPosOverFlag = 0;
    dtPosOnDate = now;
    strPosOnOperatorNo = strPosCashierNo;
    WriteIniString(ini, kSysSet, QStringLiteral("OnOverOrderNo"), number);
    WriteIniString(ini, kSysSet, QStringLiteral("OverFlag"), QStringLiteral("0"));
    WriteIniString(ini, kSysSet, QStringLiteral("OnDate"), IniDateTimeText(now));
    WriteIniString(ini, kSysSet, QStringLiteral("OnOperatorNo"), strPosOnOperatorNo);
    return number;
}

void AddShiftAmount(Connection& client, const QString& shiftNo, bool isSale, const Decimal& amount) {
    const QVariant value = amount.toVariant();
    // The amount comes in positive for both kinds; only its effect on OverAmount changes sign. A
    // sale of 50 adds 50 to SaleAmount and OverAmount, a withdrawal of 30 adds 30 to GetAmount and
    // takes 30 from OverAmount. COALESCE is needed because NULL plus a number stays NULL in SQL.
    const QVariant change = (isSale ? amount : -amount).toVariant();
    client.exec(isSale ? QStringLiteral("UPDATE QTOnOverOrder SET SaleAmount=COALESCE(SaleAmount,0)+?, "
                                        "OverAmount=COALESCE(OverAmount,0)+? WHERE OrderNo=?")
                       : QStringLiteral("UPDATE QTOnOverOrder SET GetAmount=COALESCE(GetAmount,0)+?, "
                                        "OverAmount=COALESCE(OverAmount,0)+? WHERE OrderNo=?"),
                {value, change, shiftNo});
}

// Server sales are summed first and their ids remembered, then local sales are added unless the
// server already had them. With A 40 and B 10 on the server and B 10 and C 5 in the local file,
// the result is 55.
Decimal CountShiftSaleCash(Connection& server, Connection& client, const QString& shiftNo) {
    Decimal cash;
    QSet<QString> onServer;
    QSqlQuery s = server.query(
        QStringLiteral("SELECT UploadID, CashAmount FROM QTSaleOrder WHERE OnOverOrderNo=?"), {shiftNo});
    while (s.next()) {
        onServer.insert(s.value(0).toString().trimmed());
        cash += Decimal::fromVariant(s.value(1));
    }
    s.finish();
    QSqlQuery l = client.query(
        QStringLiteral("SELECT UploadID, CashAmount FROM QTSaleOrder WHERE OnOverOrderNo=?"), {shiftNo});
    while (l.next()) {
        const QString id = l.value(0).toString().trimmed();
        // A local sale without an UploadID cannot be matched to a server row, so it is counted.
        // Ids are trimmed on both sides so that padding does not hide a match.
        if (id.isEmpty() || !onServer.contains(id)) cash += Decimal::fromVariant(l.value(1));
    }
    return cash;
}

ShiftSummary CloseShift(Connection& client, const QString& ini, const QDateTime& now, Connection* server) {
    // Stays empty when no server is given or its connection is lost, which selects the update that
    // leaves the stored totals alone.
    std::optional<Decimal> counted;
    if (server) {
        try {
            counted = CountShiftSaleCash(*server, client, strPosShiftNo);
        } catch (const DbError& e) {
            // The server is gone: the running total is all there is. Any other
            // failure is the hand-over's own and is shown, not passed over.
            if (!e.isConnectionLost()) throw;
        }
    }
    // The recount replaces SaleAmount, and OverAmount is rebuilt from the opening cash instead of
    // being adjusted: 200 opening, 55 counted and 30 withdrawn give 225.
    if (counted)
        client.exec(
            QStringLiteral("UPDATE QTOnOverOrder SET OverFlag=1, OverTime=?, SaleAmount=?, "
                           "OverAmount=COALESCE(OnBoxAmount,0)+?-COALESCE(GetAmount,0) WHERE OrderNo=?"),
            {now, counted->toVariant(), counted->toVariant(), strPosShiftNo});
    else
        client.exec(QStringLiteral("UPDATE QTOnOverOrder SET OverFlag=1, OverTime=? WHERE OrderNo=?"),
                    {now, strPosShiftNo});
    // Follows the row update, so when that throws, the settings and the global still show the
    // shift as open.
    WriteIniString(ini, kSysSet, QStringLiteral("OverFlag"), QStringLiteral("1"));
    intPosOverFlag = 1;
    ShiftSummary s;
    s.shiftNo = strPosShiftNo;
    QSqlQuery q = client.query(QStringLiteral("SELECT OnBoxAmount, SaleAmount, GetAmount, OverAmount, OnTime, "
                                              "OverTime FROM QTOnOverOrder WHERE OrderNo=?"),
                               {strPosShiftNo});
    // If no row has this number, the summary carries the shift number and nothing else.
    if (q.next()) {
        s.onAmount = amountText(q.value(0));
        s.saleAmount = amountText(q.value(1));
        s.getAmount = amountText(q.value(2));
        s.overAmount = amountText(q.value(3));
        s.onTime = q.value(4).toDateTime();
        s.overTime = q.value(5).toDateTime();
        if (!s.onTime.isValid()) s.onTime = QDateTime::fromString(q.value(4).toString(), Qt::ISODate);
        if (!s.overTime.isValid()) s.overTime = now;
        s.timeTotal = ShiftDurationText(s.onTime, s.overTime);
    }
    return s;
}

QString ShiftDurationText(const QDateTime& from, const QDateTime& to) {
    // A missing start or end gives a duration of zero. For 3:05:59, 11159 seconds make 3 hours,
    // and the remaining 359 seconds make 5 minutes.
    const qint64 seconds = from.isValid() && to.isValid() ? from.secsTo(to) : 0;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    return QStringLiteral("%1 %2 %3 %4")
        .arg(hours)
        .arg(TranslateText(QStringLiteral("小时")))
        .arg(minutes)
        .arg(TranslateText(QStringLiteral("分")));
}

QStringList HandOverSlipLines(const QString& cashierName, const ShiftSummary& s, const QString& handOverTime) {
    const QString colon = QStringLiteral("：");
    // The pad makes up for shorter labels, two blanks per Chinese character: a label of three
    // characters gets six blanks, one of five gets two.
    auto line = [&](const QString& pad, const char* label, const QString& value) {
        return pad + TranslateText(QString::fromUtf8(label)) + colon + value;
    };
    return {QString(),
            QString(),
            line(QStringLiteral("      "), "收银员", cashierName),
            QString(),
            line(QString(), "当班钱箱金额", s.onAmount),
            QString(),
            line(QStringLiteral("  "), "总计销售额", s.saleAmount),
            QString(),
            line(QStringLiteral("    "), "提款金额", s.getAmount),
            QString(),
            line(QString(), "交班钱箱金额", s.overAmount),
            QString(),
            line(QString(), "总计收银时间", s.timeTotal),
            QString(),
            handOverTime,
            QString(),
            QString(),
            QString(),
            QString(),
            QString()};
}

} // namespace pos
