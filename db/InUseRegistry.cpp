/*
 * Finds out whether a base data row, such as a client, a store or a colour, is still named by a
 * document or another record. A fixed list of referring columns is built once; FindInUse turns the
 * entries for one base table into a single SQL statement and returns the first place that names
 * the row. RefuseBaseDataInUse turns such a place into a DbError, and InstallInUseRegistry
 * registers that function as the program's in-use check. A column absent from the list is not
 * looked at, so a new table that names base data needs its entry here.
 */
#include "db/InUseRegistry.h"

#include "core/BaseDataInUse.h"
#include "platform/db/Dialect.h"
#include "core/db/Connection.h"

#include <QStringList>

// Gives the key column of each base table that can be checked. For a table that is not listed
// FindInUse returns an empty string, which reads as not in use. The names go into SQL as they
// stand, so they must match the database's spelling, InteviewTypeNo included.
const QVector<BaseDataKind>& BaseDataKinds() {
    static const QVector<BaseDataKind> kinds = {
        {QStringLiteral("JBClient"), QStringLiteral("ClientNo")},
        {QStringLiteral("JBSupplier"), QStringLiteral("SupplierNo")},
        {QStringLiteral("JBStore"), QStringLiteral("StoreNo")},
        {QStringLiteral("JBEmployee"), QStringLiteral("EmployeeNo")},
        {QStringLiteral("JBDepartMent"), QStringLiteral("DepartmentNo")},
        {QStringLiteral("JBAccountDetail"), QStringLiteral("AccSubjectNo")},
        {QStringLiteral("JBExpense"), QStringLiteral("ExpenseNo")},
        {QStringLiteral("JBSTInOutType"), QStringLiteral("STInOutTypeNo")},
        {QStringLiteral("JBGoods"), QStringLiteral("GoodsNo")},
        {QStringLiteral("JBColor"), QStringLiteral("ColorNo")},
        {QStringLiteral("JBSize"), QStringLiteral("SizeNo")},
        {QStringLiteral("QTShop"), QStringLiteral("ShopNo")},
        {QStringLiteral("QTShopTem"), QStringLiteral("ShopTemNo")},
        {QStringLiteral("QTCashier"), QStringLiteral("CashierNo")},
        {QStringLiteral("QTCards"), QStringLiteral("CardNo")},
        {QStringLiteral("JBUser"), QStringLiteral("UserNo")},
        {QStringLiteral("KHContactMan"), QStringLiteral("LinkManNo")},
        {QStringLiteral("KHContactMeans"), QStringLiteral("CMeansNo")},
        {QStringLiteral("KHContactKind"), QStringLiteral("CKindNo")},
        {QStringLiteral("KHBChanceLevel"), QStringLiteral("ChanceLevelNo")},
        {QStringLiteral("KHBInterviewType"), QStringLiteral("InteviewTypeNo")},
    };
    return kinds;
}

namespace {

// Builds the list in a fixed order, which matters a little: when several places name the same row,
// the earliest entry is the one reported.
QVector<InUseReference> buildReferences() {
    QVector<InUseReference> r;
    // Mind the argument order: goods comes before baseColumn here, but after it in the record. For
    // colours and sizes, goods tells where the goods number stands: a lines table for the CS
    // tables, or the column GoodsNo in the same table. baseColumn is given only when the reference
    // holds something other than the base table's key.
    auto add = [&r](const QString& table, const char* column, const char* base, const char* goods = "",
                    const char* baseColumn = "") {
        r.append({table, QString::fromLatin1(column), QString::fromLatin1(base),
                  QString::fromLatin1(baseColumn), QString::fromLatin1(goods)});
    };

    // ---- documents: masters, lines and their colour-size rows
    const QStringList buying = {"JHOrder", "JHReOrder", "CKJHCheck", "JHExpense", "JHPay"};
    const QStringList selling = {"XSOrder", "XSReOrder", "CKXSCheck", "XSExpense", "XSReceive"};
    for (const QString& m : buying)
        add(m, "SupplierNo", "JBSupplier");
    for (const QString& m : selling)
        add(m, "ClientNo", "JBClient");
    // The expense and payment masters are left out here; of the buying and selling documents only
    // orders, returns, receipts and deliveries get a store entry.
    for (const char* m : {"JHOrder", "JHReOrder", "CKJHCheck", "XSOrder", "XSReOrder", "CKXSCheck"})
        add(m, "StoreNo", "JBStore");
    // Covers all ten masters. RePayType holds an account, so it points to JBAccountDetail although
    // its name differs from that table's key AccSubjectNo.
    for (const QString& m : buying + selling) {
        add(m, "EmployeeNo", "JBEmployee");
        add(m, "DepartmentNo", "JBDepartMent");
        add(m, "RePayType", "JBAccountDetail");
    }
    for (const char* d : {"JHOrderDetail", "JHReOrderDetail", "XSOrderDetail", "XSReOrderDetail",
                          "CKJHCheckDetail", "CKXSCheckDetail"}) {
        add(QString::fromLatin1(d), "GoodsNo", "JBGoods");
        // The colour-size table is the lines table's name with CS added: JHOrderDetail gives
        // JHOrderDetailCS.
        const QString cs = QString::fromLatin1(d) + QStringLiteral("CS");
        add(cs, "ColorNo", "JBColor", d);
        add(cs, "SizeNo", "JBSize", d);
    }
    // The stock documents: the store (the transfer's two), department,
    // salesperson, the other movement's business type, the lines' goods
    // and their colours and sizes.
    const QStringList stockBills = {"CKInitStore", "CKMove",   "CKOtherInOut",
                                    "CKCombine",   "CKDepart", "CKLose"};
    for (const QString& m : stockBills) {
        // A transfer gets two entries, so a store named only as the destination is found as well.
        if (m == QLatin1String("CKMove")) {
            add(m, "OutStoreNo", "JBStore");
            add(m, "InStoreNo", "JBStore");
        } else {
            add(m, "StoreNo", "JBStore");
        }
        add(m, "EmployeeNo", "JBEmployee");
        add(m, "DepartmentNo", "JBDepartMent");
        const QString d = m + QStringLiteral("Detail");
        // add takes a const char pointer, so the bytes are held in a local that outlives the
        // calls; the record then keeps its own QString copy.
        const QByteArray goods = d.toLatin1();
        add(d, "GoodsNo", "JBGoods");
        add(d + QStringLiteral("CS"), "ColorNo", "JBColor", goods.constData());
        add(d + QStringLiteral("CS"), "SizeNo", "JBSize", goods.constData());
    }
    // The production documents: issue, return and receipt as the stock
    // documents; the plan and the manufacturing order name their product,
    // the order its workshop, worker and materials.
    for (const char* m : {"SCTakeMaterial", "SCReturnMaterial", "SCInStoreOrder"}) {
        add(QString::fromLatin1(m), "StoreNo", "JBStore");
        add(QString::fromLatin1(m), "EmployeeNo", "JBEmployee");
        add(QString::fromLatin1(m), "DepartmentNo", "JBDepartMent");
        const QString d = QString::fromLatin1(m) + QStringLiteral("Detail");
        const QByteArray goods = d.toLatin1();
        add(d, "GoodsNo", "JBGoods");
        add(d + QStringLiteral("CS"), "ColorNo", "JBColor", goods.constData());
        add(d + QStringLiteral("CS"), "SizeNo", "JBSize", goods.constData());
    }
    add("SCMPlan", "GoodsNo", "JBGoods");
    add("SCManuOrder", "GoodsNo", "JBGoods");
    add("SCManuOrder", "DepartmentNo", "JBDepartMent");
    add("SCManuOrder", "EmployeeNo", "JBEmployee");
    add("SCManuOrderDetail", "GoodsNo", "JBGoods");
    // The requirement planning's kept balances and runs name their goods.
    add("SCMrpPlanBala", "GoodsNo", "JBGoods");
    add("SCMrpDetail", "GoodsNo", "JBGoods");
    // The referring column is called InOutTypeNo while the key of JBSTInOutType is STInOutTypeNo.
    // That is fine, since the two names are kept apart and only the values are compared.
    add("CKOtherInOut", "InOutTypeNo", "JBSTInOutType");
    // These two documents name goods, colour and size in the master itself, in addition to their
    // lines, which the stock document loop above has registered.
    for (const char* m : {"CKCombine", "CKDepart"}) {
        add(m, "GoodsNo", "JBGoods");
        add(m, "ColorNo", "JBColor", "GoodsNo");
        add(m, "SizeNo", "JBSize", "GoodsNo");
    }
    // Stock-taking and the cost price adjustment: the store, department and
    // salesperson of the sheets, the lines' goods and their colours and sizes.
    for (const char* m : {"CKCheck", "CKWholeCheck", "CKSaveCheck"}) {
        const QString master = QString::fromLatin1(m);
        add(master, "StoreNo", "JBStore");
        add(master, "EmployeeNo", "JBEmployee");
        add(master, "DepartmentNo", "JBDepartMent");
        const QString d = master + QStringLiteral("Detail");
        const QByteArray goods = d.toLatin1();
        add(d, "GoodsNo", "JBGoods");
        add(d + QStringLiteral("CS"), "ColorNo", "JBColor", goods.constData());
        add(d + QStringLiteral("CS"), "SizeNo", "JBSize", goods.constData());
    }
    add("CKAdjustPc", "EmployeeNo", "JBEmployee");
    add("CKAdjustPc", "DepartmentNo", "JBDepartMent");
    add("CKAdjustPcDetail", "GoodsNo", "JBGoods");
    add("JHExpenseDetail", "ExpenseNo", "JBExpense");
    add("XSExpenseDetail", "ExpenseNo", "JBExpense");
    // The finance documents: people, the settlement account of an expense or
    // income, the items of their lines, the two accounts of a transfer line.
    for (const char* m : {"CWExpense", "CWInCome", "CWBank"}) {
        add(m, "EmployeeNo", "JBEmployee");
        add(m, "DepartmentNo", "JBDepartMent");
    }
    add("CWExpense", "RePayType", "JBAccountDetail");
    add("CWInCome", "RePayType", "JBAccountDetail");
    add("CWExpenseDetail", "ExpenseNo", "JBExpense");
    add("CWInComeDetail", "ExpenseNo", "JBExpense");
    // As with the stock transfer, both accounts of a line are entered, so either side keeps an
    // account in use.
    add("CWBankDetail", "OutRePayType", "JBAccountDetail");
    add("CWBankDetail", "InRePayType", "JBAccountDetail");

    // ---- stock by colour and size (the store and the goods have their keys)
    add("CKCurrStoreCS", "ColorNo", "JBColor", "GoodsNo");
    add("CKCurrStoreCS", "SizeNo", "JBSize", "GoodsNo");

    // ---- the tills: sales, shifts, promotions, top-ups, card messages
    add("QTSaleOrder", "StoreNo", "JBStore");
    add("QTSaleOrder", "ShopNo", "QTShop");
    add("QTSaleOrder", "CashierNo", "QTCashier");
    add("QTSaleOrder", "EmployeeNo", "JBEmployee");
    // A sale stores the card's CardsCode, not its key CardNo. The last argument makes FindInUse
    // look the code up first; without it the key would be compared with a code.
    add("QTSaleOrder", "CardCode", "QTCards", "", "CardsCode");
    add("QTSaleOrderDetail", "GoodsNo", "JBGoods");
    add("QTSaleOrderDetail", "ColorNo", "JBColor", "GoodsNo");
    add("QTSaleOrderDetail", "SizeNo", "JBSize", "GoodsNo");
    add("QTOnOverOrder", "ShopNo", "QTShop");
    add("QTOnOverOrder", "CashierNo", "QTCashier");
    add("QTCXOrderDetail", "GoodsNo", "JBGoods");
    add("QTADDCardAmount", "CardsCode", "QTCards", "", "CardsCode");
    // This table holds the card's key itself, so no other base column is needed.
    add("SMOrderMember", "CardNo", "QTCards");

    // ---- client records
    for (const char* t : {"KHContact", "KHContactMan", "KHSaleChance", "KHServer", "KHInterview", "KHCompact",
                          "KHStop", "KHOPChange"})
        add(t, "ClientNo", "JBClient");
    for (const char* t : {"KHSaleChance", "KHServer", "KHInterview", "KHCompact"})
        add(t, "UserNo", "JBUser");
    // KHContactMan plays both parts: its own rows name a client in the loop above, and here it is
    // the base table that other records name.
    for (const char* t : {"KHContact", "KHSaleChance", "KHServer", "KHInterview", "KHCompact"})
        add(t, "LinkManNo", "KHContactMan");
    add("KHSaleChanceDetail", "GoodsNo", "JBGoods");
    add("KHContact", "CMeansNo", "KHContactMeans");
    add("KHContact", "CKindNo", "KHContactKind");
    add("KHSaleChance", "ChanceLevelNo", "KHBChanceLevel");
    add("KHInterview", "InteviewTypeNo", "KHBInterviewType");

    // ---- base data naming base data without a foreign key
    add("JBEmployee", "ShopNo", "QTShop");
    add("JBEmployee", "ShopTemNo", "QTShopTem");
    add("JBUser", "DepartmentNo", "JBDepartMent");
    return r;
}

// The pointer leads into the static list of BaseDataKinds, so it stays valid and must not be
// deleted. Null means the table is not a registered base table.
const BaseDataKind* kindOf(const QString& table) {
    for (const BaseDataKind& k : BaseDataKinds())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// Table and column names cannot be bound as parameters and are joined into the SQL text, so each
// name from a reference is checked before it is used.
void checkName(const QString& name) {
    if (!IsSafeIdentifier(name)) throw DbError(QStringLiteral("invalid table or column name: %1").arg(name));
}

} // namespace

// Built on the first call and kept for the life of the program; later calls return the same list.
const QVector<InUseReference>& InUseReferences() {
    static const QVector<InUseReference> references = buildReferences();
    return references;
}

// Builds one CASE with a WHEN EXISTS for each matching reference, which needs a single round trip
// however many tables are asked. The result is a place such as JHOrder.SupplierNo, or an empty
// string when nothing names the row. The list is a parameter, so a caller can check against
// another set of references.
QString FindInUse(Connection& c, const QString& baseTable, const QString& key,
                  const QVector<InUseReference>& references) {
    const BaseDataKind* kind = kindOf(baseTable);
    if (!kind) return QString();
    // One statement: the number of the first reference that names the row.
    QStringList whens;
    QVariantList values;
    // Remembers which reference each CASE number stands for. The pointers lead into the caller's
    // list, which does not change during the call.
    QVector<const InUseReference*> asked;
    for (const InUseReference& r : references) {
        if (r.baseTable.compare(kind->table, Qt::CaseInsensitive) != 0) continue;
        checkName(r.table);
        checkName(r.column);
        QString probe = QStringLiteral("SELECT 1 FROM %1 WHERE %2=").arg(r.table, r.column);
        // When the reference holds the key, it is compared directly. Otherwise the key is first
        // translated: for QTSaleOrder the probe becomes SELECT 1 FROM QTSaleOrder WHERE
        // CardCode=(SELECT CardsCode FROM QTCards WHERE CardNo=?). If the card has no code, the
        // inner query gives Null, the comparison is not true and the probe finds nothing.
        if (r.baseColumn.isEmpty() || r.baseColumn.compare(kind->keyColumn, Qt::CaseInsensitive) == 0) {
            probe += QLatin1Char('?');
        } else {
            checkName(r.baseColumn);
            probe += QStringLiteral("(SELECT %1 FROM %2 WHERE %3=?)")
                         .arg(r.baseColumn, kind->table, kind->keyColumn);
        }
        // Each probe contains exactly one question mark in either form, so the key is added once
        // per probe.
        values << key;
        // The size is taken before the append, so it equals the index the reference is about to
        // get: three references are numbered 0, 1 and 2.
        whens << QStringLiteral("WHEN EXISTS(%1) THEN %2").arg(probe).arg(asked.size());
        asked << &r;
    }
    // Without this exit the statement would be a CASE with no WHEN, which is not valid SQL.
    if (asked.isEmpty()) return QString();
    const QVariant found = c.scalar(QStringLiteral("SELECT CASE ") + whens.join(QLatin1Char(' ')) +
                                        QStringLiteral(" ELSE -1 END"),
                                    values);
    const int i = found.toInt();
    // The ELSE branch gives -1 when no probe matched, and that becomes the empty result here.
    if (i < 0 || i >= asked.size()) return QString();
    return asked[i]->table + QLatin1Char('.') + asked[i]->column;
}

// The error's text is only the place found, and its kind is the one used for a foreign key
// violation. A caller can thus treat a reference without a database key like one that the database
// itself refused.
void RefuseBaseDataInUse(Connection& c, const QString& baseTable, const QString& key) {
    const QString where = FindInUse(c, baseTable, key);
    if (!where.isEmpty()) throw DbError(where, QString(), DbFailure::ForeignKeyViolation);
}

// Has to run before the first check that should use this list, since nothing else here registers
// the function.
void InstallInUseRegistry() {
    SetInUseCheck(RefuseBaseDataInUse);
}
