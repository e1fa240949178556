#pragma once
// The record editor of the records that belong to one client (contact
// records, persons, sale chances, services, visits, contracts, the end of
// cooperation) and of some client-relations lookups. It is the record editor
// with the number of the record's client and a save of its own: no change
// number, and the log line "新增完毕"/"修改完毕" directly followed by the
// module caption, untranslated.

#include "core/ui/RootSet.h"

#include <exception>

class TfrmRootClientSet : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmRootClientSet(QWidget* owner = nullptr, const QString& formName = QString());

    QString strClientNo; // the ClientNo of the record's client

    // Writes the record in one transaction (key, row, SaveDetails, log line);
    // after the commit the owner hears WM_REFRESHLIST. Errors reach the caller
    // with the record as it was typed. False when nothing had changed.
    bool SaveRecord() override;

    // The text of a failed save: duplicateText for a unique-key violation
    // (on either engine), otherwise "保存失败！", a line break and the
    // database's message. Both translated.
    static QString SaveFailureText(const std::exception& e, const QString& duplicateText);

  protected:
    // The caption the log names (the Chinese caption, whatever the language).
    QString m_logCaption;
};
