#pragma once
// The cost figures of a document window's header, hidden from an operator
// without the cost-price right ("CostPriceView"). The lines' grid is masked
// where it is laid out from the dictionary (MaskCostColumns); the header's
// edits here, by the same list of cost fields (core/CostFields.h). The
// document base calls it once for every document window.

class Connection;
class DataSet;
class QString;
class QWidget;

// Every data edit of the form bound to `master` whose field holds a cost in
// the master's statement shows "******" (read-only, never written) unless the
// operator holds the right; with it the edits show their values.
void MaskDocumentCostEdits(QWidget& form, Connection& c, const DataSet& master, const QString& masterDataNo);
