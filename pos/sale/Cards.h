#pragma once
// Member and stored-value cards at the till: finding a card by its code or
// the telephone number on it, the checks before it is attached to a sale
// (stopped, expired, password), the card values of the sale in hand, the
// discount bands of points cards, and the three services on a card (points,
// top-up, password). Also what a stored-value payment may spend: online the
// server's balance (the save then lowers it by a guarded update under the
// card's row lock), offline the downloaded balance less this till's card
// payments still waiting in the local file.
//
// Every typed text is bound. Card passwords are compared in C++
// (VerifyPassword), never in SQL. Routines that read the card take the
// connection of the selling mode; the services write the server first and
// bring the local copy up to date after the server's commit.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/sale/SaleModel.h"

#include <QDate>
#include <QString>
#include <functional>

namespace pos {

// The card values of the sale in hand (strPosCardCode, intPosCardKind,
// fltPosCardPoints, ...) are the sale's globals of pos/sale/SaleModel.h. A
// card's kind there: 2 stored-value card, 1 member card, 0 none.

// The card type text of a stored-value card.
inline const char* const kStoredValueCardType = "储值卡";

// 2 for "储值卡", else 1.
int CardKindOfType(const QString& cardType);

// Opens `card` on the card whose CardsCode is `text`, else on one card whose
// Telephone is `text` (the lowest CardsCode of several). True when a card was
// found; the dataset is then on its row.
bool FindCard(Connection& c, const QString& text, DataSet& card);

// The Discount of a QTCardDiscount band holding `points` (both ends
// inclusive; of overlapping bands the one with the lowest DownAmount), 100
// when no band holds them.
double GetCardDiscountBand(Connection& c, double points);

// Sets the card values of the sale from the card row (`card` on its row):
// code, holder, sale total, points, gift value 0, kind by CardType, sales type,
// and price mode and discount by the sales type ("会员价消费" 2/100,
// "累计积分折扣" 1/the band, "积分兑换礼品" 0/unchanged, any other 1/Discount
// or 100 when that is 0).
void ApplyCardToSale(Connection& c, const DataSet& card);

// What reading a typed card gave.
enum class CardReadOutcome { Attached, Empty, NotFound, Stopped, Expired, PasswordRefused };
struct CardReadResult {
    CardReadOutcome outcome = CardReadOutcome::Empty;
    QString message; // the box to show (translated); empty when attached or the password was cancelled
};

// Reading a card for the sale: trims the text, finds the card, refuses a
// stopped one ("对不起，您的卡号已经被停止使用了！") before an expired one
// ("对不起，您的卡号已过期！", BeginDate before `today`), asks for the
// password through `askPassword` (given the found CardsCode; returns true
// once the cashier typed the right one, false on cancel) when the card has
// one, and on success applies the card to the sale. `card` stays on the row.
CardReadResult ReadSaleCard(Connection& c, const QString& typed, const QDate& today,
                            const std::function<bool(const QString& cardsCode)>& askPassword,
                            DataSet& card);

// True when `typed` is the password of the card (VerifyPassword against the
// stored salted hash). A card without a password accepts only an empty text.
bool CheckCardPassword(Connection& c, const QString& cardsCode, const QString& typed);

// ---- services (online only; each throws DbError with the database's or the
// check's message, and changes nothing when it throws) ----------------------

// Adds `points` (negative deducts) to the card's PointTotal on the server,
// never below 0 ("没有足够的积分。"), raising its DownLogNo so other tills
// download it; then the same on the local copy. Returns the new points.
Decimal AddCardPoints(Connection& server, Connection& client, const QString& cardsCode, Decimal points);

// Tops the stored-value card up by `amount` in one server transaction: a
// QTAddCardAmount row (AddCardNo from NextTableSerial width 6, AddDate `day`,
// Operator, EndAmount the balance before) and Amount raised with a new
// DownLogNo; a negative amount never takes the balance below 0 ("卡内余额不够！").
// The local copy follows after the commit. Returns the new balance.
Decimal TopUpCard(Connection& server, Connection& client, const QString& cardsCode, Decimal amount,
                  const QString& operatorName, const QDate& day);

// Changes the card's password: empty text when done, else the message to
// show ("您输入的旧密码不正确。", "您输入新密码与新密码确认不一致。", or
// "【修改卡密码】:" CR LF "无法完成此项操作。" CR LF the reason). The server
// keeps a salted hash and a new DownLogNo; the local copy follows its commit.
QString ChangeCardPassword(Connection& server, Connection& client, const QString& cardsCode,
                           const QString& oldPassword, const QString& newPassword, const QString& confirm);

// Empty when a gift of reference price `refPrice` may still be taken for the
// card's points (the gifts already taken included, equal allowed), else
// "没有足够的积分。".
QString CheckGiftByPoints(double refPrice);

// The points exchange: the cashier picks one of the goods that may be taken
// for points (IsGift 1, on the connection of the mode); when its reference
// price fits the card's points it is added as one gift line (price 0,
// PriceFlag 11, "【礼品】"), lineCounter advances and fltPosGiftAmount grows
// by its price. The points themselves go down when the sale is saved.
void ChooseGiftByPoints(SaleAsk& ask, DataSet& header, DataSet& lines, int& lineCounter);

// ---- stored-value payments -------------------------------------------------

// The payments (CardAmount above 0) of this till's sales of the card still
// in the local file, waiting for upload: spent, but not yet booked on the
// server. A waiting refund (below 0) is not counted: until it is uploaded
// the server has not got the money back, so an online sale never spends it.
Decimal WaitingCardPayments(Connection& client, const QString& cardsCode);

// The balance a stored-value payment may spend now. Online: the server's
// Amount, which has not seen this till's waiting sales, less the waiting
// payments (WaitingCardPayments; a waiting refund is not there to spend yet).
// Offline: the local Amount (the server's as of this till's last online card
// sale, upload, top-up or download of the card) less every waiting sale of
// the card, a refund giving back what it paid back. Either way money spent
// offline is counted once, and the server never goes below 0 for it.
Decimal AvailableCardBalance(Connection& server, Connection& client, bool online, const QString& cardsCode);

} // namespace pos
