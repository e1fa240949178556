#pragma once
// The start-up wizard "系统配置": connection page, account page, log-in page.

#include "core/ui/Root.h"

#include <QSqlRecord>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

class TfrmUseAccount : public TfrmRootSui {
    Q_OBJECT
public:
    explicit TfrmUseAccount(QWidget* owner = nullptr);

    enum Page { tbsConnect = 0, tbsSelectAccount = 1, tbsLogin = 2 };
    void setPage(int page);
    int page() const;
    // Shows the wizard modally; returns when it closes.
    void execModal();

    QString strUseNo, strUseCode, strUseName;
    int Loginflag = 0;
    int SelectAccountFlag = 0;

    // The log-in check; shows the wizard's own error on refusal.
    bool CheckOPerator(const QString& name, const QString& password);
    void IniOperator();
    void IniForm() override;

    // Components other windows and tests reach by name.
    QStackedWidget* pageControl = nullptr;
    QLineEdit* suiSerName = nullptr;
    QLineEdit* suiSaName = nullptr;
    QLineEdit* suiSAPasssword = nullptr;
    QTableView* dbgAccount = nullptr;
    QComboBox* suicmbName = nullptr;
    QLineEdit* suidbPassWord = nullptr;
    QComboBox* suiComboBox1 = nullptr;
    QPushButton* suibtCreateAccount = nullptr;
    QPushButton* suibtDeleteAccount = nullptr;

public slots:
    void suibtCreateAccountClick();
    void suibtDeleteAccountClick();
    // The roll-over "数据处理" (Ctrl+Alt+Shift+Z on the account page).
    void suibtNewClick();
    void suibtCheckSaveClick();
    void suiButton5Click();
    void suiButton6Click();
    void Label9Click();
    void suibtNextClick();
    void suibtLastClick();
    void suibtCancelClick();
    void suibtLoginClick();
    void suiLgLastClick();
    void suiLgCancelClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The account and operator the program works with when the wizard opens;
    // a wizard left without a log-in puts them back.
    struct SessionState {
        bool valid = false;
        QString server, user, password, database;
        int accountNo = 0;
        QString accountName, accountDb, sqlDataPath, orgDptNo;
        int storageCountType = 0, billNoType = 0, orderNoLength = 0, alarmBeforeDay = 0, salePriceType = 0,
            buyPriceType = 0, barFirstLen = 0, barLastLen = 0;
        bool minusStorage = false, underCostSale = false, dayAlarm = false, birthAlarm = false,
             printPreview = false, useOA = false, posAccount = false;
    };
    void captureSession();
    void restoreSession();
    // The current row of the list (-1 when none) and its value of a column.
    int currentRowIndex() const;
    QVariant currentValue(const char* column) const;
    bool connectMainTo(const QString& database);
    void loadAccounts();
    void hideCurrentAccount();
    void showAllAccounts();
    void readLanguageFlag();

    QStandardItemModel* m_accounts = nullptr;
    QVector<QSqlRecord> m_accountRows;
    bool m_filterHidden = false;
    class QEventLoop* m_loop = nullptr;
    SessionState m_session;
};
