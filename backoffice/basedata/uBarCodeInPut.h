#pragma once
// The goods editor's barcode dialog: a new barcode and the unit it counts
// (base, small or large unit) are entered, or an existing one is only shown.
//
// The opener sets strBarCode, intBarType and blnEdit and calls exec(). With
// blnEdit the barcode and its unit may be entered: "确定[F5]" refuses an empty
// barcode and otherwise hands back the barcode and the unit's index (0 base,
// 1 small, 2 large unit). "取消[Esc]" empties strBarCode; Esc closes and
// leaves strBarCode as it was given. Without blnEdit nothing can change.

#include "core/ui/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmBarCodeInPut : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmBarCodeInPut(QWidget* owner = nullptr);

    // ---- in and out ----------------------------------------------------------------------
    QString strBarCode;
    int intBarType = 0; // 0 "基本单位", 1 "小件单位", 2 "大件单位"
    bool blnEdit = false;

    // ---- components ----------------------------------------------------------------------
    QLabel* lblBarCode;
    QLineEdit* suidbBarCode;
    QRadioButton *suiRadioButton1, *suiRadioButton2, *suiRadioButton3;
    QPushButton *suibtOK, *suibtCancel;

    void IniForm() override;
    void suibtOKClick();
    void suibtCancelClick();
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    QRadioButton* unitButton(int index) const;
};
