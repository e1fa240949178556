#pragma once
// The stock-taking documents and the cost price adjustment as document kinds:
// "盘点单（方法一）" (CKCheck), "盘点单（方法二）" (CKWholeCheck), "盘点数录入单（方法二）"
// (CKSaveCheck) and "成本调价单" (CKAdjustPc). Their postings are the routines
// of db/StockTaking.h and db/CostAdjustment.h; none has a red reversal.

#include "backoffice/documents/DocumentKind.h"

#include <functional>

class CountSheetKind : public DocumentKind {
  public:
    CountSheetKind();
    // The method the next approval takes: false counts part of the store
    // (goods not on the sheet keep their stock), true the whole store (they
    // go to zero). The window sets it from "选择盘点方法" just before approving.
    mutable bool fullCount = false;

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    void save(DocumentContext& ctx) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
};

class WholeCheckKind : public DocumentKind {
  public:
    WholeCheckKind();
    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    void save(DocumentContext& ctx) const override;
    // Gathers the approved count sheets again (refused when there are none or
    // one is unapproved), stores the counts on the sheet and posts them.
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
};

class InputCheckKind : public DocumentKind {
  public:
    InputCheckKind();
    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    void save(DocumentContext& ctx) const override;
};

class CostAdjustKind : public DocumentKind {
  public:
    CostAdjustKind();
    // Hears how far the next approval or un-approval has come (its steps add
    // up to 100); the window sets it around the action for its progress window.
    mutable std::function<void(int step)> progress;
    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
};

const CountSheetKind& CKCheckKind();
const WholeCheckKind& CKWholeCheckKind();
const InputCheckKind& CKSaveCheckKind();
const CostAdjustKind& CKAdjustPcKind();

// The first failed check of each: its text (empty: may be saved) and the
// control it focuses (empty: none).
struct StockTakingCheck {
    QString text;
    QString focus;
};
StockTakingCheck FirstFailedCountCheck(const QString& table, const DataSet& master, const DataSet& lines);
