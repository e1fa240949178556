#pragma once
// The full-screen base of the till's main window and sale screen: no title
// bar, the size of the screen, a picture panel Panel1 holding the content.

#include "pos/Root.h"

class QFrame;

namespace pos {

class TfrmRootFullSreen : public TfrmRoot {
    Q_OBJECT
  public:
    explicit TfrmRootFullSreen(QWidget* owner = nullptr, const QString& formName = QString());
    QFrame* Panel1;
};

} // namespace pos
