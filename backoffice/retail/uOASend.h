#pragma once
// "OA发送": an internal message to chosen operators. Every operator of the
// account is available; the chosen ones receive the message, one row each,
// written in one transaction. The dialog stays open for the next message.

#include "core/ui/Root.h"

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmOASend : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmOASend(QWidget* owner = nullptr);

    void IniForm() override;

    DataGrid* DBGSource; // "系统操作员列表"
    DataGrid* DBGDst;    // "信息接收员列表"
    DataSet* dtsSource;
    DataSet* dtsdst;
    QPushButton *suiBtMoveleft, *suiBtMoveleftAll, *suiBtMoveright, *suiBtMoverightAll;
    QPushButton* suiButton1; // "发 送"
    QPushButton* suiButton2; // "退 出"
    QLineEdit* edtSubject;
    QPlainTextEdit* EdtMsg;

    // Reopens both lists: every operator available, nobody chosen.
    void OpenLists();
    // Moves the current row (or every row) to the other list.
    void MoveOperator(bool toRecipients, bool all);
    // "发 送". True when the message was written.
    bool Send();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
