#pragma once
// The requirement integration and the MRP run against the database.
//
// A run balances each goods of the ticked sales-order lines through its dated
// events (P_MrpCalSCPlan) into balance rows that stay pending in a temporary
// table of the connection (TmpMrpPlanBala), beside the goods of the run
// (TmpMrpGoods) and the lines left unticked (TmpMrpExcluded): two operators
// integrating at the same moment never see each other's pending rows. Only
// the confirmation writes SCMrpPlanBala (IsZhenghe 1), with one plan per
// suggestion and the ticked lines marked planned. The run, the confirmation
// and the MRP run are one transaction each.

#include "backoffice/warehouse/MrpBalance.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QStringList>

// The events of goods g in date order, supply before demand on a day:
// demand "销售订单" = the open quantities of g's lines on approved,
// unstopped, unfinished sales orders by delivery day, less the lines this
// run left unticked; supply "主生产计划" = g's unstopped plans (planned −
// manufactured, by finish date) and "加工单" = approved, uncompleted
// manufacturing orders (to make − received, by end date).
QVector<MrpEvent> P_MrpCalSCPlan(Connection& c, const QString& goodsNo);

// The stock of g in the stores that take part in MRP (JBStore.MrpFlag 1).
Decimal GetMrpStoreQty(Connection& c, const QString& goodsNo);

// The integration run over the order lines (P_AutoCreatePlan's rows; only
// btSelect ones are integrated, the others are left out of the demand):
// one transaction; the pending rows of every goods of the run replace those
// of the connection's last run. Returns the pending suggestions: GoodsNo,
// GoodsCode, GoodsName, Model, BaseUnit, WorkDate, Quantity.
void RunMrpIntegration(Connection& c, const DataSet& orderLines, bool withSafetyStock, DataSet& suggestions);

// The confirmation of the connection's last run: one unapproved plan per
// suggestion (Memo "由销售订单需求整合生成"), the ticked lines' goods on their
// orders marked planned, and the pending rows replacing each goods' earlier
// confirmed integration. One transaction. A ticked line planned meanwhile
// (PlanFlag 1) is refused with "该行已转主生产计划单。" and nothing is
// written. Returns the plans' numbers.
QStringList ConfirmMrpIntegration(Connection& c, const DataSet& orderLines, const QString& operatorName);

// The period sums of g (confirmed rows with isZhengHe 1, the connection's
// pending ones with 0) whose day lies in [begin, end]; the opening row is
// not counted.
struct MrpPeriodQty {
    Decimal orderNeedQty, otherNeedQty, planReciveQty, scQty;
};
MrpPeriodQty P_GetTSStoreQty(Connection& c, const QString& goodsNo, const QDateTime& begin,
                             const QDateTime& end, int isZhengHe);

// The plans an MRP run may take: approved, unstopped, open (btSelect,
// PlanDate, FinishDate, OrderNo, GoodsNo, GoodsCode, GoodsName, Model,
// BaseUnit, Quantity = the open quantity).
void P_MrpPlanORder(Connection& c, DataSet& out);

// Records an MRP run of the ticked rows in one transaction; its number.
QString CreateMrpRun(Connection& c, const DataSet& plans, const QString& operatorName);

// ---- the requirement query ------------------------------------------------------------------------

// The goods the query names: code and name each matched exactly when given
// (both when both are typed); empty when none matches.
QString FindRequeryGoods(Connection& c, const QString& goodsCode, const QString& goodsName);

// The opening row of g's integration (confirmed with isZhengHe 1, the
// connection's pending run with 0), with the goods' own figures.
struct MrpOpening {
    bool found = false;
    QString goodsCode, goodsName, model, baseUnit;
    QDateTime workDate; // the run's date-time: the plan date
    Decimal quantity;   // the opening stock
    Decimal minStorage; // the safety stock
    bool isSafe = false;
};
MrpOpening ReadMrpOpening(Connection& c, const QString& goodsNo, int isZhengHe);

// The projection of g from its opening row by the calendar: one row per
// period (WorkDate, the period's label; OrderNeedQty, OtherNeedQty,
// PlanReciveQty, SCQty; TuiSuanQty, the stock carried from the opening
// quantity through each period).
void MrpProjection(Connection& c, const QString& goodsNo, const MrpOpening& opening, MrpCalendar calendar,
                   int isZhengHe, DataSet& out);

// The events behind the projection: WorkDate (the day as text), OrderName,
// OrderNo, InQuantity and OutQuantity, the opening row left out.
void MrpProjectionDetail(Connection& c, const QString& goodsNo, int isZhengHe, DataSet& out);
