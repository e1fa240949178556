#pragma once

#include <QString>

// The form names of the documents. Shared behaviour that differs per document
// kind is switched by comparing the window's module number with these names,
// and the names are stored (XTModule, XTReport, print templates), so they are
// spelt exactly as here and never renamed.
namespace DocumentForms {
inline const QString BuyOrder = QStringLiteral("frmBuyOrder");
inline const QString SaleOrder = QStringLiteral("frmSaleOrder");
inline const QString BuyReturnOrder = QStringLiteral("frmBuyReturnOrder");
inline const QString SaleReturnOrder = QStringLiteral("frmSaleReturnOrder");
inline const QString CKJHOrder = QStringLiteral("frmCKJHOrder");
inline const QString CKXSOrder = QStringLiteral("frmCKXSOrder");
inline const QString JHExpense = QStringLiteral("frmJHExpense");
inline const QString XSExpense = QStringLiteral("frmXSExpense");
inline const QString JHPay = QStringLiteral("frmJHPay");
inline const QString XSPay = QStringLiteral("frmXSPay");
inline const QString CWExpense = QStringLiteral("frmCWExpense");
inline const QString CWIncome = QStringLiteral("frmCWIncome");
inline const QString CWBank = QStringLiteral("frmCWBank");
inline const QString CKMove = QStringLiteral("frmCKMove");
inline const QString CKCheck = QStringLiteral("frmCKCheck");

// True when a module number names the given form, whatever its case: module
// numbers come from the dictionary, which is matched without case.
bool IsForm(const QString& moduleNo, const QString& form);
} // namespace DocumentForms
