#pragma once
// The component lines of a combining or splitting (and of the production
// documents that follow a bill of material): filled from the product's
// components (JBGoodsCombine) and scaled with the product's quantity.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QString>
#include <QVector>

// One component of a product: its goods and the quantity per product.
struct ProductComponent {
    QString goodsNo, goodsCode, goodsName, barCode, model, baseUnit;
    Decimal quantity; // per one product
    Decimal costPrice;
};
// The components of the product, in the order of their goods codes.
QVector<ProductComponent> ProductComponents(Connection& c, const QString& productNo);

// Scales every line with goods to the new product quantity: Quantity :=
// newQty × Quantity / baseQty, CKAmount := Quantity × CKPrice. A base of 0
// leaves the lines as they are (there is no ratio to scale by).
void ScaleComponentLines(DataSet& lines, const Decimal& newQty, const Decimal& baseQty);

// Replaces the lines by the components for one product (numbered 1, 2, ...),
// each at its cost price.
void FillComponentLines(DataSet& lines, const QVector<ProductComponent>& components);
