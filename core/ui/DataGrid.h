#pragma once
// The data grid of every list, selector, document and report window: a table
// over a DataSet with
//   - columns described by GridColumn values (field, caption, width, visibility,
//     read-only, alignment, display format, masking, footer); without any, one
//     column per field of the dataset;
//   - multi-level titles: "|" in a caption separates the levels, and adjacent
//     columns that share a leading part ("金额|含税", "金额|不含税") show it once
//     above them;
//   - sort marks: clicking a title sorts the dataset by that column, Ctrl+click
//     adds the column to the sort (or turns its direction); titles show ▲/▼ and,
//     when several columns sort, their order number;
//   - frozen leading columns that stay in place while the rest scrolls sideways;
//   - a footer row of exact sums, counts or fixed texts, kept up to date with
//     the dataset and formatted like its column;
//   - masked columns (cost and purchase prices for operators without the
//     viewing right): cells and footer show "******", the dataset keeps the
//     real values, and the column is neither editable nor sortable;
//   - ellipsis columns: the current cell of such a column carries a small "…"
//     button at its right (also over its editor); a click on it, or Ctrl+Enter
//     on the cell, reports ellipsisClicked so the window can open its picker;
//   - Enter across (document line grids): Enter commits the edit and moves to
//     the next editable column, at the row's end to the next row;
//   - row numbers (1-based) at the left and a per-row background colour;
//   - columns never narrower than their titles nor, up to 400 pixels, than the
//     texts their cells show in the first screens of rows, measured when the
//     data is (re)loaded, a format changes or a row is changed; never narrowed.
// The grid's current row follows the dataset's current row and moves it.
// Editing goes through the dataset (DataSet::setValue) for editable columns.

#include "core/db/DataSet.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QAbstractItemModel;
class QToolButton;
class QScrollBar;
class QTableView;
class Connection;
class GridHeader;
class GridModel;
class GridTableView;
class GridFooter;
struct ExportSource;

// What a column's footer cell shows.
enum class FooterKind {
    None,  // nothing
    Sum,   // the exact sum of the column's values over the visible rows
    Count, // the number of visible rows
    Text,  // a fixed text ("合计")
};

// One grid column.
struct GridColumn {
    QString fieldName;     // the dataset field (case ignored); a missing field shows an empty column
    QString caption;       // title; "|" separates title levels; empty = the field's label or name
    int width = 90;        // pixels
    bool visible = true;   //
    bool readOnly = false; // never editable in the grid (a read-only field is never editable either)
    // Alignment of the cells; 0 = by field type (numbers right, the rest left).
    Qt::Alignment alignment = {};
    // Display format of the cells and the footer; empty = the exact value.
    // Numbers: "0", "0.00", "0.###", "#,##0.00" ('0' a digit always shown, '#'
    // a digit shown when not zero, ',' groups thousands). Date-times: a
    // QDateTime format ("yyyy-MM-dd"). A format without digit places, such as
    // "******", is shown as it stands in place of every value (masking).
    QString displayFormat;
    bool masked = false; // cells and footer show "******"
    FooterKind footer = FooterKind::None;
    QString footerText; // the text of a FooterKind::Text footer (shown as given)
    int tag = 0;        // free for the caller (the dictionary row's SerialNo)
    QColor titleColor;  // background of the title; invalid = the default
    // The current cell carries the "…" button (see DataGrid::ellipsisClicked).
    bool ellipsis = false;
    // The cells are check boxes (a value other than 0 is ticked); a click
    // toggles the value between 1 and 0 while the column may be edited.
    bool checkBox = false;

    static GridColumn forField(const QString& fieldName, const QString& caption = QString(), int width = 90);
};

// One key of the grid's sort, in order.
struct GridSortKey {
    int column = -1; // grid column
    bool ascending = true;
};

// The text a cell shows for a value under a display format (see GridColumn);
// empty for Null. Exposed for exports and prints that must show what the grid shows.
QString FormatGridValue(const QVariant& value, FieldType type, const QString& displayFormat);

// The masking text.
inline constexpr char kMaskedText[] = "******";

class DataGrid : public QFrame {
    Q_OBJECT
  public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- data ------------------------------------------------------------------
    // The dataset shown (not owned; may be nullptr). Without explicit columns the
    // grid shows one column per field, rebuilt whenever the dataset's fields change.
    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const;
    // The item model the views show (rows = visible dataset rows, columns = grid columns).
    QAbstractItemModel* model() const;

    // ---- columns ---------------------------------------------------------------
    // Replaces every column (in this order). Sorting is cleared, frozen count kept.
    void setColumns(const QVector<GridColumn>& columns);
    // Back to one column per dataset field.
    void resetColumns();
    // The columns as they stand now, in their logical order, with current widths.
    QVector<GridColumn> columns() const;
    int columnCount() const;
    GridColumn column(int column) const;
    // The first column showing the field (case ignored), or -1.
    int columnOfField(const QString& fieldName) const;
    // Logical column indexes in the order the user sees them (columns may be dragged).
    QVector<int> columnOrder() const;
    // Moves a column to a visual position.
    void moveColumn(int column, int toVisualIndex);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnReadOnly(int column, bool readOnly);
    void setColumnCaption(int column, const QString& caption);
    void setColumnDisplayFormat(int column, const QString& format);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setColumnTag(int column, int tag);
    // Background colour of a column's title (an invalid colour restores the default).
    void setTitleColor(int column, const QColor& color);
    // Masks every present and future column of the field (case ignored).
    void setFieldMasked(const QString& fieldName, bool masked);
    // Display format of every present and future column of the field.
    void setFieldDisplayFormat(const QString& fieldName, const QString& format);
    bool isColumnMasked(int column) const;
    // The display format in effect: the column's own, else the one set for its field.
    QString displayFormat(int column) const;

    // ---- footer ----------------------------------------------------------------
    void setFooterVisible(bool visible); // shown by default when any column has a footer kind
    bool isFooterVisible() const;
    void setFooter(int column, FooterKind kind, const QString& text = QString());
    // What the footer cell shows ("" for none); recomputes when the data changed.
    QString footerText(int column) const;
    // The exact value of a Sum or Count footer (0 for the other kinds).
    Decimal footerValue(int column) const;

    // ---- sorting ---------------------------------------------------------------
    void setSortingEnabled(bool enabled); // enabled by default
    bool isSortingEnabled() const;
    // Sorts the dataset by these keys ("A ASC,B DESC") and shows the marks.
    void setSortKeys(const QVector<GridSortKey>& keys);
    QVector<GridSortKey> sortKeys() const;
    QString sortText() const; // as handed to DataSet::sort
    // What a title click does: without addToSort the column becomes the only key
    // (ascending, or turned when it already was the only key); with it the column
    // is added as the last key or, when present, its direction turns.
    void clickTitle(int column, bool addToSort);

    // ---- frozen columns --------------------------------------------------------
    // The first n columns (in visual order) stay in place when scrolling sideways.
    void setFrozenColumns(int n);
    int frozenColumns() const;

    // ---- cell buttons, keys, row numbers and colours ------------------------------
    // Gives every present and future column of the field (case ignored) the "…"
    // button, or takes it away (this overrides GridColumn::ellipsis). The button
    // shows on the current cell of such a column while the grid is not
    // read-only (a read-only column keeps it: a picker may fill what cannot be
    // typed) and sits over the cell's editor while it is open. Clicking it, or
    // Ctrl+Enter on the cell (also while editing), first commits a pending edit
    // and then emits ellipsisClicked.
    void setColumnEllipsis(const QString& fieldName, bool on);
    // Whether the column has the button (its own flag or the field's setting).
    bool hasEllipsis(int column) const;
    // The button of the current cell (for tests; hidden when the cell has none).
    QToolButton* ellipsisButton() const;
    // Enter (and Return) commits the edit and moves to the next visible,
    // editable column in screen order; from the row's last one it emits
    // enterPastLastColumn(row) (the window may append a row there) and then
    // moves to the first editable column of the next row, when there is one.
    // A cell edit the dataset refuses stays open where it is. While no cell of
    // the grid is editable Enter is left to the window. Off by default.
    void setEnterMovesAcross(bool on);
    bool enterMovesAcross() const;
    // Row numbers (1, 2, ...) at the left of the rows. Off by default.
    void setRowNumbers(bool on);
    bool hasRowNumbers() const;
    // Background of each row (dataset row index) as the rule gives it; an
    // invalid colour keeps the default (alternating) background, and the
    // current row keeps its highlight. The rule is asked while painting, so it
    // follows the dataset's values by itself; keep it cheap. An empty function
    // removes the rule.
    void setRowColorRule(std::function<QColor(int row)> rule);
    // Repaints the rows after something the rule reads outside the dataset changed.
    void refreshRowColors();
    // The colour the rule gives a row (invalid without a rule or a colour).
    QColor rowColor(int row) const;

    // ---- behaviour -------------------------------------------------------------
    void setReadOnly(bool readOnly); // no cell is editable
    bool isReadOnly() const;
    // The dataset's current row (-1 when none) and the grid's current cell.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    // The text a cell shows (masking and format applied).
    QString cellText(int row, int column) const;
    // The caption levels of a column's title ("金额|含税" -> {"金额", "含税"}).
    QStringList titleLevels(int column) const;
    int titleLevelCount() const; // of the whole header

    // The parts, for tests and special windows.
    QTableView* view() const;       // the main view
    QTableView* frozenView() const; // the overlay showing the frozen columns
    QWidget* footerWidget() const;
    GridHeader* header() const; // the main view's title bar

  signals:
    // The user (or setColumnWidth) changed a column's width.
    void columnResized(int column, int oldWidth, int newWidth);
    // The user dragged a column to another place.
    void columnMoved(int column, int oldVisualIndex, int newVisualIndex);
    void sortChanged(const QString& sortText);
    void currentRowChanged(int row);
    void cellDoubleClicked(int row, int column);
    // An edit the dataset refused (too long, not a number, ...), with the reason.
    void editFailed(const QString& message);
    // The "…" button of a cell was clicked, or Ctrl+Enter pressed on it: the
    // dataset row and the column's field name as the column gives it.
    void ellipsisClicked(int row, const QString& fieldName);
    // Enter left the last editable column of the row (see setEnterMovesAcross).
    void enterPastLastColumn(int row);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
    friend class GridModel;
    friend class GridFooter;
    friend class GridTableView;
    friend class GridHeader;
    friend class GridDelegate;
    void connectDataSet();
    void onDataSetReset();
    void onDataSetCurrentChanged(int row);
    void onViewCurrentChanged(int row);
    // Widens a visible column to its title (never narrows it).
    void widenToTitle(int column);
    // Widens the visible columns to the texts their cells show in these rows
    // (of the first screens only), up to a bound; never narrows one.
    void widenToValues(int fromRow, int toRow);
    void applyColumnsToViews();
    void applySortMarks();
    void updateFrozenGeometry();
    void updateFrozenColumns();
    void syncScrollBar();
    void invalidateFooter();
    void computeFooter() const;
    bool effectiveMasked(int column) const;
    QString effectiveFormat(int column) const;
    void onTitleClicked(int column, Qt::KeyboardModifiers modifiers);
    void placeEllipsis();
    bool commitOpenEditor();
    QVector<int> editableColumns(int row) const;
    bool takesEnter(Qt::KeyboardModifiers modifiers) const;
    bool handleEnter(Qt::KeyboardModifiers modifiers);
    void clickEllipsis();
};

// ---- price masking ---------------------------------------------------------------------
// Shows or masks cost-price (right "CostPriceView") or purchase-price (right
// "BPriceView") columns of the current operator (strCurUserNo) on the main
// connection: with the right each named field gets the display format "0.###",
// without it the field is masked ("******"). Empty names are skipped.
void MaskCostPrice(DataGrid& grid, const QStringList& fieldNames);
void MaskBuyPrice(DataGrid& grid, const QStringList& fieldNames);
// The same deciding on a given connection (tests, second windows).
void MaskCostPrice(DataGrid& grid, Connection& c, const QStringList& fieldNames);
void MaskBuyPrice(DataGrid& grid, Connection& c, const QStringList& fieldNames);
// Masks or shows the fields as given (the decision already taken).
void ApplyPriceMask(DataGrid& grid, const QStringList& fieldNames, bool canView);

// ---- export and print ---------------------------------------------------------------------
// What the grid shows, for the exports and prints (GridExport.h): its dataset and
// its columns in screen order with captions, widths, visibility, masks, display
// formats (date formats in the export's spelling) and footers. A masked column
// stays masked there.
ExportSource ExportSourceFromGrid(const DataGrid& grid);
