/*
 * Gives out new warehouse and in/out-type keys, selects the subjects a settlement account may use,
 * and moves account balances by increments in the database.
 */
#include "backoffice/basedata/StoreData.h"

#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"

QString NextStoreCode(Connection& c) {
    return NextFixedWidthCode(c, QStringLiteral("JBStore"), QStringLiteral("StoreCode"), 3);
}

QString NextInOutTypeNo(Connection& c) {
    return TakeUnderLock(c, QStringLiteral("JBSTInOutType"), [&c] {
        return QString::number(
            MaxFieldValue(c, QStringLiteral("JBSTInOutType"), QStringLiteral("STInOutTypeNo")) + 1);
    });
}

void OpenMoneySubjects(Connection& c, DataSet& subjects) {
    subjects.open(
        c,
        QStringLiteral("SELECT * FROM JBAccountObj WHERE ParentNo IN "
                       "(SELECT TypeNo FROM JBAccountObj WHERE TypeName=?) ORDER BY AutoCode, TypeNo"),
        {QString::fromUtf8(kMoneySubjectClass)});
}

bool IsMoneySubject(Connection& c, const QString& typeNo) {
    // Blank input is answered without a query.
    if (typeNo.trimmed().isEmpty()) return false;
    return c.exists(QStringLiteral("SELECT 1 FROM JBAccountObj WHERE TypeNo=? AND ParentNo IN "
                                   "(SELECT TypeNo FROM JBAccountObj WHERE TypeName=?)"),
                    {typeNo, QString::fromUtf8(kMoneySubjectClass)});
}

Decimal StoredOpeningAmount(Connection& c, const QString& accSubjectNo) {
    return Decimal::fromVariant(c.scalar(
        QStringLiteral("SELECT BeginAmount FROM JBAccountDetail WHERE AccSubjectNo=?"), {accSubjectNo}));
}

void MoveAccountBalance(Connection& c, const QString& accSubjectNo, const Decimal& by) {
    // A zero amount returns before the account is looked for, so a missing account raises no error
    // in that case.
    if (by.isZero()) return;
    // Null plus a number is Null in SQL; COALESCE makes an account without a balance start at 0,
    // so Null moved by 50 gives 50.
    QSqlQuery q = c.exec(
        QStringLiteral("UPDATE JBAccountDetail SET Amount = COALESCE(Amount, 0) + ? WHERE AccSubjectNo=?"),
        {by.toVariant(), accSubjectNo});
    const int moved = q.numRowsAffected();
    q.finish();
    // The account key must hit exactly one row; a count of 0 means the account is gone, and the
    // throw lets the caller's transaction fail.
    if (moved != 1)
        throw DbError(QStringLiteral("the settlement account %1 was not found (deleted by another user?)")
                          .arg(accSubjectNo));
}
