#pragma once
// Plans from sales orders: the candidate lines (P_AutoCreatePlan) and their
// conversion into master production plans, one plan per ticked line, each
// in its own transaction with the line's PlanFlag, which changes only from 0:
// a line planned meanwhile by another workstation gets no second plan and is
// named among the failures.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The unplanned lines of products (CombineFlag 1) on approved, unstopped,
// unfinished sales orders with an open quantity (ordered − delivered), the
// order's delivery day in [begin, end], narrowed by the order number and
// the goods code when given (contained, literally). Columns: btSelect,
// OrderDate, DeliveryDate, OrderNo, SerialNo, GoodsNo, GoodsCode, GoodsName,
// Model, BaseUnit, Quantity (ordered), PQuantity (the open quantity
// proposed), FinishDate (the delivery day proposed).
void P_AutoCreatePlan(Connection& c, const QDate& begin, const QDate& end, const QString& orderNo,
                      const QString& goodsCode, DataSet& out);

struct PlanConversion {
    QStringList plans;  // the numbers of the plans made
    QStringList failed; // "order/line: reason" of the lines that got none
};
// One plan per ticked row (btSelect) of P_AutoCreatePlan's rows: PQuantity
// to make by FinishDate, Memo "由销售订单转主生产计划单生成".
PlanConversion ConvertOrderLinesToPlans(Connection& c, const DataSet& rows, const QString& operatorName);
