#pragma once
// "参数设置": the till's devices (receipt printer, pole display, cash drawer)
// in section HardWareSet of the settings file, and the receipt's texts and
// switches in section Options. Each device has a test button that saves first.

#include "pos/Root.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace pos {

class TfrmQTSystemSet : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmQTSystemSet(QWidget* owner = nullptr);

    QGroupBox *grpDevices, *grpPrint;
    QCheckBox *suiChkPrinter, *suiChkScreen, *suiChkCashBox;
    QComboBox *suiCmbPrintPort, *suiCmbPrintType, *suiCmbPageType, *suiCmbScreenType, *suiCmbScreenPort,
        *suiCmbBoxPort, *suiCmbBoxCommand;
    QPushButton *btnTestScreen, *btnTestCashBox;
    QLineEdit *suiEdtHeader, *suiEdtHeaderExplain, *suiEdtFooter, *suiEdtFooterExplain;
    QComboBox* suiCmbPrintContent;
    QCheckBox *suiChkDiscount, *suiChkCardNo, *suiChkOrderNo, *suiChkDisAmount, *suiChkPOSEmployee;
    QPushButton *btnOK, *btnCancel;

    // Writes every key of the dialog to the settings file.
    void SaveTillSettings();
    // The drawer command choices of a drawer port ("0", "1", "2").
    static QStringList DrawerCommandChoices(const QString& boxPort);

  protected:
    void FormShow() override;

  private:
    void loadSettings();
    void enableDevices();
    void refillCommands();
    void testScreen();
    void testCashBox();
};

} // namespace pos
