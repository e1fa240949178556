#pragma once
// The module language editor with English captions ("Set the module
// language"), opened by "模块语言修改" in English mode.

#include "core/ui/uSetLanguage.h"

class TfrmSetLanguageEng : public TfrmSetLanguage {
    Q_OBJECT
    Q_PROPERTY(QString strLGEngModuleName MEMBER strLGEngModuleName)
  public:
    explicit TfrmSetLanguageEng(QWidget* owner = nullptr);

    QString strLGEngModuleName; // the form whose rows are edited; empty = every form

  protected:
    QString moduleName() const override { return strLGEngModuleName; }
};
