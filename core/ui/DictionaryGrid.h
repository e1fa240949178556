#pragma once
// Grids laid out from the column dictionary (XTSqlField), the administrator's
// saving of a grid's column layout back into it, and the print menu built
// from a module's print templates (XTReport).
//
// A grid column built from a dictionary row keeps the row's SerialNo in its
// tag: that is the only link between a column and its row.

#include "core/ui/DataGrid.h"

#include <QByteArray>
#include <QColor>
#include <QVariantMap>
#include <functional>

class Connection;
class DataSet;
class QMenu;
class QWidget;

// ---- the dictionary grid -----------------------------------------------------------------
// The colour of grid titles (ColorGridTitles).
QColor GridTitleColor();
// A column's width: the operator's width, 90 when below 1, and never narrower
// than 5 pixels per character of the caption's part after its first "|" (the
// whole caption when it has none).
int DictionaryColumnWidth(int clientWidth, const QString& caption);
// The grid columns for column dictionary rows (a dataset over XTSqlField in
// SerialNo order): field SqFieldName, caption the translation of the
// operator's caption CClientName (the dictionary caption SqCFieldName when
// empty), width as above, read-only by ReadFlag, visible by ClientVisibleFlag
// (VisibleFlag when Null), tag SerialNo, titles centred and bold.
QVector<GridColumn> DictionaryColumns(const DataSet& fields);
// Rebuilds the grid's columns from the key's rows. Without rows (or when they
// cannot be read) the reason has been shown, the grid keeps its columns and
// the result is false. The grid keeps the key (kDataNoProperty, CostFields.h)
// and its cost columns are masked as MaskCostColumns says.
bool InitDictionaryGrid(Connection& c, DataGrid& grid, const QString& dataNo);
// The grid's columns that hold a cost in the statement (CostFields.h) show
// "******" unless the operator holds the cost-price right; with it they show
// their figures ("0.###"). The values in the dataset stay as they are.
void MaskCostColumns(Connection& c, DataGrid& grid, const QString& dataNo);
// Every title of the grid in the title colour.
void ColorGridTitles(DataGrid& grid);

// The grid's titles as designed (Chinese) and as last shown, kept with the
// grid so that translating again never translates a translation.
void SetGridDesignCaptions(DataGrid& grid, const QStringList& design, const QStringList& shown);
// Shows every title in the current language (from its designed text); in
// English mode a column is widened to fit its title, never narrowed.
void TranslateGridTitles(DataGrid& grid);

// Administrator only (strCurUserCode): rewrites the key's dictionary rows in
// the grid's visible column order (SerialNo = visual position + 1) with the
// columns' current widths as ClientWidth, in one transaction. Rows that no
// grid column carries are kept: a row with SerialNo 0 stays at 0, the others
// follow the grid's columns in their old order. The grid's column tags then
// carry the new numbers, so a second save pairs every column with its row.
// A non-administrator is told "对不起，只有系统管理员有该权限！" and nothing
// changes. False when nothing was saved. Errors reach the caller (rolled back).
bool SaveColumnLayout(Connection& c, DataGrid& grid, const QString& dataNo);

// ---- the print menu --------------------------------------------------------------------------
// Rebuilds the menu: one item per print template of the module (objectName
// "Pm" + ReportNo, text ReportName), a separator, then "Designer" with the
// translation of "报表设计器". When the templates cannot be read the menu is
// left as it was and the error reaches the caller.
void FillReportMenu(Connection& c, const QString& moduleNo, QMenu* menu);

struct ReportTemplate {
    bool found = false;
    QString moduleNo;
    QString reportNo;
    QString reportName;
    QByteArray report; // the template as stored
};
// The module's template with that number (numbers repeat across modules).
ReportTemplate ReadReportTemplate(Connection& c, const QString& moduleNo, const QString& reportNo);

// Prints (or previews) a template for a window; installed by the report
// engine. Without one, choosing a template says that it cannot be printed.
using TemplatePrinter = std::function<void(QWidget* form, const ReportTemplate& report,
                                           const QVariantMap& variables, bool preview)>;
void SetTemplatePrinter(TemplatePrinter printer);
TemplatePrinter CurrentTemplatePrinter();
