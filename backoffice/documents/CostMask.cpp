/*
 * Hides or shows the cost figures among a form's edits bound to one master dataset, according to
 * the operator's right.
 */
#include "backoffice/documents/CostMask.h"

#include "core/CostFields.h"
#include "core/ui/DataControls.h"

#include <QWidget>

void MaskDocumentCostEdits(QWidget& form, Connection& c, const DataSet& master, const QString& masterDataNo) {
    QList<TsuiDBEdit*> edits;
    for (TsuiDBEdit* e : form.findChildren<TsuiDBEdit*>())
        if (e->dataSet() == &master && !CostFieldsOf(masterDataNo, {e->dataField()}).isEmpty()) edits << e;
    // Without cost edits the right is not looked up.
    if (edits.isEmpty()) return;
    const bool canView = CanViewCost(c);
    for (TsuiDBEdit* e : edits)
        e->setMasked(!canView);
}
