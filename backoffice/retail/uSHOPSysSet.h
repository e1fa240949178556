#pragma once
// The till parameters: the one row of QTSysSet that every till copies at a
// cashier's log-in (receipt texts and options, decimals, points, member
// discount and return rules). The dialog reads the row, or proposes the first
// receipt layout when there is none, and writes it back in one statement.

#include "core/db/Connection.h"
#include "core/ui/Root.h"

#include <QVariantMap>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The receipt layouts, stored as these keys whatever the language.
const QStringList& ReceiptLayoutKeys();
// The columns of QTSysSet the dialog edits, in the table's order.
const QStringList& TillParameterColumns();
// The stored row (lower-case column -> value); empty when there is none.
QVariantMap ReadTillParameters(Connection& c);
// Writes the row: updates the one there is, or inserts the first. Only the
// listed columns are written; missing ones keep their value (or default).
void SaveTillParameters(Connection& c, const QVariantMap& values);

class TfrmSHOPSysSet : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSHOPSysSet(QWidget* owner = nullptr);

    QLineEdit *suidbHeader, *suidbHeaderExplain, *suidbFooter, *suidbFooterExplain;
    QComboBox* suidbPrintContent;
    QCheckBox *suidbPrintDiscount, *suidbPrintVIPCards, *suidbPrintOrderNo, *suidbPrintDiscAmount,
        *suidbPrintPosEmployee;
    QLineEdit *suidbAmountPonit, *suidbPerAmount, *suiDBBackDays;
    QCheckBox *suidbSPNotDiscount, *suidbVIPNotDiscount, *suiDBDiscountAdd, *suiDBPrintTwo, *suiDBManuDownCX,
        *suiDBLowMinStock, *suiDBHasGuid, *suidbBack;
    QLabel *lblBackDays, *lblDays;
    QPushButton *suibtSave, *suibtCancel;

    void suibtSaveClick();
    void suidbBackClick();

  protected:
    void FormShow() override;

  private:
    // The values typed; a number field whose text is not a number stops the
    // reading: `refused` names it and gets that field's edit.
    QVariantMap typedValues(QString* refusal, QLineEdit** refused) const;
};
