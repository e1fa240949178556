/*
 * Looks up a typed card, checks it and copies its row into the globals of the sale in hand, then
 * changes or weighs the card's points, balance and password. ReadSaleCard drives the first part:
 * FindCard fills the dataset, and ApplyCardToSale writes the globals once every check has passed.
 * The gift functions work on those same globals, so they need a card attached first. The three
 * services take a server and a client connection, commit on the server, and then write the
 * resulting value to the local QTCards row.
 */
#include "pos/sale/Cards.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Password.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/data/TillNumbering.h"

#include <QSqlQuery>

namespace pos {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// The literal itself is what TranslateText receives, so callers join brackets, card numbers and
// line breaks on outside it instead of making them part of the text to translate.
QString tr(const char* text) { return TranslateText(QString::fromUtf8(text)); }
} // namespace

// The trim lets a value padded with blanks still match, which matters because ApplyCardToSale
// passes the column as read. An empty or unknown type gives 1; this function never returns 0.
int CardKindOfType(const QString& cardType) {
    return cardType.trimmed() == QString::fromUtf8(kStoredValueCardType) ? 2 : 1;
}

// The code is tried first, so a text that is one card's code and another card's telephone number
// finds the card with that code. When both searches fail, the dataset is left open on the empty
// telephone result.
bool FindCard(Connection& c, const QString& text, DataSet& card) {
    card.open(c, QStringLiteral("SELECT * FROM QTCards WHERE CardsCode=?"), {text});
    if (card.rowCount() > 0) return true;
    card.open(c, QStringLiteral("SELECT * FROM QTCards WHERE Telephone=? ORDER BY CardsCode ") + c.dialect().limit(1),
              {text});
    return card.rowCount() > 0;
}

// Adjoining bands may share an end: with bands 0 to 1000 and 1000 to 5000, a card with 1000 points
// fits both, and the sort picks the first. IntegralNo decides between bands that start at the same
// DownAmount.
double GetCardDiscountBand(Connection& c, double points) {
    const QVariant v = c.scalar(QStringLiteral("SELECT Discount FROM QTCardDiscount WHERE DownAmount<=? AND UpAmount>=? "
                                               "ORDER BY DownAmount, IntegralNo ") +
                                    c.dialect().limit(1),
                                {QVariant::fromValue(Decimal::fromDouble(points)),
                                 QVariant::fromValue(Decimal::fromDouble(points))});
    if (!v.isValid() || v.isNull()) return 100;
    return Decimal::fromVariant(v).toDouble();
}

void ApplyCardToSale(Connection& c, const DataSet& card) {
    strPosCardCode = card.text(QStringLiteral("CardsCode"));
    strPosCardHolder = card.text(QStringLiteral("HolderNAme"));
    fltPosCardSaleTotal = card.asDecimal(QStringLiteral("TotalSaleAmount")).toDouble();
    fltPosCardPoints = card.asDecimal(QStringLiteral("PointTotal")).toDouble();
    // ChooseGiftByPoints adds to this total and CheckGiftByPoints reads it, so it starts again
    // with each card; otherwise gifts taken on an earlier card would count against this one's
    // points.
    fltPosGiftAmount = 0;
    intPosCardKind = CardKindOfType(card.text(QStringLiteral("CardType")));
    strPosCardSalesType = card.text(QStringLiteral("SalesType")).trimmed();
    if (strPosCardSalesType == QStringLiteral("会员价消费")) {
        intPosCardPriceMode = 2;
        fltPosCardDiscount = 100;
    } else if (strPosCardSalesType == QStringLiteral("累计积分折扣")) {
        intPosCardPriceMode = 1;
        // Uses the points global set above, so that assignment has to stay ahead of this branch.
        fltPosCardDiscount = GetCardDiscountBand(c, fltPosCardPoints);
    } else if (strPosCardSalesType == QStringLiteral("积分兑换礼品")) {
        intPosCardPriceMode = 0;
    } else {
        intPosCardPriceMode = 1;
        const double d = card.asDecimal(QStringLiteral("Discount")).toDouble();
        fltPosCardDiscount = d == 0 ? 100 : d;
    }
}

CardReadResult ReadSaleCard(Connection& c, const QString& typed, const QDate& today,
                            const std::function<bool(const QString& cardsCode)>& askPassword, DataSet& card) {
    // Each refusal returns before ApplyCardToSale, so a refused card leaves the sale's globals as
    // they were, although the dataset may already hold the refused card's row.
    CardReadResult r;
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        r.outcome = CardReadOutcome::Empty;
        r.message = tr("请输入") + QStringLiteral("【") + tr("会员卡号") + QStringLiteral("】");
        return r;
    }
    if (!FindCard(c, text, card)) {
        r.outcome = CardReadOutcome::NotFound;
        r.message = QStringLiteral("【") + tr("会员卡号") + QStringLiteral(":") + text + QStringLiteral("】") +
                    tr("不存在。");
        return r;
    }
    if (card.asInt(QStringLiteral("StopFlag")) == 1) {
        r.outcome = CardReadOutcome::Stopped;
        r.message = tr("对不起，您的卡号已经被停止使用了！");
        return r;
    }
    const QDateTime begin = card.asDateTime(QStringLiteral("BeginDate"));
    if (begin.isValid() && begin.date() < today) {
        r.outcome = CardReadOutcome::Expired;
        r.message = tr("对不起，您的卡号已过期！");
        return r;
    }
    if (!card.text(QStringLiteral("Password")).isEmpty()) {
        // The callback gets the code from the row, not the typed text, which may have been a
        // telephone number. Without a callback, a card that has a password is refused.
        if (!askPassword || !askPassword(card.text(QStringLiteral("CardsCode")))) {
            r.outcome = CardReadOutcome::PasswordRefused;
            return r;
        }
    }
    ApplyCardToSale(c, card);
    r.outcome = CardReadOutcome::Attached;
    return r;
}

bool CheckCardPassword(Connection& c, const QString& cardsCode, const QString& typed) {
    const QVariant stored = c.scalar(QStringLiteral("SELECT Password FROM QTCards WHERE CardsCode=?"), {cardsCode});
    // An invalid value means no row was found. It is refused before the empty test below, so that
    // an unknown card is not taken for one without a password.
    if (!stored.isValid()) return false;
    const QString s = stored.toString();
    if (s.isEmpty()) return typed.isEmpty();
    return VerifyPassword(typed, s);
}

Decimal AddCardPoints(Connection& server, Connection& client, const QString& cardsCode, Decimal points) {
    Decimal now;
    {
        TransactionGuard tx(server);
        const qint64 change = NextChangeNo(server, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
        // The WHERE clause tests the new total within the update itself, leaving no gap between
        // check and change. With 30 points and a change of -50, 30 - 50 is below 0 and no row is
        // touched; a change of -30 leaves exactly 0 and passes. A NULL total counts as 0.
        QSqlQuery q = server.exec(QStringLiteral("UPDATE QTCards SET PointTotal=COALESCE(PointTotal,0)+?, DownLogNo=? "
                                                 "WHERE CardsCode=? AND COALESCE(PointTotal,0)+?>=0"),
                                  {QVariant::fromValue(points), change, cardsCode, QVariant::fromValue(points)});
        // No row touched can mean two things, so the card is looked up again to tell an unknown
        // code from too few points.
        if (q.numRowsAffected() == 0) {
            if (!server.exists(QStringLiteral("SELECT 1 FROM QTCards WHERE CardsCode=?"), {cardsCode}))
                throw DbError(QStringLiteral("【") + tr("会员卡号") + QStringLiteral(":") + cardsCode +
                              QStringLiteral("】") + tr("不存在。"));
            throw DbError(tr("没有足够的积分。"));
        }
        now = Decimal::fromVariant(
            server.scalar(QStringLiteral("SELECT PointTotal FROM QTCards WHERE CardsCode=?"), {cardsCode}));
        tx.commit();
    }
    // The local copy follows the server's figure (a later download would bring it anyway).
    client.exec(QStringLiteral("UPDATE QTCards SET PointTotal=? WHERE CardsCode=?"), {QVariant::fromValue(now), cardsCode});
    return now;
}

Decimal TopUpCard(Connection& server, Connection& client, const QString& cardsCode, Decimal amount,
                  const QString& operatorName, const QDate& day) {
    Decimal now;
    {
        // The top-ups' lock first (the table's, under which the back office
        // numbers its top-ups too), then the card lock and the card's row, in
        // the order the back office's top-up editor and every card sale take
        // them (see SaveSaleOrder), so a top-up beside either never waits in a
        // circle with it. The row lock keeps the balance read here the one the
        // update changes.
        TransactionGuard tx(server, QStringLiteral("QTADDCardAmount"));
        const QString addNo = NextTableSerial(server, QStringLiteral("QTADDCardAmount"), QStringLiteral("AddCardNo"), 6);
        const Decimal before = TakeUnderLock(server, QStringLiteral("QTCards"), [&] {
            QSqlQuery lock =
                server.query(QStringLiteral("SELECT COALESCE(Amount,0) FROM QTCards WHERE CardsCode=?") +
                                 server.dialect().forUpdate(),
                             {cardsCode});
            if (!lock.next())
                throw DbError(QStringLiteral("【") + tr("会员卡号") + QStringLiteral(":") + cardsCode +
                              QStringLiteral("】") + tr("不存在。"));
            return Decimal::fromVariant(lock.value(0));
        });
        // Tested before anything is written. With a balance of 20, an amount of -30 gives -10 and
        // throws, while -20 gives 0 and passes.
        if (before + amount < Decimal()) throw DbError(tr("卡内余额不够！"));
        server.exec(QStringLiteral("INSERT INTO QTADDCardAmount(AddCardNo,CardsCode,AddDate,Operator,EndAmount,Amount) "
                                   "VALUES(?,?,?,?,?,?)"),
                    {addNo, cardsCode, QDateTime(day, QTime(0, 0)), operatorName, QVariant::fromValue(before),
                     QVariant::fromValue(amount)});
        const qint64 change = NextChangeNo(server, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
        server.exec(QStringLiteral("UPDATE QTCards SET Amount=COALESCE(Amount,0)+?, DownLogNo=? WHERE CardsCode=?"),
                    {QVariant::fromValue(amount), change, cardsCode});
        // Equals what the update stored, since the row has stayed locked since `before` was read.
        now = before + amount;
        tx.commit();
    }
    // Sets the server's resulting balance rather than adding the amount, so a local copy that had
    // drifted is brought level too.
    client.exec(QStringLiteral("UPDATE QTCards SET Amount=? WHERE CardsCode=?"), {QVariant::fromValue(now), cardsCode});
    return now;
}

// Errors raised as std::exception come back as text, so a caller has to test the returned string
// instead of catching. The old password is checked against the server's row, not the local one.
QString ChangeCardPassword(Connection& server, Connection& client, const QString& cardsCode,
                           const QString& oldPassword, const QString& newPassword, const QString& confirm) {
    try {
        if (!CheckCardPassword(server, cardsCode, oldPassword)) return tr("您输入的旧密码不正确。");
        if (newPassword != confirm) return tr("您输入新密码与新密码确认不一致。");
        // Hashed once and written to both databases, so the two copies hold the same string. An
        // empty new password is stored unhashed, which makes the card one without a password.
        const QString stored = newPassword.isEmpty() ? QString() : HashPassword(newPassword);
        {
            TransactionGuard tx(server);
            const qint64 change = NextChangeNo(server, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
            server.exec(QStringLiteral("UPDATE QTCards SET Password=?, DownLogNo=? WHERE CardsCode=?"),
                        {stored, change, cardsCode});
            tx.commit();
        }
        client.exec(QStringLiteral("UPDATE QTCards SET Password=? WHERE CardsCode=?"), {stored, cardsCode});
    } catch (const std::exception& e) {
        return QStringLiteral("【") + tr("修改卡密码") + QStringLiteral("】:") + kCrLf + tr("无法完成此项操作。") +
               kCrLf + ExceptionText(e);
    }
    return {};
}

// With 100 points and gifts worth 60 already taken, a price of 40 passes and 41 is refused. The
// sum and comparison use Decimal so that equal amounts compare as equal.
QString CheckGiftByPoints(double refPrice) {
    const Decimal need = Decimal::fromDouble(refPrice) + Decimal::fromDouble(fltPosGiftAmount);
    return need > Decimal::fromDouble(fltPosCardPoints) ? tr("没有足够的积分。") : QString();
}

void ChooseGiftByPoints(SaleAsk& ask, DataSet& header, DataSet& lines, int& lineCounter) {
    DataSet gifts;
    // COALESCE keeps goods whose StopFlag is NULL, which a bare <>1 would drop.
    gifts.open(ModeConnection(), QStringLiteral("SELECT g.*, 1 AS UnitRate FROM JBGoods g WHERE g.IsGift=1 "
                                                "AND COALESCE(g.StopFlag,0)<>1 ORDER BY g.GoodsCode"));
    // An empty list or a cancelled pick ends here without a message and without changing the sale.
    if (gifts.rowCount() == 0 || !ask.pickGoods(gifts)) return;
    const double price = gifts.asDecimal(QStringLiteral("SRefPrice")).toDouble();
    const QString refused = CheckGiftByPoints(price);
    if (!refused.isEmpty()) {
        ask.show(SaleMessage::Information, refused);
        return;
    }
    const int before = lineCounter;
    FindSaleGoodsByMode(ask, gifts.text(QStringLiteral("GoodsCode")), lineCounter, header, QString(), true, lines, 100,
                        0, 1);
    // A moved line counter is the sign that the gift line was really added; if it was not, the
    // card's points stay free for another gift.
    if (lineCounter != before) fltPosGiftAmount += price;
}

Decimal WaitingCardPayments(Connection& client, const QString& cardsCode) {
    return Decimal::fromVariant(
        client.scalar(QStringLiteral("SELECT COALESCE(SUM(CardAmount),0) FROM QTSaleOrder WHERE CardCode=? "
                                     "AND CardAmount>0"),
                      {cardsCode}));
}

// With a balance of 100, a waiting payment of 30 and a waiting refund of -10, online gives 100 -
// 30 = 70 and offline gives 100 - (30 - 10) = 80. The waiting sales are read from the client in
// both modes; only the source of the balance changes.
Decimal AvailableCardBalance(Connection& server, Connection& client, bool online, const QString& cardsCode) {
    Connection& books = online ? server : client;
    const Decimal amount = Decimal::fromVariant(books.scalar(
        QStringLiteral("SELECT COALESCE(Amount,0) FROM QTCards WHERE CardsCode=?"), {cardsCode}));
    if (online) return amount - WaitingCardPayments(client, cardsCode);
    // Offline the local copy is spent by every waiting sale of the card, and
    // a waiting refund pays back onto it: the upload books them in the order
    // they were made, the refund before what it paid for.
    return amount - Decimal::fromVariant(client.scalar(
                        QStringLiteral("SELECT COALESCE(SUM(CardAmount),0) FROM QTSaleOrder WHERE CardCode=?"),
                        {cardsCode}));
}

} // namespace pos
