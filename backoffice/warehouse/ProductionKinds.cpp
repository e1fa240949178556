/*
 * Supplies the rules of the production plan and the manufacturing order as hooks that a document
 * engine calls on save, approval and un-approval. For both, one ordered list of checks yields the
 * message together with the control to focus. The documents are tied by the plan's ManuQuantity:
 * approving an order adds to it, un-approving takes the same amount off, and a non-zero value
 * blocks the plan's own un-approval. Completing an order stands outside the hooks, so it checks
 * the operator's right and opens its transaction itself.
 */
#include "backoffice/warehouse/ProductionKinds.h"

#include "core/AddRights.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "db/PostingOrders.h"

#include <QSqlQuery>

namespace {

// A closed or empty data set and a missing field read as empty text, so the checks below report a
// missing value instead of reading a row that is not there. Blanks alone count as empty too.
QString planText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

// The message of a failed check and the control it points to; both empty means that the checks
// passed.
struct PlanCheck {
    QString text, focus;
};

// Stops at the first failure, so the order of the tests is the order in which the user is led
// through the form.
PlanCheck firstFailedPlanCheck(const DataSet& m) {
    if (planText(m, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    // The plan's own texts, as they stand.
    if (planText(m, QStringLiteral("GoodsNo")).isEmpty())
        return {QStringLiteral("商品不能为空！ "), QStringLiteral("suidbGoodsName")};
    if (planText(m, QStringLiteral("FinishDate")).isEmpty())
        return {QStringLiteral("计划完工日期不能为空！ "), QStringLiteral("dbFinishDate")};
    if (planText(m, QStringLiteral("Quantity")).isEmpty())
        return {QStringLiteral("计划数量不能为空！ "), QStringLiteral("suidbQuantity")};
    return {};
}

} // namespace

// ManuQuantity is kept by the approvals of manufacturing orders. A copied plan has had nothing
// manufactured yet, so the quantity must not travel with the copy; otherwise IsPlanManufactured
// would block the copy's un-approval.
PlanKind::PlanKind() {
    moduleNo = QStringLiteral("frmSCMPlan");
    moduleCName = QStringLiteral("主生产计划单");
    masterDataSQL = QStringLiteral("SQLSCMPlan");
    masterTable = QStringLiteral("SCMPlan");
    billName = QStringLiteral("SCMPlan");
    numberAlwaysFromCounter = true;
    savedAsZero << QStringLiteral("ManuQuantity");
    copyClearedMaster << QStringLiteral("ManuQuantity") << QStringLiteral("SaleORder")
                      << QStringLiteral("SOQuantity");
}

bool PlanKind::supports(Operation op) const {
    return op != Operation::Red;
}

QString PlanKind::validate(const DataSet& master, const DataSet&) const {
    return firstFailedPlanCheck(master).text;
}

// Runs the same checks again, so the control fits the message of validate as long as the data set
// has not changed between the two calls.
QString PlanKind::validateFocus(const DataSet& master) const {
    return firstFailedPlanCheck(master).focus;
}

void PlanKind::unApprove(DocumentContext& ctx) const {
    // The claim has just cleared the stamp and holds the row: a manufacturing
    // order approved meanwhile waits for this transaction or is seen here.
    if (IsPlanManufactured(ctx.c, ctx.number))
        throw DocumentRefused(QStringLiteral("该单已加工，不能反审核！"));
}

const PlanKind& SCMPlanKind() {
    static const PlanKind k;
    return k;
}

// A NULL quantity counts as 0. A plan number that does not exist gives false as well.
bool IsPlanManufactured(Connection& c, const QString& planNo) {
    return c.exists(QStringLiteral("SELECT 1 FROM SCMPlan WHERE OrderNo=? AND COALESCE(ManuQuantity,0)<>0"),
                    {planNo});
}

// The columns carry the alias a, so a query using this text must name SCMPlan that way. A plan of
// 100 with 40 manufactured passes with 60 open; at 100 manufactured it drops out.
QString OpenPlanConditionText() {
    return QStringLiteral(
        "a.Quantity>COALESCE(a.ManuQuantity,0) AND a.CheckFlag=1 AND COALESCE(a.StopFlag,0)=0");
}

// ---- manufacturing order ----------------------------------------------------------------------

namespace {

PlanCheck firstFailedManuCheck(const DataSet& m) {
    if (planText(m, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    // The order's own texts, as they stand.
    if (planText(m, QStringLiteral("DepartmentNo")).isEmpty())
        return {QStringLiteral("组部门车间不能为空！ "), QStringLiteral("suidbDepartment")};
    if (planText(m, QStringLiteral("GoodsNo")).isEmpty())
        return {QStringLiteral("商品不能为空！ "), QStringLiteral("suidbGoodsName")};
    if (planText(m, QStringLiteral("Quantity")).isEmpty())
        return {QStringLiteral("生产数量不能为空！ "), QStringLiteral("suidbQuantity")};
    if (planText(m, QStringLiteral("BeginDate")).isEmpty())
        return {QStringLiteral("开工日期不能为空！"), QStringLiteral("dbBeginDate")};
    if (planText(m, QStringLiteral("EndDate")).isEmpty())
        return {QStringLiteral("完工日期不能为空！"), QStringLiteral("dbEndDate")};
    // Reached only when both dates are filled in. Equal values pass, and the end date is the one
    // the user is sent to.
    if (m.value(QStringLiteral("BeginDate")).toDateTime() > m.value(QStringLiteral("EndDate")).toDateTime())
        return {QStringLiteral("开工日期不能大于完工日期！"), QStringLiteral("dbEndDate")};
    return {};
}

} // namespace

// InAllFlag and TakeQuantity describe what has happened to one particular order, so a copy drops
// them. The copy drops MPlanOrderNo as well: with it, approving the copy would add its quantity to
// the source order's plan a second time.
ManuOrderKind::ManuOrderKind() {
    moduleNo = QStringLiteral("frmSCManuOrder");
    moduleCName = QStringLiteral("加工单");
    masterDataSQL = QStringLiteral("SQLSCManuOrder");
    detailDataSQL = QStringLiteral("SQLSCManuOrderDetail");
    masterTable = QStringLiteral("SCManuOrder");
    detailTable = QStringLiteral("SCManuOrderDetail");
    billName = QStringLiteral("SCManuOrder");
    numberAlwaysFromCounter = true;
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    savedAsZero << QStringLiteral("InAllFlag") << QStringLiteral("TakeQuantity");
    copyClearedMaster << QStringLiteral("InAllFlag") << QStringLiteral("MPlanOrderNo");
    copyClearedLines << QStringLiteral("TakeQuantity");
}

bool ManuOrderKind::supports(Operation op) const {
    return op != Operation::Red;
}

QString ManuOrderKind::validate(const DataSet& master, const DataSet&) const {
    return firstFailedManuCheck(master).text;
}

QString ManuOrderKind::validateFocus(const DataSet& master) const {
    return firstFailedManuCheck(master).focus;
}

// Works the amounts into the data sets first and calls the base save last, so that the save sees
// them. Lines of 2 × 3.5 and 4 × 1.25 get 7 and 5, and the master gets 12. The lines' current row
// is moved along the way.
void ManuOrderKind::save(DocumentContext& ctx) const {
    // The materials' cost, exactly: each line's and their sum on the master.
    Decimal total;
    DataSet& l = ctx.lines;
    for (int r = 0; r < l.rowCount(); ++r) {
        l.setCurrentRow(r);
        const Decimal amount =
            l.asDecimal(QStringLiteral("Quantity")) * l.asDecimal(QStringLiteral("CKPrice"));
        // The sum on the master does not depend on this field: a line set without CKAmount still
        // adds to the total.
        if (l.hasField(QStringLiteral("CKAmount"))) {
            l.edit();
            l.setValue(QStringLiteral("CKAmount"), amount.toVariant());
            l.post();
        }
        total += amount;
    }
    ctx.master.first();
    ctx.master.edit();
    ctx.master.setValue(QStringLiteral("CKAmount"), total.toVariant());
    ctx.master.post();
    DocumentKind::save(ctx);
}

void ManuOrderKind::approve(DocumentContext& ctx) const {
    // What the plan has left, read under its lock.
    if (const QString past = LockDocumentSources(ctx.c, masterTable, ctx.number, true); !past.isEmpty())
        throw DocumentRefused(past);
    // An order entered without a plan has no number here and changes no plan.
    const QString plan = ctx.master.text(QStringLiteral("MPlanOrderNo")).trimmed();
    if (!plan.isEmpty()) AddPlanManuQty(ctx.c, plan, ctx.master.asDecimal(QStringLiteral("Quantity")));
}

// The refusals come before the first write. After them the steps of approve are undone with the
// same quantity: a plan raised from 0 to 40 by this order returns to 0.
void ManuOrderKind::unApprove(DocumentContext& ctx) const {
    if (ctx.c.exists(
            QStringLiteral("SELECT 1 FROM SCManuOrder WHERE OrderNo=? AND COALESCE(InStoreQty,0)<>0"),
            {ctx.number}))
        throw DocumentRefused(QStringLiteral("该单入库，不能反审核！"));
    // No issue or material return may stand on an order that is not approved.
    if (const QString taken = SourceStepRefusal(ctx.c, masterTable, ctx.number, QString()); !taken.isEmpty())
        throw DocumentRefused(taken);
    if (const QString past = CheckDocumentSources(ctx.c, masterTable, ctx.number, SourceMove::UnApproval);
        !past.isEmpty())
        throw DocumentRefused(past);
    const QString plan = ctx.master.text(QStringLiteral("MPlanOrderNo")).trimmed();
    if (!plan.isEmpty()) AddPlanManuQty(ctx.c, plan, -ctx.master.asDecimal(QStringLiteral("Quantity")));
    ctx.c.exec(QStringLiteral("UPDATE SCManuOrder SET InAllFlag=0 WHERE OrderNo=?"), {ctx.number});
}

const ManuOrderKind& SCManuOrderKind() {
    static const ManuOrderKind k;
    return k;
}

// The sum is formed inside the UPDATE, so two orders approved at once do not overwrite each
// other's share. Without COALESCE a NULL quantity would stay NULL whatever is added.
void AddPlanManuQty(Connection& c, const QString& planNo, const Decimal& quantity) {
    c.exec(QStringLiteral("UPDATE SCMPlan SET ManuQuantity=COALESCE(ManuQuantity,0)+? WHERE OrderNo=?"),
           {quantity.toVariant(), planNo});
}

bool CompleteManuOrder(Connection& c, const QString& orderNo) {
    // Completing changes the order: it is the order's edit, whichever road
    // reaches it, asked before anything is written.
    if (!OperatorMayTakeAction(c, SCManuOrderKind().moduleNo, QStringLiteral("bEdit")))
        throw DocumentRefused(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
    TransactionGuard tx(c);
    // The state is tested in the UPDATE itself, so of two operators completing the same order at
    // once just one gets an affected row.
    QSqlQuery q = c.exec(QStringLiteral("UPDATE SCManuOrder SET InAllFlag=1 WHERE OrderNo=? AND CheckFlag=1 "
                                        "AND COALESCE(InAllFlag,0)=0"),
                         {orderNo});
    if (q.numRowsAffected() == 1) {
        // The log line is part of the completion: without it nothing is completed.
        QString error;
        if (!TryWriteUserLog(c, strCurUserName,
                             QStringLiteral("完工[") + SCManuOrderKind().moduleCName +
                                 QStringLiteral(" ]完毕,单据编号为(") + orderNo + QStringLiteral(")"),
                             &error))
            throw DbError(error);
        tx.commit();
        return true;
    }
    // No row was changed, so the order is read again to tell why. A missing order gives false; a
    // missing approval is reported ahead of an earlier completion.
    QSqlQuery s =
        c.query(QStringLiteral("SELECT COALESCE(CheckFlag,0), COALESCE(InAllFlag,0) FROM SCManuOrder "
                               "WHERE OrderNo=?"),
                {orderNo});
    if (!s.next()) return false;
    if (s.value(0).toInt() != 1) throw DocumentRefused(QStringLiteral("该单未审核，不能完工！"));
    throw DocumentRefused(QStringLiteral("该单已完工，不需再完工！"));
}
