#pragma once
// "销售订单与库存对比表": sales-order rows against the stock that could serve them.

#include "backoffice/reports/RootReport.h"

ReportDescription SalesOrderStockDescription();
