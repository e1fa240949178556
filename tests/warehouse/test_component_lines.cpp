// Scaling component lines with the product's quantity: a table of lines, new
// and base quantities; a base of 0 leaves the lines.

#include "backoffice/warehouse/ComponentLines.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds two component lines and a blank one: A has 2 at 6, amount 12, and B has 1.5 at 4, amount
// 6. The fractional quantity shows whether scaling keeps decimals.
std::unique_ptr<DataSet> componentLines() {
    auto p = std::make_unique<DataSet>();
    DataSet& ds = *p;
    QVector<FieldDef> fields;
    for (const auto& [name, type] : {std::pair{"SerialNo", FieldType::Integer},
                                     {"GoodsNo", FieldType::Text},
                                     {"Quantity", FieldType::Decimal},
                                     {"CKPrice", FieldType::Decimal},
                                     {"CKAmount", FieldType::Decimal},
                                     {"UnitRate", FieldType::Decimal},
                                     {"UnitQuantity", FieldType::Decimal}}) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        fields << f;
    }
    ds.createFields(fields);
    FillComponentLines(ds, {{"A", "A1", "甲", "", "", "个", Decimal(2), Decimal(6)},
                            {"B", "B1", "乙", "", "", "个", Decimal::fromString("1.5"), Decimal(4)}});
    ds.append(); // a filler row without goods
    ds.post();
    return p;
}

// Gives each row as quantity/amount, so one list checks both; the blank row's empty fields read as
// "0/0".
QStringList quantities(DataSet& ds) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << Decimal::fromVariant(ds.valueAt(r, "Quantity")).toString() + "/" +
                   Decimal::fromVariant(ds.valueAt(r, "CKAmount")).toString();
    return out;
}

// The factor is new over base, and the amount follows the scaled quantity: from 4 to 2, B goes
// from 1.5 to 0.75 and its amount to 0.75 × 4 = 3. A new quantity of 0 empties the lines, whereas
// a base of 0 offers no factor and changes nothing.
TEST(ComponentLines, ScaleFromTheBaseQuantity) {
    struct Case {
        const char *newQty, *baseQty;
        QStringList expected;
    };
    const Case cases[] = {
        {"5", "1", {"10/60", "7.5/30", "0/0"}}, {"1", "1", {"2/12", "1.5/6", "0/0"}},
        {"2", "4", {"1/6", "0.75/3", "0/0"}},   {"0", "1", {"0/0", "0/0", "0/0"}},
        {"5", "0", {"2/12", "1.5/6", "0/0"}},
    };
    for (const Case& c : cases) {
        // Scaling changes the rows in place, so every case starts from fresh lines.
        std::unique_ptr<DataSet> p = componentLines();
        DataSet& ds = *p;
        ScaleComponentLines(ds, Decimal::fromString(c.newQty), Decimal::fromString(c.baseQty));
        EXPECT_EQ(quantities(ds), c.expected) << c.newQty << " from " << c.baseQty;
    }
}

} // namespace
