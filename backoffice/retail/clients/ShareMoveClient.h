#pragma once
// The two-page wizard that gives chosen clients to further operators (share)
// or hands them over from one operator to others (move). Page 1 queries the
// clients the operator may see and lets them be ticked; page 2 chooses the
// target operators and the reason. "完  成" changes every chosen client for
// every chosen operator in one transaction (ChangeClientOwner), logged.

#include "core/ui/Root.h"
#include "db/ClientOwners.h"

class DataGrid;
class DataSet;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextEdit;

class TfrmShareMoveClient : public TfrmRootMDI {
    Q_OBJECT
  public:
    TfrmShareMoveClient(OwnerChangeMode mode, QWidget* owner, const QString& formName, const QString& caption);

    void IniForm() override;

    // Page 1.
    QLineEdit* suiEdtClientCode;
    QLineEdit* suiEdtClientNAme;
    QLineEdit* suiEdtClientType;
    QPushButton* btnClientType; // "......." : the client-type tree
    QComboBox* suiCmbLevel;
    QComboBox* suiCmbSource;
    QComboBox* suiCmbStatus;
    QPushButton* btnQuery;
    DataGrid* dbgClient;
    DataSet* dtsClient;
    QPushButton* btnSelectAll;
    QPushButton* btnClearAll;
    QPushButton* btnNext;
    QPushButton* btnCancel1;
    // Page 2.
    QGroupBox* grpOperator; // "选择所属用户" (move, administrators only)
    QComboBox* dbCmbOperator;
    DataGrid* dbgOperator;
    DataGrid* dbgSelectOPerator;
    DataSet* dtsOperator;
    DataSet* dtsSelectOperator;
    QPushButton* btnAdd;
    QPushButton* btnAddAll;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;
    QTextEdit* suiMoveReason;
    QPushButton* btnFinish;
    QPushButton* btnCancel2;
    QPushButton* btnPrior;
    QStackedWidget* pages;

    // The operator's visibility condition, joined to every query.
    Condition strFixWhere;

    // Runs the query of the inputs.
    void Query();
    // Picks a client type from the client-type tree into its input (an
    // abandoned pick leaves the input as it was).
    void PickClientType();
    void SelectAll(bool on);
    void Next();
    void Prior();
    // Moves the current (all) operator(s) between the lists.
    void MoveOperator(bool toChosen, bool all);
    // "完  成". True when the change was committed.
    bool Finish();
    // The clients ticked, in list order.
    QStringList ChosenClients() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    OwnerChangeMode m_mode;
    bool m_admin = false;

  private:
    void buildUi(const QString& caption);
    void fillList(QComboBox* combo, const QString& sql);
};

class TfrmShareClient : public TfrmShareMoveClient {
    Q_OBJECT
  public:
    explicit TfrmShareClient(QWidget* owner = nullptr);
};

class TfrmMoveClient : public TfrmShareMoveClient {
    Q_OBJECT
  public:
    explicit TfrmMoveClient(QWidget* owner = nullptr);
};
