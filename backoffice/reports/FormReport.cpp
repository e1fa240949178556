#include "backoffice/reports/FormReport.h"

#include "core/ActionErrors.h"
#include "core/CostFields.h"
#include "core/DMFM.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/Root.h"

namespace {
// True when the object belongs to the form itself: no other window (a dialog
// the form opened, such as the template manager) stands between them.
bool OwnedByForm(const QObject* object, const QWidget* form) {
    for (const QObject* p = object->parent(); p; p = p->parent()) {
        if (p == form) return true;
        if (const auto* w = qobject_cast<const QWidget*>(p); w && w->isWindow()) return false;
    }
    return false;
}

// The dictionary statement a dataset of the form was read from: its own
// mark, else that of a dictionary grid of the form showing it; empty when none.
QString DatasetDataNo(QWidget* form, const DataSet* ds) {
    const QString own = ds->property(kDataNoProperty).toString();
    if (!own.isEmpty()) return own;
    for (DataGrid* grid : form->findChildren<DataGrid*>())
        if (grid->dataSet() == ds && OwnedByForm(grid, form)) {
            const QString key = grid->property(kDataNoProperty).toString();
            if (!key.isEmpty()) return key;
        }
    return QString();
}

bool CanView(Connection& c, const char* right) {
    try {
        return ReadAfterReconnect(c, [&] { return HasModuleRight(c, QString::fromLatin1(right)); });
    } catch (const std::exception&) {
        return false; // a right that cannot be read is not held
    }
}

QStringList PropertyList(const QWidget* form, const char* name) {
    const QVariant v = form->property(name);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    return v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}
} // namespace

QVector<QPair<QString, DataSet*>> FormDatasets(QWidget* form) {
    QVector<QPair<QString, DataSet*>> out;
    if (!form) return out;
    for (DataSet* ds : form->findChildren<DataSet*>()) {
        const QString name = ds->objectName().trimmed();
        if (name.isEmpty() || !ds->isActive() || !OwnedByForm(ds, form)) continue;
        const bool taken = std::any_of(out.cbegin(), out.cend(), [&](const auto& d) {
            return d.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken) out.append({name, ds});
    }
    return out;
}

QVector<QPair<QString, QStringList>> FormDatasetFields(QWidget* form) {
    QVector<QPair<QString, QStringList>> out;
    for (const auto& [name, ds] : FormDatasets(form))
        out.append({name, ds->fieldNames()});
    return out;
}

QStringList FormMaskedFields(Connection& c, QWidget* form) {
    QStringList masked;
    if (!form) return masked;
    const QStringList cost = PropertyList(form, "slstCostPriceFields");
    const QStringList buy = PropertyList(form, "slstBuyPriceFields");
    // Every cost the form's datasets hold, by the one list of cost fields,
    // whether or not a grid shows it.
    QStringList costs = cost;
    for (const auto& [name, ds] : FormDatasets(form))
        for (const QString& field : CostFieldsOf(DatasetDataNo(form, ds), ds->fieldNames()))
            costs << name + QLatin1Char('.') + field;
    if (!costs.isEmpty() && !CanViewCost(c)) masked << costs;
    if (!buy.isEmpty() && !CanView(c, "BPriceView")) masked << buy;
    // What a grid of the form shows masked stays masked on paper.
    for (DataGrid* grid : form->findChildren<DataGrid*>()) {
        const DataSet* ds = grid->dataSet();
        if (!ds || !OwnedByForm(grid, form) || ds->objectName().trimmed().isEmpty()) continue;
        for (int col = 0; col < grid->columnCount(); ++col) {
            const bool hidden =
                grid->isColumnMasked(col) || grid->displayFormat(col) == QString::fromLatin1(kMaskedText);
            const QString field = grid->column(col).fieldName.trimmed();
            if (hidden && !field.isEmpty()) masked << ds->objectName().trimmed() + QLatin1Char('.') + field;
        }
    }
    for (QString& m : masked)
        m = m.trimmed();
    masked.removeAll(QString());
    masked.removeDuplicates();
    return masked;
}

QVariant ReportVariableValue(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return value;
    const QString text = value.toString();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''))) {
        QString inner = text.mid(1, text.size() - 2);
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
        return inner;
    }
    return value;
}

Connection& FormReportConnection(QWidget* form) {
    if (auto* root = qobject_cast<TfrmRoot*>(form)) return root->FormConnection();
    return MainConnection();
}
