#pragma once
// "重算成本" without its dialog: the administrator's check, one transaction
// around RecomputeCostPrices (db/CostAdjustment.h), and the texts the dialog
// shows.

#include "db/CostAdjustment.h"

struct CostRecomputationResult {
    enum Outcome { Refused, Done, Failed } outcome = Refused;
    QString text; // what the information or error box says
};

// Recomputes every cost when `userCode` is a system administrator ("对不起，
// 只有系统管理员有该权限！" otherwise, and nothing changes); a failure rolls
// everything back and says "【重算成本】无法完成此项操作。" with the database's
// message on the next line (a meeting with another workstation's posting in
// the program's words). A lost connection is thrown, after the rollback, to
// the action's catch, which hands it to the reconnection.
CostRecomputationResult RunCostRecomputation(Connection& c, const QString& userCode,
                                             const CostProgress& progress = {});
