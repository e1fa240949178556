/*
 * Puts a test on a fresh account with fixed globals (organisation 1111, user 001) and a message
 * handler that answers by itself, so no box waits for a user. The add helpers insert rows by plain
 * SQL with the keys and codes the test picks, so nothing is generated and no saving routine runs
 * on the way. After the code under test has run, count and column read the tables back through the
 * same conn() that wrote the fixtures.
 */
#pragma once
// Small fixtures for the goods tests: colours, sizes, groups, stores and goods
// written straight into the account, and a few readers of what a save left.

#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"

#include <QSqlQuery>
#include <QStringList>

class GoodsDbTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the fixture would go on with an account that may not be there.
        if (HasFatalFailure()) return;
        ResetGlobals();
        strOrgDptNo = QStringLiteral("1111");
        strCurUserNo = QStringLiteral("001");
        strCurUserName = QStringLiteral("Administrator");
        SetMessageHandler([](int, const QString&, const QString&, int, const QString&) { return 7; });
    }
    void TearDown() override {
        // The hook goes before the base teardown, so statements run there cannot call a lambda
        // whose captured locals died with the test body.
        conn().setStatementHook({});
        SetMessageHandler({});
        DbTest::TearDown();
    }

    void addColour(const QString& key, const QString& code, const QString& name = QString()) {
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
                    {key, code, name.isEmpty() ? code : name});
    }
    void addSize(const QString& key, const QString& code, const QString& name = QString()) {
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
                    {key, code, name.isEmpty() ? code : name});
    }
    // Members are colour keys (ColorNo), not codes; an empty list leaves a group without detail
    // rows.
    void addColourGroup(const QString& key, const QString& name, const QStringList& members) {
        conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES(?,?)", {key, name});
        for (const QString& m : members)
            conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES(?,?)", {key, m});
    }
    void addSizeGroup(const QString& key, const QString& name, const QStringList& members) {
        conn().exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES(?,?)", {key, name});
        for (const QString& m : members)
            conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES(?,?)", {key, m});
    }
    void addStore(const QString& key, const QString& code, int stopFlag = 0) {
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES(?,?,?,?)",
                    {key, code, QStringLiteral("仓库") + code, stopFlag});
    }
    // The code is stored twice, as GoodsCode and as BarCode. The default groups "001" are merely
    // named here, not created.
    void addGoods(const QString& key, const QString& code, const QString& name = QStringLiteral("商品"),
                  const QString& cGroup = QStringLiteral("001"),
                  const QString& sGroup = QStringLiteral("001"), int csOptions = 0) {
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
            "BarcodeType) VALUES(?,?,?,?,?,?,?,1)",
            {key, code, name, code, cGroup, sGroup, csOptions});
    }

    // A NULL result also reads as 0.
    int count(const QString& sql, const QVariantList& values = {}) {
        return conn().scalar(sql, values).toInt();
    }
    // One column of a statement's rows, in order.
    QStringList column(const QString& sql, const QVariantList& values = {}) {
        // A NULL becomes an empty string and keeps its place, so the list is as long as the
        // result.
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};
