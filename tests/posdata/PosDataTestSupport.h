#pragma once
// A till against a test account: the account is the server, the till's
// local file lies in the test's data folder. Rows are inserted as values.

#include "pos/data/LocalFile.h"
#include "tests/support/TestDb.h"

#include <QVariantList>

class PosDataTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        pos::OpenLocalFile(local, pos::LocalFilePath(dataFolder()));
    }
    void TearDown() override {
        local.close();
        DbTest::TearDown();
    }
    Connection& server() { return conn(); }

    // INSERT INTO table(columns) VALUES(values...) on the connection.
    static void insert(Connection& c, const QString& table, const QStringList& columns,
                       const QVariantList& values) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    }
    static int count(Connection& c, const QString& table, const QString& where = QStringLiteral("1=1"),
                     const QVariantList& values = {}) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
    }
    static QString value(Connection& c, const QString& sql, const QVariantList& values = {}) {
        return c.scalar(sql, values).toString();
    }

    Connection local;
};
