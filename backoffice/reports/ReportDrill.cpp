/*
 * Opens what lies behind a report row: a detail report limited to that row, or the window of the
 * document it names. The condition, its explanation and the document number travel in the globals
 * strPresetWhere, strPresetExplain and strOpenOrderNo, which a guard object empties when the
 * opening function ends. Old windows of the target form are closed first, then a new one is
 * created and shown; for a detail report the inputs are filled and a query is run last. A fixed
 * table links the two-letter prefixes of document numbers to forms and captions.
 */
#include "backoffice/reports/ReportDrill.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootReport.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/Root.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

namespace {

// Empties the hand-over values when a drill ends, in every way: a stale
// condition or number must never reach a window opened later.
struct ReportHandOverCleared {
    // As a local's destructor this also runs on early returns and exceptions, so an opening
    // function declares one guard and needs no clean-up at its exits.
    ~ReportHandOverCleared() {
        strPresetWhere = Condition();
        strPresetExplain.clear();
    }
};
struct OrderNoHandOverCleared {
    // The number has a guard of its own, so opening a document does not touch a condition that is
    // being handed over.
    ~OrderNoHandOverCleared() { strOpenOrderNo.clear(); }
};

void SayCannotOpen(const QString& caption) {
    ShowInfo(Bracketed(caption) + TranslateText(QStringLiteral("无法完成此项操作。")));
}

// The caption of a form for a message: its report's or document's caption, else the name.
QString FormCaption(const QString& formName) {
    if (const RegisteredReport* r = FindRegisteredReport(formName)) return r->description.caption;
    if (const DocumentWindowDef* d = DocumentWindowByForm(formName)) return d->caption;
    return formName;
}

void BringToFront(QWidget* w) {
    // Inside an MDI area the parent is the subwindow, and the area has to activate it. For a free
    // window the cast gives null and the two calls at the end do the work.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
    }
    w->raise();
    w->activateWindow();
}

// The text of a panel input, as the operator sees it (a list: its chosen key).
QString InputText(QWidget* input) {
    if (auto* edit = qobject_cast<QLineEdit*>(input)) return edit->text();
    if (auto* date = qobject_cast<QDateEdit*>(input))
        return date->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto* combo = qobject_cast<QComboBox*>(input)) {
        // An item with a key gives the key, not its caption: an item shown as "Main" with the data
        // "01" yields "01". Items without data yield their text.
        const QVariant key = combo->currentData();
        return key.isValid() ? key.toString() : combo->currentText();
    }
    return {};
}

void SetInputText(QWidget* input, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(input)) {
        edit->setText(text);
    } else if (auto* date = qobject_cast<QDateEdit*>(input)) {
        // The pattern takes one or two digits for month and day, so the text written by InputText
        // reads back. Text that is no date leaves the input as it was.
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
        if (day.isValid()) date->setDate(day);
    } else if (auto* combo = qobject_cast<QComboBox*>(input)) {
        // The key is tried before the caption, matching what InputText returns. With no match, an
        // editable list takes the text as typed and a fixed list keeps its choice.
        int at = combo->findData(text);
        if (at < 0) at = combo->findText(text);
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(text);
    }
}

// The first input of a panel that holds the role (a date of the pair).
QWidget* InputOfTag(const TfrmRootReport& report, int tag) {
    // The role is found through the tag because two reports may name their date inputs
    // differently. The result is null when no input has the tag, so callers test it.
    for (const QueryInputDef& def : report.description().inputs)
        if (def.tag == tag) return report.QueryInput(def.name);
    return nullptr;
}

// Queries an open report once with the condition handed over.
void QueryWithHandOver(TfrmRootReport& report, const Condition& where, const QString& explain) {
    // Both globals are set before the click because click() runs the connected slots before it
    // returns. A report that is not opened, or has no query button, is left without a query.
    strPresetWhere = where;
    strPresetExplain = explain;
    if (report.isOpened() && report.suiBtQuery) report.suiBtQuery->click();
}

} // namespace

// ---- document numbers ------------------------------------------------------------------------

const QVector<DocumentWindowDef>& DocumentWindowDefs() {
    // The table is built at the first call and lives until the program ends, so the pointers to
    // its entries given out by the lookups stay valid. The prefixes must stay distinct, as the
    // first match is taken.
    static const QVector<DocumentWindowDef> defs = {
        {QStringLiteral("PO"), QStringLiteral("frmBuyOrder"), QStringLiteral("进货订单")},
        {QStringLiteral("PR"), QStringLiteral("frmBuyReturnOrder"), QStringLiteral("进货退回单")},
        {QStringLiteral("XD"), QStringLiteral("frmSaleOrder"), QStringLiteral("销售订单")},
        {QStringLiteral("XT"), QStringLiteral("frmSaleReturnOrder"), QStringLiteral("销售退回单")},
        {QStringLiteral("PK"), QStringLiteral("frmCKJHOrder"), QStringLiteral("采购入库单")},
        {QStringLiteral("XJ"), QStringLiteral("frmCKXSOrder"), QStringLiteral("销售出库单")},
        {QStringLiteral("CY"), QStringLiteral("frmJHExpense"), QStringLiteral("采购费用单")},
        {QStringLiteral("CF"), QStringLiteral("frmJHPay"), QStringLiteral("采购付款单")},
        {QStringLiteral("XF"), QStringLiteral("frmXSExpense"), QStringLiteral("销售费用单")},
        {QStringLiteral("XS"), QStringLiteral("frmXSPay"), QStringLiteral("销售收款单")},
        {QStringLiteral("QC"), QStringLiteral("frmInitStoreGoods"), QStringLiteral("期初库存商品录入单")},
        {QStringLiteral("DB"), QStringLiteral("frmCKMove"), QStringLiteral("仓库调拨单")},
        {QStringLiteral("SF"), QStringLiteral("frmCKOtherInOut"), QStringLiteral("其他出入库单")},
        {QStringLiteral("ZZ"), QStringLiteral("frmCKCombine"), QStringLiteral("组装单")},
        {QStringLiteral("CD"), QStringLiteral("frmCKDepart"), QStringLiteral("拆卸单")},
        {QStringLiteral("BS"), QStringLiteral("frmCKLose"), QStringLiteral("报损单")},
        {QStringLiteral("PD"), QStringLiteral("frmCKCheck"), QStringLiteral("盘点单（方法一）")},
        {QStringLiteral("QP"), QStringLiteral("frmCKAllCheck"), QStringLiteral("盘点单（方法二）")},
        {QStringLiteral("BP"), QStringLiteral("frmCKInputCheck"), QStringLiteral("盘点数录入单（方法二）")},
        {QStringLiteral("FY"), QStringLiteral("frmCWExpense"), QStringLiteral("其他费用单")},
        {QStringLiteral("SR"), QStringLiteral("frmCWIncome"), QStringLiteral("其他收入单")},
        {QStringLiteral("CQ"), QStringLiteral("frmCWBank"), QStringLiteral("银行存取款单")},
        {QStringLiteral("MP"), QStringLiteral("frmSCMPlan"), QStringLiteral("主生产计划单")},
        {QStringLiteral("SC"), QStringLiteral("frmSCManuOrder"), QStringLiteral("加工单")},
        {QStringLiteral("LL"), QStringLiteral("frmSCTakeMaterial"), QStringLiteral("领料单")},
        {QStringLiteral("TL"), QStringLiteral("frmReturnMaterial"), QStringLiteral("退料单")},
        {QStringLiteral("MI"), QStringLiteral("frmSCInStoreOrder"), QStringLiteral("生产入库单")},
        {QStringLiteral("DX"), QStringLiteral("frmSendMsg1"), QStringLiteral("短信群发单")},
        {QStringLiteral("CX"), QStringLiteral("frmQTCXOrder"), QStringLiteral("促销方案设置")},
    };
    return defs;
}

QString DocumentNoPrefix(const BillNoOptions& options, const QString& orderNo) {
    int at = 0;
    // With a billNoType other than 0 a leading department number is skipped: for "01" and
    // "01XD0007" at is 2 and the prefix is "XD". With billNoType 0 the same number gives "01". A
    // number that does not start with the department is read from its first character.
    if (options.billNoType != 0 && !options.orgDptNo.isEmpty() && orderNo.startsWith(options.orgDptNo))
        at = options.orgDptNo.size();
    // Two characters must be left after the skipped part; a shorter number has no prefix, and the
    // lookup then finds no window.
    if (orderNo.size() < at + 2) return {};
    return orderNo.mid(at, 2);
}

const DocumentWindowDef* DocumentWindowForOrderNo(const BillNoOptions& options, const QString& orderNo) {
    const QString prefix = DocumentNoPrefix(options, orderNo);
    if (prefix.isEmpty()) return nullptr;
    for (const DocumentWindowDef& d : DocumentWindowDefs())
        if (d.prefix == prefix) return &d; // exact: "xd" is no prefix
    return nullptr;
}

QString DocumentFormForOrderNo(const BillNoOptions& options, const QString& orderNo) {
    const DocumentWindowDef* d = DocumentWindowForOrderNo(options, orderNo);
    return d ? d->formName : QString();
}

const DocumentWindowDef* DocumentWindowByForm(const QString& formName) {
    // Form names match in any case, unlike the prefixes above. A null result is normal for forms
    // that are no documents.
    for (const DocumentWindowDef& d : DocumentWindowDefs())
        if (d.formName.compare(formName, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

Condition DrillDownCondition(const Condition& totalCondition, const QStringList& keyExpressions,
                             const QVariantList& rowValues) {
    // An empty total condition means no restriction and is replaced by the one that matches every
    // row, so the key tests can be joined to it with AND.
    Condition where = totalCondition.isEmpty() ? Condition::all() : totalCondition;
    for (int i = 0; i < keyExpressions.size(); ++i) {
        // value(i) gives a null variant when the row has fewer values than there are expressions,
        // and that key is then compared with the empty text as well.
        const QVariant value = rowValues.value(i);
        // The empty text, not a null one: the drivers bind a null QString as
        // Null, and COALESCE(name,'') = Null matches no row.
        where &= Condition::equals(keyExpressions[i], value.isNull() ? QVariant(QStringLiteral("")) : value);
    }
    return where;
}

// ---- windows ---------------------------------------------------------------------------------

bool CloseOpenWindows(const QString& formName) {
    // Each found window is closed and freed before the next is looked for.
    while (QWidget* open = FindOpenWindow(formName)) {
        // close() may already destroy the window, and the QPointer shows whether it did. A window
        // that refuses to close ends the loop with false, and the callers then open nothing.
        QPointer<QWidget> w(open);
        if (!w->close()) return false;
        // A closed window can merely be hidden and might be found again by the next search, so it
        // is deleted at once rather than later.
        if (w) delete w.data();
    }
    return true;
}

QWidget* OpenDocumentWindow(const QString& formName, const QString& caption, const QString& orderNo,
                            QWidget* owner) {
    const OrderNoHandOverCleared cleared;
    if (formName.isEmpty() || orderNo.isEmpty()) return nullptr;
    if (!CloseOpenWindows(formName)) return nullptr;
    // The number is set after the old windows are gone and before the new one is created, because
    // the window takes it while it is being created.
    strOpenOrderNo = orderNo;
    QWidget* w = CreateRegisteredForm(formName, owner);
    if (!w) {
        // The documents' windows come with their own part of the program.
        SayCannotOpen(caption.isEmpty() ? FormCaption(formName) : caption);
        return nullptr;
    }
    if (w->objectName().isEmpty()) w->setObjectName(formName);
    // Created, the window has taken the number; shown, it opens that document.
    QPointer<QWidget> guard(w);
    ShowFormInMdi(w, owner);
    if (guard) BringToFront(guard);
    // The pointer is null when the window was destroyed while being shown, so a caller gets no
    // dangling address.
    return guard;
}

QWidget* OpenReportByForm(const QString& formName, const Condition& where, const QString& explain,
                          QWidget* owner) {
    const ReportHandOverCleared cleared;
    if (!CloseOpenWindows(formName)) return nullptr;
    QWidget* w = CreateRegisteredForm(formName, owner);
    if (!w) {
        SayCannotOpen(FormCaption(formName));
        return nullptr;
    }
    if (w->objectName().isEmpty()) w->setObjectName(formName);
    QPointer<QWidget> guard(w);
    auto* report = qobject_cast<TfrmRootReport*>(w);
    // A window that is no report (a list) takes the condition when it shows.
    if (!report) {
        // The values are set before showing for a window that is no report. A report gets them
        // after it is shown, through one click on its query button.
        strPresetWhere = where;
        strPresetExplain = explain;
    }
    ShowFormInMdi(w, owner);
    if (report && guard) QueryWithHandOver(*report, where, explain);
    if (guard) BringToFront(guard);
    return guard;
}

// ---- the two drill-downs of a report --------------------------------------------------------

void DrillToDetailReport(TfrmRootReport& total) {
    const ReportDrillDown& drill = total.description().drillDown;
    if (drill.targetForm.isEmpty()) return;
    DataSet& rows = *total.dtsReport;
    // Without an open result and a current row there is nothing to drill into, so no window is
    // touched.
    if (!rows.isActive() || rows.currentRow() < 0) return;
    // The row's keys are read first: a result without a key column says so
    // before any window changes.
    QStringList expressions;
    QVariantList keys;
    for (int i = 0; i < drill.keyFields.size(); ++i) {
        // A key without an expression of its own is compared by its field name. With the fields A
        // and B and the single expression "x.A", the list becomes "x.A", "B", in step with the key
        // values.
        expressions << drill.keyExpressions.value(i, drill.keyFields[i]);
        keys << rows.value(drill.keyFields[i]);
    }
    QStringList fillTexts;
    for (const DrillInputFill& fill : drill.inputs) {
        if (!fill.rowField.isEmpty()) {
            fillTexts << rows.text(fill.rowField);
        } else {
            QWidget* source =
                total.QueryInput(fill.sourceInput.isEmpty() ? fill.targetInput : fill.sourceInput);
            // One text is added for each fill, empty when the input is missing, because the list
            // is read by the same index as drill.inputs further down.
            fillTexts << (source ? InputText(source) : QString());
        }
    }
    // Condition and explanation are copied from the total before any window is closed or opened,
    // so those steps cannot change what is passed on.
    const Condition where = DrillDownCondition(total.strQuerystr, expressions, keys);
    const QString explain = total.strQueryExplain;

    const ReportHandOverCleared cleared;
    if (!CloseOpenWindows(drill.targetForm)) return;
    QWidget* w = CreateRegisteredForm(drill.targetForm, &total);
    if (!w) {
        SayCannotOpen(FormCaption(drill.targetForm));
        return;
    }
    if (w->objectName().isEmpty()) w->setObjectName(drill.targetForm);
    QPointer<QWidget> guard(w);
    // Shown, the detail has run its own first query.
    ShowFormInMdi(w, &total);
    // The cast is null when the window is no report or did not survive being shown; the inputs and
    // the query are then skipped.
    auto* detail = qobject_cast<TfrmRootReport*>(guard.data());
    if (!detail) return;
    if (drill.copyDates)
        for (int tag : {int(qctDateFrom), int(qctDateTo)}) {
            QWidget* from = InputOfTag(total, tag);
            QWidget* to = InputOfTag(*detail, tag);
            if (from && to) SetInputText(to, InputText(from));
        }
    for (int i = 0; i < drill.inputs.size(); ++i)
        if (QWidget* to = detail->QueryInput(drill.inputs[i].targetInput)) SetInputText(to, fillTexts[i]);
    // The query runs after the inputs are filled, so it already finds the new values in the panel.
    QueryWithHandOver(*detail, where, explain);
    if (guard) BringToFront(guard);
}

void DrillToDocument(TfrmRootReport& detail) {
    const ReportDrillDown& drill = detail.description().drillDown;
    DataSet& rows = *detail.dtsReport;
    if (!rows.isActive() || rows.currentRow() < 0) return;
    const QString orderNo = rows.text(drill.orderNoField);
    if (orderNo.isEmpty()) return;
    // Without a fixed target form the report chooses the window from the number; with one, that
    // form is opened whatever the number's prefix is.
    if (drill.targetForm.isEmpty())
        detail.OpenOrderByNo(orderNo);
    else
        OpenDocumentWindow(drill.targetForm, FormCaption(drill.targetForm), orderNo, &detail);
}
