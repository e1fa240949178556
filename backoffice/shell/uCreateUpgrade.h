#pragma once
// "制作升级文件" (TfrmCreateUpgrade): the maintainer keeps the data versions of
// XTUpgrade (number, date, the scripts and the release note, cached until
// "保存") and makes the upgrade package on an emptied account: the installed
// package's copy refilled from the account's system tables, written with the
// program file into Pack/ in the data folder. "版本号输入" (TfrmVesionInput)
// asks for a new version number. Both are a logged-in system administrator's
// tools, however they are opened.

#include "core/db/Decimal.h"
#include "core/ui/Root.h"

#include <QDate>
#include <functional>

class DataGrid;
class DataSet;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TsuiDBMemo;

class TfrmVesionInput : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmVesionInput(QWidget* owner = nullptr);

    Decimal fltVersion; // the accepted number
    QDate dtDate;       // the chosen date
    bool blnSave = false;

    QLineEdit *edtLastVersion, *edtNewVersion;
    QDateEdit* DateTimePicker1;
    QPushButton *suibtOK, *suibtCancel;

    void IniForm() override;
    void suibtOKClick();

  private:
    Decimal m_last;
};

class TfrmCreateUpgrade : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmCreateUpgrade(QWidget* owner = nullptr);

    QString strSQL;
    DataSet* dtsUpgrade;
    DataGrid* suiDBGrid1;
    QTabWidget* pages;
    TsuiDBMemo *dbrchTable, *dbrchProcView, *dbDescition;
    QLabel* lblMsg;
    QProgressBar* pgbCreate;
    QPushButton *suibtNew, *suibtEdit, *suibtDelete, *suibtSave, *suibtCreate, *suibtExit;

    void IniForm() override;
    void suibtNewClick();
    void suibtEditClick();
    void suibtDeleteClick();
    void suibtSaveClick();
    void suibtCreateClick();

    // Ends the program after a complete run (tests replace it).
    static std::function<void()> madeHook;

  protected:
    bool CheckModuleRights() override;

  private:
    void setEditable(bool editable);
    bool saveRows(); // false when the database refused the rows
};
