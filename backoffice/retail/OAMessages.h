#pragma once
// Internal messages between operators, without widgets: the poll that the main
// window runs once a second for the logged-in operator.

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// One internal message as its recipient sees it.
struct OAMessage {
    qint64 oaInfoId = 0;
    QString sendOperatorId;
    QString senderName; // JBUser.UserName of the sender; empty when unknown
    QDateTime sendTime;
    QString subject;
    QString message;
    QDateTime receiveTime; // when this poll marked it read
};

// Takes the operator's unread messages (Flag NULL or 0), oldest first. It reads
// without a transaction; only when some are unread does it mark each read
// (Flag 1, ReceiveTime the server's clock) by its key with a conditional
// UPDATE, the marks in one transaction (a failure marks nothing). The messages returned are exactly the rows this call
// marked: a row another workstation of the same operator marked in the
// meantime is left to it, so a message pops up once. Throws DbError.
QList<OAMessage> TakeUnreadOAMessages(Connection& conn, const QString& operatorNo);

// The send time as the pop-up shows it: "yyyy-MM-dd HH:mm:ss".
QString FormatOASendTime(const QDateTime& t);

// One recipient of a message being sent.
struct OARecipient {
    QString userNo;
    QString userCode;
    QString userName;
};

// Sends one message: one unread FZOAInfo row per recipient, all with the same
// send time, subject and text, in one transaction (a failing row leaves none).
// Throws DbError.
void SendOAMessage(Connection& conn, const QString& senderNo, const QList<OARecipient>& recipients,
                   const QDateTime& sendTime, const QString& subject, const QString& message);
