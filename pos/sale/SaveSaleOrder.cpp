#include "pos/sale/SaveSaleOrder.h"

namespace pos {
SaleSaveResult SaveSaleOrder(Connection& server, Connection& client, bool online, DataSet& header, DataSet& lines,
                             bool addToShift, const SaleSaveSteps& steps) {
    return online ? SaveSaleOrderTo(server, true, header, lines, addToShift, steps)
                  : SaveSaleOrderTo(client, false, header, lines, addToShift, steps);
}
SaleSaveResult SaveSaleOrderTo(Connection&, bool, DataSet&, DataSet&, bool, const SaleSaveSteps&) { return {}; }
} // namespace pos
