/*
 * Shows a dataset's visible rows and fields as the rows and columns of a Qt table model, and
 * formats money and decimal values for display. Reads go through m_columns, which maps a column to
 * a field index and is worked out again at every reset; the values themselves stay in the dataset.
 * Dataset signals become the model's begin/end calls, so each about-to signal needs its closing
 * one. While m_resetting is set the model reports no rows and no values. Edits make the touched
 * row current, then call setValue, and keep any exception for the view.
 */
#include "core/db/DataSetModel.h"

#include "core/db/Connection.h"

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent)
    : DataSetModel(dataSet, QStringList(), parent) {}

DataSetModel::DataSetModel(DataSet* dataSet, const QStringList& fieldNames, QObject* parent)
    : QAbstractTableModel(parent), m_ds(dataSet), m_names(fieldNames) {
    resolveColumns();
    connectDataSet();
}

void DataSetModel::connectDataSet() {
    if (!m_ds) return;
    connect(m_ds, &DataSet::aboutToReset, this, &DataSetModel::onAboutToReset);
    connect(m_ds, &DataSet::reset, this, &DataSetModel::onReset);
    // Qt needs the begin call before the row count changes and the end call after it, hence two
    // signals for each insertion or removal.
    connect(m_ds, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(m_ds, &DataSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_ds, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &DataSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(m_ds, &DataSet::rowChanged, this, [this](int row) {
        if (!m_columns.isEmpty()) emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    // The QPointer already reads null when destroyed arrives. Emptying the columns makes
    // fieldOfColumn give -1, which keeps headerData from dereferencing it.
    connect(m_ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        endResetModel();
    });
}

void DataSetModel::onAboutToReset() {
    // A repeated announcement must not open a second reset, since onReset closes just one.
    if (!m_resetting) {
        m_resetting = true;
        beginResetModel();
    }
}

void DataSetModel::onReset() {
    // A reset that was not announced still gets its opening call.
    if (!m_resetting) beginResetModel();
    resolveColumns();
    // Cleared before endResetModel, because views read the model again at that point and rowCount
    // would still answer 0.
    m_resetting = false;
    endResetModel();
}

void DataSetModel::resolveColumns() {
    m_columns.clear();
    if (!m_ds) return;
    if (m_names.isEmpty()) {
        for (int f = 0; f < m_ds->fieldCount(); ++f)
            m_columns << f;
    } else {
        // A missing name keeps its place as -1: names B, X over fields A, B give {1, -1}.
        for (const QString& n : m_names)
            m_columns << m_ds->fieldIndex(n);
    }
}

void DataSetModel::setFieldNames(const QStringList& fieldNames) {
    beginResetModel();
    m_names = fieldNames;
    resolveColumns();
    endResetModel();
}

int DataSetModel::fieldOfColumn(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns[column] : -1;
}

int DataSetModel::columnOfField(const QString& fieldName) const {
    if (!m_ds) return -1;
    const int f = m_ds->fieldIndex(fieldName);
    // A field listed twice gives its first column; a field that exists but is not shown gives -1.
    return f < 0 ? -1 : int(m_columns.indexOf(f));
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_ds || m_resetting) return 0;
    return m_ds->rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool IsMoneyFieldName(const QString& f) {
    for (const char* tail : {"Amount", "Price", "Money", "Cost", "Collated", "Adjust"})
        if (f.endsWith(QLatin1String(tail), Qt::CaseInsensitive)) return true;
    // A price of a level ("SPriceLevel1"); "PriceLevel" alone is which level.
    qsizetype end = f.size();
    while (end > 0 && f[end - 1].isDigit())
        --end;
    // For "SPriceLevel12" end stops at 11 of 13 characters, leaving "SPriceLevel", so it is money.
    // Without trailing digits end equals the size and the answer is false.
    return end < f.size() &&
           QStringView(f).left(end).endsWith(QLatin1String("PriceLevel"), Qt::CaseInsensitive);
}

QString DecimalDisplayText(const Decimal& value, const QString& fieldName) {
    const QString shortest = value.toString();
    if (!IsMoneyFieldName(fieldName)) return shortest;
    const qsizetype dot = shortest.indexOf(QLatin1Char('.'));
    const qsizetype places = dot < 0 ? 0 : shortest.size() - dot - 1;
    // Padding never rounds digits away: 12.5 becomes "12.50" and 7 becomes "7.00", while 3.125
    // keeps its three places.
    return places >= 2 ? shortest : value.toString(2);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!m_ds || !index.isValid() || m_resetting) return QVariant();
    const int f = fieldOfColumn(index.column());
    if (f < 0 || index.row() >= m_ds->rowCount()) return QVariant();
    const FieldType type = m_ds->field(f).type;
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_ds->valueAt(index.row(), f);
        if (!v.isValid() || v.isNull()) return QVariant();
        if (type == FieldType::Boolean) return v.toBool();
        // Money summed on SQLite may come back as a whole number: it shows as money too.
        if (type == FieldType::Decimal || (type == FieldType::Integer && IsMoneyFieldName(m_ds->field(f).name)))
            return DecimalDisplayText(Decimal::fromVariant(v), m_ds->field(f).name);
        return m_ds->textAt(index.row(), f);
    }
    // Editors get a Decimal as text, and a date-time held as text is parsed so that they receive a
    // QDateTime whichever way it is stored.
    case Qt::EditRole: {
        const QVariant v = m_ds->valueAt(index.row(), f);
        if (!v.isValid()) return QVariant();
        if (type == FieldType::Decimal) return m_ds->textAt(index.row(), f);
        if (type == FieldType::DateTime && v.typeId() != QMetaType::QDateTime)
            return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return v;
    }
    case Qt::TextAlignmentRole:
        if (type == FieldType::Decimal || type == FieldType::Integer)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    const int f = fieldOfColumn(section);
    // A named column the dataset lacks is still headed with the name as given.
    if (f < 0) return section < m_names.size() ? m_names[section] : QVariant();
    const FieldDef& fd = m_ds->field(f);
    return fd.displayLabel.isEmpty() ? fd.name : fd.displayLabel;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldOfColumn(index.column());
    if (m_ds && f >= 0 && !m_ds->field(f).readOnly) fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_ds || !index.isValid()) return false;
    const int f = fieldOfColumn(index.column());
    if (f < 0 || m_ds->field(f).readOnly || index.row() >= m_ds->rowCount()) return false;
    m_lastError.clear();
    m_lastFailure = nullptr;
    try {
        // Changing rows can post the row left behind, and a before-post hook may throw, so this
        // stands inside the try.
        if (m_ds->currentRow() != index.row() && !m_ds->setCurrentRow(index.row())) return false;
        // Moving on may have posted (and hidden) another row; the row must still be the one edited.
        if (m_ds->currentRow() != index.row()) return false;
        // The row is left in edit state, not posted; views hear of the change through the
        // dataset's rowChanged signal.
        m_ds->setValue(f, value);
    } catch (const std::exception& e) {
        m_lastError = ExceptionText(e);
        // Keeps the original exception with its type, so the view can rethrow it and tell failures
        // apart.
        m_lastFailure = std::current_exception();
        return false;
    }
    return true;
}
