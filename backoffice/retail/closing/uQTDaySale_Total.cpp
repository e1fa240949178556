/*
 * Shows the day closing window and runs its two actions, the closing itself and the check that may
 * precede it. The closing button hands the dialog to RunDaySaleClosing, a free function that also
 * accepts null and then does without the progress bar. The check button runs CheckRetailData,
 * shows its findings one after another and opens the shortfall list when there are rows. Both
 * actions run inside the click and move the bar through a callback.
 */
#include "backoffice/retail/closing/uQTDaySale_Total.h"

#include "backoffice/retail/closing/DaySaleClosing.h"
#include "backoffice/retail/closing/RetailDataCheck.h"
#include "backoffice/retail/closing/uQTSaleCheck.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmQTDaySale_Total::TfrmQTDaySale_Total(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmQTDaySale_Total")) {
    setWindowTitle(QStringLiteral("零售数据日结"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 12);
    auto* help = new QGridLayout;
    help->setVerticalSpacing(8);
    auto* lblHelp = new QLabel(QStringLiteral("说明:"), this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    help->addWidget(lblHelp, 0, 0, 1, 2);
    const char* const texts[] = {
        "零售日结是对前台的销售数据汇总。冲减零售仓库的库存。日结后生成销售出库单、收款单。",
        "一天内可做多次日结，也可几天进行一次日结。建议每天日结。",
        "在零售日结前建议先检查零售数据以确定零售数据的正确，再日结。",
    };
    // Row 0 holds the heading, so text 0 goes to row 1 as "1. " with the object names lblNo1 and
    // lblText1.
    for (int i = 0; i < 3; ++i) {
        auto* number = new QLabel(QStringLiteral("%1. ").arg(i + 1), this);
        number->setObjectName(QStringLiteral("lblNo%1").arg(i + 1));
        auto* text = new QLabel(QString::fromUtf8(texts[i]), this);
        text->setObjectName(QStringLiteral("lblText%1").arg(i + 1));
        text->setWordWrap(true);
        help->addWidget(number, i + 1, 0, Qt::AlignTop);
        help->addWidget(text, i + 1, 1);
    }
    help->setColumnStretch(1, 1);
    outer->addLayout(help);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    btnCheckData = new QPushButton(QStringLiteral("检查零售数据"), this);
    btnCheckData->setObjectName(QStringLiteral("btnCheckData"));
    suiButton1 = new QPushButton(QStringLiteral("零售数据日结"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    // In a Qt dialog, Enter can press an auto-default button; with that off, neither run starts
    // that way.
    for (QPushButton* b : {btnCheckData, suiButton1})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnCheckData);
    buttons->addWidget(suiButton1);
    outer->addLayout(buttons);
    pgbBackup = new QProgressBar(this);
    pgbBackup->setObjectName(QStringLiteral("pgbBackup"));
    pgbBackup->setRange(0, 100);
    pgbBackup->hide();
    outer->addWidget(pgbBackup);
    connect(suiButton1, &QPushButton::clicked, this, &TfrmQTDaySale_Total::suiButton1Click);
    connect(btnCheckData, &QPushButton::clicked, this, &TfrmQTDaySale_Total::btnCheckDataClick);
    resize(460, 260);
}

void TfrmQTDaySale_Total::showProgress(int percent) {
    pgbBackup->show();
    pgbBackup->setValue(percent);
    pgbBackup->repaint();
}

void TfrmQTDaySale_Total::hideProgress() {
    pgbBackup->hide();
}

void TfrmQTDaySale_Total::suiButton1Click() {
    RunDaySaleClosing(this);
}

void RunDaySaleClosing(TfrmQTDaySale_Total* dialog) {
    // The mode alone decides whether the outcome is said. A null dialog in any other mode loses
    // the bar but still gets the messages.
    const bool attended = intUnattendedMode != 1;
    // Dropping the dialog here lets the code below test the pointer alone before it touches the
    // bar.
    if (!attended) dialog = nullptr;
    DaySaleClosingOptions options;
    options.allowNegative = blnMinusStorage;
    options.operatorName = strCurUserName;
    if (dialog) options.progress = [dialog](int percent) { dialog->showProgress(percent); };
    const QString title =
        QStringLiteral("【") + TranslateText(QStringLiteral("零售数据日结")) + QStringLiteral("】");
    DaySaleClosingResult result;
    try {
        // Lives only as long as the closing call: on an exception it is destroyed before the
        // handler below runs, so it is gone by the time a message waits for an answer.
        const DaySaleClosingRunning running;
        result = DaySaleClosing(MainConnection(), options);
    } catch (const std::exception& e) {
        if (dialog) dialog->hideProgress();
        // A lost connection has been reported by then, so neither the log entry nor a second
        // message is tried.
        if (ReportedAsLostConnection(e)) return;
        // Unattended, nobody may be there: the action log keeps the reason,
        // and the next operator who logs in is told.
        if (!attended) {
            try {
                LogUnattendedDaySaleClosingFailure(MainConnection(), strCurUserName, ExceptionText(e));
            } catch (const DbError& lost) {
                // Any other database error while logging is dropped, so that the message below
                // still gives the reason the closing failed.
                if (ReportedAsLostConnection(lost)) return;
            }
        }
        // Said after the rollback, attended or not.
        ShowInfo(title + TranslateText(QStringLiteral("失败")) + QStringLiteral("！") +
                 TranslateText(QStringLiteral("出错原因")) + QStringLiteral(":") + ExceptionText(e));
        return;
    }
    // A run that found nothing to close leaves no success entry.
    if (!result.nothingToClose()) LogDaySaleClosingSuccess(MainConnection(), strCurUserName);
    if (dialog) dialog->hideProgress();
    if (!attended) return;
    if (result.nothingToClose())
        ShowInfo(QStringLiteral("没有汇总的零售数据。"));
    else
        ShowInfo(title + TranslateText(QStringLiteral("成功")));
}

void TfrmQTDaySale_Total::btnCheckDataClick() {
    // Declared outside the try block because the list window reads it after the check; it must
    // outlive that window.
    DataSet shortfalls;
    RetailDataCheckResult r;
    // Comes before the check's first step of 20, so the bar is seen while the first queries run.
    showProgress(10);
    try {
        r = CheckRetailData(MainConnection(), blnMinusStorage, &shortfalls,
                            [this](int percent) { showProgress(percent); });
    } catch (const std::exception& e) {
        hideProgress();
        ReportActionError(e);
        return;
    }
    if (r.noOpenSales) {
        hideProgress();
        ShowInfo(QStringLiteral("没有汇总的零售数据。"));
        return;
    }
    for (const QString& finding : r.findings)
        ShowInfo(finding);
    // When negative stock is allowed the list was never opened, so stockChecked is tested first.
    if (r.stockChecked && !shortfalls.isEmpty()) {
        auto* list = new TfrmQTSaleCheck(this);
        list->setShortfalls(&shortfalls);
        // Blocks until the list is closed; the window is then deleted while the rows it borrows
        // still exist.
        list->exec();
        delete list;
    }
    // Reached with or without findings: the closing message says that the check has ended, not
    // that it found nothing.
    showProgress(100);
    ShowInfo(QStringLiteral("【") + TranslateText(QStringLiteral("检查零售数据")) + QStringLiteral("】") +
             TranslateText(QStringLiteral("完毕")) + QStringLiteral("！"));
    hideProgress();
}
