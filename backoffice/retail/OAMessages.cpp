#include "backoffice/retail/OAMessages.h"

#include "core/db/Connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Dates come back as text from SQLite and as date-times from PostgreSQL.
QDateTime toDateTime(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    const QString text = v.toString().trimmed();
    QDateTime t = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    return t;
}
} // namespace

QList<OAMessage> TakeUnreadOAMessages(Connection& conn, const QString& operatorNo) {
    // The poll runs every second on every workstation: it only reads, and
    // opens a write transaction (and so takes the write lock) only when there
    // is something to mark. The marks are one transaction, so a failure marks
    // nothing and the messages come again at the next poll.
    QList<OAMessage> unread;
    {
        QSqlQuery q = conn.query("SELECT a.OAInfoID, a.SendOperaterID, b.UserName AS SenDName, a.SendTime, "
                                 "a.SendSubject, a.SendMsg "
                                 "FROM FZOAInfo a LEFT JOIN JBUser b ON a.SendOperaterID = b.UserNo "
                                 "WHERE COALESCE(a.Flag, 0) = 0 AND a.ReceiveOperaterID = ? "
                                 "ORDER BY a.SendTime, a.OAInfoID",
                                 {operatorNo});
        while (q.next()) {
            OAMessage m;
            m.oaInfoId = q.value(0).toLongLong();
            m.sendOperatorId = q.value(1).toString();
            m.senderName = q.value(2).toString();
            m.sendTime = toDateTime(q.value(3));
            m.subject = q.value(4).toString();
            m.message = q.value(5).toString();
            unread.append(m);
        }
    }
    QList<OAMessage> result;
    if (unread.isEmpty()) return result;
    TransactionGuard tx(conn);
    const QDateTime now = conn.serverTime();
    for (OAMessage& m : unread) {
        // The condition on Flag again: a second workstation of the same operator
        // may have taken the row since it was read; only the poll whose mark
        // changed the row shows it.
        QSqlQuery u = conn.exec("UPDATE FZOAInfo SET Flag = 1, ReceiveTime = ? "
                                "WHERE OAInfoID = ? AND COALESCE(Flag, 0) = 0",
                                {now, m.oaInfoId});
        if (u.numRowsAffected() == 1) {
            m.receiveTime = now;
            result.append(m);
        }
    }
    tx.commit();
    return result;
}

QString FormatOASendTime(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

void SendOAMessage(Connection& conn, const QString& senderNo, const QList<OARecipient>& recipients,
                   const QDateTime& sendTime, const QString& subject, const QString& message) {
    TransactionGuard tx(conn);
    for (const OARecipient& r : recipients)
        conn.exec("INSERT INTO FZOAInfo(SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag) "
                  "VALUES(?, ?, ?, ?, ?, 0)",
                  {senderNo, r.userNo, sendTime, subject, message});
    tx.commit();
}
