// A till's upload of 2,000 offline sales of three lines to a server account
// that already holds 500,000 sale lines, on either engine (the local file is
// SQLite). The floor sends the same rows with, per sale, one server
// transaction of prepared inserts and one local transaction deleting them.

#include "bench/BenchSupport.h"

#include "db/AccountDatabase.h"
#include "pos/data/LocalFile.h"
#include "pos/data/Upload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <map>

namespace {
constexpr int kServerSales = 166667; // three lines each: 500,001 lines
constexpr int kTillSales = 2000;
// Used for the server's sales and the till's alike. Three lines of 10 make the 30 that each header
// carries.
constexpr int kLines = 3;

// The OLD order numbers and old- upload numbers keep this standing stock apart from the till's LS
// and till- ones, so prepareRun can clear a run's sales by prefix and leave these in place.
void fillServer(Connection& c) {
    TransactionGuard tx(c);
    c.exec(
        BenchNumbers(kServerSales) +
        QStringLiteral("INSERT INTO QTSaleOrder(OrderNo, OrderDate, ShopNo, CashierNo, Amount, RealAmount, "
                       "CashAmount, UploadID) SELECT 'OLD' || CAST(i AS VARCHAR(10)), '2026-11-01 10:00:00', "
                       "'SH1', 'CA1', 30, 30, 30, 'old-' || CAST(i AS VARCHAR(10)) FROM n"));
    for (int line = 1; line <= kLines; ++line)
        c.exec(BenchNumbers(kServerSales) +
                   QStringLiteral(
                       "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, "
                       "Price, Amount) SELECT 'OLD' || CAST(i AS VARCHAR(10)), ?, 'G000001', 'C1', 'Z1', "
                       "1, 10, 10 FROM n"),
               {line});
    tx.commit();
    // Gives PostgreSQL's planner figures for the rows just loaded, so that its plans do not rest
    // on those of an empty table.
    if (c.isPostgres()) c.exec("ANALYZE");
}

// TillUpload and its floor name the same account, so each meets the sales the other has sent
// unless prepareRun deletes them first.
Connection& serverOn(Engine engine) {
    return BenchOwnAccount(engine, QStringLiteral("benchupload"), fillServer);
}

// The till's file with its 2,000 waiting sales, made anew for each run; the
// server forgets the sales of the run before.
void prepareRun(Connection& server, Connection& local, Engine engine) {
    // Every run sends the same order numbers, LS100001 to LS102000. Left on the server, they would
    // meet the next run's sales under the same numbers.
    server.exec("DELETE FROM QTSaleOrderDetail WHERE OrderNo LIKE 'LS%'");
    server.exec("DELETE FROM QTSaleOrder WHERE OrderNo LIKE 'LS%'");
    // The file has to be closed before it is removed. The caller's connection is then opened again
    // on the new file.
    local.close();
    const QString path =
        QDir(DataFolder()).filePath(QStringLiteral("upload_%1/Korvan.mdb").arg(EngineLabel(engine)));
    // The -wal and -shm files belong to the old database and must go with it, or SQLite could find
    // a stale log beside the new file. A file that does not exist, as on the first run, is simply
    // passed over.
    for (const QString& f : {path, path + "-wal", path + "-shm"})
        QFile::remove(f);
    pos::OpenLocalFile(local, path);
    TransactionGuard tx(local);
    // Adding 100000 gives all the numbers the same length, so their order as text is their order
    // as numbers. The dates are all equal, so the floor's ORDER BY comes down to OrderNo.
    local.exec(
        BenchNumbers(kTillSales) +
        QStringLiteral("INSERT INTO QTSaleOrder(OrderNo, OrderDate, ShopNo, CashierNo, Amount, RealAmount, "
                       "CashAmount, UploadID) SELECT 'LS' || CAST(100000 + i AS VARCHAR(10)), "
                       "'2026-12-13 09:00:00', 'SH1', 'CA1', 30, 30, 30, 'till-' || CAST(i AS VARCHAR(10)) "
                       "FROM n"));
    for (int line = 1; line <= kLines; ++line)
        local.exec(
            BenchNumbers(kTillSales) +
                QStringLiteral("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, "
                               "Quantity, Price, Amount) SELECT 'LS' || CAST(100000 + i AS VARCHAR(10)), ?, "
                               "'G000001', 'C1', 'Z1', 1, 10, 10 FROM n"),
            {line});
    tx.commit();
}

// Only UploadToServer is timed. The count is compared as well as ok(), so an upload that reports
// success but sent fewer than 2,000 sales is not taken for a result.
void TillUpload(benchmark::State& state, Engine engine) {
    Connection& server = serverOn(engine);
    Connection local;
    for (auto _ : state) {
        state.PauseTiming();
        prepareRun(server, local, engine);
        state.ResumeTiming();
        const pos::UploadResult r = pos::UploadToServer(server, local);
        if (!r.ok() || r.salesSent != kTillSales) state.SkipWithError("the upload did not send every sale");
    }
    local.close();
}

// Works on the same prepared data as TillUpload, but reads the column lists and prepares its six
// statements while the clock is stopped.
void TillUploadFloor(benchmark::State& state, Engine engine) {
    Connection& server = serverOn(engine);
    Connection local;
    for (auto _ : state) {
        state.PauseTiming();
        prepareRun(server, local, engine);
        // The local file's columns shape the server's INSERT too. Values are bound by position, so
        // this order must be that of SELECT *, and the server's tables must have all these
        // columns.
        const QStringList headerColumns = local.columns("QTSaleOrder");
        const QStringList lineColumns = local.columns("QTSaleOrderDetail");
        // Makes one mark for each column: table T with columns A and B gives INSERT INTO T(A,B)
        // VALUES(?,?).
        const auto insertText = [](const QString& table, const QStringList& columns) {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                .arg(table, columns.join(','), marks.join(','));
        };
        // The queries live inside the loop body, so they are gone before the next prepareRun
        // closes the local file and deletes it.
        QSqlQuery headers = local.prepare("SELECT * FROM QTSaleOrder ORDER BY OrderDate, OrderNo");
        QSqlQuery lines = local.prepare("SELECT * FROM QTSaleOrderDetail WHERE OrderNo=? ORDER BY SerialNo");
        QSqlQuery putHeader = server.prepare(insertText("QTSaleOrder", headerColumns));
        QSqlQuery putLine = server.prepare(insertText("QTSaleOrderDetail", lineColumns));
        QSqlQuery dropLines = local.prepare("DELETE FROM QTSaleOrderDetail WHERE OrderNo=?");
        QSqlQuery dropHeader = local.prepare("DELETE FROM QTSaleOrder WHERE OrderNo=?");
        state.ResumeTiming();
        local.execPrepared(headers);
        // All headers are read into memory first, so no read of QTSaleOrder is still under way
        // when the loop below deletes from it.
        std::vector<std::vector<QVariant>> sales;
        while (headers.next()) {
            std::vector<QVariant> row;
            for (int i = 0; i < headerColumns.size(); ++i)
                row.push_back(headers.value(i));
            sales.push_back(std::move(row));
        }
        for (const auto& sale : sales) {
            // Relies on OrderNo being the first column of QTSaleOrder.
            const QVariant orderNo = sale[0];
            server.begin();
            for (int i = 0; i < int(sale.size()); ++i)
                putHeader.bindValue(i, Connection::toBindable(sale[i]));
            server.execPrepared(putHeader);
            lines.bindValue(0, orderNo);
            local.execPrepared(lines);
            while (lines.next()) {
                for (int i = 0; i < lineColumns.size(); ++i)
                    putLine.bindValue(i, Connection::toBindable(lines.value(i)));
                server.execPrepared(putLine);
            }
            // The server commits before the local rows are deleted. If the run stopped between the
            // two, the sale would be in both places, not lost from both.
            server.commit();
            // Lines and header go in one transaction, so the file never keeps a header without its
            // lines.
            local.begin();
            dropLines.bindValue(0, orderNo);
            local.execPrepared(dropLines);
            dropHeader.bindValue(0, orderNo);
            local.execPrepared(dropHeader);
            local.commit();
        }
    }
    local.close();
}

// Both are registered for the server's engines, as the server is what differs; the local file is
// SQLite in each case.
const bool registered = [] {
    RegisterForEngines("TillUpload", TillUpload);
    RegisterForEngines("TillUpload_Floor", TillUploadFloor);
    return true;
}();

} // namespace
