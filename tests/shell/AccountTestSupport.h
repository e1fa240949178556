#pragma once
// What the account tests share: a message recorder, a fault injected at a named
// step of the account work, the upgrade package built once per process, and a
// dump of tables for row-by-row comparisons.

#include "backoffice/shell/AccountManager.h"
#include "core/Messages.h"
#include "core/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AccountMessages {
    struct Entry {
        int type;
        QString message;
        QString detail;
    };
    QList<Entry> entries;
    int answer = 6; // questions answer Yes
    AccountMessages();
    ~AccountMessages();
    QStringList of(int type) const;
    QString all() const;
};

// Throws DbError at the named step while it lives.
struct InjectFault {
    explicit InjectFault(const QString& step);
    ~InjectFault();
    int hits = 0;
};

// The package built from db/ with the program's own versions (as the one beside the program), once per process.
QString BaseUpgradePackage();
// Every row of the table as text, in a stable order.
QStringList DumpTable(Connection& c, const QString& table);
// The tables listed in XTTables that the account has.
QStringList ListedTables(Connection& c);
