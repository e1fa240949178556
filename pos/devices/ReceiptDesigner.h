#pragma once
// The till's own dialog around the template designer: it edits a till
// template (receipt, sale reprint) and stores what the user saves in the
// data folder's SysFile/, where it wins over the template the program ships.

#include <QDialog>
#include <QString>

class Report;
class ReportDesigner;

namespace pos {

class TfrmReceiptDesigner : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmReceiptDesigner(QWidget* parent = nullptr);
    // The designer shows the report's template and fields; saving writes to savePath.
    void setReport(const Report& report, const QString& savePath);
    ReportDesigner* designer() const { return m_designer; }
    // Writes the edited template; false (after the error box) when it cannot.
    bool save();

  private:
    ReportDesigner* m_designer;
    QString m_savePath;
};

} // namespace pos
