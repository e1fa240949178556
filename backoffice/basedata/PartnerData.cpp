/*
 * Describes clients and suppliers as data and changes or reads the balance kept in their rows. Two
 * builders fill one PartnerKind apiece, which the accessors hand out as shared constants, so
 * windows and SQL take their tables, columns and captions from the same place. The balance
 * routines put those names into the statement text after an identifier check and bind the key and
 * amount. They work on the caller's connection and open no transaction of their own, so a change
 * stands or falls with the caller's.
 */
#include "backoffice/basedata/PartnerData.h"

namespace {

PartnerKind makeClient() {
    PartnerKind k;
    k.table = QStringLiteral("JBClient");
    k.keyField = QStringLiteral("ClientNo");
    k.codeField = QStringLiteral("ClientCode");
    k.nameField = QStringLiteral("ClientName");
    k.typeField = QStringLiteral("TypeNo");
    k.typeNameField = QStringLiteral("TypeName");
    k.balanceField = QStringLiteral("NeedRecive");
    // Overrides the default of 3, so a filled-in client code has four digits, such as 0042, where
    // a supplier gets 042.
    k.codeWidth = 4;
    k.codeCaption = QStringLiteral("客户编号");
    k.nameCaption = QStringLiteral("客户名称");
    k.dataNo = QStringLiteral("SQLClient");
    k.selectDataNo = QStringLiteral("SQLSelectClient");
    k.listForm = QStringLiteral("frmClientInfo");
    k.listCaption = QStringLiteral("客户资料");
    k.editForm = QStringLiteral("frmClientEdit");
    k.editCaption = QStringLiteral("客户资料编辑");
    k.selectForm = QStringLiteral("frmSelectClient");
    k.selectCaption = QStringLiteral("选择客户");
    // Has to match the name CreateCategoryList() knows: when that yields no tree, the editor's
    // category button does nothing.
    k.typeForm = QStringLiteral("frmClientTpye");
    k.typeTable = QStringLiteral("JBClientType");
    k.typeKey = QStringLiteral("TypeNo");
    k.typeCode = QStringLiteral("TypeCode");
    k.typeName = QStringLiteral("TypeName");
    k.treeCodeColumn = QStringLiteral("t.AutoCode");
    k.codeColumn = QStringLiteral("a.ClientCode");
    k.nameColumn = QStringLiteral("a.ClientName");
    // 销售订单汇总表, 销售订单明细表, 销售退回单汇总表, 销售退回单明细表, -,
    // 销售出库单汇总表, 销售出库单明细表, -, 客户销售汇总表, 客户销售明细表,
    // 客户销售毛利汇总表, -, 应收款汇总表, 应收款明细表, 客户催款统计
    k.reportItems = {"N97",  "N98",  "N100", "N101", "-",    "N119", "N120", "-",
                     "N184", "N185", "N211", "-",    "N208", "N209", "N252"};
    return k;
}

PartnerKind makeSupplier() {
    PartnerKind k;
    k.table = QStringLiteral("JBSupplier");
    k.keyField = QStringLiteral("SupplierNo");
    k.codeField = QStringLiteral("SupplierCode");
    k.nameField = QStringLiteral("SupplierName");
    k.typeField = QStringLiteral("SupplierTypeNo");
    k.typeNameField = QStringLiteral("SupplierTypeName");
    k.balanceField = QStringLiteral("NeedPay");
    k.codeWidth = 3;
    k.codeCaption = QStringLiteral("供应商编号");
    k.nameCaption = QStringLiteral("供应商名称");
    k.dataNo = QStringLiteral("SQLSupplier");
    k.selectDataNo = QStringLiteral("SQLSelectSupplier");
    k.listForm = QStringLiteral("frmSupplierInfo");
    k.listCaption = QStringLiteral("供应商资料");
    k.editForm = QStringLiteral("frmSupplierEdit");
    k.editCaption = QStringLiteral("供应商资料编辑");
    k.selectForm = QStringLiteral("frmSelectSupplier");
    k.selectCaption = QStringLiteral("选择供应商");
    k.typeForm = QStringLiteral("frmSupplierType");
    k.typeTable = QStringLiteral("JBSupplierType");
    k.typeKey = QStringLiteral("SupplierTypeNo");
    k.typeCode = QStringLiteral("SupplierTypeCode");
    k.typeName = QStringLiteral("SupplierTypeName");
    k.treeCodeColumn = QStringLiteral("t.AutoCode");
    k.codeColumn = QStringLiteral("a.SupplierCode");
    k.nameColumn = QStringLiteral("a.SupplierName");
    // 采购订单汇总表, 采购订单明细表, 采购退回单汇总表, 采购退回单明细表, -,
    // 采购入库单汇总表, 采购入库单明细表, -, 供应商采购汇总表, 供应商采购明细表, -,
    // 应付款汇总表, 应付款明细表, 供应商欠款统计
    k.reportItems = {"N90", "N91",  "N93",  "N94", "-",    "N116", "N117",
                     "-",   "N172", "N173", "-",   "N206", "N207", "N253"};
    return k;
}

} // namespace

// The local static is built on the first call and lives until the program ends, so references to
// it stay valid. The client editor's fields depend on this one address (see isClient), so pass the
// reference on and do not copy it.
const PartnerKind& ClientKind() {
    static const PartnerKind k = makeClient();
    return k;
}

const PartnerKind& SupplierKind() {
    static const PartnerKind k = makeSupplier();
    return k;
}

const QStringList& EmployeeReportItems() {
    // 业务员采购汇总表, 业务员采购明细表, 业务员销售汇总表, 业务员销售明细表
    static const QStringList items = {"N178", "N179", "N190", "N191"};
    return items;
}

void MoveRunningBalance(Connection& c, const PartnerKind& kind, const QString& key, const Decimal& amount) {
    if (amount.isZero()) return;
    // Names cannot be bound as parameters, so they are checked before they become part of the
    // statement text.
    if (!IsSafeIdentifier(kind.table) || !IsSafeIdentifier(kind.balanceField) ||
        !IsSafeIdentifier(kind.keyField))
        throw DbError(QStringLiteral("invalid partner table: %1").arg(kind.table));
    // An increment of what the row holds at this moment: a posting committed
    // by someone else since the editor opened stays in the balance.
    QSqlQuery& q = c.execReused(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE %3=?")
                                    .arg(kind.table, kind.balanceField, kind.keyField),
                                {amount.toVariant(), key});
    // Taken before finish() ends the query. The amount is not zero here, so a count of 0 means
    // that no row has this key. With an amount of -30 a balance of 100 becomes 70; a Null balance
    // counts as 0 and becomes -30.
    const int changed = q.numRowsAffected();
    q.finish();
    if (changed == 0)
        throw DbError(QStringLiteral("%1 %2 was not found (deleted by another user?)").arg(kind.table, key));
}

Decimal RunningBalance(Connection& c, const PartnerKind& kind, const QString& key) {
    if (!IsSafeIdentifier(kind.table) || !IsSafeIdentifier(kind.balanceField) ||
        !IsSafeIdentifier(kind.keyField))
        throw DbError(QStringLiteral("invalid partner table: %1").arg(kind.table));
    // A plain read without a lock: the value may be out of date as soon as another posting
    // commits, so change the balance through MoveRunningBalance() and do not write back a figure
    // computed from this one.
    return Decimal::fromVariant(c.scalar(
        QStringLiteral("SELECT %2 FROM %1 WHERE %3=?").arg(kind.table, kind.balanceField, kind.keyField),
        {key}));
}
