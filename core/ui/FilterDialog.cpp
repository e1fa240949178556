/*
 * Lets the operator assemble a list of search conditions and turns it into an SQL condition with a
 * readable explanation. ShowFilterDialog loads the module's searchable fields, runs the dialog
 * over the calling window's condition dataset and hands the result back only on OK. Inside the
 * dialog, choosing a field sets both the operators offered and the kind of value entry, and adding
 * a condition reads whichever entry is showing. A process-wide registry, keyed by type value,
 * supplies the pickers for values chosen from records; other code fills it before the dialog looks
 * a kind up.
 */
#include "core/ui/FilterDialog.h"
#include "core/ActionErrors.h"

#include "core/FilterBuilder.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "platform/db/Dialect.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

QString Tr(const QString& text) { return TranslateText(text); }

// Used for the date editors and for the text stored in a condition, so what is shown and what is
// stored have the same form.
const char* const kDateFormat = "yyyy-MM-dd";

// What each picker kind picks. Record selectors (10-19) and category trees
// (20-26) come with their windows, which register themselves; until then the
// kind is known but disabled.
struct PickerKind {
    int typeValue;
    const char* caption;
};
// Kinds with an empty caption are known too; their refusal text simply leaves out the bracketed
// name.
const PickerKind kPickerKinds[] = {
    {10, "商品"},     {11, "客户"},     {12, "供应商"},   {13, "仓库"},     {14, "业务员"},
    {15, "员工"},     {16, "费用项目"}, {17, "结算账户"}, {18, "零售店"},   {19, "收银员"},
    {20, "供应商类别"}, {21, "商品类别"}, {22, "客户类别"}, {23, ""},        {24, ""},
    {25, "费用类别"}, {26, "部门"},
};

QString DisabledText(const QString& caption) {
    // "【商品】无法完成此项操作。": the kind cannot be picked in this installation yet.
    const QString what = caption.isEmpty() ? QString() : "【" + Tr(caption) + "】";
    return what + Tr(QStringLiteral("无法完成此项操作。"));
}

QHash<int, FilterPickerEntry> BuiltInPickers() {
    QHash<int, FilterPickerEntry> r;
    // An empty factory with a caption and no message: the entry exists, but choosing it only
    // produces the general refusal text.
    for (const PickerKind& k : kPickerKinds)
        r.insert(k.typeValue, FilterPickerEntry{{}, QString::fromUtf8(k.caption), QString()});
    return r;
}

// Built on first use, so a window may register its picker during static initialisation without
// depending on the order of files.
QHash<int, FilterPickerEntry>& Registry() {
    static QHash<int, FilterPickerEntry> registry = BuiltInPickers();
    return registry;
}

// The range decides whether the picker button appears at all; an entry registered outside 10 to 26
// is not looked up by the dialog.
bool IsPickerKind(int typeValue) { return typeValue >= 10 && typeValue <= 26; }

QLabel* Caption(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// ---- registry ------------------------------------------------------------------------------------

void RegisterFilterPicker(int typeValue, FilterPickerFactory factory) {
    // The subscript creates the entry if the kind is new and keeps the caption if it is known.
    // Clearing the message matters when the kind was registered as disabled before.
    FilterPickerEntry& e = Registry()[typeValue];
    e.pick = std::move(factory);
    e.disabledMessage.clear();
}

void RegisterDisabledFilterPicker(int typeValue, const QString& caption, const QString& message) {
    Registry()[typeValue] = FilterPickerEntry{{}, caption, message};
}

const FilterPickerEntry* FindFilterPicker(int typeValue) {
    auto it = Registry().constFind(typeValue);
    // The pointer leads into the registry's hash, so it holds only until an entry is added or the
    // registry is reset. No entry gives nullptr.
    return it == Registry().constEnd() ? nullptr : &it.value();
}

// Drops every registration, including the disabled ones with their own messages, and restores the
// built-in table.
void ResetFilterPickers() { Registry() = BuiltInPickers(); }

QVector<FilterListItem> FilterValueList(int typeValue) {
    // Each pair is the text shown, then the key stored in the condition. They often differ: "采购订单"
    // is displayed while "进货订单" is what gets compared. An empty result tells showValueEntry that
    // the type has no fixed list.
    switch (typeValue) {
    case 31:
        return {{"采购订单", "进货订单"}, {"采购退回单", "进货退回单"}};
    case 32:
        return {{"销售订单", "销售订单"}, {"销售退回单", "销售退回单"}};
    case 33:
        return {{"采购订单", "进货订单"},     {"采购入库单", "进货单"},     {"采购退回单", "进货退货单"},
                {"采购付款单", "付款单"},     {"销售订单", "销售订单"},     {"销售出库单", "销售单"},
                {"前台零售单", "现款销售单"}, {"销售退回单", "销售退货单"}, {"销售收款单", "收款单"},
                {"盘点单", "仓库盘点单"},     {"仓库调拨单", "仓库调拨单"}, {"组装/拆卸单", "组装/拆卸单"},
                {"其他出入库单", "其他出入库"}, {"费用单", "费用单"},       {"其他收入单", "其他收入单"},
                {"银行存取款单", "银行存取款"}};
    case 34:
        return {{"已审核", "1"}, {"未审核", "0"}};
    case 35:
        return {{"销售出库", "1"}, {"销售退回", "2"}};
    case 36:
        return {{"采购入库", "1"}, {"采购退回", "2"}};
    default:
        return {};
    }
}

// ---- the dialog ----------------------------------------------------------------------------------

TfrmFilterCondition::TfrmFilterCondition(QWidget* owner, DataSet* fields, DataSet* query)
    : TfrmRootDialog(owner, QStringLiteral("frmFilterCondition")), dtsFields(fields), dtsQuery(query) {
    // A part of the calling window: its rights and its log line are the caller's.
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;
    setWindowTitle(QStringLiteral("查找条件设置"));

    cmbFieldName = Named(new QComboBox(this), "cmbFieldName");
    cmbOperator = Named(new QComboBox(this), "cmbOperator");
    suiComboBoxAndOr = Named(new QComboBox(this), "suiComboBoxAndOr");
    edtValue = Named(new QLineEdit(this), "edtValue");
    btSelectType = Named(new QPushButton(QStringLiteral("......."), this), "btSelectType");
    cmbValue = Named(new QComboBox(this), "cmbValue");
    pnlValue = Named(new QWidget(this), "pnlValue");
    dteStart = Named(new QDateEdit(pnlValue), "dteStart");
    dteEnd = Named(new QDateEdit(pnlValue), "dteEnd");
    grdCondition = Named(new DataGrid(this), "grdCondition");
    suitbAdd = Named(new QPushButton(QStringLiteral("添  加"), this), "suitbAdd");
    suitbDelete = Named(new QPushButton(QStringLiteral("删  除"), this), "suitbDelete");
    suitbClear = Named(new QPushButton(QStringLiteral("清  空"), this), "suitbClear");
    suitbSave = Named(new QPushButton(QStringLiteral("确  定"), this), "suitbSave");
    suitbCancel = Named(new QPushButton(QStringLiteral("取  消"), this), "suitbCancel");

    for (QComboBox* combo : {cmbFieldName, cmbOperator, suiComboBoxAndOr, cmbValue})
        combo->setMinimumWidth(150);
    // Text and data start out equal; IniForm passes the combo on for translation once the base
    // class has set up the form.
    suiComboBoxAndOr->addItem(kFilterAnd, kFilterAnd);
    suiComboBoxAndOr->addItem(kFilterOr, kFilterOr);
    btSelectType->setFixedWidth(40);
    for (QDateEdit* d : {dteStart, dteEnd}) {
        d->setDisplayFormat(QLatin1String(kDateFormat));
        d->setCalendarPopup(true);
    }

    // Value entry: one of the edit with its picker button, the list or the date panel.
    auto* dates = new QHBoxLayout(pnlValue);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(Caption(QStringLiteral("开始日期"), pnlValue, "lblStart"));
    dates->addWidget(dteStart, 1);
    dates->addWidget(Caption(QStringLiteral("结束日期"), pnlValue, "lblEnd"));
    dates->addWidget(dteEnd, 1);
    // All three kinds of entry share one row. showValueEntry hides those not in use, and hidden
    // widgets take no room in a Qt layout.
    auto* value = new QHBoxLayout;
    value->setSpacing(2);
    value->addWidget(edtValue, 1);
    value->addWidget(btSelectType);
    value->addWidget(cmbValue, 1);
    value->addWidget(pnlValue, 1);

    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(8);
    entry->addWidget(Caption(QStringLiteral("条件项目"), this, "lblFieldName"), 0, 0);
    entry->addWidget(cmbFieldName, 0, 1);
    entry->addWidget(Caption(QStringLiteral("比较符"), this, "lblOperator"), 0, 2);
    entry->addWidget(cmbOperator, 0, 3);
    m_valueLabel = Caption(QStringLiteral("条件值"), this, "lblValue");
    entry->addWidget(m_valueLabel, 1, 0);
    entry->addLayout(value, 1, 1, 1, 3);
    entry->addWidget(Caption(QStringLiteral("连接符号"), this, "lblAndOr"), 2, 0);
    entry->addWidget(suiComboBoxAndOr, 2, 1);
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(3, 1);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch(1);
    for (QPushButton* b : {suitbAdd, suitbDelete, suitbClear})
        rowButtons->addWidget(b);

    auto* closeButtons = new QHBoxLayout;
    closeButtons->addStretch(1);
    closeButtons->addWidget(suitbSave);
    closeButtons->addWidget(suitbCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(rowButtons);
    layout->addWidget(grdCondition, 1);
    layout->addLayout(closeButtons);
    resize(560, 400);

    // Conditions are changed only by adding and removing whole rows, never by typing in the grid.
    grdCondition->setReadOnly(true);
    grdCondition->setSortingEnabled(false);
    grdCondition->setColumns({GridColumn::forField("CFieldName", QStringLiteral("条件项目"), 130),
                              GridColumn::forField("OperatorC", QStringLiteral("比较符"), 80),
                              GridColumn::forField("CValue", QStringLiteral("条件值"), 228),
                              GridColumn::forField("AndOr", QStringLiteral("连接符号"), 80)});
    // The dataset belongs to the caller, so the conditions outlive the dialog and are there again
    // when it is next opened.
    grdCondition->setDataSet(dtsQuery);

    // The field list: translated captions, each entry keyed by its field.
    if (dtsFields && dtsFields->isActive()) {
        // One entry is added for each row, in row order, so a combo index is also a row number in
        // dtsFields. currentFieldRow depends on this; skipping or sorting entries would break it.
        for (int r = 0; r < dtsFields->rowCount(); ++r)
            cmbFieldName->addItem(Tr(dtsFields->valueAt(r, "CFieldName").toString()),
                                  dtsFields->valueAt(r, "FieldsName"));
    }
    // Done before the signals are connected, so clearing the selection does not run the field
    // handler. Type 1 is neither date, list nor picker and gives the plain edit.
    cmbFieldName->setCurrentIndex(-1);
    showValueEntry(1);

    connect(cmbFieldName, &QComboBox::currentIndexChanged, this, [this] { cmbFieldNameClick(); });
    connect(btSelectType, &QPushButton::clicked, this, [this] { PickConditionValue(); });
    connect(suitbAdd, &QPushButton::clicked, this, [this] { suitbAddClick(); });
    connect(suitbDelete, &QPushButton::clicked, this, [this] { suitbDeleteClick(); });
    // Double-clicking a condition removes it, exactly as the delete button does, without asking.
    connect(grdCondition, &DataGrid::cellDoubleClicked, this, [this] { suitbDeleteClick(); });
    connect(suitbClear, &QPushButton::clicked, this, [this] { suitbClearClick(); });
    connect(suitbSave, &QPushButton::clicked, this, [this] { suitbSaveClick(); });
    connect(suitbCancel, &QPushButton::clicked, this, [this] { suitbCancelClick(); });
}

TfrmFilterCondition::~TfrmFilterCondition() = default;

void TfrmFilterCondition::IniForm() {
    TfrmRootDialog::IniForm();
    TranslateComboBoxEhKey(suiComboBoxAndOr);
}

// Returns -1 for no dataset, a closed one, no selection or an index beyond the rows, so callers
// need a single test before reading a field's settings.
int TfrmFilterCondition::currentFieldRow() const {
    if (!dtsFields || !dtsFields->isActive())
        return -1;
    const int i = cmbFieldName->currentIndex();
    return i >= 0 && i < dtsFields->rowCount() ? i : -1;
}

void TfrmFilterCondition::cmbFieldNameClick() {
    // Cleared before the row test, so with no field selected the operators of the previous one
    // cannot be used.
    cmbOperator->clear();
    const int row = currentFieldRow();
    if (row < 0)
        return;
    const int dataType = dtsFields->valueAt(row, "DataType").toInt();
    // FilterOperatorsFor sets the default position through the pointer; while it stays -1 no
    // operator is selected and adding is refused.
    int def = -1;
    for (const FilterOperatorItem& op : FilterOperatorsFor(dataType, &def))
        cmbOperator->addItem(op.shown, op.key);
    cmbOperator->setCurrentIndex(def);
    showValueEntry(dtsFields->valueAt(row, "TypeValue").toInt());
}

void TfrmFilterCondition::showValueEntry(int typeValue) {
    // Everything left by the previous field goes first. A key that stayed behind could otherwise
    // be stored under a different field.
    strRealValue.clear();
    edtValue->clear();
    edtValue->setPlaceholderText(QString());
    btSelectType->setToolTip(QString());
    m_picker = nullptr;

    // Exactly one entry is shown. Dates are tested by type value 2, lists by having items, and the
    // edit takes whatever remains, with its button only for picker kinds.
    const QVector<FilterListItem> list = FilterValueList(typeValue);
    const bool isDate = typeValue == 2;
    const bool isList = !list.isEmpty();
    const bool isEdit = !isDate && !isList;
    edtValue->setVisible(isEdit);
    cmbValue->setVisible(isList);
    pnlValue->setVisible(isDate);
    btSelectType->setVisible(isEdit && IsPickerKind(typeValue));

    if (isDate) {
        Connection& c = FormConnection();
        // The server's date is preferred, but a closed connection or a failed query falls back to
        // the local date, so the entry still opens.
        QDate today = QDate::currentDate();
        if (c.isOpen()) {
            try {
                today = c.serverTime().date();
            } catch (const DbError&) {
            }
        }
        // The range proposed runs from 15 days back up to today: on the 20th of a month it starts
        // on the 5th.
        dteStart->setDate(today.addDays(-15));
        dteEnd->setDate(today);
    } else if (isList) {
        cmbValue->clear();
        for (const FilterListItem& item : list)
            cmbValue->addItem(Tr(item.shown), item.key);
        // Nothing is preselected, so the operator has to choose; suitbAddClick refuses an index of
        // -1.
        cmbValue->setCurrentIndex(-1);
    } else if (IsPickerKind(typeValue)) {
        // A picked value is a key: the edit only shows the picked name.
        m_picker = FindFilterPicker(typeValue);
        edtValue->setReadOnly(true);
        // A missing entry counts as disabled. The reason goes into both the tooltip and the
        // placeholder, and PickConditionValue reads the tooltip back to show it.
        const bool enabled = m_picker && m_picker->enabled();
        btSelectType->setEnabled(enabled);
        if (!enabled) {
            const QString why = m_picker && !m_picker->disabledMessage.isEmpty()
                                    ? Tr(m_picker->disabledMessage)
                                    : DisabledText(m_picker ? m_picker->caption : QString());
            btSelectType->setToolTip(why);
            edtValue->setPlaceholderText(why);
        }
    } else {
        // Undoes the read-only state that a picker field leaves on the shared edit.
        edtValue->setReadOnly(false);
    }
}

void TfrmFilterCondition::PickConditionValue() {
    if (!m_picker || !m_picker->enabled()) {
        if (!btSelectType->toolTip().isEmpty())
            ShowInfo(btSelectType->toolTip());
        return;
    }
    // A cancelled pick returns no value and clears key and text together, so an earlier choice
    // does not survive it. The two must always change as a pair.
    const std::optional<FilterPick> picked = m_picker->pick(this);
    strRealValue = picked ? picked->key : QString();
    edtValue->setText(picked ? picked->text.trimmed() : QString());
}

void TfrmFilterCondition::refuse(const QString& verb, const QString& word, QWidget* focus) {
    ShowInfo(Tr(verb) + "【" + Tr(word) + "】");
    // Focus moves only to a visible widget; the message is shown either way.
    if (focus && focus->isVisible())
        focus->setFocus();
}

void TfrmFilterCondition::suitbAddClick() {
    // The checks run in the order field, operator, value, and each refusal leaves the dataset
    // untouched. The row is built in a local FilterRow and appended only at the end.
    const int row = currentFieldRow();
    if (row < 0)
        return refuse(QStringLiteral("请选择"), QStringLiteral("条件项目"), cmbFieldName);
    if (cmbOperator->currentIndex() < 0)
        return refuse(QStringLiteral("请选择"), QStringLiteral("比较符"), cmbOperator);
    const int dataType = dtsFields->valueAt(row, "DataType").toInt();

    FilterRow r;
    r.FieldsName = dtsFields->valueAt(row, "FieldsName").toString();
    r.CFieldName = cmbFieldName->currentText(); // the caption as shown (translated)
    r.DataType = dataType;
    r.TypeValue = dtsFields->valueAt(row, "TypeValue").toInt();
    r.Operator = cmbOperator->currentData().toString();
    r.OperatorC = cmbOperator->currentText();
    r.AndOr = suiComboBoxAndOr->currentText();

    // isHidden() reports only an explicit hide, whereas isVisible() would also be false while the
    // dialog itself is not on screen. The branches therefore follow the choice made by
    // showValueEntry.
    if (!edtValue->isHidden()) {
        const QString value = edtValue->text().trimmed();
        if (value.isEmpty())
            return refuse(QStringLiteral("请输入"), QStringLiteral("条件值"), btSelectType->isHidden()
                                                                                 ? static_cast<QWidget*>(edtValue)
                                                                                 : btSelectType);
        // Checked only for values entered through the edit; the list and date branches do not look
        // at the connector.
        if (suiComboBoxAndOr->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("请选择"), QStringLiteral("连接符号"), cmbFieldName);
        if (dataType == fdtNumber && !IsNumberText(value)) {
            ShowInfo(QStringLiteral("您输入的不是数字。"));
            edtValue->setFocus();
            return;
        }
        if (dataType == fdtDate && !IsDateText(value))
            return refuse(QStringLiteral("请输入"), QStringLiteral("开始日期"), edtValue);
        const bool picked = !btSelectType->isHidden();
        // CValue1 holds the value to compare and CValue the text to display. For a picked record
        // these are its key and its name; for typed input both are the same text.
        r.CValue1 = picked ? strRealValue : value;
        r.CValue = value;
    } else if (!cmbValue->isHidden()) {
        if (cmbValue->currentIndex() < 0 || cmbValue->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("请输入"), QStringLiteral("条件值"), cmbValue);
        r.CValue1 = cmbValue->currentData().toString();
        r.CValue = cmbValue->currentText();
    } else if (!pnlValue->isHidden()) {
        const QString begin = dteStart->date().toString(QLatin1String(kDateFormat));
        const QString end = dteEnd->date().toString(QLatin1String(kDateFormat));
        if (!IsDateText(begin) || !IsDateText(end)) {
            ShowInfo(Tr(QStringLiteral("请输入")) + "【" + Tr(QStringLiteral("开始日期")) + ", " +
                     Tr(QStringLiteral("结束日期")) + "】");
            dteStart->setFocus();
            return;
        }
        // A date range fills both value fields: "2024-03-05" and "2024-03-20", displayed as
        // "2024-03-05 - 2024-03-20".
        r.CValue1 = begin;
        r.CValue2 = end;
        r.CValue = begin + " - " + end;
    }
    try {
        AppendFilterRow(*dtsQuery, r);
    } catch (const std::exception& e) {
        // A failure part way can leave the dataset in insert state; cancelling drops the
        // unfinished row so that the next add starts from a normal state.
        if (dtsQuery->state() == DataSetState::Insert)
            dtsQuery->cancel();
        ShowError(QStringLiteral("无法完成此项操作。"), QString::fromStdString(e.what()));
    }
}

void TfrmFilterCondition::suitbDeleteClick() {
    if (dtsQuery && dtsQuery->isActive() && dtsQuery->currentRow() >= 0)
        dtsQuery->remove();
}

void TfrmFilterCondition::suitbClearClick() {
    if (!dtsQuery || !dtsQuery->isActive())
        return;
    // The predicate accepts every row. acceptChanges then settles the removals, leaving the
    // dataset with no pending changes.
    dtsQuery->removeIf([](const DataSet&, int) { return true; });
    dtsQuery->acceptChanges();
}

void TfrmFilterCondition::suitbSaveClick() {
    const QVector<FilterRow> rows = dtsQuery ? FilterRowsOf(*dtsQuery) : QVector<FilterRow>();
    if (dtsFields && dtsFields->isActive()) {
        // Without a DemandFlag column the index is -1 and the loop does not run, so no field is
        // mandatory.
        const int demand = dtsFields->fieldIndex(QStringLiteral("DemandFlag"));
        for (int f = 0; demand >= 0 && f < dtsFields->rowCount(); ++f) {
            if (dtsFields->valueAt(f, demand).toInt() != 1)
                continue;
            const QString name = dtsFields->valueAt(f, "FieldsName").toString().trimmed();
            // A mandatory field counts as present as soon as one condition names it, whatever its
            // operator or value; case and surrounding spaces are ignored.
            const bool present = std::any_of(rows.begin(), rows.end(), [&](const FilterRow& r) {
                return r.FieldsName.trimmed().compare(name, Qt::CaseInsensitive) == 0;
            });
            if (!present)
                return refuse(QStringLiteral("请选择"), dtsFields->valueAt(f, "CFieldName").toString(),
                              cmbFieldName);
        }
    }
    try {
        // Builds condition and explanation in one call. If the rows cannot be turned into SQL, the
        // exception's text is shown and the dialog stays open for correction.
        strFilterString = BuildFilterSQL(FormConnection().dialect(), rows, &strFilterExplain);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromStdString(e.what()));
        return;
    }
    // Set only after the build succeeded, because ShowFilterDialog takes the result solely on this
    // flag.
    blnIsOK = true;
    accept();
}

void TfrmFilterCondition::suitbCancelClick() {
    blnIsOK = false;
    reject();
}

// ---- the entry point -------------------------------------------------------------------------------

bool ShowFilterDialog(TfrmRoot& form, DataSet& dtsQuery, Condition& where, QString& explain, bool* confirmed) {
    where = Condition();
    // The outputs are reset before anything can fail, so an error or a cancel leaves an empty
    // condition rather than the previous one.
    explain.clear();
    if (confirmed) *confirmed = false;
    try {
        Connection& c = form.FormConnection();
        // The table's name is a program constant; anything else is refused.
        const QString table = strFConditionTable.isEmpty() ? QStringLiteral("XTFCondition") : strFConditionTable;
        // The name becomes part of the SQL text, while the module number is bound. The exception
        // thrown here is caught below and reported like any database error.
        if (!IsSafeIdentifier(table))
            throw DbError(table);
        DataSet fields;
        fields.open(c, "SELECT * FROM " + table + " WHERE ModuleNo=? ORDER BY SerialNo", {form.strModuleNo});
        // The impossible condition opens the table's columns without rows. A dataset that is
        // already active keeps the conditions from the last time.
        if (!dtsQuery.isActive())
            dtsQuery.open(c, QStringLiteral("SELECT * FROM XTFilterTemp WHERE 1=2"));
        // The dialog holds plain pointers to both datasets. Since fields is declared first, it is
        // destroyed after the dialog.
        auto dialog = std::make_unique<TfrmFilterCondition>(&form, &fields, &dtsQuery);
        dialog->exec();
        // The rows stay the window's own; only OK yields a condition.
        dtsQuery.acceptChanges();
        if (dialog->blnIsOK) {
            if (confirmed) *confirmed = true;
            where = dialog->strFilterString;
            explain = dialog->strFilterExplain;
        }
        // True means the dialog ran, even if it was cancelled; confirmed tells the two apart. OK
        // with no conditions also sets confirmed.
        return true;
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("无法完成此项操作。"), QString::fromStdString(e.what()));
    }
    // Reached only after a caught exception, whose message has already been shown, so the caller
    // need not report it again.
    return false;
}
