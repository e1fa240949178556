#pragma once
// The production documents as document kinds: the master production plan
// (SCMPlan, "主生产计划单"), a kind without lines whose approval only stamps
// and whose un-approval is refused once manufacturing orders took any of it.
// Neither is reversed in red. The engine (DocumentEngine) claims each
// approval and un-approval in its transaction; what these kinds add runs
// inside it.

#include "backoffice/documents/DocumentKind.h"

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

class PlanKind : public DocumentKind {
  public:
    PlanKind();
    bool supports(Operation op) const override;
    // The first failed check's text: date, product, finish date, quantity.
    QString validate(const DataSet& master, const DataSet& lines) const override;
    // The control the first failed check focuses (empty: none).
    QString validateFocus(const DataSet& master) const;
    // Refused with "该单已加工，不能反审核！" while ManuQuantity is not 0.
    void unApprove(DocumentContext& ctx) const override;
};

const PlanKind& SCMPlanKind();

// Whether manufacturing orders took any of the plan (ManuQuantity not 0,
// negative too).
bool IsPlanManufactured(Connection& c, const QString& planNo);

// The condition of the plans a manufacturing order may take: approved, not
// stopped, with an open quantity.
QString OpenPlanConditionText();

// The manufacturing order (SCManuOrder, "加工单"): a product to make with its
// material lines. Approval adds its quantity to the plan it came from
// (ManuQuantity), un-approval takes it off again and withdraws a completion;
// un-approval is refused once finished goods were received against it
// (InStoreQty not 0). The master's CKAmount is the materials' cost, Σ line
// Quantity × CKPrice, written at every save.
class ManuOrderKind : public DocumentKind {
  public:
    ManuOrderKind();
    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    QString validateFocus(const DataSet& master) const;
    void save(DocumentContext& ctx) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
};

const ManuOrderKind& SCManuOrderKind();

// Adds the quantity (negative: takes it off) to the plan's manufactured
// quantity, bound, in the caller's transaction.
void AddPlanManuQty(Connection& c, const QString& planNo, const Decimal& quantity);

// Marks an approved manufacturing order completed ("完工") in its own
// transaction, changing it only from the state it was checked in: refused
// with "该单未审核，不能完工！" or "该单已完工，不需再完工！" (DocumentRefused).
// It is the order's edit: an operator logged in without 修改 on the order's
// module is refused before anything is written. The action-log line is
// written in the same transaction. False when there is no such order.
bool CompleteManuOrder(Connection& c, const QString& orderNo);
