/*
 * Builds the editing windows for a client's records from a table of descriptions, one per database
 * table, instead of one hand-made form each. ClientRecordKindOf finds the description; the
 * constructor lays out a control for each of its fields, IniForm binds them to dtsBaseInfo and
 * fills the lookups, and the save handler checks the required fields before SaveRecord. intEdit
 * steers the flow: 1 is a new record, which takes its client from strClientNo. Sale chances add a
 * grid of quoted goods that recalculates itself, and ending the cooperation also marks the client
 * as stopped.
 */
#include "backoffice/retail/clients/ClientRecordEditors.h"
#include "core/ActionErrors.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
using C = RecordControl;
using L = RecordLookup;

// A field becomes required by being given a missing text: without one, missingText stays empty and
// checkRequired passes over the field. Captions and messages are read as UTF-8 because they hold
// Chinese text, while field names are plain Latin.
RecordField F(const char* field, const char* caption, C control = C::Text, L lookup = L::None,
              const char* missing = nullptr) {
    RecordField f;
    f.field = QString::fromLatin1(field);
    f.caption = QString::fromUtf8(caption);
    f.control = control;
    f.lookup = lookup;
    if (missing) f.missingText = QString::fromUtf8(missing);
    return f;
}

// The order of the fields here is the order on the form, and also the order in which checkRequired
// looks for missing ones. Field names must match the columns exactly as spelled here, as they are
// used to bind the controls.
QVector<ClientRecordKind> makeKinds() {
    QVector<ClientRecordKind> kinds;
    {
        ClientRecordKind k{"frmContactEdit", "编辑联系记录", "KHContact", "ContactNo", {}, "ContactDate", "Content"};
        k.fields = {F("ContactDate", "联系日期", C::Date),
                    F("CMeansNo", "联系方式", C::Lookup, L::ContactMeans, "联系人方式不能为空"),
                    F("CKindNo", "联系性质", C::Lookup, L::ContactKinds, "联系性质名称不能为空"),
                    F("LinkManNo", "联系人", C::Lookup, L::ContactPersons),
                    F("NextDdate", "下次联系日期", C::Date),
                    F("Content", "联系内容", C::Memo, L::None, "联系内容不能为空"),
                    F("BackMsg", "反馈信息", C::Memo)};
        kinds << k;
    }
    {
        ClientRecordKind k{"frmContactManEdit", "编辑联系人", "KHContactMan", "LinkManNo", {}, "LinkManCode",
                           "LinkManCode"};
        // Built apart from the others because F has no parameter for the fixed choices of a list.
        RecordField sex = F("Sex", "性别", C::List);
        sex.items = {QStringLiteral("男"), QStringLiteral("女")};
        k.fields = {F("LinkManCode", "联系人编号", C::Text, L::None, "联系人编号不能为空"),
                    F("LinkManName", "联系人名称", C::Text, L::None, "联系人名称不能为空"),
                    F("Department", "部门"), sex, F("Duty", "职务"), F("BirthDate", "出生日期", C::Date),
                    F("TelePhone", "电话"), F("MobilPhone", "手机"), F("Email", "Email"), F("QQ", "QQ"),
                    F("MSN", "MSN"), F("Address", "地址"), F("Memo", "备注", C::Memo),
                    F("MainFlag", "主联系人", C::Check)};
        kinds << k;
    }
    {
        ClientRecordKind k{"frmKHSaleChance", "销售机会编辑", "KHSaleChance", "SaleChanceNo", {}, "Theme", "Theme"};
        // Hides the box for entering a further record; the sale chance has a save handler of its
        // own that closes the window after each successful save.
        k.continueBox = false;
        k.fields = {F("Theme", "主题", C::Text, L::None, "主题不能为空"),
                    F("ChanceLevelNo", "机会等级", C::Lookup, L::ChanceLevels, "机会等级不能为空"),
                    F("CreateDate", "创建日期", C::Date), F("PreDate", "预计成交日期", C::Date),
                    F("PreAmount", "预计金额"), F("DiffAmount", "报价差额"),
                    F("UserNo", "我方报价人", C::Lookup, L::Operators),
                    F("LinkManNo", "客户报价人", C::Lookup, L::ContactPersons),
                    F("FinishFlag", "是否已完成", C::Check), F("Description", "描述", C::Memo)};
        kinds << k;
    }
    {
        ClientRecordKind k{"frmKHServer", "客户服务记录", "KHServer", "KHSeverNo", {}, "ServerDate", "ServerContent"};
        k.fields = {F("ServerDate", "服务日期", C::Date), F("ServerDays", "服务天数"),
                    F("UserNo", "受理人", C::Lookup, L::Operators, "受理人编号不能为空"),
                    F("LinkManNo", "联系人", C::Lookup, L::ContactPersons), F("ContactPhone", "联系电话"),
                    F("MobilePohne", "手机"), F("ServerContent", "服务内容", C::Memo, L::None, "服务内容不能为空"),
                    F("Method", "解决方法", C::Memo)};
        kinds << k;
    }
    {
        ClientRecordKind k{"frmKHInterview", "客户回访记录编辑", "KHInterview", "InteviewNo", {}, "InterviewDate",
                           "InterviewContent"};
        k.fields = {F("InterviewDate", "回访日期", C::Date), F("InterViewTime", "回访时间"),
                    F("InteviewTypeNo", "回访类型", C::Lookup, L::VisitTypes),
                    F("UserNo", "受理人", C::Lookup, L::Operators, "受理人编号不能为空"),
                    F("LinkManNo", "联系人", C::Lookup, L::ContactPersons),
                    F("InterviewContent", "回访内容", C::Memo, L::None, "回访内容不能为空"),
                    F("BackMSG", "反馈信息", C::Memo)};
        kinds << k;
    }
    {
        ClientRecordKind k{"frmKHCompact", "客户相关合同编辑", "KHCompact", "CompactNo", {}, "EndorseDate",
                           "CompactContent"};
        k.fields = {F("CompactName", "合同主题", C::Text, L::None, "合同主题不能为空"),
                    F("EndorseDate", "签订日期", C::Date), F("ExcueDate", "生效日期", C::Date),
                    F("EndDate", "终止日期", C::Date), F("UserNo", "我方签订人", C::Lookup, L::Operators),
                    F("LinkManNo", "客户签订人", C::Lookup, L::ContactPersons),
                    F("CompactContent", "合同内容", C::Memo, L::None, "合同内容不能为空")};
        kinds << k;
    }
    {
        ClientRecordKind k{"frmKHStop", "终止合作编辑", "KHStop", "StopNo", {}, "StopDate", "Reasons"};
        k.continueBox = false;
        // With the continue box off, the save handler reaches its last branch, and this flag keeps
        // the window open there after a successful save.
        k.staysOpen = true;
        k.fields = {F("StopDate", "终止日期", C::Date), F("Reasons", "终止原因", C::Memo, L::None, "终止原因不能为空")};
        kinds << k;
    }
    return kinds;
}

// Built at the first call and never changed afterwards, so the references ClientRecordKindOf hands
// out stay valid while the program runs.
const QVector<ClientRecordKind>& kinds() {
    static const QVector<ClientRecordKind> all = makeKinds();
    return all;
}
} // namespace

// Case is ignored in the table name. An unknown table throws instead of returning an empty
// description, so callers must pass one of the names ClientRecordTables lists.
const ClientRecordKind& ClientRecordKindOf(const QString& table) {
    for (const ClientRecordKind& k : kinds())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0) return k;
    throw std::out_of_range("no client record kind for this table");
}

QStringList ClientRecordTables() {
    QStringList out;
    for (const ClientRecordKind& k : kinds()) out << k.table;
    return out;
}

// The two tables that write more than their own row are tested first; the general editor would
// accept them too, but without their SaveDetails. For an unknown table the exception of
// ClientRecordKindOf passes through to the caller.
TfrmClientRecordEdit* CreateClientRecordEditor(const QString& table, QWidget* owner) {
    if (table.compare(QLatin1String("KHSaleChance"), Qt::CaseInsensitive) == 0) return new TfrmKHSaleChance(owner);
    if (table.compare(QLatin1String("KHStop"), Qt::CaseInsensitive) == 0) return new TfrmKHStop(owner);
    return new TfrmClientRecordEdit(ClientRecordKindOf(table), owner);
}

// ---- the editor ---------------------------------------------------------------------------

TfrmClientRecordEdit::TfrmClientRecordEdit(const ClientRecordKind& kind, QWidget* owner)
    : TfrmRootClientSet(owner, kind.formName), m_kind(kind) {
    setWindowTitle(kind.caption);
    m_logCaption = kind.caption;
    strTableName = kind.table;
    strTableKey = kind.key;
    suichkContinue->setVisible(kind.continueBox);
    auto* grid = new QGridLayout;
    // A layout is made only when the panel has none. One that is already there must be a box
    // layout, since the cast below does not check it.
    if (!pnlBody->layout()) new QVBoxLayout(pnlBody);
    static_cast<QBoxLayout*>(pnlBody->layout())->addLayout(grid);
    // Fields fill two pairs of grid columns, label and control: col 0 uses columns 0 and 1, col 1
    // uses columns 2 and 3. The third plain field therefore starts row 1.
    int row = 0, col = 0;
    for (const RecordField& f : kind.fields) {
        QWidget* control = nullptr;
        switch (f.control) {
        case C::Text: control = new TsuiDBEdit(pnlBody); break;
        case C::Date: control = new TsuiDBDateEdit(pnlBody); break;
        case C::Memo: control = new TsuiDBMemo(pnlBody); break;
        case C::Check: control = new TsuiDBCheckBox(f.caption, pnlBody); break;
        case C::Lookup: {
            auto* lookup = new TsuiDBLookupCombo(pnlBody);
            // The user can clear a lookup again; whether an empty one may be saved is decided by
            // checkRequired.
            lookup->setAllowEmpty(true);
            control = lookup;
            break;
        }
        case C::List: {
            auto* list = new TsuiDBComboBox(pnlBody);
            for (const QString& item : f.items) list->addItem(item);
            control = list;
            break;
        }
        }
        control->setObjectName(QStringLiteral("dbe") + f.field);
        // The key is lower case and Control lowers its argument as well, so fields are found
        // whatever their case.
        m_controls.insert(f.field.toLower(), control);
        // Contact records show the effect: five plain fields end halfway through row 2, so the
        // content memo moves to row 3 and spans the three columns after its label, and the
        // feedback memo takes row 4.
        if (f.control == C::Memo) {
            // A memo takes a whole line of its own.
            if (col != 0) ++row;
            auto* label = new QLabel(f.caption, pnlBody);
            label->setObjectName(QStringLiteral("lbl") + f.field);
            grid->addWidget(label, row, 0);
            grid->addWidget(control, row, 1, 1, 3);
            control->setMinimumHeight(60);
            ++row;
            col = 0;
            continue;
        }
        // A check box carries its caption itself, so it gets no label, but it still stands in the
        // control column to line up with the others.
        if (f.control != C::Check) {
            auto* label = new QLabel(f.caption, pnlBody);
            label->setObjectName(QStringLiteral("lbl") + f.field);
            grid->addWidget(label, row, col * 2);
        }
        grid->addWidget(control, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    }
    // The height follows the finished rows: contact records end with row at 5, which gives 200 + 5
    // * 34 = 370.
    resize(620, 200 + row * 34);
}

// Gives null for a field that has no control on this form; focusField and the binding in IniForm
// rely on that to skip it.
QWidget* TfrmClientRecordEdit::Control(const QString& field) const { return m_controls.value(field.toLower()); }

// Fills the lookups of this kind's fields, with one data set per sort of list, owned by the form
// and kept in m_lists for later calls. Errors of the database go up to IniForm, which reports
// them.
void TfrmClientRecordEdit::openLists() {
    Connection& c = RecordConnection();
    // The persons are those of the record's client: the one handed over for
    // a new record, the row's own otherwise.
    QString client = strClientNo;
    // The row's own client counts only once the record is open and has a ClientNo column;
    // otherwise the client handed over stays in use.
    if (intEdit != 1 && dtsBaseInfo->isActive() && dtsBaseInfo->hasField(QStringLiteral("ClientNo")))
        client = dtsBaseInfo->text(QStringLiteral("ClientNo"));
    // Kept for the save handler, which gives a following new record the same client.
    strClientNo = client;
    struct ListDef {
        L lookup;
        const char* sql;
        const char* key;
        const char* shown;
    };
    // The contact persons' query is the only one with a parameter, so it is opened by a branch of
    // its own below. The operators leave out users who are stopped.
    static const ListDef defs[] = {
        {L::ContactMeans, "SELECT CMeansNo, CMeansName FROM KHContactMeans ORDER BY CMeansNo", "CMeansNo",
         "CMeansName"},
        {L::ContactKinds, "SELECT CKindNo, CKindNAme FROM KHContactKind ORDER BY CKindNo", "CKindNo", "CKindNAme"},
        {L::ContactPersons, "SELECT LinkManNo, LinkManName FROM KHContactMan WHERE ClientNo = ? ORDER BY LinkManCode",
         "LinkManNo", "LinkManName"},
        {L::Operators, "SELECT UserNo, UserName FROM JBUser WHERE COALESCE(StopFlag, 0) = 0 ORDER BY UserCode",
         "UserNo", "UserName"},
        {L::VisitTypes, "SELECT InteviewTypeNo, InteviewTypeName FROM KHBInterviewType ORDER BY InteviewTypeNo",
         "InteviewTypeNo", "InteviewTypeName"},
        {L::ChanceLevels, "SELECT ChanceLevelNo, ChanceLeveName FROM KHBChanceLevel ORDER BY ChanceLevelNo",
         "ChanceLevelNo", "ChanceLeveName"},
    };
    for (const RecordField& f : m_kind.fields) {
        if (f.control != C::Lookup) continue;
        for (const ListDef& d : defs) {
            if (d.lookup != f.lookup) continue;
            DataSet* list = m_lists.value(f.lookup);
            if (!list) {
                list = new DataSet(this);
                m_lists.insert(f.lookup, list);
            }
            // The persons depend on the client, so their list is read again at each call. The
            // other lists are the same for every client and are read only while they are not open.
            if (f.lookup == L::ContactPersons)
                list->open(c, QString::fromLatin1(d.sql), QVariantList{client});
            else if (!list->isActive())
                list->open(c, QString::fromLatin1(d.sql));
            static_cast<TsuiDBLookupCombo*>(Control(f.field))
                ->setListSource(list, QString::fromLatin1(d.key), QString::fromLatin1(d.shown));
        }
    }
}

// The base form runs first because everything here needs dtsBaseInfo open; if it is not, the form
// is left unbound. Controls are bound before the lists are opened, and the focus is set last, when
// the controls have been enabled or disabled.
void TfrmClientRecordEdit::IniForm() {
    TfrmRootClientSet::IniForm();
    if (!dtsBaseInfo->isActive()) return;
    for (const RecordField& f : m_kind.fields)
        if (auto* control = dynamic_cast<DataAwareControl*>(Control(f.field)))
            control->setDataField(dtsBaseInfo, f.field);
    try {
        openLists();
    } catch (const DbError& e) {
        // A list that cannot be read is reported, but the form goes on: the record is already
        // bound and the remaining setup still runs.
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
    // Only a new contact starts with today's date; the other kinds leave their dates to the user.
    if (intEdit == 1 && m_kind.table == QLatin1String("KHContact"))
        dtsBaseInfo->setValue(QStringLiteral("ContactDate"), QDate::currentDate());
    SetEditControlsEnabled();
    focusField(m_kind.firstField);
}

void TfrmClientRecordEdit::focusField(const QString& field) {
    if (QWidget* w = Control(field)) w->setFocus();
}

// Stops at the first missing field, shows its message and puts the focus there. A contact lacking
// both its means and its content is told about the means first, as that field comes earlier in the
// kind.
bool TfrmClientRecordEdit::checkRequired() {
    // What was typed into the control that still has the focus must reach the data set first, or
    // the check below would judge the old value.
    CommitControlEdits();
    for (const RecordField& f : m_kind.fields) {
        if (f.missingText.isEmpty()) continue;
        bool empty;
        // A lookup is judged by the text it shows, not by the key in the row; the other controls
        // are judged by the stored value. Blanks alone count as empty in both cases.
        if (f.control == C::Lookup)
            empty = static_cast<TsuiDBLookupCombo*>(Control(f.field))->currentText().trimmed().isEmpty();
        else
            empty = dtsBaseInfo->text(f.field).trimmed().isEmpty();
        if (empty) {
            ShowInfo(f.missingText);
            focusField(f.field);
            return false;
        }
    }
    return true;
}

void TfrmClientRecordEdit::suibtSaveClick() {
    // The button's state is tested here as well, so a call that does not come from a click cannot
    // save while saving is disabled.
    if (!suibtSave->isEnabled() || !dtsBaseInfo->isActive()) return;
    if (!checkRequired()) return;
    // A new row does not know its client yet and gets it here, before the save. For an existing
    // row it is the other way round: the row says which client strClientNo means.
    if (intEdit == 1)
        dtsBaseInfo->setValue(QStringLiteral("ClientNo"), strClientNo);
    else
        strClientNo = dtsBaseInfo->text(QStringLiteral("ClientNo"));
    try {
        SaveRecord();
    } catch (const std::exception& e) {
        // A lost connection that has already been reported gets no second message.
        if (!ReportedAsLostConnection(e))
            ShowError(SaveFailureText(e, QStringLiteral("保存失败，已存在相同编号")));
        focusField(m_kind.failureField);
        // Puts the record back into editing, so the user can correct the entry and save again in
        // the same window. Returning here also keeps the success message and the closing from
        // running.
        dtsBaseInfo->edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    // The next record belongs to the same client, so ClientNo is written again into the row
    // AddData has started, and typing resumes in the first field.
    if (m_kind.continueBox && suichkContinue->isChecked()) {
        AddData();
        dtsBaseInfo->setValue(QStringLiteral("ClientNo"), strClientNo);
        focusField(m_kind.firstField);
    } else if (!m_kind.staysOpen) {
        close();
    }
}

// ---- the sale chance ---------------------------------------------------------------------

TfrmKHSaleChance::TfrmKHSaleChance(QWidget* owner) : TfrmClientRecordEdit(ClientRecordKindOf("KHSaleChance"), owner) {
    // The lines have their own data set beside dtsBaseInfo. The form owns it, and SaveDetails
    // writes its rows with its own statements.
    dtsDetail = new DataSet(this);
    dbgDetail = new DataGrid(pnlBody);
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    dbgDetail->setDataSet(dtsDetail);
    // The read-only columns are those the user must not type: the cost price and the name come
    // from the picked goods, and the cost amount and the difference are calculated.
    GridColumn cPrice = GridColumn::forField(QStringLiteral("CPrice"), QStringLiteral("成本价"), 80);
    cPrice.readOnly = true;
    GridColumn cAmount = GridColumn::forField(QStringLiteral("CAmount"), QStringLiteral("成本金额"), 90);
    cAmount.readOnly = true;
    GridColumn diff = GridColumn::forField(QStringLiteral("DiffAmount"), QStringLiteral("报价差额"), 90);
    diff.readOnly = true;
    // This total adds up the column that the save handler sums into the chance's own DiffAmount.
    diff.footer = FooterKind::Sum;
    GridColumn name = GridColumn::forField(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 150);
    name.readOnly = true;
    dbgDetail->setColumns({name, cPrice,
                           GridColumn::forField(QStringLiteral("Quantity"), QStringLiteral("数量"), 70), cAmount,
                           GridColumn::forField(QStringLiteral("WePrice"), QStringLiteral("我方报价|单价"), 80),
                           GridColumn::forField(QStringLiteral("WeAmount"), QStringLiteral("我方报价|金额"), 90),
                           GridColumn::forField(QStringLiteral("ClientPrice"), QStringLiteral("客户报价|单价"), 80),
                           GridColumn::forField(QStringLiteral("ClientAmount"), QStringLiteral("客户报价|金额"), 90),
                           diff, GridColumn::forField(QStringLiteral("Memo"), QStringLiteral("备注"), 120)});
    // The stretch factor gives the grid the height left over by the fields when the window grows.
    static_cast<QBoxLayout*>(pnlBody->layout())->addWidget(dbgDetail, 1);
    auto* menu = new QMenu(dbgDetail);
    QAction* add = menu->addAction(QStringLiteral("新增"));
    add->setObjectName(QStringLiteral("NAddLine"));
    QAction* del = menu->addAction(QStringLiteral("删除行"));
    del->setObjectName(QStringLiteral("NDeleteLine"));
    dbgDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgDetail, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(dbgDetail->mapToGlobal(p)); });
    connect(add, &QAction::triggered, this, [this] { PickGoods(); });
    connect(del, &QAction::triggered, this, [this] { DeleteLine(); });
    // A double click on the name always adds another line through PickGoods; it does not exchange
    // the goods of the line that was clicked.
    connect(dbgDetail, &DataGrid::cellDoubleClicked, this, [this](int, int column) {
        if (dbgDetail->column(column).fieldName.compare(QLatin1String("GoodsName"), Qt::CaseInsensitive) == 0)
            PickGoods();
    });
    // Edits in the grid and values set by code are both meant to pass here, which is why
    // onLineChanged has to guard against its own writes.
    dtsDetail->addFieldHook([this](DataSet& ds, int field) { onLineChanged(ds.field(field).name); });
    // Comes after the base constructor and so replaces the size calculated there, which does not
    // allow for the grid.
    resize(860, 560);
}

void TfrmKHSaleChance::IniForm() {
    TfrmClientRecordEdit::IniForm();
    // The left join keeps a line in the grid even when its goods are no longer in JBGoods; code
    // and name are then empty.
    const QString sql = QStringLiteral(
        "SELECT a.*, b.GoodsCode, b.GoodsName FROM KHSaleChanceDetail a LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo "
        "WHERE a.SaleChanceNo = ?");
    try {
        // A new chance has no key to look up, but the data set must still be open with its
        // columns, because AddGoods refuses to work on one that is not.
        dtsDetail->open(RecordConnection(), sql, QVariantList{intEdit == 1 ? QString() : strKeyValue});
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        return;
    }
    MaskCostPrice(*dbgDetail, RecordConnection(), {QStringLiteral("CPrice"), QStringLiteral("CAmount")});
    // Only the display is cut to two places; the data set keeps the four places RecalcChanceLine
    // gives the cost amount.
    dbgDetail->setFieldDisplayFormat(QStringLiteral("CPrice"), QStringLiteral("0.00"));
    dbgDetail->setFieldDisplayFormat(QStringLiteral("CAmount"), QStringLiteral("0.00"));
    dbgDetail->setReadOnly(intEdit == 3);
}

// Carries a change in one cell through RecalcChanceLine into the rest of the line. Changes of
// other fields, such as the memo or the cost price, end at the first test, and input is read only
// after ChanceLineInputOf has set it.
void TfrmKHSaleChance::onLineChanged(const QString& field) {
    ChanceLineInput input;
    if (m_recalculating || !ChanceLineInputOf(field, &input)) return;
    // Without this flag the values written below would count as fresh input. An amount of 100 for
    // a quantity of 30000 gives the price 0.003333; taking that price as input would turn the
    // amount into 99.99.
    m_recalculating = true;
    DataSet& d = *dtsDetail;
    // The values follow the order of the members in ChanceLine. All of them are Decimal, so the
    // compiler would not notice two that changed places.
    ChanceLine line{d.asDecimal("CPrice"),     d.asDecimal("Quantity"),    d.asDecimal("CAmount"),
                    d.asDecimal("WePrice"),    d.asDecimal("WeAmount"),    d.asDecimal("ClientPrice"),
                    d.asDecimal("ClientAmount"), d.asDecimal("DiffAmount")};
    RecalcChanceLine(line, input);
    // Values are written as decimal text, not as floating-point numbers, which could shift the
    // last places. Quantity and CPrice are not written back, since no input changes them.
    const auto put = [&](const char* name, Decimal v) { d.setValue(QString::fromLatin1(name), v.toString()); };
    put("CAmount", line.cAmount);
    put("WePrice", line.wePrice);
    put("WeAmount", line.weAmount);
    put("ClientPrice", line.clientPrice);
    put("ClientAmount", line.clientAmount);
    put("DiffAmount", line.diffAmount);
    m_recalculating = false;
}

// Returns false and adds nothing when the lines are not open, when the form only shows the record
// (intEdit 3), or when the goods are already on a line: each goods number may appear once per
// chance.
bool TfrmKHSaleChance::AddGoods(const QString& goodsNo, const QString& goodsCode, const QString& goodsName,
                                const QVariant& costPrice) {
    if (!dtsDetail->isActive() || intEdit == 3) return false;
    for (int i = 0; i < dtsDetail->rowCount(); ++i)
        if (dtsDetail->valueAt(i, QStringLiteral("GoodsNo")).toString() == goodsNo) {
            ShowInfo(QStringLiteral("已存在该商品！"));
            return false;
        }
    dtsDetail->append();
    dtsDetail->setValue(QStringLiteral("GoodsNo"), goodsNo);
    dtsDetail->setValue(QStringLiteral("GoodsCode"), goodsCode);
    dtsDetail->setValue(QStringLiteral("GoodsName"), goodsName);
    // The cost price does not recalculate the line by itself, so it is set before the quantity,
    // whose change does. With quantity 0 the amounts and the difference start at 0.
    dtsDetail->setValue(QStringLiteral("CPrice"), costPrice);
    dtsDetail->setValue(QStringLiteral("Quantity"), 0);
    dtsDetail->post();
    return true;
}

// The cost price is copied into the line when the goods are picked and stored with it, so the line
// does not follow later price changes of the goods. A lookup that returns false adds no line.
void TfrmKHSaleChance::PickGoods() {
    if (dbgDetail->isReadOnly() || intEdit == 3) return;
    DataSet goods;
    if (!LookupGoods(QStringLiteral("GoodsName"), QString(), Condition(), goods)) return;
    AddGoods(goods.text(QStringLiteral("GoodsNo")), goods.text(QStringLiteral("GoodsCode")),
             goods.text(QStringLiteral("GoodsName")), goods.value(QStringLiteral("CostPrice")));
}

// Takes the line out of the data set only; the stored row goes when SaveDetails rewrites the
// lines, so closing without saving leaves it in the database.
void TfrmKHSaleChance::DeleteLine() {
    if (intEdit == 3 || !dtsDetail->isActive() || dtsDetail->currentRow() < 0) return;
    dtsDetail->remove();
}

// A change to the lines alone also counts, even when no field of the chance itself was touched.
bool TfrmKHSaleChance::HasUnsavedChanges() const {
    if (TfrmClientRecordEdit::HasUnsavedChanges()) return true;
    return dtsDetail->isActive() && dtsDetail->isModified();
}

// Follows the order of the general save handler, but finishes the lines and their sum first, since
// DiffAmount is part of the row SaveRecord writes. It closes after each successful save.
void TfrmKHSaleChance::suibtSaveClick() {
    if (!suibtSave->isEnabled() || !dtsBaseInfo->isActive()) return;
    if (!checkRequired()) return;
    if (intEdit == 1) dtsBaseInfo->setValue(QStringLiteral("ClientNo"), strClientNo);
    // A line still being edited is posted first, so that its values are among the rows summed here
    // and written by SaveDetails.
    if (dtsDetail->isActive() && dtsDetail->state() != DataSetState::Browse) dtsDetail->post();
    // The chance's difference is the sum of its lines, when it has lines.
    bool any = false;
    Decimal sum;
    for (int i = 0; i < dtsDetail->rowCount(); ++i) {
        if (dtsDetail->valueAt(i, QStringLiteral("GoodsNo")).toString().isEmpty()) continue;
        any = true;
        sum += Decimal::fromVariant(dtsDetail->valueAt(i, QStringLiteral("DiffAmount")));
    }
    // Lines with differences of 12.5 and -2.5 store 10, replacing whatever was typed in the field.
    // A chance without goods lines keeps the typed value.
    if (any) dtsBaseInfo->setValue(QStringLiteral("DiffAmount"), sum.toString());
    try {
        SaveRecord();
    } catch (const std::exception& e) {
        if (!ReportedAsLostConnection(e))
            ShowError(SaveFailureText(e, QStringLiteral("保存失败，已存在相同编号")));
        focusField(m_kind.failureField);
        dtsBaseInfo->edit();
        return;
    }
    // The lines were written by separate statements, so the data set has to be told that its rows
    // are stored. This must come before close, or HasUnsavedChanges could still report them as
    // changed.
    dtsDetail->acceptChanges();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    close();
}

void TfrmKHSaleChance::SaveDetails(Connection& c) {
    // The chance's lines are replaced as a whole, also when every line was
    // removed; lines without goods are left out.
    c.exec(QStringLiteral("DELETE FROM KHSaleChanceDetail WHERE SaleChanceNo = ?"), {strKeyValue});
    // Prepared once and executed for each line; every value is bound anew in the loop, so nothing
    // carries over from the line before.
    QSqlQuery insert = c.prepare(QStringLiteral(
        "INSERT INTO KHSaleChanceDetail(SaleChanceNo, GoodsNo, CPrice, Quantity, CAmount, WePrice, WeAmount, "
        "ClientPrice, ClientAmount, DiffAmount, Memo) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < dtsDetail->rowCount(); ++i) {
        const QString goods = dtsDetail->valueAt(i, QStringLiteral("GoodsNo")).toString();
        if (goods.isEmpty()) continue;
        insert.bindValue(0, strKeyValue);
        insert.bindValue(1, goods);
        // Positions 0 and 1 hold the keys, the eight numbers take 2 to 9, and k ends at 10 for the
        // memo. The names in the loop must keep the order of the column list above.
        int k = 2;
        for (const char* f : {"CPrice", "Quantity", "CAmount", "WePrice", "WeAmount", "ClientPrice", "ClientAmount",
                              "DiffAmount"})
            insert.bindValue(k++, Decimal::fromVariant(dtsDetail->valueAt(i, QString::fromLatin1(f))).toString());
        insert.bindValue(k, dtsDetail->valueAt(i, QStringLiteral("Memo")));
        c.execPrepared(insert);
    }
}

// ---- the end of cooperation ---------------------------------------------------------------

TfrmKHStop::TfrmKHStop(QWidget* owner) : TfrmClientRecordEdit(ClientRecordKindOf("KHStop"), owner) {}

// The client is taken from the record's row, where the save handler has put it for a new record.
// Saving an existing record sets the flag again, which changes nothing if the client is still
// stopped.
void TfrmKHStop::SaveDetails(Connection& c) {
    // The client stops with the record, in the same transaction.
    c.exec(QStringLiteral("UPDATE JBClient SET StopFlag = 1 WHERE ClientNo = ?"),
           {dtsBaseInfo->text(QStringLiteral("ClientNo"))});
}
