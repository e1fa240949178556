/*
 * Shows and stores the till's settings: the receipt printer, customer display and cash drawer on
 * one side, the receipt's texts and print options on the other. The widgets are the working copy.
 * FormShow checks the cashier's right and fills them from the till's ini file, and
 * SaveTillSettings writes them back as a whole. The OK button and both test buttons go through
 * SaveTillSettings first, because the device routines they call get nothing from the widgets. A
 * value that has been tested is therefore already stored, and Cancel does not take it back.
 */
#include "pos/uQTSystemSet.h"

#include "core/CashierRights.h"
#include "core/db/Connection.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "platform/device/SerialPort.h"
#include "pos/CashierLogin.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {

// Section names in strPosIniFile; renaming one cuts the dialog off from the values already stored
// under it.
const QString kHw = QStringLiteral("HardWareSet");
const QString kOpt = QStringLiteral("Options");

// The flags read through these two are compared with the one text that means yes, so an empty or
// unknown text counts as off.
QString readHw(const char* key) { return ReadIniString(strPosIniFile, kHw, QString::fromLatin1(key)); }
QString readOpt(const char* key) { return ReadIniString(strPosIniFile, kOpt, QString::fromLatin1(key)); }
void writeHw(const char* key, const QString& v) { WriteIniString(strPosIniFile, kHw, QString::fromLatin1(key), v); }
void writeOpt(const char* key, const QString& v) { WriteIniString(strPosIniFile, kOpt, QString::fromLatin1(key), v); }

// Items shown with a text and stored by a key.
void addKeyed(QComboBox* box, const QList<QPair<const char*, const char*>>& items) {
    // The key goes in as the item's data, so a stored choice is still found after its text has
    // been translated.
    for (const auto& [key, text] : items) box->addItem(QString::fromUtf8(text), QString::fromUtf8(key));
}
// The text doubles as the key, which lets selectKey work on these lists as well.
void addTexts(QComboBox* box, const QStringList& texts) {
    for (const QString& t : texts) box->addItem(t, t);
}
// A key that is not in the list leaves the selection as it was, which on a freshly filled box is
// the first item. The match is exact: "COM1" does not find "Com1".
void selectKey(QComboBox* box, const QString& key) {
    const int i = box->findData(key);
    if (i >= 0) box->setCurrentIndex(i);
}
// The ini file holds flags in two notations: Y/N for the devices in HardWareSet, 1/0 for the print
// options in Options. loadSettings expects the same split, so a flag written in the other notation
// would load as unticked.
QString yn(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); }
QString onOff(const QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// The commands on offer depend on where the drawer is connected: "1" (drawer card) gives the four
// .com names, "2" (customer display) a single sequence. Any other key, "0" and an empty one
// included, gets the three sequences for the receipt printer.
QStringList TfrmQTSystemSet::DrawerCommandChoices(const QString& boxPort) {
    if (boxPort == QLatin1String("1"))
        return {QStringLiteral("Open1.com"), QStringLiteral("Open2.com"), QStringLiteral("Open3.com"),
                QStringLiteral("Open4.com")};
    if (boxPort == QLatin1String("2")) return {QStringLiteral("2+77")};
    return {QStringLiteral("27+112+0+50+250"), QStringLiteral("27+112+0+60+255"), QStringLiteral("27+112+07")};
}

// Builds the widgets and connects them but reads no settings; the values arrive when FormShow
// calls loadSettings.
TfrmQTSystemSet::TfrmQTSystemSet(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmQTSystemSet")) {
    setWindowTitle(QStringLiteral("参数设置"));
    // These small factories make the dialog the parent, so Qt deletes the widgets with it; adding
    // one to a group's layout later moves it under that group box.
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto check = [this](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    // Only the drawer command box is editable. The others are limited to their lists, so their
    // current item can be saved without checking it.
    auto combo = [this](const char* name, bool editable = false) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // ---- devices
    grpDevices = new QGroupBox(QStringLiteral("外部接口设置"), this);
    grpDevices->setObjectName(QStringLiteral("grpDevices"));
    auto* dev = new QGridLayout(grpDevices);
    suiChkPrinter = check("suiChkPrinter", "有无票据打印机");
    suiCmbPrintPort = combo("suiCmbPrintPort");
    addTexts(suiCmbPrintPort, {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("Com1"),
                               QStringLiteral("Com2"), QStringLiteral("Com3"), QStringLiteral("Com4"),
                               QStringLiteral("LPT3")});
    suiCmbPrintType = combo("suiCmbPrintType");
    // The order of the items matters here: SaveTillSettings stores this box by its index, so index
    // 1 must stay the item with key "1". The same holds for the paper type and the drawer port.
    addKeyed(suiCmbPrintType, {{"0", "系统默认模式"}, {"1", "自定义打印模式"}});
    suiCmbPageType = combo("suiCmbPageType");
    addKeyed(suiCmbPageType, {{"0", "宽度75mm"}, {"1", "宽度57mm"}});
    suiChkScreen = check("suiChkScreen", "有无顾客显示屏");
    suiCmbScreenType = combo("suiCmbScreenType");
    addTexts(suiCmbScreenType, {QStringLiteral("LED11"), QStringLiteral("LED12"), QStringLiteral("MBI-1828单行"),
                                QStringLiteral("DIY-PDLED8"), QStringLiteral("DIY-PDVFD8CV"),
                                QStringLiteral("LCD-DSP430"), QStringLiteral("LCD-DSP440"), QStringLiteral("IC-851A"),
                                QStringLiteral("IC-851B")});
    suiCmbScreenPort = combo("suiCmbScreenPort");
    addTexts(suiCmbScreenPort,
             {QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"), QStringLiteral("Com4")});
    btnTestScreen = button("btnTestScreen", "测试");
    suiChkCashBox = check("suiChkCashBox", "有无钱箱");
    suiCmbBoxPort = combo("suiCmbBoxPort");
    addKeyed(suiCmbBoxPort, {{"0", "接票据打印机"}, {"1", "接钱箱卡"}, {"2", "接顾客显示屏"}});
    suiCmbBoxCommand = combo("suiCmbBoxCommand", true);
    btnTestCashBox = button("btnTestCashBox", "测试");
    // r moves on only with the last widget of a row, so a label and its field share one: the
    // printer tick box takes row 0, the port's label and list row 1.
    int r = 0;
    dev->addWidget(suiChkPrinter, r++, 0, 1, 3);
    dev->addWidget(label("lblPrintPort", "连接端口"), r, 0);
    dev->addWidget(suiCmbPrintPort, r++, 1);
    dev->addWidget(label("lblPrintType", "打印模式"), r, 0);
    dev->addWidget(suiCmbPrintType, r++, 1);
    dev->addWidget(label("lblPageType", "纸张类型"), r, 0);
    dev->addWidget(suiCmbPageType, r++, 1);
    dev->addWidget(suiChkScreen, r++, 0, 1, 3);
    dev->addWidget(label("lblScreenType", "显屏类型"), r, 0);
    dev->addWidget(suiCmbScreenType, r++, 1);
    dev->addWidget(label("lblScreenPort", "输出端口"), r, 0);
    dev->addWidget(suiCmbScreenPort, r, 1);
    dev->addWidget(btnTestScreen, r++, 2);
    dev->addWidget(suiChkCashBox, r++, 0, 1, 3);
    dev->addWidget(label("lblBoxPort", "钱箱接口"), r, 0);
    dev->addWidget(suiCmbBoxPort, r++, 1);
    dev->addWidget(label("lblBoxCommand", "钱箱指令"), r, 0);
    dev->addWidget(suiCmbBoxCommand, r, 1);
    dev->addWidget(btnTestCashBox, r++, 2);
    // r is now 10, the first row below the widgets in rows 0 to 9; it takes the spare height, so
    // the rows above stay close together.
    dev->setRowStretch(r, 1);

    // ---- receipt
    grpPrint = new QGroupBox(QStringLiteral("打印选项"), this);
    grpPrint->setObjectName(QStringLiteral("grpPrint"));
    auto* print = new QFormLayout(grpPrint);
    suiEdtHeader = edit("suiEdtHeader");
    suiEdtHeaderExplain = edit("suiEdtHeaderExplain");
    suiEdtFooter = edit("suiEdtFooter");
    suiEdtFooterExplain = edit("suiEdtFooterExplain");
    suiCmbPrintContent = combo("suiCmbPrintContent");
    // Key and text start out the same, so what is stored remains this form even when FormShow
    // translates the visible text.
    addKeyed(suiCmbPrintContent, {{"品名+数量+单价+金额", "品名+数量+单价+金额"},
                                  {"代码+数量+单价+金额", "代码+数量+单价+金额"},
                                  {"条码+数量+单价+金额", "条码+数量+单价+金额"}});
    print->addRow(label("lblHeader", "报表标题"), suiEdtHeader);
    print->addRow(label("lblHeaderExplain", "附属说明"), suiEdtHeaderExplain);
    print->addRow(label("lblFooter", "报表脚注"), suiEdtFooter);
    print->addRow(label("lblFooterExplain", "附属脚注"), suiEdtFooterExplain);
    print->addRow(label("lblPrintContent", "小票内容"), suiCmbPrintContent);
    suiChkDiscount = check("suiChkDiscount", "打印折扣");
    suiChkCardNo = check("suiChkCardNo", "打印会员卡号");
    suiChkOrderNo = check("suiChkOrderNo", "打印流水号");
    suiChkDisAmount = check("suiChkDisAmount", "打印优惠金额");
    suiChkPOSEmployee = check("suiChkPOSEmployee", "打印导购员");
    for (QCheckBox* c : {suiChkDiscount, suiChkCardNo, suiChkOrderNo, suiChkDisAmount, suiChkPOSEmployee})
        print->addRow(c);

    auto* groups = new QHBoxLayout;
    groups->addWidget(grpDevices);
    groups->addWidget(grpPrint);
    auto* buttons = new QHBoxLayout;
    btnOK = button("btnOK", "确 定");
    btnCancel = button("btnCancel", "取 消");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    for (QCheckBox* c : {suiChkPrinter, suiChkScreen, suiChkCashBox})
        connect(c, &QCheckBox::toggled, this, [this] { enableDevices(); });
    // The signal comes only when the index changes, and the first item was selected before this
    // connection existed. The command list is therefore still empty here, until loadSettings calls
    // refillCommands itself.
    connect(suiCmbBoxPort, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { refillCommands(); });
    connect(btnTestScreen, &QPushButton::clicked, this, [this] { testScreen(); });
    connect(btnTestCashBox, &QPushButton::clicked, this, [this] { testCashBox(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        SaveTillSettings();
        InitCustomerDisplay();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    // The tick boxes start unticked and have sent no signal yet, so the first greying out needs
    // this call.
    enableDevices();
}

void TfrmQTSystemSet::FormShow() {
    TfrmRootDialog::FormShow();
    bool allowed = false;
    try {
        // If the right cannot be read, the error is shown and allowed stays false, so the dialog
        // closes just as it does for a refused right.
        allowed = HasPosRight(rtSysSet);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    // The close is queued so that it runs from the event loop and not in the middle of showing;
    // the rest of this method still runs first.
    if (!allowed) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    loadSettings();
    // The lists whose keys are stored show their texts in the till's language.
    for (QComboBox* box : {suiCmbPrintType, suiCmbBoxPort, suiCmbPrintContent, suiCmbPageType})
        for (int i = 0; i < box->count(); ++i)
            box->setItemText(i, TranslatePhrase(box->itemData(i).toString() == box->itemText(i)
                                                    ? box->itemData(i).toString()
                                                    : box->itemText(i),
                                                intPosLanguage));
}

void TfrmQTSystemSet::loadSettings() {
    suiEdtHeader->setText(readOpt("Header"));
    suiEdtHeaderExplain->setText(readOpt("HeaderExplain"));
    suiEdtFooter->setText(readOpt("Footer"));
    suiEdtFooterExplain->setText(readOpt("FooterExplain"));
    selectKey(suiCmbPrintContent, readOpt("PrintContent"));

    suiChkPrinter->setChecked(readHw("HavePrinter") == QLatin1String("Y"));
    selectKey(suiCmbPrintPort, readHw("PrintPort"));
    selectKey(suiCmbPrintType, readHw("PrintModel"));
    // Set directly and not through selectKey, so that any stored text other than "1" goes back to
    // the 75mm item.
    suiCmbPageType->setCurrentIndex(readHw("PaperType") == QLatin1String("1") ? 1 : 0);

    suiChkScreen->setChecked(readHw("HaveScreen") == QLatin1String("Y"));
    selectKey(suiCmbScreenType, readHw("ScreenType"));
    selectKey(suiCmbScreenPort, readHw("ScreenPort"));

    suiChkCashBox->setChecked(readHw("HaveCashBox") == QLatin1String("Y"));
    selectKey(suiCmbBoxPort, readHw("CashBoxPort"));
    // The list must be rebuilt before the stored command is put in, because the rebuild wipes the
    // edit text. With port "1" and command "Open3.com", it first shows "Open1.com" and the line
    // below then sets "Open3.com".
    refillCommands();
    // A till that has no command yet keeps the port's first choice.
    const QString command = readHw("CashBoxCommand");
    // Sets only the visible text, so a command typed by hand that is in none of the lists comes
    // back too.
    if (!command.isEmpty()) suiCmbBoxCommand->setEditText(command);

    suiChkDiscount->setChecked(readOpt("PrintDiscount") == QLatin1String("1"));
    suiChkCardNo->setChecked(readOpt("PrintCardNo") == QLatin1String("1"));
    suiChkOrderNo->setChecked(readOpt("PrintOrderNo") == QLatin1String("1"));
    suiChkDisAmount->setChecked(readOpt("PrintDisAmount") == QLatin1String("1"));
    suiChkPOSEmployee->setChecked(readOpt("PrintPOSEmployee") == QLatin1String("1"));
    // Needed because toggled is not sent for a box whose state did not change while loading.
    enableDevices();
}

// Greys out the fields of a device that is not ticked. Their values stay in place and are still
// saved, so ticking the device again brings them back.
void TfrmQTSystemSet::enableDevices() {
    for (QWidget* w : {static_cast<QWidget*>(suiCmbPrintPort), static_cast<QWidget*>(suiCmbPrintType),
                       static_cast<QWidget*>(suiCmbPageType)})
        w->setEnabled(suiChkPrinter->isChecked());
    for (QWidget* w : {suiCmbScreenType, suiCmbScreenPort}) w->setEnabled(suiChkScreen->isChecked());
    for (QWidget* w : {suiCmbBoxPort, suiCmbBoxCommand}) w->setEnabled(suiChkCashBox->isChecked());
}

// Runs on each change of the drawer port and drops a command typed by hand: going from "1" to "2"
// leaves "2+77" in the box.
void TfrmQTSystemSet::refillCommands() {
    suiCmbBoxCommand->clear();
    suiCmbBoxCommand->addItems(DrawerCommandChoices(suiCmbBoxPort->currentData().toString()));
    suiCmbBoxCommand->setCurrentIndex(0);
}

// Writes the whole dialog, disabled fields included, under the keys loadSettings reads; a new
// setting has to be added to both.
void TfrmQTSystemSet::SaveTillSettings() {
    writeOpt("Header", suiEdtHeader->text());
    writeOpt("HeaderExplain", suiEdtHeaderExplain->text());
    writeOpt("Footer", suiEdtFooter->text());
    writeOpt("FooterExplain", suiEdtFooterExplain->text());
    // Saves the key, because the visible text may be a translation.
    writeOpt("PrintContent", suiCmbPrintContent->currentData().toString());
    writeHw("PrintPort", suiCmbPrintPort->currentData().toString());
    // The visible text will do for these two lists, as FormShow does not translate them and their
    // text equals their key.
    writeHw("ScreenType", suiCmbScreenType->currentText());
    writeHw("ScreenPort", suiCmbScreenPort->currentText());
    // Must be the edit text: a typed command is not an item and has no data of its own.
    writeHw("CashBoxCommand", suiCmbBoxCommand->currentText());
    writeHw("HavePrinter", yn(suiChkPrinter));
    writeHw("PrintModel", suiCmbPrintType->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    writeHw("PaperType", suiCmbPageType->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    writeHw("HaveScreen", yn(suiChkScreen));
    writeHw("HaveCashBox", yn(suiChkCashBox));
    const int box = suiCmbBoxPort->currentIndex();
    // The index equals the item's key; index 0 and no selection (-1) both store "0".
    writeHw("CashBoxPort", box == 1 ? QStringLiteral("1") : box == 2 ? QStringLiteral("2") : QStringLiteral("0"));
    writeOpt("PrintDiscount", onOff(suiChkDiscount));
    writeOpt("PrintCardNo", onOff(suiChkCardNo));
    writeOpt("PrintOrderNo", onOff(suiChkOrderNo));
    writeOpt("PrintDisAmount", onOff(suiChkDisAmount));
    writeOpt("PrintPOSEmployee", onOff(suiChkPOSEmployee));
}

// Stores the settings, sets the display up again with them and then shows a sample amount.
void TfrmQTSystemSet::testScreen() {
    SaveTillSettings();
    InitCustomerDisplay();
    // The display routines report nothing; a fitted model whose port did not
    // open is the failure the test shows.
    if (readHw("HaveScreen") == QLatin1String("Y") && FindDisplayModel(readHw("ScreenType")) &&
        SerialPortDevice().isEmpty()) {
        // Reached only when a display is ticked, its model is known and no port is open; returning
        // here keeps the sample amount from being sent.
        ShowError(QStringLiteral("测试失败！"), SerialLastError());
        return;
    }
    // Also runs when the display is unticked or its model is not found, since neither counts as a
    // failure above.
    ShowOnCustomerDisplay(dkTotal, 8888.88);
}

// Uses the throwing form of the drawer call so that a failure can be shown with its reason; on
// success the dialog shows no message.
void TfrmQTSystemSet::testCashBox() {
    SaveTillSettings();
    try {
        OpenCashDrawerOrThrow();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("测试失败！"), QString::fromUtf8(e.what()));
    }
}

} // namespace pos
