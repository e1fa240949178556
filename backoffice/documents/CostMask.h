#pragma once
// The cost figures of a document window, hidden from an operator without the
// cost-price right ("CostPriceView"): every window that shows a cost calls
// this once, so no document shows what the reports and lists already hide.

#include <QList>

class Connection;
class DataGrid;
class TsuiDBEdit;

// Masks the lines' CKPrice and CKAmount (cells and footer sums show
// "******", the values stay) and the given header edits (shown as "******",
// read-only, never written) unless the operator holds the right; with it the
// columns show the format "0.###" and the edits show their values.
void MaskDocumentCost(DataGrid& lines, Connection& c, const QList<TsuiDBEdit*>& edits = {});
