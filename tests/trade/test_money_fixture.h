#pragma once
// The account the money documents' tests start from: a supplier S1 and a
// client C1 each owing 500 with an advance of 200 (and S2, C2 owing nothing),
// settlement accounts X (1000), Y (500) and Z (0), expense items E1 and E2,
// income item I1; approved, on 2026-12-10: purchase receipts PK1 (100), PK2
// (200) and the return-type PK3 (50) of S1, deliveries XJ1 (100) and the
// return-type XJ2 (40) of C1, purchase expenses CY1 对方垫付 60, CY2 我方垫付
// 30, CY3 自营费用 20 of S1 and sales expenses XF1 对方垫付 60, XF2 我方垫付 30 of
// C1, none settled.

#include "backoffice/documents/DocumentEngine.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>

class MoneyTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            types << type;
            return type == mdtQuestion ? answer : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
               "VALUES('S1','S1','供应商一',500,200)");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S2','S2','供应商二')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, NeedRecive, AdvanceAmount) "
               "VALUES('C1','C1','客户一',500,200)");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('C2','C2','客户二')");
        for (const auto& [no, amount] : {std::pair{"X", 1000}, std::pair{"Y", 500}, std::pair{"Z", 0}})
            c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
                   "VALUES(?,?,?,?)",
                   {no, no, QStringLiteral("帐户") + no, amount});
        c.exec("INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES('E1','E1','运费')");
        c.exec("INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES('E2','E2','杂费')");
        for (const auto& [no, type, amount] :
             {std::tuple{"PK1", 1, 100}, std::tuple{"PK2", 1, 200}, std::tuple{"PK3", 2, 50}})
            c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, PayAmount, "
                   "AdjustAmount, CheckFlag, RedFlag, HasRed, CollateType) "
                   "VALUES(?,'2026-12-10 00:00:00','S1',?,?,0,0,1,0,0,0)",
                   {no, type, amount});
        for (const auto& [no, type, amount] : {std::tuple{"XJ1", 1, 100}, std::tuple{"XJ2", 2, 40}})
            c.exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, ClientNo, InOutTypeNo, Amount, PayAmount, "
                   "AdjustAmount, CheckFlag, RedFlag, HasRed, CollateType) "
                   "VALUES(?,'2026-12-10 00:00:00','C1',?,?,0,0,1,0,0,0)",
                   {no, type, amount});
        for (const auto& [no, type, amount] :
             {std::tuple{"CY1", "对方垫付", 60}, std::tuple{"CY2", "我方垫付", 30},
              std::tuple{"CY3", "自营费用", 20}})
            c.exec("INSERT INTO JHExpense(OrderNo, OrderDate, SupplierNo, ExpenseType, CollateType, Amount, "
                   "PayAmount, AdjustAmount, CheckFlag, RedFlag, HasRed) "
                   "VALUES(?,'2026-12-10 00:00:00','S1',?,0,?,0,0,1,0,0)",
                   {no, QString::fromUtf8(type), amount});
        for (const auto& [no, type, amount] :
             {std::tuple{"XF1", "对方垫付", 60}, std::tuple{"XF2", "我方垫付", 30}})
            c.exec("INSERT INTO XSExpense(OrderNo, OrderDate, ClientNo, ExpenseType, CollateType, Amount, "
                   "PayAmount, AdjustAmount, CheckFlag, RedFlag, HasRed) "
                   "VALUES(?,'2026-12-10 00:00:00','C1',?,0,?,0,0,1,0,0)",
                   {no, QString::fromUtf8(type), amount});
    }
    void TearDown() override {
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        if (v.isNull()) return QStringLiteral("~");
        bool number = false;
        v.toString().toDouble(&number);
        return number ? Decimal::fromVariant(v).toString() : v.toString();
    }
    QStringList column(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QString account(const char* no) {
        return value("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", {QString::fromLatin1(no)});
    }
    QString partner(bool sales, const char* column) {
        const QString c = QString::fromLatin1(column);
        return sales ? value(QStringLiteral("SELECT %1 FROM JBClient WHERE ClientNo='C1'")
                                 .arg(c == "NeedPay" ? QStringLiteral("NeedRecive") : c))
                     : value(QStringLiteral("SELECT %1 FROM JBSupplier WHERE SupplierNo='S1'").arg(c));
    }
    // Appends a line with the values (field, value) and posts it.
    static void addLine(DocumentEngine& e, const QVector<QPair<QString, QVariant>>& values) {
        e.appendLine();
        for (const auto& [f, v] : values)
            if (e.lines().hasField(f)) e.lines().setValue(f, v);
        e.lines().post();
    }

    QStringList messages;
    QList<int> types; // the kind of each box shown, beside its message
    int answer = 6; // what a question is answered: Yes
};
