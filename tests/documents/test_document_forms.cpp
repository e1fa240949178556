/*
 * Checks that IsForm compares a form's whole name while ignoring case: frmCKJHOrderX with its
 * extra X fails, and an empty name does not match CKXSOrder.
 */
#include "backoffice/documents/DocumentForms.h"

#include <gtest/gtest.h>

TEST(DocumentFormsTest, AModuleNumberNamesItsFormWhateverItsCase) {
    EXPECT_TRUE(DocumentForms::IsForm(QStringLiteral("frmCKJHOrder"), DocumentForms::CKJHOrder));
    EXPECT_TRUE(DocumentForms::IsForm(QStringLiteral("FRMckjhorder"), DocumentForms::CKJHOrder));
    EXPECT_FALSE(DocumentForms::IsForm(QStringLiteral("frmCKJHOrderX"), DocumentForms::CKJHOrder));
    EXPECT_FALSE(DocumentForms::IsForm(QString(), DocumentForms::CKXSOrder));
}
