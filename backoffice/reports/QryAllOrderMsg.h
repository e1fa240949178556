#pragma once
// "单据信息汇总表" (frmQryAllOrderMsg): every business document of a period in
// one list (V_JXCAllOrder), filtered by kind and approval state; a double
// click opens the document of the row.

#include "core/db/Condition.h"

#include <QString>
#include <QStringList>

// The document kinds of the kind list, in its order: the OrderType texts the
// all-documents view gives its rows (two kinds are listed twice).
const QStringList& AllOrderTypes();

// The condition the stock-taking windows hand over (strPresetWhere) to list
// a warehouse's unapproved documents of every date.
Condition UnapprovedOrdersOfStore(const QString& storeNo);
