// The roll-over's date-and-discount dialog ("选择处理日期和折扣") through its
// window: each hostile text typed into "折扣(小数)" is refused with the
// dialog's own words and the dialog stays open, or is read as one plain
// number, which is what the roll-over takes.

#include "backoffice/shell/uSelectDateNDisc.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Decimal.h"
#include "tests/support/TypeText.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

TEST(RollOverDiscountDialog, ATypedDiscountIsOnePlainNumberOrRefused) {
    const QString fourHundredDigits(400, QLatin1Char('7'));
    const struct Case {
        QString text;
        const char* read; // nullptr: refused
    } cases[] = {
        {"5e1", nullptr},
        {"0.5e2", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
        {"-0", nullptr},
        {"1e400", nullptr},
        {QString::fromUtf8("１２"), nullptr},
        {"12,5", nullptr},
        {"+5", nullptr},
        {"0x10", nullptr},
        {"", nullptr},
        {fourHundredDigits, nullptr},
        {" 50 ", "50"},
        {"0.85", "0.85"},
    };
    QStringList shown;
    SetMessageHandler([&shown](int, const QString&, const QString& message, int, const QString&) {
        shown << message;
        return 1;
    });
    for (int language : {0, 1}) {
        intLanguage = language;
        for (const Case& c : cases) {
            SCOPED_TRACE((language ? "English, \"" : "Chinese, \"") + c.text.toStdString() + "\"");
            shown.clear();
            TfrmSelectDateNDisc d;
            d.show();
            d.edtDisc->setFocus();
            d.edtDisc->selectAll();
            if (c.text.isEmpty())
                d.edtDisc->clear();
            else
                TypeText(d.edtDisc, c.text);
            ASSERT_EQ(d.edtDisc->text(), c.text);
            d.findChild<QPushButton*>(QStringLiteral("suibtOK"))->click();
            if (!c.read) {
                // The dialog's own words, and it stays open for another try.
                EXPECT_EQ(shown, QStringList({TranslateText(QStringLiteral("折扣(小数)")) +
                                              QStringLiteral(": ") + c.text}));
                EXPECT_FALSE(d.blnOK);
                EXPECT_TRUE(d.isVisible());
            } else {
                EXPECT_TRUE(shown.isEmpty()) << shown.join(" / ").toStdString();
                EXPECT_TRUE(d.blnOK);
                EXPECT_FALSE(d.isVisible());
                // What the roll-over takes is the number typed.
                EXPECT_EQ(Decimal::fromDouble(d.fltDisc).toString().toStdString(), c.read);
            }
        }
    }
    intLanguage = 0;
    SetMessageHandler(nullptr);
}
