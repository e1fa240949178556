#pragma once
// The notice board "公告栏": notices any operator posts and every operator
// reads (the till shows the recent ones too). Only the author, or a system
// administrator, may change or delete a notice. The desktop opens the list
// filtered to one notice through the hand-over condition.

#include "backoffice/basedata/BaseDataEdit.h"
#include "core/ui/RootBaseInfo.h"

class TsuiDBEdit;
class TsuiDBMemo;

// Whether the operator may change or delete a notice: an administrator
// always, anyone else only a notice posted under his own name.
bool MayChangeNotice(bool isAdministrator, const QString& author, const QString& operatorName);

class TfrmAfficheEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmAfficheEdit(QWidget* owner = nullptr);
    TsuiDBEdit* suidbAfficheSubject;
    TsuiDBMemo* suidbAfficheContent;
    void SetEditControlsEnabled() override;

  protected:
    bool CheckFields() override;
    // A new notice is dated by the server's clock and signed by the operator;
    // an edited one keeps its date and author.
    void PrepareRecord(Connection& c) override;
    QWidget* CodeEdit() const override { return suidbAfficheSubject; }
};

class TfrmAfficheInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmAfficheInfo(QWidget* owner = nullptr);
    // The current notice under the grid.
    TsuiDBEdit *dtAfficheDate, *suidbeAfficheMan, *suidbAfficheSubject;
    TsuiDBMemo* suidbAfficheContent;

    void bEditExecute() override;
    void bDeleteOrderExecute() override;

  private:
    bool mayChangeCurrent();
};
