// Money shows with two places in every document window, as the grids show
// it: every header edit bound to a money field and money label, every line cell and every
// footer sum of money, whatever scale its column is stored or summed with
// ("110.00", never "110.0000" or "110"; more places only where the value has
// them). Each registered document window, a new document typed into. Both
// engines.

#include "tests/support/TestDb.h"

#include "backoffice/documents/RootOrder.h"
#include "backoffice/retail/RetailWindows.h"
#include "backoffice/trade/TradeWindows.h"
#include "backoffice/warehouse/WarehouseWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

class MoneyPlacesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([](int, const QString&, const QString&, int, const QString&) { return 7; });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(MoneyPlacesTest);

bool IsMoneyField(const DataSet& ds, int f) {
    const FieldDef& d = ds.field(f);
    return (d.type == FieldType::Decimal || d.type == FieldType::Integer) && IsMoneyFieldName(d.name);
}

} // namespace

TEST_P(MoneyPlacesTest, EveryDocumentWindowShowsMoneyWithTwoPlacesInHeaderLinesAndFooter) {
    // Two places, more only where the value has them.
    const QRegularExpression money(QStringLiteral("^-?\\d+\\.\\d\\d(\\d*[1-9])?$"));
    int windows = 0, headers = 0, labels = 0, cells = 0, footers = 0;
    QStringList wrong;
    for (const WindowList* list : {&TradeWindows(), &WarehouseWindows(), &RetailWindows()})
        for (const WindowEntry& entry : *list) {
            std::unique_ptr<QWidget> widget(entry.factory(nullptr));
            auto* bill = qobject_cast<TfrmRootOrder*>(widget.get());
            if (!bill) continue;
            bill->resize(1100, 700);
            bill->show();
            QApplication::processEvents();
            if (!bill->suitbAdd->isVisible() || !bill->suitbAdd->isEnabled()) continue;
            QTest::mouseClick(bill->suitbAdd, Qt::LeftButton);
            DataSet& master = *bill->dtsMain;
            if (!master.isActive() || master.state() == DataSetState::Browse) continue;
            ++windows;
            const QString form = entry.formName;
            // The header: every money field given an amount of the column's
            // stored scale, as a document read back holds it.
            for (int f = 0; f < master.fieldCount(); ++f)
                if (IsMoneyField(master, f) && !master.field(f).readOnly)
                    master.setValue(f, master.field(f).type == FieldType::Integer
                                           ? QVariant(110)
                                           : QVariant::fromValue(Decimal::fromString(QStringLiteral("110.0000"))));
            QApplication::processEvents();
            for (TsuiDBEdit* e : bill->findChildren<TsuiDBEdit*>()) {
                if (e->dataSet() != &master || e->isMasked() || !e->isVisible()) continue;
                const int f = master.fieldIndex(e->dataField());
                if (f < 0 || !IsMoneyField(master, f) || master.isNull(e->dataField())) continue;
                ++headers;
                if (!money.match(e->text()).hasMatch()) wrong << form + " header " + e->dataField() + ": " + e->text();
            }
            // The money labels of the header: the client's debt and credit,
            // the amount paid.
            for (const char* name : {"lblNeedRecive", "lblMaxAmount", "lblDBPayAmount"})
                if (auto* l = bill->findChild<QLabel*>(QString::fromLatin1(name)); l && !l->text().isEmpty()) {
                    ++labels;
                    if (!money.match(l->text()).hasMatch()) wrong << form + " label " + name + ": " + l->text();
                }
            // A line: its money fields, the grid's cells and footer sums.
            DataSet& lines = *bill->dtsDetail;
            DataGrid& grid = *bill->dbgDetail;
            if (!lines.isActive() || lines.rowCount() == 0) continue;
            lines.first();
            if (lines.state() == DataSetState::Browse) lines.edit();
            for (int f = 0; f < lines.fieldCount(); ++f)
                if (IsMoneyField(lines, f) && !lines.field(f).readOnly)
                    lines.setValue(f, QVariant::fromValue(Decimal::fromString(QStringLiteral("110.0000"))));
            lines.post();
            QApplication::processEvents();
            for (int col = 0; col < grid.columnCount(); ++col) {
                const GridColumn c = grid.column(col);
                const int f = lines.fieldIndex(c.fieldName);
                if (!c.visible || c.masked || grid.isColumnMasked(col) || f < 0 || !IsMoneyField(lines, f)) continue;
                const QString cell = grid.model()->index(0, col).data().toString();
                if (!cell.isEmpty()) {
                    ++cells;
                    if (!money.match(cell).hasMatch()) wrong << form + " line " + c.fieldName + ": " + cell;
                }
                if (c.footer == FooterKind::Sum) {
                    ++footers;
                    const QString sum = grid.footerText(col);
                    if (!money.match(sum).hasMatch()) wrong << form + " footer " + c.fieldName + ": " + sum;
                }
            }
            master.cancelAll();
            lines.cancelAll();
            bill->dtsDetailCS->cancelAll();
        }
    // The class is found: documents of trade, money and the warehouse.
    EXPECT_GT(windows, 20);
    EXPECT_GT(headers, 10);
    EXPECT_GT(cells, 20);
    EXPECT_GT(footers, 20);
    EXPECT_GT(labels, 2);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}
