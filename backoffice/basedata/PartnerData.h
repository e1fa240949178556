#pragma once
// Employees, clients and suppliers as data: the two trading partners described
// once (tables, columns, captions, code widths, the running balance) so one
// list and one editor serve both, and the routines their saves run inside the
// saving transaction.
//
// Every table and column name below comes from these descriptions; every
// value is bound.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QStringList>

// Clients or suppliers.
struct PartnerKind {
    QString table;         // JBClient
    QString keyField;      // ClientNo
    QString codeField;     // ClientCode
    QString nameField;     // ClientName
    QString typeField;     // TypeNo: the category
    QString typeNameField; // TypeName: the category's name as the list statement shows it
    QString balanceField;  // NeedRecive: the running receivable (payable), kept by increments
    int codeWidth = 3;     // an empty code becomes the next all-digit code of this width
    QString codeCaption;   // "客户编号"
    QString nameCaption;   // "客户名称"
    QString dataNo;        // the list's dictionary key, "SQLClient"
    QString selectDataNo;  // the selector's dictionary key, "SQLSelectClient"
    QString listForm;      // "frmClientInfo"
    QString listCaption;   // "客户资料"
    QString editForm;      // "frmClientEdit"
    QString editCaption;   // "客户资料编辑"
    QString selectForm;    // "frmSelectClient"
    QString selectCaption; // "选择客户"
    // The category tree: its form (a picker of the category lists) and table.
    QString typeForm;  // "frmClientTpye"
    QString typeTable; // JBClientType
    QString typeKey;   // TypeNo
    QString typeCode;  // TypeCode
    QString typeName;  // TypeName
    // The statement's columns the list filters by (the category's tree code)
    // and the quick search looks in.
    QString treeCodeColumn; // "t.AutoCode"
    QString codeColumn;     // "a.ClientCode"
    QString nameColumn;     // "a.ClientName"
    // The main-menu items whose copies the list's report button offers, in
    // order; "-" is a separator.
    QStringList reportItems;
};
const PartnerKind& ClientKind();
const PartnerKind& SupplierKind();

// The employee list's report shortcuts (main-menu items, in order).
const QStringList& EmployeeReportItems();

// The width of an employee code the editor fills in.
constexpr int kEmployeeCodeWidth = 3;

// Moves the partner's running balance (NeedRecive, NeedPay) by the amount, as
// an increment of what the table holds now, so postings that documents made
// meanwhile stay in it. Nothing happens for a zero amount. Inside the caller's
// transaction; throws DbError when the partner is gone.
void MoveRunningBalance(Connection& c, const PartnerKind& kind, const QString& key, const Decimal& amount);
// The running balance as the table holds it (0 for Null). Throws DbError.
Decimal RunningBalance(Connection& c, const PartnerKind& kind, const QString& key);
