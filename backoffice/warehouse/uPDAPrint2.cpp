/*
 * Runs the window around a print server for hand-held devices: the constructor builds the widgets
 * and the server, IniForm reads the saved address and port and starts listening, and the save
 * button restarts the server with what was typed. Requests arrive as text lines and are answered
 * over the form's own database connection, while the server's log lines are appended to the memo.
 * Both ways of starting go through startServer, which checks the port first. The second button is
 * independent of the server and edits a print template file in the designer.
 */
#include "backoffice/warehouse/uPDAPrint2.h"

#include "backoffice/reports/ReportDesign.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {
const char* const kPdaSection = "服务器配置";
} // namespace

TfrmPDAPrint2::TfrmPDAPrint2(QWidget* owner) : TfrmRootMDI(owner, QStringLiteral("frmPDAPrint2")) {
    setWindowTitle(QStringLiteral("PDA打印"));
    // The server is a child of the window, so Qt deletes it with the window and the captured this
    // stays valid for as long as requests can arrive.
    m_server = new PdaPrintServer(
        [this](const QString& line) { return ProcessPDARequest(FormConnection(), line); }, this);
    connect(m_server, &PdaPrintServer::logLine, this, &TfrmPDAPrint2::addLog);

    auto* layout = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(left);
    auto* ipLabel = new QLabel(QStringLiteral("主机IP"), left);
    ipLabel->setObjectName(QStringLiteral("Label1"));
    suiEdit1 = new QLineEdit(left);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    auto* portLabel = new QLabel(QStringLiteral("主机端口"), left);
    portLabel->setObjectName(QStringLiteral("Label2"));
    suiEdit2 = new QLineEdit(left);
    suiEdit2->setObjectName(QStringLiteral("suiEdit2"));
    suiButton1 = new QPushButton(QStringLiteral("保存设置"), left);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    grid->addWidget(ipLabel, 0, 0);
    grid->addWidget(suiEdit1, 1, 0);
    grid->addWidget(portLabel, 2, 0);
    grid->addWidget(suiEdit2, 3, 0);
    grid->addWidget(suiButton1, 4, 0);
    // The empty row 5 takes the spare height, which keeps the fields together at the top.
    grid->setRowStretch(5, 1);
    left->setFixedWidth(200);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setProperty("tessNoTranslate", true);
    middle->addWidget(left);
    middle->addWidget(Memo1, 1);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    auto* styleLabel = new QLabel(QStringLiteral("选择打印样式"), this);
    styleLabel->setObjectName(QStringLiteral("Label3"));
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    // Items go in the order of PdaPrintKinds(), so a combo index is also an index into that list.
    // IniForm and spbtSaveClick rely on this; sorting or filtering the combo would pair captions
    // with the wrong kind.
    for (const PdaPrintKind& k : PdaPrintKinds())
        suiComboBox1->addItem(k.caption, k.table);
    suiComboBox1->setCurrentIndex(0);
    spbtSave = new QPushButton(QStringLiteral("修改打印样式"), this);
    spbtSave->setObjectName(QStringLiteral("spbtSave"));
    bottom->addWidget(styleLabel);
    bottom->addWidget(suiComboBox1);
    bottom->addWidget(spbtSave);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    resize(640, 420);

    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });
    connect(spbtSave, &QPushButton::clicked, this, [this] { RunAction([this] { spbtSaveClick(); }); });
}

void TfrmPDAPrint2::IniForm() {
    TfrmRootMDI::IniForm();
    // The combo's items are system texts: shown translated, chosen by their table.
    for (int i = 0; i < suiComboBox1->count(); ++i)
        suiComboBox1->setItemText(i, TranslateText(PdaPrintKinds().at(i).caption));
    const QString ip = ReadIniString(strIniFileName, QString::fromUtf8(kPdaSection), QStringLiteral("IP"));
    const QString port =
        ReadIniString(strIniFileName, QString::fromUtf8(kPdaSection), QStringLiteral("Port"));
    // With either setting missing the server is not started and both fields stay blank; the user
    // can fill them in and press the save button.
    if (ip.isEmpty() || port.isEmpty()) {
        ShowInfo(QStringLiteral("请设置IP和端口！"));
        return;
    }
    suiEdit1->setText(ip);
    suiEdit2->setText(port);
    QString error;
    // A failed start at opening goes to the log rather than a message box, and the window stays
    // usable for correcting the settings.
    if (!startServer(ip, port, &error)) addLog(TranslateText(QStringLiteral("出错原因：")) + error);
}

// Returns false with the reason in *error, which must not be null because it is written without a
// check.
bool TfrmPDAPrint2::startServer(const QString& ip, const QString& port, QString* error) {
    bool number = false;
    const uint value = port.trimmed().toUInt(&number);
    // The range is checked before the cast to 16 bits, which would otherwise wrap: 70000 would
    // become port 4464. Text such as "abc" fails the conversion, and 0 is refused too.
    if (!number || value == 0 || value > 65535) {
        // A bad port also stops a server still running on earlier settings, so it does not go on
        // listening there while the user is told of an error.
        m_server->stop();
        *error = TranslateText(QStringLiteral("请输入Port")) + QStringLiteral(": ") + port;
        return false;
    }
    return m_server->start(ip, quint16(value), error);
}

void TfrmPDAPrint2::suiButton1Click() {
    if (suiEdit1->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入IP"));
        suiEdit1->setFocus();
        return;
    }
    if (suiEdit2->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请输入Port"));
        suiEdit2->setFocus();
        return;
    }
    QString error;
    // The server is started before anything is written, so the order of these two steps decides
    // what the next opening of the window reads.
    if (!startServer(suiEdit1->text().trimmed(), suiEdit2->text().trimmed(), &error)) {
        // The file keeps the settings that worked.
        ShowInfo(TranslateText(QStringLiteral("出错原因：")) + error);
        return;
    }
    WriteIniString(strIniFileName, QString::fromUtf8(kPdaSection), QStringLiteral("IP"),
                   suiEdit1->text().trimmed());
    WriteIniString(strIniFileName, QString::fromUtf8(kPdaSection), QStringLiteral("Port"),
                   suiEdit2->text().trimmed());
}

void TfrmPDAPrint2::spbtSaveClick() {
    const int at = suiComboBox1->currentIndex();
    if (at < 0 || at >= PdaPrintKinds().size()) return;
    const PdaPrintKind& kind = PdaPrintKinds().at(at);
    // The table name comes from the fixed list of kinds, not from typed text, so it can be put
    // into the SQL directly. MIN over an empty table gives NULL, which becomes an empty order
    // number.
    Connection& c = FormConnection();
    // The kind's first document is the designer's sample data (none: empty data).
    const QString first = c.scalar(QStringLiteral("SELECT MIN(OrderNo) FROM %1").arg(kind.table)).toString();
    DataSet main, detail, detailCS;
    OpenPdaDocument(c, kind, first, main, detail, detailCS);
    const QString path = PdaTemplatePath(kind.windowName);
    QFile file(path);
    // The exception leaves through the RunAction wrapper that the constructor puts around this
    // click.
    if (!file.open(QIODevice::ReadOnly)) throw DbError(path + QStringLiteral(": ") + file.errorString());
    Report report;
    report.loadFromBytes(file.readAll());
    report.data.addDataset(QStringLiteral("dtsMain"), main);
    report.data.addDataset(QStringLiteral("frDBDataSet1"), detail);
    report.data.addDataset(QStringLiteral("frDBDataSet2"), detailCS);
    ReportDesignerDialog dialog(this);
    dialog.designer()->setTemplate(report.layout);
    dialog.designer()->setFields(report.data);
    // The path is captured by value. QSaveFile writes to a temporary file and replaces the
    // template at commit, so a failed open, write or commit leaves the old template as it was.
    dialog.onSave = [path](const ReportLayout& layout) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(layout.toBytes()) < 0 || !out.commit()) {
            ShowError(QStringLiteral("保存失败！"), path + QStringLiteral(": ") + out.errorString());
            return false;
        }
        return true;
    };
    // exec() blocks until the designer is closed, so the local report and its three data sets
    // outlive their use.
    dialog.exec();
}

void TfrmPDAPrint2::addLog(const QString& line) {
    Memo1->appendPlainText(line);
}
