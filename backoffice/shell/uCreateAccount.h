#pragma once
// "帐套选项": the account creation page (a new account from the template, the
// demonstration data, New.dat of the roll-over, or an attached database file)
// and the account options page.

#include "backoffice/shell/AccountManager.h"
#include "core/ui/Root.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

class TfrmCreateAccount : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmCreateAccount(QWidget* owner = nullptr, int page = 0);

    enum Page { TabSheet1 = 0, TabSheet2 = 1 };
    void setPage(int page);
    int page() const;

    // The names of the account this dialog created; empty until a creation succeeded.
    QString AccountName, DBName;
    int CreatedAccountNo = 0;

    // The name checks; a refusal shows its message and focuses the edit.
    bool CheckAccount(const QString& accountName, const QString& dbName);
    // Registers a database as an account (the directory routine).
    bool insetToAccount(const QString& accountName, const QString& dbName, const QString& dataFolder);
    void IniForm() override;

    QStackedWidget* PageControl1 = nullptr;
    QLineEdit* suiedtAccountName = nullptr;
    QLineEdit* suiedtDBName = nullptr;
    QRadioButton* suichkEmpty = nullptr;
    QRadioButton* suichkDemo = nullptr;
    QCheckBox* suichkVista = nullptr;
    QPushButton* suibtNext = nullptr;

    QCheckBox* suidbchkMiStorage = nullptr;
    QCheckBox* suidbUsesOA = nullptr;
    QCheckBox* suidbchkUCostSale = nullptr;
    QCheckBox* suidbchkPrintPrivew = nullptr;
    QCheckBox* suidbchkBirthAlarm = nullptr;
    QSpinBox* suidbeBDay = nullptr;
    QLineEdit* suiCpriceX = nullptr;
    QLineEdit* suiCPriceY = nullptr;
    QButtonGroup* suiSaleGetType = nullptr;
    QButtonGroup* suiBuyGetType = nullptr;
    QSpinBox* suiOrderNo = nullptr;
    QLabel* lblOrderNo = nullptr;
    QCheckBox* suidbchkPosFlag = nullptr;
    QComboBox* suicmbGetBillType = nullptr;
    QComboBox* suicmbStoreType = nullptr;
    QPushButton* suibtOK = nullptr;

  public slots:
    void suibtNextClick();
    void suibtOKClick();
    void suidbchkPosFlagClick(bool checked);
    void suicmbGetBillTypeChange(int index);

  protected:
    void FormShow() override;

  private:
    void loadOptions(int accountNo, bool birthAlarmOn);
    AccountOptions m_options;
    bool m_notAdmin = false;
};

// The account that the options page edits is the current one: its options
// become the shared globals.
void RefreshAccountSet(Connection& msdb, int accountNo);
