/*
 * Reads and adds the per-form rows of JBCompent and searches rows that have already been read. The
 * database functions work on the Connection they are given, and TranslationConnection picks one at
 * each call, so a later SetTranslationConnection or a newly opened PconTrans takes effect on the
 * next call. The combo box functions run no SQL: they scan the list that ReadCompentRows returned,
 * so one read can serve many lookups.
 */
#include "core/FormTranslation.h"

#include "core/DMFM.h"

#include <QSqlQuery>

namespace {
// JBCompent's text column sizes.
constexpr int kObjectSize = 100;
constexpr int kTextSize = 400;

int intOf(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}
} // namespace

namespace {
Connection* s_namedTranslationConnection = nullptr;
}

void SetTranslationConnection(Connection* c) {
    s_namedTranslationConnection = c;
}

Connection& TranslationConnection() {
    if (s_namedTranslationConnection) return *s_namedTranslationConnection;
    Connection& trans = TDMFM::instance().PconTrans;
    return trans.isOpen() ? trans : MainConnection();
}

QList<CompentRow> ReadCompentRows(Connection& c, const QString& moduleNo) {
    QList<CompentRow> rows;
    QSqlQuery q = c.query(QStringLiteral("SELECT ModuleNo, OtherOBJ, strChina, strEnglish, intTop, intWidth, "
                                         "intHeight, intLeft, SerialNo FROM JBCompent WHERE ModuleNo=? "
                                         "ORDER BY CompentId"),
                          {moduleNo});
    while (q.next()) {
        CompentRow r;
        r.moduleNo = q.value(0).toString();
        r.otherObj = q.value(1).toString();
        r.strChina = q.value(2).toString();
        r.strEnglish = q.value(3).toString();
        r.intTop = intOf(q.value(4));
        r.intWidth = intOf(q.value(5));
        r.intHeight = intOf(q.value(6));
        r.intLeft = intOf(q.value(7));
        // A NULL SerialNo leaves the QVariant null, which keeps "no item number" apart from item
        // 0; CompentComboCaption relies on this to skip such rows.
        if (!q.value(8).isNull()) r.serialNo = q.value(8).toInt();
        rows << r;
    }
    return rows;
}

bool CompentRowExists(Connection& c, const QString& moduleNo, const QString& otherObj) {
    return c.exists(QStringLiteral("SELECT 1 FROM JBCompent WHERE ModuleNo=? AND OtherOBJ=?"),
                    {moduleNo, otherObj});
}

bool AddCompentRow(Connection& c, const QString& moduleNo, const QString& name, const QString& text, int left,
                   int height, int width, int top) {
    // Cut before the lookup, so the check compares the name as it is stored: a 120-character name
    // is both searched and inserted as its first 100.
    const QString object = name.left(kObjectSize);
    if (CompentRowExists(c, moduleNo, object)) return false;
    // The values follow the column list (top, width, height, left), not the order of this
    // function's parameters.
    return c.tryExec(QStringLiteral("INSERT INTO JBCompent(ModuleNo, OtherOBJ, strEnglish, intTop, intWidth, "
                                    "intHeight, intLeft) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                     {moduleNo, object, text.left(kTextSize), top, width, height, left});
}

QString CompentComboCaption(const QList<CompentRow>& rows, const QString& comboName, int serialNo) {
    // The first match wins. A matching row without Chinese text gives an empty but non-null
    // string, so isNull() on the result means only that no row matched.
    for (const CompentRow& r : rows)
        if (r.otherObj == comboName && !r.serialNo.isNull() && r.serialNo.toInt() == serialNo)
            return r.strChina.isNull() ? QStringLiteral("") : r.strChina;
    return QString();
}

bool HasCompentRowsFor(const QList<CompentRow>& rows, const QString& comboName) {
    for (const CompentRow& r : rows)
        if (r.otherObj == comboName) return true;
    return false;
}
