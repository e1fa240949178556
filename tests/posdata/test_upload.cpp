/*
 * Checks that sales and closed shifts move from a till's local file to the server exactly once,
 * even when a run fails or is killed. Each test fills the local file with the same scenario, runs
 * the upload and then compares both databases. A record is committed on the server before it is
 * deleted locally, so an interrupted run can leave it in both places; its UploadID is what lets
 * the next run recognise it. Most tests call the upload directly, while the last one runs it in a
 * helper process that can be killed between steps.
 */
#include "PosDataTestSupport.h"
#include "UploadScenario.h"

#include "pos/PosGlobals.h"
#include "pos/data/Upload.h"

#include <QProcess>
#include <QFile>

using namespace uploadscenario;

class UploadTest : public PosDataTest {
  protected:
    // The base set-up comes first because `prepareServer` needs the server connection. Resetting
    // the globals keeps values of an earlier test in the same process out of this one.
    void SetUp() override {
        PosDataTest::SetUp();
        pos::ResetPosGlobals();
        prepareServer(server());
    }
    double num(const QString& sql) { return Decimal::fromVariant(server().scalar(sql)).toDouble(); }
    // The end state of a complete upload, whichever way it was reached: in one run, after a
    // failure or after a kill. Three sales with three lines each make the nine detail rows, and of
    // three shifts only the open JB-3 remains in the local file.
    void expectAllOnServerOnce() {
        EXPECT_EQ(count(server(), "QTSaleOrder"), 3);
        EXPECT_EQ(count(server(), "QTSaleOrder", "UploadID IN ('u-sale-1','u-sale-2','u-sale-3')"), 3);
        EXPECT_EQ(count(server(), "QTSaleOrderDetail"), 9);
        EXPECT_EQ(count(server(), "QTOnOverOrder"), 2);
        EXPECT_EQ(count(server(), "QTOnOverOrder", "UploadID IN ('u-shift-1','u-shift-2')"), 2);
        EXPECT_EQ(count(local, "QTSaleOrder"), 0);
        EXPECT_EQ(count(local, "QTSaleOrderDetail"), 0);
        EXPECT_EQ(count(local, "QTOnOverOrder"), 1);
        EXPECT_EQ(count(local, "QTOnOverOrder", "OrderNo='JB-3' AND OverFlag=0"), 1);
        // The card, the promotion and the returned line moved exactly once;
        // the sold line went up unbooked and the return booked it.
        EXPECT_EQ(num("SELECT Amount FROM QTCards WHERE CardsCode='V1'"), 70.0);
        // The balances catch a sale booked twice, which row counts alone would miss: the card
        // starts at 100 with no points, so a second booking would not leave 70 and 30.
        EXPECT_EQ(num("SELECT PointTotal FROM QTCards WHERE CardsCode='V1'"), 30.0);
        EXPECT_EQ(num("SELECT TotalSaleCount FROM QTCards WHERE CardsCode='V1'"), 1.0);
        // Top-ups minus card payments minus the balance must be 0. A balance changed without its
        // sale row, or a sale row without its deduction, breaks the sum.
        EXPECT_EQ(num("SELECT (SELECT SUM(Amount) FROM QTADDCardAmount WHERE CardsCode='V1') - "
                      "(SELECT SUM(CardAmount) FROM QTSaleOrder WHERE CardCode='V1') - Amount FROM QTCards "
                      "WHERE CardsCode='V1'"),
                  0.0);
        EXPECT_EQ(num("SELECT FinishSaleQty FROM JBGoods WHERE GoodsNo='GP'"), 1.0);
        // The return on LS-3 books 1 on the line it came from and carries -1 itself, and
        // OriOrderNo ties the two together.
        EXPECT_EQ(num("SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='LS-1' AND SerialNo=1"), 1.0);
        EXPECT_EQ(num("SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='LS-3' AND SerialNo=3"), -1.0);
        EXPECT_EQ(value(server(), "SELECT OriOrderNo FROM QTSaleOrderDetail WHERE OrderNo='LS-3' AND SerialNo=3"),
                  "LS-1");
    }
};

TEST_P(UploadTest, SalesAndClosedShiftsGoOnceAndTheOpenShiftStays) {
    fill(local);
    const pos::UploadCounts waiting = pos::CountWaitingUploads(local);
    EXPECT_EQ(waiting.sales, 3);
    EXPECT_EQ(waiting.shifts, 2);
    const pos::UploadResult r = pos::UploadToServer(server(), local);
    EXPECT_TRUE(r.ok()) << r.messages.join('\n').toStdString();
    EXPECT_EQ(r.salesSent, 3);
    EXPECT_EQ(r.shiftsSent, 2);
    expectAllOnServerOnce();
    EXPECT_EQ(value(server(), "SELECT Amount FROM QTSaleOrder WHERE OrderNo='LS-2'").toDouble(), 30.0);
    // Nothing left: a second upload sends nothing.
    const pos::UploadResult again = pos::UploadToServer(server(), local);
    // Including `salesFoundOnServer` shows that the local sales are really gone, not just
    // recognised and skipped again.
    EXPECT_EQ(again.salesSent + again.shiftsSent + again.salesFoundOnServer, 0);
}

TEST_P(UploadTest, ARecordTheServerHoldsUnderItsUploadIdIsDeletedWithoutResending) {
    fill(local);
    // Sent before: the program stopped between the server's commit and its own.
    insertRow(server(), "QTSaleOrder", {"OrderNo", "Amount", "UploadID"}, {"LS-1", "99", "u-sale-1"});
    insertRow(server(), "QTOnOverOrder", {"OrderNo", "OnBoxAmount", "UploadID"}, {"JB-1", "77", "u-shift-1"});
    const pos::UploadResult r = pos::UploadToServer(server(), local);
    EXPECT_TRUE(r.ok()) << r.messages.join('\n').toStdString();
    EXPECT_EQ(r.salesFoundOnServer, 1);
    EXPECT_EQ(r.shiftsFoundOnServer, 1);
    // The amounts 99 and 77 were put on the server by this test, so a resend that overwrote the
    // rows would show. No detail lines appear for LS-1 either, because a record that is found is
    // not sent again in part.
    EXPECT_EQ(value(server(), "SELECT Amount FROM QTSaleOrder WHERE OrderNo='LS-1'").toDouble(), 99.0);
    EXPECT_EQ(count(server(), "QTSaleOrderDetail", "OrderNo='LS-1'"), 0);
    EXPECT_EQ(value(server(), "SELECT OnBoxAmount FROM QTOnOverOrder WHERE OrderNo='JB-1'").toDouble(), 77.0);
    EXPECT_EQ(count(local, "QTSaleOrder"), 0);
}

TEST_P(UploadTest, ANumberTheServerHoldsUnderAnotherUploadIdStaysLocal) {
    fill(local);
    // Same order number but a different UploadID: this is another till's sale, so deleting the
    // local one would lose it.
    insertRow(server(), "QTSaleOrder", {"OrderNo", "Amount", "UploadID"}, {"LS-2", "5", "other-till"});
    insertRow(server(), "QTOnOverOrder", {"OrderNo", "UploadID"}, {"JB-2", "other-till"});
    const pos::UploadResult r = pos::UploadToServer(server(), local);
    // This has to be an ASSERT, since the checks below index into the list.
    ASSERT_EQ(r.messages.size(), 2);
    // The box says why the record stays: the number is another record's on the server.
    EXPECT_EQ(r.messages[0], QStringLiteral("上传销售单[LS-2]\r\n无法完成此项操作。\r\n"
                                            "服务器上已有另一条同号记录，该记录保留在本机。"));
    EXPECT_EQ(r.messages[1], QStringLiteral("上传交接班信息单[JB-2]\r\n无法完成此项操作。\r\n"
                                            "服务器上已有另一条同号记录，该记录保留在本机。"));
    // One clash holds back only its own record; the other two sales still go.
    EXPECT_EQ(r.salesSent, 2);
    EXPECT_EQ(count(local, "QTSaleOrder"), 1);
    EXPECT_EQ(count(local, "QTSaleOrderDetail", "OrderNo='LS-2'"), 3);
    EXPECT_EQ(count(local, "QTOnOverOrder", "OrderNo='JB-2'"), 1);
    EXPECT_EQ(value(server(), "SELECT Amount FROM QTSaleOrder WHERE OrderNo='LS-2'").toDouble(), 5.0);
}

TEST_P(UploadTest, AFailedSaleStaysLocalAndTheOthersGo) {
    fill(local);
    // The hook fails just the parameterised insert of sale lines. Shifts never touch that table,
    // so they still go up.
    server().setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO QTSaleOrderDetail", Qt::CaseInsensitive) && sql.contains("?"))
            throw DbError("injected failure");
    });
    pos::UploadResult r = pos::UploadToServer(server(), local);
    // The hook has to be removed before the second upload, or the same sales would fail again.
    server().setStatementHook({});
    EXPECT_EQ(r.messages.size(), 3);
    EXPECT_TRUE(
        r.messages[0].startsWith(QStringLiteral("上传销售单[LS-1]\r\n无法完成此项操作。\r\n保存失败！")));
    // No header may stay behind when its lines fail, as a sale without lines would be found by its
    // UploadID next time and deleted locally.
    EXPECT_EQ(count(server(), "QTSaleOrder"), 0);
    EXPECT_EQ(count(local, "QTSaleOrder"), 3);
    EXPECT_EQ(r.shiftsSent, 2);
    r = pos::UploadToServer(server(), local);
    EXPECT_TRUE(r.ok());
    expectAllOnServerOnce();
}

// The helper program uploads and SIGKILLs itself at the k-th point: after
// each insert and before and after each commit, on the server and locally.
// Whatever point it dies at, a second run leaves every record on the server
// exactly once and none in the local file but the open shift.
TEST_P(UploadTest, KilledAnywhereTheResendHoldsEveryRecordExactlyOnce) {
    fill(local);
    const QString path = local.filePath();
    // Closing first puts all rows into the main file, so the pristine copy is complete without its
    // side files.
    local.close();
    const QString pristine = dataFolder() + "/pristine.mdb";
    ASSERT_TRUE(QFile::copy(path, pristine));
    // Returns -9 when the helper died from a signal and its exit code otherwise. The argument k
    // names the point to die at, and 0 lets it run to the end.
    const auto run = [&](int k) {
        QProcess p;
        p.start(QStringLiteral(POSDATA_UPLOAD_KILLER),
                {TestServerFor(engine()), accountDb(), dataFolder(), path, QString::number(k)});
        EXPECT_TRUE(p.waitForFinished(120000));
        if (p.exitStatus() == QProcess::CrashExit) return -9;
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.exitCode();
    };
    int killedRuns = 0;
    // The bound of 200 only stops a runaway loop; normally the first k beyond the last point ends
    // it.
    for (int k = 1; k < 200; ++k) {
        // Each round must start from the same server state, with the card back at 100, or bookings
        // of the previous round would be counted in this one.
        server().exec("DELETE FROM QTSaleOrderDetail");
        server().exec("DELETE FROM QTSaleOrder");
        server().exec("DELETE FROM QTOnOverOrder");
        server().exec("UPDATE QTCards SET Amount=100, PointTotal=0, TotalSaleAmount=0, TotalSaleCount=0");
        server().exec("UPDATE JBGoods SET FinishSaleQty=0 WHERE GoodsNo='GP'");
        // A killed helper can leave -wal and -shm files behind, and SQLite must not apply those to
        // the fresh copy.
        for (const QString& f : {path, path + "-wal", path + "-shm"})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(pristine, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const int first = run(k);
        if (first == 0) break; // past the last point: the run finished
        ++killedRuns;
        ASSERT_EQ(run(0), 0) << "resend after point " << k;
        // The file is opened here only after both helper runs have ended, and closed again before
        // the next round replaces it.
        pos::OpenLocalFile(local, path);
        SCOPED_TRACE(k);
        expectAllOnServerOnce();
        local.close();
    }
    // Five records, each with inserts and two commits: many points.
    EXPECT_GT(killedRuns, 30);
    // The loop leaves `local` closed, so it is opened again for whatever follows the test.
    pos::OpenLocalFile(local, path);
}

TESSALY_BOTH_ENGINES(UploadTest);
