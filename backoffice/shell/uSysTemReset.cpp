/*
 * Builds the dialog for resetting the whole account and drives the reset from its start button.
 * The three check boxes become the options handed to ResetAccount, whose progress callback feeds
 * the bar. The start handler runs in a fixed order: administrator check, question, reset, then a
 * fresh load of the organisation settings if the basic data were not kept. A refusal or failure
 * leaves the dialog open, while success closes it.
 */
#include "backoffice/shell/uSysTemReset.h"

#include "backoffice/shell/SystemReset.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSysTemReset::TfrmSysTemReset(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSysTemReset")) {
    setWindowTitle(QStringLiteral("系统重建"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 14, 16, 12);
    auto* options = new QGroupBox(QStringLiteral("选项"), this);
    options->setObjectName(QStringLiteral("gbOptions"));
    auto* ov = new QVBoxLayout(options);
    auto check = [&](const QString& caption, const char* name) {
        auto* c = new QCheckBox(caption, options);
        c->setObjectName(QString::fromLatin1(name));
        ov->addWidget(c);
        return c;
    };
    chkKeepBase = check(QStringLiteral("保留基本资料"), "chkKeepBase");
    chkKeepFirst = check(QStringLiteral("保留期初信息"), "chkKeepFirst");
    chkKeepUser = check(QStringLiteral("保留操作员资料"), "chkKeepUser");
    // Opening figures can be kept only together with the basic data, so this box stays disabled
    // until chkKeepBaseClick enables it.
    chkKeepFirst->setEnabled(false);
    top->addWidget(options);

    auto* notes = new QVBoxLayout;
    const char* const lines[] = {"注意:", "系统重建将删除整个帐套的数据。", "系统重建前，请务必先备份数据。",
                                 "在系统重建期确保无人使用该帐套。", "保留期初信息包括期初应收、应付、期初库存录入信息。"};
    for (int i = 0; i < 5; ++i) {
        auto* row = new QHBoxLayout;
        if (i > 0) {
            auto* n = new QLabel(QStringLiteral("%1.").arg(i), this);
            n->setObjectName(QStringLiteral("lblNo%1").arg(i));
            row->addSpacing(12);
            row->addWidget(n);
        }
        auto* l = new QLabel(QString::fromUtf8(lines[i]), this);
        l->setObjectName(QStringLiteral("lblNote%1").arg(i));
        l->setWordWrap(true);
        row->addWidget(l, 1);
        notes->addLayout(row);
    }
    top->addLayout(notes);

    pgbBackup = new QProgressBar(this);
    pgbBackup->setObjectName(QStringLiteral("pgbBackup"));
    pgbBackup->setRange(0, 100);
    pgbBackup->hide();
    top->addWidget(pgbBackup);

    auto* buttons = new QHBoxLayout;
    suibtBegin = new QPushButton(QStringLiteral("开始重建"), this);
    suibtBegin->setObjectName(QStringLiteral("suibtBegin"));
    suibtCancel = new QPushButton(QStringLiteral("取消"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    // In a dialog, Enter can press an auto-default button. With this off, a stray Enter does not
    // start the reset.
    for (QPushButton* b : {suibtBegin, suibtCancel}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(suibtBegin);
    buttons->addWidget(suibtCancel);
    top->addLayout(buttons);

    connect(chkKeepBase, &QCheckBox::clicked, this, &TfrmSysTemReset::chkKeepBaseClick);
    connect(chkKeepUser, &QCheckBox::clicked, this, &TfrmSysTemReset::chkKeepBaseClick);
    connect(suibtBegin, &QPushButton::clicked, this, &TfrmSysTemReset::suibtBeginClick);
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 330);
}

// Enables and ticks the opening-figures box together with the basic-data box, and clears and
// disables it when that box is cleared. The clicked signal is not sent by setChecked, so this
// handler does not set itself off again.
void TfrmSysTemReset::chkKeepBaseClick() {
    chkKeepFirst->setEnabled(chkKeepBase->isChecked());
    chkKeepFirst->setChecked(chkKeepBase->isChecked());
}

void TfrmSysTemReset::suibtBeginClick() {
    bool admin = false;
    // If the rights query itself fails, the handler stops here; admin starts as false, so nothing
    // but a query that says yes lets the reset go on.
    if (!RunAction([&] { admin = IsSystemAdmin(FormConnection(), strCurUserCode); })) return;
    if (!admin) {
        ShowInfo(QStringLiteral("只有系统管理员才拥有此功能！"));
        return;
    }
    if (!AskYesNo(TranslateText(QStringLiteral("系统重建将删除整个帐套的数据。")) + QStringLiteral("\n") +
                  TranslateText(QStringLiteral("是否需要继续？"))))
        return;
    ResetOptions options;
    options.keepBase = chkKeepBase->isChecked();
    // The dependency is applied again here, so keepFirst cannot be true without keepBase, whatever
    // state the boxes are in.
    options.keepFirst = options.keepBase && chkKeepFirst->isChecked();
    options.keepUser = chkKeepUser->isChecked();
    // The bar goes back to 0 before it is shown, because an earlier failed attempt may have left
    // it part of the way along.
    pgbBackup->setValue(0);
    pgbBackup->show();
    const QString title = QStringLiteral("【") + TranslateText(QStringLiteral("系统重建")) + QStringLiteral("】");
    try {
        ResetAccount(FormConnection(), MsdbConnection(), intAccountNo, options, [this](int percent) {
            pgbBackup->setValue(percent);
            // The reset runs in this thread, so the bar is repainted only if events are processed
            // here. User input is left out, so a second click on the start button or a close
            // cannot cut in.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        pgbBackup->hide();
        if (ReportedAsLostConnection(e)) return;
        ShowError(title + TranslateText(QStringLiteral("无法完成此项操作。")) + QStringLiteral("\n") + ExceptionText(e));
        return;
    }
    if (!options.keepBase) {
        // The organisation settings start again, as after a log-in on a new account.
        strOrgDptNo.clear();
        RunAction([this] { InitOrganSettings(FormConnection(), MsdbConnection()); });
    }
    ShowInfo(title + TranslateText(QStringLiteral("完成操作。")));
    pgbBackup->hide();
    close();
}
