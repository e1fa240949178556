#pragma once
// What a stored-value top-up booked in the back office does to its card, as
// routines that run inside the caller's transaction: the card's balance before
// the top-up, the balance moved when a top-up is added, changed, moved to
// another card or deleted, and the card's new change number, by which the
// tills download it again. A card never goes below 0: such a change is
// refused with "卡内余额不够！" and the caller's transaction rolls back whole.
// The cards' lock (the one the tills' card payments take) is held from the
// first read, so the balance read is the one the update changes.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>

// The top-up as it was stored (empty card for a new one) and as it is to be.
struct TopUpChange {
    QString oldCard;
    Decimal oldAmount;
    QString newCard;
    Decimal newAmount;
};

// The card's balance now, read under the cards' lock; a missing card throws
// DbError "【会员卡号:code】不存在。".
Decimal StoredCardBalance(Connection& c, const QString& cardsCode);

// Takes the old amount off the old card and puts the new amount on the new
// one (the difference when the card stays), each changed card with a new
// change number. Refuses a card that would go below 0.
void ApplyTopUpChange(Connection& c, const TopUpChange& change);

// Adds delta to the card's balance, with a new change number, unless that
// takes it below 0 ("卡内余额不够！"). A card that is gone: mustExist throws
// "【会员卡号:code】不存在。", else nothing is moved. Run under the cards' lock
// (the top-ups' routines and the deleting of a card sale hold it).
void MoveCardBalance(Connection& c, const QString& cardsCode, const Decimal& delta, bool mustExist);

// Deletes the top-up and takes its amount off its card. A top-up that is
// gone already throws DbError "记录不存在或已被删除。".
void DeleteCardTopUp(Connection& c, const QString& addCardNo);

// The amount typed into a top-up: a number, else nothing (ok false).
Decimal ParseTopUpAmount(const QString& typed, bool* ok);
