/*
 * Hosts one template designer in a dialog and writes its content to the path that setReport
 * stored. A save request from the designer and a direct call of save() take the same way, so
 * setReport has to run before either.
 */
#include "pos/devices/ReceiptDesigner.h"

#include "core/Messages.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QVBoxLayout>

namespace pos {

TfrmReceiptDesigner::TfrmReceiptDesigner(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmReceiptDesigner"));
    setWindowTitle(QStringLiteral("报表设计"));
    auto* layout = new QVBoxLayout(this);
    m_designer = new ReportDesigner(this);
    layout->addWidget(m_designer);
    connect(m_designer, &ReportDesigner::saveRequested, this, [this] { save(); });
    resize(1000, 700);
}

void TfrmReceiptDesigner::setReport(const Report& report, const QString& savePath) {
    m_savePath = savePath;
    m_designer->setTemplate(report.layout);
    m_designer->setFields(report.data);
}

bool TfrmReceiptDesigner::save() {
    QDir().mkpath(QFileInfo(m_savePath).absolutePath());
    QSaveFile f(m_savePath);
    // The chain stops at the first step that fails. QSaveFile replaces the target only in
    // commit(), so a failed save leaves the earlier template as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(m_designer->reportTemplate().toBytes()) < 0 || !f.commit()) {
        ShowError(QStringLiteral("保存失败！"), m_savePath + QStringLiteral(": ") + f.errorString());
        return false;
    }
    m_designer->setModified(false);
    return true;
}

} // namespace pos
