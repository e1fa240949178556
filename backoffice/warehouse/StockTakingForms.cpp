/*
 * Runs the stock-taking windows: two ways of counting a store, the sheets that feed the second
 * way, the cost price adjustment and the cost recomputation. In the first way each line takes its
 * book stock when the goods are entered, and a typed count is turned into a difference and an
 * amount. In the second the whole store's stock is loaded at once, counts are gathered from the
 * separate sheets, and approval gathers them again. The windows share the base class's datasets,
 * where a line and its colour-size rows are tied by SerialNo. Field hooks recalculate after
 * typing, so code that writes several fields first opens a QuietScope and calls SetFooterSums when
 * done.
 */
#include "backoffice/warehouse/StockTakingForms.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/reports/QryAllOrderMsg.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/warehouse/CostRecomputation.h"
#include "backoffice/warehouse/CountSheetSnapshot.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "backoffice/warehouse/WarehouseSelect.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/OpenerRights.h"
#include "core/ui/uProgressForm.h"
#include "db/CostAdjustment.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Keeps the window quiet (its own line rules skip) and the datasets' field
// hooks silent until the scope ends, also when it ends by an exception.
class QuietScope {
  public:
    // The scope keeps a reference to the window's counter, so it must not outlive the window. With
    // an empty list only the window's own rules are held back, and the hooks of the datasets
    // themselves keep running.
    QuietScope(int& quiet, std::initializer_list<DataSet*> sets) : m_quiet(quiet), m_sets(sets) {
        // A counter instead of a flag lets scopes nest: the inner one takes it from 2 back to 1,
        // and the window stays quiet until the outer one ends.
        ++m_quiet;
        for (DataSet* ds : m_sets)
            ds->suspendHooks();
    }
    ~QuietScope() {
        for (DataSet* ds : m_sets)
            ds->resumeHooks();
        // The counter drops after the hooks are back, so the window's own rules are the last to
        // wake.
        --m_quiet;
    }
    // A copy would resume the hooks and lower the counter a second time.
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

  private:
    int& m_quiet;
    QVector<DataSet*> m_sets;
};
} // namespace

// ---- small dialogs ------------------------------------------------------------------------------

TfrmChoiceDialog::TfrmChoiceDialog(QWidget* owner, const QString& formName, const QString& caption,
                                   const QString& question, const QStringList& choices)
    : TfrmRootDialog(owner, formName) {
    // The answer is handed back in intResult as the index of the chosen text, or -1 after the
    // cancel button. Callers therefore depend on the order of the choices they pass in.
    setObjectName(formName);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(question, this);
    label->setObjectName(QStringLiteral("lblQuestion"));
    layout->addWidget(label);
    rgrpCheckOptions = new QButtonGroup(this);
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices[i], this);
        radio->setObjectName(QStringLiteral("rbChoice%1").arg(i));
        // The button id is the index in choices, which is what checkedId() returns on OK. Without
        // an explicit id QButtonGroup would give out negative ones, and callers read a negative
        // result as a cancel.
        rgrpCheckOptions->addButton(radio, i);
        layout->addWidget(radio);
        // One choice is checked from the start, so OK gives an index even when the user touches
        // nothing.
        if (i == 0) radio->setChecked(true);
    }
    auto* row = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        intResult = rgrpCheckOptions->checkedId();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        intResult = -1;
        reject();
    });
}

// Index 0 is the partial count, which keeps the stock of goods not counted, and index 1 the full
// count, which sets it to zero. TfrmCKCheck::bCheckExecute tests for 1, so the order of the two
// texts is part of the contract. The caller deletes the dialog.
TfrmChoiceDialog* NewCheckMethodDialog(QWidget* owner) {
    return new TfrmChoiceDialog(owner, QStringLiteral("frmCheckMethod"), QStringLiteral("选择盘点方法"),
                                QStringLiteral("选择盘点方法"),
                                {QStringLiteral("商品部分盘点（没有盘到的商品库存保持不变）"),
                                 QStringLiteral("商品全部盘点（没有盘到的商品库存清为零）")});
}

// Index 0 adds the earlier count and index 1 replaces it; TfrmCKCheck::AfterFillLine branches on
// these numbers. The caller deletes the dialog.
TfrmChoiceDialog* NewCheckOptionsDialog(QWidget* owner) {
    return new TfrmChoiceDialog(owner, QStringLiteral("frmCKCheckOptions"), QStringLiteral("选择操作方式"),
                                QStringLiteral("该商品已存在盘点记录，请选择操作方式："),
                                {QStringLiteral("累加原来的盘点数量"), QStringLiteral("覆盖原来的盘点数量")});
}

// The row number is filled up with blanks to six characters so that the names line up: "12" gets
// four blanks, "1234" gets two. A number of six or more digits gets none, as qMax keeps the fill
// from going negative.
QString CountFindingLine(const CountFinding& f) {
    const QString row = QString::number(f.row);
    return QStringLiteral("     ") + row + QString(qMax(0, 6 - int(row.size())), QLatin1Char(' ')) +
           f.goodsName + QLatin1Char('\n');
}

TfrmAllCheckMsg::TfrmAllCheckMsg(QWidget* owner, const QString& storeName, const CountFindings& findings,
                                 bool approving)
    : TfrmRootDialog(owner, QStringLiteral("frmAllCheckMsg")) {
    // Serves two moments. After the summary it only informs; before an approval it also asks for
    // confirmation, and the caller reads blnOK to learn whether to go on. Both lists are shown
    // even when one of them is empty.
    setObjectName(QStringLiteral("frmAllCheckMsg"));
    setWindowTitle(QStringLiteral("盘点单检查信息框"));
    auto* layout = new QVBoxLayout(this);
    auto* store = new QLabel(TranslateText(QStringLiteral("仓库：")) + storeName, this);
    // The label mixes a text already translated here with a store name that is data, so it is
    // marked as not to be translated as a whole.
    store->setProperty("tessNoTranslate", true);
    layout->addWidget(store);
    // Builds one heading with its read-only list and returns the text box, so that both lists have
    // the same layout and column titles.
    const auto list = [&](const char* name, const QString& heading, const QVector<CountFinding>& rows) {
        layout->addWidget(new QLabel(heading, this));
        auto* memo = new QTextEdit(this);
        memo->setObjectName(QString::fromLatin1(name));
        memo->setReadOnly(true);
        memo->setProperty("tessNoTranslate", true);
        QString text = TranslateText(QStringLiteral("行号")) + QStringLiteral("  ") +
                       TranslateText(QStringLiteral("商品名称")) + QLatin1Char('\n');
        for (const CountFinding& f : rows)
            text += CountFindingLine(f);
        memo->setPlainText(text);
        layout->addWidget(memo);
        return memo;
    };
    memMissed = list("memMissed", QStringLiteral("以下商品可能漏盘："), findings.missed);
    memOver = list("memOver", QStringLiteral("以下商品可能多盘："), findings.counted);
    if (approving) {
        layout->addWidget(new QLabel(QStringLiteral("请确认商品是否漏盘、多盘。"), this));
        layout->addWidget(new QLabel(QStringLiteral("若确认本次盘点无误请点击‘确定’，否则单击‘取消’"), this));
    }
    auto* row = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确 定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取 消 "), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addStretch();
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // blnOK is set before accept() closes the dialog, so it is in place when the caller's
        // runDialog returns. The cancel button leaves it alone.
        blnOK = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(460, 420);
}

// ---- the sheets' common frame -------------------------------------------------------------------

TfrmCountSheet::TfrmCountSheet(const DocumentKind& kind, const QString& picker, QWidget* owner)
    : TfrmRootOrderBill(kind, owner), m_picker(picker),
      m_countField(IsCountSheetTable(kind.masterTable) ? QStringLiteral("RealQuantity")
                                                       : QStringLiteral("Quantity")) {
    pnlBottom->show();
    bRed->setVisible(false);
    // The pickers and dialogs of these sheets are run through these two function members, so their
    // modal loop can be replaced without touching the callers. The order number is returned by
    // value, which lets bQueryExecute destroy the picker before using it.
    runPicker = [](TfrmRootSelectOrder& p) {
        p.exec();
        return p.strOrderNo;
    };
    runDialog = [](TfrmRootDialog& d) { d.exec(); };
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);
    resize(980, 620);
}

// Makes an edit bound to a field of the master row. A tag of 0 means that no Tag property is set;
// the callers here pass 3 for the store, 5 for the department and 6 for the employee.
TsuiDBEdit* TfrmCountSheet::dataEdit(const char* name, const QString& field, int tag, bool readOnly) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    if (tag) e->setProperty("Tag", tag);
    if (readOnly) e->setDataReadOnly(true);
    e->setMinimumWidth(110);
    return e;
}

// Lets the user pick a stored bill and shows it. The picker's list is limited by Condition(), and
// an empty number leaves the bill on screen untouched.
void TfrmCountSheet::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateWarehousePicker(m_picker, this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    // The picker is destroyed before the bill is reopened, so no picker window is left while the
    // new data loads.
    picker.reset();
    if (number.isEmpty()) return;
    strMTableIDValue = number;
    ReopenBill();
}

// Warns about unapproved documents of the store and opens a report listing them. It is advice
// only: the caller goes on whatever the user does. With always false the warning comes once per
// window, and the flag is tested first so that no query runs after that. The flag is set only when
// something was found, so a store without open documents is asked about again at the next line.
void TfrmCountSheet::HintUnapprovedStoreDocs(const QString& storeNo, bool includeCounts, bool always) {
    if ((!always && blnHasHint) || !HasUnapprovedStoreDocs(conn(), storeNo, includeCounts)) return;
    blnHasHint = true;
    ShowInfo(QStringLiteral("有对应的仓库单据未审核，建议先审核未审核单据再盘点！"));
    OpenReportByForm(QStringLiteral("frmQryAllOrderMsg"), UnapprovedOrdersOfStore(storeNo), QString(),
                     window());
}

// Resets the current line to "nothing counted yet" against the book stock of the store. With 10
// red and 5 blue on the books at a cost of 2.5, the rows get differences of -10 and -5, the line
// gets book 15, count 0, difference -15 and amount -37.5. A count typed later moves the difference
// towards zero. The current row of the lines must be the one just filled.
void TfrmCountSheet::FillLineBookStock(const QString& storeNo) {
    DataSet& l = *dtsDetail;
    const QString goods = l.text(QStringLiteral("GoodsNo"));
    const int serial = int(l.asInt(QStringLiteral("SerialNo")));
    const BookStock book = FillBookStock(conn(), storeNo, goods);
    // The line's figures are written as one: no line rule runs in between.
    QuietScope quiet(m_quiet, {dtsDetailCS, &l});
    // The line's earlier colour-size rows go: the book stock replaces them.
    dtsDetailCS->removeIf([serial](const DataSet& cs, int raw) {
        return cs.rawValue(raw, cs.fieldIndex(QStringLiteral("SerialNo"))).toInt() == serial;
    });
    for (const BookStockRow& r : book.rows) {
        dtsDetailCS->append();
        dtsDetailCS->setValue(QStringLiteral("OrderNo"), dtsMain->text(QStringLiteral("OrderNo")));
        dtsDetailCS->setValue(QStringLiteral("SerialNo"), serial);
        // Not every colour-size dataset carries the goods number, so it is written only where the
        // column exists.
        if (dtsDetailCS->hasField(QStringLiteral("GoodsNo")))
            dtsDetailCS->setValue(QStringLiteral("GoodsNo"), goods);
        dtsDetailCS->setValue(QStringLiteral("ColorNo"), r.colorNo);
        dtsDetailCS->setValue(QStringLiteral("SizeNo"), r.sizeNo);
        dtsDetailCS->setValue(QStringLiteral("AccountQuantity"), r.quantity.toVariant());
        dtsDetailCS->setValue(QStringLiteral("RealQuantity"), 0);
        dtsDetailCS->setValue(QStringLiteral("Quantity"), (-r.quantity).toVariant());
        dtsDetailCS->post();
    }
    const QVariant cost =
        conn().scalar(QStringLiteral("SELECT COALESCE(CostPrice,0) FROM JBGoods WHERE GoodsNo = ?"), {goods});
    l.setValue(QStringLiteral("CKPrice"), Decimal::fromVariant(cost).toVariant());
    l.setValue(QStringLiteral("AccountQuantity"), book.total.toVariant());
    // The count starts at zero on the line as on its rows, so any count the line held before is
    // lost; AfterFillLine adds an earlier count back after this call.
    l.setValue(QStringLiteral("RealQuantity"), 0);
    l.setValue(QStringLiteral("Quantity"), (-book.total).toVariant());
    l.setValue(QStringLiteral("CKAmount"), (-book.total * Decimal::fromVariant(cost)).rounded(4).toVariant());
}

// ---- method one ---------------------------------------------------------------------------------

TfrmCKCheck::TfrmCKCheck(QWidget* owner)
    : TfrmCountSheet(CKCheckKind(), QStringLiteral("TfrmSelectCKCheck"), owner) {
    suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 3);
    addHeaderField(QStringLiteral("lblStoreName"), QStringLiteral("盘点仓库"), suidbStoreName, 2, 0);
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部   门"), suidbDepartment, 2, 1);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, 2, 2);
    suidbBeginTime = dataEdit("suidbBeginTime", QStringLiteral("BeginTime"), 0, true);
    addHeaderField(QStringLiteral("lblBeginTime"), QStringLiteral("开始时间"), suidbBeginTime, 3, 0);
    suidbEndTime = dataEdit("suidbEndTime", QStringLiteral("EndTime"), 0, true);
    addHeaderField(QStringLiteral("lblEndTime"), QStringLiteral("结束时间"), suidbEndTime, 3, 1);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备    注"), suidbMemo, 4, 0, 4);

    // Copying and red reversal give way to the two snapshot buttons, always available.
    bCopy->setVisible(false);
    bImportSet = new QAction(QStringLiteral("导入数据集"), this);
    bExportSet = new QAction(QStringLiteral("导出数据集"), this);
    suitbHead->insertAction(bCopy, bImportSet);
    suitbHead->insertAction(bCopy, bExportSet);
    // The original copy and red buttons get new object names, and then both members are pointed at
    // the snapshot buttons, which take over the old names. From here on suitbCopyOrder means
    // import and suitbRed means export. Renaming first keeps two widgets from having the same
    // name, which would make a search by name ambiguous.
    suitbCopyOrder->setObjectName(QStringLiteral("suitbCopyBill"));
    suitbRed->setObjectName(QStringLiteral("suitbRedBill"));
    // QToolBar creates the button when the action is inserted, so widgetForAction finds one only
    // after the two insertAction calls above.
    suitbCopyOrder = qobject_cast<QToolButton*>(suitbHead->widgetForAction(bImportSet));
    suitbRed = qobject_cast<QToolButton*>(suitbHead->widgetForAction(bExportSet));
    suitbCopyOrder->setObjectName(QStringLiteral("suitbCopyOrder"));
    suitbRed->setObjectName(QStringLiteral("suitbRed"));
    connect(bImportSet, &QAction::triggered, this, [this] { RunAction([this] { suitbCopyOrderClick(); }); });
    connect(bExportSet, &QAction::triggered, this, [this] { RunAction([this] { suitbRedClick(); }); });

    // Line entry calls this once the goods have been filled into a line, so AfterFillLine can rely
    // on GoodsNo and SerialNo of the current row.
    lineEntry().afterFillLine = [this] { AfterFillLine(); };
    dtsDetail->addFieldHook([this](DataSet& l, int field) {
        // Writes made by the window's own code are skipped here. Without this test, loading a
        // line's book stock or merging counts would start a recalculation from half-written
        // figures.
        if (m_quiet) return;
        const QString name = l.field(field).name;
        if (name.compare(QLatin1String("RealQuantity"), Qt::CaseInsensitive) == 0) LineFieldChange(name);
    });
}

void TfrmCKCheck::bAddExecute() {
    // The test comes before the base class starts a new bill, so a refusal leaves the current bill
    // as it was. Till sales not yet totalled would make the book stock differ from what is on the
    // shelves.
    if (HasUntotalledTillSales(conn())) {
        ShowInfo(QStringLiteral("盘点前请先日结算您的零售数据，并且盘点时请盘确认您已停止任何业务！"));
        return;
    }
    TfrmCountSheet::bAddExecute();
}

// Completes a newly entered line: it needs a store, takes the book stock and settles what happens
// when the same goods are already on the sheet. After accumulating or overwriting, one line
// remains for the goods, and it is the new one; after a cancel the earlier line stays as it was.
void TfrmCKCheck::AfterFillLine() {
    const QString store = dtsMain->text(QStringLiteral("StoreNo")).trimmed();
    // Book stock belongs to a store, so a line entered before the store is chosen cannot be
    // completed. It is taken out again together with its colour-size rows, and the grid is padded
    // anew.
    if (store.isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                 TranslateText(QStringLiteral("盘点仓库")) + QStringLiteral("】"));
        QuietScope quiet(m_quiet, {});
        // The serial number is read before the line is removed, as it is the only link to the
        // colour-size rows.
        const int serial = int(dtsDetail->asInt(QStringLiteral("SerialNo")));
        dtsDetailCS->removeIf([serial](const DataSet& cs, int raw) {
            return cs.rawValue(raw, cs.fieldIndex(QStringLiteral("SerialNo"))).toInt() == serial;
        });
        dtsDetail->remove();
        PadRows(*dtsDetail, 30);
        return;
    }
    HintUnapprovedStoreDocs(store, false, false);
    const QString goods = dtsDetail->text(QStringLiteral("GoodsNo"));
    const int serial = int(dtsDetail->asInt(QStringLiteral("SerialNo")));
    // The same goods counted again: accumulate, overwrite or cancel.
    int earlier = -1;
    for (int r = 0; r < dtsDetail->rawRowCount(); ++r)
        if (dtsDetail->rawValue(r, dtsDetail->fieldIndex(QStringLiteral("GoodsNo"))).toString() == goods &&
            dtsDetail->rawValue(r, dtsDetail->fieldIndex(QStringLiteral("SerialNo"))).toInt() != serial)
            earlier = dtsDetail->rawValue(r, dtsDetail->fieldIndex(QStringLiteral("SerialNo"))).toInt();
    int choice = 1;
    if (earlier >= 0) {
        std::unique_ptr<TfrmChoiceDialog> ask(NewCheckOptionsDialog(this));
        runDialog(*ask);
        choice = ask->intResult;
    }
    // The book stock is loaded after the question but before its answer is applied, because
    // loading sets the counts to zero. Merging first would lose the accumulated count.
    FillLineBookStock(store);
    if (earlier < 0) return;
    {
        QuietScope quiet(m_quiet, {});
        // Removes a line with its colour-size rows, both by serial number. Removing only the line
        // would leave rows that belong to nothing and could be taken for those of a later line
        // with that number.
        const auto dropLine = [this](int s) {
            dtsDetailCS->removeIf([s](const DataSet& cs, int raw) {
                return cs.rawValue(raw, cs.fieldIndex(QStringLiteral("SerialNo"))).toInt() == s;
            });
            dtsDetail->removeIf([s](const DataSet& l, int raw) {
                return l.rawValue(raw, l.fieldIndex(QStringLiteral("SerialNo"))).toInt() == s;
            });
        };
        // Cancelling gives up the new entry and keeps the earlier count.
        if (choice < 0) {
            dropLine(serial);
        } else {
            if (choice == 0) {
                // The earlier counts join the new line's, colour and size by colour and size.
                QVector<std::tuple<QString, QString, Decimal>> counts;
                // The earlier rows are copied out before anything is written, because the matching
                // loop below moves the current row and may append new ones. Total is their sum:
                // earlier counts of 5 red and 3 blue give 8.
                Decimal total;
                for (int r = 0; r < dtsDetailCS->rawRowCount(); ++r) {
                    const auto v = [&](const char* f) {
                        return dtsDetailCS->rawValue(r, dtsDetailCS->fieldIndex(QString::fromLatin1(f)));
                    };
                    if (v("SerialNo").toInt() != earlier) continue;
                    counts.append({v("ColorNo").toString(), v("SizeNo").toString(),
                                   Decimal::fromVariant(v("RealQuantity"))});
                    total += Decimal::fromVariant(v("RealQuantity"));
                }
                for (const auto& [color, size, qty] : counts) {
                    bool found = false;
                    for (int r = 0; r < dtsDetailCS->rowCount() && !found; ++r) {
                        dtsDetailCS->setCurrentRow(r);
                        if (dtsDetailCS->asInt(QStringLiteral("SerialNo")) == serial &&
                            dtsDetailCS->text(QStringLiteral("ColorNo")) == color &&
                            dtsDetailCS->text(QStringLiteral("SizeNo")) == size) {
                            dtsDetailCS->setValue(
                                QStringLiteral("RealQuantity"),
                                (dtsDetailCS->asDecimal(QStringLiteral("RealQuantity")) + qty).toVariant());
                            dtsDetailCS->post();
                            found = true;
                        }
                    }
                    // A colour and size counted earlier may have no row in the book stock just
                    // loaded. It gets one with book 0, so that the whole count becomes a surplus:
                    // 3 counted gives a difference of 3.
                    if (!found) {
                        dtsDetailCS->append();
                        dtsDetailCS->setValue(QStringLiteral("OrderNo"),
                                              dtsMain->text(QStringLiteral("OrderNo")));
                        dtsDetailCS->setValue(QStringLiteral("SerialNo"), serial);
                        dtsDetailCS->setValue(QStringLiteral("ColorNo"), color);
                        dtsDetailCS->setValue(QStringLiteral("SizeNo"), size);
                        dtsDetailCS->setValue(QStringLiteral("AccountQuantity"), 0);
                        dtsDetailCS->setValue(QStringLiteral("RealQuantity"), qty.toVariant());
                        dtsDetailCS->post();
                    }
                }
                // The line's figures go to the current row, so the new line is made current
                // explicitly before the total is added. Its count is zero at this point, so the
                // sum is the earlier total.
                dtsDetail->locate(QStringLiteral("SerialNo"), serial);
                dtsDetail->setValue(
                    QStringLiteral("RealQuantity"),
                    (dtsDetail->asDecimal(QStringLiteral("RealQuantity")) + total).toVariant());
            }
            dropLine(earlier);
            // Removing rows can move the current row, and LineFieldChange works on the current
            // line.
            dtsDetail->locate(QStringLiteral("SerialNo"), serial);
        }
    }
    // Merging wrote only the counts, so the differences, the amount and the unit quantity are
    // derived here, once, after the quiet scope has ended. After a cancel the new line is gone and
    // there is nothing to derive.
    if (choice >= 0) LineFieldChange(QStringLiteral("RealQuantity"));
    SetFooterSums();
}

// Derives the figures of the current line from its count: 8 counted against 10 on the books at a
// cost of 2.5 gives a difference of -2 and an amount of -5. Negative means missing stock, positive
// a surplus. The colour-size rows get their own difference in the same way. Typing a count and
// merging counts both end here, which keeps the two paths in agreement.
void TfrmCKCheck::LineFieldChange(const QString& field) {
    // These writes do not run the line rules again.
    QuietScope quiet(m_quiet, {dtsDetail, dtsDetailCS});
    DataSet& l = *dtsDetail;
    const int serial = int(l.asInt(QStringLiteral("SerialNo")));
    // CSOptions 0 marks goods without colours and sizes. For other goods the rows keep their own
    // counts and only their differences are renewed, since one line total cannot be split over
    // several rows.
    const bool plain = l.asInt(QStringLiteral("CSOptions")) == 0;
    const Decimal real = l.asDecimal(QStringLiteral("RealQuantity"));
    for (int r = 0; r < dtsDetailCS->rowCount(); ++r) {
        dtsDetailCS->setCurrentRow(r);
        if (dtsDetailCS->asInt(QStringLiteral("SerialNo")) != serial) continue;
        // Goods without colours and sizes keep the line's count on their one row.
        if (plain) dtsDetailCS->setValue(QStringLiteral("RealQuantity"), real.toVariant());
        dtsDetailCS->setValue(QStringLiteral("Quantity"),
                              (dtsDetailCS->asDecimal(QStringLiteral("RealQuantity")) -
                               dtsDetailCS->asDecimal(QStringLiteral("AccountQuantity")))
                                  .toVariant());
        dtsDetailCS->post();
    }
    const Decimal diff = real - l.asDecimal(QStringLiteral("AccountQuantity"));
    l.setValue(QStringLiteral("Quantity"), diff.toVariant());
    l.setValue(QStringLiteral("CKAmount"),
               (l.asDecimal(QStringLiteral("CKPrice")) * diff).rounded(4).toVariant());
    if (field.compare(QLatin1String("RealQuantity"), Qt::CaseInsensitive) == 0) {
        // An empty or zero rate counts as 1; otherwise the unit quantity would come out as zero
        // for a line that has a count.
        const Decimal rate =
            l.isNull(QStringLiteral("UnitRate")) || l.asDecimal(QStringLiteral("UnitRate")).isZero()
                ? Decimal(1)
                : l.asDecimal(QStringLiteral("UnitRate"));
        const Decimal unitQty = (rate * real).rounded(4);
        l.setValue(QStringLiteral("UnitQuantity"), unitQty.toVariant());
        l.setValue(QStringLiteral("MixUnit"), unitQty.toString() + l.text(QStringLiteral("Unit")));
    }
    SetFooterSums();
}

// Asks for the counting method before the approval starts, and a negative answer leaves the bill
// unapproved. The base approval takes no argument, so the answer is passed through fullCount on
// the kind: true for index 1, the full count, and false again when the approval returns.
void TfrmCKCheck::bCheckExecute() {
    std::unique_ptr<TfrmChoiceDialog> ask(NewCheckMethodDialog(this));
    runDialog(*ask);
    if (ask->intResult < 0) return;
    CKCheckKind().fullCount = ask->intResult == 1;
    TfrmCountSheet::bCheckExecute();
    CKCheckKind().fullCount = false;
}

// The snapshot is stored under the window's object name. The import reads by the same name, so
// changing it on one side only would cut the two off from each other.
void TfrmCKCheck::suitbRedClick() {
    ExportCountSheet(objectName(), *dtsMain, *dtsDetail, *dtsDetailCS);
}

void TfrmCKCheck::suitbCopyOrderClick() {
    // Every file is read and judged before the window changes.
    const CountSnapshot snapshot = ReadCountSheet(objectName());
    // An enabled save button is this window's sign that the bill is open for editing. The snapshot
    // is not brought into a bill that is only being viewed.
    if (!bSave->isEnabled()) return;
    {
        // The snapshot's rows come in as they are: no lookup or line rule runs.
        QuietScope quiet(m_quiet, {dtsMain, dtsDetail, dtsDetailCS});
        ImportCountSheet(snapshot, *dtsMain, *dtsDetail, *dtsDetailCS);
        PadRows(*dtsDetail, 30);
    }
    // The rows came in with all rules held back, so the footer has not followed them and is summed
    // once here.
    SetFooterSums();
}

// ---- method two ---------------------------------------------------------------------------------

TfrmCKAllCheck::TfrmCKAllCheck(QWidget* owner)
    : TfrmCountSheet(CKWholeCheckKind(), QStringLiteral("TfrmSelectCKAllCheck"), owner) {
    suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 3);
    addHeaderField(QStringLiteral("lblStoreName"), QStringLiteral("盘点仓库"), suidbStoreName, 2, 0);
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部   门"), suidbDepartment, 2, 1);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, 2, 2);
    suidbBeginTime = dataEdit("suidbBeginTime", QStringLiteral("BeginTime"), 0, true);
    addHeaderField(QStringLiteral("lblBeginTime"), QStringLiteral("开始时间"), suidbBeginTime, 3, 0);
    suidbEndTime = dataEdit("suidbEndTime", QStringLiteral("EndTime"), 0, true);
    addHeaderField(QStringLiteral("lblEndTime"), QStringLiteral("结束时间"), suidbEndTime, 3, 1);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备    注"), suidbMemo, 4, 0, 2);
    auto* buttons = new QWidget(pnlMain);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    suibtCreateGoods = new QPushButton(QStringLiteral("开始盘点"), buttons);
    suibtCreateGoods->setObjectName(QStringLiteral("suibtCreateGoods"));
    suibtDistrCheck = new QPushButton(QStringLiteral("盘点数据汇总"), buttons);
    suibtDistrCheck->setObjectName(QStringLiteral("suibtDistrCheck"));
    row->addWidget(suibtCreateGoods);
    row->addWidget(suibtDistrCheck);
    addHeaderField(QStringLiteral("lblButtons"), QString(), buttons, 4, 2, 2);
    // Loading the stock is possible only on a new sheet, so the button stays off until bAddExecute
    // turns it on.
    suibtCreateGoods->setEnabled(false);
    connect(suibtCreateGoods, &QPushButton::clicked, this,
            [this] { RunAction([this] { suibtCreateGoodsClick(); }); });
    connect(suibtDistrCheck, &QPushButton::clicked, this,
            [this] { RunAction([this] { suibtDistrCheckClick(); }); });
    // The lines come from the store's stock and the counts from separate sheets, so there is
    // nothing to scan here.
    pnlBarcodeInput->hide();
}

// Sets the buttons and the grid again after the base class has done its own part, which is why the
// base call comes first.
void TfrmCKAllCheck::AfterEngineStep() {
    TfrmCountSheet::AfterEngineStep();
    // The lines are never typed.
    dbgDetail->setReadOnly(true);
    const bool stored = dtsMain->isActive() && !dtsMain->isEmpty();
    // The summary rewrites the stored sheet: a change, under the right to change it.
    suibtDistrCheck->setEnabled(stored && dtsMain->asInt(QStringLiteral("CheckFlag")) != 1 &&
                                FormGrants(this, QStringLiteral("bEdit")));
    // This step only turns the button off. Turning it on here would also offer it while a stored
    // sheet is being edited, where the existing lines are to be kept.
    if (!bSave->isEnabled()) suibtCreateGoods->setEnabled(false);
}

void TfrmCKAllCheck::bAddExecute() {
    TfrmCountSheet::bAddExecute();
    // The state follows the save button rather than a plain true, because the base class may have
    // returned without opening a new bill.
    suibtCreateGoods->setEnabled(bSave->isEnabled());
}

void TfrmCKAllCheck::bEditExecute() {
    TfrmCountSheet::bEditExecute();
    suibtCreateGoods->setEnabled(false);
}

// Replaces all lines with the current book stock of the store, every count at zero. The conditions
// are tested before the old lines are deleted, so a refusal leaves the sheet as it was; the
// warning about unapproved documents does not stop the run. Goods with 40 on the books at a cost
// of 3 come in with difference -40 and amount -120.
void TfrmCKAllCheck::suibtCreateGoodsClick() {
    if (!bSave->isEnabled()) return;
    const QString store = dtsMain->text(QStringLiteral("StoreNo")).trimmed();
    if (store.isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("盘点仓库")));
        return;
    }
    if (HasUntotalledTillSales(conn())) {
        ShowInfo(QStringLiteral("盘点前请先日结算您的零售数据，并且盘点时请盘确认您已停止任何业务！"));
        return;
    }
    // Unlike the first method, this asks for the warning on every run and also takes count
    // documents into account.
    HintUnapprovedStoreDocs(store, true, true);
    {
        // The lines come in as the stock stands: no line rule runs on them.
        QuietScope quiet(m_quiet, {dtsDetail, dtsDetailCS});
        // The bound controls are detached while the lines are replaced, so the grid does not
        // redraw for every row of a large store.
        dtsDetail->disableControls();
        // The colour-size rows are cleared along with the lines, since numbering starts at 1 again
        // and old rows would attach themselves to new lines.
        dtsDetailCS->removeIf([](const DataSet&, int) { return true; });
        dtsDetail->removeIf([](const DataSet&, int) { return true; });
        int serial = 0;
        const QString number = dtsMain->text(QStringLiteral("OrderNo"));
        for (const WholeCheckStockLine& l : WholeStoreStock(conn(), store)) {
            dtsDetail->append();
            dtsDetail->setValue(QStringLiteral("OrderNo"), number);
            dtsDetail->setValue(QStringLiteral("SerialNo"), ++serial);
            dtsDetail->setValue(QStringLiteral("GoodsNo"), l.goodsNo);
            // These descriptive columns are filled only where the line dataset has them. The
            // pointers refer to the stock line of this pass and must not be kept beyond it.
            const std::pair<const char*, const QVariant*> goodsColumns[] = {{"GoodsCode", &l.goodsCode},
                                                                            {"GoodsName", &l.goodsName},
                                                                            {"BarCode", &l.barCode},
                                                                            {"Model", &l.model},
                                                                            {"BaseUnit", &l.baseUnit}};
            for (const auto& [name, value] : goodsColumns)
                if (dtsDetail->hasField(QLatin1String(name)))
                    dtsDetail->setValue(QLatin1String(name), *value);
            dtsDetail->setValue(QStringLiteral("Unit"), l.baseUnit);
            dtsDetail->setValue(QStringLiteral("BigUnitQty"), l.bigUnitQty.toVariant());
            // The line is kept in the base unit, so the rate is 1 and Unit is the base unit as
            // well.
            dtsDetail->setValue(QStringLiteral("UnitRate"), 1);
            dtsDetail->setValue(QStringLiteral("CSOptions"), l.csOptions);
            dtsDetail->setValue(QStringLiteral("CKPrice"), l.costPrice.toVariant());
            dtsDetail->setValue(QStringLiteral("AccountQuantity"), l.book.total.toVariant());
            dtsDetail->setValue(QStringLiteral("RealQuantity"), 0);
            dtsDetail->setValue(QStringLiteral("Quantity"), (-l.book.total).toVariant());
            dtsDetail->setValue(QStringLiteral("CKAmount"),
                                (-l.book.total * l.costPrice).rounded(4).toVariant());
            dtsDetail->post();
            for (const BookStockRow& b : l.book.rows) {
                dtsDetailCS->append();
                dtsDetailCS->setValue(QStringLiteral("OrderNo"), number);
                dtsDetailCS->setValue(QStringLiteral("SerialNo"), serial);
                dtsDetailCS->setValue(QStringLiteral("ColorNo"), b.colorNo);
                dtsDetailCS->setValue(QStringLiteral("SizeNo"), b.sizeNo);
                dtsDetailCS->setValue(QStringLiteral("AccountQuantity"), b.quantity.toVariant());
                dtsDetailCS->setValue(QStringLiteral("RealQuantity"), 0);
                dtsDetailCS->setValue(QStringLiteral("Quantity"), (-b.quantity).toVariant());
                dtsDetailCS->post();
            }
        }
        // The engine is told the last serial number given out, as these lines were added without
        // going through line entry. For a store without stock it is 0.
        engine().intSeria = serial;
        dtsDetail->enableControls();
        dtsDetail->first();
    }
    SetFooterSums();
}

// Gathers the counts of the separate sheets into the stored sheet. It works on the database and
// not on the screen, so the sheet must have been saved before, and the window is reloaded
// afterwards to show the result.
void TfrmCKAllCheck::suibtDistrCheckClick() {
    // The right is tested at the click as well, so the action does not depend on the button's
    // state alone.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bEdit")))) return;
    const QString number =
        dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo")) : QString();
    // A new sheet can already show a number while no row is stored under it, so the table itself
    // is asked.
    if (number.isEmpty() ||
        !conn().exists(QStringLiteral("SELECT 1 FROM CKWholeCheck WHERE OrderNo = ?"), {number})) {
        ShowInfo(QStringLiteral("空单不能进行盘点数据的汇总。"));
        return;
    }
    // The counts are gathered and written into the stored sheet in one
    // transaction, under the claim approval takes, and shown; a sheet another
    // workstation approved meanwhile is refused and shown as it is stored.
    // The log line tells of the rewrite and commits with it.
    GatheringResult r;
    bool logWritten = true;
    QString logError;
    {
        // The guard's block ends before any message is shown, so the transaction is not held open
        // while a dialog waits for the user. A refusal leaves the block without a commit.
        TransactionGuard guard(conn());
        r = GatherIntoOpenWholeCheck(conn(), number);
        if (r.refusal.isEmpty()) {
            // A log line that could not be written does not undo the gathering: the error is kept,
            // the commit still happens and the failure is reported afterwards.
            logWritten =
                TryWriteUserLog(conn(), strCurUserName,
                                QStringLiteral("盘点数据汇总[") + kind().moduleCName +
                                    QStringLiteral("]完毕,单据编号为(") + number + QStringLiteral(")"),
                                &logError);
            guard.commit();
        }
    }
    if (!logWritten) ShowUserLogFailure(logError);
    // The reload comes before the refusal is reported, so the user reads the reason with the
    // stored state already on screen.
    ReopenBill();
    if (!r.refusal.isEmpty()) {
        ShowInfo(r.refusal);
        return;
    }
    const CountFindings& findings = r.findings;
    if (!findings.missed.isEmpty() || !findings.counted.isEmpty()) {
        TfrmAllCheckMsg msg(this, dtsMain->text(QStringLiteral("StoreName")), findings, false);
        runDialog(msg);
    }
}

// Checks the counts before approval and lets the user stop if goods seem missed or counted in
// excess. A refusal from gathering ends it at once. Without findings no question is asked, and
// without a stored number the base approval is left to deal with the empty window.
void TfrmCKAllCheck::bCheckExecute() {
    const QString number =
        dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo")) : QString();
    if (!number.isEmpty()) {
        const GatheredCounts counts = GatherCheckCounts(conn(), number);
        if (!counts.refusal.isEmpty()) {
            ShowInfo(counts.refusal);
            return;
        }
        const CountFindings findings = WholeCheckFindings(conn(), number, counts);
        if (!findings.missed.isEmpty() || !findings.counted.isEmpty()) {
            TfrmAllCheckMsg msg(this, dtsMain->text(QStringLiteral("StoreName")), findings, true);
            runDialog(msg);
            // Anything but the OK button ends here, before the approval has written anything.
            if (!msg.blnOK) return;
        }
    }
    // The approval gathers again inside its transaction and posts what it gathered.
    TfrmCountSheet::bCheckExecute();
}

// ---- count sheets -------------------------------------------------------------------------------

TfrmCKInputCheck::TfrmCKInputCheck(QWidget* owner)
    : TfrmCountSheet(CKSaveCheckKind(), QStringLiteral("TfrmSelectInputCheck"), owner) {
    suidbCheckOrderNo = new TsuiDBComboBox(pnlMain);
    suidbCheckOrderNo->setObjectName(QStringLiteral("suidbCheckOrderNo"));
    suidbCheckOrderNo->setProperty("tessNoTranslate", true);
    suidbCheckOrderNo->setDataField(dtsMain, QStringLiteral("WholeOrderNo"));
    addHeaderField(QStringLiteral("lblCheckOrderNo"), QStringLiteral("盘点单号"), suidbCheckOrderNo, 2, 0);
    // The store cannot be typed, as it is taken from the chosen whole-store sheet by
    // WholeOrderNoChange.
    suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 0, true);
    addHeaderField(QStringLiteral("lblStoreName"), QStringLiteral("仓  库"), suidbStoreName, 2, 1);
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部   门"), suidbDepartment, 2, 2);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, 2, 3);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备    注"), suidbMemo, 3, 0, 4);
    dtsMain->addFieldHook([this](DataSet& m, int field) {
        // Loading a stored bill also sets WholeOrderNo; the test on the save button keeps the
        // store lookup to bills being edited.
        if (m_quiet || !bSave->isEnabled()) return;
        if (m.field(field).name.compare(QLatin1String("WholeOrderNo"), Qt::CaseInsensitive) == 0)
            RunAction([this] { WholeOrderNoChange(); });
    });
}

void TfrmCKInputCheck::FormShow() {
    TfrmCountSheet::FormShow();
    LoadWholeSheets();
}

// Offers the whole-store sheets that are still open. A CheckFlag that was never set counts as not
// approved. Text and key are the same order number, so the field stores exactly what the user
// sees.
void TfrmCKInputCheck::LoadWholeSheets() {
    QStringList texts;
    QVariantList keys;
    QSqlQuery q =
        conn().query(QStringLiteral("SELECT OrderNo FROM CKWholeCheck WHERE COALESCE(CheckFlag,0) = 0 "
                                    "ORDER BY OrderNo"));
    while (q.next()) {
        texts << q.value(0).toString();
        keys << q.value(0).toString();
    }
    suidbCheckOrderNo->setKeyItems(texts, keys);
}

// Copies the store of the chosen sheet into this one, so counts are entered for the store the
// sheet was opened for. The left join still finds the sheet when its store is absent from the
// store table; the name is then null.
void TfrmCKInputCheck::WholeOrderNoChange() {
    QSqlQuery q =
        conn().query(QStringLiteral("SELECT a.StoreNo, b.StoreName FROM CKWholeCheck a LEFT JOIN JBStore b "
                                    "ON b.StoreNo = a.StoreNo WHERE a.OrderNo = ?"),
                     {dtsMain->text(QStringLiteral("WholeOrderNo"))});
    // The store follows the sheet: its lookup does not run.
    QuietScope quiet(m_quiet, {dtsMain});
    if (q.next()) {
        dtsMain->setValue(QStringLiteral("StoreNo"), q.value(0));
        if (dtsMain->hasField(QStringLiteral("StoreName")))
            dtsMain->setValue(QStringLiteral("StoreName"), q.value(1));
    }
}

void TfrmCKInputCheck::AfterEngineStep() {
    TfrmCountSheet::AfterEngineStep();
    // The sheet number can be changed only while the bill is being edited, and this is set again
    // after every engine step.
    suidbCheckOrderNo->setEnabled(bSave->isEnabled());
}

// ---- the cost price adjustment ------------------------------------------------------------------

TfrmCKAdjPrice::TfrmCKAdjPrice(QWidget* owner)
    : TfrmCountSheet(CKAdjustPcKind(), QStringLiteral("TfrmSelectCKAdjPrice"), owner) {
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部   门"), suidbDepartment, 2, 0);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, 2, 1);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备    注"), suidbMemo, 3, 0, 4);
    pnlBarcodeInput->hide();
    lineEntry().afterFillLine = [this] { AfterFillLine(); };
    dtsDetail->addFieldHook([this](DataSet& l, int field) {
        if (m_quiet) return;
        const QString name = l.field(field).name;
        // Either price may be typed, the change or the new cost. The name of the edited field is
        // passed on so that the line rule knows which one to start from.
        if (name.compare(QLatin1String("Price"), Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("CkNPrice"), Qt::CaseInsensitive) != 0)
            return;
        {
            // The inner block ends the quiet scope before the footer is summed. Inside it the rule
            // may write the other price without starting this hook again.
            QuietScope quiet(m_quiet, {&l});
            CostAdjustmentLineChange(l, name);
        }
        SetFooterSums();
    });
}

// Starts a line as "no change": old and new cost are both the current cost, and the price
// difference and the amount are zero. With a cost of 12 the line shows 12, 12 and 0 until a price
// is typed.
void TfrmCKAdjPrice::AfterFillLine() {
    const QString goods = dtsDetail->text(QStringLiteral("GoodsNo"));
    QuietScope quiet(m_quiet, {dtsDetail});
    const Decimal cost = Decimal::fromVariant(conn().scalar(
        QStringLiteral("SELECT COALESCE(CostPrice,0) FROM JBGoods WHERE GoodsNo = ?"), {goods}));
    // The quantity is summed over all stores, because the cost price belongs to the goods and not
    // to one store. SUM over no rows gives null, which COALESCE turns into 0.
    const Decimal qty = Decimal::fromVariant(conn().scalar(
        QStringLiteral("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo = ?"), {goods}));
    dtsDetail->setValue(QStringLiteral("CKOPrice"), cost.toVariant());
    dtsDetail->setValue(QStringLiteral("CkNPrice"), cost.toVariant());
    dtsDetail->setValue(QStringLiteral("Price"), 0);
    dtsDetail->setValue(QStringLiteral("Quantity"), qty.toVariant());
    dtsDetail->setValue(QStringLiteral("Amount"), 0);
    SetFooterSums();
}

void TfrmCKAdjPrice::bCheckExecute() {
    // The question is put only for an open bill that is not approved yet. In the other cases the
    // base approval runs without it and gives its own answer.
    if (dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->asInt(QStringLiteral("CheckFlag")) != 1 &&
        !AskYesNo(QStringLiteral("调整成本后将所有的[单据成本]更新为最新成本，！是否需要调整？")))
        return;
    withProgress([this] { TfrmCountSheet::bCheckExecute(); });
}

void TfrmCKAdjPrice::bUnCheckExecute() {
    withProgress([this] { TfrmCountSheet::bUnCheckExecute(); });
}

// Runs an approval or its reversal with a progress window. The kind reports its steps through a
// callback that is set for this one action only.
void TfrmCKAdjPrice::withProgress(const std::function<void()>& action) {
    std::unique_ptr<TfrmProgressForm> progress(new TfrmProgressForm(this));
    progress->show();
    // The action keeps the event loop busy, so the window is painted at once instead of waiting
    // for the next event.
    progress->repaint();
    TfrmProgressForm* bar = progress.get();
    // Clears the callback when the function is left, also by an exception. It is declared after
    // the progress window and so destroyed before it, which means the kind never holds a callback
    // to a window already deleted.
    struct Heard {
        ~Heard() { CKAdjustPcKind().progress = {}; }
    } heard;
    CKAdjustPcKind().progress = [bar](int step) { SendProgressStep(bar, step); };
    action();
}

// ---- the recomputation --------------------------------------------------------------------------

TfrmAdjCostPrice::TfrmAdjCostPrice(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmAdjCostPrice")) {
    setObjectName(QStringLiteral("frmAdjCostPrice"));
    setWindowTitle(QStringLiteral("重算成本"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* notes = new QVBoxLayout(panel);
    notes->addWidget(new QLabel(QStringLiteral("注意:"), panel));
    // The texts are plain UTF-8 literals, hence fromUtf8 below; the count in the loop has to match
    // the number of texts.
    const char* const texts[] = {
        "重算成本之后，系统将对所有的商品的成本重新核算。所有的商品的成本将更新，请确认。",
        "重算成本之后，所有销售单、零售单的商品成本将更新为最新成本价与成本金额。",
        "重算成本后，所有商品的销售毛利与利润重新核算。"};
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        auto* number = new QLabel(QStringLiteral("%1.").arg(i + 1), panel);
        number->setProperty("tessNoTranslate", true);
        auto* text = new QLabel(QString::fromUtf8(texts[i]), panel);
        text->setWordWrap(true);
        row->addWidget(number);
        row->addWidget(text, 1);
        notes->addLayout(row);
    }
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    suiButton1 = new QPushButton(QStringLiteral("开始重算"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("取消"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    buttons->addStretch();
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    layout->addLayout(buttons);
    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { reject(); });
    resize(520, 240);
}

// Recomputes the cost of all goods, which cannot be undone. The administrator check comes first,
// then the confirmation, and only after both does the progress window appear and the work begin.
void TfrmAdjCostPrice::suiButton1Click() {
    Connection& c = FormConnection();
    if (!IsSystemAdmin(c, strCurUserCode)) {
        ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
        return;
    }
    if (!AskYesNo(TranslateText(QStringLiteral("重算成本后将更新为最新成本，旧成本将无法恢复！")) +
                  QLatin1Char('\n') + TranslateText(QStringLiteral("是否需要继续？"))))
        return;
    std::unique_ptr<TfrmProgressForm> progress(new TfrmProgressForm(this));
    progress->show();
    progress->repaint();
    TfrmProgressForm* bar = progress.get();
    const CostRecomputationResult r =
        RunCostRecomputation(c, strCurUserCode, [bar](int step) { SendProgressStep(bar, step); });
    // The progress window is closed before the result is shown, so it does not stay behind the
    // message.
    progress.reset();
    // Only a failure is shown as an error; any other outcome is shown as information with the text
    // the run returned.
    if (r.outcome == CostRecomputationResult::Failed)
        ShowError(r.text);
    else
        ShowInfo(r.text);
}
