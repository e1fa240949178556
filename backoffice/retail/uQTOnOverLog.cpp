/*
 * Shows the cashiers' shift records in a read-only grid and narrows them by what is typed in the
 * filter panel. Showing the form sets strSQL and loads the rows unfiltered; the query button reads
 * the panel through Filter, turns it into bound conditions in ShiftLogCondition and passes them to
 * openRows, which completes the statement and reopens the data set. strSQL must be set before
 * openRows runs. The statement and the conditions share the aliases a, b and c, so they have to
 * change together.
 */
#include "backoffice/retail/uQTOnOverLog.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Year first and zero-padded, so the text sorts in date order: 5 March 2024 becomes "2024-03-05".
QString shiftDayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The whole days from begin to end: from the first moment of begin up to,
// not including, the day after end (a bare column, so its index serves).
Condition shiftDaysCondition(const QString& column, const QDate& begin, const QDate& end) {
    // An empty Condition stands for no restriction, as in the first load in FormShow.
    if (!begin.isValid() || !end.isValid()) return Condition();
    // From 2024-03-01 to 2024-03-01 the bounds are "2024-03-01" and "2024-03-02", so a shift at
    // 23:59 that day is still found. A begin later than the end finds nothing.
    return Condition(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"),
                     {shiftDayText(begin), shiftDayText(end.addDays(1))});
}

// A blank text or an impossible day such as 2024-02-30 gives an invalid QDate, which makes
// shiftDaysCondition drop the whole range.
QDate typedDay(const QLineEdit* e) {
    return QDate::fromString(e->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The left joins keep a shift whose shop or cashier row is gone, with null names. The text must
// end without a WHERE, because openRows appends one.
QString ShiftLogStatement() {
    return QStringLiteral("SELECT a.*, b.ShopNAme AS ShopName, c.CashierCode, c.CashierName FROM QTOnOverOrder a "
                          "LEFT JOIN QTShop b ON a.ShopNo=b.ShopNo LEFT JOIN QTCashier c ON a.CashierNo=c.CashierNo");
}

// A shift with a null shop or cashier name drops out as soon as that name is filtered.
Condition ShiftLogCondition(const Dialect& dialect, const ShiftLogFilter& f) {
    Condition where;
    where &= shiftDaysCondition(QStringLiteral("a.OnTime"), f.onBegin, f.onEnd);
    where &= shiftDaysCondition(QStringLiteral("a.OverTime"), f.overBegin, f.overEnd);
    // Trimmed for the test and for the pattern alike: spaces alone set no filter, and " Main "
    // looks for "Main".
    if (!f.shopName.trimmed().isEmpty())
        where &= Condition(dialect.likeCI(QStringLiteral("b.ShopNAme")), {Dialect::containsPattern(f.shopName.trimmed())});
    if (!f.cashierName.trimmed().isEmpty())
        where &= Condition(dialect.likeCI(QStringLiteral("c.CashierName")),
                           {Dialect::containsPattern(f.cashierName.trimmed())});
    return where;
}

TfrmQTOnOverLog::TfrmQTOnOverLog(QWidget* owner) : TfrmRootSui(owner, QStringLiteral("frmQTOnOverLog")) {
    setWindowTitle(QStringLiteral("收银员交接班日志"));
    dtsSystemLog = new DataSet(this);
    dtsSystemLog->setObjectName(QStringLiteral("dtsSystemLog"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFilter"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    // Both helpers add to the row at once, so the order of the calls below is the order on screen.
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(QString::fromLatin1(name));
        row->addWidget(l);
    };
    const auto edit = [&](const char* name, int width, bool day) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        if (day) e->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
        row->addWidget(e);
        return e;
    };
    label("Label1", QStringLiteral("当班日期"));
    dtOnBeginDate = edit("dtOnBeginDate", 95, true);
    label("Label2", QStringLiteral(" - "));
    dtOnEndDate = edit("dtOnEndDate", 95, true);
    label("Label3", QStringLiteral("交班日期"));
    dtOverBeginDate = edit("dtOverBeginDate", 95, true);
    label("Label4", QStringLiteral(" - "));
    dtOverEndDate = edit("dtOverEndDate", 95, true);
    label("Label5", QStringLiteral("零售店"));
    suiEdtShop = edit("suiEdtShop", 100, false);
    label("Label6", QStringLiteral("收银员"));
    edtCashier = edit("edtCashier", 90, false);
    suiButton1 = new QPushButton(QStringLiteral("查 询"), panel);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    row->addWidget(suiButton1);
    row->addStretch(1);
    layout->addWidget(panel);

    gdSystemLog = new DataGrid(this);
    gdSystemLog->setObjectName(QStringLiteral("gdSystemLog"));
    gdSystemLog->setDataSet(dtsSystemLog);
    gdSystemLog->setReadOnly(true);
    QVector<GridColumn> columns;
    const struct {
        const char* field;
        const char* title;
        int width;
    } shown[] = {{"OrderNo", "编号", 140},          {"ShopName", "零售店", 110},
                 {"CashierCode", "收银员编号", 90}, {"CashierName", "收银员名称", 90},
                 {"OnTime", "当班日期", 140},       {"OnBoxAmount", "当班时钱箱金额", 110},
                 {"SaleAmount", "销售金额", 100},   {"GetAmount", "钱箱取款金额", 100},
                 {"OverTime", "交班日期", 140},     {"OverAmount", "交班时钱箱金额", 110}};
    for (const auto& s : shown) {
        GridColumn col = GridColumn::forField(QString::fromLatin1(s.field), QString::fromUtf8(s.title), s.width);
        // The ending of the field name alone decides the money format, so 1234.5 appears as
        // 1,234.50; a new column named this way gets it too.
        if (QByteArray(s.field).endsWith("Amount")) {
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
            col.displayFormat = QStringLiteral("#,##0.00");
        }
        columns << col;
    }
    gdSystemLog->setColumns(columns);
    layout->addWidget(gdSystemLog, 1);
    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });
    resize(1000, 560);
}

void TfrmQTOnOverLog::FormShow() {
    TfrmRootSui::FormShow();
    // Set before the first openRows, which builds on it.
    strSQL = ShiftLogStatement();
    openRows(Condition());
}

ShiftLogFilter TfrmQTOnOverLog::Filter() const {
    // The values must follow the field order of ShiftLogFilter: the four days share one type, so
    // the compiler would not notice a swap.
    return {typedDay(dtOnBeginDate), typedDay(dtOnEndDate), typedDay(dtOverBeginDate), typedDay(dtOverEndDate),
            suiEdtShop->text(),      edtCashier->text()};
}

void TfrmQTOnOverLog::suiButton1Click() {
    openRows(ShiftLogCondition(FormConnection().dialect(), Filter()));
}

void TfrmQTOnOverLog::openRows(const Condition& where) {
    // Without a condition the word WHERE has to go too. The sort is appended last, after any
    // condition, and OrderNo settles the order of shifts that started at the same moment.
    const QString sql = where.isEmpty() ? strSQL : strSQL + QStringLiteral(" WHERE ") + where.text();
    dtsSystemLog->close();
    dtsSystemLog->open(FormConnection(), sql + QStringLiteral(" ORDER BY a.OnTime, a.OrderNo"), where.values());
}
