/*
 * Lets the user choose a period and a discount and leaves them in public members for the caller to
 * read after the dialog closes. The constructor proposes the current year up to today and a
 * discount of 0.8. OK copies the dates, reads the discount strictly and sets blnOK as its last
 * step before accepting, so the values count only when that flag is true.
 */
#include "backoffice/shell/uSelectDateNDisc.h"

#include "core/DMFM.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/TypedNumber.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectDateNDisc::TfrmSelectDateNDisc(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmSelectDateNDisc")) {
    setWindowTitle(QStringLiteral("选择处理日期和折扣"));
    blnSkipRightsCheck = true;
    QDate today = QDate::currentDate();
    // The server's date is preferred over the local clock. With no open connection or a failed
    // query the local date stays, so the dialog still opens. On 17 May 2024 the proposal is
    // 2024-01-01 to 2024-05-17.
    if (MainConnection().isOpen()) {
        try {
            today = MainConnection().serverTime().date();
        } catch (const DbError&) {
        }
    }
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dtpBegin = new QDateEdit(QDate(today.year(), 1, 1), this);
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpBegin->setCalendarPopup(true);
    dtpBegin->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpEnd = new QDateEdit(today, this);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtDisc = new QLineEdit(QStringLiteral("0.8"), this);
    edtDisc->setObjectName(QStringLiteral("edtDisc"));
    form->addRow(new QLabel(QStringLiteral("开始日期"), this), dtpBegin);
    form->addRow(new QLabel(QStringLiteral("结束日期"), this), dtpEnd);
    form->addRow(new QLabel(QStringLiteral("折扣(小数)"), this), edtDisc);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("suibtOK"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("suibtQuit"));
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmSelectDateNDisc::suibtOKClick);
    connect(quit, &QPushButton::clicked, this, &TfrmSelectDateNDisc::reject);
    resize(300, 170);
}

void TfrmSelectDateNDisc::suibtOKClick() {
    // Both ends are stored at midnight, so dtEndDate is the start of the last day, not its end. A
    // caller comparing times has to allow for that. The members are written before the checks, so
    // they may be filled even though blnOK is false.
    dtBeginDAte = QDateTime(dtpBegin->date(), QTime(0, 0));
    dtEndDate = QDateTime(dtpEnd->date(), QTime(0, 0));
    if (!dtpBegin->date().isValid() || !dtpEnd->date().isValid()) {
        ShowInfo(QStringLiteral("Please choose the beginning date and ending date!"));
        return;
    }
    // A discount that is not a plain number (read as every typed number is:
    // no exponent, "nan" or "inf", no sign) keeps the dialog open with a
    // message; the roll-over takes the number read here.
    TypedNumberRules rules;
    rules.signAllowed = false;
    const TypedNumber disc = ReadTypedNumber(edtDisc->text(), rules);
    if (!disc.ok()) {
        // The message joins the translated field label and the rejected text, for example the
        // label followed by ": abc".
        ShowInfo(TranslateText(QStringLiteral("折扣(小数)")) + QStringLiteral(": ") + edtDisc->text());
        edtDisc->setFocus();
        edtDisc->selectAll();
        return;
    }
    // Reached only with a number that passed the rules above. blnOK starts as false and is set
    // nowhere else, so closing the dialog without OK does not set it.
    fltDisc = disc.value.toDouble();
    blnOK = true;
    accept();
}
