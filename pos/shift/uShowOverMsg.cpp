/*
 * Closes the current shift as soon as the dialog is shown, displays the resulting figures and
 * prints them on request. FormShow gets a ShiftSummary from CloseShift and fills the labels from
 * it; print() works from that same summary, so it relies on FormShow having succeeded. The closed
 * flag stops a second show from closing the shift again. A failed print leaves the dialog open for
 * another try.
 */
#include "pos/shift/uShowOverMsg.h"

#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "platform/device/DevicePort.h"
#include "platform/report/Report.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

// Every language value other than 1 gets the QTOver.frf template.
QString HandOverTemplatePath() {
    return QDir(ProgramSysFileDir()).filePath(intPosLanguage == 1 ? QStringLiteral("QTOverE.frf")
                                                                  : QStringLiteral("QTOver.frf"));
}

TfrmShowOverMsg::TfrmShowOverMsg(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmShowOverMsg")) {
    setWindowTitle(QStringLiteral("交班信息框"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one caption and value row to the grid and returns the value label, which starts empty
    // and is filled by FormShow. The row counter is captured by reference, so the order of the
    // calls below is the order on screen.
    auto pair = [&](const char* captionName, const char* caption, const char* valueName) {
        auto* c = new QLabel(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(captionName));
        auto* v = new QLabel(this);
        v->setObjectName(QString::fromLatin1(valueName));
        // Set on the labels that show data, not on the captions.
        v->setProperty("tessNoTranslate", true);
        grid->addWidget(c, row, 0, Qt::AlignRight);
        grid->addWidget(v, row, 1);
        ++row;
        return v;
    };
    lblCashierName = pair("Label1", "收银员:", "lblCashierName");
    lblOnAmount = pair("Label2", "当班钱箱金额:", "lblOnAmount");
    lblSaleAmount = pair("Label3", "总计销售额:", "lblSaleAmount");
    lblGetAmount = pair("Label4", "提款金额:", "lblGetAmount");
    lblOverAmount = pair("Label5", "交班钱箱金额:", "lblOverAmount");
    lblTimeTotal = pair("Label6", "总计收银时间:", "lblTimeTotal");
    layout->addLayout(grid);
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setProperty("tessNoTranslate", true);
    layout->addWidget(lblTime, 0, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    btnPrint = new QPushButton(QStringLiteral("打印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, [this] { print(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(360);
}

void TfrmShowOverMsg::FormShow() {
    TfrmRootDialog::FormShow();
    // After a failed close the flag is still false, so showing the window again makes another
    // attempt.
    if (closed) return;
    if (ReadIniString(strPosIniFile, QStringLiteral("HardWareSet"), QStringLiteral("HaveCashBox")) ==
        QLatin1String("Y"))
        OpenCashDrawer();
    // One moment serves both the time label and the row's OverTime, so the slip and the database
    // agree.
    const QDateTime now = QDateTime::currentDateTime();
    lblCashierName->setText(strPosCashierName);
    lblTime->setText(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    try {
        // Offline a null server is passed, and CloseShift then keeps the running totals of the
        // local row.
        summary = CloseShift(TDMFM::instance().conClient, strPosIniFile, now,
                             blnPosOnLine == 1 ? &TDMFM::instance().conServer : nullptr);
        // Set right after CloseShift returns and before the settings write, because the row is
        // closed by then whatever happens to that write.
        closed = true;
        // TfrmGetBoxMoney offers this amount as the opening cash of the next shift.
        WriteIniString(strPosIniFile, QStringLiteral("SysSet"), QStringLiteral("OnverBoxAmount"), summary.overAmount);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败！"), ExceptionText(e));
        return;
    }
    lblOnAmount->setText(summary.onAmount);
    lblSaleAmount->setText(summary.saleAmount);
    lblGetAmount->setText(summary.getAmount);
    lblOverAmount->setText(summary.overAmount);
    lblTimeTotal->setText(summary.timeTotal);
}

void TfrmShowOverMsg::print() {
    const QString hw = QStringLiteral("HardWareSet");
    try {
        // PrintModel "1" prints through the report template. Otherwise plain text goes to the
        // printer port, provided HavePrinter is "Y"; with neither, nothing is printed and the
        // dialog simply closes.
        if (ReadIniString(strPosIniFile, hw, QStringLiteral("PrintModel")) == QLatin1String("1")) {
            QFile f(HandOverTemplatePath());
            if (!f.open(QIODevice::ReadOnly)) throw DeviceError(f.fileName() + QStringLiteral(": ") + f.errorString());
            DataSet dtsOVerMsg;
            // The template works on the stored row, looked up by the number kept in the summary.
            dtsOVerMsg.open(TDMFM::instance().conClient, QStringLiteral("SELECT * FROM QTOnOverOrder WHERE OrderNo=?"),
                            {summary.shiftNo});
            Report report;
            report.loadFromBytes(f.readAll());
            report.data.addDataset(QStringLiteral("dtsOVerMsg"), dtsOVerMsg);
            SetReceiptVariables(report);
            // The duration is not among the columns CloseShift reads but is computed by it, so the
            // template receives it as a variable.
            report.setVariable(QStringLiteral("TimeTotal"), summary.timeTotal);
            // A false result skips the close below and leaves the dialog open.
            if (!report.showOrPrint(false, this)) return;
        } else if (ReadIniString(strPosIniFile, hw, QStringLiteral("HavePrinter")) == QLatin1String("Y")) {
            WriteTextToPort(ReadIniString(strPosIniFile, hw, QStringLiteral("PrintPort")),
                            HandOverSlipLines(strPosCashierName, summary, lblTime->text()), strPosIniFile);
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印失败！"), ExceptionText(e));
        return;
    }
    close();
}

} // namespace pos
