#pragma once
// The till's sale screen: the cashier rings up one sale after another here.
// The sale in progress lives in two in-memory datasets (the header row and
// the lines); nothing reaches a table until the payment dialog saves it or
// the cashier suspends it.
//
// Every function of the screen is an action of one table (name, caption,
// key, right, handler): each has a button in the side channel, and its key
// acts wherever the focus is, before the focused control sees the key (Del
// in the goods box deletes the current line). Each action catches its
// failures once and shows them; a lost server connection is handed to the
// reconnection, which falls back to offline selling when it cannot reconnect.

#include <QHash>
#include "core/db/Decimal.h"
#include "pos/uFullSreen.h"

#include <QKeySequence>
#include <QString>
#include <QVector>

#include <memory>

class DataSet;
class DataSetModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace pos {

class TfrmQTSale;
class SaleModel;
class SaleAsk;

// One function of the sale screen.
struct SaleAction {
    const char* name;    // the button's object name ("btDGY")
    const char* caption; // the button's caption
    QKeySequence key;    // the key that runs it wherever the focus is; empty = none
    int right;           // the cashier right it needs (0 = none)
    // When true the handler tests the right itself at its own point (after
    // the checks that refuse whatever the rights); else the right is tested
    // before the handler runs.
    bool rightInHandler;
    bool button; // has a button in the side channel
    void (TfrmQTSale::*run)();
};

// The screen's actions, in the order of their buttons.
const QVector<SaleAction>& SaleActions();

class TfrmQTSale : public TfrmRootFullSreen {
    Q_OBJECT
  public:
    explicit TfrmQTSale(QWidget* owner = nullptr);
    ~TfrmQTSale() override;

    // The sale in progress (header row and lines).
    SaleModel& sale();
    DataSet* dtsMain;
    DataSet* dtsDetail;
    int intSerialNo = 1;       // the serial number the next line gets
    bool blnGoodsFocus = true; // the goods box keeps the focus

    QLabel *lblConnectSever, *lblOrderNo, *lblEmployee, *lblCardCode;
    QLabel *lblPRealAmount, *lblPClientAmount, *lblPChangeAmount, *lblPriceType;
    QLabel *lblTotalQty, *lblAmount;
    QLabel *lblShopName, *lblCashierName, *lblTime;
    QTableView* dbgDetail;
    DataSetModel* detailModel;
    QLineEdit *suiEdtGoods, *suiEdtDiscount, *suiEdtQuntity, *suiEdtPrice;
    QPushButton* btnOK; // "确定" of the entry box
    QWidget* pnlButtons; // the side channel
    QWidget* pnlTop;     // the top banner: the picture "TopPhoto" (Panel1 shows "SalePhoto")
    QTimer* Timer1;      // the clock of the status bar

    // The side-channel button of an action by its name (nullptr when none).
    QPushButton* actionButton(const QString& name) const;
    // Runs an action by name as its key or button would (rights, error box).
    void runAction(const QString& name);

    // The handlers of the actions.
    void ChooseAssistant();     // F2
    void WholeSaleDiscount();   // F3
    void AttachCard();          // F4
    void FocusGoods();          // F5
    void ChangeQuantity();      // F6
    void ChangePrice();         // F7
    void ChangeDiscount();      // F8
    void GiveAway();            // F9
    void Suspend();             // F10
    void Resume();              // F11
    void Pay();                 // F12
    void DeleteLine();          // Del
    void DiscardSale();         // Ctrl+Del
    void EditMemo();            // Ctrl+N
    void PointsExchange();      // Ctrl+L
    void Upload();              // Ctrl+S
    void Download();            // Ctrl+X
    void SwitchMode();          // Ctrl+Alt+Z
    void Lock();                // Ctrl+K
    void MinimiseTill();        // Shift+F1
    void OpenKeyboardProgram(); // Ctrl+J
    void WithdrawCash();        // Ctrl+Q
    void SecondScreen();        // Ctrl+D
    void Return();              // Ctrl+T
    void Leave();               // Esc
    void OpenHelp();            // F1

    // Enter in the goods box or "确定": looks the text up and adds the line.
    void ScanGoods();
    // Starts a new sale: a new number, a fresh header, the sale's values reset.
    // False (after "无法生成新的单据编号！") when no number can be drawn.
    bool NewSale();
    // The entry box and the totals back to their start.
    void ClearEntry();
    // Recalculates promotions and totals and shows them.
    void RefreshTotals();

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildLayout();
    void layoutButtons();
    void showMode();
    void showCard();
    // The action whose key this is, or nullptr.
    const SaleAction* actionForKey(const QKeyEvent* e) const;
    void runAction(const SaleAction& a);
    // Shows the failure of an action; a lost server connection goes to the reconnection.
    void actionFailed(const QString& message);
    void reconnectOrGoOffline();
    bool hasLines() const;
    bool ensureRight(int right);
    // The text from the one-value input dialog; false when cancelled.
    // An input dialog's confirmed text and the number it read from it.
    bool askValue(const QString& title, const QString& prompt, int dataType, QString& text, Decimal& number);
    void focusGoods();
    // Puts a rate into the discount box as the program's own (100, a card's
    // rate, the whole-sale rate): only a rate typed over it needs right 8.
    void putDiscount(const QString& rate);
    // The box shows `text`, and `rate` is the rate it stands for.
    void putDiscount(const QString& text, Decimal rate);
    // A number of the entry box (the hidden quantity and price boxes), by the
    // one reader; a text that is none: the message, the box back to
    // `fallback`, false.
    bool readEntryNumber(QLineEdit* box, const QString& caption, const QString& fallback, Decimal& value);
    // The discount box's rule on what it holds now (Enter in the box, or a
    // scan that finds a rate typed but not yet confirmed); false when it
    // refused the rate and put its own back.
    bool applyDiscountBox();

    SaleAsk& ask();
    QString m_discountPut = QStringLiteral("100"); // the rate the program last put into the box
    Decimal m_discountRate = Decimal(100);         // the rate that text stands for, as read once
    std::unique_ptr<SaleModel> m_sale;
    // The key each action answers to: the cashier's recorded key (function
    // keys dialog) unless another action holds it, else its own.
    QHash<QString, QKeySequence> m_keys;
    QKeySequence keyOf(const SaleAction& a) const;
    std::unique_ptr<SaleAsk> m_ask;
    QVector<QPushButton*> m_buttons;
    bool m_inAction = false;
};

} // namespace pos
