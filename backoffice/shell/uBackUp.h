#pragma once
// "备份数据" and "恢复数据": the current account backed up to a file, and
// restored from one (after which the program ends so that the user logs in again).

#include "core/ui/Root.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Chooses a file; empty when the user cancelled. Tests replace it.
using FileChooser = std::function<QString(QWidget* parent)>;

class TfrmBackUp : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmBackUp(QWidget* owner = nullptr);
    QLabel* lblAccountNAme = nullptr;
    QLineEdit* dbeBackUpDir = nullptr;
    QProgressBar* pgbBackup = nullptr;
    QPushButton* suibtackUp = nullptr;
    FileChooser chooseFile;

  public slots:
    void btDirClick();
    void suibtackUpClick();

  protected:
    void FormShow() override;
};

class TfrmDataBaseRestore : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmDataBaseRestore(QWidget* owner = nullptr);
    QLabel* lblAccountNAme = nullptr;
    QLineEdit* dbeRestoreDir = nullptr;
    QProgressBar* pgbBackup = nullptr;
    QPushButton* suibtackUp = nullptr;
    FileChooser chooseFile;
    // What a successful restore does at the end: the program ends without the
    // exit question (TfrmMain::EndWithoutAsking).
    static std::function<void()> restoredHook;

  public slots:
    void btDirClick();
    void suibtackUpClick();

  protected:
    void FormShow() override;
};
