#include "pos/sale/SaveSaleOrder.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/Numbering.h"
#include "db/Procedures.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/data/Upload.h"
#include "pos/sale/Cards.h"
#include "pos/sale/Returns.h"

#include <QSqlQuery>
#include <algorithm>

namespace pos {

namespace {
SaleSaveResult failed(const QString& message) {
    SaleSaveResult r;
    r.message = message;
    return r;
}

// A sale keeps the UploadID it was made with; one without gets it now, so
// the server can tell a resent sale from a new one.
void ensureUploadId(DataSet& header) {
    if (!header.hasField(QStringLiteral("UploadID"))) {
        FieldDef f;
        f.name = QStringLiteral("UploadID");
        f.size = 40;
        header.addField(f);
    }
    if (!header.first()) return;
    if (header.text(QStringLiteral("UploadID")).trimmed().isEmpty()) {
        header.edit();
        header.setValue(QStringLiteral("UploadID"), NewUploadID());
        header.post();
    }
}
// Inserts every row of the dataset by the columns the table shares with it,
// several rows to a statement: a sale's lines reach the server in one round
// trip. The statements are kept prepared by the connection, one per count
// of rows, so a till sending many sales prepares each once.
void insertRows(Connection& c, const QString& table, DataSet& ds) {
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
    const QStringList tableCols = c.columns(table);
    if (tableCols.isEmpty()) throw DbError(QStringLiteral("table %1 does not exist").arg(table));
    QStringList cols;
    QVector<int> fields;
    for (const QString& col : tableCols) {
        const int f = ds.fieldIndex(col);
        if (f < 0 || !IsSafeIdentifier(col)) continue;
        cols << col;
        fields << f;
    }
    if (cols.isEmpty() || ds.rowCount() == 0) return;
    constexpr int kRowsPerStatement = 16;
    const QString rowMarks = QStringLiteral("(") + QStringLiteral("?,").repeated(int(cols.size())).chopped(1) +
                             QStringLiteral(")");
    for (int first = 0; first < ds.rowCount(); first += kRowsPerStatement) {
        const int count = qMin(kRowsPerStatement, ds.rowCount() - first);
        QStringList tuples;
        QVariantList values;
        values.reserve(count * int(fields.size()));
        for (int row = first; row < first + count; ++row) {
            tuples << rowMarks;
            for (const int f : fields) values << BindableValue(c, ds.valueAt(row, f));
        }
        const QString sql =
            QStringLiteral("INSERT INTO %1(%2) VALUES %3").arg(table, cols.join(','), tuples.join(','));
        c.execReused(sql, values).finish();
    }
}

QString tr(const char* text) { return TranslateText(QString::fromUtf8(text)); }

bool hasLinks(const DataSet& lines) {
    return lines.hasField(QStringLiteral("OriOrderNo")) && lines.hasField(QStringLiteral("OriSerialNo"));
}

// A sale made offline keeps, on its sold lines, the returns booked in the
// local file; the server books them again from the return lines, so the
// sold lines go up as sold, untouched.
void clearLocalReturnBookings(DataSet& lines) {
    if (!lines.hasField(QStringLiteral("ReturnQuantity"))) return;
    const bool flag = lines.hasField(QStringLiteral("ReturnFlag"));
    lines.suspendHooks();
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity"))) <= Decimal()) continue;
        if (Decimal::fromVariant(lines.valueAt(row, QStringLiteral("ReturnQuantity"))) == Decimal() &&
            (!flag || lines.valueAt(row, QStringLiteral("ReturnFlag")).toInt() == 0))
            continue;
        lines.setCurrentRow(row);
        lines.setValue(QStringLiteral("ReturnQuantity"), QVariant::fromValue(Decimal()));
        if (flag) lines.setValue(QStringLiteral("ReturnFlag"), 0);
        lines.post();
    }
    lines.resumeHooks();
}

// The goods promotions the sale used up: each goods' promotion-priced
// quantity is added to FinishSaleQty by one guarded statement, so two tills
// can never sell more than the promotion's quantity between them. Over the
// limit nothing is saved, unless the sale was already made (`allowOver`).
void countPromotionQuantities(Connection& store, DataSet& lines, bool allowOver, QStringList* notices) {
    if (!lines.hasField(QStringLiteral("PriceFlag")) || !lines.hasField(QStringLiteral("GoodsNo"))) return;
    QList<QPair<QString, Decimal>> perGoods;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (lines.valueAt(row, QStringLiteral("PriceFlag")).toInt() != 1) continue;
        const Decimal q = Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity")));
        if (q <= Decimal()) continue;
        const QString goods = lines.valueAt(row, QStringLiteral("GoodsNo")).toString();
        bool merged = false;
        for (auto& p : perGoods)
            if (p.first == goods) {
                p.second += q;
                merged = true;
            }
        if (!merged) perGoods.append({goods, q});
    }
    // Goods rows are locked in one order by every till, never in a circle.
    std::sort(perGoods.begin(), perGoods.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [goods, q] : perGoods) {
        QSqlQuery& u = store.execReused(
            QStringLiteral("UPDATE JBGoods SET FinishSaleQty=COALESCE(FinishSaleQty,0)+? WHERE GoodsNo=? "
                           "AND SalesType IN (2,3) AND COALESCE(SalesQty,0)>0 "
                           "AND (?=1 OR COALESCE(FinishSaleQty,0)+?<=SalesQty)"),
            {QVariant::fromValue(q), goods, allowOver ? 1 : 0, QVariant::fromValue(q)});
        const int changed = u.numRowsAffected();
        u.finish();
        if (changed > 0 && allowOver && notices) {
            QSqlQuery& o = store.queryReused(
                QStringLiteral("SELECT GoodsCode, GoodsName FROM JBGoods WHERE GoodsNo=? AND SalesType IN (2,3) "
                               "AND FinishSaleQty>SalesQty"),
                {goods});
            if (o.next())
                *notices << QStringLiteral("【") + o.value(0).toString() + QStringLiteral("|") +
                                o.value(1).toString() + QStringLiteral("】") + tr("该商品当前销售量超出了促销限量。");
            o.finish();
        }
        if (changed > 0) continue;
        QSqlQuery& r = store.queryReused(
            QStringLiteral("SELECT COALESCE(SalesQty,0)-COALESCE(FinishSaleQty,0) FROM JBGoods WHERE GoodsNo=? "
                           "AND SalesType IN (2,3) AND COALESCE(SalesQty,0)>0"),
            {goods});
        if (r.next()) {
            const Decimal left = Decimal::fromVariant(r.value(0));
            r.finish();
            throw DbError(tr("该商品当前销售量超出了促销限量。") + QStringLiteral("\r\n") + tr("可促销量") +
                          QStringLiteral(":") + left.toString());
        }
        r.finish(); // a promotion without a quantity limit counts nothing
    }
}

Decimal noPointAmountOfLines(const DataSet& lines) {
    Decimal sum;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const int flag = lines.valueAt(row, QStringLiteral("PriceFlag")).toInt();
        const int cx = lines.hasField(QStringLiteral("CXFlag")) ? lines.valueAt(row, QStringLiteral("CXFlag")).toInt() : -1;
        bool noPoints;
        if (flag == 1 || flag == 2)
            noPoints = flag == 1 ? !blnPosSPPoints : !blnPosVIPPoints;
        else
            noPoints = cx > 0 && !blnPosSPPoints;
        if (noPoints) sum += Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Amount")));
    }
    return sum;
}
} // namespace

SaleCardFigures CurrentSaleCardFigures() {
    SaleCardFigures f;
    f.cardKind = intPosCardKind;
    f.noPointAmount = fltPosNoPointAmount;
    f.giftAmount = fltPosGiftAmount;
    f.perPointAmount = fltPosPerJFAmount;
    return f;
}

SaleCardFigures StoredSaleCardFigures(Connection& store, DataSet& header, DataSet& lines) {
    SaleCardFigures f;
    f.perPointAmount = fltPosPerJFAmount;
    const QString card = header.text(QStringLiteral("CardCode")).trimmed();
    if (card.isEmpty()) return f;
    f.cardKind = CardKindOfType(
        store.scalar(QStringLiteral("SELECT CardType FROM QTCards WHERE CardsCode=?"), {card}).toString());
    f.noPointAmount = noPointAmountOfLines(lines).toDouble();
    Decimal gifts;
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.valueAt(row, QStringLiteral("PriceFlag")).toInt() == 11 &&
            lines.valueAt(row, QStringLiteral("Memo")).toString() == QStringLiteral("【礼品】"))
            gifts += Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity"))) *
                     Decimal::fromVariant(lines.valueAt(row, QStringLiteral("OrigPrice")));
    f.giftAmount = gifts.toDouble();
    return f;
}

double UpdateCardTotals(Connection& store, bool onServer, DataSet& header, const SaleCardFigures& figures,
                        bool allowBelowFloor, QStringList* notices, Decimal* balance, Decimal waiting) {
    header.first();
    const QString card = header.text(QStringLiteral("CardCode")).trimmed();
    if (card.isEmpty()) return 0;
    const Decimal real = header.asDecimal(QStringLiteral("RealAmount"));
    const Decimal noPoint = Decimal::fromDouble(figures.noPointAmount);
    Decimal per = Decimal::fromDouble(figures.perPointAmount);
    if (per == Decimal()) per = Decimal(1);
    Decimal points = real == noPoint ? Decimal() : (real - noPoint) / per;
    const Decimal gifts = Decimal::fromDouble(figures.giftAmount);
    points -= gifts;
    const bool stored = figures.cardKind == 2;
    // The local copy of a card keeps its downloaded balance: an offline
    // payment is spent from it by what waits for upload, and booked once,
    // on the server, when the sale goes up.
    const bool spend = stored && onServer;
    const Decimal cardAmount = header.asDecimal(QStringLiteral("CardAmount"));
    QString sql = QStringLiteral("UPDATE QTCards SET TotalSaleAmount=COALESCE(TotalSaleAmount,0)+?, "
                                 "TotalSaleCount=COALESCE(TotalSaleCount,0)+1, PointTotal=COALESCE(PointTotal,0)+?");
    QVariantList values{QVariant::fromValue(real), QVariant::fromValue(points)};
    if (spend) {
        sql += QStringLiteral(", Amount=COALESCE(Amount,0)-?");
        values << QVariant::fromValue(cardAmount);
    }
    if (onServer) {
        // The card's next change number, taken in the update itself: the
        // cards' lock (asked for below, or already held by the sale's
        // transaction) keeps any other writer from taking the same one.
        sql += QStringLiteral(", DownLogNo=(SELECT COALESCE(MAX(DownLogNo),0)+1 FROM QTCards)");
    }
    sql += QStringLiteral(" WHERE CardsCode=?");
    values << card;
    if (stored && !onServer && !allowBelowFloor && cardAmount > Decimal()) {
        // Offline the card may spend what was downloaded less this till's
        // card payments still waiting for upload (this sale's included).
        const Decimal left =
            Decimal::fromVariant(store.scalar(QStringLiteral("SELECT COALESCE(Amount,0) FROM QTCards WHERE CardsCode=?"),
                                              {card})) -
            Decimal::fromVariant(store.scalar(
                QStringLiteral("SELECT COALESCE(SUM(CardAmount),0) FROM QTSaleOrder WHERE CardCode=?"), {card}));
        if (left < Decimal()) throw DbError(tr("卡内余额不够！"));
    }
    const bool guardBalance = spend && !allowBelowFloor && cardAmount > Decimal();
    const bool guardPoints = !allowBelowFloor && gifts > Decimal();
    if (guardBalance) {
        sql += QStringLiteral(" AND COALESCE(Amount,0)-?>=0");
        values << QVariant::fromValue(cardAmount + waiting);
    }
    if (guardPoints) {
        sql += QStringLiteral(" AND COALESCE(PointTotal,0)+?>=0");
        values << QVariant::fromValue(points);
    }
    // The card's figures after the update come back with it.
    sql += QStringLiteral(" RETURNING COALESCE(Amount,0), COALESCE(PointTotal,0)");
    Decimal amountAfter, pointsAfter;
    const auto update = [&]() {
        QSqlQuery& q = store.execReused(sql, values);
        const bool found = q.next();
        if (found) {
            amountAfter = Decimal::fromVariant(q.value(0));
            pointsAfter = Decimal::fromVariant(q.value(1));
        }
        q.finish();
        return found ? 1 : 0;
    };
    const int changed = onServer ? TakeUnderLock(store, QStringLiteral("QTCards"), update) : update();
    if (changed > 0 && balance) *balance = amountAfter;
    if (changed > 0 && allowBelowFloor && notices) {
        // Booked as it happened; the card is named so someone can settle it.
        const QString name = QStringLiteral("【") + tr("会员卡号") + QStringLiteral(":") + card + QStringLiteral("】");
        if (spend && amountAfter < Decimal()) *notices << name + tr("卡内余额不够！");
        if (gifts > Decimal() && pointsAfter < Decimal()) *notices << name + tr("没有足够的积分。");
    }
    if (changed == 0 && (guardBalance || guardPoints)) {
        QSqlQuery& r = store.queryReused(
            QStringLiteral("SELECT COALESCE(Amount,0), COALESCE(PointTotal,0) FROM QTCards WHERE CardsCode=?"), {card});
        if (r.next()) {
            const Decimal amount = Decimal::fromVariant(r.value(0));
            r.finish();
            if (guardBalance && amount - cardAmount - waiting < Decimal())
                throw DbError(tr("卡内余额不够！"));
            throw DbError(tr("没有足够的积分。"));
        }
        r.finish();
    }
    return points.toDouble();
}

QList<qint64> StockLockNumbers(DataSet& header, const DataSet& lines) {
    header.first();
    const QByteArray store = header.text(QStringLiteral("StoreNo")).toUtf8();
    QList<qint64> out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        if (Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity"))) <= Decimal()) continue;
        // FNV-1a over the store, goods, colour and size, each ended by a
        // separator no key holds: the same number in every till.
        quint64 h = 14695981039346656037ULL;
        const auto add = [&h](const QByteArray& part) {
            for (const char ch : part) h = (h ^ quint8(ch)) * 1099511628211ULL;
            h = (h ^ 0x1FU) * 1099511628211ULL;
        };
        add(QByteArrayLiteral("stock"));
        add(store);
        add(lines.valueAt(row, QStringLiteral("GoodsNo")).toString().toUtf8());
        add(lines.valueAt(row, QStringLiteral("ColorNo")).toString().toUtf8());
        add(lines.valueAt(row, QStringLiteral("SizeNo")).toString().toUtf8());
        out << qint64(h);
    }
    return out;
}

void CheckSaleStock(Connection& server, const QString& orderNo, QStringList* bookedShort) {
    if (bookedShort) {
        for (const DaySaleTotalResult& s : SaleStockShortfalls(server, orderNo, blnPosMinusStorage))
            *bookedShort << tr("商品名称") + QStringLiteral("【") + s.GoodsName + QStringLiteral("】") +
                                tr("库存不足，已按实际销售入账。");
        return;
    }
    const DaySaleTotalResult r = P_QTDaySale_Total(server, strPosCashierName, orderNo, blnPosMinusStorage);
    if (r.ReturnMsg == 1 && !r.GoodsName.isEmpty())
        throw DbError(tr("商品名称") + QStringLiteral("【") + r.GoodsName + QStringLiteral("】\r\n") +
                      tr("系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。"));
}

namespace {
// The sale's rows and every step of its saving, in one transaction on the
// store. The rows are taken in the one order of the till and the retail
// back office (see the header): the stock locks with the transaction's
// start, the sold lines a return books, the goods rows of the promotions
// counted, and last the cards' lock and the card's row.
void saveInTransaction(Connection& store, bool onServer, DataSet& header, DataSet& lines, bool addToShift,
                       const SaleSaveSteps& steps, const SaleCardFigures& figures, bool withCard,
                       const Decimal& waiting, QStringList& notices, double& earned, Decimal& cardBalance) {
    const bool checkStock = onServer && !steps.rowsOnly && !blnPosMinusStorage;
    TransactionGuard tx(store, checkStock ? StockLockNumbers(header, lines) : QList<qint64>());
    insertRows(store, QStringLiteral("QTSaleOrder"), header);
    insertRows(store, QStringLiteral("QTSaleOrderDetail"), lines);
    if (!steps.rowsOnly) {
        if (onServer)
            CheckSaleStock(store, header.text(QStringLiteral("OrderNo")), steps.uploading ? &notices : nullptr);
        if (hasLinks(lines)) BookReturnQuantities(store, lines, steps.uploading);
        countPromotionQuantities(store, lines, steps.uploading, &notices);
    }
    if (steps.afterInsert) steps.afterInsert(store, onServer, header, lines);
    if (addToShift && !onServer && steps.addToShift) steps.addToShift(header);
    // Last: the cards' change-number lock, which every card sale, top-up
    // and card service of the chain shares, and the card's row are held
    // only from here to the commit. Asked for at the transaction's start,
    // the lock made the chain's card sales wait on each other's stock
    // checks and inserts too.
    if (withCard && !steps.rowsOnly)
        earned = UpdateCardTotals(store, onServer, header, figures, steps.uploading, &notices, &cardBalance,
                                  waiting);
    tx.commit();
}
} // namespace

SaleSaveResult SaveSaleOrder(Connection& server, Connection& client, bool online, DataSet& header,
                             DataSet& lines, bool addToShift, const SaleSaveSteps& steps) {
    if (!online) return SaveSaleOrderTo(client, false, header, lines, addToShift, steps);
    SaleSaveSteps withLocal = steps;
    if (!withLocal.localFile) withLocal.localFile = &client;
    return SaveSaleOrderTo(server, true, header, lines, addToShift, withLocal);
}

SaleSaveResult SaveSaleOrderTo(Connection& store, bool onServer, DataSet& header, DataSet& lines,
                               bool addToShift, const SaleSaveSteps& steps) {
    if (header.rowCount() >= 2) return failed(TranslateText(QStringLiteral("主表记录有多条。无法保存。")));
    bool withCard = false, storedCard = false;
    double earned = 0;
    Decimal cardBalance, waiting;
    QStringList notices;
    try {
        if (header.rowCount() < 1) throw DbError(QStringLiteral("the sale has no header row"));
        // What is left to return of each sold line is checked where it is
        // booked: by the guarded update inside the transaction, which no
        // other till can slip between.
        ensureUploadId(header);
        if (steps.uploading) clearLocalReturnBookings(lines);
        header.first();
        withCard = !header.text(QStringLiteral("CardCode")).trimmed().isEmpty();
        const SaleCardFigures figures =
            steps.uploading ? StoredSaleCardFigures(store, header, lines) : CurrentSaleCardFigures();
        storedCard = withCard && figures.cardKind == 2;
        // Offline payments of the card this till has not sent yet are spent
        // already: the server's balance must still hold them after this one.
        if (onServer && storedCard && !steps.uploading && !steps.rowsOnly && steps.localFile)
            waiting =
                WaitingCardPayments(*steps.localFile, header.text(QStringLiteral("CardCode")).trimmed());
        // A sale that met another workstation's work at the same moment (the
        // server undid it whole: a deadlock, a serialization failure) runs
        // once more; met again, the cashier reads the program's sentence.
        const int noticesBefore = int(notices.size());
        for (int run = 1;; ++run) {
            try {
                saveInTransaction(store, onServer, header, lines, addToShift, steps, figures, withCard, waiting,
                                  notices, earned, cardBalance);
                break;
            } catch (const DbError& e) {
                if (run > 1 || !e.isConflict() || store.transactionDepth() > 0) throw;
                notices = notices.mid(0, noticesBefore);
            }
        }
    } catch (const ReturnQuantityRefused& e) {
        return failed(e.message());
    } catch (const std::exception& e) {
        if (IsPostingConflict(e)) {
            // The engine's own text goes to the action log, never to the box.
            TryWriteUserLog(store, strPosCashierName,
                            TranslateText(QStringLiteral("保存失败！")) + QStringLiteral(" ") + ExceptionText(e),
                            nullptr);
            return failed(TranslateText(QStringLiteral("保存失败！")) + QStringLiteral("\r\n") +
                          PostingConflictText());
        }
        return failed(TranslateText(QStringLiteral("保存失败！")) + QStringLiteral("\r\n") +
                      ExceptionText(e));
    }
    SaleSaveResult r;
    r.ok = true;
    r.notices = notices;
    // The receipt prints the card's points with this sale's.
    if (withCard && !steps.uploading && !steps.rowsOnly) fltPosCardPoints += earned;
    if (onServer && storedCard && !steps.rowsOnly && steps.localFile) {
        // The local copy of the card follows the server's balance, as after a
        // top-up and a download; the payments still waiting stay counted
        // against it, so what the till may spend is the server's balance
        // less them. When it cannot, the next download of cards brings it.
        try {
            steps.localFile->execReused(QStringLiteral("UPDATE QTCards SET Amount=? WHERE CardsCode=?"),
                                        {QVariant::fromValue(cardBalance),
                                         header.text(QStringLiteral("CardCode")).trimmed()})
                .finish();
        } catch (const std::exception& e) {
            r.message = ExceptionText(e);
        }
    }
    if (addToShift && onServer && steps.addToShift) {
        // The sale stands on the server; only the shift's cash could not be added.
        try {
            steps.addToShift(header);
        } catch (const std::exception& e) {
            r.message = ExceptionText(e);
        }
    }
    return r;
}

} // namespace pos
