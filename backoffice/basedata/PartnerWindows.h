#pragma once
// Clients and suppliers: their lists beside the category tree, with a quick
// search and the report shortcuts; their record editors; their selectors; and
// the client levels' plain list and editor. One list and one editor serve
// both partners, configured by the partner's description (PartnerData.h); the
// client classes add what only clients have.

#include "backoffice/basedata/EditorPages.h"
#include "backoffice/basedata/PartnerData.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/uSelect.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TsuiDBComboBox;
class TsuiDBEdit;
class TsuiDBLookupCombo;

// ---- the editors ------------------------------------------------------------------------------

// One client or supplier on three pages: basic data, other data (credit,
// price level, bank) and opening data. An empty code becomes the next free
// code of the partner's width before anything is checked. The opening amount
// moves the running balance by its change, as an increment, so postings that
// documents make while the editor is open stay in the balance.
class TfrmPartnerEdit : public TfrmPagedEdit {
    Q_OBJECT
  public:
    TfrmPartnerEdit(const PartnerKind& kind, QWidget* owner);
    const PartnerKind& kind() const { return m_kind; }

    QTabWidget* pgcPages;
    QWidget *tsBasic, *tsOther, *tsOpening;
    TsuiDBEdit *suidbCode, *suidbName;
    TsuiDBEdit* suiType;     // the category's name; picked with btType
    TsuiDBEdit* suiEmployee; // the salesperson's name; picked with btEmployee
    QPushButton *btType, *btEmployee;
    QLabel* lblPriceLevel;
    TsuiDBComboBox* cmbPriceLevel;
    QLabel* lblAccounType;
    TsuiDBComboBox* cmbAccounType; // kept hidden

    void IniForm() override;
    void suibtSaveClick() override;
    // Picks the category in the partner's category tree (not in view mode).
    void btTypeClick();
    // Picks a salesperson (an employee with CountermanFlag 1; not in view mode).
    void btEmployeeClick();

  protected:
    void PrepareRecord(Connection& c) override;
    void SaveDetails(Connection& c) override;
    // The fields of the kind (the client adds its own) and the pages' captions.
    virtual QVector<PageField> PartnerFields() const;
    virtual QStringList PageCaptions() const;
    // The price-level items after the blank one: four captions.
    virtual QStringList PriceLevelCaptions() const;
    // Makes the pages and controls; the concrete editor's constructor calls it.
    void Build();

  private:
    const PartnerKind& m_kind;
    // What this save moves the running balance by (PrepareRecord, under the lock).
    Decimal m_balanceShift;
};

// A client: the partner editor plus the legal representative, the client
// level, the new-client flag and the hidden details page; a new client
// carries the saving operator's visibility marker, written with the row.
class TfrmClientEdit : public TfrmPartnerEdit {
    Q_OBJECT
  public:
    explicit TfrmClientEdit(QWidget* owner = nullptr);

    QWidget* tsDetails; // "详细信息", hidden
    TsuiDBLookupCombo* suidbClientLevel;
    DataSet *dtsClientLevel, *dtsSource, *dtsStatus, *dtsCreditLevel, *dtsClientKind, *dtsIndustry;

    void IniForm() override;

  protected:
    void SaveDetails(Connection& c) override;
    QVector<PageField> PartnerFields() const override;
    QStringList PageCaptions() const override;
    QStringList PriceLevelCaptions() const override;
};

class TfrmSupplierEdit : public TfrmPartnerEdit {
    Q_OBJECT
  public:
    explicit TfrmSupplierEdit(QWidget* owner = nullptr);
};

// A client level: code and name, both required; the database decides on the rest.
class TfrmClientLevelEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmClientLevelEdit(QWidget* owner = nullptr);
    TsuiDBEdit *suidbLevelCode, *suidbLevelName;
    void IniForm() override;
    void suibtSaveClick() override;
};

// ---- the lists --------------------------------------------------------------------------------

// The clients or suppliers beside their category tree (in tree-code order). A
// click on a category shows the partners under it and presets it for the
// next addition. The quick search ("快速查询") finds partners whose code and
// name hold what was typed.
class TfrmPartnerInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    TfrmPartnerInfo(const PartnerKind& kind, QWidget* owner);
    const PartnerKind& kind() const { return m_kind; }

    QAction* bQuickSearch; // toggles the search panel
    QToolButton* suitbQuickSearch;
    QWidget* pnlQuickSearch;
    QLabel *lblSearchCode, *lblSearchName;
    QLineEdit *edtSearchCode, *edtSearchName;
    QPushButton* btQuickSearch; // "查 询"

    // Shows the partners whose code and name contain the typed texts (an
    // empty edit does not narrow); the first row becomes current.
    void QuickSearch();

  protected:
    void FormShow() override;

  private:
    const PartnerKind& m_kind;
};

// The clients. The operator's client visibility holds from the first opening.
class TfrmClientInfo : public TfrmPartnerInfo {
    Q_OBJECT
  public:
    explicit TfrmClientInfo(QWidget* owner = nullptr);
};

class TfrmSupplierInfo : public TfrmPartnerInfo {
    Q_OBJECT
  public:
    explicit TfrmSupplierInfo(QWidget* owner = nullptr);
};

// The client levels: a plain list; a level that clients use is not deleted.
class TfrmClientLevelInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmClientLevelInfo(QWidget* owner = nullptr);
};

// ---- the selectors ----------------------------------------------------------------------------

// Picks a client; adds through the client editor but offers no edit.
class TfrmSelectClient : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectClient(QWidget* owner = nullptr);
};

class TfrmSelectSupplier : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectSupplier(QWidget* owner = nullptr);
};
