#pragma once
// Which figures are costs: the one list behind the cost-price right
// ("CostPriceView"). The grids laid out from the column dictionary (lists,
// pickers, document lines, reports) and the prints take their masked fields
// from here, so no window has to remember a call of its own.
//
// A field holds a cost when its name means a cost in every statement
// (CKPrice, CKAmount, CostPrice, ...), or when its statement names it: a
// plain "Amount" is a cost only where the statement reads it from the stock
// at cost (v_CKInOutDetail, CKCurrStore), a count's profit or loss, or a cost
// adjustment. Names and keys ignore case.

#include <QString>
#include <QStringList>

class Connection;

// The dynamic property under which a grid or a dataset keeps the DataNo of
// the dictionary statement it was laid out or read from; the prints find a
// dataset's cost fields by it.
inline constexpr char kDataNoProperty[] = "tessDataNo";

// The right that lets an operator see costs.
inline const QString kCostPriceViewRight = QStringLiteral("CostPriceView");

// True when the name is a cost in every statement.
bool IsCostFieldName(const QString& fieldName);
// The statement's own cost fields beyond those names (empty for most).
QStringList StatementCostFields(const QString& dataNo);
// The fields among `fields` that hold a cost in the statement `dataNo`; with
// no statement (empty), those whose names are costs everywhere.
QStringList CostFieldsOf(const QString& dataNo, const QStringList& fields);
// True when the current operator (strCurUserNo) may see costs. A lost
// connection is taken up again once; a right that still cannot be read is not
// held, so the figures stay hidden.
bool CanViewCost(Connection& c);
