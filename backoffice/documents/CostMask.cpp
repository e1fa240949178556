#include "backoffice/documents/CostMask.h"

#include "core/Rights.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

void MaskDocumentCost(DataGrid& lines, Connection& c, const QList<TsuiDBEdit*>& edits) {
    const bool canView = HasModuleRight(c, QStringLiteral("CostPriceView"));
    ApplyPriceMask(lines, {QStringLiteral("CKPrice"), QStringLiteral("CKAmount")}, canView);
    for (TsuiDBEdit* e : edits)
        if (e) e->setMasked(!canView);
}
