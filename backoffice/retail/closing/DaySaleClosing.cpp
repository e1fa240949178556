#include "backoffice/retail/closing/DaySaleClosing.h"

#include "backoffice/retail/closing/RetailDataCheck.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "db/PostingStock.h"

#include <QSqlQuery>
#include <optional>

namespace {

// An open sale, and one this run holds (listed in its work table, locked by
// its transaction).
const char* const kOpen = "(b.TotalFlag IS NULL OR b.TotalFlag = 0)";
const char* const kMarked =
    "(b.TotalFlag IS NULL OR b.TotalFlag = 0) AND b.OrderNo IN (SELECT OrderNo FROM tmp_DSSale)";

const char* const kRetailClient = "0";
const char* const kRetailAccount = "003";

QString dsText(const char* text) {
    return TranslateText(QString::fromUtf8(text));
}

void step(const DaySaleClosingOptions& o, int percent) {
    if (o.progress) o.progress(percent);
}

// The connection's work tables of one run: the sales it closes, the grouped
// lines, their colour and size rows, the order records and the numbers,
// never stored.
void createWorkTables(Connection& c) {
    const Dialect& d = c.dialect();
    for (const char* t : {"tmp_DSSale", "tmp_DSLine", "tmp_DSCS", "tmp_DSAdj", "tmp_DSOrder", "tmp_DSNo"})
        c.exec(d.dropTempTable(QLatin1String(t)));
    c.exec(d.createTempTable(QStringLiteral("tmp_DSSale"),
                             QStringLiteral("OrderNo VARCHAR(40) NOT NULL PRIMARY KEY")));
    const QString group = QStringLiteral("Kind SMALLINT NOT NULL, OrderDay VARCHAR(10) NOT NULL, "
                                         "StoreNo VARCHAR(20) NOT NULL, EmployeeNo VARCHAR(20) NOT NULL");
    const QString line =
        group + QStringLiteral(", GoodsNo VARCHAR(20) NOT NULL, Price NUMERIC(18,4) NOT NULL, "
                               "Discount NUMERIC(9,4) NOT NULL, Memo VARCHAR(400) NOT NULL");
    // A line and a colour-size row carry the Seq of their order record, so
    // the documents are written by joins on one whole number instead of on
    // the four texts of the group.
    c.exec(d.createTempTable(QStringLiteral("tmp_DSLine"),
                             line + QStringLiteral(", Quantity NUMERIC(18,4), Amount NUMERIC(18,4), "
                                                   "CKPrice NUMERIC(18,6), CKAmount NUMERIC(18,4), "
                                                   "SerialNo INTEGER, Seq INTEGER NOT NULL")));
    c.exec(QStringLiteral("CREATE INDEX IX_tmp_DSLine ON tmp_DSLine(Seq, SerialNo)"));
    c.exec(d.createTempTable(QStringLiteral("tmp_DSCS"),
                             line + QStringLiteral(", ColorNo VARCHAR(20), SizeNo VARCHAR(20), "
                                                   "Quantity NUMERIC(18,4), Amount NUMERIC(18,4), "
                                                   "SerialNo INTEGER, Seq INTEGER NOT NULL")));
    c.exec(QStringLiteral("CREATE INDEX IX_tmp_DSCS ON tmp_DSCS(Seq, SerialNo)"));
    c.exec(d.createTempTable(QStringLiteral("tmp_DSAdj"),
                             QStringLiteral("OrderDay VARCHAR(10) NOT NULL, "
                                            "StoreNo VARCHAR(20) NOT NULL, "
                                            "EmployeeNo VARCHAR(20) NOT NULL, "
                                            "Adj NUMERIC(18,4), "
                                            "PRIMARY KEY (OrderDay, StoreNo, EmployeeNo)")));
    c.exec(
        d.createTempTable(QStringLiteral("tmp_DSOrder"),
                          group + QStringLiteral(", Seq INTEGER NOT NULL PRIMARY KEY, Amount NUMERIC(18,4), "
                                                 "CKAmount NUMERIC(18,4), AdjAmount NUMERIC(18,4)")));
    c.exec(d.createTempTable(QStringLiteral("tmp_DSNo"), QStringLiteral("Seq INTEGER NOT NULL PRIMARY KEY, "
                                                                        "CheckNo VARCHAR(30) NOT NULL, "
                                                                        "ReceiveNo VARCHAR(30) NOT NULL")));
}

void dropWorkTables(Connection& c) {
    for (const char* t : {"tmp_DSSale", "tmp_DSLine", "tmp_DSCS", "tmp_DSAdj", "tmp_DSOrder", "tmp_DSNo"})
        c.exec(c.dialect().dropTempTable(QLatin1String(t)));
}

// The planner's figures of tables just written (PostgreSQL keeps none of
// its own for temporary tables): each table's size, and the spread of the
// columns the run joins and groups it by. Figures of the other columns
// would cost a sort each and change no plan of the run.
struct Figures {
    const char* table;
    const char* columns;
};
void refreshStatistics(Connection& c, std::initializer_list<Figures> tables) {
    for (const Figures& f : tables)
        if (const QString sql = c.dialect().refreshStatistics(QStringLiteral("%1 (%2)").arg(
                QLatin1String(f.table), QLatin1String(f.columns)));
            !sql.isEmpty())
            c.exec(sql);
}

// Groups the marked sales' lines (sold and returned apart, returns with
// their quantities and amounts turned positive) into the work tables.
void groupLines(Connection& c) {
    const Dialect& d = c.dialect();
    const QString kind = QStringLiteral("CASE WHEN COALESCE(a.Quantity,0) >= 0 THEN 1 ELSE 2 END");
    const QString sign = QStringLiteral("CASE WHEN COALESCE(a.Quantity,0) >= 0 THEN 1 ELSE -1 END");
    const QString day =
        QStringLiteral("CAST(%1 AS VARCHAR(10))").arg(d.datePart(QStringLiteral("b.OrderDate")));
    const QString keys = QStringLiteral("%1 AS Kind, %2 AS OrderDay, b.StoreNo AS StoreNo, "
                                        "COALESCE(b.EmployeeNo,'') AS EmployeeNo, a.GoodsNo AS GoodsNo, "
                                        "COALESCE(a.Price,0) AS Price, COALESCE(a.Discount,100) AS Discount, "
                                        "COALESCE(a.Memo,'') AS Memo")
                             .arg(kind, day);
    // The marked lines are read once, into their colour and size rows, each
    // with its line's serial: serials follow the goods, price, discount and
    // memo within each order. The lines are those rows summed. Each row
    // takes its order record's Seq as well: the order records are numbered
    // sales first, then by day, store and salesperson (none, the empty text,
    // first), so the rank of a row's group in that order is its Seq.
    c.exec(
        QStringLiteral(
            "INSERT INTO tmp_DSCS(Kind, OrderDay, StoreNo, EmployeeNo, GoodsNo, Price, Discount, Memo, "
            "ColorNo, SizeNo, Quantity, Amount, SerialNo, Seq) "
            "SELECT s.*, DENSE_RANK() OVER (PARTITION BY s.Kind, s.OrderDay, s.StoreNo, s.EmployeeNo "
            "ORDER BY s.GoodsNo, s.Price, s.Discount, s.Memo), "
            "DENSE_RANK() OVER (ORDER BY s.Kind, s.OrderDay, s.StoreNo, s.EmployeeNo) FROM ("
            "SELECT %1, COALESCE(NULLIF(a.ColorNo,''),'001') AS ColorNo, "
            "COALESCE(NULLIF(a.SizeNo,''),'001') AS SizeNo, SUM((%2) * COALESCE(a.Quantity,0)) AS Quantity, "
            "SUM((%2) * COALESCE(a.Amount,0)) AS Amount "
            "FROM QTSaleOrderDetail a JOIN QTSaleOrder b ON b.OrderNo = a.OrderNo WHERE %3 "
            "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10) s")
            .arg(keys, sign, QLatin1String(kMarked)));
    c.exec(QStringLiteral(
        "INSERT INTO tmp_DSLine(Kind, OrderDay, StoreNo, EmployeeNo, GoodsNo, Price, Discount, Memo, "
        "Quantity, Amount, CKPrice, CKAmount, SerialNo, Seq) "
        "SELECT s.Kind, s.OrderDay, s.StoreNo, s.EmployeeNo, s.GoodsNo, s.Price, s.Discount, s.Memo, "
        "s.Quantity, s.Amount, ROUND(COALESCE(g.CostPrice,0), 6), "
        "ROUND(COALESCE(g.CostPrice,0) * s.Quantity, 4), s.SerialNo, s.Seq "
        "FROM (SELECT Seq, Kind, OrderDay, StoreNo, EmployeeNo, GoodsNo, Price, Discount, Memo, SerialNo, "
        "ROUND(SUM(Quantity), 4) AS Quantity, ROUND(SUM(Amount), 4) AS Amount FROM tmp_DSCS "
        "GROUP BY Seq, Kind, OrderDay, StoreNo, EmployeeNo, GoodsNo, Price, Discount, Memo, SerialNo) s "
        "LEFT JOIN JBGoods g ON g.GoodsNo = s.GoodsNo"));
    // The till's rounding of the marked sales, once per group: on its sales
    // order, or negated on its return order when the group sold nothing.
    c.exec(QStringLiteral("INSERT INTO tmp_DSAdj(OrderDay, StoreNo, EmployeeNo, Adj) "
                          "SELECT %1, b.StoreNo, COALESCE(b.EmployeeNo,''), SUM(COALESCE(b.AdjustAmount,0)) "
                          "FROM QTSaleOrder b WHERE %2 AND b.StoreNo IS NOT NULL GROUP BY 1, 2, 3")
               .arg(day, QLatin1String(kMarked)));
    refreshStatistics(c, {{"tmp_DSAdj", "OrderDay, StoreNo, EmployeeNo"}});
    // One order record per kind, day, store and salesperson with its
    // rounding. Within a day, store and salesperson the sales record, when
    // there is one, comes first: a returns record whose first is itself is
    // the group's only one.
    c.exec(QStringLiteral(
        "INSERT INTO tmp_DSOrder(Kind, OrderDay, StoreNo, EmployeeNo, Seq, Amount, CKAmount, AdjAmount) "
        "SELECT o.Kind, o.OrderDay, o.StoreNo, o.EmployeeNo, o.Seq, o.Amount, o.CKAmount, "
        "CASE WHEN a.Adj IS NULL OR a.Adj = 0 THEN 0 WHEN o.Kind = 1 THEN a.Adj "
        "WHEN o.FirstKind = 2 THEN -a.Adj ELSE 0 END "
        "FROM (SELECT Seq, Kind, OrderDay, StoreNo, EmployeeNo, ROUND(SUM(Amount), 4) AS Amount, "
        "ROUND(SUM(CKAmount), 4) AS CKAmount, "
        "MIN(Kind) OVER (PARTITION BY OrderDay, StoreNo, EmployeeNo) AS FirstKind FROM tmp_DSLine "
        "GROUP BY Seq, Kind, OrderDay, StoreNo, EmployeeNo) o "
        "LEFT JOIN tmp_DSAdj a ON a.OrderDay = o.OrderDay AND a.StoreNo = o.StoreNo "
        "AND a.EmployeeNo = o.EmployeeNo"));
}

// The numbers of the run, one row per order record.
void storeNumbers(Connection& c, const QStringList& checks, const QStringList& receipts) {
    constexpr int kRowsPerInsert = 500;
    for (int start = 0; start < checks.size(); start += kRowsPerInsert) {
        const int n = qMin(kRowsPerInsert, int(checks.size()) - start);
        QStringList rows;
        QVariantList values;
        for (int k = 0; k < n; ++k) {
            rows << QStringLiteral("(?,?,?)");
            values << start + k + 1 << checks[start + k] << receipts[start + k];
        }
        c.exec(QStringLiteral("INSERT INTO tmp_DSNo(Seq, CheckNo, ReceiveNo) VALUES ") + rows.join(','),
               values);
    }
}

// The back-office records the marked sales name must exist: the texts the
// retail data check gives for them.
void requireRecords(Connection& c) {
    const Dialect& d = c.dialect();
    if (c.exists(QStringLiteral("SELECT 1 FROM QTSaleOrder b WHERE %1 AND (b.StoreNo IS NULL OR NOT EXISTS "
                                "(SELECT 1 FROM JBStore s WHERE s.StoreNo = b.StoreNo))")
                     .arg(QLatin1String(kMarked)) +
                 d.limit(1)))
        throw DbError(dsText("系统在检查仓库资料时发生错误！某些仓库可能后台已删除！"));
    if (c.exists(
            QStringLiteral("SELECT 1 FROM QTSaleOrderDetail a JOIN QTSaleOrder b ON b.OrderNo = a.OrderNo "
                           "WHERE %1 AND (a.GoodsNo IS NULL OR NOT EXISTS "
                           "(SELECT 1 FROM JBGoods g WHERE g.GoodsNo = a.GoodsNo))")
                .arg(QLatin1String(kMarked)) +
            d.limit(1)))
        throw DbError(dsText("系统在检查商品资料时发生错误！某些商品可能后台已删除！"));
}

void writeDocuments(Connection& c, const DaySaleClosingOptions& o) {
    const Dialect& d = c.dialect();
    const QString orderDay = d.addDays(QStringLiteral("o.OrderDay"), QStringLiteral("0"));
    const QString today = d.addDays(d.today(), QStringLiteral("0"));
    const QVariantList common{kRetailClient, kRetailAccount, QStringLiteral("零售收银员"), o.operatorName,
                              DaySaleDocumentMemo()};
    c.exec(
        QStringLiteral(
            "INSERT INTO CKXSCheck(OrderNo, OrderDate, ClientNo, RePayType, Operator, CheckMan, Memo, "
            "StoreNo, "
            "InOutTypeNo, BillOrderNo, DepartmentNo, EmployeeNo, Amount, CKAmount, PayAmount, AdjustAmount, "
            "CollateType, PatchAmount, RecordCount, CheckFlag, CheckDate, RedFlag, HasRed, DaySaleFlag) "
            "SELECT n.CheckNo, %1, CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(50)), "
            "CAST(? AS VARCHAR(50)), CAST(? AS VARCHAR(400)), o.StoreNo, o.Kind, '', NULL, "
            "NULLIF(o.EmployeeNo,''), "
            "o.Amount, o.CKAmount, o.Amount - o.AdjAmount, o.AdjAmount, 1, 0, NULL, 1, %2, 0, 0, 1 "
            "FROM tmp_DSOrder o JOIN tmp_DSNo n ON n.Seq = o.Seq")
            .arg(orderDay, today),
        common);
    c.exec(
        QStringLiteral(
            "INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, OrigPrice, Price, "
            "DisCount, "
            "TaxRate, SaleAmount, TaxAmount, Amount, CKPrice, CKAmount, PatchPrice, PatchAmount, "
            "RelatedOrderNo, "
            "OrderSerialNo, Unit, MixUnit, UnitRate, UnitQuantity, UnitPrice, Memo) "
            "SELECT n.CheckNo, l.SerialNo, l.GoodsNo, COALESCE(g.CSOptions,0), l.Quantity, "
            "ROUND(l.Price * 100.0 / (CASE WHEN l.Discount = 0 THEN 100 ELSE l.Discount END), 3), l.Price, "
            "l.Discount, NULL, l.Amount, 0, l.Amount, l.CKPrice, l.CKAmount, 0, 0, '', l.SerialNo, NULL, "
            "NULL, 1, "
            "l.Quantity, l.Price, l.Memo "
            "FROM tmp_DSLine l JOIN tmp_DSNo n ON n.Seq = l.Seq LEFT JOIN JBGoods g ON g.GoodsNo = l.GoodsNo"));
    c.exec(QStringLiteral("INSERT INTO CKXSCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
                          "SELECT n.CheckNo, x.SerialNo, x.ColorNo, x.SizeNo, x.Quantity FROM tmp_DSCS x "
                          "JOIN tmp_DSNo n ON n.Seq = x.Seq"));
    // A return's receipt pays out: its figures are the order's negated.
    const QString sign = QStringLiteral("(CASE WHEN o.Kind = 1 THEN 1 ELSE -1 END)");
    c.exec(
        QStringLiteral(
            "INSERT INTO XSReceive(OrderNo, OrderDate, ClientNo, RePayType, Operator, CheckMan, Memo, "
            "DepartmentNo, EmployeeNo, PayType, Amount, TAdjustAmount, LastAmount, RecordCount, CheckFlag, "
            "CheckDate, RedFlag, HasRed, DaySaleFlag) "
            "SELECT n.ReceiveNo, %1, CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(50)), "
            "CAST(? AS VARCHAR(50)), CAST(? AS VARCHAR(400)), NULL, NULLIF(o.EmployeeNo,''), 1, %3 * "
            "o.Amount, "
            "%3 * o.AdjAmount, 0, 1, 1, %2, 0, 0, 1 FROM tmp_DSOrder o JOIN tmp_DSNo n ON n.Seq = o.Seq")
            .arg(orderDay, today, sign),
        common);
    c.exec(QStringLiteral(
               "INSERT INTO XSReceiveDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount, "
               "Memo) SELECT n.ReceiveNo, 1, n.CheckNo, %1 * (o.Amount - o.AdjAmount), %1 * o.AdjAmount, "
               "%1 * o.Amount, '' FROM tmp_DSOrder o JOIN tmp_DSNo n ON n.Seq = o.Seq")
               .arg(sign));
}

// The negative-stock refusal of a day's posting when no colour and size of
// the sales is short but a store row is: it names that goods.
[[noreturn]] void throwShort(const StockSetPostResult& r) {
    QString text = dsText("商品名称") + QStringLiteral("【") + r.goodsName + QStringLiteral("】");
    if (r.storeShort) text += dsText("当前库存") + QStringLiteral(": ") + r.returnQty.toString();
    text += QStringLiteral("\r\n") +
            dsText("系统在检查库存时发生错误！某些商品可能产生负库存。如果允许负库存，请在帐套参数中设置。");
    throw DbError(text);
}

void postStock(Connection& c, const DaySaleClosingOptions& o) {
    const int neg = NegInFlagFor(o.allowNegative);
    // Sales first: a return of the same day never covers a sale it follows.
    // They post under a savepoint, so that a refusal can name every short
    // goods from the stock as it stood before them.
    // Both sets' goods rows and store rows are taken at once, sorted by key,
    // before either set posts: locked set by set, the returns' goods would be
    // taken after goods of higher keys the sales hold, against the one order
    // every other posting keeps, and could meet one of them in a deadlock.
    if (c.dialect().isPostgres()) {
        QStringList stores;
        // The documents' stores and goods are those of the order records
        // and lines they were written from, read from the small work tables.
        QSqlQuery q = c.query(QStringLiteral("SELECT DISTINCT StoreNo FROM tmp_DSOrder ORDER BY StoreNo"));
        while (q.next())
            stores << q.value(0).toString();
        if (!stores.isEmpty())
            LockPostingRows(c, QStringLiteral("SELECT l.GoodsNo FROM tmp_DSLine l"), {}, stores);
    }
    StockSetPostResult sold;
    {
        TransactionGuard sales(c);
        sold = P_UpdateCKStockSet(
            c,
            Condition(QStringLiteral(
                "DaySaleFlag = 1 AND InOutTypeNo = 1 AND OrderNo IN (SELECT CheckNo FROM tmp_DSNo)")),
            kStockOut, neg, 0, 2, QStringLiteral("CKXSCheck"), 4, o.operatorName);
        if (sold.returnMsg != 1 || o.allowNegative) sales.commit();
    }
    if (sold.returnMsg == 1 && !o.allowNegative) {
        const QVector<ShortTillGoods> shorts = ShortTillGoodsOf(c, QLatin1String(kMarked));
        if (shorts.isEmpty()) throwShort(sold);
        throw DbError(ShortTillGoodsText(shorts));
    }
    P_UpdateCKStockSet(
        c,
        Condition(QStringLiteral(
            "DaySaleFlag = 1 AND InOutTypeNo = 2 AND OrderNo IN (SELECT CheckNo FROM tmp_DSNo)")),
        kStockIn, neg, 0, 3, QStringLiteral("CKXSCheck"), 4, o.operatorName);
}

// A closing already running on another workstation: said at once, nothing changed.
[[noreturn]] void throwRunningElsewhere() {
    throw DaySaleClosingRunningElsewhere();
}

} // namespace

DaySaleClosingRunningElsewhere::DaySaleClosingRunningElsewhere()
    : DbError(TranslateText(QStringLiteral("另一工作站正在进行零售数据日结，请稍后再试。"))) {}

QString DaySaleDocumentMemo() {
    return QStringLiteral("由(零售)单《日结》的方式生成");
}

namespace {
// The log lines of the closing begin with its name, as stored whatever the
// language; what follows is the outcome.
QString closingLogMark() {
    return QStringLiteral("【零售数据日结】");
}
const char* const kClosingLogFailed = "失败";
const char* const kClosingLogSucceeded = "成功";

// A failure's reason can be longer than one log line holds (every short goods
// of a day, then the closing sentence): it goes on in the lines after the
// first, each begun by the mark and "…", written together by the same
// operator and workstation, and read back whole.
constexpr int kLogLineSize = 400; // XTUserLog.ActionContent
constexpr int kMostLogLines = 100;
QString failedLogHead() {
    return closingLogMark() + QString::fromUtf8(kClosingLogFailed) + QStringLiteral("！");
}
QString continuedLogHead() {
    return closingLogMark() + QStringLiteral("…");
}

// The reason cut into pieces that fit a log line after their heads, never
// between the two halves of a character; past the last line the cut ends with "…".
QStringList reasonPieces(const QString& reason) {
    QStringList pieces;
    int at = 0;
    while (pieces.isEmpty() || at < reason.size()) {
        const QString head = pieces.isEmpty() ? failedLogHead() : continuedLogHead();
        int size = kLogLineSize - int(head.size());
        const bool last = pieces.size() + 1 == kMostLogLines;
        if (last && reason.size() - at > size) --size; // room for the "…"
        if (at + size < reason.size() && size > 1 && reason.at(at + size - 1).isHighSurrogate()) --size;
        QString piece = reason.mid(at, size);
        at += int(piece.size());
        if (last && at < reason.size()) {
            pieces << piece + QStringLiteral("…");
            break;
        }
        pieces << piece;
    }
    return pieces;
}
} // namespace

void LogDaySaleClosingSuccess(Connection& c, const QString& userName) {
    TryWriteUserLog(c, userName, closingLogMark() + QString::fromUtf8(kClosingLogSucceeded), nullptr);
}

void LogUnattendedDaySaleClosingFailure(Connection& c, const QString& userName, const QString& reason) {
    // The lines of one reason are written together or not at all. A reason
    // that cannot be written is left out; a lost connection is handed on, so
    // the caller's one catch takes the connection up again.
    try {
        TransactionGuard tx(c);
        const QStringList pieces = reasonPieces(reason);
        for (int i = 0; i < pieces.size(); ++i) {
            QString error;
            bool lost = false;
            if (!TryWriteUserLog(c, userName, (i == 0 ? failedLogHead() : continuedLogHead()) + pieces[i],
                                 &error, &lost)) {
                if (lost) throw DbError(error, QString(), DbFailure::ConnectionLost);
                return;
            }
        }
        tx.commit();
    } catch (const DbError& e) {
        if (e.isConnectionLost()) throw;
    }
}

QString LastUnattendedDaySaleClosingFailure(Connection& c) {
    const QString mark = closingLogMark();
    QSqlQuery q = c.query(QStringLiteral("SELECT ActionDate, ActionContent, UserNo, Computer FROM XTUserLog WHERE ") +
                              c.dialect().likeCI(QStringLiteral("ActionContent")) +
                              QStringLiteral(" ORDER BY LogId DESC") + c.dialect().limit(2 * kMostLogLines),
                          {Dialect::startsPattern(mark)});
    if (!q.next()) return {};
    const QString failed = failedLogHead();
    const QString continued = continuedLogHead();
    // The last line decides; a continued reason is gathered back to its first
    // line, from the lines of the same operator and workstation.
    const QString user = q.value(2).toString();
    const QString computer = q.value(3).toString();
    QString reason;
    bool first = true;
    do {
        if (!first && (q.value(2).toString() != user || q.value(3).toString() != computer)) continue;
        first = false;
        const QString content = q.value(1).toString();
        if (content.startsWith(continued)) {
            reason.prepend(content.mid(continued.size()));
            continue;
        }
        if (!content.startsWith(failed)) return {};
        reason.prepend(content.mid(failed.size()));
        const QVariant at = q.value(0);
        const QString when = at.typeId() == QMetaType::QDateTime
                                 ? at.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                 : at.toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' '));
        return when + QLatin1Char(' ') + Bracketed(QStringLiteral("零售数据日结")) +
               TranslateText(QString::fromUtf8(kClosingLogFailed)) + QStringLiteral("！") +
               TranslateText(QStringLiteral("出错原因")) + QStringLiteral(":") + reason;
    } while (q.next());
    return {};
}

bool HasOpenPosSales(Connection& c) {
    return c.exists(QStringLiteral("SELECT 1 FROM QTSaleOrder b WHERE %1").arg(QLatin1String(kOpen)) +
                    c.dialect().limit(1));
}

DaySaleClosingResult DaySaleClosing(Connection& c, const DaySaleClosingOptions& options) {
    DaySaleClosingResult result;
    // Nothing open: no transaction, no lock, no number.
    if (!HasOpenPosSales(c)) return result;
    const Dialect& d = c.dialect();
    // The closing's claim first, never waited for: a closing running on
    // another workstation is said at once. On PostgreSQL the claim is the
    // closing's lock; on SQLite the write transaction, which a closing holds
    // to its end and anything else for a moment only.
    std::optional<TransactionGuard> tx;
    try {
        tx.emplace(c);
    } catch (const DbError& e) {
        if (e.kind() == DbFailure::Busy) throwRunningElsewhere();
        throw;
    }
    if (const QString tryLock = d.tryAdvisoryLock(); !tryLock.isEmpty()) {
        QSqlQuery q = c.query(tryLock, {QString::fromLatin1(kDaySaleClosingLock).toLower()});
        const bool taken = q.next() && q.value(0).toBool();
        q.finish();
        if (!taken) throwRunningElsewhere(); // the guard rolls back: nothing was written
        c.noteTransactionLock(QString::fromLatin1(kDaySaleClosingLock).toLower());
    }
    if (!HasOpenPosSales(c)) return result; // the guard rolls back: nothing was written
    // A chain's week is grouped and sorted in hundreds of thousands of rows,
    // which PostgreSQL would otherwise sort and group on disk.
    if (const QString memory = d.transactionWorkMemory(64); !memory.isEmpty()) c.exec(memory);

    // Mark what this run closes, listed in a work table and each sale locked
    // until the run ends (a delete of one waits, then finds it closed); the
    // tills' later sales stay open.
    createWorkTables(c);
    c.exec(QStringLiteral("INSERT INTO tmp_DSSale(OrderNo) SELECT OrderNo FROM QTSaleOrder "
                          "WHERE TotalFlag IS NULL OR TotalFlag = 0") +
           d.forUpdate());
    refreshStatistics(c, {{"tmp_DSSale", "OrderNo"}});
    const QString markedOrders = QStringLiteral("SELECT OrderNo FROM tmp_DSSale");
    c.exec(QStringLiteral("UPDATE QTSaleOrderDetail SET Discount = COALESCE(Discount, 100), "
                          "Price = COALESCE(Price, 0) WHERE (Discount IS NULL OR Price IS NULL) "
                          "AND OrderNo IN (%1)")
               .arg(markedOrders));
    if (options.afterMark) options.afterMark();
    step(options, 10);
    requireRecords(c);

    groupLines(c);
    step(options, 20);
    // Each line holds the quantity of the colour and size rows that are
    // written under its serial.
    if (c.exists(QStringLiteral(
                     "SELECT 1 FROM tmp_DSLine l LEFT JOIN (SELECT Seq, SerialNo, SUM(Quantity) AS Quantity "
                     "FROM tmp_DSCS GROUP BY Seq, SerialNo) x ON x.Seq = l.Seq AND x.SerialNo = l.SerialNo "
                     "WHERE ABS(l.Quantity - COALESCE(x.Quantity,0)) > 0.00005") +
                 d.limit(1)))
        throw DbError(dsText("明细数量不一致！"));
    step(options, 30);

    // The retail client and the retail settlement account, when missing.
    c.exec(QStringLiteral(
               "INSERT INTO JBClient(ClientNo, ClientCode, ClientName, PriceLevel, AccounType, PreAmount, "
               "AdvanceAmount, NeedRecive, StopFlag, NewFlag) SELECT CAST(? AS VARCHAR(20)), "
               "'RetailClient-999', "
               "CAST(? AS VARCHAR(100)), 0, 0, 0, 0, "
               "0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM JBClient WHERE ClientNo = ?)"),
           {kRetailClient, QStringLiteral("零售顾客"), kRetailClient});
    c.exec(QStringLiteral(
               "INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo) "
               "SELECT CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(100)), '21120015' "
               "WHERE NOT EXISTS (SELECT 1 FROM JBAccountDetail "
               "WHERE AccSubjectNo = ?)"),
           {kRetailAccount, kRetailAccount, QStringLiteral("零售帐户"), kRetailAccount});
    step(options, 50);

    // The numbers, each kind as one block. The order records take theirs as
    // the sales orders and returns they stand for, though only the deliveries
    // and receipts are stored.
    const int sales = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tmp_DSOrder WHERE Kind = 1")).toInt();
    const int returns = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tmp_DSOrder WHERE Kind = 2")).toInt();
    GetBillNos(c, QStringLiteral("XSOrder"), sales);
    GetBillNos(c, QStringLiteral("XSReOrder"), returns);
    const QStringList checks = GetBillNos(c, QStringLiteral("CKXSCheck"), sales + returns);
    const QStringList receipts = GetBillNos(c, QStringLiteral("XSReceive"), sales + returns);
    storeNumbers(c, checks, receipts);
    step(options, 65);

    // The documents are written, and the posting reads them back, by joins
    // whose plan on PostgreSQL follows the tables' figures: without fresh
    // ones it takes the work tables and the documents just written for
    // empty, and a chain's week runs for many times as long as it need.
    refreshStatistics(c, {{"tmp_DSLine", "Seq, SerialNo, GoodsNo, StoreNo"},
                          {"tmp_DSCS", "Seq, SerialNo"},
                          {"tmp_DSOrder", "Seq, StoreNo"},
                          {"tmp_DSNo", "Seq, CheckNo"}});
    writeDocuments(c, options);
    refreshStatistics(c, {{"CKXSCheck", "OrderNo, StoreNo, InOutTypeNo, DaySaleFlag"},
                          {"CKXSCheckDetail", "OrderNo, SerialNo, GoodsNo, RelatedOrderNo"},
                          {"CKXSCheckDetailCS", "OrderNo, SerialNo, ColorNo, SizeNo"}});
    step(options, 75);
    postStock(c, options);
    step(options, 85);
    // The settlement account takes what the tills took in, once.
    c.exec(QStringLiteral(
               "UPDATE JBAccountDetail SET Amount = COALESCE(Amount,0) + COALESCE((SELECT "
               "SUM((CASE WHEN Kind = 1 THEN 1 ELSE -1 END) * (Amount - AdjAmount)) FROM tmp_DSOrder),0) "
               "WHERE AccSubjectNo = ?"),
           {kRetailAccount});
    result.closedSales =
        c.exec(QStringLiteral("UPDATE QTSaleOrder SET TotalFlag = 1, Memo = '' WHERE (TotalFlag IS NULL OR "
                              "TotalFlag = 0) AND OrderNo IN (SELECT OrderNo FROM tmp_DSSale)"))
            .numRowsAffected();
    dropWorkTables(c);
    tx->commit();
    step(options, 100);
    result.deliveries = checks;
    result.receipts = receipts;
    return result;
}
