#pragma once
// The arithmetic of a document's lines: whichever of quantity, unit
// quantity, prices, discount, tax and amounts the operator changes, the
// others follow by fixed rules, each a change handler attached to one column
// of the line dataset.
//
// A rule first detaches the handlers of the columns it writes and, when it is
// done, attaches them again exactly as the line-open step does, also when it
// fails; so one edit causes one recomputation and a rule never re-enters
// itself. Code that assigns a column whose handler is attached runs that
// handler (a fill's Quantity := 0 runs the quantity rule).
//
// Every value is exact (Decimal). Division by a line unit's rate is exact
// too: a big unit's rate is 1 / BigUnitQty, so dividing by it multiplies by
// BigUnitQty (two dozen are 24 pieces, not 23.999976). An Amount typed on a
// line of quantity 0, or a rule that would divide by a unit rate of 0, is
// refused with a message and leaves the other columns as they were.

#include "core/db/DataSet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// Per-column change handlers over one dataset: at most one handler per
// column, attached and detached by the column's name (case ignored). One
// dataset hook dispatches every change to the handler of its column.
class FieldHandlers {
  public:
    using Handler = std::function<void(const QString& column)>;
    explicit FieldHandlers(DataSet& ds);
    ~FieldHandlers();
    FieldHandlers(const FieldHandlers&) = delete;
    FieldHandlers& operator=(const FieldHandlers&) = delete;

    DataSet& dataSet() const { return m_ds; }
    // Attaches the handler to the column when the dataset has it (replacing
    // the one attached); a column the dataset lacks is left alone.
    void attach(const QString& column, Handler handler);
    void detach(const QString& column);
    void detachAll();
    bool isAttached(const QString& column) const;
    QStringList attachedColumns() const;

  private:
    DataSet& m_ds;
    int m_hookId = 0;
    QHash<QString, Handler> m_handlers; // lower-case column -> handler
};

// Detaches the handlers of the given columns for its lifetime and runs
// `reattach` at its end, on every way out (an exception included).
class HandlersDetached {
  public:
    HandlersDetached(FieldHandlers& handlers, const QStringList& columns, std::function<void()> reattach);
    ~HandlersDetached();
    HandlersDetached(const HandlersDetached&) = delete;
    HandlersDetached& operator=(const HandlersDetached&) = delete;

  private:
    std::function<void()> m_reattach;
};

// The rule a column's handler runs.
enum class LineRule {
    Field,     // LineFieldChange
    Tax,       // LineTaxChange
    Collate,   // LineCollateChange
    Unit,      // LineUnitChange
    GoodsText, // LookupGoodsByText (line entry)
    LineStore, // the line-store lookup (field lookups)
    Transfer,  // the transfer-account lookup (field lookups)
    Expense,   // the expense-item lookup (field lookups)
};

struct LineHook {
    const char* column;
    LineRule rule;
};

// What HookLineFields attaches, in order: every rule of the arithmetic
// attaches these again at its end.
extern const LineHook kArithmeticHooks[11];
// What the line-open step attaches besides: the settlement columns, the
// unit, the goods texts, the line store, the transfer accounts and the expense item.
extern const LineHook kLineOpenHooks[9];

// "数量不能为0" in the shape of the field checks, translated.
QString QuantityZeroText();

class LineArithmetic {
  public:
    // `conn` answers the goods checks (non-discount goods, the highest
    // purchase price); null skips them. The form name switches the rules
    // that differ per document kind.
    LineArithmetic(DataSet& lines, const QString& moduleNo, Connection* conn);
    virtual ~LineArithmetic();
    LineArithmetic(const LineArithmetic&) = delete;
    LineArithmetic& operator=(const LineArithmetic&) = delete;

    DataSet& lines() const { return m_lines; }
    FieldHandlers& handlers() { return m_handlers; }
    const QString& moduleNo() const { return m_moduleNo; }
    Connection* connection() const { return m_conn; }

    // Attaches the arithmetic's handlers (kArithmeticHooks), each where the line has the column.
    virtual void HookLineFields();
    // The line-open step: HookLineFields and kLineOpenHooks.
    void OpenLineHandlers();
    // Attaches one column to one rule.
    void AttachRule(const QString& column, LineRule rule);

    virtual void LineFieldChange(const QString& field);
    virtual void LineTaxChange(const QString& field);
    virtual void LineCollateChange(const QString& field);
    // The unit of a line changed (Units.cpp).
    virtual void LineUnitChange(const QString& field);
    // The ellipsis of the Unit column: clears the unit, which opens the
    // unit choice (Units.cpp). Nothing on a read-only grid.
    void UnitButtonClick(bool gridReadOnly);

    // The unit choice: the offered unit names in, the chosen one out (empty:
    // nothing chosen). By default the unit dialog (TfrmSelectUnit).
    std::function<QString(const QStringList& units)> chooseUnit;

  protected:
    // Runs the rule of a handler; line entry and the lookups add theirs.
    virtual void RunRule(LineRule rule, const QString& column);
    // The amount step: amounts before tax, tax and amount with tax from Q × P.
    void AmountStep();
    // Discount from Price and OrigPrice.
    void DiscountStep();
    // A column's value; 0 when the line has no such column.
    Decimal dec(const QString& column) const { return has(column) ? m_lines.asDecimal(column) : Decimal(); }
    QString goodsNo() const;
    bool has(const QString& column) const { return m_lines.hasField(column); }
    // Sets a column the line has; a missing one is left out.
    void set(const QString& column, const Decimal& v);

  private:
    DataSet& m_lines;
    QString m_moduleNo;
    Connection* m_conn;
    FieldHandlers m_handlers;
};
