/*
 * Shows a dataset as a table with sortable titles, frozen leading columns, a footer of totals,
 * masked fields and a button inside the current cell. The column list in the private data drives
 * everything: the model reads it for captions, formats and edit flags, and applyColumnsToViews
 * pushes it into the main view and into the overlay of frozen columns, which shares the main
 * view's model, selection and vertical scrolling. The current row travels both ways between
 * selection and dataset, with the syncing flag stopping one side from answering the other. A
 * second flag, applying, marks layout changes the grid makes on its own, so that they are not
 * announced as the user's. The functions at the end mask price columns by the operator's rights
 * and describe the grid to the export.
 */
#include "core/ui/DataGrid.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/DataSetModel.h"
#include "core/ui/GridExport.h"
#include "core/ui/GridHeader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFontMetrics>
#include <algorithm>

namespace {
// How many leading rows a column is fitted to, the widest it grows for its
// values, and the room the cell leaves beside its text.
constexpr int kValueFitRows = 200;
// The limit is tested before a measuring pass, not during it, so the store may grow past this
// number and is then emptied as a whole by the next pass.
constexpr int kKeptTextWidths = 20000; // texts whose widths a grid keeps
// A column that is already this wide is not measured at all, so a larger width set by a window or
// the user stays as it is.
constexpr int kValueFitMaxWidth = 400;
// A text of 100 pixels asks for a column of 112; with the bound of 400, texts wider than 388
// pixels are cut.
constexpr int kCellTextMargin = 12;
} // namespace

// ---------------------------------------------------------------------------
// Display formats
// ---------------------------------------------------------------------------

namespace {
// An invalid variant and a typed but null one both count as no value, so formatting and summing
// treat them alike.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Reads a date-time from a real date type or from text, trying the stored form first, then ISO,
// then a date alone. A date without a time becomes the start of its day, which plainText shows
// without a time part. Text in none of these forms gives an invalid result; callers test for that
// and show the original text.
QDateTime toDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString();
    QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) {
        const QDate day = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid()) t = day.startOfDay();
    }
    return t;
}

// A '0' demands a digit and a '#' allows one. Comma and point are not places, so a format holding
// nothing but those counts as literal text in FormatGridValue.
bool isDigitPlace(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Expects bare digits: formatNumber takes the sign and the fraction off first. A comma goes before
// every digit with a multiple of three digits left, itself included: for "1234567" that is at i =
// 1 (6 left) and i = 4 (3 left), giving "1,234,567".
QString groupThousands(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Two values of one column that a cell shows with the same text: equal
// values of a type whose text follows from the value alone.
bool showsAlike(const QVariant& a, const QVariant& b) {
    // Answering false merely costs widenToValues another formatting, while a wrong true would
    // measure a column by the wrong text. Doubtful cases therefore have to end in false.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull()) return false;
    switch (a.typeId()) {
    // Two invalid values both show an empty text.
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    case QMetaType::QDateTime: {
        const QDateTime& x = *static_cast<const QDateTime*>(a.constData());
        const QDateTime& y = *static_cast<const QDateTime*>(b.constData());
        // The same wall time in the same kind of time (a zone's own rules are not compared).
        if (x.timeSpec() != y.timeSpec() || x.timeSpec() == Qt::TimeZone) return false;
        // Equal clock times at different offsets from UTC are different moments, so they are not
        // taken as the same value.
        if (x.timeSpec() == Qt::OffsetFromUTC && x.offsetFromUtc() != y.offsetFromUtc()) return false;
        return x.date() == y.date() && x.time() == y.time();
    }
    default:
        // Besides the types above, Decimal values alone are compared. A double, for example,
        // counts as different even when equal and is formatted again for each row.
        return a.typeId() == qMetaTypeId<Decimal>() && a.value<Decimal>() == b.value<Decimal>();
    }
}

// Splits the format into literal prefix, number body and literal suffix, then lets the zeros and
// '#' of the body decide how many digits show. The format must hold at least one digit place, as
// first would otherwise stay -1; FormatGridValue sees to that before calling. For "0.###", minInt
// is 1, minFrac 0 and maxFrac 3, so 12.5 gives "12.5" and 3 gives "3".
QString formatNumber(const Decimal& value, const QString& format) {
    // Literal text before the first and after the last place holder is kept.
    int first = -1, last = -1;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (isDigitPlace(c) || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // With "$0.00 kg" the body is "0.00", the prefix "$" and the suffix " kg".
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString body = format.mid(first, last - first + 1);
    const int point = int(body.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    // Zeros set the least number of places and '#' adds optional ones: "0.0##" shows one to three.
    // Nothing below pads the fraction, so the zeros asked for here have to come from
    // Decimal::toString.
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    // More places than a Decimal holds cannot be asked for, however long the format is.
    const int maxFrac = qMin(int(minFrac + fracPart.count(QLatin1Char('#'))), Decimal::kScale);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool grouping = intPart.contains(QLatin1Char(','));

    QString text = value.toString(maxFrac);
    bool negative = text.startsWith(QLatin1Char('-'));
    // The sign is kept aside so that padding and grouping below see digits alone.
    if (negative) text.remove(0, 1);
    QString whole = text, frac;
    const int dot = int(text.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        whole = text.left(dot);
        frac = text.mid(dot + 1);
    }
    // Drops the optional zeros at the end: with minFrac 1, "500" becomes "5" and "000" becomes
    // "0".
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // A format such as "#.##" asks for no leading zero, so 0.5 shows as ".5".
    if (whole == QLatin1String("0") && minInt == 0) whole.clear();
    // Padding comes before grouping so that added zeros are grouped as well: 7 under "0,000"
    // becomes "0007" and then "0,007".
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (grouping) whole = groupThousands(whole);
    // A small negative number may have nothing but zeros left after rounding, as -0.004 does with
    // two places. Commas are counted too, because grouping has already put them in.
    if (negative && whole.count(QLatin1Char('0')) + whole.count(QLatin1Char(',')) == whole.size() &&
        frac.count(QLatin1Char('0')) == frac.size())
        negative = false; // "-0.00" reads as a fault
    QString out = whole;
    if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
    // Zero under "#.##" has lost both its whole part and its fraction by now and still has to show
    // something.
    if (out.isEmpty()) out = QStringLiteral("0");
    // The sign stands between the prefix and the digits: -5 under "$0" reads "$-5".
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

// The text of a value that has no format, or that its format does not fit. The caller has already
// turned Null into an empty text.
QString plainText(const QVariant& v, FieldType type) {
    switch (type) {
    case FieldType::Decimal:
        return Decimal::fromVariant(v).toString();
    case FieldType::DateTime: {
        const QDateTime t = toDateTime(v);
        if (!t.isValid()) return v.toString();
        // A time of exactly midnight counts as a date without a time, so a real midnight entry
        // shows its date alone.
        return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // The bytes are read as UTF-8 text.
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Decides the default side of a footer text and whether a value held as text may go through a
// number format.
bool isNumericType(FieldType t) {
    return t == FieldType::Decimal || t == FieldType::Integer;
}

} // namespace

// Turns a stored value into its shown text. The order of the checks matters: a format without
// digit places is returned before the Null check, so Null rows show that literal text too.
// Date-time fields are exempt from it because their formats, such as "yyyy-MM", hold no digit
// places either.
QString FormatGridValue(const QVariant& value, FieldType type, const QString& displayFormat) {
    if (!displayFormat.isEmpty() && !std::any_of(displayFormat.begin(), displayFormat.end(), isDigitPlace) &&
        type != FieldType::DateTime)
        return displayFormat; // a format without places stands for every value
    if (isNullValue(value)) return QString();
    if (displayFormat.isEmpty()) return plainText(value, type);
    if (type == FieldType::DateTime) {
        const QDateTime t = toDateTime(value);
        // Text that cannot be read as a date stays visible as it is stored.
        return t.isValid() ? t.toString(displayFormat) : value.toString();
    }
    bool ok = true;
    const Decimal d = Decimal::fromVariant(value, &ok);
    // Text in a field that is not numeric keeps its form even if it looks like a number: a code
    // "00123" under "0.00" stays "00123".
    if (!ok || (!isNumericType(type) && value.typeId() == QMetaType::QString)) return plainText(value, type);
    return formatNumber(d, displayFormat);
}

// Leaves the other settings at their defaults. With an empty caption the title falls back to the
// field's display label and then to its name, see GridModel::headerData.
GridColumn GridColumn::forField(const QString& fieldName, const QString& caption, int width) {
    GridColumn c;
    c.fieldName = fieldName;
    c.caption = caption;
    c.width = width;
    return c;
}

// ---------------------------------------------------------------------------
// The pieces
// ---------------------------------------------------------------------------

// The dataset's model with the grid's columns: captions, masking, formats,
// alignment and read-only columns.
class GridModel : public DataSetModel {
  public:
    // The names must stand in the same order as the grid's columns: the methods below use one
    // column number both for cols and for fieldOfColumn.
    GridModel(DataGrid* grid, DataSet* ds, const QStringList& names)
        : DataSetModel(ds, names, grid), m_grid(grid) {}

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  private:
    DataGrid* m_grid;
};

// The main view: keeps the cell being moved to clear of the frozen overlay and
// keeps the overlay in place.
class GridTableView : public QTableView {
  public:
    // Calls back into the grid from Qt's layout events, some of which arrive while the grid is
    // still being built. The methods it calls therefore check that their parts exist.
    explicit GridTableView(DataGrid* grid) : QTableView(grid), m_grid(grid) {}
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The state is protected in Qt's view and is opened here for DataGrid::commitOpenEditor.
    bool isEditing() const { return state() == EditingState; }
    // Writes an open editor's text into the model and closes the editor.
    void commitAndClose(QWidget* editor) {
        // The commit has to come first, since closing the editor lets go of what was typed. NoHint
        // keeps Qt from moving on to another cell; handleEnter chooses the next cell itself.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

  protected:
    void updateGeometries() override {
        // The overlay is placed from the viewport's rectangle, which the base call settles, so the
        // base has to run first.
        QTableView::updateGeometries();
        m_grid->updateFrozenGeometry();
        m_grid->placeEllipsis();
    }
    void resizeEvent(QResizeEvent* e) override {
        QTableView::resizeEvent(e);
        m_grid->updateFrozenGeometry();
        m_grid->placeEllipsis();
    }
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        // The button is a child of the view and not of its viewport, so it does not scroll along
        // with the cells and must be placed anew.
        m_grid->placeEllipsis();
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        m_grid->placeEllipsis();
    }
    // Enter reaches here from the view itself and, unhandled by an open
    // editor, from the editor.
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            m_grid->handleEnter(e->modifiers())) {
            // An accepted key goes no further. Enter that the grid does not take gets Qt's usual
            // handling below.
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }

  private:
    DataGrid* m_grid;
};

// The cells' delegate: Enter in an editor that the grid takes (moving across,
// or Ctrl+Enter on a cell with the "…" button) is left to the view, which
// commits and closes the editor itself; the plain delegate would commit it a
// second time on its next turn.
class GridDelegate : public QStyledItemDelegate {
  public:
    // The main view and the frozen overlay each get their own delegate of this kind, both asking
    // the same grid.
    explicit GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  protected:
    // A tick cell turns over on a click anywhere in it, not only on the small
    // box the style draws at its edge: the cell is the box's target.
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Returning false leaves the key unfiltered: it reaches the editor and, if that ignores it,
    // the view's keyPressEvent. takesEnter is also the first test in handleEnter, so the delegate
    // and the view cannot disagree on who handles the key.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                m_grid->takesEnter(k->modifiers()))
                return false;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

  private:
    DataGrid* m_grid;
};

// The footer row, drawn in line with the columns above it.
class GridFooter : public QWidget {
  public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) {}
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    DataGrid* m_grid;
};

// The grid's whole state, shared by the model, views, delegates and footer. cols is indexed by
// logical column, as the model and the header sections are. Moving a title changes the header's
// visual order and never the order of cols.
struct DataGrid::Private {
    // The dataset is not owned. The pointer turns null when the dataset is destroyed, hence the
    // null checks throughout.
    QPointer<DataSet> ds;
    QVector<GridColumn> cols;
    // While true, the columns mirror the dataset's fields and are rebuilt when those change;
    // setColumns ends this and resetColumns restores it.
    bool defaultColumns = true;
    // Owned and replaced by each setDataSet. The constructor's own call creates the first one, so
    // it is never null afterwards.
    GridModel* model = nullptr;
    GridTableView* view = nullptr;
    QTableView* frozen = nullptr;
    GridHeader* header = nullptr;
    GridHeader* frozenHeader = nullptr;
    QWidget* frozenLine = nullptr;
    GridFooter* footer = nullptr;
    QScrollBar* hbar = nullptr;
    // Counts visual positions from the left, hidden columns included. It may exceed the number of
    // columns; the loops using it stop at the header's count.
    int frozenCount = 0;
    // The pixels taken by the visible frozen columns. updateFrozenGeometry sets it; the footer,
    // scrollTo and placeEllipsis leave that strip free for the overlay.
    int frozenWidth = 0;
    int footerVisible = -1;               // -1: shown when any column has a footer kind
    // Kept by field name, so the masks outlive a change of columns. An entry adds to the column's
    // own masked flag and cannot lift it.
    QHash<QString, bool> maskedFields;    // lower-case name
    // Used for a column that has no display format of its own.
    QHash<QString, QString> fieldFormats; // lower-case name
    // The first key is the main one. A key names a logical column, so moving titles leaves it
    // valid.
    QVector<GridSortKey> sortKeys;
    bool sortingEnabled = true;
    bool readOnly = false;
    // The totals are worked out when they are next asked for, which happens in const methods;
    // hence mutable.
    mutable bool footerDirty = true;
    mutable QVector<Decimal> footerValues;
    // Set while the grid itself moves the current row or writes a cell. Without it a row change in
    // the dataset would move the selection, which would move the dataset again.
    bool syncing = false;
    // Set while the grid applies its own widths and order, so that columnResized and columnMoved
    // are not emitted for them.
    bool applying = false;
    // Kept so that setDataSet can cut the ties to the former dataset, and the destructor the last
    // ones before any part is deleted.
    QVector<QMetaObject::Connection> dsConnections;
    QVector<QMetaObject::Connection> selConnections;
    // A child of the view, so it goes with the view; the pointer then turns null, which
    // placeEllipsis tests.
    QPointer<QToolButton> ellipsis;             // the "…" button of the current cell
    QAbstractButton* rowNumbersTitle = nullptr; // the corner above the row numbers
    // An entry overrides the column's own ellipsis flag, either way.
    QHash<QString, bool> ellipsisFields;        // lower-case name
    bool enterAcross = false;
    // Written by GridModel::setData; commitOpenEditor clears it before a commit and reads it
    // after.
    bool editRefused = false; // the last cell edit was refused by the dataset
    std::function<QColor(int)> rowColorRule;

    // The widths of the texts the columns were fitted to, in the font they
    // were measured in: a query run again, or rows that repeat names, dates
    // and amounts, lay no text out twice.
    QHash<QString, int> textWidths;
    QFont textWidthsFont;
    // A number made from the font's measurements, see widenToValues. No real font gives -1, so the
    // first pass starts afresh.
    int textWidthsProbe = -1;

    // The dataset's field index for a logical column, -1 without a dataset or for a column outside
    // the list.
    int fieldOf(int column) const {
        return ds && column >= 0 && column < cols.size() ? ds->fieldIndex(cols[column].fieldName) : -1;
    }
    // Goes by the place on the screen. With two frozen columns and the order 3, 0, 1, columns 3
    // and 0 are frozen and 1 is not; dragging a title can therefore freeze or free a column.
    bool isFrozen(int column) const {
        return frozenCount > 0 && header->visualIndex(column) >= 0 &&
               header->visualIndex(column) < frozenCount;
    }
};

bool GridDelegate::editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    // The flags carry every reason not to tick: GridModel::flags withholds the checkable flag in a
    // read-only grid or column and under a mask.
    const bool tickCell = index.isValid() && index.column() < m_grid->d->cols.size() &&
                          m_grid->d->cols[index.column()].checkBox &&
                          (model->flags(index) & Qt::ItemIsUserCheckable) &&
                          (model->flags(index) & Qt::ItemIsEnabled);
    if (tickCell && (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick)) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton || !option.rect.contains(m->position().toPoint())) return false;
        // A double click is two clicks: its second release turns the tick
        // back, as on any check box.
        if (e->type() == QEvent::MouseButtonDblClick) return true;
        // The new state is the opposite of the one shown, so a Null, which shows unticked, becomes
        // 1 on the first click.
        const bool on = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return QStyledItemDelegate::editorEvent(e, model, option, index);
}

// Counts the grid's columns and not the names given to the base model, so cols must be changed
// before setFieldNames is called. Cells have no children, hence 0 under a valid parent.
int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_grid->d->cols.size());
}

namespace {
// The system colour and size read in the operator's language (checked by
// length first: a grid asks this of every text cell it paints).
QVariant ShownSystemName(const QVariant& shown) {
    if (intLanguage != 0 || shown.typeId() != QMetaType::QString) return shown;
    const QString& text = *static_cast<const QString*>(shown.constData());
    // Text of another length goes back untouched, so the lookup runs for few cells. A name of a
    // new length would have to be let through here as well.
    if (text.size() != 9 && text.size() != 8) return shown;
    return ShownColorSizeName(text);
}
} // namespace

// Answers in order of precedence: an unmasked tick column first, then the mask, then the format,
// and last the base model. A masked tick column skips the first block and shows the mask text, so
// not even its tick is seen.
QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_grid->d->cols.size()) return QVariant();
    const int col = index.column();
    if (m_grid->d->cols[col].checkBox && !m_grid->effectiveMasked(col)) {
        const int f = fieldOfColumn(col);
        if (role == Qt::CheckStateRole) {
            // No box at all is drawn for a column without a field or for a row past the end.
            if (f < 0 || index.row() >= rowCount()) return QVariant();
            const QVariant v = dataSet()->valueAt(index.row(), f);
            // Any number other than zero is ticked, so 2 counts as set; Null does not.
            return (v.isValid() && !v.isNull() && v.toInt() != 0) ? Qt::Checked : Qt::Unchecked;
        }
        // Without text or an edit value the box stands alone in its cell.
        if (role == Qt::DisplayRole || role == Qt::EditRole) return QVariant();
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        if (m_grid->effectiveMasked(col))
            return role == Qt::DisplayRole ? QString::fromLatin1(kMaskedText) : QVariant();
        const QString format = m_grid->effectiveFormat(col);
        const int f = fieldOfColumn(col);
        if (role == Qt::ToolTipRole || format.isEmpty() || f < 0) {
            // Cells have no tool tip, masked or not; the base model is not asked for one.
            if (role == Qt::ToolTipRole) return QVariant();
            // Without a format the base model's own text is used, with the system names put into
            // the operator's language.
            return ShownSystemName(DataSetModel::data(index, role));
        }
        // The value is read straight from the dataset below, so the row is checked here.
        if (index.row() >= rowCount()) return QVariant();
        return FormatGridValue(dataSet()->valueAt(index.row(), f), dataSet()->field(f).type, format);
    }
    case Qt::EditRole:
        // The mask also holds for the value an editor would be filled with.
        if (m_grid->effectiveMasked(col)) return QVariant();
        return DataSetModel::data(index, role);
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = m_grid->d->cols[col].alignment;
        // An alignment that gives the side only, such as AlignRight, is also centred up and down;
        // one with a vertical part is used as it is.
        if (a)
            return QVariant::fromValue(a |
                                       ((a & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignVCenter));
        if (m_grid->effectiveMasked(col)) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        const QVariant base = DataSetModel::data(index, role);
        return base.isValid() ? base : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const QColor c = m_grid->rowColor(index.row());
        // The colour rule wins; without a valid colour the base model decides.
        return c.isValid() ? QVariant(QBrush(c)) : DataSetModel::data(index, role);
    }
    default:
        return DataSetModel::data(index, role);
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < m_grid->d->cols.size()) {
        const GridColumn& c = m_grid->d->cols[section];
        if (role == Qt::DisplayRole) {
            // The title is the caption, else the field's display label, else the field name. A
            // caption may hold several levels parted by "|", which titleLevels splits.
            if (!c.caption.isEmpty()) return c.caption;
            const int f = fieldOfColumn(section);
            if (f >= 0 && !dataSet()->field(f).displayLabel.isEmpty())
                return dataSet()->field(f).displayLabel;
            return c.fieldName;
        }
        // An invalid value leaves the title its normal background.
        if (role == Qt::BackgroundRole) return c.titleColor.isValid() ? QVariant(c.titleColor) : QVariant();
        if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    }
    return DataSetModel::headerData(section, orientation, role);
}

// The base model decides what the dataset allows; this can take editing away but never grants it.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = DataSetModel::flags(index);
    if (!index.isValid() || index.column() >= m_grid->d->cols.size()) return fl;
    if (m_grid->d->readOnly || m_grid->d->cols[index.column()].readOnly ||
        m_grid->effectiveMasked(index.column()))
        fl &= ~Qt::ItemIsEditable;
    // A check-box cell is ticked by a click, never opened as a text editor.
    if (m_grid->d->cols[index.column()].checkBox) {
        // Checkable takes the place of editable, so editable has to be tested before it is
        // cleared. Enter moving across skips tick cells for the same reason: editableColumns looks
        // for the editable flag.
        if (fl & Qt::ItemIsEditable) fl |= Qt::ItemIsUserCheckable;
        fl &= ~Qt::ItemIsEditable;
    }
    return fl;
}

// Writes a cell into the dataset and records in editRefused whether it was accepted. Ticks take a
// path of their own, since their cells lack the editable flag that the general path demands.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::CheckStateRole && index.isValid() && index.column() < m_grid->d->cols.size() &&
        m_grid->d->cols[index.column()].checkBox) {
        if (!(flags(index) & Qt::ItemIsUserCheckable)) return false;
        const bool on = value.toInt() == Qt::Checked;
        // Moving the dataset to the ticked row would otherwise come back through
        // onDataSetCurrentChanged and select the row a second time.
        m_grid->d->syncing = true;
        const bool ok = DataSetModel::setData(index, on ? 1 : 0, Qt::EditRole);
        m_grid->d->syncing = false;
        m_grid->d->editRefused = !ok;
        // Announced for the tick role, so that the view redraws the box.
        if (ok) emit dataChanged(index, index, {Qt::CheckStateRole});
        return ok;
    }
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    // A value the field refuses (too long, a number past the range) is
    // refused naming the column as the operator reads it, not the field.
    const int field = fieldOfColumn(index.column());
    // The lowest level of the title names the column in a message: "Price|Sale" gives "Sale".
    const QString caption =
        index.column() < m_grid->d->cols.size()
            ? m_grid->d->cols[index.column()].caption.section(QLatin1Char('|'), -1).trimmed()
            : QString();
    const bool lendCaption =
        field >= 0 && !caption.isEmpty() && dataSet()->field(field).displayLabel.isEmpty();
    // The caption is lent to the field for the length of this call, so that a refusal can name it.
    // It is taken back right after the write, because the label belongs to the dataset. A field
    // with a label of its own keeps it.
    if (lendCaption) dataSet()->field(field).displayLabel = caption;
    m_grid->d->syncing = true; // the dataset moves to the edited row itself
    const bool ok = DataSetModel::setData(index, value, role);
    if (lendCaption) dataSet()->field(field).displayLabel.clear();
    m_grid->d->syncing = false;
    m_grid->d->editRefused = !ok;
    // The stored failure is thrown again to learn its type. A lost connection has then been
    // reported already, so it returns without a second message; any other failure goes on to
    // editFailed.
    if (!ok && lastFailure()) {
        try {
            std::rethrow_exception(lastFailure());
        } catch (const std::exception& e) {
            if (ReportedAsLostConnection(e)) return ok;
        } catch (...) {
        }
    }
    if (!ok && !lastError().isEmpty()) emit m_grid->editFailed(lastError());
    return ok;
}

// Brings a cell into sight without leaving it beneath the frozen overlay.
void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) return;
    DataGrid::Private* d = m_grid->d.get();
    QScrollBar* h = horizontalScrollBar();
    if (d->isFrozen(index.column())) {
        // A frozen cell is always in sight sideways: scroll only up and down.
        const int keep = h->value();
        // The base call may scroll sideways to reach the place the frozen column has in the main
        // view, which the overlay covers anyway. The old position is therefore put back.
        QTableView::scrollTo(index, hint);
        h->setValue(keep);
        return;
    }
    QTableView::scrollTo(index, hint);
    // The base view knows nothing of the overlay and may leave the cell beneath it. With an
    // overlay of 120 pixels and a cell starting at 50, the view scrolls back by 70. This relies on
    // scrolling by pixels, which styleView sets.
    const QRect r = visualRect(index);
    if (d->frozenCount > 0 && r.left() < d->frozenWidth)
        h->setValue(h->value() - (d->frozenWidth - r.left()));
}

// Measured in bold, the face paintEvent draws with.
QSize GridFooter::sizeHint() const {
    QFont f = font();
    f.setBold(true);
    return QSize(100, QFontMetrics(f).height() + 10);
}

// Draws the footer cells from the header's positions, so they follow scrolling, moving and
// resizing as long as each of these asks for a repaint.
void GridFooter::paintEvent(QPaintEvent*) {
    DataGrid::Private* d = m_grid->d.get();
    QPainter p(this);
    const QColor background(0xFB, 0xF6, 0xE3);
    const QColor line(0xC3, 0xCB, 0xD6);
    p.fillRect(rect(), background);
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QFontMetrics fm(bold);

    QWidget* vp = d->view->viewport();
    // The viewport's left edge in the footer's own coordinates. It takes in the row number column,
    // so the totals stay under their columns when that is shown.
    const int vpLeft = vp->mapTo(m_grid, QPoint(0, 0)).x() - x();
    const int vpRight = vpLeft + vp->width();
    const int frozenRight = vpLeft + (d->frozenCount > 0 ? d->frozenWidth : 0);
    // Paints one cell, clipped on the left at clipLeft and on the right at the viewport's edge.
    // The saved painter state keeps that clip from reaching the next cell.
    auto paintCell = [&](int col, int left, int width, int clipLeft) {
        if (width <= 0) return;
        QRect cell(left, 1, width, height() - 1);
        const QRect clip = cell.intersected(QRect(clipLeft, 0, vpRight - clipLeft, height()));
        if (clip.isEmpty()) return;
        p.save();
        p.setClipRect(clip);
        p.setPen(line);
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_grid->footerText(col);
        if (!text.isEmpty()) {
            Qt::Alignment a = d->cols[col].alignment;
            // Without an alignment of its own, a sum, a count or any text under a numeric field
            // goes to the right and the rest to the left.
            if (!a) {
                const int f = d->fieldOf(col);
                const bool number = d->cols[col].footer == FooterKind::Sum ||
                                    d->cols[col].footer == FooterKind::Count ||
                                    (f >= 0 && isNumericType(d->ds->field(f).type));
                a = number ? Qt::AlignRight : Qt::AlignLeft;
            }
            a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            p.setPen(QColor(0x22, 0x2B, 0x36));
            const QRect textRect = cell.adjusted(4, 0, -4, 0);
            p.drawText(textRect, int(a), fm.elidedText(text, Qt::ElideRight, textRect.width()));
        }
        p.restore();
    };
    // Scrolling columns first, clipped to the right of the frozen ones.
    for (int v = 0; v < d->header->count(); ++v) {
        const int col = d->header->logicalIndex(v);
        // Columns in the frozen strip are left out here and drawn below from the overlay's
        // positions.
        if (d->header->isSectionHidden(col) || d->isFrozen(col)) continue;
        paintCell(col, vpLeft + d->header->sectionViewportPosition(col), d->header->sectionSize(col),
                  frozenRight);
    }
    if (d->frozenCount > 0) {
        for (int v = 0; v < d->frozenCount && v < d->header->count(); ++v) {
            const int col = d->header->logicalIndex(v);
            if (d->header->isSectionHidden(col)) continue;
            // The overlay does not scroll sideways, so its header gives the positions. The main
            // header orders and measures both.
            paintCell(col, vpLeft + d->frozenHeader->sectionViewportPosition(col),
                      d->header->sectionSize(col), vpLeft);
        }
        // Two lines side by side, carrying on the two-pixel line that updateFrozenGeometry places
        // beside the overlay.
        p.setPen(QColor(0x8F, 0xA3, 0xBF));
        p.drawLine(frozenRight, 0, frozenRight, height());
        p.drawLine(frozenRight + 1, 0, frozenRight + 1, height());
    }
}

// ---------------------------------------------------------------------------
// DataGrid
// ---------------------------------------------------------------------------

namespace {
// Draws the corner above the row numbers as a column title carrying the
// button's text ("No"); Qt's own corner draws an empty section.
class CornerTitlePainter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true swallows the paint event, so that Qt does not draw its empty corner over the
    // title. Other events pass through. The cast relies on the filter being installed on a button.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        auto* button = static_cast<QAbstractButton*>(o);
        QStylePainter painter(button);
        QStyleOptionHeader opt;
        opt.initFrom(button);
        opt.rect = button->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = button->text();
        opt.textAlignment = Qt::AlignCenter;
        painter.drawControl(QStyle::CE_Header, opt);
        return true;
    }
};

// Applied to the main view and the overlay alike: their rows line up only while both have the same
// row height and scroll in the same unit.
void styleView(QTableView* v) {
    v->setFrameShape(QFrame::NoFrame);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The two vertical scroll bars pass their raw values to each other, so both must count pixels.
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setAlternatingRowColors(true);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    v->verticalHeader()->hide();
    // Rows cannot be dragged to another height, which would put the two views out of line.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setMinimumSectionSize(12);
    // The row height follows the font: a font 16 pixels high gives rows of 24.
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF7, 0xFB));
    pal.setColor(QPalette::Highlight, QColor(0xC9, 0xDE, 0xF7));
    pal.setColor(QPalette::HighlightedText, QColor(0x10, 0x18, 0x20));
    pal.setColor(QPalette::Text, QColor(0x1A, 0x1F, 0x26));
    v->setPalette(pal);
    v->setStyleSheet(QStringLiteral("QTableView { gridline-color: #dfe4ea; }"));
}
} // namespace

// Builds the parts, links the two views and scroll bars, and ends by setting up an empty model.
DataGrid::DataGrid(QWidget* parent) : QFrame(parent), d(std::make_unique<Private>()) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    d->view = new GridTableView(this);
    d->view->setObjectName(QStringLiteral("gridView"));
    d->view->setItemDelegate(new GridDelegate(this));
    d->header = new GridHeader(d->view);
    d->view->setHorizontalHeader(d->header);
    d->header->setSectionsMovable(true);
    d->header->setStretchLastSection(false);
    styleView(d->view);
    // The view's own bar stays hidden but still holds the sideways position; the bar below the
    // footer is the one the user sees.
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view's corner button, the only button it has made so far, is the
    // title of the row numbers.
    d->rowNumbersTitle = d->view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (d->rowNumbersTitle) {
        d->rowNumbersTitle->setObjectName(QStringLiteral("rowNumbersTitle"));
        d->rowNumbersTitle->setText(QStringLiteral("No"));
        d->rowNumbersTitle->installEventFilter(new CornerTitlePainter(d->rowNumbersTitle));
    }

    // A child of the view and not of its viewport, so it stays in place while the cells scroll
    // beneath it.
    d->frozen = new QTableView(d->view);
    d->frozen->setObjectName(QStringLiteral("frozenView"));
    d->frozen->setItemDelegate(new GridDelegate(this)); // tick cells turn over there as well
    d->frozenHeader = new GridHeader(d->frozen);
    d->frozen->setHorizontalHeader(d->frozenHeader);
    styleView(d->frozen);
    // The keyboard stays with the main view, whose keyPressEvent handles Enter.
    d->frozen->setFocusPolicy(Qt::NoFocus);
    d->frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->frozen->hide();
    // Puts the overlay above the main view's cells.
    d->view->viewport()->stackUnder(d->frozen);
    d->frozenLine = new QWidget(d->view);
    // A plain widget paints its palette colour only when it fills its own background.
    d->frozenLine->setAutoFillBackground(true);
    QPalette linePal = d->frozenLine->palette();
    linePal.setColor(QPalette::Window, QColor(0x8F, 0xA3, 0xBF));
    d->frozenLine->setPalette(linePal);
    d->frozenLine->hide();

    d->footer = new GridFooter(this);
    d->footer->setObjectName(QStringLiteral("gridFooter"));
    d->hbar = new QScrollBar(Qt::Horizontal, this);
    d->hbar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footer);
    layout->addWidget(d->hbar);
    d->footer->hide();

    // The scroll bar below the footer drives the view's own (hidden) one.
    QScrollBar* inner = d->view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this] { syncScrollBar(); });
    connect(inner, &QScrollBar::valueChanged, this, [this](int v) {
        // The bars drive each other; setting a value already held changes nothing, which ends the
        // exchange.
        if (d->hbar->value() != v) d->hbar->setValue(v);
        d->footer->update();
    });
    connect(d->hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // Up and down scrolling is shared with the frozen overlay.
    connect(d->view->verticalScrollBar(), &QScrollBar::valueChanged, d->frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    // Linked both ways, so that the wheel over the frozen columns moves the main view too.
    connect(d->frozen->verticalScrollBar(), &QScrollBar::valueChanged, d->view->verticalScrollBar(),
            &QScrollBar::setValue);

    // The central place for widths: it stores the new one in cols, passes it to the overlay and
    // moves what depends on it. A width set through setColumnWidth is announced as well, because
    // applying is not set there.
    connect(d->header, &QHeaderView::sectionResized, this, [this](int col, int oldSize, int newSize) {
        if (d->header->isSectionHidden(col)) return; // hiding is not a width
        if (col < d->cols.size()) d->cols[col].width = newSize;
        // The overlay's header reports back through the next connection; comparing first on both
        // sides ends the loop.
        if (d->frozen->columnWidth(col) != newSize) d->frozen->setColumnWidth(col, newSize);
        updateFrozenGeometry();
        placeEllipsis();
        d->footer->update();
        if (!d->applying && oldSize != newSize) emit columnResized(col, oldSize, newSize);
    });
    // A border dragged in the overlay sets the main view's width, and the handler above then
    // stores and announces it.
    connect(d->frozenHeader, &QHeaderView::sectionResized, this, [this](int col, int, int newSize) {
        if (d->frozenHeader->isSectionHidden(col) || newSize <= 0) return;
        if (d->view->columnWidth(col) != newSize) d->view->setColumnWidth(col, newSize);
    });
    connect(d->header, &QHeaderView::sectionMoved, this, [this](int col, int from, int to) {
        // A moved title may have entered or left the frozen strip, so the overlay is arranged
        // again.
        updateFrozenColumns();
        placeEllipsis();
        d->footer->update();
        if (!d->applying) emit columnMoved(col, from, to);
    });
    connect(d->header, &GridHeader::titleClicked, this,
            [this](int col, Qt::KeyboardModifiers m) { onTitleClicked(col, m); });
    connect(d->frozenHeader, &GridHeader::titleClicked, this,
            [this](int col, Qt::KeyboardModifiers m) { onTitleClicked(col, m); });
    // The window's handler opens editors and reads rows: its failures end here.
    auto doubleClick = [this](const QModelIndex& i) {
        RunAction([&] { emit cellDoubleClicked(i.row(), i.column()); });
    };
    connect(d->view, &QAbstractItemView::doubleClicked, this, doubleClick);
    connect(d->frozen, &QAbstractItemView::doubleClicked, this, doubleClick);

    // A child of the view, above the cells, their editor and the frozen overlay;
    // it never takes the focus, so an open editor stays open until it is committed.
    d->ellipsis = new QToolButton(d->view);
    d->ellipsis->setObjectName(QStringLiteral("ellipsisButton"));
    d->ellipsis->setText(QStringLiteral("…"));
    d->ellipsis->setFocusPolicy(Qt::NoFocus);
    d->ellipsis->setCursor(Qt::ArrowCursor);
    d->ellipsis->hide();
    connect(d->ellipsis, &QToolButton::clicked, this, [this] { clickEllipsis(); });

    setReadOnly(false);
    // Creates the first model and selection, on which the other methods rely without testing for
    // them.
    setDataSet(nullptr);
}

DataGrid::~DataGrid() {
    // Cut first, so that no dataset signal reaches a grid that is partly gone.
    for (const auto& c : d->dsConnections)
        disconnect(c);
    // The parts call back into the private data while they go; they go first.
    delete d->view;
    delete d->footer;
    delete d->hbar;
    // The model goes after the views that read it; the overlay has already gone as the main view's
    // child.
    delete d->model;
}

DataSet* DataGrid::dataSet() const {
    return d->ds;
}
QAbstractItemModel* DataGrid::model() const {
    return d->model;
}
QTableView* DataGrid::view() const {
    return d->view;
}
QTableView* DataGrid::frozenView() const {
    return d->frozen;
}
QWidget* DataGrid::footerWidget() const {
    return d->footer;
}
GridHeader* DataGrid::header() const {
    return d->header;
}

// Takes any dataset or nullptr and does not become its owner. Each call makes a new model and
// selection, so indexes and selection models obtained earlier are no longer valid.
void DataGrid::setDataSet(DataSet* dataSet) {
    for (const auto& c : d->dsConnections)
        disconnect(c);
    d->dsConnections.clear();
    d->ds = dataSet;
    // Columns set by a window stay and are matched to the new dataset by field name; default ones
    // are built again from its fields.
    if (d->defaultColumns) {
        d->cols.clear();
        if (dataSet)
            for (int f = 0; f < dataSet->fieldCount(); ++f)
                d->cols << GridColumn::forField(dataSet->field(f).name);
    }
    QStringList names;
    for (const GridColumn& c : d->cols)
        names << c.fieldName;
    GridModel* old = d->model;
    // Setting a model gives the view a new selection model but does not delete the former one, so
    // it is remembered here and deleted below.
    QItemSelectionModel* oldSelection = d->view->selectionModel();
    d->model = new GridModel(this, dataSet, names);
    d->view->setModel(d->model);
    d->frozen->setModel(d->model);
    // Both views share one selection, so the current row is one row.
    QItemSelectionModel* frozenOwn = d->frozen->selectionModel();
    d->frozen->setSelectionModel(d->view->selectionModel());
    // setModel made this one for the overlay, and nothing uses it once the selection is shared.
    delete frozenOwn;
    delete oldSelection;
    // The old model is deleted once neither view reads it any more.
    delete old;
    for (const auto& c : d->selConnections)
        disconnect(c);
    d->selConnections.clear();
    d->selConnections << connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                 [this](const QModelIndex& cur) { onViewCurrentChanged(cur.row()); });
    connectDataSet();
    applyColumnsToViews();
    // A dataset that is already open may have an order of its own. The reset handler then takes
    // over its sort marks and sets the current row as well.
    if (d->ds && d->ds->isActive() && d->ds->sortText() != sortText())
        onDataSetReset();
    else
        onDataSetCurrentChanged(d->ds ? d->ds->currentRow() : -1);
    invalidateFooter();
}

// Each connection is kept in dsConnections so that it can be cut when the dataset is exchanged.
void DataGrid::connectDataSet() {
    if (!d->ds) return;
    DataSet* ds = d->ds;
    d->dsConnections << connect(ds, &DataSet::reset, this, [this] { onDataSetReset(); });
    d->dsConnections << connect(ds, &DataSet::rowChanged, this, [this](int row) {
        invalidateFooter();
        widenToValues(row, row); // a line typed or picked in a document shows whole too
    });
    // Inserted and removed rows change the sums and counts, so the totals are marked as out of
    // date.
    d->dsConnections << connect(ds, &DataSet::rowInserted, this, [this](int) { invalidateFooter(); });
    d->dsConnections << connect(ds, &DataSet::rowRemoved, this, [this](int) { invalidateFooter(); });
    d->dsConnections << connect(ds, &DataSet::currentChanged, this,
                                [this](int row) { onDataSetCurrentChanged(row); });
}

// Brings the columns, sort marks, widths, footer and current row into line with a dataset that was
// opened or read again.
void DataGrid::onDataSetReset() {
    DataSet* ds = d->ds;
    if (!ds) return;
    if (d->defaultColumns) {
        QStringList now, fields;
        for (const GridColumn& c : d->cols)
            now << c.fieldName;
        for (int f = 0; f < ds->fieldCount(); ++f)
            fields << ds->field(f).name;
        // Unchanged fields keep the columns as they are, together with the widths the user has
        // given them.
        if (now != fields) {
            d->cols.clear();
            for (const QString& f : fields)
                d->cols << GridColumn::forField(f);
            // Called after cols is filled, because the model counts its columns there.
            d->model->setFieldNames(fields);
            applyColumnsToViews();
        }
    }
    // Marks follow the dataset's own sort, whoever set it.
    if (QString(ds->sortText())
            .remove(QLatin1Char(' '))
            .compare(QString(sortText()).remove(QLatin1Char(' ')), Qt::CaseInsensitive) != 0) {
        // Reads the dataset's sort text back into keys: "Name desc, Code" gives Name descending
        // and Code ascending. A field without a column here is left out, so the marks may tell
        // less than the whole order.
        QVector<GridSortKey> keys;
        for (const QString& part : ds->sortText().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList words = part.simplified().split(QLatin1Char(' '));
            const int col = columnOfField(words.value(0));
            if (col < 0) continue;
            keys.append({col, !(words.size() > 1 &&
                                words.last().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)});
        }
        // Assigned directly: setSortKeys would send the order back to the dataset and announce a
        // change the user did not make.
        d->sortKeys = keys;
        applySortMarks();
    }
    widenToValues(0, kValueFitRows - 1);
    invalidateFooter();
    onDataSetCurrentChanged(ds->currentRow());
}

// Moves the selection to the dataset's row. currentRowChanged is emitted for -1 too, when no row
// is left.
void DataGrid::onDataSetCurrentChanged(int row) {
    if (d->syncing) return;
    d->syncing = true;
    QItemSelectionModel* sel = d->view->selectionModel();
    if (row >= 0 && row < d->model->rowCount()) {
        // The cell cursor keeps its column when only the row changes. If that column is missing or
        // hidden, the first visible one in screen order is used.
        int col = sel->currentIndex().isValid() ? sel->currentIndex().column() : -1;
        if (col < 0 || d->header->isSectionHidden(col)) {
            col = 0;
            for (int v = 0; v < d->header->count(); ++v)
                if (!d->header->isSectionHidden(d->header->logicalIndex(v))) {
                    col = d->header->logicalIndex(v);
                    break;
                }
        }
        const QModelIndex idx = d->model->index(row, col);
        sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (isVisible()) d->view->scrollTo(idx);
    } else {
        // Clears the current cell as well as the selection, so nothing keeps pointing at a row
        // that is gone.
        sel->clear();
    }
    // Released before the signal, so that a listener may itself move the row.
    d->syncing = false;
    emit currentRowChanged(row);
}

// The other direction: the user chose a row and the dataset follows. Moves the grid made itself
// arrive with syncing set and are ignored.
void DataGrid::onViewCurrentChanged(int row) {
    if (d->syncing || !d->ds || row < 0) return;
    d->syncing = true;
    try {
        // Leaving a row may post its changes, which can fail. The exception ends here as a
        // message, unless it was a lost connection that has been reported already.
        d->ds->setCurrentRow(row);
    } catch (const std::exception& e) {
        if (!ReportedAsLostConnection(e)) emit editFailed(ExceptionText(e));
    }
    d->syncing = false;
    // Posting on the way may have refused the move or hidden a row: show where the dataset is.
    if (d->ds->currentRow() != row)
        onDataSetCurrentChanged(d->ds->currentRow());
    else
        emit currentRowChanged(row);
}

// ---- columns -----------------------------------------------------------------------------

namespace {
// The width a column's title needs as the header draws it (bold, with the
// header's margins); a title of several levels is measured by its own, lowest
// levels (after the first "|"), the first one spanning its neighbours.
int TitleNeed(const QFont& headerFont, const QString& caption) {
    if (caption.isEmpty()) return 0;
    const int bar = int(caption.indexOf(QLatin1Char('|')));
    QFont bold = headerFont;
    bold.setBold(true);
    // "Price|Sale" is measured as "Sale"; if that takes 30 pixels the column needs 46. With three
    // levels the lower two are measured as one text, which leaves room for either.
    return QFontMetrics(bold).horizontalAdvance(bar >= 0 ? caption.mid(bar + 1) : caption) + 16;
}
} // namespace

// Changes the stored width alone; the caller has to pass it on with applyColumnsToViews. The
// column must exist. A title that comes from the field's label or name is not measured, since an
// empty caption needs 0.
void DataGrid::widenToTitle(int column) {
    GridColumn& c = d->cols[column];
    if (!c.visible || c.width <= 0) return;
    c.width = std::max(c.width, TitleNeed(d->header->font(), c.caption));
}

// Widens columns to the shown texts of the given rows, up to kValueFitMaxWidth, and never narrows
// one. Rows past the measured range are ignored: a change in row 500 gives toRow 199, which is
// below fromRow, and returns.
void DataGrid::widenToValues(int fromRow, int toRow) {
    if (!d->ds || !d->model) return;
    // Only the first screens of rows are measured: they are what a window
    // shows when its data arrives, and a report of many thousand rows must
    // not be read whole for its widths.
    fromRow = std::max(fromRow, 0);
    toRow = std::min({toRow, d->model->rowCount() - 1, kValueFitRows - 1});
    if (fromRow > toRow) return;
    const QFont font = d->view->font();
    const QFontMetrics metrics(font);
    // Another font, or the same font at another resolution, measures afresh.
    const int probe = metrics.height() * 4096 + metrics.averageCharWidth();
    QHash<QString, int>& measured = d->textWidths;
    if (font != d->textWidthsFont || probe != d->textWidthsProbe || measured.size() > kKeptTextWidths) {
        measured.clear();
        d->textWidthsFont = font;
        d->textWidthsProbe = probe;
    }
    bool widened = false;
    for (int col = 0; col < d->cols.size(); ++col) {
        GridColumn& c = d->cols[col];
        // Hidden columns, those without a width, tick columns and those already at the limit are
        // not measured.
        if (!c.visible || c.width <= 0 || c.checkBox || c.width >= kValueFitMaxWidth) continue;
        int need = 0;
        // A value like the one above it shows the same text: it is formatted once.
        const int f = d->model->fieldOfColumn(col);
        QVariant lastValue;
        QString text;
        bool haveLast = false;
        for (int row = fromRow; row <= toRow; ++row) {
            if (f >= 0 && row < d->ds->rowCount()) {
                const QVariant v = d->ds->valueAt(row, f);
                // The stored values are compared and not their texts, because making the text is
                // the costly step this avoids.
                if (!haveLast || !showsAlike(v, lastValue)) {
                    // Taken through the model, so a masked column is measured by its mask and its
                    // width tells nothing of the values.
                    text = cellText(row, col);
                    lastValue = v;
                    haveLast = true;
                }
            } else {
                text = cellText(row, col);
                // text no longer belongs to lastValue here, so the next row must not be compared
                // with it.
                haveLast = false;
            }
            auto it = measured.constFind(text);
            if (it == measured.constEnd()) it = measured.insert(text, metrics.horizontalAdvance(text));
            need = std::max(need, *it);
        }
        // A long memo or name is bounded: it may still be cut, at a width
        // that leaves the other columns on the screen.
        need = std::min(need + kCellTextMargin, kValueFitMaxWidth);
        if (need > c.width) {
            c.width = need;
            widened = true;
        }
    }
    // Without a wider column the views are left alone, which keeps the frequent calls for single
    // changed rows cheap.
    if (!widened) return;
    // The window's layout saving hears of the user's widths only.
    d->applying = true;
    for (int col = 0; col < d->cols.size(); ++col) {
        const GridColumn& c = d->cols[col];
        if (!c.visible) continue;
        // This runs the sectionResized handler, which finds applying set and stays silent towards
        // the window.
        if (d->view->columnWidth(col) != c.width) d->view->setColumnWidth(col, c.width);
        if (d->frozen->columnWidth(col) != c.width) d->frozen->setColumnWidth(col, c.width);
    }
    d->applying = false;
    updateFrozenGeometry();
    placeEllipsis();
    d->footer->update();
}

void DataGrid::setColumns(const QVector<GridColumn>& columns) {
    // From here on the columns belong to the window and no longer follow the dataset's fields.
    d->defaultColumns = false;
    d->cols = columns;
    // No title is cut by its column, whatever width the window asked for.
    for (int i = 0; i < d->cols.size(); ++i)
        widenToTitle(i);
    // The keys hold column numbers of the old set, which may mean other fields in the new one.
    d->sortKeys.clear();
    QStringList names;
    for (const GridColumn& c : d->cols)
        names << c.fieldName;
    // Must follow the change of cols, from which the model takes its column count.
    d->model->setFieldNames(names);
    // A new column set starts in its own order.
    d->applying = true;
    // Puts section i at place i from left to right, so that the places already done are not
    // disturbed. The order 2, 0, 1 becomes 0, 2, 1 and then 0, 1, 2.
    for (int i = 0; i < d->header->count(); ++i)
        if (d->header->visualIndex(i) != i) d->header->moveSection(d->header->visualIndex(i), i);
    d->applying = false;
    applyColumnsToViews();
    widenToValues(0, kValueFitRows - 1); // the columns may come after the rows
    applySortMarks();
    invalidateFooter();
    onDataSetCurrentChanged(d->ds ? d->ds->currentRow() : -1);
}

void DataGrid::resetColumns() {
    d->defaultColumns = true;
    QVector<GridColumn> cols;
    if (d->ds)
        for (int f = 0; f < d->ds->fieldCount(); ++f)
            cols << GridColumn::forField(d->ds->field(f).name);
    setColumns(cols);
    // setColumns has just cleared the flag, so it is set again; otherwise the columns would stop
    // following the dataset.
    d->defaultColumns = true;
}

QVector<GridColumn> DataGrid::columns() const {
    return d->cols;
}
int DataGrid::columnCount() const {
    return int(d->cols.size());
}
// Returns a copy, so changes to it do not reach the grid. A number out of range gives a default
// column.
GridColumn DataGrid::column(int column) const {
    return d->cols.value(column);
}

// Ignores case. When a field is shown in two columns, the first in logical order is found.
int DataGrid::columnOfField(const QString& fieldName) const {
    for (int i = 0; i < d->cols.size(); ++i)
        if (d->cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Logical column numbers in the order of the screen, hidden columns included.
QVector<int> DataGrid::columnOrder() const {
    QVector<int> order;
    for (int v = 0; v < d->header->count(); ++v)
        order << d->header->logicalIndex(v);
    return order;
}

// Takes the logical number of the column but a visual place as target. The move is announced
// through columnMoved, just like one made with the mouse.
void DataGrid::moveColumn(int column, int toVisualIndex) {
    const int from = d->header->visualIndex(column);
    if (from < 0 || toVisualIndex < 0 || toVisualIndex >= d->header->count()) return;
    d->header->moveSection(from, toVisualIndex);
}

// A hidden column answers 0; its stored width is in column().width.
int DataGrid::columnWidth(int column) const {
    return d->view->columnWidth(column);
}

void DataGrid::setColumnWidth(int column, int width) {
    if (column < 0 || column >= d->cols.size()) return;
    // The sectionResized handler stores the width in cols, so it is not written here.
    d->view->setColumnWidth(column, width);
}

void DataGrid::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= d->cols.size()) return;
    d->cols[column].visible = visible;
    applyColumnsToViews();
}

bool DataGrid::isColumnVisible(int column) const {
    return d->cols.value(column).visible;
}

void DataGrid::setColumnReadOnly(int column, bool readOnly) {
    if (column >= 0 && column < d->cols.size()) d->cols[column].readOnly = readOnly;
}

void DataGrid::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= d->cols.size()) return;
    d->cols[column].caption = caption;
    // A longer title may widen the column, while a shorter one does not narrow it. Applying the
    // columns also counts the title levels again, which a "|" in the caption changes.
    widenToTitle(column);
    applyColumnsToViews();
}

void DataGrid::setColumnDisplayFormat(int column, const QString& format) {
    if (column < 0 || column >= d->cols.size()) return;
    // An empty format hands the column back to the field's format, see effectiveFormat.
    d->cols[column].displayFormat = format;
    widenToValues(0, kValueFitRows - 1);
    d->view->viewport()->update();
    d->frozen->viewport()->update();
    d->footer->update();
}

void DataGrid::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= d->cols.size()) return;
    d->cols[column].alignment = alignment;
    d->view->viewport()->update();
    d->frozen->viewport()->update();
    d->footer->update();
}

void DataGrid::setColumnTag(int column, int tag) {
    if (column >= 0 && column < d->cols.size()) d->cols[column].tag = tag;
}

void DataGrid::setTitleColor(int column, const QColor& color) {
    if (column < 0 || column >= d->cols.size()) return;
    d->cols[column].titleColor = color;
    d->header->viewport()->update();
    d->frozenHeader->viewport()->update();
}

// Masks or unmasks each column of the field, now or after a later change of columns. Unmasking
// does not lift a column's own masked flag.
void DataGrid::setFieldMasked(const QString& fieldName, bool masked) {
    d->maskedFields[fieldName.toLower()] = masked;
    // A masked column must not stay a sort key: its order would tell what the mask hides.
    QVector<GridSortKey> keys;
    for (const GridSortKey& k : d->sortKeys)
        if (!effectiveMasked(k.column)) keys << k;
    // Sorting anew is needed only when a key was dropped, because setSortKeys reorders the dataset
    // and announces it.
    if (keys.size() != d->sortKeys.size()) setSortKeys(keys);
    d->view->viewport()->update();
    d->frozen->viewport()->update();
    d->footer->update();
    placeEllipsis();
}

void DataGrid::setFieldDisplayFormat(const QString& fieldName, const QString& format) {
    d->fieldFormats[fieldName.toLower()] = format;
    d->view->viewport()->update();
    d->frozen->viewport()->update();
    widenToValues(0, kValueFitRows - 1); // a format may lengthen what is shown
    invalidateFooter();
}

bool DataGrid::isColumnMasked(int column) const {
    return effectiveMasked(column);
}
QString DataGrid::displayFormat(int column) const {
    return effectiveFormat(column);
}

// Masked when either the column or its field says so. A column out of range counts as not masked.
bool DataGrid::effectiveMasked(int column) const {
    if (column < 0 || column >= d->cols.size()) return false;
    const GridColumn& c = d->cols[column];
    // Asked for every cell shown: a grid without masked fields looks no name up.
    return c.masked || (!d->maskedFields.isEmpty() && d->maskedFields.value(c.fieldName.toLower(), false));
}

// The column's own format comes before the field's.
QString DataGrid::effectiveFormat(int column) const {
    if (column < 0 || column >= d->cols.size()) return QString();
    const GridColumn& c = d->cols[column];
    if (!c.displayFormat.isEmpty() || d->fieldFormats.isEmpty()) return c.displayFormat;
    return d->fieldFormats.value(c.fieldName.toLower());
}

QStringList DataGrid::titleLevels(int column) const {
    if (column < 0 || column >= d->cols.size()) return {};
    // Asked through the model, so the fallbacks to the label and the field name apply here too.
    return d->model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('|'));
}

int DataGrid::titleLevelCount() const {
    return d->header->levelCount();
}

// Pushes cols into both views, then brings title height, overlay, footer and cell button into
// line. Nearly every change to the columns ends here.
void DataGrid::applyColumnsToViews() {
    d->applying = true;
    int levels = 1;
    for (int i = 0; i < d->cols.size(); ++i) {
        const GridColumn& c = d->cols[i];
        d->view->setColumnHidden(i, !c.visible);
        if (d->view->columnWidth(i) != c.width) d->view->setColumnWidth(i, c.width);
        d->frozen->setColumnWidth(i, c.width);
        // Hidden columns do not count, so the title bar loses a level when the last column needing
        // it is hidden.
        if (c.visible) levels = qMax(levels, int(titleLevels(i).size()));
    }
    d->applying = false;
    // Both headers need the same number of levels; with title bars of different heights the
    // overlay's rows would not meet the main view's.
    d->header->setLevelCount(levels);
    d->frozenHeader->setLevelCount(levels);
    d->header->viewport()->update();
    updateFrozenColumns();
    bool anyFooter = false;
    for (const GridColumn& c : d->cols)
        anyFooter = anyFooter || c.footer != FooterKind::None;
    // Below 0 the columns decide; after setFooterVisible its setting holds, whatever footers are
    // added or removed.
    d->footer->setVisible(d->footerVisible < 0 ? anyFooter : d->footerVisible == 1);
    d->view->updateGeometry();
    placeEllipsis();
}

// ---- footer ------------------------------------------------------------------------------------

void DataGrid::setFooterVisible(bool visible) {
    // From now on the footer no longer appears or goes by itself with the columns' footer kinds.
    d->footerVisible = visible ? 1 : 0;
    d->footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const {
    // Asks for the widget's own setting: isVisible would say no as long as the window is not yet
    // open.
    return !d->footer->isHidden();
}

void DataGrid::setFooter(int column, FooterKind kind, const QString& text) {
    if (column < 0 || column >= d->cols.size()) return;
    d->cols[column].footer = kind;
    d->cols[column].footerText = text;
    applyColumnsToViews();
    invalidateFooter();
}

// Only marks the totals as old. A burst of row changes therefore costs one summing, at the next
// paint or question.
void DataGrid::invalidateFooter() {
    d->footerDirty = true;
    d->footer->update();
}

// Fills one value for each column; those without a sum or count stay 0, and so do all of them
// while the dataset is closed.
void DataGrid::computeFooter() const {
    d->footerDirty = false;
    d->footerValues = QVector<Decimal>(d->cols.size());
    DataSet* ds = d->ds;
    if (!ds || !ds->isActive()) return;
    struct Sum {
        int column;
        int field;
    };
    QVector<Sum> sums;
    for (int i = 0; i < d->cols.size(); ++i) {
        if (d->cols[i].footer == FooterKind::Count) d->footerValues[i] = Decimal(ds->rowCount());
        if (d->cols[i].footer != FooterKind::Sum) continue;
        const int f = d->fieldOf(i);
        if (f >= 0) sums.append({i, f});
    }
    if (sums.isEmpty()) return;
    // One pass over the rows for every sum.
    const int rows = ds->rowCount();
    for (int r = 0; r < rows; ++r) {
        for (const Sum& s : sums) {
            const QVariant v = ds->valueAt(r, s.field);
            // Null adds nothing, and neither does a value that cannot be read as a number.
            if (isNullValue(v)) continue;
            bool ok = true;
            const Decimal x = Decimal::fromVariant(v, &ok);
            if (ok) d->footerValues[s.column] += x;
        }
    }
}

Decimal DataGrid::footerValue(int column) const {
    if (column < 0 || column >= d->cols.size()) return Decimal();
    // The size is compared as well, so that a changed column list can never lead to an index
    // outside the stored values.
    if (d->footerDirty || d->footerValues.size() != d->cols.size()) computeFooter();
    return d->footerValues[column];
}

// A masked column hides its sum and its count behind the mask. A fixed footer text is shown as it
// is, since it comes from the window and not from the values.
QString DataGrid::footerText(int column) const {
    if (column < 0 || column >= d->cols.size()) return QString();
    const GridColumn& c = d->cols[column];
    switch (c.footer) {
    case FooterKind::None:
        return QString();
    case FooterKind::Text:
        return c.footerText;
    case FooterKind::Count:
        if (effectiveMasked(column)) return QString::fromLatin1(kMaskedText);
        // A Decimal holds its number multiplied by kOne; dividing gives the plain count, without
        // decimal places.
        return QString::number(footerValue(column).units() / Decimal::kOne);
    case FooterKind::Sum: {
        if (effectiveMasked(column)) return QString::fromLatin1(kMaskedText);
        const Decimal sum = footerValue(column);
        const QString format = effectiveFormat(column);
        // The sum takes the format of its column, so it reads like the values above it.
        if (!format.isEmpty()) return FormatGridValue(QVariant::fromValue(sum), FieldType::Decimal, format);
        // A sum of money shows as its column's values do, with two places.
        const int f = d->fieldOf(column);
        return f >= 0 && d->ds ? DecimalDisplayText(sum, d->ds->field(f).name) : sum.toString();
    }
    }
    return QString();
}

// ---- sorting ---------------------------------------------------------------------------------

void DataGrid::setSortingEnabled(bool enabled) {
    // Switches off sorting by a click on a title; setSortKeys and clickTitle still work when
    // called from code.
    d->sortingEnabled = enabled;
}
bool DataGrid::isSortingEnabled() const {
    return d->sortingEnabled;
}
QVector<GridSortKey> DataGrid::sortKeys() const {
    return d->sortKeys;
}

// Builds text such as "Name ASC,Code DESC". It is what the dataset is asked to sort by, and
// onDataSetReset compares the dataset's own sort with it.
QString DataGrid::sortText() const {
    QStringList parts;
    for (const GridSortKey& k : d->sortKeys)
        if (k.column >= 0 && k.column < d->cols.size())
            parts << d->cols[k.column].fieldName +
                         (k.ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    return parts.join(QLatin1Char(','));
}

// Keys for columns that do not exist are dropped. A closed dataset is not sorted, though the keys
// and marks are set and sortChanged is emitted.
void DataGrid::setSortKeys(const QVector<GridSortKey>& keys) {
    QVector<GridSortKey> clean;
    for (const GridSortKey& k : keys)
        if (k.column >= 0 && k.column < d->cols.size()) clean << k;
    // Set before the sort, so that a reset announced by the dataset during it finds the new keys
    // in place.
    d->sortKeys = clean;
    applySortMarks();
    const QString text = sortText();
    if (d->ds && d->ds->isActive()) {
        try {
            d->ds->sort(text);
        } catch (const std::exception& e) {
            if (!ReportedAsLostConnection(e)) emit editFailed(ExceptionText(e));
        }
    }
    emit sortChanged(text);
}

// Marks carry the rank of their key, counted from 1, and both title bars get the same ones.
void DataGrid::applySortMarks() {
    QHash<int, GridHeader::SortMark> marks;
    for (int i = 0; i < d->sortKeys.size(); ++i)
        marks.insert(d->sortKeys[i].column, {i + 1, d->sortKeys[i].ascending});
    d->header->setSortMarks(marks);
    d->frozenHeader->setSortMarks(marks);
}

// A plain click sorts by that column alone, ascending, and turns the direction if it already was
// the only key. Adding appends the column or turns its direction in place. From Name ascending, a
// plain click on Name gives descending, then adding Code gives Name descending with Code
// ascending, and a plain click on Code leaves Code ascending alone.
void DataGrid::clickTitle(int column, bool addToSort) {
    if (column < 0 || column >= d->cols.size() || effectiveMasked(column)) return;
    // An open dataset without this field has nothing to sort by. While it is closed its fields are
    // not checked.
    if (d->ds && d->ds->isActive() && d->fieldOf(column) < 0) return;
    QVector<GridSortKey> keys = d->sortKeys;
    int at = -1;
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].column == column) at = i;
    if (addToSort) {
        if (at >= 0)
            keys[at].ascending = !keys[at].ascending;
        else
            keys.append({column, true});
    } else if (keys.size() == 1 && at == 0) {
        keys[0].ascending = !keys[0].ascending;
    } else {
        keys = {{column, true}};
    }
    setSortKeys(keys);
}

void DataGrid::onTitleClicked(int column, Qt::KeyboardModifiers modifiers) {
    if (!d->sortingEnabled) return;
    clickTitle(column, modifiers.testFlag(Qt::ControlModifier));
}

// ---- frozen columns -------------------------------------------------------------------------

void DataGrid::setFrozenColumns(int n) {
    // A negative number means none. A number beyond the columns is kept as given and bounded where
    // it is used.
    d->frozenCount = qMax(0, n);
    updateFrozenColumns();
}

int DataGrid::frozenColumns() const {
    return d->frozenCount;
}

void DataGrid::updateFrozenColumns() {
    const int n = qMin(d->frozenCount, int(d->header->count()));
    if (n <= 0) {
        d->frozen->hide();
        d->frozenLine->hide();
        // Without an overlay no strip is reserved, or the footer and the cell button would keep
        // clear of nothing.
        d->frozenWidth = 0;
        d->footer->update();
        return;
    }
    // The overlay shows the first n columns as the main title bar orders them.
    QHeaderView* fh = d->frozen->horizontalHeader();
    for (int v = 0; v < d->header->count(); ++v) {
        const int col = d->header->logicalIndex(v);
        // Places are matched from left to right, so each step leaves the earlier ones alone, and
        // the overlay ends in the main view's order.
        if (fh->visualIndex(col) != v) fh->moveSection(fh->visualIndex(col), v);
        // The overlay holds all columns of the shared model and hides those beyond the first n, as
        // well as those hidden in the main view.
        d->frozen->setColumnHidden(col, v >= n || d->header->isSectionHidden(col));
    }
    // Shown before it is placed, since updateFrozenGeometry leaves a hidden overlay alone.
    d->frozen->show();
    d->frozenLine->show();
    updateFrozenGeometry();
}

void DataGrid::updateFrozenGeometry() {
    // The view's layout events call this while the constructor is still creating the parts.
    if (!d->frozen || !d->header) return;
    // Runs without frozen columns too: a new size of the view also changes how far it can scroll.
    syncScrollBar();
    if (d->frozenCount <= 0 || d->frozen->isHidden()) return;
    int width = 0;
    for (int v = 0; v < d->frozenCount && v < d->header->count(); ++v) {
        const int col = d->header->logicalIndex(v);
        if (!d->header->isSectionHidden(col)) width += d->header->sectionSize(col);
    }
    d->frozenWidth = width;
    const int fw = d->view->frameWidth();
    const QRect vp = d->view->viewport()->geometry();
    // The overlay starts at the view's frame, above the viewport, so that its own title bar covers
    // the main one. Since bottom() is the last row of pixels inside, 1 is added.
    d->frozen->setGeometry(vp.left(), fw, width, vp.bottom() + 1 - fw);
    d->frozenLine->setGeometry(vp.left() + width, fw, 2, vp.bottom() + 1 - fw);
    d->frozenLine->raise();
    d->footer->update();
}

void DataGrid::syncScrollBar() {
    if (!d->hbar) return;
    QScrollBar* inner = d->view->horizontalScrollBar();
    // The range goes first, as a value outside the old range would be cut to it.
    d->hbar->setRange(inner->minimum(), inner->maximum());
    d->hbar->setPageStep(inner->pageStep());
    d->hbar->setSingleStep(inner->singleStep());
    d->hbar->setValue(inner->value());
    // The bar appears only when there is something to scroll to.
    d->hbar->setVisible(inner->maximum() > inner->minimum());
}

// ---- behaviour -------------------------------------------------------------------------------

void DataGrid::setReadOnly(bool readOnly) {
    // The model asks this flag in flags(), so ticks and calls to setData are refused as well, not
    // just the opening of editors that the triggers below control. The cell button goes too.
    d->readOnly = readOnly;
    const auto triggers = readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed;
    d->view->setEditTriggers(triggers);
    d->frozen->setEditTriggers(triggers);
    placeEllipsis();
}

bool DataGrid::isReadOnly() const {
    return d->readOnly;
}
// The dataset is the authority for the row; the column is known to the view alone.
int DataGrid::currentRow() const {
    return d->ds ? d->ds->currentRow() : -1;
}

int DataGrid::currentColumn() const {
    const QModelIndex i = d->view->selectionModel()->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void DataGrid::setCurrentCell(int row, int column) {
    const QModelIndex idx = d->model->index(row, column);
    // A row or column that does not exist leaves the current cell as it is.
    if (!idx.isValid()) return;
    // The change of row reaches the dataset through onViewCurrentChanged, which may also turn it
    // down.
    d->view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    d->view->scrollTo(idx);
}

// ---- cell buttons, keys, row numbers and colours ---------------------------------------------

void DataGrid::setColumnEllipsis(const QString& fieldName, bool on) {
    d->ellipsisFields[fieldName.toLower()] = on;
    placeEllipsis();
}

bool DataGrid::hasEllipsis(int column) const {
    if (column < 0 || column >= d->cols.size()) return false;
    const GridColumn& c = d->cols[column];
    // An entry made through setColumnEllipsis decides; without one the column's own flag does.
    return d->ellipsisFields.value(c.fieldName.toLower(), c.ellipsis);
}

QToolButton* DataGrid::ellipsisButton() const {
    return d->ellipsis;
}

namespace {
// Whether the current cell offers its button: a column with it, in a grid
// that may be edited, over a value that may be seen.
bool offersEllipsis(const DataGrid& grid, const QModelIndex& index) {
    return index.isValid() && !grid.isReadOnly() && grid.hasEllipsis(index.column()) &&
           !grid.isColumnMasked(index.column()) && grid.dataSet() && grid.dataSet()->isActive();
}
} // namespace

// Puts the button at the right end of the current cell, or hides it. It is called after scrolling,
// resizing and changes of cell, column or mask, because nothing else moves it.
void DataGrid::placeEllipsis() {
    QToolButton* b = d->ellipsis;
    if (!b || !d->view || !d->view->selectionModel()) return;
    const QModelIndex cur = d->view->selectionModel()->currentIndex();
    if (!offersEllipsis(*this, cur) || d->header->isSectionHidden(cur.column())) {
        b->hide();
        return;
    }
    // A frozen cell is drawn by the overlay, a scrolling one by the main view.
    const bool frozen = d->isFrozen(cur.column()) && !d->frozen->isHidden();
    QTableView* shownBy = frozen ? d->frozen : d->view;
    QRect cell = shownBy->visualRect(cur);
    // The rectangle comes in the viewport's coordinates, while the button is a child of the main
    // view.
    cell.moveTopLeft(shownBy->viewport()->mapTo(d->view, cell.topLeft()));
    QWidget* vp = d->view->viewport();
    QRect area(vp->mapTo(d->view, QPoint(0, 0)), vp->size());
    // For a scrolling cell the part beneath the overlay does not count as in sight.
    if (!frozen && d->frozenCount > 0 && !d->frozen->isHidden()) area.setLeft(area.left() + d->frozenWidth);
    const int h = qMax(cell.height() - 2, 8);
    // Normally square: a cell 100 wide and 24 high gives a button of 22 by 22. In a cell 15 wide
    // it shrinks to 13, and it is never narrower than 8.
    const int w = qMin(qMax(h, 16), qMax(cell.width() - 2, 8));
    const QRect button(cell.right() - w, cell.top() + 1, w, h);
    if (cell.isEmpty() || !area.contains(button)) {
        b->hide(); // out of sight, or only partly in sight
        return;
    }
    b->setGeometry(button);
    b->show();
    b->raise();
}

// Writes an open editor's text and closes it. True means the caller may go on, which includes
// having no editor open; false means the dataset refused the text.
bool DataGrid::commitOpenEditor() {
    if (!d->view->isEditing()) return true;
    // The editor is the viewport's child that holds the focus (or holds the focused part of it).
    QWidget* editor = QApplication::focusWidget();
    while (editor && editor->parentWidget() != d->view->viewport())
        editor = editor->parentWidget();
    if (!editor) return true;
    // Cleared first, since it may still be set from an earlier refusal and the commit need not
    // reach setData.
    d->editRefused = false;
    d->view->commitAndClose(editor);
    // The closed editor had the keyboard, so it is given back to the view for the next key.
    d->view->setFocus();
    return !d->editRefused;
}

void DataGrid::clickEllipsis() {
    const QModelIndex cur = d->view->selectionModel()->currentIndex();
    // Ctrl+Enter arrives here as well, so the condition is not left to the button's being visible.
    if (!offersEllipsis(*this, cur)) return;
    // What was typed counts first; a refused text is reported and nothing opens.
    if (!commitOpenEditor()) return;
    // Row and field name are taken before the signal, because its handler may change rows or
    // columns.
    const int row = cur.row();
    const QString field = d->cols[cur.column()].fieldName;
    RunAction([&] { emit ellipsisClicked(row, field); });
}

// In screen order and without hidden columns. The flags are asked for this row, so the model's and
// the dataset's rules both count.
QVector<int> DataGrid::editableColumns(int row) const {
    QVector<int> editable;
    for (int v = 0; v < d->header->count(); ++v) {
        const int col = d->header->logicalIndex(v);
        if (!d->header->isSectionHidden(col) &&
            (d->model->flags(d->model->index(row, col)) & Qt::ItemIsEditable))
            editable << col;
    }
    return editable;
}

// Only answers whether Enter would be used, without doing anything, so the delegate can ask it
// before the view acts. Ctrl+Enter needs a cell that offers the button; plain Enter needs moving
// across to be on and an editable cell in the row.
bool DataGrid::takesEnter(Qt::KeyboardModifiers modifiers) const {
    const QModelIndex cur = d->view->selectionModel()->currentIndex();
    if (!cur.isValid()) return false;
    if (modifiers.testFlag(Qt::ControlModifier)) return offersEllipsis(*this, cur);
    return d->enterAcross && !editableColumns(cur.row()).isEmpty();
}

bool DataGrid::handleEnter(Qt::KeyboardModifiers modifiers) {
    if (!takesEnter(modifiers)) return false;
    const QModelIndex cur = d->view->selectionModel()->currentIndex();
    if (modifiers.testFlag(Qt::ControlModifier)) {
        // The key counts as taken even if the typed text is refused and nothing opens.
        clickEllipsis();
        return true;
    }
    // The editable columns in the order the user sees them.
    const QVector<int> editable = editableColumns(cur.row());
    if (!commitOpenEditor()) return true; // the refused cell stays current
    const int row = cur.row();
    // Places are compared as seen on the screen. With editable cells at places 1, 3 and 5, Enter
    // at 3 goes to 5; at 5 it emits enterPastLastColumn and goes to place 1 of the next row.
    const int here = d->header->visualIndex(cur.column());
    for (int col : editable)
        if (d->header->visualIndex(col) > here) {
            setCurrentCell(row, col);
            return true;
        }
    RunAction([&] { emit enterPastLastColumn(row); });
    // The row count is read after the signal, so a row that its handler adds is entered at once.
    if (row + 1 < d->model->rowCount()) setCurrentCell(row + 1, editable.first());
    return true;
}

void DataGrid::setEnterMovesAcross(bool on) {
    d->enterAcross = on;
}

bool DataGrid::enterMovesAcross() const {
    return d->enterAcross;
}

// The row numbers' title, "No", is the view's corner button (see the constructor).
void DataGrid::setRowNumbers(bool on) {
    QHeaderView* v = d->view->verticalHeader();
    v->setDefaultAlignment(Qt::AlignCenter);
    // Room for two digits at least, so the column does not jump at the tenth row.
    v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    v->setVisible(on);
}

bool DataGrid::hasRowNumbers() const {
    // Like the footer, this asks for the setting and not for what is on the screen, so it also
    // answers before the window opens.
    return !d->view->verticalHeader()->isHidden();
}

// The rule gets a dataset row number and returns a colour, an invalid one for the default. An
// empty function switches the colouring off.
void DataGrid::setRowColorRule(std::function<QColor(int)> rule) {
    d->rowColorRule = std::move(rule);
    refreshRowColors();
}

// Repaints and nothing more: to be called when something the rule depends on has changed outside
// the dataset.
void DataGrid::refreshRowColors() {
    d->view->viewport()->update();
    d->frozen->viewport()->update();
}

QColor DataGrid::rowColor(int row) const {
    // The rule is never called for a closed dataset or a row outside it, so it may read the row
    // without checking.
    if (!d->rowColorRule || !d->ds || !d->ds->isActive() || row < 0 || row >= d->ds->rowCount()) return {};
    try {
        return d->rowColorRule(row);
    } catch (...) {
        return {}; // a rule that fails paints the default, it never breaks the painting
    }
}

// The text as the screen shows it: formatted, masked where a mask applies, and empty for an
// unmasked tick column.
QString DataGrid::cellText(int row, int column) const {
    return d->model->data(d->model->index(row, column), Qt::DisplayRole).toString();
}

void DataGrid::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    updateFrozenGeometry();
}

// ---------------------------------------------------------------------------
// Price masking
// ---------------------------------------------------------------------------

void ApplyPriceMask(DataGrid& grid, const QStringList& fieldNames, bool canView) {
    for (const QString& name : fieldNames) {
        if (name.trimmed().isEmpty()) continue;
        // The mask is set both ways, which also lifts one left by an earlier call. The format is
        // set only when the values may be seen.
        grid.setFieldMasked(name, !canView);
        // Money shows with two places, whatever places the value was stored or
        // averaged with (a cost price carries six), so a row's prices read
        // alike; another price field with up to three.
        if (canView)
            grid.setFieldDisplayFormat(name, IsMoneyFieldName(name) ? QStringLiteral("0.00")
                                                                    : QStringLiteral("0.###"));
    }
}

// The right is looked up once per call and then holds for all the named fields. A right changed
// later shows when this is called again.
void MaskCostPrice(DataGrid& grid, Connection& c, const QStringList& fieldNames) {
    ApplyPriceMask(grid, fieldNames, HasModuleRight(c, QStringLiteral("CostPriceView")));
}

void MaskBuyPrice(DataGrid& grid, Connection& c, const QStringList& fieldNames) {
    ApplyPriceMask(grid, fieldNames, HasModuleRight(c, QStringLiteral("BPriceView")));
}

// The same over the main connection, for windows that have none of their own.
void MaskCostPrice(DataGrid& grid, const QStringList& fieldNames) {
    MaskCostPrice(grid, MainConnection(), fieldNames);
}

void MaskBuyPrice(DataGrid& grid, const QStringList& fieldNames) {
    MaskBuyPrice(grid, MainConnection(), fieldNames);
}

// ---------------------------------------------------------------------------
// Export source
// ---------------------------------------------------------------------------

namespace {
// The grid's date formats are Qt's ("M" month, "m" minute); the export reads
// "m" as month and "n" as minute.
QString exportDateFormat(const QString& qtFormat) {
    // Both letters change in one pass over the text, so nothing is changed twice: "yyyy-MM-dd
    // HH:mm" becomes "yyyy-mm-dd HH:nn". Replacing M by m first and m by n afterwards would turn
    // the months into minutes.
    QString out = qtFormat;
    for (QChar& c : out) {
        if (c == QLatin1Char('m'))
            c = QLatin1Char('n');
        else if (c == QLatin1Char('M'))
            c = QLatin1Char('m');
    }
    return out;
}
} // namespace

// Describes the columns to the export in the order of the screen, with hidden ones included and
// marked as such. The rows are not copied here; the export gets the dataset itself.
ExportSource ExportSourceFromGrid(const DataGrid& grid) {
    ExportSource source;
    DataSet* ds = grid.dataSet();
    source.dataSet = ds;
    const QAbstractItemModel* model = grid.model();
    for (int col : grid.columnOrder()) {
        const GridColumn c = grid.column(col);
        ExportColumn e;
        e.fieldName = c.fieldName;
        // Taken from the model, so the title's fallbacks apply; a title of several levels still
        // holds its "|".
        e.caption = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        // The view reports 0 for a hidden column, so its stored width is used instead.
        e.width = grid.columnWidth(col) > 0 ? grid.columnWidth(col) : c.width;
        e.visible = c.visible;
        e.masked = grid.isColumnMasked(col);
        const int f = ds ? ds->fieldIndex(c.fieldName) : -1;
        QString format = grid.displayFormat(col);
        // Number formats pass unchanged; only date formats use letters that the export reads
        // differently.
        if (f >= 0 && ds->field(f).type == FieldType::DateTime) format = exportDateFormat(format);
        e.displayFormat = format;
        switch (c.footer) {
        case FooterKind::Sum:
            // A sum is asked for by a flag, while a count or a text is handed over as a finished
            // value, the count as it stands at this moment.
            e.footerSum = true;
            break;
        case FooterKind::Count:
            e.footerValue = ds && ds->isActive() ? ds->rowCount() : 0;
            break;
        case FooterKind::Text:
            e.footerValue = c.footerText;
            break;
        case FooterKind::None:
            break;
        }
        source.columns << e;
    }
    return source;
}
