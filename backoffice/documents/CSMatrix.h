#pragma once
// The colour-size quantity matrix of one document line, without widgets: the
// colours and sizes of the goods' groups, one cell per colour and size, the
// totals per row and column, filled from and written back to the line's
// colour-size rows.
//
// Cells are keyed by the colour and size numbers, never by their names, so
// two colours of a group that share a name stay two cells. The matrix shows
// sizes across (one column per size) or colours across; swapping exchanges
// rows and columns of the same cells. A total column exists only with more
// than one data column, a total row only with more than one data row.

#include "core/db/Decimal.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class Connection;
class DataSet;

// One colour or one size of the goods.
struct CSAxisEntry {
    QString no;   // ColorNo / SizeNo
    QString name; // ColorName / SizeName
};

// The colours (in group order) and sizes (ordered by the size's Memo) of a goods item.
QVector<CSAxisEntry> GoodsColours(Connection& c, const QString& goodsNo);
QVector<CSAxisEntry> GoodsSizes(Connection& c, const QString& goodsNo);

class CSMatrix {
  public:
    CSMatrix() = default;
    CSMatrix(QVector<CSAxisEntry> colours, QVector<CSAxisEntry> sizes);

    const QVector<CSAxisEntry>& colours() const { return m_colours; }
    const QVector<CSAxisEntry>& sizes() const { return m_sizes; }

    // ---- layout (positions among the data cells, 0-based) ----------------------------------
    bool sizesAcross() const { return m_sizesAcross; }
    void setSizesAcross(bool on) { m_sizesAcross = on; }
    int dataRows() const { return m_sizesAcross ? m_colours.size() : m_sizes.size(); }
    int dataColumns() const { return m_sizesAcross ? m_sizes.size() : m_colours.size(); }
    bool hasTotalRow() const { return dataRows() > 1; }
    bool hasTotalColumn() const { return dataColumns() > 1; }
    // Rows and columns of the whole grid: the header row/column, the data and the totals.
    int gridRows() const { return 1 + dataRows() + (hasTotalRow() ? 1 : 0); }
    int gridColumns() const { return 1 + dataColumns() + (hasTotalColumn() ? 1 : 0); }
    QString rowHeader(int row) const;    // the colour (sizes across) or size name of a data row
    QString columnHeader(int col) const; // the size (sizes across) or colour name of a data column
    const CSAxisEntry& colourAt(int row, int col) const;
    const CSAxisEntry& sizeAt(int row, int col) const;

    // ---- cells -------------------------------------------------------------------------------
    QString cellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);
    // The cell as a number: empty is 0; *ok false when the text is no number.
    Decimal cellValue(int row, int col, bool* ok = nullptr) const;
    // The first cell whose text is not a number (row, column), if any.
    std::optional<std::pair<int, int>> firstBadCell() const;

    // ---- totals (cells that are no number count as 0) -----------------------------------------
    Decimal rowTotal(int row) const;
    Decimal columnTotal(int col) const;
    Decimal grandTotal() const;
    // How a total is shown: empty for 0.
    static QString totalText(Decimal total);

    // ---- the line's colour-size rows ----------------------------------------------------------
    // Fills the cells from the rows: a row is found by (SerialNo, ColorNo, SizeNo)
    // when the dataset has a SerialNo column, else by (ColorNo, SizeNo); the cell
    // shows its field as text, or stays empty.
    void fillFrom(const DataSet& rows, const QString& fieldName, int serialNo);
    // Rows of the line whose colour or size is no longer in the goods' groups.
    int rowsOutsideGroups(const DataSet& rows, int serialNo) const;
    // Writes the cells back into the rows of one line and returns the sum written.
    // A found row takes the value (a 0 deletes it when the field is Quantity); a
    // missing row is appended for a value that is not 0, with OrderNo, SerialNo,
    // GoodsNo, ColorNo, ColorName, SizeNo and SizeName where the dataset has them;
    // rows of the line outside the goods' groups are deleted. Throws
    // std::invalid_argument, changing nothing, when a cell is no number.
    Decimal saveTo(DataSet& rows, const QString& fieldName, const QString& orderNo, int serialNo,
                   const QString& goodsNo) const;

  private:
    int colourIndex(int row, int col) const { return m_sizesAcross ? row : col; }
    int sizeIndex(int row, int col) const { return m_sizesAcross ? col : row; }
    QString& cell(int row, int col);
    const QString& cell(int row, int col) const;

    QVector<CSAxisEntry> m_colours;
    QVector<CSAxisEntry> m_sizes;
    QVector<QString> m_cells; // colour-major: colour * sizes + size
    bool m_sizesAcross = true;
};
