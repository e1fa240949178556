#pragma once
// The conditions of the document picker: which documents its list shows.
//
// The picker's statements expose the document's OrderNo, OrderDate and
// CheckFlag unqualified. The opener's standing condition always applies; the
// query adds the approval status, the document dates (an indexable range:
// "OrderDate >= first day AND OrderDate < the day after the last") and a
// number fragment (a bound LIKE pattern, so "%" and "'" are just characters).

#include "core/db/Condition.h"

#include <QDate>
#include <QString>

// The status box: "未审核", "已审核", "全部", in that order.
enum class PickerStatus { Unapproved = 0, Approved = 1, All = 2 };

// True when the opener's condition already restricts the list to approved
// documents ("CheckFlag=1", "IsNull(CheckFlag,0)=1", "COALESCE(a.CheckFlag,0)=1",
// any case and spacing): the status box then shows "已审核" and is locked.
bool PresetMeansApproved(const Condition& preset);

// The status filter; nothing (every document) for "全部" or a hidden box.
Condition PickerStatusCondition(PickerStatus status, bool statusVisible = true);

// The days from `begin` to `end`, both included.
Condition PickerDateCondition(const QDate& begin, const QDate& end);

// Documents whose number contains the fragment; nothing for blanks.
Condition PickerNumberCondition(const QString& fragment);

// The list's condition for a query: the opener's, the status, the days and
// the number fragment together.
Condition PickerQueryCondition(const Condition& preset, PickerStatus status, bool statusVisible,
                               const QDate& begin, const QDate& end, const QString& fragment);

// The list's condition for the advanced query: the opener's, the dialog's and
// the status (no days, no number).
Condition PickerAdvancedCondition(const Condition& preset, const Condition& advanced, PickerStatus status,
                                  bool statusVisible);

// The lines of one document; no line at all without a number.
Condition PickerDetailCondition(const QString& orderNo);

// The first day the picker shows by default: the workstation's date minus 15 days.
QDate PickerDefaultBegin(const QDate& today);
