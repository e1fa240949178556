#pragma once
// The approval of a bulk short message, without widgets: the balance check,
// the queueing at the provider, and the approval and un-approval themselves.
//
// Queueing happens exactly once per recipient: the approval locks the
// document's row and re-checks that it is not approved under the lock; the
// provider insert skips a message already queued with the same number,
// recipient, send time and text (an un-approval withdraws nothing, and an
// approval whose account commit failed after the provider's commit left its
// rows there); and the approval replaces the document's SMQryOrder rows.

#include "backoffice/retail/sms/MsgProvider.h"
#include "backoffice/retail/sms/SmsRules.h"

#include <QDateTime>
#include <QString>

class Connection;

// The provider's figures of the account, and the recipients still waiting in
// unapproved documents. False as well when the provider has no row of the
// account. Missing figures count as 0. Throws DbError.
bool HasEnoughBalance(Connection& account, Connection& provider, const QString& userName);

// Queue mode: inserts one SMSent row per line of the document that is not
// queued yet, in one provider transaction, and marks the lines IsSucess 1 on
// the account connection (inside the caller's transaction). Un-queue mode:
// only marks the lines IsSucess 0. Returns the number of rows inserted.
// Throws DbError; the provider's transaction is rolled back on failure.
int QueueAtProvider(Connection& account, Connection& provider, const QString& orderNo, const SmsAccount& sms,
                    bool queue);

// Approves the document: the refusals in their order (each thrown as a
// DbError carrying its text), then in one account transaction the copy of
// its recipients into SMQryOrder (replacing an earlier copy), the approval
// stamp and the queueing. `provider` is a connection to the provider's
// database, opened by the caller.
void ApproveSms(Connection& account, Connection& provider, const QString& orderNo, const SmsAccount& sms,
                const QString& checkMan);
// Un-approves the document: the lines' IsSucess 0 and the stamp cleared, in
// one transaction. Queued messages and the SMQryOrder copy stay.
void UnapproveSms(Connection& account, const QString& orderNo);
