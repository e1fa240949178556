#pragma once
// "客户进程": the clients the operator may see, with eight pages of the
// current client's records below them. Records are added, edited, viewed and
// deleted through the record editors; clients are shared or handed over
// through the share and move wizards.

#include "core/ui/RootBaseInfo.h"

#include <QVector>

class QTabWidget;

struct ClientPage {
    QString dataNo;   // the dictionary key of the page's statement and grid
    QString table;    // the records' table (empty: the read-only owner-change log)
    QString key;      // its key column
    QString name;     // the page's name in its menu items
};
// The eight pages in their order.
const QVector<ClientPage>& ClientPages();

class TfrmClientManage : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmClientManage(QWidget* owner = nullptr);

    QTabWidget* suiPageControl1;
    QVector<DataGrid*> pageGrids;
    QVector<DataSet*> pageData;
    QVector<QString> pageSql; // each page's statement, read at set-up
    QMenu* suipopClientDetail;
    QAction *NAdd, *NEdit, *NDelete, *NOpen;
    QAction *NShareClient, *NMoveClient;

    void IniForm() override;
    // A client is added on a category of the last level only.
    void bAddExecute() override;
    // Reopens the active page for the current client (nothing without one).
    void OpenPage();
    // The record actions on the active page: adding, changing and deleting
    // under the window's rights bAdd, bEdit and bDeleteOrder (refused with the
    // rights message without them), viewing under the viewing right alone.
    void AddRecord();
    void EditRecord();
    void ViewRecord();
    // True when the record was deleted.
    bool DeleteRecordOfPage();
    // Opens (or reuses) the share or move wizard on the current client.
    void OpenShareMove(bool move);

  protected:
    bool event(QEvent* e) override;

  private:
    void openEditor(int mode, const QString& key);
    QString pageKey(int page) const;
    int m_refreshPage = -1; // the page the last record action worked on
};
