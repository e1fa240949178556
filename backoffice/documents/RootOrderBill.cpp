/*
 * Extends the document window into a bill: goods lines with line numbers, header lookups, a
 * barcode panel, workbook and count file import, settle-type boxes and colour-size views. The
 * constructor hooks the line dataset and creates the helpers for line entry, lookups and barcodes,
 * IniForm then wires the tagged header controls, and AfterEngineStep attaches the handlers again
 * after each engine step and picks the view. The grid is bound either to dtsDetail for entry or to
 * dtsDetailShow for a read-only colour-size view, and intShow remembers which (0 is the lines
 * view). Elsewhere an enabled bSave is the test for "the bill is being entered". User actions run
 * inside RunAction, and the helpers hold references to the engine's datasets, so the destructor
 * lets go of them first.
 */
#include "backoffice/documents/RootOrderBill.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "backoffice/documents/BillImport.h"
#include "backoffice/documents/CSShowForm.h"
#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/FieldLookups.h"
#include "backoffice/documents/LineEntry.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DictionaryGrid.h"
#include "platform/report/ReportTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter; both
// have to count, as quantities are often typed on the pad.
bool isEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// The line columns whose double click (or ellipsis) clears them, so that
// their change handler opens the selector.
const char* const kClearedByDoubleClick[] = {"GoodsCode", "Unit", "StoreName", "ExpenseName", "OutRePayName",
                                             "InRePayName"};

// The line rows a bill shows, goods lines and filler rows together.
constexpr int kBillRows = 30;

// Object names that setControlsEnabled looks up. The prepayment controls are enabled for settle
// value 2 alone, the account controls for values 2 and 3.
const QStringList kPrepaymentControls = {QStringLiteral("lblPreAmount"), QStringLiteral("suidbPreAmount")};
const QStringList kAccountControls = {QStringLiteral("lblRePayType"), QStringLiteral("suidbRePayType"),
                                      QStringLiteral("btSelectRePay")};
} // namespace

// One row for each settle box: its object name, the number stored in SettleTypeFlag and the right
// needed to click it. The numbers start at 1 because 0 in the field means that no box is ticked.
const QVector<SettleTypeBox>& SettleTypeBoxes() {
    static const QVector<SettleTypeBox> boxes = {
        {"chkSelectStore", 1, "bGoods"},
        {"chkSelectPay", 2, "bMoney"},
        {"chkSelectPayNStore", 3, "bGoodsNMoney"},
    };
    return boxes;
}

TfrmRootOrderBill::TfrmRootOrderBill(const DocumentKind& kind, QWidget* owner) : TfrmRootOrder(kind, owner) {
    // A line that gets its first value gets its line number first (filler
    // rows have none), ahead of every other handler of the line.
    connect(dtsDetail, &DataSet::reset, this, [this] {
        // The running maximum belongs to one loaded set of rows. After a reset it has to start
        // again, or the largest number of the previous bill would carry over into the new one.
        m_serialRowsRead = 0;
        m_serialLargest = 0;
    });
    // A change of SerialNo itself is passed over, so code that writes a line number of its own is
    // not answered with another one. A change of another field numbers the line if it has no
    // number yet.
    m_serialHook = dtsDetail->addFieldHook([this](DataSet&, int field) {
        if (dtsDetail->field(field).name.compare(QLatin1String("SerialNo"), Qt::CaseInsensitive) != 0)
            assignSerialIfMissing();
    });
    PriceContext prices;
    prices.account = &FormConnection();
    prices.msdb = &TDMFM::instance().msdb();
    prices.accountNo = intAccountNo;
    prices.buyPriceType = intBuyPriceType;
    prices.salePriceType = intSalePriceType;
    // Line entry gets no colour-size dataset when the kind has none, so its null pointer is how it
    // learns that. It keeps working on dtsDetail and dtsMain, which is why the destructor drops it
    // before the engine goes.
    m_lineEntry = std::make_unique<LineEntry>(*dtsDetail, *dtsMain, kind.hasColourSize() ? dtsDetailCS : nullptr,
                                              kind.moduleNo, prices);
    m_lookups = std::make_unique<MasterLookups>(*dtsMain);
    // The lookups know header edits only by Tag, so these two callbacks search the map that
    // wireByTag fills. Until then, or for a Tag without an edit, the text is empty and the edit
    // counts as writable.
    m_lookups->editText = [this](int tag) {
        QString text;
        for (auto it = m_taggedEdits.cbegin(); it != m_taggedEdits.cend(); ++it)
            if (it.value() == tag) text = static_cast<QLineEdit*>(static_cast<TsuiDBEdit*>(it.key()))->text();
        return text;
    };
    m_lookups->editReadOnly = [this](int tag) {
        for (auto it = m_taggedEdits.cbegin(); it != m_taggedEdits.cend(); ++it)
            if (it.value() == tag && static_cast<TsuiDBEdit*>(it.key())->isDataReadOnly()) return true;
        return false;
    };
    m_barcode = std::make_unique<BarcodeEntry>(FormConnection(), *dtsMain, *dtsDetail, *dtsDetailCS, kind.moduleNo);
    // The barcode entry calls this for a line it wants filled with the goods it found. The number
    // is assigned first, because the SerialNo returned at the end identifies the line to the
    // caller. The line must be in edit or insert state by then, otherwise assignSerialIfMissing
    // leaves it alone.
    m_barcode->setLineFiller([this](DataSet& lines, const BarcodeGoods& hit) -> qlonglong {
        assignSerialIfMissing();
        DataSet goods;
        // Prepared once: a count or import file fills thousands of lines.
        goods.openPrepared(FormConnection(), QStringLiteral("SELECT * FROM JBGoods WHERE GoodsNo=?"), {hit.goodsNo});
        m_lineEntry->FillLineFromGoods(goods, hit.code);
        return lines.value(QStringLiteral("SerialNo")).toLongLong();
    });
    dtsDetailShow = new DataSet(this);
    dtsDetailShow->setObjectName(QStringLiteral("dtsDetailShow"));

    // The barcode panel, under the lines.
    pnlBarcodeInput = new QWidget(this);
    pnlBarcodeInput->setObjectName(QStringLiteral("pnlBarcodeInput"));
    auto* barLayout = new QHBoxLayout(pnlBarcodeInput);
    barLayout->setContentsMargins(8, 2, 8, 2);
    lblBarcodeQty = new QLabel(QStringLiteral("数量"), pnlBarcodeInput);
    lblBarcodeQty->setObjectName(QStringLiteral("lblBarcodeQty"));
    suiEdtBarcodeQty = new QLineEdit(QStringLiteral("1"), pnlBarcodeInput);
    suiEdtBarcodeQty->setObjectName(QStringLiteral("suiEdtBarcodeQty"));
    // The pattern checks characters and not the number: digits and points pass in whatever
    // arrangement, and so does an empty text. The text goes to BarcodePanelEnter as typed, which
    // answers with the field that should get the focus.
    suiEdtBarcodeQty->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), suiEdtBarcodeQty));
    suiEdtBarcodeQty->setMaximumWidth(90);
    lblBarcode = new QLabel(QStringLiteral("条形码"), pnlBarcodeInput);
    lblBarcode->setObjectName(QStringLiteral("lblBarcode"));
    suiEdtBarcode = new QLineEdit(pnlBarcodeInput);
    suiEdtBarcode->setObjectName(QStringLiteral("suiEdtBarcode"));
    suiEdtBarcode->setMinimumWidth(220);
    barLayout->addWidget(lblBarcodeQty);
    barLayout->addWidget(suiEdtBarcodeQty);
    barLayout->addWidget(lblBarcode);
    barLayout->addWidget(suiEdtBarcode);
    barLayout->addStretch(1);
    pnlBarcodeInput->hide();
    // Inserting at the index of pnlBottom puts the panel directly above it and so below the lines.
    // It starts hidden and N18Click shows it.
    if (auto* vl = qobject_cast<QVBoxLayout*>(layout())) vl->insertWidget(vl->indexOf(pnlBottom), pnlBarcodeInput);

    // "颜色尺码": the views of the lines.
    mnuShowStyle = new QMenu(this);
    mnuShowStyle->setObjectName(QStringLiteral("mnuShowStyle"));
    mnuSizeHorizontal = mnuShowStyle->addAction(QStringLiteral("尺码横排"));
    mnuSizeHorizontal->setObjectName(QStringLiteral("mnuSizeHorizontal"));
    mnuColorHorizontal = mnuShowStyle->addAction(QStringLiteral("颜色横排"));
    mnuColorHorizontal->setObjectName(QStringLiteral("mnuColorHorizontal"));
    mnuTotalColorSize = mnuShowStyle->addAction(QStringLiteral("汇总显示"));
    mnuTotalColorSize->setObjectName(QStringLiteral("mnuTotalColorSize"));
    bOtherC->setText(QStringLiteral("颜色尺码"));
    bOtherC->setVisible(kind.hasColourSize());
    // With InstantPopup a press on the button opens the menu at once, so the button has no action
    // of its own and the choice is made in the menu.
    suitbCheck->setMenu(mnuShowStyle);
    suitbCheck->setPopupMode(QToolButton::InstantPopup);
    // ShowCSView runs its work inside RunAction itself, so these two calls need no wrapper;
    // ShowTotalView does not, and gets one here.
    connect(mnuSizeHorizontal, &QAction::triggered, this, [this] { ShowCSView(CSView::SizesAcross); });
    connect(mnuColorHorizontal, &QAction::triggered, this, [this] { ShowCSView(CSView::ColoursAcross); });
    connect(mnuTotalColorSize, &QAction::triggered, this, [this] { RunAction([this] { ShowTotalView(); }); });
    // "导入" fills the bill from a workbook; it goes with "颜色尺码": a form
    // that hides the colour-size views (money, expenses, promotions) hides
    // the import with them, whenever it does.
    bOtherA->setText(QStringLiteral("导入"));
    bOtherA->setVisible(bOtherC->isVisible());
    // Only the colour-size button's showing or hiding moves the import: its
    // caption's translation changes the action too, and a form may have put
    // its own button in the import's place.
    connect(bOtherC, &QAction::changed, this, [this, shown = bOtherC->isVisible()]() mutable {
        // The last known visibility lives in the lambda, which is mutable for that reason.
        // QAction::changed also fires for text, enabling and other properties, and those calls end
        // here without touching the import button.
        if (bOtherC->isVisible() == shown) return;
        shown = bOtherC->isVisible();
        if (bOtherA->isVisible() != shown) bOtherA->setVisible(shown);
    });
    connect(bOtherA, &QAction::triggered, this, [this] { RunAction([this] { btAAClick(); }); });

    // The header's menu: the barcode panel and the count file; the lines' menu: find goods.
    suiOrderMenu->addSeparator();
    N18 = suiOrderMenu->addAction(QStringLiteral("条形码"));
    N18->setObjectName(QStringLiteral("N18"));
    N18->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    N19 = suiOrderMenu->addAction(QStringLiteral("导入盘点"));
    N19->setObjectName(QStringLiteral("N19"));
    NQGoods = suiDetailMenu->addAction(QStringLiteral("查找商品"));
    NQGoods->setObjectName(QStringLiteral("NQGoods"));
    NQGoods->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NQGoods->setVisible(false);
    // The actions are added to the window itself because a shortcut with this context works while
    // the focus is in the widget that owns the action or in one of its children. With several
    // bills open, the keys reach the one that has the focus.
    for (QAction* a : {N18, NQGoods}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(N18, &QAction::triggered, this, [this] { N18Click(); });
    connect(N19, &QAction::triggered, this, [this] { RunAction([this] { N19Click(); }); });
    connect(NQGoods, &QAction::triggered, this, [this] { NQGoodsClick(); });

    // In a bill the approval panel and the red reversal are not shown.
    pnlBottom->hide();
    bRed->setVisible(false);

    // A line of goods without colours and sizes keeps one colour-size row
    // that mirrors its quantity, whenever the line is kept.
    if (kind.hasColourSize())
        m_defaultCSHook = dtsDetail->addBeforePostHook([this](DataSet& lines) {
            // A copy brings its own colour-size rows, so while m_quiet is above 0 no default row
            // is made. The same goes while the colour-size dataset is closed.
            if (m_quiet > 0 || !dtsDetailCS->isActive()) return;
            KeepDefaultCSRow(lines, *dtsDetailCS,
                             dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo"))
                                                                         : QString());
        });
    // The line grid: Enter moves to the next column; the pickers of the goods,
    // unit, store and expense columns behind their "…" buttons.
    dbgDetail->setEnterMovesAcross(true);
    for (const char* field : {"GoodsCode", "Unit", "StoreName", "ExpenseName"})
        dbgDetail->setColumnEllipsis(QString::fromLatin1(field), true);
    connect(dbgDetail, &DataGrid::ellipsisClicked, this, [this](int row, const QString& field) {
        // While a colour-size view is shown, the row index counts rows of dtsDetailShow and must
        // not be used on dtsDetail. The clicked row is made current first, because the pickers
        // work on the current line; a negative row keeps the line that is current already.
        if (dbgDetail->dataSet() != dtsDetail) return;
        if (row >= 0) dtsDetail->setCurrentRow(row);
        LineColumnButton(field);
    });
    // Both filters are needed: Qt sends key presses to the view, but mouse events to its viewport.
    // eventFilter tells the two apart by the watched object.
    dbgDetail->view()->installEventFilter(this);
    dbgDetail->view()->viewport()->installEventFilter(this);
    // Leaving the lines posts the line being entered.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The line is posted when the focus moves from inside the grid to a widget outside it, or
        // to nothing, as when another application is activated. Moving between the grid and its
        // own cell editor stays inside the grid and posts nothing. RunAction takes up an error
        // from the post, since this runs in a signal handler.
        if (old && dbgDetail->isAncestorOf(old) && (!now || !dbgDetail->isAncestorOf(now)) && dtsDetail->isActive() &&
            (dtsDetail->state() == DataSetState::Edit || dtsDetail->state() == DataSetState::Insert))
            RunAction([this] { dtsDetail->post(); });
    });
}

// The datasets belong to the engine, which the base class destroys after this body, while the grid
// lives until the widget's children are deleted. So the hooks that capture this window are
// removed, the grid is unbound, and the helpers that refer to the datasets are released while
// those still exist. m_defaultCSHook is set only for kinds with colours and sizes.
TfrmRootOrderBill::~TfrmRootOrderBill() {
    dtsDetail->removeFieldHook(m_serialHook);
    if (m_defaultCSHook) dtsDetail->removeBeforePostHook(m_defaultCSHook);
    dbgDetail->setDataSet(nullptr);
    m_barcode.reset();
    m_lookups.reset();
    m_lineEntry.reset();
}

// Gives the current line the next number if it is being edited and has none. intSeria holds the
// last number handed out. With rows numbered 1, 2 and 5 and intSeria at 0, the largest is 5, so
// intSeria becomes 6 and the line gets 6; the next line gets 7.
void TfrmRootOrderBill::assignSerialIfMissing() {
    DataSet& l = *dtsDetail;
    if (!l.isActive() || l.isEmpty() || !l.hasField(QStringLiteral("SerialNo"))) return;
    if (l.state() != DataSetState::Edit && l.state() != DataSetState::Insert) return;
    if (!l.isNull(QStringLiteral("SerialNo"))) return;
    // The next number after every line number handed out in this bill. Rows
    // read before keep their largest number (a reopened or shrunk line set is
    // read again from its start); rows added since are read now.
    const int f = l.fieldIndex(QStringLiteral("SerialNo"));
    const int rows = l.rawRowCount();
    // Fewer rows than were read means that row indexes have shifted, so the count and the maximum
    // are built again. intSeria is left as it is, so a number handed out to a line that has since
    // been deleted is not given out again.
    if (rows < m_serialRowsRead) {
        m_serialRowsRead = 0;
        m_serialLargest = 0;
    }
    // Only rows from m_serialRowsRead on are read, which keeps filling thousands of lines from
    // rescanning the whole set for each one. A filler row without a number counts as 0. It is not
    // read again when it gets its number here, and needs no second reading, because
    // m_serialLargest is raised together with it.
    for (int r = m_serialRowsRead; r < rows; ++r)
        m_serialLargest = std::max(m_serialLargest, l.rawValue(r, f).toLongLong());
    m_serialRowsRead = rows;
    const qint64 serial = std::max<qint64>(engine().intSeria, m_serialLargest);
    engine().intSeria = int(serial + 1);
    m_serialLargest = serial + 1;
    // This can run from within the field hook of another column. With the hooks suspended, writing
    // the number does not start the line's handlers in the middle of the change that caused it.
    l.suspendHooks();
    l.setValue(f, engine().intSeria);
    l.resumeHooks();
}

// ---- set-up --------------------------------------------------------------------------------------

void TfrmRootOrderBill::wireByTag() {
    // Runs once, because a second pass would connect each signal again and start each lookup
    // twice. It is called from IniForm and not from the constructor, since a subclass adds its
    // header controls after this constructor has finished.
    if (m_wired) return;
    m_wired = true;
    for (QWidget* w : findChildren<QWidget*>()) {
        const QVariant tagValue = w->property("Tag");
        if (!tagValue.isValid()) continue;
        const int tag = tagValue.toInt();
        if (!MasterLookupKindOf(tag)) continue; // other Tags are left alone
        if (auto* edit = dynamic_cast<TsuiDBEdit*>(w)) {
            m_taggedEdits.insert(edit, tag);
            // The edit writes its name field while the operator types; the
            // name's lookup waits until the edit is left, as for a typed name.
            edit->installEventFilter(this);
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, tag] {
                // m_typing holds the name as it was when the edit was entered or the document
                // opened, and an edit without an entry has nothing waiting. Taking the entry out
                // means that a repeated editingFinished, such as Enter followed by leaving the
                // edit, starts no second lookup.
                if (!m_typing.contains(edit)) return;
                const QString before = m_typing.take(edit);
                m_lookups->AttachNameHandlers();
                const MasterLookupKind* k = MasterLookupKindOf(tag);
                if (!k || !dtsMain->isActive() || dtsMain->isEmpty()) return;
                const QString name = QString::fromLatin1(k->nameField);
                // The lookup runs only if the name now differs from the kept text. Passing through
                // an edit that showed "ABC" and still shows "ABC" does nothing.
                if (dtsMain->hasField(name) && dtsMain->text(name) != before)
                    RunAction([this, tag, k, name] {
                        // Tag 2 is the client, whose lookup goes through PickClient instead of
                        // NameChanged. If the name was emptied and no number is stored either,
                        // there is nothing to look up and no picker opens.
                        if (tag != 2) {
                            m_lookups->NameChanged(tag);
                            return;
                        }
                        const QString number = QString::fromLatin1(k->numberField);
                        if (!dtsMain->isNull(number) || !dtsMain->text(name).isEmpty()) PickClient();
                    });
            });
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            connect(button, &QAbstractButton::clicked, this, [this, tag] {
                RunAction([this, tag] {
                    if (tag == 2)
                        PickClient();
                    else
                        m_lookups->ButtonClick(tag);
                });
            });
        }
    }
    // The settle-type boxes and the settle-at-once box, where the form has them.
    for (const SettleTypeBox& b : SettleTypeBoxes())
        if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(b.box)))
            connect(box, &QCheckBox::clicked, this,
                    [this, box](bool checked) { RunAction([&] { SettleBoxClicked(box, checked); }); });
    // The clicked signal is used here and for the boxes above because it comes from the user
    // alone. The setChecked calls that put a box back or follow the field do not emit it, so they
    // cannot start these handlers again.
    if (auto* collate = findChild<QCheckBox*>(QStringLiteral("chkCollateMoney")))
        connect(collate, &QCheckBox::clicked, this,
                [this](bool checked) { RunAction([&] { CollateMoneyClicked(checked); }); });
}

void TfrmRootOrderBill::IniForm() {
    wireByTag();
    intShow = 0;
    TfrmRootOrder::IniForm();
    // The column set is kept once the base class has built it, because a colour-size view replaces
    // the grid's columns. ShowTotalView puts this copy back.
    m_lineColumns = dbgDetail->columns();
    // The settle group and the settle-at-once box start disabled, and AfterEngineStep enables them
    // while a bill is being entered.
    if (QWidget* g = findChild<QWidget*>(QStringLiteral("grbSelectType"))) g->setEnabled(false);
    if (QWidget* c = findChild<QWidget*>(QStringLiteral("chkCollateMoney"))) c->setEnabled(false);
}

// Sorts the lines before printing when the template carries a StortStr variable with a value.
// m_printSorted tells PrintMenuClick whether there is an order to restore, so it is set only after
// the sort has succeeded.
void TfrmRootOrderBill::PrepareReportHook(ReportTemplate& report) {
    TfrmRootOrder::PrepareReportHook(report);
    m_printSorted = false;
    if (!dtsDetail || !dtsDetail->isActive() || dtsDetail->isEmpty()) return;
    QString sortText;
    try {
        const ReportLayout layout = ReportLayout::fromBytes(report.report);
        if (const ReportVariable* v = layout.findVariable(QStringLiteral("StortStr"))) sortText = v->value.trimmed();
    } catch (const std::exception&) {
        return; // an unreadable template is reported by the print itself
    }
    if (sortText.isEmpty()) return;
    // The present sort has to be read before the new one replaces it, as it is what PrintMenuClick
    // goes back to.
    m_keptSort = dtsDetail->sortText();
    try {
        dtsDetail->sort(sortText);
    } catch (const std::invalid_argument& e) {
        // The sort text is the template's own: name it rather than print in a wrong order.
        throw DbError(QStringLiteral("StortStr: ") + QString::fromStdString(e.what()));
    }
    m_printSorted = true;
}

void TfrmRootOrderBill::PrintMenuClick(QAction* item) {
    // Cleared before the base class prints, so that a print which never reaches PrepareReportHook
    // does not restore an order left over from an earlier one.
    m_printSorted = false;
    TfrmRootOrder::PrintMenuClick(item);
    // Back to the order the lines had: SerialNo order, with the empty rows
    // for new lines after the lines (a sort on SerialNo would put them first).
    if (m_printSorted && dtsDetail && dtsDetail->isActive()) dtsDetail->sort(m_keptSort);
    m_printSorted = false;
}

void TfrmRootOrderBill::AfterEngineStep() {
    TfrmRootOrder::AfterEngineStep();
    // The handlers of the master's name fields and of the lines, attached
    // again after every opening (attaching is idempotent).
    if (dtsMain->isActive()) {
        m_lookups->AttachNameHandlers();
        // An edit that keeps the cursor while a document is begun or opened
        // waits for its lookup until it is left, as when it was entered.
        for (auto it = m_taggedEdits.cbegin(); it != m_taggedEdits.cend(); ++it) {
            // Only the edit with the focus is treated this way; for the others the pointer stays
            // null and their handlers remain attached. The detaching must follow
            // AttachNameHandlers, which would otherwise attach the focused name again and start
            // its lookup while the operator types.
            const MasterLookupKind* k = it.key()->hasFocus() ? MasterLookupKindOf(it.value()) : nullptr;
            const QString name = k ? QString::fromLatin1(k->nameField) : QString();
            if (k && !dtsMain->isEmpty() && dtsMain->hasField(name)) {
                m_typing.insert(it.key(), dtsMain->text(name));
                m_lookups->handlers().detach(name);
            }
        }
        // Keeps the boxes in step with SettleTypeFlag whoever writes the field.
        // SettleTypeFlagChanged is also called directly below, so the boxes fit the document just
        // opened even if no change of the field was reported.
        if (findChild<QWidget*>(QStringLiteral("grbSelectType")))
            m_lookups->handlers().attach(QStringLiteral("SettleTypeFlag"),
                                         [this](const QString&) { SettleTypeFlagChanged(); });
    }
    if (dtsDetail->isActive()) m_lineEntry->OpenLineHandlers();
    NQGoods->setVisible(dtsDetail->isActive() && dtsDetail->hasField(QStringLiteral("GoodsCode")));
    const bool entering = engine().state() != ToolbarState::Browse;
    for (const char* name : {"grbSelectType", "chkCollateMoney"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(entering);
    SettleTypeFlagChanged();
    // A document being entered is always shown as lines; a shown one keeps its view.
    if (entering && intShow != 0) {
        // Three cases: entering ends a colour-size view; a shown bill in such a view has it built
        // again, because dtsDetailShow still holds the lines of the previous document; and in the
        // lines view the grid is bound back only if it shows another dataset. With intShow 0 and
        // the grid on dtsDetail, the current line is not moved.
        ShowTotalView();
    } else if (!entering && intShow != 0) {
        ShowCSView(CSView(intShow));
    } else if (dbgDetail->dataSet() != dtsDetail) {
        ShowTotalView();
    }
}

// New, edit, approve and un-approve show the bill in the lines view.
void TfrmRootOrderBill::bAddExecute() {
    // A new bill counts its lines from the start. With intSeria at 0 and no numbered rows, the
    // first line gets number 1.
    engine().intSeria = 0;
    ShowTotalView();
    TfrmRootOrder::bAddExecute();
}

void TfrmRootOrderBill::bEditExecute() {
    ShowTotalView();
    TfrmRootOrder::bEditExecute();
}

void TfrmRootOrderBill::bCheckExecute() {
    ShowTotalView();
    TfrmRootOrder::bCheckExecute();
}

void TfrmRootOrderBill::bUnCheckExecute() {
    ShowTotalView();
    TfrmRootOrder::bUnCheckExecute();
}

// ---- header lookups -------------------------------------------------------------------------------

int TfrmRootOrderBill::PickClient() {
    // 2 is the client's Tag in the lookup table. The result is 1 when the lookup reports success
    // and 0 otherwise.
    return m_lookups->RunLookup(2) ? 1 : 0;
}

// Returning true uses up the key. Enter in the barcode edit adds goods, Enter in the quantity edit
// moves on to an emptied barcode edit, and Enter in a tagged edit may open its lookup. In other
// cases the base class gets the key.
bool TfrmRootOrderBill::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (isEnter(e)) {
        if (focused == suiEdtBarcode) {
            RunAction([this] { BarcodeEnter(); });
            return true;
        }
        if (focused == suiEdtBarcodeQty) {
            suiEdtBarcode->clear();
            suiEdtBarcode->setFocus();
            return true;
        }
        const auto it = m_taggedEdits.constFind(focused);
        if (it != m_taggedEdits.constEnd()) {
            bool ran = false;
            const int tag = it.value();
            RunAction([&] {
                auto* edit = static_cast<TsuiDBEdit*>(focused);
                // The typed text has to reach the dataset before the fields are tested; otherwise
                // a name just typed would still count as empty and the client picker would open
                // over it.
                edit->commitEdit();
                if (tag == 2) {
                    // The picker opens on Enter only when the client has neither number nor name.
                    // If something is there, ran stays false and the base class handles Enter as
                    // it does for other fields.
                    if (dtsMain->isNull(QStringLiteral("ClientNo")) && dtsMain->text(QStringLiteral("ClientName")).isEmpty()) {
                        PickClient();
                        ran = true;
                    }
                } else {
                    ran = m_lookups->EnterPressed(tag);
                }
            });
            if (ran) return true;
        }
    }
    return TfrmRootOrder::FormKeyDown(focused, e);
}

// ---- settle type ------------------------------------------------------------------------------------

void TfrmRootOrderBill::setControlsEnabled(const QStringList& names, bool enabled) {
    // A name without a widget on this form is passed over, so the shared lists can be used on
    // forms that have only some of the controls.
    for (const QString& n : names)
        if (QWidget* w = findChild<QWidget*>(n)) w->setEnabled(enabled);
}

void TfrmRootOrderBill::clearSettleAccount() {
    if (!dtsMain->hasField(QStringLiteral("SettleTypeFlag"))) return;
    // A value can be set only on a record being edited, so a browsing master is switched to edit
    // first. The same step stands before the other writes to the master below.
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    for (const char* f : {"RePayType", "RePayName"})
        if (dtsMain->hasField(QString::fromLatin1(f))) dtsMain->setValue(QString::fromLatin1(f), QVariant());
}

void TfrmRootOrderBill::setSettleTypeFlag(int value) {
    if (!dtsMain->hasField(QStringLiteral("SettleTypeFlag"))) return;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    dtsMain->setValue(QStringLiteral("SettleTypeFlag"), value);
}

// Applies a click on a settle box to the other boxes, the controls and the master. Ticking value 2
// empties and enables the prepayment, enables the account and stores 2. Ticking 3 empties and
// disables the prepayment, enables the account and stores 3. Ticking 1 disables both, clears both
// and stores 1.
void TfrmRootOrderBill::SettleBoxClicked(QCheckBox* box, bool checked) {
    const SettleTypeBox* def = nullptr;
    for (const SettleTypeBox& b : SettleTypeBoxes())
        if (box->objectName() == QLatin1String(b.box)) def = &b;
    if (!def) return;
    if (!HasRight(FormConnection(), strCurUserNo, strModuleNo, QString::fromLatin1(def->right))) {
        ShowInfo(QStringLiteral("对不起，您没有权限使用该功能，请与系统管理员联系。"));
        // The box has already changed by the time clicked arrives, so a refusal has to turn it
        // back. Nothing in the master has been written at this point.
        box->setChecked(!checked);
        return;
    }
    const auto emptyPrepayment = [this] {
        // The prepayment is either a field of the master or, on forms without that field, plain
        // text in the edit. Setting the field to null empties a bound edit too, so one of the two
        // is enough.
        if (dtsMain->hasField(QStringLiteral("PreAmount"))) {
            if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
            dtsMain->setValue(QStringLiteral("PreAmount"), QVariant());
        } else if (auto* e = findChild<QLineEdit*>(QStringLiteral("suidbPreAmount"))) {
            e->clear();
        }
    };
    if (checked) {
        // The other boxes are unticked here and not left to SettleTypeFlagChanged, because that
        // follows the field, and setSettleTypeFlag writes nothing when the master has none.
        for (const SettleTypeBox& b : SettleTypeBoxes())
            if (b.value != def->value)
                if (auto* other = findChild<QCheckBox*>(QString::fromLatin1(b.box))) other->setChecked(false);
        setControlsEnabled(kPrepaymentControls, def->value == 2);
        emptyPrepayment();
        setControlsEnabled(kAccountControls, def->value != 1);
        if (def->value == 1) clearSettleAccount();
        setSettleTypeFlag(def->value);
        return;
    }
    // Unticking takes back what the box had allowed. Value 2 gives up the prepayment and the
    // account, value 3 the account alone, and value 1 had neither enabled. The flag then returns
    // to 0.
    if (def->value == 2) {
        setControlsEnabled(kPrepaymentControls, false);
        emptyPrepayment();
    }
    if (def->value != 1) {
        setControlsEnabled(kAccountControls, false);
        clearSettleAccount();
    }
    setSettleTypeFlag(0);
}

void TfrmRootOrderBill::SettleTypeFlagChanged() {
    if (!findChild<QWidget*>(QStringLiteral("grbSelectType"))) return;
    // A closed or empty master, or one without the field, counts as 0. No box has that value, so
    // all of them are unticked.
    const int v = dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->hasField(QStringLiteral("SettleTypeFlag"))
                      ? int(dtsMain->asInt(QStringLiteral("SettleTypeFlag")))
                      : 0;
    for (const SettleTypeBox& b : SettleTypeBoxes())
        if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(b.box))) box->setChecked(v == b.value);
}

void TfrmRootOrderBill::CollateMoneyClicked(bool checked) {
    auto* box = findChild<QCheckBox*>(QStringLiteral("chkCollateMoney"));
    const bool editing = bSave->isEnabled();
    // The right is queried only while the bill is being entered. Outside entry it counts as given,
    // and CollateOptionClicked learns from the editing argument that the bill is not open for
    // changes.
    const bool right = !editing || HasRight(FormConnection(), strCurUserNo, strModuleNo, QStringLiteral("bCollate"));
    // The sum of the line amounts is passed as a function, so the lines are added up only if the
    // option asks for the total. A false result means that the click was not accepted, and the
    // tick is put back.
    const bool done = CollateOptionClicked(*dtsMain, checked, editing, right, [this] {
        Decimal sum;
        if (dtsDetail->hasField(QStringLiteral("Amount")))
            for (int r = 0; r < dtsDetail->rowCount(); ++r)
                sum += Decimal::fromVariant(dtsDetail->valueAt(r, QStringLiteral("Amount")));
        return sum;
    });
    if (!done) {
        if (box) box->setChecked(!checked);
        return;
    }
    setControlsEnabled({QStringLiteral("lblRePayType"), QStringLiteral("suidbRePayType"),
                        QStringLiteral("btSelectRePay"), QStringLiteral("lblPayAmount"),
                        QStringLiteral("suidbPayAmount")},
                       checked);
}

// ---- lines ------------------------------------------------------------------------------------------

int TfrmRootOrderBill::GetCSEditMode() {
    // The leading :: calls the free function of the same name. Without it the method would call
    // itself without end.
    return ::GetCSEditMode(dbgDetail->isReadOnly(), engine().intEdit);
}

QString TfrmRootOrderBill::currentColumnField() const {
    const int col = dbgDetail->currentColumn();
    return col >= 0 ? dbgDetail->column(col).fieldName : QString();
}

QString TfrmRootOrderBill::CSQuantityField() const {
    return QStringLiteral("Quantity");
}

bool TfrmRootOrderBill::quantityThroughDialog() const {
    // A bill whose lines take their colour-size total in another column (a
    // count) goes through the dialog there, and only there.
    const QString field = CSQuantityField(), column = currentColumnField();
    // QuantityGoesThroughCSDialog knows only the name Quantity, so the current column is
    // translated for it. If the total goes to another column, standing on that column is passed as
    // "Quantity", and standing on the real Quantity column is passed as an empty name, which keeps
    // the dialog away from it.
    const bool quantity = field.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) == 0;
    const QString asQuantity = quantity                                          ? column
                               : column.compare(field, Qt::CaseInsensitive) == 0 ? QStringLiteral("Quantity")
                                                                                 : QString();
    return dbgDetail->dataSet() == dtsDetail && dtsDetail->isActive() && !dtsDetail->isEmpty() &&
           QuantityGoesThroughCSDialog(*dtsDetail, strDCSDataSQL.isEmpty() ? strDCSTableName : strDCSDataSQL,
                                       asQuantity);
}

// Opens the colour-size dialog for the current line and writes its total back to the line. The
// line needs goods, since colours and sizes are looked up for a GoodsNo. fieldName is the column
// that takes the total, and an empty one means Quantity.
void TfrmRootOrderBill::OpenCSForm(const QString& fieldName, int mode) {
    if (!dtsDetail->isActive() || dtsDetail->isEmpty() || dtsDetail->text(QStringLiteral("GoodsNo")).isEmpty()) return;
    // The number must be there before the dialog reads it, because order number and SerialNo
    // together tell it which line its colour-size rows belong to.
    assignSerialIfMissing();
    TfrmCSShowForm dialog(this);
    dialog.blnShowWillOutQty = DocumentForms::IsForm(strModuleNo, DocumentForms::SaleOrder);
    dialog.setWindowTitle(TranslateText(QStringLiteral("颜色尺码明细")) + QStringLiteral("-〖") +
                          TranslateText(QStringLiteral("商品名称")) + QStringLiteral(": ") +
                          dtsDetail->text(QStringLiteral("GoodsName")) + QStringLiteral("〗"));
    dialog.intState = mode;
    dialog.strOrderNo = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("OrderNo"));
    dialog.intSerailNo = int(dtsDetail->asInt(QStringLiteral("SerialNo")));
    dialog.strGoodsNo = dtsDetail->text(QStringLiteral("GoodsNo"));
    dialog.dtsCSDetail = dtsDetailCS;
    dialog.strFieldName = fieldName;
    dialog.blnStockVisible = !DocumentForms::IsForm(strModuleNo, DocumentForms::CKCheck) &&
                             !DocumentForms::IsForm(strModuleNo, QStringLiteral("frmCKAllCheck"));
    QString store;
    // The first store found wins: StoreNo if it is filled, otherwise OutStoreNo. If neither field
    // exists or holds a value, the dialog gets an empty store.
    for (const char* f : {"StoreNo", "OutStoreNo"})
        if (store.isEmpty() && dtsMain->hasField(QString::fromLatin1(f)) && !dtsMain->isEmpty())
            store = dtsMain->text(QString::fromLatin1(f));
    dialog.strStoreNo = store;
    dialog.exec();
    // A dialog left without confirming changes nothing on the line. After confirming, the total is
    // written with setValue, so the field hooks of the line see it like a typed quantity.
    if (!dialog.blnOK) return;
    if (dtsDetail->state() == DataSetState::Browse) dtsDetail->edit();
    dtsDetail->setValue(fieldName.isEmpty() ? QStringLiteral("Quantity") : fieldName, dialog.TotalQty.toVariant());
}

void TfrmRootOrderBill::LineColumnButton(const QString& fieldName) {
    // The read-only state is handed to the handlers instead of ending the call here, so each
    // picker decides what its button does in a grid that cannot be edited. A column not listed
    // below does nothing.
    const bool readOnly = dbgDetail->isReadOnly();
    RunAction([&] {
        if (fieldName.compare(QLatin1String("GoodsCode"), Qt::CaseInsensitive) == 0)
            m_lineEntry->GoodsCodeButtonClick(readOnly);
        else if (fieldName.compare(QLatin1String("Unit"), Qt::CaseInsensitive) == 0)
            m_lineEntry->UnitButtonClick(readOnly);
        else if (fieldName.compare(QLatin1String("StoreName"), Qt::CaseInsensitive) == 0)
            LineStoreButtonClick(*m_lineEntry, readOnly);
        else if (fieldName.compare(QLatin1String("ExpenseName"), Qt::CaseInsensitive) == 0)
            LineExpenseButtonClick(*m_lineEntry, readOnly);
    });
}

void TfrmRootOrderBill::DetailCellDoubleClicked(int row, int column) {
    if (dbgDetail->dataSet() != dtsDetail || row < 0 || column < 0) return;
    dtsDetail->setCurrentRow(row);
    const GridColumn col = dbgDetail->column(column);
    const QString field = col.fieldName;
    if (dbgDetail->isReadOnly() && field.compare(QLatin1String("GoodsCode"), Qt::CaseInsensitive) == 0) return;
    RunAction([&] {
        for (const char* name : kClearedByDoubleClick) {
            if (field.compare(QLatin1String(name), Qt::CaseInsensitive) != 0) continue;
            // The return leaves the whole lambda, so a read-only or missing column in the clearing
            // list neither opens a selector nor falls through to the quantity dialog.
            if (dbgDetail->isReadOnly() || col.readOnly || !dtsDetail->hasField(field)) return;
            if (dtsDetail->state() == DataSetState::Browse) dtsDetail->edit();
            if (field.compare(QLatin1String("GoodsCode"), Qt::CaseInsensitive) == 0)
                m_lineEntry->GoodsCodeButtonClick(false); // attaches the goods text handler, then clears
            else
                dtsDetail->setValue(field, QVariant());
            return;
        }
        // Reached for columns outside the clearing list, also in a read-only grid. GetCSEditMode
        // then derives the dialog's mode from that state.
        if (quantityThroughDialog()) OpenCSForm(CSQuantityField(), GetCSEditMode());
    });
}

bool TfrmRootOrderBill::eventFilter(QObject* watched, QEvent* e) {
    // On entering a tagged edit, the present name is kept and its change handler detached, so that
    // single keystrokes start no lookup. The editingFinished handler attaches it again and
    // compares. The event is not used up here, so the edit still gets its focus normally.
    if (e->type() == QEvent::FocusIn) {
        const auto it = m_taggedEdits.constFind(qobject_cast<QWidget*>(watched));
        if (it != m_taggedEdits.constEnd() && dtsMain->isActive() && !dtsMain->isEmpty()) {
            if (const MasterLookupKind* k = MasterLookupKindOf(it.value())) {
                const QString name = QString::fromLatin1(k->nameField);
                if (dtsMain->hasField(name)) {
                    m_typing.insert(it.key(), dtsMain->text(name));
                    m_lookups->handlers().detach(name);
                }
            }
        }
    }
    if (watched == dbgDetail->view()->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const auto* m = static_cast<QMouseEvent*>(e);
        const QModelIndex at = dbgDetail->view()->indexAt(m->position().toPoint());
        if (at.isValid()) {
            // The cell is made current before the handler runs, because quantityThroughDialog asks
            // for the grid's current column and not for the clicked one.
            dbgDetail->setCurrentCell(at.row(), at.column());
            DetailCellDoubleClicked(at.row(), at.column());
            return true; // the grid's own editor does not open over a selector
        }
    }
    if (watched == dbgDetail->view() && e->type() == QEvent::KeyPress && quantityThroughDialog()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (isEnter(k)) {
            RunAction([this] { OpenCSForm(CSQuantityField(), GetCSEditMode()); });
            return true;
        }
        // A quantity of goods with colours and sizes is typed in the dialog only.
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && !k->text().isEmpty() &&
            !(k->modifiers() & Qt::ControlModifier)) {
            ShowInfo(QStringLiteral("请双击或按回车录入颜色尺码数量。"));
            return true;
        }
    }
    return TfrmRootOrder::eventFilter(watched, e);
}

// ---- views -----------------------------------------------------------------------------------------

void TfrmRootOrderBill::ShowCSView(CSView mode) {
    if (bSave->isEnabled()) return; // entering happens in the lines view
    RunAction([&] {
        // Stored before the view is built, so that AfterEngineStep builds the same view again when
        // the next document is shown.
        intShow = int(mode);
        dtsDetail->disableControls();
        dtsDetailShow->disableControls();
        // Both datasets must have their controls enabled again on each way out, including the
        // early return below and an exception, or the grid would stop following them. The
        // destructor sees to that.
        struct Enable {
            DataSet *a, *b;
            ~Enable() {
                a->enableControls();
                b->enableControls();
            }
        } enable{dtsDetail, dtsDetailShow};
        // The largest number of sizes (or colours) on one line decides how many such columns the
        // view needs, so it is counted before the columns are requested.
        const int n = MaxLineCSCount(*dtsDetail, *dtsDetailCS, mode);
        if (!BuildCSView(FormConnection(), strDTableName, *dtsDetail, *dtsDetailCS, mode, *dtsDetailShow)) return;
        QVector<GridColumn> columns;
        for (const CSViewColumn& c : CSViewColumns(FormConnection(), strDDataSQL, n, mode)) {
            // A column without a width of its own, meaning 0 or less, gets 90.
            GridColumn g = GridColumn::forField(c.field, c.title, c.width > 0 ? c.width : 90);
            g.visible = c.visible;
            g.readOnly = true;
            g.alignment = Qt::AlignCenter;
            columns << g;
        }
        dbgDetail->setDataSet(dtsDetailShow);
        if (!columns.isEmpty()) dbgDetail->setColumns(columns);
        // The rows of dtsDetailShow are built from the lines and nothing carries a change back, so
        // the grid is read-only and deleting a line is switched off. Both are set after the base
        // class has applied the engine's enabling, so they hold until the lines view returns.
        dbgDetail->setReadOnly(true);
        SetFooterSums();
        dtsDetailShow->first();
        bDeleteLine->setEnabled(false);
    });
}

void TfrmRootOrderBill::ShowTotalView() {
    intShow = 0;
    // The binding and the columns are changed only when another dataset was shown, so calling this
    // in the lines view does not rebuild the grid. The stored columns are still empty before
    // IniForm has run, and then the grid falls back to its own.
    if (dbgDetail->dataSet() != dtsDetail) {
        dbgDetail->setDataSet(dtsDetail);
        if (!m_lineColumns.isEmpty())
            dbgDetail->setColumns(m_lineColumns);
        else
            dbgDetail->resetColumns();
        TranslateDBGridEh(dbgDetail);
        SetFooterSums();
    }
    if (dtsDetail->isActive() && !dtsDetail->isEmpty()) dtsDetail->first();
    // Writable only while saving is possible. When an action calls this before its engine step,
    // the state is still the old one, and the step that follows sets the grid again.
    dbgDetail->setReadOnly(!bSave->isEnabled());
    bDeleteLine->setEnabled(bSave->isEnabled());
}

// ---- barcode panel, count file, find goods -----------------------------------------------------------

void TfrmRootOrderBill::N18Click() {
    pnlBarcodeInput->setVisible(!pnlBarcodeInput->isVisible());
    if (pnlBarcodeInput->isVisible()) suiEdtBarcode->setFocus();
}

void TfrmRootOrderBill::BarcodeEnter() {
    // The entry's result decides where the cursor goes. After a hit or a miss the barcode is
    // emptied for the next scan. When a field needs attention its text stays and it gets the
    // focus, and outside entry nothing changes.
    const BarcodePanelStep step =
        BarcodePanelEnter(*m_barcode, suiEdtBarcode->text(), suiEdtBarcodeQty->text(), bSave->isEnabled());
    switch (step) {
    case BarcodePanelStep::Added:
    case BarcodePanelStep::NotFound:
        suiEdtBarcode->clear();
        suiEdtBarcode->setFocus();
        break;
    case BarcodePanelStep::FocusBarcode:
        suiEdtBarcode->setFocus();
        break;
    case BarcodePanelStep::FocusQuantity:
        suiEdtBarcodeQty->setFocus();
        break;
    case BarcodePanelStep::NotEditing:
        break;
    }
}

void TfrmRootOrderBill::N19Click() {
    if (!bSave->isEnabled()) {
        ShowInfo(QStringLiteral("单据不是在编辑状态，不能输入货品！"));
        return;
    }
    // A stock count needs its store before a file is read, so an empty StoreNo stops here. Other
    // bills, and masters without that field, go straight to the file dialog.
    if (DocumentForms::IsForm(strModuleNo, DocumentForms::CKCheck) && dtsMain->hasField(QStringLiteral("StoreNo")) &&
        dtsMain->text(QStringLiteral("StoreNo")).isEmpty()) {
        ShowInfo(QStringLiteral("请选择盘点仓库！"));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      TranslateText(QStringLiteral("盘点文件")) +
                                                          QStringLiteral("(*.Txt *.txt)"));
    if (path.isEmpty()) return;
    m_barcode->ImportCheckFile(path);
}

void TfrmRootOrderBill::btAAClick() {
    if (!bSave->isEnabled()) {
        ShowError(QStringLiteral("单据不是新增单据，不能导入单据。"));
        return;
    }
    // Yes reads the workbook with the sizes side by side in columns, No with one row for each
    // size. The choice comes before the file because both layouts use the same file types.
    const BillImportLayout layout = AskYesNo(QStringLiteral("是否选择尺码[横排]方式导入？"))
                                        ? BillImportLayout::SizesAcross
                                        : BillImportLayout::RowPerSize;
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        TranslateText(QStringLiteral("EXCEL文件")) + QStringLiteral("(*.xls *.xlsx);;") +
            TranslateText(QStringLiteral("所有文件")) + QStringLiteral("(*.*)"));
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    ImportBillFile(file, layout);
}

namespace {
// The import's barcodes are stored ones, not scans: the account's scanner
// prefix and suffix lengths must not cut them, for the length of the import.
class StoredBarcodes {
  public:
    // The initialisers save both lengths before the body sets them to 0; the destructor restores
    // them even when the import ends in an exception. The lengths are global, so an object of this
    // class should live no longer than the import needs.
    StoredBarcodes() : m_first(intBarFirstLen), m_last(intBarLastLen) { intBarFirstLen = intBarLastLen = 0; }
    ~StoredBarcodes() {
        intBarFirstLen = m_first;
        intBarLastLen = m_last;
    }

  private:
    int m_first, m_last;
};
} // namespace

// Imports a workbook into the open lines. The filler rows are removed first, the workbook is read,
// its barcodes are added in batches, and Tidy restores the usual shape on the way out. The lines'
// controls stay disabled throughout, so the grid is not redrawn for each row.
void TfrmRootOrderBill::ImportBillFile(const QString& fileName, BillImportLayout layout) {
    DataSet& lines = *dtsDetail;
    if (!lines.isActive()) return;
    lines.disableControls();
    // Whatever happens, the bill is left with its goods lines and its filler rows.
    struct Tidy {
        DataSet& lines;
        // Runs on each way out. The line still being entered is posted before empty rows are
        // deleted, and padding comes last: 12 goods lines get 18 filler rows to make 30. Errors
        // are caught because an exception leaving a destructor would end the program, and the
        // controls are enabled even after such an error.
        ~Tidy() {
            try {
                if (lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert) lines.post();
                DeleteEmptyRows(lines, QStringLiteral("GoodsNo"));
                PadRows(lines, kBillRows);
            } catch (const std::exception& e) {
                ReportActionError(e);
            }
            lines.enableControls();
        }
    } tidy{lines};
    try {
        if (lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert) lines.post();
        DeleteEmptyRows(lines, QStringLiteral("GoodsNo"));
        const BillImportResult result = ImportBillWorkbook(FormConnection(), fileName, layout);
        // Refused and failed imports show their own message. A status other than these and
        // Imported ends quietly on the next test, with no line added.
        if (result.status == BillImportStatus::Refused || result.status == BillImportStatus::Failed) {
            ShowError(result.message);
            return;
        }
        if (result.status != BillImportStatus::Imported) return;
        StoredBarcodes stored;
        // The lines with a barcode go in together; a line without one says so
        // in its place among them.
        QVector<BarcodeQuantity> batch;
        batch.reserve(result.lines.size());
        for (const BillImportLine& line : result.lines) {
            if (line.barCode.isEmpty()) {
                // The batch collected so far goes in before the message is shown, which keeps the
                // file's order. With lines A, one without a barcode, then B, A is added, the
                // message appears, and B follows with the last batch after the loop.
                m_barcode->AddBarcodesToFreeLines(batch);
                batch.clear();
                ShowInfo(QStringLiteral("没有找到该条形码！"));
                continue;
            }
            // The import has just written each barcode for its goods, colour and size.
            batch.append({line.barCode, line.quantity, line.goodsNo, line.colorNo, line.sizeNo});
        }
        m_barcode->AddBarcodesToFreeLines(batch);
    } catch (const std::exception& e) {
        // Batches added before the error stay in the bill, since nothing here takes them back;
        // Tidy then posts and pads what is there.
        ShowError(TranslateText(QStringLiteral("导入失败！原因：")) + ExceptionText(e));
    }
}

void TfrmRootOrderBill::NQGoodsClick() {
    // The search covers goods code and name, so both columns must exist. Cancelling or entering
    // nothing leaves the current line where it is.
    if (!dtsDetail->hasField(QStringLiteral("GoodsCode")) || !dtsDetail->hasField(QStringLiteral("GoodsName"))) return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, TranslateText(QStringLiteral("查询商品")),
                                               TranslateText(QStringLiteral("请输入要查询的商品编号或名称")),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok && !text.isEmpty()) FindGoodsLine(*dtsDetail, text);
}
