#pragma once
// The master records the tills work with: member and stored-value cards,
// retail shops and cashiers with their till rights, each edited in its record
// editor, and the three selectors that pick them (and open the editors for
// adding and editing). Every save gives the row a new change number, by which
// the tills download what changed.
//
// What the tills keep is never written here: a card's balance, points and
// totals change only by the increments of top-ups and sales. Passwords are
// stored as salted hashes (core/Password.h); their boxes start empty, and an
// empty box while editing keeps the stored password.

#include "core/CashierRights.h"
#include "core/ui/NestedAdd.h"
#include "core/ui/RootSet.h"
#include "core/ui/uSelect.h"

#include <QVariantMap>
#include <array>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TsuiDBCheckBox;
class TsuiDBComboBox;
class TsuiDBDateEdit;
class TsuiDBEdit;
class TsuiDBLookupCombo;

// ---- cards -------------------------------------------------------------------------------------

// The card type whose cards hold a balance.
inline const QString kStoredValueCardType = QStringLiteral("储值卡");
// The discount method whose discount rate is asked for.
inline const QString kFixedDiscountSalesType = QStringLiteral("固定折扣");

class TfrmCardsInfoEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmCardsInfoEdit(QWidget* owner = nullptr);

    QLabel *lblCardNo, *lblHoldName, *lblCardType, *lblSalesType, *lblDiscount, *lblPassword, *lblSex,
        *lblSendDate, *lblBeginDate, *lblBirthDate, *lblTelephone, *lblPostNo, *lblAddress, *lblIDCardType,
        *lblIDCardNo, *lblSendOperator, *lblAmount, *lblTotalSaleCount, *lblTotalSaleAmount;
    TsuiDBEdit *suidbCardNo, *suidbHoldName, *suidbDiscount, *suidbTelephone, *suidbPostNo, *suidbAddress,
        *suiDBIDCardNo, *suidbSendOperator, *suidbAmount, *suidbTotalSaleCount, *suidbTotalSaleAmount;
    QLineEdit* suidbPassword; // never bound: the stored hash is not shown
    TsuiDBComboBox *cmbCardType, *cmbSalesType, *cmbSex, *cmbIDCardType;
    TsuiDBDateEdit *siudbSendDate, *suidbBeginDate, *suidbBirthDate;
    TsuiDBCheckBox* suidbchkStop;

    void IniForm() override;
    void suibtSaveClick() override;
    bool HasUnsavedChanges() const override;
    void SetEditControlsEnabled() override;

  protected:
    void PrepareRecord(Connection& c) override;
    void SaveDetails(Connection& c) override;

  private:
    void loadCardTypes();
    void newRowDefaults();
    // The discount rate shows for the fixed discount only; the balance for stored-value cards only.
    void applyVisibility();
    // The operator chose another card type: a card without a discount takes the type's.
    void cardTypeChanged();
    QVariantMap m_defaults;    // what a new row was given (lower-case field -> text)
    QVariantMap m_keptAtOpen;  // the tills' columns as read (lower-case field -> value)
    QString m_pendingPassword; // the hash to write; null: keep the stored one
    int m_hook = -1;
};

// ---- shops ---------------------------------------------------------------------------------------

class TfrmShopInfoEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmShopInfoEdit(QWidget* owner = nullptr);

    // The store editor that "新增" opens; without one the button does nothing.
    static RecordEditorMaker StoreEditorMaker;

    QLabel *lblCode, *lblName, *lblStore, *lblMemo;
    TsuiDBEdit *suidbCode, *suidbName, *suidbMemo;
    TsuiDBLookupCombo* cmbStore;
    QPushButton* suibtAddStore; // "新增"
    TsuiDBCheckBox* suidbchkIsRegist;
    DataSet* dtsStore;

    void IniForm() override;
    void suibtSaveClick() override;
    bool HasUnsavedChanges() const override;
    void SetEditControlsEnabled() override;
    // Adds a store in place; the shop takes the store saved, or keeps its own when none was.
    void AddStore();

  private:
    void openStores();
    QVariantMap m_defaults;
};

// ---- cashiers ------------------------------------------------------------------------------------

class TfrmCashierEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmCashierEdit(QWidget* owner = nullptr);

    // The shop editor that "新增" opens (the shop editor unless replaced).
    static RecordEditorMaker ShopEditorMaker;

    QLabel *lblCode, *lblName, *lblPassword, *lblShop, *lblPremiumRate;
    TsuiDBEdit *suidbCode, *suidbName, *suidbPremiumRate;
    QLineEdit* suidbPassword; // never bound: the stored hash is not shown
    TsuiDBLookupCombo* cmbShop;
    QPushButton* suibtAddShop;                              // "新增"
    QGroupBox* grpRights;                                   // "收银员权限设置"
    std::array<QCheckBox*, kCashierRightCount> chkRights{}; // in the order of the rights' numbers
    QPushButton *suibtSelectAll, *suibtClearAll;            // "全选", "全清"
    QGroupBox* rgPremiumType;                               // hidden: "毛销售额" 0, "净销售额" 1
    QButtonGroup* grpPremiumType;
    DataSet* dtsShop;

    QCheckBox* RightBox(TCashierRight right) const { return chkRights[std::size_t(right) - 1]; }
    // The ticked rights, in the order of the boxes.
    QList<int> CheckedRights() const;
    void SetAllRights(bool on);
    // Adds a shop in place; the cashier takes the shop saved, or keeps its own when none was.
    void AddShop();

    void IniForm() override;
    void suibtSaveClick() override;
    bool HasUnsavedChanges() const override;
    void SetEditControlsEnabled() override;

  protected:
    void SaveDetails(Connection& c) override;

  private:
    void openShops();
    void showRights(const QList<int>& rights);
    QVariantMap m_defaults;
    QList<int> m_savedRights; // as read or last saved
    bool m_hasStoredPassword = false;
    QString m_pendingPassword; // the hash to write; null: keep the stored one
};

// ---- selectors -----------------------------------------------------------------------------------

class TfrmSelectCards : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectCards(QWidget* owner = nullptr);
};

class TfrmSelectQTShop : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectQTShop(QWidget* owner = nullptr);
};

class TfrmSelectCashier : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectCashier(QWidget* owner = nullptr);
};
