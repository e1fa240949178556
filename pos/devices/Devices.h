#pragma once
// The till's devices as the windows call them: the cash drawer, the customer
// pole display and the receipt printer. Each reads its settings afresh from
// the settings file (strPosIniFile): devices from section HardWareSet, the
// receipt's texts and switches from section Options.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class DataSet;
class QWidget;
class Report;

namespace pos {

// ---- pole display ------------------------------------------------------

// What the display shows: the sale's total, the amount received, the change.
enum DisplayKind { dkTotal = 1, dkReceived = 2, dkChange = 3 };

// One display model: its name as the settings keep it, the port speed, and
// the texts sent for a kind and an amount (one send per text).
struct DisplayModel {
    const char* name;
    int baud;
    QList<QByteArray> (*texts)(int kind, double amount);
};
// Every model the till drives, in the order the settings' text is matched.
// A model not listed (e.g. "LCD-DSP430") opens no port and sends nothing.
const QList<DisplayModel>& DisplayModels();
const DisplayModel* FindDisplayModel(const QString& screenType);

// The amount as the displays take it: "%8.2f" (amount8) and without its
// leading spaces (amount).
QByteArray DisplayAmount8(double amount);
QByteArray DisplayAmount(double amount);

// The port number of a settings port name: "Com1" to "Com4" give 1 to 4,
// any other text 1.
int ComPortNumber(const QString& portName);

// Opens the pole display the settings name (nothing when HaveScreen is not "Y").
void InitCustomerDisplay();
// Shows an amount of a kind on the pole display opened by InitCustomerDisplay.
void ShowOnCustomerDisplay(int kind, double value);
// The model senders: each sends its texts to the open display port (the
// port number is the settings' one; the open port is used).
void SendDisplayLED11(int kind, int port, double amount);
void SendDisplayLED12(int kind, int port, double amount);
void SendDisplayMBI1828(int kind, int port, double amount);
void SendDisplayPDLED8(int kind, int port, double amount);
void SendDisplayPDVFD8CV(int kind, int port, double amount);
void SendDisplayDSP440(int kind, int port, double amount);
void SendDisplayIC851A(int kind, int port, double amount);
void SendDisplayIC851B(int kind, int port, double amount);

// The payment's hooks: the amount received after the sale is saved and the
// change after the receipt, kept for the second screen and shown on the pole
// display (when one is fitted). A new sale sets both back to 0.
void ShowReceivedAmount(double received);
void ShowChangeAmount(double change);
void ResetPaymentShown();

// ---- cash drawer ---------------------------------------------------------

// The bytes of a drawer command: pieces joined by "+"; a piece that reads as
// an integer is the one byte of that value, any other piece its text, an
// empty piece nothing ("27+112+0+50+250", "7", "2+77", "A").
QByteArray DrawerCommandBytes(const QString& command);

// The folder drawer programs are looked for in (the program folder unless a
// test set another; '' restores it).
QString DeviceProgramFolder();
void SetDeviceProgramFolder(const QString& folder);

// Opens the drawer as section HardWareSet says. Missing settings and a
// missing drawer program are told to the cashier; a port that fails throws
// DeviceError.
void OpenCashDrawerOrThrow();
// The same, telling the cashier when the port fails instead of throwing.
void OpenCashDrawer();

// ---- receipts ------------------------------------------------------------

// The text receipt's lines for a paper of `width` printer columns (40 or 30).
// Widths count printer columns: a Chinese character fills two.
QStringList TextReceiptLines(int width, const DataSet& header, const DataSet& lines);
// The number of printer columns a text fills (its GBK bytes).
int PrinterColumns(const QString& text);

// Prints the receipt of the sale by PrintModel (nothing when HavePrinter is
// not "Y"); failures are told to the cashier.
void PrintReceipt(const DataSet& header, const DataSet& lines);
// The same for a sale read by its number from the database of the selling
// mode (QTSaleOrder and QTSaleOrderDetail).
void PrintReceipt(const QString& orderNo);
// Finds port and width and calls WriteTextReceipt; errors reach the caller.
void PrintTextReceipt(const DataSet& header, const DataSet& lines);
// Writes the text receipt to the port's device file in GBK, lines ended CR LF.
void WriteTextReceipt(const QString& port, int width, const DataSet& header, const DataSet& lines);

// The receipt template's file name by the till's language ("QTPrint.frf" or
// "QTPrintE.frf") and where it is read: the data folder's SysFile/ when the
// designer saved one there, else the program folder's SysFile/.
QString ReceiptTemplateName();
QString TillTemplatePath(const QString& fileName);
// Where the designer stores a template: the data folder's SysFile/.
QString SavedTemplatePath(const QString& fileName);
// The folder the templates ship in ('' = the program folder's SysFile/).
void SetTemplateFolder(const QString& folder);

// Loads the receipt template, hands it the lines (dataset "Lines") and the
// sale (dataset "Sale") and sets the receipt variables.
void LoadReceiptReport(Report& report, const DataSet& header, const DataSet& lines);
// Prints the template receipt to the default printer (one copy, no dialog);
// without a printer the cashier is told so. Errors reach the caller.
void PrintReportReceipt(const DataSet& header, const DataSet& lines);
// Opens the designer on the receipt template; a saved template goes to the
// data folder's SysFile/.
void DesignReceiptTemplate(const DataSet& header, const DataSet& lines, QWidget* parent = nullptr);
// Opens the designer on a till template already loaded into the report;
// saving writes it to SavedTemplatePath(fileName).
void DesignTillTemplate(Report& report, const QString& fileName, QWidget* parent = nullptr);

// The receipt variables every till template gets, as values: "报表标题",
// "附属说明", "报表脚注", "脚注说明" (the receipt texts of section Options),
// "店编号", "店名称", "仓库名称", "收银员编号", "收银员名称", "导购员编号",
// "导购员名称", "持卡人", "积分点"; and for the hand-over template Header,
// HeaderExplain, Footer, FooterExplain, ShopName and CashierName.
void SetReceiptVariables(Report& report);

// The sale in hand as the receipt and the second screen read it. The sale
// screen keeps these current; a new sale sets them back.
extern QString strPosEmployeeCode, strPosEmployeeName;
extern QString strPosCardCode, strPosCardHolder;
extern double fltPosCardPoints;
extern double fltPosSaleQty, fltPosSaleAmount, fltPosSaleReceived, fltPosSaleChange;

} // namespace pos
