/*
 * Measures visible captions in the grid's own font made bold and raises narrower columns to
 * caption plus 16 pixels; hidden and wide enough columns keep their widths.
 */
#include "backoffice/basedata/GridTitles.h"

#include "core/ui/DataGrid.h"

#include <QFont>
#include <QFontMetrics>

void FitColumnTitles(DataGrid& grid) {
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int col = 0; col < grid.columnCount(); ++col) {
        if (!grid.isColumnVisible(col)) continue;
        // The text and the header's margins.
        const int needed = metrics.horizontalAdvance(grid.column(col).caption) + 16;
        if (grid.columnWidth(col) < needed) grid.setColumnWidth(col, needed);
    }
}
