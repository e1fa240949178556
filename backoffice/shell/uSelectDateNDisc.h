#pragma once
// "选择处理日期和折扣": the period and the discount of the account roll-over.

#include "core/ui/Root.h"

#include <QDateTime>

class QDateEdit;
class QLineEdit;

class TfrmSelectDateNDisc : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSelectDateNDisc(QWidget* owner = nullptr);

    QDateTime dtBeginDAte, dtEndDate;
    double fltDisc = 0;
    bool blnOK = false;

    QDateEdit* dtpBegin = nullptr;
    QDateEdit* dtpEnd = nullptr;
    QLineEdit* edtDisc = nullptr;

  public slots:
    void suibtOKClick();
};
