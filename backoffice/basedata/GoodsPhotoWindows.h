#pragma once
// "服装图片管理": one photo per goods item and colour of its colour group, on
// the report base. Opening adds the missing empty rows; the photo of the
// current row shows beside the grid, and "添加", "删除" and "另存为" each
// write at once (there is no save button).

#include "backoffice/reports/RootReport.h"

#include <functional>

class QLabel;
class QPushButton;

class TfrmGoodsPhoto : public TfrmRootReport {
    Q_OBJECT
  public:
    explicit TfrmGoodsPhoto(QWidget* owner = nullptr);

    QWidget* pnlPhoto;
    QLabel* imgPhoto; // the current row's photo, stretched into the frame
    QPushButton *btnAdd, *btnDelete, *btnSaveAs;

    // Which file "添加" (save false) or "另存为" (save true) uses; an empty
    // text: none chosen. Tests replace it; by default a file dialog.
    static std::function<QString(QWidget* parent, bool save)> FileChooser;

    void IniForm() override;
    void btnAddClick();
    void btnDeleteClick();
    void btnSaveAsClick();
    // Shows the current row's photo, or none.
    void ShowCurrentPhoto();

  private:
    bool currentKeys(QString* goodsNo, QString* colorNo) const;
};

// The window's description: form name, caption, statement and query panel.
ReportDescription GoodsPhotoDescription();
