/*
 * Drives the till's pole display, cash drawer and receipt printer from the texts and switches kept
 * in strPosIniFile. An amount for the display goes through a table of models, each with a function
 * that turns kind and amount into byte strings, which are sent in order to the port that
 * InitCustomerDisplay must have opened first. The drawer is opened through the printer's port, a
 * separate program or the display's port, sharing that last one when it is already open. A receipt
 * is either built here as lines of fixed width or filled into a report template, and both ways use
 * the same header and lines datasets together with the globals of the sale in hand. The functions
 * meant for the windows turn exceptions into messages, while the ones beneath them let errors
 * through.
 */
#include "pos/devices/Devices.h"

#include "core/Gbk.h"
#include "core/IniWrites.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/device/DevicePort.h"
#include "platform/device/SerialPort.h"
#include "platform/report/Report.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/devices/ReceiptDesigner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace pos {

// The change is shown on the second screen once the payment sets it.
double fltPosSaleChange = 0;

namespace {

const QString kHardWare = QStringLiteral("HardWareSet");
const QString kOptions = QStringLiteral("Options");

QString hw(const char* key) { return ReadIniString(strPosIniFile, kHardWare, QString::fromLatin1(key)); }
// The customer display's settings, shown after every scan: read from the
// settings file again only when it changed (its name, time or size, or a
// write by this program), not at every scan.
struct DisplaySettings {
    // Raw setting texts: have must be exactly "Y" for the display to be used, type is compared
    // with the model names, and port is a name such as "Com2".
    QString have, type, port;
};
// Returns a reference to one static record, so its contents change when a later call finds the
// file changed. Copy the values if they must outlast the next call.
const DisplaySettings& displaySettings() {
    static QString file;
    static QDateTime modified;
    static qint64 size = -1;
    static quint64 writes = 0;
    // Needed for the first call: a missing file gives a null time and size -1, the same as the
    // starting values, so the comparisons alone could take the empty record for one already read.
    static bool read = false;
    static DisplaySettings settings;
    const QFileInfo info(strPosIniFile);
    const QDateTime nowModified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 nowSize = info.exists() ? info.size() : -1;
    // Catches what time and size can miss: changing "Com1" to "Com2" keeps the size, and two quick
    // writes may carry the same time stamp.
    const quint64 nowWrites = IniWriteCount();
    if (!read || file != strPosIniFile || modified != nowModified || size != nowSize || writes != nowWrites) {
        // The time, size and count compared were taken before this read, so a change that lands
        // during it still differs at the next call and causes another read.
        settings = {hw("HaveScreen"), hw("ScreenType"), hw("ScreenPort")};
        file = strPosIniFile;
        modified = nowModified;
        size = nowSize;
        writes = nowWrites;
        read = true;
    }
    return settings;
}

QString opt(const char* key) { return ReadIniString(strPosIniFile, kOptions, QString::fromLatin1(key)); }
// Switches in the Options section are on only for exactly "1", unlike the device switches in
// HardWareSet, which are compared with "Y".
bool optOn(const char* key) { return opt(key) == QLatin1String("1"); }

constexpr char ESC = 27;
constexpr char US = 31;
constexpr char FF = 12;
constexpr char CR = 13;

QByteArray esc(const char* text) { return QByteArray(1, ESC) + text; }
// The amount is sent without leading blanks and closed by CR: 12.5 becomes ESC, "QA", "12.50", CR.
QByteArray showAmount(double amount) { return esc("QA") + DisplayAmount(amount) + CR; }
// Chooses the label lamp by kind; a kind outside the three known ones gets "s0" instead of an
// error.
QByteArray lamp(int kind) {
    switch (kind) {
    case dkTotal: return esc("s2");
    case dkReceived: return esc("s3");
    case dkChange: return esc("s4");
    default: return esc("s0");
    }
}

// Sends 11 blanks ahead of the amount as a text of their own. The amount keeps its padding to
// eight characters here, unlike in showAmount.
QList<QByteArray> textsLED11(int, double amount) {
    return {QByteArray(11, ' '), esc("QA") + DisplayAmount8(amount) + CR};
}
// No bytes are known for showing an amount on this model; the port is only opened.
QList<QByteArray> textsLED12(int, double) { return {}; }
// The label has to pass through ToGbk because it holds Chinese characters; the amount is plain
// ASCII and is appended as it is, before the closing "~".
QList<QByteArray> textsMBI1828(int, double amount) {
    return {QByteArray("~B~"), ToGbk(QStringLiteral("~S合计 ")) + DisplayAmount8(amount) + "~"};
}
QList<QByteArray> textsPDLED8(int kind, double amount) { return {lamp(kind), showAmount(amount)}; }
// The order of this list is the order of sending: the lamp, three US sequences, then the amount
// last.
QList<QByteArray> textsPDVFD8CV(int kind, double amount) {
    return {lamp(kind), QByteArray(1, US) + "_22", QByteArray(1, US) + "s2", QByteArray(1, US) + "P1",
            showAmount(amount)};
}
QList<QByteArray> textsDSP440(int, double amount) { return {showAmount(amount)}; }
// The lamp bytes are given with an explicit length of 2, so the array takes exactly those two
// bytes. The total and any unknown kind share the last branch.
QList<QByteArray> textsIC851A(int kind, double amount) {
    QByteArray lamps = esc("s");
    if (kind == dkReceived) lamps += QByteArray("\x04\x01", 2);
    else if (kind == dkChange) lamps += QByteArray("\x05\x01", 2);
    else lamps += QByteArray("\x02\x01", 2);
    return {QByteArray(1, ESC) + FF, lamps, showAmount(amount)};
}
// The label alone, then the label followed by the amount.
QList<QByteArray> textsIC851B(int kind, double amount) {
    // An unknown kind leaves the label empty, so the first text is empty and the second is the
    // bare amount.
    QByteArray label;
    if (kind == dkTotal) label = "TOTAL: ";
    else if (kind == dkReceived) label = "Gathering: ";
    else if (kind == dkChange) label = "CHANGE: ";
    return {label, label + DisplayAmount(amount)};
}

// One com_send for each text, in list order. The result is not looked at, so a text that fails
// does not keep the following ones from being tried.
void sendTexts(const QList<QByteArray>& texts) {
    for (const QByteArray& t : texts) com_send(t);
}

// While these are empty the folders beside the program are used; the setters below fill them, and
// setting an empty text goes back to the default.
QString programFolderOverride;
QString templateFolderOverride;

QString numberText(double v) { return Decimal::fromDouble(v).toString(); }
// A NULL field prints as nothing rather than as a zero.
QString fieldNumber(const DataSet& d, const char* field) {
    return d.isNull(QString::fromLatin1(field)) ? QString() : d.asDecimal(QString::fromLatin1(field)).toString();
}

// A negative count gives no blanks, so leftIn and rightIn return a text that is too wide unchanged
// and never cut it.
QString pad(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }
QString leftIn(const QString& s, int width) { return s + pad(width - PrinterColumns(s)); }
QString rightIn(const QString& s, int width) { return pad(width - PrinterColumns(s)) + s; }

// Pieces of at most `length` characters; the last one only when it is not blank.
QStringList footerPieces(QString text, int length) {
    // Counts characters, not printer columns. With length 20, a text of 45 characters gives pieces
    // of 20, 20 and 5, one of exactly 20 stays whole, and an empty one gives no piece. The length
    // must be above 0, or the loop would not end.
    QStringList out;
    while (text.size() > length) {
        out << text.left(length);
        text = text.mid(length);
    }
    if (!text.trimmed().isEmpty()) out << text;
    return out;
}

} // namespace

// ---- pole display ------------------------------------------------------

const QList<DisplayModel>& DisplayModels() {
    // The list is static and const, so the pointers FindDisplayModel hands out into it stay valid
    // while the program runs.
    static const QList<DisplayModel> models = {
        {"LED11", 9600, textsLED11},          {"LED12", 2400, textsLED12},
        {"MBI-1828单行", 9600, textsMBI1828}, {"DIY-PDLED8", 2400, textsPDLED8},
        {"DIY-PDVFD8CV", 2400, textsPDVFD8CV}, {"LCD-DSP440", 9600, textsDSP440},
        {"IC-851A", 9600, textsIC851A},       {"IC-851B", 9600, textsIC851B},
    };
    return models;
}

// The name must match exactly, including case; otherwise the result is null and callers have to
// test for it.
const DisplayModel* FindDisplayModel(const QString& screenType) {
    for (const DisplayModel& m : DisplayModels())
        if (screenType == QString::fromUtf8(m.name)) return &m;
    return nullptr;
}

QByteArray DisplayAmount8(double amount) { return QString::asprintf("%8.2f", amount).toLatin1(); }
QByteArray DisplayAmount(double amount) { return DisplayAmount8(amount).trimmed(); }

int ComPortNumber(const QString& portName) {
    static const QStringList names = {QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"),
                                      QStringLiteral("Com4")};
    // The comparison is case-sensitive: "Com3" is found at index 2 and gives 3, while "COM3" is
    // not found and gives 1.
    const int i = names.indexOf(portName);
    return i < 0 ? 1 : i + 1;
}

// Must run before amounts are shown, and again after the port or model setting changes, since
// ShowOnCustomerDisplay picks up new settings but opens no port.
void InitCustomerDisplay() {
    if (hw("HaveScreen") != QLatin1String("Y")) return;
    const QString type = hw("ScreenType");
    const int port = ComPortNumber(hw("ScreenPort"));
    SetSerialSettingsFile(strPosIniFile);
    // Runs before the model is looked up, so it also happens when the settings name an unknown
    // model and com_init is not called.
    com_rest();
    if (const DisplayModel* m = FindDisplayModel(type)) com_init(port, m->baud);
}

// Does nothing when no display is fitted or its model is unknown, so payment code can call it
// without checking first.
void ShowOnCustomerDisplay(int kind, double value) {
    const DisplaySettings& s = displaySettings();
    if (s.have != QLatin1String("Y")) return;
    const DisplayModel* m = FindDisplayModel(s.type);
    if (!m) return;
    ComPortNumber(s.port);
    sendTexts(m->texts(kind, value));
}

// These senders skip the HaveScreen check and the model lookup, so the caller must know that the
// open port belongs to the model named.
void SendDisplayLED11(int kind, int, double amount) { sendTexts(textsLED11(kind, amount)); }
void SendDisplayLED12(int kind, int, double amount) { sendTexts(textsLED12(kind, amount)); }
void SendDisplayMBI1828(int kind, int, double amount) { sendTexts(textsMBI1828(kind, amount)); }
void SendDisplayPDLED8(int kind, int, double amount) { sendTexts(textsPDLED8(kind, amount)); }
void SendDisplayPDVFD8CV(int kind, int, double amount) { sendTexts(textsPDVFD8CV(kind, amount)); }
void SendDisplayDSP440(int kind, int, double amount) { sendTexts(textsDSP440(kind, amount)); }
void SendDisplayIC851A(int kind, int, double amount) { sendTexts(textsIC851A(kind, amount)); }
void SendDisplayIC851B(int kind, int, double amount) { sendTexts(textsIC851B(kind, amount)); }

void ShowReceivedAmount(double received) {
    // Stored before the display is tried, so the second screen has the value even on a till
    // without a pole display.
    fltPosSaleReceived = received;
    ShowOnCustomerDisplay(dkReceived, received);
}

void ShowChangeAmount(double change) {
    fltPosSaleChange = change;
    ShowOnCustomerDisplay(dkChange, change);
}

// Clears the stored values only; nothing is sent, so the pole display is not changed by this call.
void ResetPaymentShown() {
    fltPosSaleReceived = 0;
    fltPosSaleChange = 0;
}

// ---- cash drawer ---------------------------------------------------------

QByteArray DrawerCommandBytes(const QString& command) {
    // Example: "27+112+0+50+250" gives the bytes 1B 70 00 32 FA, and the zero stays in because
    // QByteArray keeps its own length. To send the character 7 itself the command must say 55, as
    // "7" means byte 7.
    QByteArray out;
    for (const QString& piece : command.split(QLatin1Char('+'))) {
        if (piece.isEmpty()) continue;
        bool ok = false;
        const int value = piece.toInt(&ok);
        // Only the low eight bits are kept, so 300 goes out as 44.
        if (ok) out += char(value & 0xFF);
        else out += ToGbk(piece);
    }
    return out;
}

QString DeviceProgramFolder() {
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
}
void SetDeviceProgramFolder(const QString& folder) { programFolderOverride = folder; }

// CashBoxPort chooses the way: "0" the printer's port, "1" a program, "2" the display's port.
// Settings problems are shown and end the call normally, so returning without an exception does
// not mean that the drawer opened.
void OpenCashDrawerOrThrow() {
    if (hw("HaveCashBox") != QLatin1String("Y")) return;
    const QString command = hw("CashBoxCommand");
    if (command.isEmpty()) {
        ShowError(QStringLiteral("没有设置打开钱箱指令，打开钱箱失败。"));
        return;
    }
    const QString boxPort = hw("CashBoxPort");
    const QByteArray bytes = DrawerCommandBytes(command);
    if (boxPort == QLatin1String("0")) {
        const QString printPort = hw("PrintPort");
        if (printPort.isEmpty() || hw("HavePrinter") != QLatin1String("Y")) {
            ShowInfo(QStringLiteral("没有设置打印机连接端口，打开钱箱失败。"));
            return;
        }
        const QString path = DevicePathForPort(printPort, strPosIniFile);
        if (path.isEmpty()) throw DeviceError(QStringLiteral("Unknown port: ") + printPort);
        // On this way CR LF is added after the command; the way through the display's port sends
        // the bare bytes.
        WriteToDevice(path, bytes + "\r\n");
    } else if (boxPort == QLatin1String("1")) {
        // The command names a program in the program folder, never a path
        // elsewhere; it is started directly, without a shell.
        const QFileInfo name(command.trimmed());
        // Only the last part of the name is joined to the folder. The test below then refuses a
        // command that differs from that part, so "tools/open.exe" is rejected rather than run as
        // "open.exe".
        const QString program = QDir(DeviceProgramFolder()).filePath(name.fileName());
        if (name.fileName().isEmpty() || name.fileName() != command.trimmed() || !QFileInfo::exists(program)) {
            ShowInfo(QStringLiteral("打开钱箱的程序不存在，打开钱箱失败。"), program);
            return;
        }
        if (!QProcess::startDetached(program, {}, DeviceProgramFolder()))
            throw DeviceError(program + QStringLiteral(": cannot be started"));
    } else if (boxPort == QLatin1String("2")) {
        const QString screenPort = hw("ScreenPort");
        if (screenPort.isEmpty() || hw("HaveScreen") != QLatin1String("Y")) {
            ShowInfo(QStringLiteral("没有设置顾客显示屏连接端口，打开钱箱失败。"));
            return;
        }
        // The path is built from the number and not from the setting's text, so an unlisted name
        // falls back to Com1 here just as it does in InitCustomerDisplay and the two can be
        // compared.
        const int port = ComPortNumber(screenPort);
        // A drawer hung on the display shares its port: when the display
        // keeps that port open the command goes through it.
        const QString path = DevicePathForPort(QStringLiteral("Com%1").arg(port), strPosIniFile);
        // DevicePathForPort can return an empty path; without the first test that would equal the
        // empty name of a port that is not open.
        if (!SerialPortDevice().isEmpty() && SerialPortDevice() == path) {
            if (!com_send(bytes)) throw DeviceError(SerialLastError());
        } else {
            SendOnceToSerial(port, 2400, bytes, strPosIniFile);
        }
    }
}

// For callers that must carry on when the drawer fails, such as a sale in progress: exceptions
// derived from std::exception end here as a message.
void OpenCashDrawer() {
    try {
        OpenCashDrawerOrThrow();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打开钱箱失败。"), QString::fromUtf8(e.what()));
    }
}

// ---- receipts ------------------------------------------------------------

int PrinterColumns(const QString& text) { return ToGbk(text).size(); }

// Works out column widths first, then adds heading, goods lines, totals and footer in printing
// order. Amounts come from the header's current row, but cashier, shop employee and card holder
// come from the globals, so these must be set before the call.
QStringList TextReceiptLines(int width, const DataSet& header, const DataSet& linesIn) {
    auto tr = [](const char* s) { return TranslateText(QString::fromUtf8(s)); };
    const bool discountOn = optOn("PrintDiscount");
    const int Q = 4, P = 6, D = discountOn ? 4 : 0, A = 7;
    // The goods column gets what the figures leave: with paper 40 it is 23 columns, or 19 with the
    // discount column; with paper 30 it is 13 or 9.
    const int N = width - Q - P - D - A;
    QString goodsField = QStringLiteral("GoodsName");
    QString goodsCaption = tr("商品名称");
    const QString content = opt("PrintContent");
    // The setting is matched against the whole Chinese text, so rewording that choice in the
    // settings would silently bring back goods names. The lines dataset must hold the field chosen
    // here.
    if (content == QStringLiteral("代码+数量+单价+金额")) {
        goodsField = QStringLiteral("GoodsCode");
        goodsCaption = tr("商品编号");
    } else if (content == QStringLiteral("条码+数量+单价+金额")) {
        goodsField = QStringLiteral("BarCode");
        goodsCaption = tr("商品条码");
    }

    QStringList out;
    const QString head = opt("Header");
    // Centred by printer columns: a heading of four Chinese characters fills 8 of 40 and gets 16
    // blanks before it. One wider than the paper gets none.
    out << pad((width - PrinterColumns(head)) / 2) + head;
    const QString headExplain = opt("HeaderExplain");
    if (!headExplain.trimmed().isEmpty()) out << pad((width - PrinterColumns(headExplain)) / 2) + headExplain;
    QString cashier = tr("收银员") + QStringLiteral(":") + strPosCashierName;
    if (optOn("PrintOrderNo")) cashier += QStringLiteral("  ") + tr("单号") + QStringLiteral(":") + header.text(QStringLiteral("OrderNo"));
    out << cashier;
    const QDateTime when = header.asDateTime(QStringLiteral("OrderDate"));
    out << tr("日  期") + QStringLiteral(":") + when.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ") +
               tr("时间") + QStringLiteral(":") + when.toString(QStringLiteral("HH:mm:ss"));
    if (optOn("PrintPOSEmployee")) out << tr("导购员") + QStringLiteral(":") + strPosEmployeeName;
    // Depends on the card of the sale in hand, while the cash and card split further down depends
    // on the header's CardCode.
    if (optOn("PrintCardNo") && !strPosCardCode.isEmpty())
        out << tr("持卡人") + QStringLiteral(":") + strPosCardHolder + QStringLiteral(" ") + tr("卡号") +
                   QStringLiteral(":") + strPosCardCode;
    const QString rule(width, QLatin1Char('-'));
    out << rule;
    const QString qty = tr("数量"), price = tr("单价"), disc = tr("折扣"), amount = tr("金额");
    // The extra 2 and -1 move the titles over the right-aligned figures. With four-column
    // captions, the price title starts 6 columns after the goods column and ends at 10, where the
    // price figures end too (Q + P).
    QString titles = goodsCaption + pad(N - PrinterColumns(goodsCaption)) + qty + pad(Q - PrinterColumns(qty) + 2) +
                     price + pad(P - PrinterColumns(price) - 1);
    if (discountOn) titles += disc + pad(D - PrinterColumns(disc) + 2);
    titles += amount;
    out << titles;

    // The walk uses a copy so that the caller's dataset (and the grid showing
    // it) keeps its current row.
    Decimal savings;
    for (int r = 0; r < linesIn.rowCount(); ++r) {
        auto value = [&](const char* f) { return Decimal::fromVariant(linesIn.valueAt(r, QString::fromLatin1(f))); };
        const QString goods = linesIn.valueAt(r, goodsField).toString().trimmed();
        const Decimal q = value("Quantity"), p = value("Price"), a = value("Amount"), d = value("Discount");
        // A figure wider than its column keeps every digit, and one space
        // keeps it apart from its neighbour, so no two figures read as one.
        QString numbers = leftIn(q.toString(), Q);
        // Adds a blank only where two figures would touch: quantity "12345" and price "1234.56"
        // both overflow and become "12345 1234.56", while "2" is already padded to four columns
        // and gets no extra one.
        const auto append = [&numbers](const QString& column) {
            if (!numbers.isEmpty() && !numbers.endsWith(QLatin1Char(' ')) &&
                !column.startsWith(QLatin1Char(' ')))
                numbers += QLatin1Char(' ');
            numbers += column;
        };
        append(rightIn(p.toString(), P));
        if (discountOn) {
            // A discount of 100 means full price and prints as blank, as does a missing value. The
            // blank is still padded to its column, so the amount stays in line.
            const QString dText =
                linesIn.valueAt(r, QStringLiteral("Discount")).isValid() && d != Decimal(100) ? d.toString() : QString();
            append(rightIn(dText, D));
        }
        append(rightIn(a.toString(), A));
        // A name that exactly fills the column also gets its own line, since no gap would be left
        // before the quantity. The figures then follow on the next line, indented by N.
        if (PrinterColumns(goods) >= N) {
            out << goods;
            out << pad(N) + numbers;
        } else {
            out << leftIn(goods, N) + numbers;
        }
        // What the customer saved against the listed price: price 100, quantity 2 and amount 160
        // add 40.
        savings += p * q - a;
    }
    out << rule;

    const QString real = fieldNumber(header, "RealAmount");
    QString due = tr("应收额") + QStringLiteral("：") + real;
    if (optOn("PrintDisAmount")) due += QStringLiteral("  ") + tr("优惠额") + QStringLiteral("：") + savings.toString();
    out << due;
    // The amount handed over is rebuilt from the sale: 87.5 due and 12.5 given back print as 100
    // received.
    const double paid = header.asDecimal(QStringLiteral("RealAmount")).toDouble() +
                        header.asDecimal(QStringLiteral("BackAmount")).toDouble();
    out << tr("客付额") + QStringLiteral("：") + numberText(paid) + QStringLiteral("  ") + tr("找零额") +
               QStringLiteral("：") + fieldNumber(header, "BackAmount");
    if (!header.text(QStringLiteral("CardCode")).trimmed().isEmpty())
        out << tr("现金额") + QStringLiteral("：") + fieldNumber(header, "CashAmount") + QStringLiteral("  ") +
                   tr("卡付额") + QStringLiteral("：") + fieldNumber(header, "CardAmount");
    // Pieces are counted in characters: on 40 columns, 20 Chinese characters of two columns each
    // fill one line.
    const int piece = width == 40 ? 20 : 16;
    out << footerPieces(opt("Footer"), piece);
    out << footerPieces(opt("FooterExplain"), piece);
    out << QString() << QString();
    return out;
}

void WriteTextReceipt(const QString& port, int width, const DataSet& header, const DataSet& lines) {
    WriteTextToPort(port, TextReceiptLines(width, header, lines), strPosIniFile);
}

void PrintTextReceipt(const DataSet& header, const DataSet& lines) {
    const QString port = hw("PrintPort");
    if (port.isEmpty()) {
        ShowInfo(QStringLiteral("未设置票据打印机连接端口！"));
        return;
    }
    // "0" means 40 columns; any other text, even an empty one, means 30.
    WriteTextReceipt(port, hw("PaperType") == QLatin1String("0") ? 40 : 30, header, lines);
}

// Both ways of printing let their errors out to this handler, so a failed print becomes a message
// and the caller goes on. A PrintModel other than "0" or "1" prints nothing and is told.
void PrintReceipt(const DataSet& header, const DataSet& lines) {
    if (hw("HavePrinter") != QLatin1String("Y")) return;
    const QString model = hw("PrintModel");
    try {
        if (model == QLatin1String("0")) PrintTextReceipt(header, lines);
        else if (model == QLatin1String("1")) PrintReportReceipt(header, lines);
        else ShowInfo(QStringLiteral("未知打印方式，不能打印。"));
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(kPrintFailedText), QString::fromUtf8(e.what()));
    }
}

// The printer switch is tested before the database is read. A line whose goods record is gone
// still prints because of the LEFT JOIN, and MIN takes one barcode, so goods with several barcodes
// do not repeat a sale line.
void PrintReceipt(const QString& orderNo) {
    if (hw("HavePrinter") != QLatin1String("Y")) return;
    DataSet header, lines;
    try {
        Connection& c = ModeConnection();
        header.open(c, QStringLiteral("SELECT * FROM QTSaleOrder WHERE OrderNo=?"), {orderNo});
        // The lines as the receipt reads them: the goods' code and name, and
        // the barcode of the line's colour and size.
        lines.open(c,
                   QStringLiteral("SELECT d.SerialNo, g.GoodsCode, "
                                  "(SELECT MIN(b.BarCode) FROM JBClothBarcode b WHERE b.GoodsNo=d.GoodsNo "
                                  "AND b.ColorNo=d.ColorNo AND b.SizeNo=d.SizeNo) AS BarCode, "
                                  "g.GoodsName, d.Price, d.Quantity, d.Amount, d.Discount "
                                  "FROM QTSaleOrderDetail d LEFT JOIN JBGoods g ON g.GoodsNo=d.GoodsNo "
                                  "WHERE d.OrderNo=? ORDER BY d.SerialNo"),
                   {orderNo});
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(kPrintFailedText), QString::fromUtf8(e.what()));
        return;
    }
    // The header's fields are read from its current row, so the row is set here before the receipt
    // is built.
    header.first();
    PrintReceipt(header, lines);
}

QString ReceiptTemplateName() {
    return intPosLanguage != 0 ? QStringLiteral("QTPrintE.frf") : QStringLiteral("QTPrint.frf");
}

QString SavedTemplatePath(const QString& fileName) {
    return QDir(DataFolder()).filePath(QStringLiteral("SysFile/") + fileName);
}

void SetTemplateFolder(const QString& folder) { templateFolderOverride = folder; }

// A template saved by the designer wins over the shipped one, even when SetTemplateFolder is in
// use. The shipped path is returned without checking that it exists; LoadReceiptReport finds that
// out on opening it.
QString TillTemplatePath(const QString& fileName) {
    const QString saved = SavedTemplatePath(fileName);
    if (QFileInfo::exists(saved)) return saved;
    const QString folder = templateFolderOverride.isEmpty()
                               ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("SysFile"))
                               : templateFolderOverride;
    return QDir(folder).filePath(fileName);
}

// Printing and designing both load through here, so the designer works with the same datasets and
// variables as the printed receipt. A template that cannot be opened throws DeviceError with the
// file name and the reason.
void LoadReceiptReport(Report& report, const DataSet& header, const DataSet& lines) {
    QFile f(TillTemplatePath(ReceiptTemplateName()));
    if (!f.open(QIODevice::ReadOnly)) throw DeviceError(f.fileName() + QStringLiteral(": ") + f.errorString());
    report.loadFromBytes(f.readAll());
    // The names "Lines" and "Sale" are what templates refer to; renaming them here would break
    // templates already saved on tills.
    report.data.addDataset(QStringLiteral("Lines"), lines);
    report.data.addDataset(QStringLiteral("Sale"), header);
    SetReceiptVariables(report);
}

void PrintReportReceipt(const DataSet& header, const DataSet& lines) {
    Report report;
    LoadReceiptReport(report, header, lines);
    report.showOrPrint(false);
}

void DesignReceiptTemplate(const DataSet& header, const DataSet& lines, QWidget* parent) {
    Report report;
    // Only the loading is guarded; the designer is opened after the handler, with a report known
    // to have loaded.
    try {
        LoadReceiptReport(report, header, lines);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打开报表设计器失败。"), QString::fromUtf8(e.what()));
        return;
    }
    DesignTillTemplate(report, ReceiptTemplateName(), parent);
}

void DesignTillTemplate(Report& report, const QString& fileName, QWidget* parent) {
    TfrmReceiptDesigner dialog(parent);
    // The save path is always in the data folder, even if the report came from the shipped folder,
    // so the shipped template stays as it was and TillTemplatePath picks the saved one next time.
    dialog.setReport(report, SavedTemplatePath(fileName));
    // exec() returns only when the designer is closed, so the caller's report, taken by reference,
    // stays alive for as long as the dialog is open.
    dialog.exec();
}

// Must run again whenever a new Report is made, as the variables are set on that one object from
// the settings and globals of the moment.
void SetReceiptVariables(Report& report) {
    const QString header = opt("Header"), headerExplain = opt("HeaderExplain");
    const QString footer = opt("Footer"), footerExplain = opt("FooterExplain");
    // Values, never expression text: a name with a quote prints as typed.
    const QList<QPair<const char*, QString>> values = {
        {"报表标题", header},
        {"附属说明", headerExplain},
        {"报表脚注", footer},
        {"脚注说明", footerExplain},
        {"店编号", strPosShopCode},
        {"店名称", strPosShopName},
        {"仓库名称", strPosStoreName},
        {"收银员编号", strPosCashierCode},
        {"收银员名称", strPosCashierName},
        {"导购员编号", strPosEmployeeCode},
        {"导购员名称", strPosEmployeeName},
        {"持卡人", strPosCardHolder},
        {"积分点", numberText(fltPosCardPoints)},
    };
    // The variable names are part of saved templates, so a name can be added to the list freely,
    // but changing one cuts off the templates that use it.
    for (const auto& [name, value] : values) report.setVariable(QString::fromUtf8(name), value);
    // The names the hand-over template uses.
    report.setVariable(QStringLiteral("Header"), header);
    report.setVariable(QStringLiteral("HeaderExplain"), headerExplain);
    report.setVariable(QStringLiteral("Footer"), footer);
    report.setVariable(QStringLiteral("FooterExplain"), footerExplain);
    report.setVariable(QStringLiteral("ShopName"), strPosShopName);
    report.setVariable(QStringLiteral("CashierName"), strPosCashierName);
}

} // namespace pos
