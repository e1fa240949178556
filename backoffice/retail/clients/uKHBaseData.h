#pragma once
// "客户基础数据": the ten client-relations lookup lists in one window. A drop-down
// list chooses the list, a page shows its rows, and one small editor per list
// (configured by the list's row below) adds, edits and views one row.

#include "core/ui/Root.h"

#include <QVector>

class DataGrid;
class QAction;
class QMenu;
class DataSet;
class QComboBox;
class QPushButton;
class QStackedWidget;
class TfrmRootSet;

struct KHLookupList {
    QString item;      // the drop-down list's text
    QString table;
    QString key;
    QString codeField; // empty: the list has no code
    QString nameField;
    QString codeCaption;
    QString nameCaption;
    QString editorCaption;
    QString saveError;      // the editor's save failure text
    bool clientSet = false; // saved as a client record (log "新增完毕" + caption)
};
const QVector<KHLookupList>& KHLookupLists();

class TfrmKHBaseData : public TfrmRootMDI {
    Q_OBJECT
  public:
    explicit TfrmKHBaseData(QWidget* owner = nullptr);
    void IniForm() override;

    QComboBox* suicmbDataType;
    QStackedWidget* suiPageControl1;
    QVector<DataGrid*> grids;
    QVector<DataSet*> lists;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *btnQuit;
    // The pages' pop-up menu: 新增, 修改, 删除, 打开.
    QMenu* suipopDetail;
    QAction *NAdd, *NEdit, *NDelete, *NOpen;

    // Shows the list of the index, opening it when it has no current row.
    void ShowList(int index);
    // The actions on the shown list; the editor is the caller's to drive.
    // Adding, editing and deleting test the module's "bAdd", "bEdit" and
    // "bDelete" here, so the buttons and the pop-up items ask alike; viewing
    // (a double-click, "打开") needs only the window.
    TfrmRootSet* CreateEditor(int mode);
    void AddRow();
    void EditRow();
    void ViewRow();
    bool DeleteRow();

  protected:
    bool event(QEvent* e) override;

  private:
    void openEditor(int mode);
    QString currentKey() const;
};
