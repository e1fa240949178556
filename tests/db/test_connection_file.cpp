// Opening an SQLite file by its path, outside the data folder's "<name>.db"
// files: the same session settings as any embedded database, a missing file
// made only when asked, and a file that is no database refused.

#include "core/db/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ConnectionFile, OpensAnSQLiteFileByPathWithTheSessionSettings) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/barcode.mdb");
    Connection c;
    QString error;
    ASSERT_FALSE(c.openFile(path, false, &error));
    EXPECT_TRUE(error.contains("barcode.mdb")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(c.openFile(path, true, &error)) << error.toStdString();
    EXPECT_TRUE(c.isSQLite());
    EXPECT_EQ(c.filePath(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(c.scalar("PRAGMA foreign_keys").toInt(), 1);
    EXPECT_EQ(c.scalar("PRAGMA journal_mode").toString().toLower(), "wal");
    EXPECT_EQ(c.scalar("PRAGMA synchronous").toInt(), 2); // FULL
    c.exec("CREATE TABLE barcode (\"Bar Code\" TEXT, \"Selling Price\" NUMERIC)");
    {
        TransactionGuard tx(c);
        c.exec("INSERT INTO barcode VALUES (?, ?)", {"6901234567892", 12.5});
        tx.commit();
    }
    c.close();

    // Opened again, as an existing file: the row is there.
    Connection again;
    ASSERT_TRUE(again.openFile(path, false, &error)) << error.toStdString();
    EXPECT_EQ(again.scalar("SELECT \"Bar Code\" FROM barcode").toString(), "6901234567892");
    EXPECT_EQ(again.columns("barcode"), QStringList({"Bar Code", "Selling Price"}));
}

TEST(ConnectionFile, AFileThatIsNoDatabaseOrAFolderIsRefused) {
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.mdb");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("This is not a database file, only text that is long enough to hold a header.\n")
                .repeated(20));
    f.close();
    for (const QString& path : {text, dir.path(), QString()}) {
        Connection c;
        QString error;
        EXPECT_FALSE(c.openFile(path, true, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(c.isOpen());
    }
}
