// A program that several copies of run at once against one account, to show
// what concurrent workstations do to each other:
//
//   save    saves --count new records through the record editor's save
//           routine (TfrmRootSet::SaveRecord): the key and the change number
//           come from the numbering inside the saving transaction;
//   insert  inserts --count rows through one prepared statement, each in a
//           transaction of its own, keys made up by the worker (the floor the
//           saves are measured against);
//   read    reads the whole table again and again until told to stop, on
//           the embedded engine without a busy time-out (it must never wait).
//
// Each copy opens its connection, prints "READY" and waits for a line on its
// standard input before it starts, so all copies begin together; a reader
// stops at the next line. Every failure is printed as "ERROR <text>" and every
// message the program would have shown as "MESSAGE <text>"; the last line is
// "DONE <work done>". The exit code is 0 only when nothing failed.

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/ui/RootSet.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlQuery>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {
int failures = 0;

void say(const QString& line) {
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void fail(const QString& what, const QString& text) {
    ++failures;
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    say(what + QLatin1Char(' ') + oneLine);
}

void waitForLine() {
    std::string line;
    std::getline(std::cin, line);
}

int saveRecords(const QString& table, int count, int worker) {
    TfrmRootSet editor(nullptr, QStringLiteral("frmSaveWorker"));
    editor.setWindowTitle(QStringLiteral("并发保存"));
    editor.strTableName = table;
    editor.strTableKey = QStringLiteral("RecNo");
    editor.strBaseSQL = QStringLiteral("SELECT RecNo, RecName, Worker, DownLogNo FROM %1 WHERE %s").arg(table);
    editor.intEdit = 1;
    editor.IniForm();
    say(QStringLiteral("READY"));
    waitForLine();
    int saved = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) editor.AddData();
        DataSet& ds = *editor.dtsBaseInfo;
        ds.setValue(QStringLiteral("RecName"), QStringLiteral("w%1-%2").arg(worker).arg(i));
        ds.setValue(QStringLiteral("Worker"), worker);
        try {
            if (editor.SaveRecord())
                ++saved;
            else
                fail(QStringLiteral("ERROR"), QStringLiteral("record %1 was not saved").arg(i));
        } catch (const std::exception& e) {
            fail(QStringLiteral("ERROR"), ExceptionText(e));
        }
    }
    return saved;
}

int insertRows(Connection& c, const QString& table, int count, int worker) {
    QSqlQuery q =
        c.prepare(QStringLiteral("INSERT INTO %1(RecNo, RecName, Worker, DownLogNo) VALUES(?, ?, ?, ?)").arg(table));
    say(QStringLiteral("READY"));
    waitForLine();
    int inserted = 0;
    for (int i = 0; i < count; ++i) {
        const int serial = worker * 100000 + i + 1;
        try {
            TransactionGuard guard(c);
            q.bindValue(0, QStringLiteral("9%1").arg(serial, 9, 10, QLatin1Char('0')));
            q.bindValue(1, QStringLiteral("w%1-%2").arg(worker).arg(i));
            q.bindValue(2, worker);
            q.bindValue(3, serial);
            c.execPrepared(q);
            guard.commit();
            ++inserted;
        } catch (const std::exception& e) {
            fail(QStringLiteral("ERROR"), ExceptionText(e));
        }
    }
    return inserted;
}

int readTable(Connection& c, const QString& table) {
    // A reader of the embedded file must never wait for a writer: without a
    // busy time-out, any wait would be a "database is locked" at once.
    if (c.isSQLite()) c.exec(QStringLiteral("PRAGMA busy_timeout=0")).finish();
    say(QStringLiteral("READY"));
    waitForLine();
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        waitForLine();
        stop = true;
    });
    const QString sql = QStringLiteral("SELECT RecNo, RecName, Worker, DownLogNo FROM %1 ORDER BY DownLogNo").arg(table);
    int reads = 0;
    int lastCount = 0;
    while (!stop) {
        try {
            QSqlQuery q = c.query(sql);
            int rows = 0;
            while (q.next())
                ++rows;
            // Committed rows are never taken back: a reader sees the table grow.
            if (rows < lastCount)
                fail(QStringLiteral("ERROR"), QStringLiteral("read %1 rows after %2").arg(rows).arg(lastCount));
            lastCount = rows;
            ++reads;
        } catch (const std::exception& e) {
            fail(QStringLiteral("ERROR"), ExceptionText(e));
        }
    }
    stopper.join();
    return reads;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("save, insert or read"));
    const QCommandLineOption serverOpt(QStringLiteral("server"), QStringLiteral("server"), QStringLiteral("server"));
    const QCommandLineOption databaseOpt(QStringLiteral("database"), QStringLiteral("account"), QStringLiteral("name"));
    const QCommandLineOption folderOpt(QStringLiteral("data-folder"), QStringLiteral("data folder"),
                                       QStringLiteral("path"));
    const QCommandLineOption tableOpt(QStringLiteral("table"), QStringLiteral("table"), QStringLiteral("name"));
    const QCommandLineOption countOpt(QStringLiteral("count"), QStringLiteral("records"), QStringLiteral("n"),
                                      QStringLiteral("200"));
    const QCommandLineOption workerOpt(QStringLiteral("worker"), QStringLiteral("worker number"),
                                       QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({serverOpt, databaseOpt, folderOpt, tableOpt, countOpt, workerOpt});
    parser.process(app);
    const QString mode = parser.positionalArguments().value(0);
    const QString table = parser.value(tableOpt);
    if (!IsSafeIdentifier(table) || (mode != "save" && mode != "insert" && mode != "read")) {
        say(QStringLiteral("ERROR usage: save|insert|read --table T ..."));
        return 2;
    }

    SetMessageHandler([](int, const QString&, const QString& message, int, const QString& detail) {
        fail(QStringLiteral("MESSAGE"), detail.isEmpty() ? message : message + QLatin1Char(' ') + detail);
        return 7;
    });
    if (parser.isSet(folderOpt)) SetDataFolder(parser.value(folderOpt));
    strOrgDptNo = QStringLiteral("1111");
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");

    Connection& c = MainConnection();
    QString error;
    if (!c.open(parser.value(serverOpt), QStringLiteral("postgres"), QString(), parser.value(databaseOpt), &error)) {
        fail(QStringLiteral("ERROR"), error);
        return 1;
    }
    const int count = parser.value(countOpt).toInt();
    const int worker = parser.value(workerOpt).toInt();
    int done = 0;
    if (mode == QLatin1String("save"))
        done = saveRecords(table, count, worker);
    else if (mode == QLatin1String("insert"))
        done = insertRows(c, table, count, worker);
    else
        done = readTable(c, table);
    c.close();
    say(QStringLiteral("DONE %1").arg(done));
    return failures == 0 ? 0 : 1;
}
