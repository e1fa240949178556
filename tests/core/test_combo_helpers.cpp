/*
 * Checks that GetComboKeyValue gives the selected entry's item data as text, and an empty string
 * for a null or empty combo, an entry without data, or no selection.
 */
#include "core/ui/ComboHelpers.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(ComboHelpers, KeyOfTheSelectedEntry) {
    QComboBox combo;
    EXPECT_EQ(GetComboKeyValue(&combo), "");
    EXPECT_EQ(GetComboKeyValue(nullptr), "");
    combo.addItem(QStringLiteral("现金"), QStringLiteral("01"));
    combo.addItem(QStringLiteral("无键"));
    combo.setCurrentIndex(0);
    EXPECT_EQ(GetComboKeyValue(&combo), "01");
    combo.setCurrentIndex(1);
    EXPECT_EQ(GetComboKeyValue(&combo), "");
    combo.setCurrentIndex(-1);
    EXPECT_EQ(GetComboKeyValue(&combo), "");
}
