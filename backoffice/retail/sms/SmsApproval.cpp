#include "backoffice/retail/sms/SmsApproval.h"

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QSet>
#include <QSqlQuery>
#include <QVector>

namespace {
// Dates come back as text from SQLite and as date-times from PostgreSQL.
QDateTime toDateTime(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    QDateTime t = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) t = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
    return t;
}

Decimal decimalOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return Decimal();
    bool ok = false;
    const Decimal d = Decimal::fromVariant(v, &ok);
    return ok ? d : Decimal();
}

// The second text: what the time is written as in SMSent, so that the
// "already queued" comparison finds the same value on both engines.
QString timeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The same text straight from a stored value, without parsing a date-time
// per row: PostgreSQL answers a date-time, SQLite the text it was bound as
// ("yyyy-MM-dd HH:mm:ss", perhaps with a "T" or fractions). Empty for Null.
QString storedTimeText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    if (v.metaType().id() == QMetaType::QDateTime) return timeText(v.toDateTime());
    if (v.metaType().id() == QMetaType::QDate) return timeText(v.toDate().startOfDay());
    QString text = v.toString().trimmed();
    if (text.size() >= 19 && text[4] == QLatin1Char('-') && text[13] == QLatin1Char(':')) {
        text.truncate(19);
        text[10] = QLatin1Char(' ');
        return text;
    }
    const QDateTime t = toDateTime(v);
    return t.isValid() ? timeText(t) : QString();
}

struct QueuedRow {
    QString phone;
    QString msg;
    int dingShi = 0;
    QString sendTime; // as timeText writes it
};
} // namespace

bool HasEnoughBalance(Connection& account, Connection& provider, const QString& userName) {
    QSqlQuery q = provider.query(QStringLiteral("SELECT Quantity, Price, Amount FROM SMUSer WHERE UserName = ?"),
                                 {userName});
    // No row of the account: nothing to send with.
    if (!q.next()) return false;
    const Decimal quantity = decimalOf(q.value(0));
    const Decimal price = decimalOf(q.value(1));
    const Decimal amount = decimalOf(q.value(2));
    const qint64 waiting =
        account
            .scalar(QStringLiteral("SELECT COUNT(*) FROM SMOrderMember a LEFT JOIN SMOrder b ON a.OrderNo = b.OrderNo "
                                   "WHERE COALESCE(b.CheckFlag, 0) = 0"))
            .toLongLong();
    const Decimal n = Decimal::fromString(QString::number(waiting));
    if (quantity >= n) return true;
    return price * n <= amount;
}

int QueueAtProvider(Connection& account, Connection& provider, const QString& orderNo, const SmsAccount& sms,
                    bool queue) {
    if (!queue) {
        account.exec(QStringLiteral("UPDATE SMOrderMember SET IsSucess = 0 WHERE OrderNo = ?"), {orderNo});
        return 0;
    }
    QVector<QueuedRow> rows;
    {
        const QString now = timeText(account.serverTime());
        QSqlQuery q = account.query(
            QStringLiteral("SELECT a.Telephone, b.Memo, b.TypeNo, a.TimingDate FROM SMOrderMember a "
                           "LEFT JOIN SMOrder b ON a.OrderNo = b.OrderNo WHERE a.OrderNo = ? ORDER BY a.SerialNo"),
            {orderNo});
        QString memo, text;
        bool first = true;
        rows.reserve(4096);
        while (q.next()) {
            QueuedRow r;
            r.phone = q.value(0).toString();
            // Every line carries the document's text: signed once.
            if (first || q.value(1).toString() != memo) {
                memo = q.value(1).toString();
                text = QueuedSmsText(memo, sms.sign);
                first = false;
            }
            r.msg = text;
            r.dingShi = q.value(2).toString() == kSendNow ? 0 : 1;
            // Each recipient leaves at its own time (a birthday message on its day).
            r.sendTime = storedTimeText(q.value(3));
            if (r.sendTime.isEmpty()) r.sendTime = now;
            rows << r;
        }
    }
    int inserted = 0;
    {
        TransactionGuard tx(provider);
        // What this document already queued (an approval before an
        // un-approval, or one whose account commit failed after this commit):
        // those messages are not queued again. Approvals of one document are
        // serialised by its row lock, so nobody adds to this set meanwhile.
        // The provider's table serves every account of the business, whose
        // documents may share a number: only this account's rows count.
        QSet<QString> queued;
        {
            QSqlQuery q = provider.query(
                QStringLiteral(
                    "SELECT SendPhone, SendTime, MSG FROM SMSent WHERE OrderNo = ? AND UserName = ?"),
                {orderNo, sms.cmpName});
            while (q.next())
                queued.insert(q.value(0).toString() + QLatin1Char('\x1f') + storedTimeText(q.value(1)) +
                              QLatin1Char('\x1f') + q.value(2).toString());
        }
        QSqlQuery ins = provider.prepare(
            QStringLiteral("INSERT INTO SMSent(UserName, SendPhone, MSG, DingShi, Status, SendTime, OrderNo) "
                           "VALUES(?, ?, ?, ?, 0, ?, ?)"));
        for (const QueuedRow& r : rows) {
            const QString key =
                r.phone + QLatin1Char('\x1f') + r.sendTime + QLatin1Char('\x1f') + r.msg;
            if (queued.contains(key)) continue;
            queued.insert(key);
            ins.bindValue(0, sms.cmpName);
            ins.bindValue(1, r.phone);
            ins.bindValue(2, r.msg);
            ins.bindValue(3, r.dingShi);
            ins.bindValue(4, r.sendTime);
            ins.bindValue(5, orderNo);
            provider.execPrepared(ins);
            ++inserted;
        }
        tx.commit();
    }
    account.exec(QStringLiteral("UPDATE SMOrderMember SET IsSucess = 1 WHERE OrderNo = ?"), {orderNo});
    return inserted;
}

void ApproveSms(Connection& account, Connection& provider, const QString& orderNo, const SmsAccount& sms,
                const QString& checkMan) {
    QSqlQuery head = account.query(
        QStringLiteral("SELECT CheckFlag, Memo, TypeNo FROM SMOrder WHERE OrderNo = ?"), {orderNo});
    if (!head.next()) throw DbError(QStringLiteral("空单不能审核！"));
    if (head.value(0).toInt() == 1) throw DbError(QStringLiteral("该单已审核，不能再次审核。"));
    const QString memo = head.value(1).toString();
    const QString typeNo = head.value(2).toString();
    // A statement left open keeps its read snapshot on SQLite: the write
    // transaction below could then never take the lock after another
    // approval committed, and would fail "database is locked" at once.
    head.finish();
    if (sms.cmpName.trimmed().isEmpty() || sms.sign.trimmed().isEmpty())
        throw DbError(QStringLiteral("请先设置用户名与帐户。"));
    if (!HasEnoughBalance(account, provider, sms.cmpName)) throw DbError(QStringLiteral("余额不足，请及时充值！。"));
    if (!SmsTextFits(memo, sms.sign)) throw DbError(QStringLiteral("短信内容和签名总长度不能大于70，请检查！。"));
    const QDateTime now = account.serverTime();
    if (typeNo == kSendTimed) {
        QSqlQuery lines = account.query(
            QStringLiteral("SELECT TimingDate FROM SMOrderMember WHERE OrderNo = ? AND COALESCE(Telephone, '') <> ''"),
            {orderNo});
        while (lines.next()) {
            const QDateTime t = toDateTime(lines.value(0));
            if (t.isValid() && t < now.addMSecs(-now.time().msec()))
                throw DbError(QStringLiteral("发送时间不得小于当前时间！"));
        }
    }
    const QDateTime stamp = now.addMSecs(-now.time().msec());

    TransactionGuard tx(account);
    // Under the document's lock, again: a second approval running at the same
    // time waits here and then finds the document approved.
    QSqlQuery locked = account.query(
        QStringLiteral("SELECT CheckFlag FROM SMOrder WHERE OrderNo = ?%1").arg(account.dialect().forUpdate()),
        {orderNo});
    if (!locked.next()) throw DbError(QStringLiteral("空单不能审核！"));
    if (locked.value(0).toInt() == 1) throw DbError(QStringLiteral("该单已审核，不能再次审核。"));
    account.exec(QStringLiteral("DELETE FROM SMQryOrder WHERE OrderNo = ?"), {orderNo});
    account.exec(QStringLiteral(
                     "INSERT INTO SMQryOrder(OrderNo, CardNo, TimingDate, CardsCode, HolderName, Telephone, TypeCode, "
                     "CheckMan, Memo, ISSucess, DSCancel, TypeNo) "
                     "SELECT a.OrderNo, a.CardNo, a.TimingDate, a.CardsCode, a.HolderName, a.Telephone, a.TypeCode, "
                     "b.CheckMan, b.Memo, a.IsSucess, a.DSCancel, b.TypeNo "
                     "FROM SMOrderMember a LEFT JOIN SMOrder b ON a.OrderNo = b.OrderNo WHERE a.OrderNo = ?"),
                 {orderNo});
    account.exec(QStringLiteral("UPDATE SMOrder SET CheckMan = ?, CheckDate = ?, CheckFlag = 1 WHERE OrderNo = ?"),
                 {checkMan, stamp, orderNo});
    try {
        QueueAtProvider(account, provider, orderNo, sms, true);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("发送信息失败，可能网络连接异常！。") + QLatin1Char('\n') + e.message());
    }
    tx.commit();
}

void UnapproveSms(Connection& account, const QString& orderNo) {
    TransactionGuard tx(account);
    QSqlQuery locked = account.query(
        QStringLiteral("SELECT CheckFlag FROM SMOrder WHERE OrderNo = ?%1").arg(account.dialect().forUpdate()),
        {orderNo});
    if (!locked.next()) throw DbError(QStringLiteral("空单不能审核！"));
    if (locked.value(0).toInt() != 1) throw DbError(QStringLiteral("该单未审核"));
    account.exec(QStringLiteral("UPDATE SMOrderMember SET IsSucess = 0 WHERE OrderNo = ?"), {orderNo});
    account.exec(QStringLiteral("UPDATE SMOrder SET CheckMan = NULL, CheckDate = NULL, CheckFlag = 0 WHERE OrderNo = ?"),
                 {orderNo});
    tx.commit();
}
