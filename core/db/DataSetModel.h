#pragma once
// A table model over a DataSet for QTableView and our grid widget: one column
// per field (or per name of a given field list), the visible rows in the
// dataset's order. Display text is exact (a Decimal shows its exact digits,
// as DecimalDisplayText writes them; a date-time at midnight shows the date alone); edits write through
// DataSet::setValue on the row they touch. The model follows the dataset's
// signals; while the dataset's controls are disabled it holds still and then
// resets once.

#include "core/db/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <exception>

// Whether a column holds money by its name: an amount, a price (a level's
// price too, "SPriceLevel1"), a cost, a settled or adjusted sum.
bool IsMoneyFieldName(const QString& fieldName);
// A decimal as a grid shows it, alike whatever scale the column is stored or
// summed with: money with two places (more only where the value has them),
// anything else (quantities, rates) without trailing zeros.
QString DecimalDisplayText(const Decimal& value, const QString& fieldName);

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);
    // Only the named fields, in this order (names compared without case; a
    // name the dataset lacks shows an empty column).
    DataSetModel(DataSet* dataSet, const QStringList& fieldNames, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_ds; }
    // Empty = every field of the dataset.
    void setFieldNames(const QStringList& fieldNames);
    QStringList fieldNames() const { return m_names; }
    // The dataset field shown in a column, or -1.
    int fieldOfColumn(int column) const;
    int columnOfField(const QString& fieldName) const;
    // Why the last setData refused a value (too long, not a number...).
    QString lastError() const { return m_lastError; }
    // The failure itself, so the view can hand a lost connection to the
    // program's reconnection instead of showing it as a refused value.
    std::exception_ptr lastFailure() const { return m_lastFailure; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  private:
    void connectDataSet();
    void resolveColumns();
    void onAboutToReset();
    void onReset();

    QPointer<DataSet> m_ds;
    QStringList m_names;    // as given; empty = all fields
    QVector<int> m_columns; // column -> field index (-1 when missing)
    bool m_resetting = false;
    QString m_lastError;
    std::exception_ptr m_lastFailure;
};
