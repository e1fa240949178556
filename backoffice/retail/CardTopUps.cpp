/*
 * Keeps the balances in QTCards in step with top-up records as these are entered, changed or
 * deleted. Reading a balance, applying a change and deleting a record each run under one shared
 * lock key. MoveCardBalance takes no lock itself and relies on its callers here to hold it.
 * Deleting enters the lock again through ApplyTopUpChange, so TakeUnderLock must allow nesting.
 */
#include "backoffice/retail/CardTopUps.h"

#include "core/Language.h"
#include "core/Numbering.h"

#include <QSqlQuery>

namespace {

const QString kCardsLock = QStringLiteral("QTCards");

DbError missingCard(const QString& code) {
    return DbError(QStringLiteral("【") + TranslateText(QStringLiteral("会员卡号")) + QStringLiteral(":") + code +
                   QStringLiteral("】") + TranslateText(QStringLiteral("不存在。")));
}

} // namespace

void MoveCardBalance(Connection& c, const QString& code, const Decimal& delta, bool mustExist) {
    if (delta.isZero()) return;
    const qint64 changeNo = NextChangeNo(c, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
    // The test and the write are one statement, so no balance goes below zero: with 50 on the
    // card, a delta of -80 matches no row. A NULL amount counts as 0.
    QSqlQuery q = c.exec(QStringLiteral("UPDATE QTCards SET Amount=COALESCE(Amount,0)+?, DownLogNo=? "
                                        "WHERE CardsCode=? AND COALESCE(Amount,0)+?>=0"),
                         {QVariant::fromValue(delta), changeNo, code, QVariant::fromValue(delta)});
    if (q.numRowsAffected() > 0) return;
    q.finish();
    // No updated row means either a missing card or too small a balance; this query tells them
    // apart.
    if (!c.exists(QStringLiteral("SELECT 1 FROM QTCards WHERE CardsCode=?"), {code})) {
        if (!mustExist) return;
        throw missingCard(code);
    }
    throw DbError(TranslateText(QStringLiteral("卡内余额不够！")));
}

Decimal StoredCardBalance(Connection& c, const QString& cardsCode) {
    return TakeUnderLock(c, kCardsLock, [&] {
        QSqlQuery q = c.query(QStringLiteral("SELECT COALESCE(Amount,0) FROM QTCards WHERE CardsCode=?") +
                                  c.dialect().forUpdate(),
                              {cardsCode});
        if (!q.next()) throw missingCard(cardsCode);
        return Decimal::fromVariant(q.value(0));
    });
}

void ApplyTopUpChange(Connection& c, const TopUpChange& change) {
    TakeUnderLock(c, kCardsLock, [&] {
        // Only the difference moves. Changing 100 to 30 on a card holding 80 takes off 70 and
        // leaves 10, whereas removing the full 100 first would be refused.
        if (!change.oldCard.isEmpty() && change.oldCard == change.newCard) {
            MoveCardBalance(c, change.newCard, change.newAmount - change.oldAmount, true);
            return;
        }
        // Off the old card first: a refusal there names what the user moved away.
        if (!change.oldCard.isEmpty()) MoveCardBalance(c, change.oldCard, -change.oldAmount, false);
        if (!change.newCard.isEmpty()) MoveCardBalance(c, change.newCard, change.newAmount, true);
    });
}

void DeleteCardTopUp(Connection& c, const QString& addCardNo) {
    TakeUnderLock(c, kCardsLock, [&] {
        QSqlQuery q = c.query(QStringLiteral("SELECT CardsCode, COALESCE(Amount,0) FROM QTADDCardAmount "
                                             "WHERE AddCardNo=?") +
                                  c.dialect().forUpdate(),
                              {addCardNo});
        if (!q.next()) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
        const QString card = q.value(0).toString();
        const Decimal amount = Decimal::fromVariant(q.value(1));
        q.finish();
        c.exec(QStringLiteral("DELETE FROM QTADDCardAmount WHERE AddCardNo=?"), {addCardNo}).finish();
        // With no new card given, the change only takes the amount off, and a card that no longer
        // exists is passed over.
        if (!card.isEmpty()) ApplyTopUpChange(c, {card, amount, QString(), Decimal()});
    });
}

// Empty or unreadable text returns zero with ok false, so only ok distinguishes it from a typed 0.
Decimal ParseTopUpAmount(const QString& typed, bool* ok) {
    const QString t = typed.trimmed();
    bool parsed = false;
    const Decimal d = t.isEmpty() ? Decimal() : Decimal::fromString(t, &parsed);
    if (ok) *ok = parsed;
    return parsed ? d : Decimal();
}
