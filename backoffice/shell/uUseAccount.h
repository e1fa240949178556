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

    // The log-in check; shows the Part's error on refusal.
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
    void loadAccounts();
    void hideCurrentAccount();
    void showAllAccounts();
    void readLanguageFlag();

    QStandardItemModel* m_accounts = nullptr;
    QVector<QSqlRecord> m_accountRows;
    bool m_filterHidden = false;
    class QEventLoop* m_loop = nullptr;
};
