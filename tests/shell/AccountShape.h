#pragma once
// What an account database is made of, read from the engine's own catalogue,
// so that two accounts can be compared item by item: tables and their columns
// (type, nullability, default), primary, unique and foreign keys, indexes,
// views (columns; the text where the engine normalises it) and the rows of
// every table. Each item is one entry "where: what" -> description, and a
// difference names the item with both descriptions.

#include "core/db/Connection.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

struct AccountShapeOptions {
    // Tables whose rows are not compared (rows a run writes, such as the log).
    QSet<QString> rowsIgnored;
    // Columns ("table.column") whose values are not compared (a salted hash).
    QSet<QString> valuesIgnored;
};

// Every item of the account; names lower case.
QMap<QString, QString> ReadAccountShape(Connection& c, const AccountShapeOptions& options = {});

// The differences, one line each: "item: expected <a> vs got <b>" ("nothing"
// where one side lacks the item), in the order of the items.
QStringList CompareAccountShapes(const QMap<QString, QString>& expected, const QMap<QString, QString>& got);
