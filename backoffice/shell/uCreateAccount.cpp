/*
 * Runs a two-page dialog: the first page creates an account, the second edits an account's
 * options. suibtNextClick checks the names, builds a NewAccountRequest, creates the account and,
 * if the user agrees, switches the same dialog to the options page. loadOptions reads the stored
 * options into m_options and the widgets, and suibtOKClick copies the widgets back over m_options
 * and saves them. When the saved account is the one in use, RefreshAccountSet also updates the
 * shared globals.
 */
#include "backoffice/shell/uCreateAccount.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/StartupRoutines.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/ui/uProgressForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(88);
    return b;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// A radio group whose buttons carry the values 0..n-1.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QButtonGroup** group, QWidget* extra = nullptr) {
    // The group is a child of the box and is destroyed with it. The optional extra widget goes
    // below the buttons, and the layout moves it into the box whatever parent it had before.
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    (*group)->setObjectName(QLatin1String(name) + QStringLiteral("Buttons"));
    // The id of a button is its position in items, and that id is what the options store.
    // Reordering or inserting captions would therefore change the meaning of saved values.
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(QLatin1String(name) + QString::number(i));
        (*group)->addButton(r, i);
        layout->addWidget(r);
    }
    if (extra) layout->addWidget(extra);
    return box;
}

QWidget* multiplierRow(QWidget* parent, QLineEdit** edit, const char* name) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(20, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("X"), w));
    *edit = new QLineEdit(w);
    (*edit)->setObjectName(QLatin1String(name));
    (*edit)->setMaximumWidth(70);
    // The validator limits typing to 0 to 1000 with at most four decimals, without exponent
    // notation. It does not check texts put in by setText. The edit owns it.
    auto* v = new QDoubleValidator(0, 1000, 4, *edit);
    v->setNotation(QDoubleValidator::StandardNotation);
    (*edit)->setValidator(v);
    l->addWidget(*edit);
    l->addStretch();
    return w;
}

// Sets a box without emitting toggled, then restores the earlier blocking state instead of simply
// unblocking, so a caller that had already blocked the signals keeps them blocked.
void checkSilently(QCheckBox* box, bool on) {
    const bool blocked = box->blockSignals(true);
    box->setChecked(on);
    box->blockSignals(blocked);
}
} // namespace

// Builds both pages whatever the start page is, because a creation can move on to the options page
// in the same dialog. The page argument only selects the first page shown and the initial size.
TfrmCreateAccount::TfrmCreateAccount(QWidget* owner, int page)
    : TfrmRootDialog(owner, QStringLiteral("frmCreateAccount")) {
    setWindowTitle(QStringLiteral("帐套选项"));
    // The creation page also serves the start-up before anyone logged in; the
    // administrator test of the showing guards both pages.
    blnSkipRightsCheck = true;
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);

    // ---- creation page
    auto* create = new QWidget;
    create->setObjectName(QStringLiteral("TabSheet1"));
    auto* cl = new QVBoxLayout(create);
    auto* form = new QFormLayout;
    suiedtAccountName = new QLineEdit(create);
    suiedtAccountName->setObjectName(QStringLiteral("suiedtAccountName"));
    suiedtAccountName->setMaxLength(100);
    suiedtDBName = new QLineEdit(create);
    suiedtDBName->setObjectName(QStringLiteral("suiedtDBName"));
    suiedtDBName->setMaxLength(63);
    form->addRow(new QLabel(QStringLiteral("帐套名称"), create), suiedtAccountName);
    form->addRow(new QLabel(QStringLiteral("数据库名称"), create), suiedtDBName);
    cl->addLayout(form);
    auto* kind = new QHBoxLayout;
    suichkEmpty = new QRadioButton(QStringLiteral("正式数据"), create);
    suichkEmpty->setObjectName(QStringLiteral("suichkEmpty"));
    // The two radio buttons exclude each other because they share a parent. The check box beside
    // them is independent, and when ticked it overrides their choice in suibtNextClick.
    suichkEmpty->setChecked(true);
    suichkDemo = new QRadioButton(QStringLiteral("演示数据"), create);
    suichkDemo->setObjectName(QStringLiteral("suichkDemo"));
    suichkVista = makeCheck(create, "suichkVista", QStringLiteral("Vista 操作系统"));
    kind->addWidget(suichkEmpty);
    kind->addWidget(suichkDemo);
    kind->addStretch();
    kind->addWidget(suichkVista);
    cl->addLayout(kind);
    auto* note = new QLabel(create);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#7f7f7f;"));
    note->setText(QStringLiteral("创建帐套时必须在服务器上进行，请确认。") + "\n" +
                  QStringLiteral("帐套名和数据库名首个字符必须是字母。") + "\n" +
                  QStringLiteral("数据库名请尽量使用英文名称。") + "\n" +
                  QStringLiteral("演示数据用于对本版本的演示，正式数据用于正式使用。"));
    cl->addWidget(note);
    cl->addStretch();
    auto* cb = new QHBoxLayout;
    cb->addStretch();
    suibtNext = makeButton(create, "suibtNext", QStringLiteral("下一步"));
    auto* cancel1 = makeButton(create, "suibtCancel", QStringLiteral("取消"));
    cb->addWidget(suibtNext);
    cb->addWidget(cancel1);
    cl->addLayout(cb);
    PageControl1->addWidget(create);

    // ---- options page
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("TabSheet2"));
    auto* ol = new QVBoxLayout(options);
    auto* grid = new QGridLayout;
    suidbchkMiStorage = makeCheck(options, "suidbchkMiStorage", QStringLiteral("允许负库存"));
    suidbUsesOA = makeCheck(options, "suidbUsesOA", QStringLiteral("启用OA信息管理"));
    suidbchkUCostSale = makeCheck(options, "suidbchkUCostSale", QStringLiteral("允许低于成本销售"));
    suidbchkPrintPrivew = makeCheck(options, "suidbchkPrintPrivew", QStringLiteral("打印单前需预览"));
    // The caption says that colour and size groups are not used, although the widget and the
    // option field are named after a birthday alarm. The birthday reminder itself is the day count
    // in suidbeBDay.
    suidbchkBirthAlarm = makeCheck(options, "suidbchkBirthAlarm", QStringLiteral("不启用颜色尺码组管理"));
    suidbchkPosFlag = makeCheck(options, "suidbchkPosFlag", QStringLiteral("Pos帐套"));
    grid->addWidget(suidbchkMiStorage, 0, 0);
    grid->addWidget(suidbUsesOA, 0, 1);
    grid->addWidget(suidbchkUCostSale, 1, 0);
    grid->addWidget(suidbchkPrintPrivew, 1, 1);
    grid->addWidget(suidbchkBirthAlarm, 2, 0);
    grid->addWidget(suidbchkPosFlag, 2, 1);
    ol->addLayout(grid);

    auto* numbers = new QFormLayout;
    suicmbGetBillType = new QComboBox(options);
    suicmbGetBillType->setObjectName(QStringLiteral("suicmbGetBillType"));
    // The index of the entry is saved as getBillType, so the order of the entries is part of the
    // stored data. Index 1 is the one that shows the number length.
    suicmbGetBillType->addItems({QStringLiteral("日期+流水型"), QStringLiteral("流水线型"), QStringLiteral("手工输入")});
    suiOrderNo = new QSpinBox(options);
    suiOrderNo->setObjectName(QStringLiteral("suiOrderNo"));
    suiOrderNo->setRange(1, 12);
    lblOrderNo = new QLabel(QStringLiteral("流水号长度"), options);
    lblOrderNo->setObjectName(QStringLiteral("lblOrderNo"));
    suicmbStoreType = new QComboBox(options);
    suicmbStoreType->setObjectName(QStringLiteral("suicmbStoreType"));
    suicmbStoreType->addItems(
        {QStringLiteral("加权平均"), QStringLiteral("先进先出"), QStringLiteral("后进先出"), QStringLiteral("最后进价")});
    // This combo box is hidden and in no layout, but loadOptions still sets it and suibtOKClick
    // still reads it. It carries the stored costing method through a save.
    suicmbStoreType->hide();
    suidbeBDay = new QSpinBox(options);
    suidbeBDay->setObjectName(QStringLiteral("suidbeBDay"));
    suidbeBDay->setRange(0, 365);
    suidbeBDay->setSuffix(QStringLiteral(" 天"));
    numbers->addRow(new QLabel(QStringLiteral("取单号方式"), options), suicmbGetBillType);
    numbers->addRow(lblOrderNo, suiOrderNo);
    numbers->addRow(new QLabel(QStringLiteral("生日提前几天提醒"), options), suidbeBDay);
    ol->addLayout(numbers);

    auto* prices = new QHBoxLayout;
    // The multiplier names cross over: the sale group holds suiCPriceY, saved as cPriceY, and the
    // purchase group below holds suiCpriceX, saved as cPriceX.
    prices->addWidget(radioGroup(options, "suiSaleGetType", QStringLiteral("销售取价方式"),
                                 {QStringLiteral("销售参考价"), QStringLiteral("客户最近销售价"),
                                  QStringLiteral("客户级别价格"), QStringLiteral("成本价"), QStringLiteral("客户级别折扣")},
                                 &suiSaleGetType, multiplierRow(options, &suiCPriceY, "suiCPriceY")));
    prices->addWidget(radioGroup(options, "suiBuyGetType", QStringLiteral("进货取价方式"),
                                 {QStringLiteral("进货参考价"), QStringLiteral("供应商最近进价"),
                                  QStringLiteral("供应商级别价格"), QStringLiteral("成本价")},
                                 &suiBuyGetType, multiplierRow(options, &suiCpriceX, "suiCpriceX")));
    ol->addLayout(prices);
    ol->addStretch();
    auto* ob = new QHBoxLayout;
    ob->addStretch();
    suibtOK = makeButton(options, "suibtOK", QStringLiteral("确定"));
    auto* cancel2 = makeButton(options, "suibtCancel2", QStringLiteral("取消"));
    ob->addWidget(suibtOK);
    ob->addWidget(cancel2);
    ol->addLayout(ob);
    PageControl1->addWidget(options);

    connect(suibtNext, &QPushButton::clicked, this, &TfrmCreateAccount::suibtNextClick);
    connect(cancel1, &QPushButton::clicked, this, &TfrmCreateAccount::reject);
    connect(suibtOK, &QPushButton::clicked, this, &TfrmCreateAccount::suibtOKClick);
    connect(cancel2, &QPushButton::clicked, this, &TfrmCreateAccount::reject);
    // toggled fires for setChecked as well as for clicks, so code that sets this box must use
    // checkSilently to avoid the query and messages of the handler.
    connect(suidbchkPosFlag, &QCheckBox::toggled, this, &TfrmCreateAccount::suidbchkPosFlagClick);
    connect(suicmbGetBillType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TfrmCreateAccount::suicmbGetBillTypeChange);
    setPage(page);
    resize(page == TabSheet2 ? QSize(600, 470) : QSize(460, 300));
}

void TfrmCreateAccount::setPage(int page) { PageControl1->setCurrentIndex(page); }
int TfrmCreateAccount::page() const { return PageControl1->currentIndex(); }

// Clears the results of an earlier showing, then decides whether the user may go on. A refused
// user gets the message and the dialog is rejected before the base class FormShow runs.
void TfrmCreateAccount::FormShow() {
    AccountName.clear();
    DBName.clear();
    CreatedAccountNo = 0;
    // An open account: only its administrators may create accounts or change
    // options. At start-up, before any log-in, anyone may create one.
    m_notAdmin = false;
    // The test needs an account name, an open connection and a logged-in operator. If one of them
    // is missing, m_notAdmin stays false and the dialog opens.
    if (!strAccountDB.isEmpty() && MainConnection().isOpen() && !strCurUserCode.isEmpty()) {
        try {
            m_notAdmin = !IsSystemAdmin(MainConnection(), strCurUserCode);
        } catch (const DbError&) {
            // A failed query counts as not being an administrator, so a database error refuses
            // entry.
            m_notAdmin = true;
        }
    }
    if (m_notAdmin) {
        ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
        // Queued, so the rejection runs from the event loop after this method has returned and not
        // in the middle of the showing.
        QMetaObject::invokeMethod(this, &TfrmCreateAccount::reject, Qt::QueuedConnection);
        return;
    }
    TfrmRootDialog::FormShow();
    TranslateComboBox(suicmbGetBillType);
    TranslateComboBox(suicmbStoreType);
    // Attaching a database file has no PostgreSQL counterpart.
    if (MainConnection().isPostgres()) {
        // The box starts unticked, so disabling it keeps the user from reaching the attach branch
        // of suibtNextClick.
        suichkVista->setEnabled(false);
        suichkVista->setToolTip(AttachNotOnServerText());
    }
}

void TfrmCreateAccount::IniForm() {
    TfrmRootDialog::IniForm();
    // Opened directly on the options page, the dialog edits the account in use with its stored
    // values. After a creation, suibtNextClick calls loadOptions itself with the new account
    // number.
    if (page() == TabSheet2) loadOptions(intAccountNo, false);
}

void TfrmCreateAccount::loadOptions(int accountNo, bool birthAlarmOn) {
    try {
        m_options = ReadAccountOptions(MsdbConnection(), accountNo);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    // For a newly created account the option is switched on in m_options and in the box only. It
    // reaches the database when the user confirms the options page with OK.
    if (birthAlarmOn) m_options.birthAlarm = true;
    const AccountOptions& o = m_options;
    suidbchkMiStorage->setChecked(o.minusStorage);
    suidbUsesOA->setChecked(o.useOA);
    suidbchkUCostSale->setChecked(o.underCostSale);
    suidbchkPrintPrivew->setChecked(o.printPreview);
    suidbchkBirthAlarm->setChecked(o.birthAlarm);
    // Loading a POS account with plain setChecked would run suidbchkPosFlagClick as if the user
    // had ticked the box.
    checkSilently(suidbchkPosFlag, o.posFlag == 1);
    suidbeBDay->setValue(o.alarmBeforeDay);
    suiCpriceX->setText(o.cPriceX);
    suiCPriceY->setText(o.cPriceY);
    // button() returns null for a number without a button, and the selection then stays as it was.
    // Valid ids are 0 to 4 here and 0 to 3 for the purchase group.
    if (auto* b = suiSaleGetType->button(o.sGetPriceType)) b->setChecked(true);
    if (auto* b = suiBuyGetType->button(o.buyPriceType)) b->setChecked(true);
    // A stored length of 0 or less becomes 4, and the spin box limits the rest to its range of 1
    // to 12, so 20 would show as 12.
    suiOrderNo->setValue(o.orderNoLength > 0 ? o.orderNoLength : 4);
    // Out-of-range values are moved to the nearest entry: -1 selects index 0 and 7 selects index
    // 3. The next line does the same with an upper limit of 2.
    suicmbStoreType->setCurrentIndex(qBound(0, o.storageCountType, 3));
    suicmbGetBillType->setCurrentIndex(qBound(0, o.getBillType, 2));
    // setCurrentIndex emits nothing when the index does not change. The combo box starts at 0, so
    // with a stored 0 the length row would stay visible without this direct call.
    suicmbGetBillTypeChange(suicmbGetBillType->currentIndex());
}

void TfrmCreateAccount::suicmbGetBillTypeChange(int index) {
    suiOrderNo->setVisible(index == 1);
    lblOrderNo->setVisible(index == 1);
}

// Returns true only when the check ran and found nothing wrong; a database error is reported and
// counts as a refusal.
bool TfrmCreateAccount::CheckAccount(const QString& accountName, const QString& dbName) {
    AccountNameCheck check;
    try {
        check = CheckAccountNames(MsdbConnection(), accountName, dbName);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    if (check.ok()) return true;
    ShowInfo(check.message);
    QLineEdit* edit = check.field == AccountNameField::AccountName ? suiedtAccountName : suiedtDBName;
    edit->setFocus();
    edit->selectAll();
    return false;
}

// Passes the names on to UpdateAccountInp and catches nothing, so a DbError reaches the caller,
// unlike in CheckAccount.
bool TfrmCreateAccount::insetToAccount(const QString& accountName, const QString& dbName,
                                       const QString& dataFolder) {
    return UpdateAccountInp(MsdbConnection(), accountName, dbName, dataFolder);
}

void TfrmCreateAccount::suibtNextClick() {
    // Trimmed once here, so the names that are checked are exactly the names that are created.
    const QString accountName = suiedtAccountName->text().trimmed();
    const QString dbName = suiedtDBName->text().trimmed();
    if (!CheckAccount(accountName, dbName)) return;

    NewAccountRequest request;
    request.accountName = accountName;
    request.dbName = dbName;
    request.source = suichkDemo->isChecked() ? AccountSource::Demo : AccountSource::Template;
    // Unattended mode 2 comes first: it replaces the template or demonstration choice with New.dat
    // and skips the attach branch even when that box is ticked.
    if (intUnattendedMode == 2) {
        request.source = AccountSource::Backup;
        request.backupFile = DataFolder() + QStringLiteral("/New.dat");
    } else if (suichkVista->isChecked()) {
        // An existing database file of the embedded engine in the Data folder.
        const QStringList files = QDir(DataFolder() + QStringLiteral("/Data"))
                                      .entryList({QStringLiteral("*.MDF"), QStringLiteral("*.mdf")}, QDir::Files);
        if (files.isEmpty()) {
            ShowError(QStringLiteral("数据库MDF或LDF文件不存在"));
            return;
        }
        const QString dataFile = DataFolder() + QStringLiteral("/Data/") + files.first();
        // The new database may not have the same name as the file, ignoring case. With Shop.mdf as
        // the first file found, the database name shop is refused.
        if (QFileInfo(dataFile).completeBaseName().compare(dbName, Qt::CaseInsensitive) == 0) {
            ShowError(TranslateText(QStringLiteral("数据库名不能为")) + dataFile);
            return;
        }
        request.source = AccountSource::Attach;
        request.dataFile = dataFile;
    }

    auto* progress = new TfrmProgressForm(this);
    progress->show();
    // CreateAccount below runs synchronously and holds up the event loop, so the form is painted
    // at once and does not wait for a paint event.
    progress->repaint();
    SendProgressStep(progress, 20);
    AccountRow created;
    try {
        created = CreateAccount(MsdbConnection(), request, UpgradePackagePath());
    } catch (const DbError& e) {
        // The progress form is removed before a message appears, so it does not stay on screen
        // behind it. The success path deletes it before its question for the same reason.
        delete progress;
        if (!ReportedAsLostConnection(e))
            ShowError(TranslateText(QStringLiteral("创建帐套失败！原因：")) + e.message());
        return;
    }
    SendProgressStep(progress, 50);
    // The results are set before the options question. If the user then cancels the options page,
    // the dialog is rejected although the account exists, so callers should look at these fields
    // and not only at the dialog result.
    AccountName = created.accountName;
    DBName = created.dbName;
    CreatedAccountNo = created.accountNo;
    delete progress;
    if (!AskYesNo(TranslateText(QStringLiteral("创建帐套成功！")) + "\n\r" +
                  TranslateText(QStringLiteral("是否设置该帐套参数选项目？")))) {
        accept();
        return;
    }
    setPage(TabSheet2);
    // resize is held within the minimum and maximum sizes. The old limits are therefore lifted
    // first, and the new size is fixed only after the resize.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(600, 470);
    setFixedSize(size());
    // Replaces m_options with those of the new account, so OK on this page saves to that account
    // and not to the one in use.
    loadOptions(created.accountNo, true);
}

// Reacts to the user's change of the POS box; nothing is stored until OK. Ticking it is undone
// when another POS account exists, while clearing it only shows a warning.
void TfrmCreateAccount::suidbchkPosFlagClick(bool checked) {
    if (checked) {
        bool other = false;
        try {
            other = OtherPosAccountExists(MsdbConnection(), m_options.accountNo);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
        }
        if (other) {
            ShowInfo(TranslateText(QStringLiteral("发现服务器有一个帐套被设置为POS帐套，一台服务器只允许一个帐套为POS帐套！")) +
                     "\r\n" + TranslateText(QStringLiteral("如果要想把该帐套设置为POS帐套，请先取消其他POS帐套。")));
            // Cleared silently, because a normal setChecked(false) would call this handler again
            // and show the message about shops still using the account.
            checkSilently(suidbchkPosFlag, false);
        }
    } else {
        ShowInfo(QStringLiteral("如果前台有零售店正在使用,请不要取消该POS帐套！"));
    }
}

void TfrmCreateAccount::suibtOKClick() {
    // Starts from the loaded options so that values without a widget here, such as the account
    // number, are kept in the save.
    AccountOptions o = m_options;
    o.minusStorage = suidbchkMiStorage->isChecked();
    o.useOA = suidbUsesOA->isChecked();
    o.underCostSale = suidbchkUCostSale->isChecked();
    o.printPreview = suidbchkPrintPrivew->isChecked();
    o.birthAlarm = suidbchkBirthAlarm->isChecked();
    o.posFlag = suidbchkPosFlag->isChecked() ? 1 : 0;
    o.alarmBeforeDay = suidbeBDay->value();
    o.cPriceX = suiCpriceX->text();
    o.cPriceY = suiCPriceY->text();
    // checkedId() is -1 when no button is selected, and qMax turns that into 0, the first entry.
    o.sGetPriceType = qMax(0, suiSaleGetType->checkedId());
    o.buyPriceType = qMax(0, suiBuyGetType->checkedId());
    o.orderNoLength = suiOrderNo->value();
    o.storageCountType = suicmbStoreType->currentIndex();
    o.getBillType = suicmbGetBillType->currentIndex();
    try {
        SaveAccountOptions(MsdbConnection(), o);
        // The options of the account in use become the shared globals; those
        // of another account (one just created) wait for its selection.
        if (o.accountNo == intAccountNo && !strAccountDB.isEmpty()) RefreshAccountSet(MsdbConnection(), o.accountNo);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        return;
    }
    // m_options takes the new values only after the save and any refresh have succeeded; after a
    // DbError the page stays open with the earlier copy.
    m_options = o;
    accept();
}

void RefreshAccountSet(Connection& msdb, int accountNo) {
    QSqlQuery q = msdb.query(QStringLiteral("SELECT * FROM AccountInfo WHERE AccountNo=?"), {accountNo});
    // Without a row for this account the globals keep their present values.
    if (!q.next()) return;
    const QSqlRecord row = q.record();
    // The internal-message switch is read at the next account selection.
    const bool useOA = blnUseOA;
    GetAccountSet(row, strHostedDBName);
    // Puts back the value held before GetAccountSet, so saving a changed OA option does not switch
    // it in the running session.
    blnUseOA = useOA;
}
