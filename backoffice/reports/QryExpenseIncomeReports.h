#pragma once
// The expense and income analyses: "费用汇总表" / "费用明细表" over the
// purchase, sales and other expense documents together, and "其他收入单汇总表" /
// "其他收入单明细表" over the other income documents.

#include "core/Numbering.h"

#include <QString>

// The document window an expense detail row opens: the purchase, sales or
// other expense window its number's prefix ("CY", "XF", "FY", read after the
// organisation code where the account numbers so) names; empty for any other
// number, which opens nothing.
QString ExpenseDocumentForm(const BillNoOptions& options, const QString& orderNo);
