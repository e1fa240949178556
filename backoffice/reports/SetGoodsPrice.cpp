/*
 * Lets goods prices be edited in a report grid and writes the changed ones back to JBGoods. Each
 * opening of the statement stores the editable prices by goods number as a baseline. Saving
 * compares the grid with that baseline and hands the before and after values to SaveGoodsPrices,
 * which puts the before values into the WHERE clause of each UPDATE. After a successful save the
 * baseline is taken again, so the next comparison starts from the prices just stored.
 */
#include "backoffice/reports/SetGoodsPrice.h"

#include "backoffice/reports/ReportCatalog.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"
#include "db/PostingStock.h"

#include <QSqlQuery>
#include <QAction>
#include <QToolButton>

// These names are placed into SQL text as they stand, so the list is also the limit of what a
// dictionary entry can make writable.
const QStringList& GoodsPriceColumns() {
    static const QStringList columns = {QStringLiteral("BRefPrice"),    QStringLiteral("SRefPrice"),
                                        QStringLiteral("SPriceLevel1"), QStringLiteral("SPriceLevel2"),
                                        QStringLiteral("SPriceLevel3"), QStringLiteral("SPriceLevel4"),
                                        QStringLiteral("MemberPrice"),  QStringLiteral("MinSPrice")};
    return columns;
}

// The match ignores case but returns this unit's own spelling, because SaveGoodsPrices checks the
// names case-sensitively and they serve as map keys. The order follows SerialNo, and a NULL
// ReadFlag counts as editable.
QStringList EditableGoodsPriceColumns(Connection& c) {
    QStringList out;
    QSqlQuery q = c.query(QStringLiteral("SELECT SqFieldName FROM XTSqlField WHERE DataNo = ? AND "
                                         "COALESCE(ReadFlag,0) = 0 ORDER BY SerialNo"),
                          {QStringLiteral("SqlSetGoodsPrice")});
    while (q.next())
        for (const QString& column : GoodsPriceColumns())
            if (column.compare(q.value(0).toString().trimmed(), Qt::CaseInsensitive) == 0) out << column;
    return out;
}

void SaveGoodsPrices(Connection& c, const QVector<GoodsPriceChange>& changes, const QStringList& editable) {
    // An empty batch ends here, before a transaction is opened or a change number is used up.
    if (changes.isEmpty()) return;
    for (const QString& column : editable)
        if (!GoodsPriceColumns().contains(column))
            throw DbError(QStringLiteral("goods prices: column %1 is not a price").arg(column));
    TransactionGuard guard(c);
    // One change number for the batch: the tills take every row at or past it.
    const qint64 changeNo = NextChangeNo(c, QStringLiteral("JBGoods"), QStringLiteral("DownLogNo"));
    // The goods rows in key order, as every posting takes them, before the
    // first is written: written in the grid's order alone, two workstations'
    // changes (or one and a posting) could each hold a row the other waits for.
    {
        QStringList keys;
        for (const GoodsPriceChange& change : changes)
            keys << change.goodsNo;
        LockGoodsKeys(c, keys);
    }
    for (const GoodsPriceChange& change : changes) {
        QStringList sets, checks;
        QVariantList setValues, checkValues;
        for (const QString& column : editable) {
            const QVariant before = change.before.value(column), after = change.after.value(column);
            // Every editable column is checked, not just the edited ones, so another operator's
            // change to a neighbouring price also refuses the row. NULL needs its own form because
            // "= NULL" matches nothing in SQL.
            checks << (before.isNull() ? QStringLiteral("%1 IS NULL").arg(column)
                                       : QStringLiteral("%1 = ?").arg(column));
            if (!before.isNull()) checkValues << Decimal::fromVariant(before).toVariant();
            // NULL equals only NULL, so filling an empty price with 0 is a change. Other values
            // are compared as decimals, whatever type the variants hold.
            const bool same = before.isNull() ? after.isNull()
                                              : !after.isNull() && Decimal::fromVariant(before) ==
                                                                       Decimal::fromVariant(after);
            if (same) continue;
            sets << QStringLiteral("%1 = ?").arg(column);
            setValues << (after.isNull() ? QVariant() : Decimal::fromVariant(after).toVariant());
        }
        if (sets.isEmpty()) continue;
        sets << QStringLiteral("DownLogNo = ?");
        setValues << changeNo;
        // The values must follow the order of the placeholders: SET, key, checks. If BRefPrice 10
        // and SRefPrice 20 are editable and only the second becomes 25, the statement sets
        // SRefPrice and DownLogNo where GoodsNo, BRefPrice and SRefPrice match, bound as 25, the
        // change number, the goods number, 10, 20.
        QSqlQuery q = c.exec(QStringLiteral("UPDATE JBGoods SET %1 WHERE GoodsNo = ? AND %2")
                                 .arg(sets.join(QStringLiteral(", ")), checks.join(QStringLiteral(" AND "))),
                             setValues + QVariantList{change.goodsNo} + checkValues);
        // No row matched means the goods row is gone or one of its prices has moved. Throwing here
        // skips the commit, so rows already updated in this batch are not kept either.
        if (q.numRowsAffected() != 1)
            throw DbError(TranslateText(QStringLiteral("商品")) + QLatin1Char('"') + change.goodsNo +
                          QLatin1Char('"') +
                          TranslateText(QStringLiteral(" 已被其他操作员修改，请重新查询。")));
    }
    guard.commit();
}

// ---- the window ------------------------------------------------------------------------------

namespace {

ReportDescription SetGoodsPrice() {
    ReportDescription d;
    d.formName = QStringLiteral("frmSetGoodsPrice");
    d.caption = QStringLiteral("设置商品价格");
    d.dataNo = QStringLiteral("SqlSetGoodsPrice");
    d.viewFormType = 0;
    d.monthDates = false;
    d.datePresets = false;
    d.inputs = {
        PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains),
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains),
    };
    return d;
}

// The grid edits the price columns the dictionary marks editable; "保 存"
// sends the changed rows; a double click opens nothing.
class TfrmSetGoodsPrice : public TfrmRootReport {
  public:
    // The base constructor has already created tbC; this window takes it over as the save button,
    // and IniForm gives it its caption and shows it.
    TfrmSetGoodsPrice(QWidget* owner, const ReportDescription& d) : TfrmRootReport(owner, d) {
        connect(tbC->defaultAction(), &QAction::triggered, this,
                [this] { RunAction([this] { tbCClick(); }); });
    }

    void IniForm() override {
        TfrmRootReport::IniForm();
        for (QToolButton* b : {bbtAA, bbtBB, bbtCC, suitbPrint, suitbExcel}) {
            if (b->defaultAction()) b->defaultAction()->setVisible(false);
            b->hide();
        }
        tbC->defaultAction()->setText(TranslateText(QStringLiteral("保 存")));
        tbC->defaultAction()->setVisible(true);
    }

    void tbCClick() {
        Connection& c = FormConnection();
        // Writing prices is the window's edit; a refusal keeps the edits in the grid.
        if (!CurrentOperatorMay(c, strModuleNo, QStringLiteral("bEdit"))) return;
        const QStringList editable = EditableGoodsPriceColumns(c);
        QVector<GoodsPriceChange> changes;
        if (dtsReport->isActive()) {
            // A row still being edited is posted first, so that its last typed price is among the
            // values read below.
            if (dtsReport->state() != DataSetState::Browse) dtsReport->post();
            for (int r = 0; r < dtsReport->rawRowCount(); ++r) {
                const QString goods =
                    dtsReport->rawValue(r, dtsReport->fieldIndex(QStringLiteral("GoodsNo"))).toString();
                // A row without a goods number, or one absent from the baseline, has no earlier
                // prices to check against and is left out of the save.
                if (goods.isEmpty() || !m_read.contains(goods)) continue;
                GoodsPriceChange change{goods, m_read.value(goods), {}};
                bool changed = false;
                for (const QString& column : editable) {
                    const int f = dtsReport->fieldIndex(column);
                    if (f < 0) continue;
                    const QVariant now = dtsReport->rawValue(r, f);
                    change.after.insert(column, now);
                    const QVariant was = change.before.value(column);
                    // The same rule as in SaveGoodsPrices: a switch between NULL and a value
                    // counts, and otherwise the decimals decide. One differing column is enough to
                    // send the row.
                    if (was.isNull() != now.isNull() ||
                        (!was.isNull() && Decimal::fromVariant(was) != Decimal::fromVariant(now)))
                        changed = true;
                }
                if (changed) changes << change;
            }
        }
        try {
            SaveGoodsPrices(c, changes, editable);
        } catch (const std::exception& e) {
            // A lost server is taken up again; the edits stay in the grid either way.
            if (ReportedAsLostConnection(e)) return;
            ShowInfo(QStringLiteral("保存失败！"));
            return;
        }
        dtsReport->acceptChanges();
        // Without this step the next save would check against the prices from before this one, and
        // the rows just saved would be refused as changed by someone else.
        rememberRead();
        ShowInfoAutoClose(QStringLiteral("保存成功！"));
    }

  protected:
    void dtsReportAfterOpen() override {
        TfrmRootReport::dtsReportAfterOpen();
        rememberRead();
        makeEditable();
    }
    void OpenDrillDown(int) override {}

  private:
    // Opens the grid for editing, then locks each field that is not an editable price. GoodsNo is
    // among the locked ones, which matters because it is the key that finds a row's baseline.
    void makeEditable() {
        if (!dtsReport->isActive() || !FormConnection().isOpen()) return;
        const QStringList editable = EditableGoodsPriceColumns(FormConnection());
        dbgReport->setReadOnly(false);
        // Columns whose values are masked (or not prices) stay read-only.
        for (int f = 0; f < dtsReport->fieldCount(); ++f)
            dtsReport->field(f).readOnly = !editable.contains(dtsReport->field(f).name, Qt::CaseInsensitive);
    }
    // The map is emptied first, so if the dataset is closed or has no GoodsNo column, nothing old
    // remains and a save finds no row to send. Values are read through rawValue here and in
    // tbCClick, so both sides of the comparison come from the same source.
    void rememberRead() {
        m_read.clear();
        if (!dtsReport->isActive() || !FormConnection().isOpen()) return;
        const QStringList editable = EditableGoodsPriceColumns(FormConnection());
        const int key = dtsReport->fieldIndex(QStringLiteral("GoodsNo"));
        if (key < 0) return;
        for (int r = 0; r < dtsReport->rawRowCount(); ++r) {
            QVariantMap values;
            for (const QString& column : editable) {
                const int f = dtsReport->fieldIndex(column);
                if (f >= 0) values.insert(column, dtsReport->rawValue(r, f));
            }
            m_read.insert(dtsReport->rawValue(r, key).toString(), values);
        }
    }
    // Goods number to column name to price, as of the last opening or successful save.
    QHash<QString, QVariantMap> m_read;
};

} // namespace

// The factory is registered with the description so that opening this report creates the editable
// subclass.
QVector<RegisteredReport> GoodsPriceReports() {
    return {RegisteredReport{SetGoodsPrice(), [](QWidget* owner) -> TfrmRootReport* {
                                 return new TfrmSetGoodsPrice(owner, SetGoodsPrice());
                             }}};
}
