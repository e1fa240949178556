#pragma once
// The lists of what the tills download or book against: shops, counters,
// cashiers, member and stored-value cards, card levels, point bands and the
// stored-value top-ups. Each is a base-data list with its record editor; the
// shop, cashier and card editors are the base data's. What the tills download
// by change number gets a new one with every save (the record editor takes
// it), and a top-up moves its card's balance in the saving transaction.

#include "backoffice/basedata/BaseDataEdit.h"
#include "core/db/Decimal.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"

class QPushButton;
class TsuiDBEdit;
class TsuiDBLookupCombo;
class TsuiDBDateEdit;

// ---- shops, counters, cashiers ---------------------------------------------------------------

class TfrmShopInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmShopInfo(QWidget* owner = nullptr);
};

class TfrmShopTemEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmShopTemEdit(QWidget* owner = nullptr);
    TsuiDBEdit *suidbShopTemCode, *suidbShopTemNAme;
    TsuiDBLookupCombo* suidbShop;
    DataSet* dtsShop;
    void IniForm() override;

  protected:
    bool CheckFields() override;
    QWidget* CodeEdit() const override { return suidbShopTemCode; }
};

class TfrmShopTemInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmShopTemInfo(QWidget* owner = nullptr);
};

// Deleting a cashier takes his till rights with him, in the same transaction.
class TfrmCashierInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmCashierInfo(QWidget* owner = nullptr);

  protected:
    void DeleteRecord(Connection& c, const QString& key) override;
};

// ---- cards, levels, bands --------------------------------------------------------------------

// Opens on the card the desktop's alarm handed over (strPresetWhere), if any.
class TfrmCardsInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmCardsInfo(QWidget* owner = nullptr);
};

// A save whose checks and failure texts differ from the common editor's:
// a duplicate says "保存失败，已存在相同编号", any other failure
// "保存失败！" with the reason.
class TfrmCheckedRecordEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    using TfrmRootSet::TfrmRootSet;
    void suibtSaveClick() override;

  protected:
    virtual bool CheckFields() = 0;
    virtual QWidget* FailureFocus() const = 0;
};

class TfrmCardTypeEdit : public TfrmCheckedRecordEdit {
    Q_OBJECT
  public:
    explicit TfrmCardTypeEdit(QWidget* owner = nullptr);
    TsuiDBEdit *suidbCardTypeCode, *suidbCardTypeNAme, *suidbCardTypeDiscount;

  protected:
    void FormShow() override;
    bool CheckFields() override;
    void PrepareRecord(Connection& c) override;
    QWidget* FailureFocus() const override { return suidbCardTypeCode; }
};

class TfrmCardType : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmCardType(QWidget* owner = nullptr);
};

class TfrmCardDiscountEdit : public TfrmCheckedRecordEdit {
    Q_OBJECT
  public:
    explicit TfrmCardDiscountEdit(QWidget* owner = nullptr);
    TsuiDBEdit *suidbDownAmount, *suidbUpAmount, *suidbDiscount;

  protected:
    bool CheckFields() override;
    QWidget* FailureFocus() const override { return suidbDownAmount; }
};

class TfrmCardDiscount : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmCardDiscount(QWidget* owner = nullptr);
};

// ---- stored-value top-ups --------------------------------------------------------------------

class TfrmAddCardAmountEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmAddCardAmountEdit(QWidget* owner = nullptr);
    TsuiDBEdit *suidbCardNo, *suidbEndAmount, *suidbOperator, *suidbAddAmount;
    TsuiDBDateEdit* suidbAddDate;
    QPushButton* btSelectCard; // "......."
    // The top-up as stored when the editor opened it (no card, 0 for a new one).
    Decimal fltOldAmount;
    QString strOldCardsCode;

    void IniForm() override;
    void suibtSaveClick() override;
    // Finds the typed card among the stored-value cards, or lets the user pick one.
    void btSelectCardClick();

  protected:
    void PrepareRecord(Connection& c) override;
    void SaveDetails(Connection& c) override;

  private:
    void newRowDefaults();
    QString m_lookedUp; // the card text last looked up, so leaving the edit asks once
};

// Deleting a top-up takes its amount off the card, in the same transaction.
class TfrmAddCardAmount : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmAddCardAmount(QWidget* owner = nullptr);

  protected:
    void DeleteRecord(Connection& c, const QString& key) override;
};
