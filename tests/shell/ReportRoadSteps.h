#pragma once
// Steps the report road tests take through the real program's report windows.

#include "backoffice/reports/RootReport.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"

#include <QStringList>
#include <QTableView>
#include <QTest>

// The visible window of type T under the main window named formName, if one is shown.
template <class T, class Main> T* ShownReportForm(Main& main, const QString& formName) {
    for (T* w : main.template findChildren<T*>())
        if (w->objectName() == formName && w->isVisible()) return w;
    return nullptr;
}

// A report column's values as text; amounts read exactly whichever engine returned them.
inline QStringList ReportColumn(TfrmRootReport* r, const char* field) {
    QStringList out;
    DataSet& rows = *r->dtsReport;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QVariant v = rows.valueAt(i, rows.fieldIndex(QString::fromLatin1(field)));
        out << (v.typeId() == qMetaTypeId<Decimal>() ? Decimal::fromVariant(v).toString() : v.toString());
    }
    return out;
}

// Selects a report row and double-clicks it, as the operator opens its drill.
inline void DoubleClickReportRow(TfrmRootReport* r, int row) {
    QTableView* view = r->dbgReport->view();
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}
