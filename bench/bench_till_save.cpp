// A till saving 1,000 online sales of five lines (three sold, two returned
// against an earlier sale) with a member card, into a server account that
// holds 1,000,000 sale lines, 10,000 goods with their store stock and
// 100,000 cards, on either engine. The floor writes the same header and
// lines, the card update and the two return updates by statements prepared
// in advance, one transaction per sale. On PostgreSQL every run of either
// starts from a vacuumed, checkpointed server.

#include "bench/BenchSupport.h"

#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/SaveSaleOrder.h"

#include <memory>
#include <vector>

namespace {
constexpr int kOldSales = 200000; // five lines each
constexpr int kGoods = 10000;
constexpr int kCards = 100000;
constexpr int kSales = 1000;
int g_round = 0; // each run returns lines of other earlier sales

void fillServer(Connection& c) {
    TransactionGuard tx(c);
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('BS1', 'BS1', 'store')");
    c.exec(BenchNumbers(kGoods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice) SELECT 'BG' || CAST(i AS "
                          "VARCHAR(10)), 'BG' || CAST(i AS VARCHAR(10)), 'goods', 10 FROM n"));
    c.exec(BenchNumbers(kGoods) +
           QStringLiteral("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) SELECT 'BG' || "
                          "CAST(i AS VARCHAR(10)), 'BS1', '001', '001', 1000000 FROM n"));
    c.exec(BenchNumbers(kCards) +
           QStringLiteral("INSERT INTO QTCards(CardNo, CardsCode, CardType, SalesType, Amount, PointTotal, "
                          "TotalSaleAmount, TotalSaleCount) SELECT 'BN' || CAST(i AS VARCHAR(10)), 'BC' || CAST(i AS "
                          "VARCHAR(10)), 'member', 'fixed', 0, 0, 0, 0 FROM n"));
    c.exec(BenchNumbers(kOldSales) +
           QStringLiteral("INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, Amount, RealAmount, "
                          "TotalFlag, UploadID) SELECT 'OLD' || CAST(i AS VARCHAR(10)), '2026-11-01 10:00:00', "
                          "'BS1', 'SH1', 50, 50, 1, 'old-' || CAST(i AS VARCHAR(10)) FROM n"));
    for (int line = 1; line <= 5; ++line)
        c.exec(BenchNumbers(kOldSales) +
                   QStringLiteral("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, "
                                  "Quantity, Price, Amount, ReturnQuantity) SELECT 'OLD' || CAST(i AS VARCHAR(10)), "
                                  "?, 'BG' || CAST((i * 5 + ?) % 10000 + 1 AS VARCHAR(10)), '001', '001', 1, 10, 10, "
                                  "0 FROM n"),
               {line, line});
    tx.commit();
    // A server that has run for a while has its history vacuumed, so the
    // stock check's look-ups answer from the indexes alone.
    if (c.isPostgres()) c.exec("VACUUM ANALYZE");
}

Connection& serverOn(Engine engine) { return BenchOwnAccount(engine, QStringLiteral("benchsave"), fillServer); }

struct Sale {
    std::unique_ptr<DataSet> header = std::make_unique<DataSet>();
    std::unique_ptr<DataSet> lines = std::make_unique<DataSet>();
};

// The run's sales as the sale screen holds them; the sales of the run
// before are gone.
std::vector<Sale> prepareRun(Connection& c, int round) {
    c.exec("DELETE FROM QTSaleOrderDetail WHERE OrderNo LIKE 'NS%'");
    c.exec("DELETE FROM QTSaleOrder WHERE OrderNo LIKE 'NS%'");
    // Every run inserts its sales again under the numbers the run before
    // used, which no till does: on the server the deleted versions would
    // pile up under the same keys, run after run, and every look-up of a
    // goods' lines would step over more of them. Vacuumed (untimed, for both
    // sides), each run starts from the tables a running server keeps.
    if (c.isPostgres()) c.exec("VACUUM QTSaleOrderDetail, QTSaleOrder, QTCards");
    // The clean-up and the vacuum leave thousands of pages to write back, and
    // the benchmarks before may have left a checkpoint running: either would
    // be written out during whichever side's timed sales came next, and
    // every page a sale first touches after a checkpoint costs its full image
    // in the log. A checkpoint taken here (untimed, for both sides) starts
    // every run from the same written-out server.
    if (c.isPostgres()) c.exec("CHECKPOINT");
    std::vector<Sale> sales(kSales);
    for (int k = 0; k < kSales; ++k) {
        Sale& s = sales[k];
        s.header->open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
        s.lines->open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
        const QString no = QStringLiteral("NS%1").arg(k, 6, 10, QLatin1Char('0'));
        const QString old = QStringLiteral("OLD%1").arg((round * kSales + k) % kOldSales + 1);
        for (int line = 1; line <= 5; ++line) {
            const bool back = line > 3;
            s.lines->append();
            s.lines->setValue("OrderNo", no);
            s.lines->setValue("SerialNo", line);
            s.lines->setValue("GoodsNo", QStringLiteral("BG%1").arg((k * 7 + line) % kGoods + 1));
            s.lines->setValue("ColorNo", "001");
            s.lines->setValue("SizeNo", "001");
            s.lines->setValue("Quantity", back ? -1 : 1);
            s.lines->setValue("Price", 10);
            s.lines->setValue("Discount", 100);
            s.lines->setValue("Amount", back ? -10 : 10);
            s.lines->setValue("PriceFlag", 0);
            if (back) {
                s.lines->setValue("ReturnFlag", 1);
                s.lines->setValue("ReturnQuantity", -1);
                s.lines->setValue("OriOrderNo", old);
                s.lines->setValue("OriSerialNo", line - 3);
            }
            s.lines->post();
        }
        s.header->append();
        s.header->setValue("OrderNo", no);
        s.header->setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        s.header->setValue("StoreNo", "BS1");
        s.header->setValue("ShopNo", "SH1");
        s.header->setValue("Amount", 10);
        s.header->setValue("RealAmount", 10);
        s.header->setValue("CashAmount", 10);
        s.header->setValue("CardCode", QStringLiteral("BC%1").arg(k * 97 % kCards + 1));
        s.header->setValue("TotalFlag", 0);
        s.header->setValue("UploadID", QStringLiteral("bench-%1-%2").arg(round).arg(k));
        s.header->post();
    }
    return sales;
}

void TillSave(benchmark::State& state, Engine engine) {
    Connection& c = serverOn(engine);
    pos::intPosCardKind = 1;
    pos::fltPosPerJFAmount = 1;
    pos::blnPosMinusStorage = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Sale> sales = prepareRun(c, g_round++);
        state.ResumeTiming();
        for (Sale& s : sales) {
            const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, true, *s.header, *s.lines, false);
            if (!r.ok) {
                state.SkipWithError(qPrintable(r.message));
                break;
            }
        }
    }
}

void TillSaveFloor(benchmark::State& state, Engine engine) {
    Connection& c = serverOn(engine);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Sale> sales = prepareRun(c, g_round++);
        const auto insertText = [](const QString& table, const DataSet& ds) {
            QStringList cols, marks;
            for (int i = 0; i < ds.fieldCount(); ++i) {
                cols << ds.field(i).name;
                marks << QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, cols.join(','), marks.join(','));
        };
        QSqlQuery putHeader = c.prepare(insertText("QTSaleOrder", *sales[0].header));
        QSqlQuery putLine = c.prepare(insertText("QTSaleOrderDetail", *sales[0].lines));
        QSqlQuery card = c.prepare("UPDATE QTCards SET TotalSaleAmount=TotalSaleAmount+?, "
                                   "TotalSaleCount=TotalSaleCount+1, PointTotal=PointTotal+? WHERE CardsCode=?");
        QSqlQuery back = c.prepare("UPDATE QTSaleOrderDetail SET ReturnQuantity=ReturnQuantity-?, ReturnFlag=CASE WHEN "
                                   "ReturnQuantity-?=Quantity THEN 1 ELSE 0 END WHERE OrderNo=? AND SerialNo=?");
        state.ResumeTiming();
        for (Sale& s : sales) {
            c.begin();
            DataSet& h = *s.header;
            for (int i = 0; i < h.fieldCount(); ++i)
                putHeader.bindValue(i, Connection::toBindable(h.valueAt(0, i)));
            c.execPrepared(putHeader);
            DataSet& l = *s.lines;
            for (int row = 0; row < l.rowCount(); ++row) {
                for (int i = 0; i < l.fieldCount(); ++i)
                    putLine.bindValue(i, Connection::toBindable(l.valueAt(row, i)));
                c.execPrepared(putLine);
            }
            card.bindValue(0, 10);
            card.bindValue(1, 10);
            card.bindValue(2, h.valueAt(0, "CardCode"));
            c.execPrepared(card);
            for (int row = 3; row < 5; ++row) {
                back.bindValue(0, -1);
                back.bindValue(1, -1);
                back.bindValue(2, l.valueAt(row, "OriOrderNo"));
                back.bindValue(3, l.valueAt(row, "OriSerialNo"));
                c.execPrepared(back);
            }
            c.commit();
        }
    }
}

const bool registered = [] {
    RegisterForEngines("SaveSale", TillSave);
    RegisterForEngines("SaveSale_Floor", TillSaveFloor);
    return true;
}();

} // namespace
