#pragma once
// "本单位信息": the company's number, name, contact data, organisation flag and
// barcode trimming lengths.

#include "backoffice/shell/AccountManager.h"
#include "core/ui/Root.h"

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class TfrmOrgan : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmOrgan(QWidget* owner = nullptr);

    // True when the organisation flag is in use and may not change.
    bool CheckUsedFlag();
    void IniForm() override;

    QLineEdit *suidbOrganNO, *suidbOrganCode, *suidbOrganName, *suidbTelephone, *suidbFax, *suidbLegMan,
        *suidbAddress, *suidbEmail, *suidbUrl;
    QPlainTextEdit* suidbMemo;
    QSpinBox *suiDBPre, *suiDBLast;

  public slots:
    void suidbSaveClick();

  protected:
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    OrganInfo collect() const;
};
