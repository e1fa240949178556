/*
 * Shows a dataset as a read-only table whose columns, captions and hidden flags come from one list
 * of GridCaption. The model hands the field names to its base class in list order, so a column
 * number indexes the list and the table alike. MakeSaleGrid builds view and model together and
 * ties their current rows both ways through signals, which hold a reference to the dataset, so the
 * dataset must outlive the grid.
 */
#include "pos/sale/ui/SaleGrid.h"

#include "core/Language.h"

#include <QHeaderView>
#include <QTableView>

namespace pos {

namespace {
QStringList fieldsOf(const QVector<GridCaption>& columns) {
    QStringList names;
    for (const GridCaption& c : columns)
        names << QString::fromLatin1(c.field);
    return names;
}
} // namespace

CaptionedModel::CaptionedModel(DataSet* ds, const QVector<GridCaption>& columns, QObject* parent)
    : DataSetModel(ds, fieldsOf(columns), parent), m_columns(columns) {}

QVariant CaptionedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return TranslateText(QString::fromUtf8(m_columns[section].caption));
    return DataSetModel::headerData(section, orientation, role);
}

QVariant CaptionedModel::data(const QModelIndex& index, int role) const {
    if ((role == Qt::DisplayRole || role == Qt::CheckStateRole) && index.isValid() && dataSet() &&
        dataSet()->isActive() && index.row() < dataSet()->rowCount() && index.column() < m_columns.size()) {
        // The field is looked up by name because its position in the dataset need not match the
        // column's.
        const int f = dataSet()->fieldIndex(QString::fromLatin1(m_columns[index.column()].field));
        if (f >= 0 && dataSet()->field(f).type == FieldType::Boolean) {
            // The empty display text leaves the tick box alone in the cell; a null value counts as
            // unticked.
            if (role == Qt::DisplayRole) return QVariant();
            const QVariant v = dataSet()->valueAt(index.row(), f);
            return int(v.isValid() && !v.isNull() && v.toBool() ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (role == Qt::DisplayRole) {
        const QVariant shown = DataSetModel::data(index, role);
        if (shown.typeId() == QMetaType::QString) return ShownColorSizeName(shown.toString());
        return shown;
    }
    return DataSetModel::data(index, role);
}

Qt::ItemFlags CaptionedModel::flags(const QModelIndex& index) const {
    return DataSetModel::flags(index) & ~Qt::ItemIsEditable;
}

void CaptionedModel::setCaption(int section, const char* caption) {
    if (section < 0 || section >= m_columns.size()) return;
    // Only the pointer is kept, so the text must live as long as the model; a string literal does.
    m_columns[section].caption = caption;
    emit headerDataChanged(Qt::Horizontal, section, section);
}

QTableView* MakeSaleGrid(QWidget* parent, const char* name, DataSet& ds, const QVector<GridCaption>& columns) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    auto* model = new CaptionedModel(&ds, columns, grid);
    // The selection model and the columns exist only once the model is set, so hiding columns and
    // connecting signals come after this.
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < columns.size(); ++i)
        grid->setColumnHidden(i, !columns[i].shown);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [&ds](const QModelIndex& current) {
                         // Each direction acts only when the rows differ; without that test the
                         // two handlers would keep calling each other.
                         if (current.isValid() && ds.isActive() && ds.currentRow() != current.row())
                             ds.setCurrentRow(current.row());
                     });
    QObject::connect(&ds, &DataSet::currentChanged, grid, [grid](int row) {
        if (row >= 0 && grid->currentIndex().row() != row) grid->selectRow(row);
    });
    return grid;
}

} // namespace pos
