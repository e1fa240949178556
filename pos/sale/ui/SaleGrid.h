#pragma once
// The read-only grids of the till's selling windows: a table over a dataset
// with chosen columns and their captions (shown in the till's language),
// whole-row selection, and the dataset's current row following the grid.

#include "core/db/DataSetModel.h"

#include <QPair>
#include <QVector>

class QTableView;

namespace pos {

struct GridCaption {
    const char* field;
    const char* caption; // Chinese; translated when shown
    bool shown = true;
};

class CaptionedModel : public DataSetModel {
    Q_OBJECT
  public:
    CaptionedModel(DataSet* ds, const QVector<GridCaption>& columns, QObject* parent);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A yes/no field shows as a tick box, not as the words "true" and "false".
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Changes a column's caption (Chinese; translated when shown).
    void setCaption(int section, const char* caption);

  private:
    QVector<GridCaption> m_columns;
};

// A grid over the dataset: read-only, whole rows, the dataset's current row
// following the grid's and the grid's the dataset's.
QTableView* MakeSaleGrid(QWidget* parent, const char* name, DataSet& ds, const QVector<GridCaption>& columns);

} // namespace pos
