#pragma once
// Moving between the stored documents of one kind, without widgets: the
// first, previous, next and last document by the text order of their numbers
// (the database compares the key column as text). The current number is a
// bound value; the table and key column come from the document kind.

#include <QString>

class Connection;

enum class NavigationStep { First, Prior, Next, Last };

// The number the step leads to; empty when there is none (no document at
// all, or nothing before the first / after the last). Without a current
// number, Prior gives the highest number and Next the lowest.
QString NeighbourOrderNo(Connection& c, const QString& table, const QString& keyColumn, NavigationStep step,
                         const QString& current);

// Which of "上一单" and "下一单" a step leaves enabled: First disables prior and
// enables next, Last the reverse; a step that found a document enables the
// other direction; a step that found none disables its own direction.
struct NavigationEnabling {
    bool changePrior = false, prior = false;
    bool changeNext = false, next = false;
};
NavigationEnabling NavigationAfter(NavigationStep step, bool found);
