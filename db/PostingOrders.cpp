#include "db/PostingOrders.h"

#include "core/Language.h"
#include "core/db/DataSet.h"
#include "db/Settlement.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <utility>

namespace {

struct ProgressTables {
    QString master, detail, detailCS, done;
};

const ProgressTables& progressTables(int jxFlag) {
    static const ProgressTables tables[] = {
        {QStringLiteral("JHOrder"), QStringLiteral("JHOrderDetail"), QStringLiteral("JHOrderDetailCS"),
         QStringLiteral("InStoreQty")},
        {QStringLiteral("JHReOrder"), QStringLiteral("JHReOrderDetail"), QStringLiteral("JHReOrderDetailCS"),
         QStringLiteral("InStoreQty")},
        {QStringLiteral("XSOrder"), QStringLiteral("XSOrderDetail"), QStringLiteral("XSOrderDetailCS"),
         QStringLiteral("OutStoreQty")},
        {QStringLiteral("XSReOrder"), QStringLiteral("XSReOrderDetail"), QStringLiteral("XSReOrderDetailCS"),
         QStringLiteral("OutStoreQty")},
    };
    if (jxFlag < 0 || jxFlag > 3)
        throw DbError(
            QStringLiteral("order progress of an unknown kind of document (JXFlag %1)").arg(jxFlag));
    return tables[jxFlag];
}

Decimal signedQuantity(const Decimal& quantity, int addFlag) {
    if (addFlag != 0 && addFlag != 1)
        throw DbError(QStringLiteral("order progress with an unknown AddFlag %1").arg(addFlag));
    return addFlag == 1 ? -quantity : quantity;
}

} // namespace

namespace {

void addLineProgress(Connection& c, const ProgressTables& t, const QString& orderNo, int serialNo,
                     const Decimal& quantity, int addFlag) {
    c.execReused(QStringLiteral("UPDATE %1 SET %2=COALESCE(%2,0)+? WHERE OrderNo=? AND SerialNo=?")
                     .arg(t.detail, t.done),
                 {signedQuantity(quantity, addFlag).toVariant(), orderNo, serialNo})
        .finish();
}

// The order is finished when no line has less done than ordered.
void refreshFinishFlag(Connection& c, const ProgressTables& t, const QString& orderNo) {
    c.execReused(
         QStringLiteral("UPDATE %1 SET FinishFlag=CASE WHEN EXISTS(SELECT 1 FROM %2 d WHERE d.OrderNo=? "
                        "AND ABS(COALESCE(d.%3,0))<ABS(COALESCE(d.Quantity,0))) THEN 0 ELSE 1 END "
                        "WHERE OrderNo=?")
             .arg(t.master, t.detail, t.done),
         {orderNo, orderNo})
        .finish();
}

} // namespace

void P_UpdateJXOrderFinishi(Connection& c, const QString& orderNo, int serialNo, const Decimal& quantity,
                            int addFlag, int jxFlag) {
    const ProgressTables& t = progressTables(jxFlag);
    if (orderNo.trimmed().isEmpty()) return;
    addLineProgress(c, t, orderNo, serialNo, quantity, addFlag);
    refreshFinishFlag(c, t, orderNo);
}

void P_UpdateJXOrderCS(Connection& c, const QString& orderNo, int serialNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, int addFlag, int jxFlag) {
    const ProgressTables& t = progressTables(jxFlag);
    if (orderNo.trimmed().isEmpty()) return;
    c.execReused(
         QStringLiteral("UPDATE %1 SET %2=COALESCE(%2,0)+? WHERE OrderNo=? AND SerialNo=? AND ColorNo=? "
                        "AND SizeNo=?")
             .arg(t.detailCS, t.done),
         {signedQuantity(quantity, addFlag).toVariant(), orderNo, serialNo, colorNo, sizeNo})
        .finish();
}

void P_UpdateManuFinishi(Connection& c, const QString& orderNo, int serialNo, const Decimal& quantity,
                         int addFlag) {
    if (addFlag != 0 && addFlag != 1)
        throw DbError(QStringLiteral("P_UpdateManuFinishi: unknown AddFlag %1").arg(addFlag));
    if (orderNo.trimmed().isEmpty()) return;
    const Decimal signedQty = addFlag == 0 ? quantity : -quantity;
    QSqlQuery q =
        c.exec(QStringLiteral("UPDATE SCManuOrderDetail SET TakeQuantity=COALESCE(TakeQuantity,0)+? "
                              "WHERE OrderNo=? AND SerialNo=?"),
               {signedQty.toVariant(), orderNo, serialNo});
    // A line that names a manufacturing order line that is gone would post
    // the stock and lose the progress: refused, so the whole action rolls back.
    if (q.numRowsAffected() != 1)
        throw DbError(QStringLiteral("P_UpdateManuFinishi: no line %1 in manufacturing order %2")
                          .arg(serialNo)
                          .arg(orderNo));
}

void PostBillOrderProgress(Connection& c, const QString& table, const QString& orderNo, int inOutFlag) {
    const bool purchase = table.compare(QLatin1String("CKJHCheck"), Qt::CaseInsensitive) == 0;
    const bool sales = table.compare(QLatin1String("CKXSCheck"), Qt::CaseInsensitive) == 0;
    if (!purchase && !sales) return;
    const QString master = purchase ? QStringLiteral("CKJHCheck") : QStringLiteral("CKXSCheck");
    QSqlQuery& head =
        c.queryReused(QStringLiteral("SELECT InOutTypeNo FROM %1 WHERE OrderNo=?").arg(master), {orderNo});
    if (!head.next()) {
        head.finish();
        return;
    }
    const bool fromReturn = head.value(0).toInt() == 2;
    head.finish();

    // A receipt and a sales return bring stock in (InOutFlag 0), a delivery and
    // a purchase return take it out (1); moving the bill's own way adds.
    const int ownDirection = (purchase != fromReturn) ? 0 : 1;
    const int addFlag = inOutFlag == ownDirection ? 0 : 1;
    const int jxFlag = purchase ? (fromReturn ? opPurchaseReturn : opPurchaseOrder)
                                : (fromReturn ? opSalesReturn : opSalesOrder);

    // Only the lines that came from an order or return, and their colour-size
    // rows: a bill typed in by hand (most of them) costs one read.
    DataSet lines;
    lines.openPrepared(
        c,
        QStringLiteral("SELECT OrderNo, SerialNo, Quantity, RelatedOrderNo, OrderSerialNo FROM %1Detail "
                       "WHERE OrderNo=? AND RelatedOrderNo IS NOT NULL AND RelatedOrderNo<>'' "
                       "ORDER BY SerialNo")
            .arg(master),
        {orderNo});
    if (lines.isEmpty()) return;
    // The colour-size rows of the bill by line, read without a join: a bill
    // saved in the same transaction has no statistics yet, and a join of its
    // rows to its lines may be planned on the order number alone, comparing
    // every row with every row. Rows of lines typed in by hand are passed over.
    QHash<int, QVector<QVector<QVariant>>> csBySerial; // ColorNo, SizeNo, Quantity
    {
        QSet<int> fromSource;
        for (int row = 0; row < lines.rowCount(); ++row)
            fromSource.insert(lines.valueAt(row, QStringLiteral("SerialNo")).toInt());
        QSqlQuery cs = c.query(QStringLiteral("SELECT SerialNo, ColorNo, SizeNo, Quantity FROM %1DetailCS "
                                              "WHERE OrderNo=? ORDER BY SerialNo, ColorNo, SizeNo")
                                   .arg(master),
                               {orderNo});
        while (cs.next()) {
            const int serial = cs.value(0).toInt();
            if (fromSource.contains(serial))
                csBySerial[serial].push_back({cs.value(1), cs.value(2), cs.value(3)});
        }
    }
    // Each line's progress, then each source's finish flag once, from its
    // lines as they stand at the end (as the line-by-line routine leaves it).
    const ProgressTables& t = progressTables(jxFlag);
    QStringList sources;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString source = lines.valueAt(row, QStringLiteral("RelatedOrderNo")).toString().trimmed();
        if (source.isEmpty()) continue;
        const int sourceSerial = lines.valueAt(row, QStringLiteral("OrderSerialNo")).toInt();
        const int serial = lines.valueAt(row, QStringLiteral("SerialNo")).toInt();
        for (const auto& cs : csBySerial.value(serial))
            P_UpdateJXOrderCS(c, source, sourceSerial, cs[0].toString(), cs[1].toString(),
                              Decimal::fromVariant(cs[2]), addFlag, jxFlag);
        addLineProgress(c, t, source, sourceSerial,
                        Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity"))), addFlag);
        if (!sources.contains(source)) sources << source;
    }
    for (const QString& source : sources)
        refreshFinishFlag(c, t, source);
    if (fromReturn) AddReturnQtyByReturn(c, purchase ? rkPurchase : rkSales, lines, addFlag == 0);
}

// ---- what a document takes from its sources ---------------------------------------------

namespace {

// One link from a source to the documents that take from it: the one table
// every step of either document reads (docs/posting.md lists it).
struct SourceLink {
    const char* document; // the taking document's master
    int type;             // its InOutTypeNo; 0: any
    const char* names;    // the taking lines' column naming the source (its line: OrderSerialNo);
                          // on the master for a plan
    const char* master;   // the source's master
    const char* lines;    // the source's lines; empty: the master is its one line (a plan)
    const char* bound;    // the source line's column its progress stays within
    const char* done;     // the source line's progress
    int sign;             // what the document's approval does to it: 1 raises it, -1 lowers it
    const char* caption;  // the refusal's name of the quantity
    const char* returned; // the lines of the orders a return's lines came from (ReturnQty), or empty
    const char* returns;  // the returns whose approval claims part of the source line, or empty
    bool reversible;      // source and document have red reversals (RedFlag, HasRed)
};

const SourceLink kSourceLinks[] = {
    {"CKJHCheck", 1, "RelatedOrderNo", "JHOrder", "JHOrderDetail", "Quantity", "InStoreQty", 1, "入库数量",
     "", "JHReOrder", true},
    {"CKJHCheck", 2, "RelatedOrderNo", "JHReOrder", "JHReOrderDetail", "Quantity", "InStoreQty", 1,
     "退货数量", "JHOrderDetail", "", true},
    {"CKXSCheck", 1, "RelatedOrderNo", "XSOrder", "XSOrderDetail", "Quantity", "OutStoreQty", 1, "出库数量",
     "", "XSReOrder", true},
    {"CKXSCheck", 2, "RelatedOrderNo", "XSReOrder", "XSReOrderDetail", "Quantity", "OutStoreQty", 1,
     "退货数量", "XSOrderDetail", "", true},
    // A return claims what it returns of an order line when it is approved,
    // carried out or not: within what the line received (delivered), less
    // what went back and what the other standing returns claim.
    {"JHReOrder", 0, "RelateOrderNo", "JHOrder", "JHOrderDetail", "InStoreQty", "ReturnQty", 1, "退货数量",
     "", "JHReOrder", true},
    {"XSReOrder", 0, "RelateOrderNo", "XSOrder", "XSOrderDetail", "OutStoreQty", "ReturnQty", 1, "退货数量",
     "", "XSReOrder", true},
    {"SCTakeMaterial", 0, "RelatedOrderNo", "SCManuOrder", "SCManuOrderDetail", "Quantity", "TakeQuantity", 1,
     "领料数量", "", "", false},
    {"SCReturnMaterial", 0, "RelatedOrderNo", "SCManuOrder", "SCManuOrderDetail", "Quantity", "TakeQuantity",
     -1, "退料数量", "", "", false},
    {"SCManuOrder", 0, "MPlanOrderNo", "SCMPlan", "", "Quantity", "ManuQuantity", 1, "生产数量", "", "",
     false},
};

bool isPlanLink(const SourceLink& l) {
    return !*l.lines;
}

// A return's own progress: what its receipts (deliveries) carried out.
QString returnDone(const QString& returns) {
    return returns.startsWith(QLatin1String("JH"), Qt::CaseInsensitive) ? QStringLiteral("InStoreQty")
                                                                        : QStringLiteral("OutStoreQty");
}

QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

QVariantList boundList(const QStringList& values) {
    QVariantList out;
    for (const QString& v : values)
        out << v;
    return out;
}

// A source line's bound and progress, to four places (SQLite reads doubles),
// and what returns carried back of it or claim.
struct SourceFigures {
    Decimal quantity, done, returned;
};

Decimal quantityAt(const QSqlQuery& q, int column) {
    return Decimal::fromVariant(q.value(column)).rounded(4);
}

QString numbered(const QString& number) {
    return TranslateText(QStringLiteral("单据编号")) + QStringLiteral("《") + number + QStringLiteral("》");
}

// The state of a source master, read under its lock.
enum class SourceState { Standing, NotApproved, Reversed };

} // namespace

QString PastWhatIsLeftText(const QString& sourceNo, const QString& caption, const Decimal& left) {
    // The English words need a space before the number; the Chinese run on.
    const QString most = TranslateText(QStringLiteral("不能大于"));
    return numbered(sourceNo) + Bracketed(caption) + most +
           (most == QStringLiteral("不能大于") ? QString() : QStringLiteral(" ")) +
           (left < Decimal() ? Decimal() : left).toString();
}

QString SourceNotStandingText(const QString& sourceNo, int why) {
    if (why == 2) return numbered(sourceNo) + Bracketed(QStringLiteral("冲红"));
    // The English words need a space before them; the Chinese run on.
    const QString word = why == 0 ? QStringLiteral("不存在。") : QStringLiteral("未审核");
    const QString shown = TranslateText(word);
    return numbered(sourceNo) + (shown == word ? QString() : QStringLiteral(" ")) + shown;
}

namespace {

QString standingCondition(const SourceLink& link, const QString& alias) {
    return link.reversible
               ? QStringLiteral(" AND COALESCE(%1.RedFlag,0)=0 AND COALESCE(%1.HasRed,0)=0").arg(alias)
               : QString();
}

// The latest approved, standing document of `link`'s kind whose lines name
// the source line: the one whose move left no room for the refused one.
QString documentInTheWay(Connection& c, const SourceLink& link, const QString& source, int serial,
                         const QString& except) {
    const QString master = QString::fromLatin1(link.document);
    QSqlQuery& q = c.queryReused(
        QStringLiteral("SELECT m.OrderNo FROM %1 m JOIN %1Detail d ON d.OrderNo=m.OrderNo "
                       "WHERE d.%3=? AND d.OrderSerialNo=? AND m.OrderNo<>? AND m.CheckFlag=1%4%2 "
                       "ORDER BY m.CheckDate DESC, m.OrderNo DESC")
                .arg(master, link.type ? QStringLiteral(" AND m.InOutTypeNo=%1").arg(link.type) : QString(),
                     QLatin1String(link.names), standingCondition(link, QStringLiteral("m"))) +
            c.dialect().limit(1),
        {source, serial, except});
    const QString found = q.next() ? q.value(0).toString().trimmed() : QString();
    q.finish();
    return found;
}

// The latest approved, standing return of the order line: it carried part
// of it back, or claims to.
QString returnInTheWay(Connection& c, const QString& returns, const QString& order, int serial) {
    QSqlQuery& q = c.queryReused(
        QStringLiteral("SELECT m.OrderNo FROM %1 m JOIN %1Detail d ON d.OrderNo=m.OrderNo "
                       "WHERE d.RelateOrderNo=? AND d.OrderSerialNo=? AND m.CheckFlag=1 "
                       "AND COALESCE(m.RedFlag,0)=0 AND COALESCE(m.HasRed,0)=0 AND COALESCE(d.Quantity,0)<>0 "
                       "ORDER BY m.CheckDate DESC, m.OrderNo DESC")
                .arg(returns) +
            c.dialect().limit(1),
        {order, serial});
    const QString found = q.next() ? q.value(0).toString().trimmed() : QString();
    q.finish();
    return found;
}

QString sourcesOf(Connection& c, const QString& table, const QString& orderNo, bool check, SourceMove move) {
    const QString document = table.trimmed();
    const auto named = [&document](const char* t) {
        return document.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    };
    const bool trade = named("CKJHCheck") || named("CKXSCheck");
    if (std::none_of(std::begin(kSourceLinks), std::end(kSourceLinks),
                     [&](const SourceLink& l) { return named(l.document); }))
        return QString();
    // Locked once per transaction; a later step of the same action finds them held.
    const bool first =
        c.noteTransactionLock(QStringLiteral("document sources %1 %2").arg(document.toLower(), orderNo));
    const Dialect& d = c.dialect();
    if (!check && (!first || d.isSQLite())) return QString();

    // Which road (a receipt's or delivery's type), and what the document
    // takes from each source line, in one read.
    const bool plan = named("SCManuOrder");
    const QString names = named("JHReOrder") || named("XSReOrder") ? QStringLiteral("RelateOrderNo")
                                                                   : QStringLiteral("RelatedOrderNo");
    QSqlQuery& q =
        plan ? c.queryReused(
                   QStringLiteral("SELECT 0, NULL, MPlanOrderNo, 0, COALESCE(Quantity,0) FROM %1 "
                                  "WHERE OrderNo=? AND MPlanOrderNo IS NOT NULL AND MPlanOrderNo<>''")
                       .arg(document),
                   {orderNo})
             : c.queryReused(
                   QStringLiteral("SELECT %2, d.%4, d.OrderSerialNo, "
                                  "SUM(COALESCE(d.Quantity,0)) FROM %1 m LEFT JOIN %1Detail d "
                                  "ON d.OrderNo=m.OrderNo AND d.%4 IS NOT NULL AND "
                                  "d.%4<>'' WHERE m.OrderNo=? "
                                  "GROUP BY %3d.%4, d.OrderSerialNo")
                       .arg(document,
                            trade ? QStringLiteral("m.InOutTypeNo, m.BillOrderNo") : QStringLiteral("0, ''"),
                            trade ? QStringLiteral("m.InOutTypeNo, m.BillOrderNo, ") : QString(), names),
                   {orderNo});
    int type = 0;
    QString billSource;
    std::map<std::pair<QString, int>, Decimal> taken; // by source line, in key order
    while (q.next()) {
        type = q.value(0).toInt();
        billSource = q.value(1).toString().trimmed();
        const QString source = q.value(2).toString().trimmed();
        if (!source.isEmpty()) taken[{source, q.value(3).toInt()}] += quantityAt(q, 4);
    }
    q.finish();
    const SourceLink* link = nullptr;
    for (const SourceLink& l : kSourceLinks)
        if (named(l.document) && (l.type == 0 || l.type == type)) link = &l;
    if (!link) return QString();
    const QString done = QString::fromLatin1(link->done);
    const QString returns = QString::fromLatin1(link->returns);
    // A return's claim is checked when it is approved; undoing it only gives room back.
    const bool claim = returns.compare(document, Qt::CaseInsensitive) == 0;
    if (claim && move != SourceMove::Approval) check = false;
    // Un-approval moves the source lines the other way than approval; a red
    // copy moves them the approval's way with its negated quantities.
    const int way = link->sign * (move == SourceMove::UnApproval ? -1 : 1);

    QStringList sources;
    for (const auto& [line, qty] : taken)
        sources << line.first;
    if (!billSource.isEmpty()) sources << billSource;
    if (sources.isEmpty()) return QString();
    sources.sort();
    sources.removeDuplicates();
    const QVariantList bound = boundList(sources);
    // What goes back of an order line must leave what was received
    // (delivered) at least at what returns carried back of it or claim: read
    // with the line, under its lock, when this move lowers an order's progress.
    const bool lowers = std::any_of(taken.begin(), taken.end(),
                                    [way](const auto& t) { return (way > 0) != (t.second > Decimal()); });
    const bool returnedToo = check && lowers && !returns.isEmpty() && !claim;

    // The sources' masters, then their lines, each in key order; the masters'
    // state read with their lock when the move is checked.
    const QString lock = d.forNoKeyUpdate();
    QHash<QString, SourceState> state;
    if ((check && move == SourceMove::Approval) || (!plan && !lock.isEmpty())) {
        QSqlQuery& m = c.queryReused(
            QStringLiteral("SELECT OrderNo, COALESCE(CheckFlag,0), %4 FROM %1 WHERE OrderNo IN (%2) "
                           "ORDER BY OrderNo%3")
                .arg(QLatin1String(link->master), placeholders(sources.size()), lock,
                     link->reversible ? QStringLiteral("COALESCE(RedFlag,0)+COALESCE(HasRed,0)")
                                      : QStringLiteral("0")),
            bound);
        while (m.next())
            state.insert(m.value(0).toString().trimmed(), m.value(1).toInt() != 1   ? SourceState::NotApproved
                                                          : m.value(2).toInt() != 0 ? SourceState::Reversed
                                                                                    : SourceState::Standing);
        m.finish();
    }
    QHash<QPair<QString, int>, SourceFigures> figures;
    QStringList returnedOrders;
    {
        const bool returnLines = !QLatin1String(link->returned).isEmpty();
        const QString boundColumn = QString::fromLatin1(link->bound);
        QSqlQuery& lines = c.queryReused(
            isPlanLink(*link)
                ? QStringLiteral("SELECT OrderNo, 0, COALESCE(%5,0), COALESCE(%1,0) FROM %2 "
                                 "WHERE OrderNo IN (%3) ORDER BY OrderNo%4")
                      .arg(done, QLatin1String(link->master), placeholders(sources.size()), lock, boundColumn)
                : QStringLiteral("SELECT OrderNo, SerialNo, COALESCE(%6,0), COALESCE(%1,0)%2 FROM %3 "
                                 "WHERE OrderNo IN (%4) ORDER BY OrderNo, SerialNo%5")
                      .arg(done,
                           returnLines   ? QStringLiteral(", RelateOrderNo")
                           : returnedToo ? QStringLiteral(", COALESCE(ReturnQty,0)")
                                         : QString(),
                           QLatin1String(link->lines), placeholders(sources.size()), lock, boundColumn),
            bound);
        while (lines.next()) {
            figures.insert(
                {lines.value(0).toString().trimmed(), lines.value(1).toInt()},
                {quantityAt(lines, 2), quantityAt(lines, 3), returnedToo ? quantityAt(lines, 4) : Decimal()});
            if (returnLines && !lines.value(4).toString().trimmed().isEmpty())
                returnedOrders << lines.value(4).toString().trimmed();
        }
        lines.finish();
    }
    // A return carried out moves the ReturnQty of the order lines it came
    // from: they are this action's rows too, after the return's own.
    if (!returnedOrders.isEmpty() && !lock.isEmpty()) {
        returnedOrders.sort();
        returnedOrders.removeDuplicates();
        c.execReused(QStringLiteral("SELECT OrderNo, SerialNo FROM %1 WHERE OrderNo IN (%2) "
                                    "ORDER BY OrderNo, SerialNo%3")
                         .arg(QLatin1String(link->returned), placeholders(returnedOrders.size()), lock),
                     boundList(returnedOrders))
            .finish();
    }
    if (!check) return QString();

    // What the approved, standing returns of the order lines claim and have
    // not carried out yet (the return being approved apart), in one read
    // under the lines' locks, which every return's approval takes too.
    if (returnedToo || claim) {
        QVariantList values = bound;
        values << orderNo;
        QSqlQuery& claims = c.queryReused(
            QStringLiteral(
                "SELECT r.RelateOrderNo, r.OrderSerialNo, SUM(COALESCE(r.Quantity,0)-COALESCE(r.%2,0)) "
                "FROM %1Detail r JOIN %1 m ON m.OrderNo=r.OrderNo WHERE r.RelateOrderNo IN (%3) "
                "AND r.OrderNo<>? AND m.CheckFlag=1 AND COALESCE(m.RedFlag,0)=0 AND "
                "COALESCE(m.HasRed,0)=0 GROUP BY r.RelateOrderNo, r.OrderSerialNo")
                .arg(returns, returnDone(returns), placeholders(sources.size())),
            values);
        while (claims.next()) {
            const auto f = figures.find({claims.value(0).toString().trimmed(), claims.value(1).toInt()});
            if (f == figures.end()) continue;
            (claim ? f->done : f->returned) += quantityAt(claims, 2);
        }
        claims.finish();
    }

    // Progress stays between 0 and the source line's bound, and an order
    // line keeps received (delivered) at least what went back of it; a
    // document that would carry it further out than it stands is refused,
    // naming the source. Undoing one names the document that took the room.
    const auto refused = [&](const QString& text, const QString& inTheWay) {
        if (move == SourceMove::Approval || inTheWay.isEmpty()) return text;
        return text + QStringLiteral("\r\n") + numbered(inTheWay);
    };
    for (const auto& [line, qty] : taken) {
        // Approval stands only on an approved, standing source line; every
        // move finds the line there, or says it is not.
        if (move == SourceMove::Approval) {
            const auto s = state.constFind(line.first);
            if (s == state.constEnd()) return SourceNotStandingText(line.first, 0);
            if (*s != SourceState::Standing)
                return SourceNotStandingText(line.first, *s == SourceState::NotApproved ? 1 : 2);
        }
        const auto f = figures.constFind({line.first, line.second});
        if (f == figures.constEnd()) return SourceNotStandingText(line.first, 0);
        const Decimal moved = way > 0 ? qty : -qty;
        const Decimal after = f->done + moved;
        const Decimal low = std::min(Decimal(), f->quantity), high = std::max(Decimal(), f->quantity);
        const QString caption = QString::fromUtf8(link->caption);
        if ((after > high && after > f->done) || (after < low && after < f->done)) {
            const Decimal left = moved > Decimal() ? f->quantity - f->done : f->done;
            // The room went to documents that moved the line the same way.
            QString inTheWay;
            if (move != SourceMove::Approval && !isPlanLink(*link))
                for (const SourceLink& other : kSourceLinks)
                    if (inTheWay.isEmpty() && QLatin1String(other.lines) == QLatin1String(link->lines) &&
                        QLatin1String(other.done) == QLatin1String(link->done) &&
                        other.sign == (moved > Decimal() ? 1 : -1))
                        inTheWay = documentInTheWay(c, other, line.first, line.second, orderNo);
            return refused(PastWhatIsLeftText(line.first, caption, f->quantity < Decimal() ? -left : left),
                           inTheWay);
        }
        if (returnedToo && after < f->done && f->returned > std::max(after, Decimal()))
            return refused(PastWhatIsLeftText(line.first, caption, f->done - f->returned),
                           move == SourceMove::Approval
                               ? QString()
                               : returnInTheWay(c, returns, line.first, line.second));
    }
    return QString();
}

} // namespace

QString LockDocumentSources(Connection& c, const QString& table, const QString& orderNo, bool check) {
    return sourcesOf(c, table, orderNo, check, SourceMove::Approval);
}

QString CheckDocumentSources(Connection& c, const QString& table, const QString& orderNo, SourceMove move) {
    return sourcesOf(c, table, orderNo, true, move);
}

QString DocumentTakingFrom(Connection& c, const QString& sourceTable, const QString& sourceNo,
                           const QString& except, QString* caption) {
    const QString other = except.isNull() ? QStringLiteral("") : except;
    for (const SourceLink& link : kSourceLinks) {
        if (sourceTable.trimmed().compare(QLatin1String(link.master), Qt::CaseInsensitive) != 0) continue;
        QSqlQuery& q = c.queryReused(
            isPlanLink(link)
                ? QStringLiteral(
                      "SELECT OrderNo FROM %1 WHERE %2=? AND CheckFlag=1 AND OrderNo<>? ORDER BY OrderNo")
                          .arg(QLatin1String(link.document), QLatin1String(link.names)) +
                      c.dialect().limit(1)
                // Found from the lines naming the source (their index), not
                // by reading the documents in number order.
                : QStringLiteral("SELECT m.OrderNo FROM %1Detail d JOIN %1 m ON m.OrderNo=d.OrderNo "
                                 "WHERE d.%2=? AND m.CheckFlag=1%3%4 AND m.OrderNo<>? ORDER BY m.OrderNo")
                          .arg(QLatin1String(link.document), QLatin1String(link.names),
                               standingCondition(link, QStringLiteral("m")),
                               link.type ? QStringLiteral(" AND m.InOutTypeNo=%1").arg(link.type)
                                         : QString()) +
                      c.dialect().limit(1),
            // Bound as a text even when there is none: a Null would match nothing.
            QVariantList{sourceNo, other});
        const QString found = q.next() ? q.value(0).toString().trimmed() : QString();
        q.finish();
        if (!found.isEmpty()) {
            if (caption) *caption = QString::fromUtf8(link.caption);
            return found;
        }
    }
    return QString();
}

QString SourceStepRefusal(Connection& c, const QString& sourceTable, const QString& sourceNo,
                          const QString& generated) {
    QString caption;
    const QString taker = DocumentTakingFrom(c, sourceTable, sourceNo, generated, &caption);
    if (taker.isEmpty()) return QString();
    return PastWhatIsLeftText(sourceNo, caption, Decimal()) + QStringLiteral("\r\n") + numbered(taker);
}
