#pragma once
// "PDA打印" (frmPDAPrint2): the hand-held print server's window. It listens
// while it is open on the address and port kept in ConfigServer.ini (section
// "服务器配置"), logs a line per request, saves new settings ("保存设置") and
// opens the designer on a kind's template with that kind's first document as
// sample data ("修改打印样式"). The server itself is PdaPrintServer.

#include "backoffice/warehouse/PdaPrint.h"
#include "core/ui/Root.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmPDAPrint2 : public TfrmRootMDI {
    Q_OBJECT
  public:
    explicit TfrmPDAPrint2(QWidget* owner = nullptr);

    void IniForm() override;
    void suiButton1Click(); // "保存设置"
    void spbtSaveClick();   // "修改打印样式"
    PdaPrintServer* server() const { return m_server; }

    QLineEdit* suiEdit1; // "主机IP"
    QLineEdit* suiEdit2; // "主机端口"
    QPushButton* suiButton1;
    QPlainTextEdit* Memo1;   // the log
    QComboBox* suiComboBox1; // "选择打印样式"
    QPushButton* spbtSave;

  private:
    bool startServer(const QString& ip, const QString& port, QString* error);
    void addLog(const QString& line);
    PdaPrintServer* m_server;
};
