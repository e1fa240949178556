/*
 * Carries the till's parameters between the server's tables, the settings file and the
 * program-wide variables. InitShopSysSet copies the server's parameter row into the variables and
 * the file, and ReadOptionGlobals can later restore most of them from the file without a server.
 * InitShopInfo does that reading, restores the shift, and then looks up the shop and store whose
 * numbers the file holds. The file keeps only text, so server values pass through textOf on the
 * way out and numbers through IniInt or IniDouble on the way in.
 */
#include "pos/PosSettings.h"

#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "pos/PosGlobals.h"

#include <QDir>
#include <QSqlRecord>

namespace pos {

namespace {
const QString kSysSet = QStringLiteral("SysSet");
const QString kOptions = QStringLiteral("Options");

// A column of the row by name, whatever case the engine reports it in.
QVariant field(const QSqlRecord& r, const QString& name) {
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return r.value(i);
    // An absent column gives an invalid QVariant, which counts as null: num turns it into 0 and
    // textOf into an empty text. An empty record therefore needs no special case.
    return {};
}

bool flagOn(const QString& text) {
    return text.trimmed() == QLatin1String("1");
}

// A column's text form as the back office writes it in the settings.
QString textOf(const QVariant& v) {
    if (v.isNull()) return {};
    QString t = v.toString();
    // Decimals come back exact; a whole number is written without its zero places.
    if (t.contains(QLatin1Char('.'))) {
        // "3.00" loses its zeros and then the bare point, leaving "3", which IniInt accepts; toInt
        // would refuse "3.00" and the default would apply. "1.50" becomes "1.5". The test for a
        // point keeps "100" from shrinking to "1".
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}
} // namespace

QString PosSettingsPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("SysFile/QTSet.ini"));
}

QString PosSettingsPath() {
    return PosSettingsPath(DataFolder());
}

int IniInt(const QString& ini, const QString& section, const QString& key, int defaultValue) {
    bool ok = false;
    const int v = ReadIniString(ini, section, key).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

double IniDouble(const QString& ini, const QString& section, const QString& key, double defaultValue) {
    bool ok = false;
    const double v = ReadIniString(ini, section, key).trimmed().toDouble(&ok);
    return ok ? v : defaultValue;
}

void ReadOptionGlobals(const QString& ini) {
    intPosAmountPoint = IniInt(ini, kOptions, QStringLiteral("AmountPoint"), 3);
    fltPosPerJFAmount = IniDouble(ini, kOptions, QStringLiteral("PerJFAmount"), 1);
    // This key and the next have the opposite sense to the other flags: "0" turns the variable on.
    // A missing key reads as empty, not "0", so it leaves the variable off.
    blnPosSPPoints = ReadIniString(ini, kOptions, QStringLiteral("SPNotDiscount")).trimmed() == QLatin1String("0");
    blnPosVIPPoints = ReadIniString(ini, kOptions, QStringLiteral("VIPNotDiscount")).trimmed() == QLatin1String("0");
    blnPosDiscountAdd = flagOn(ReadIniString(ini, kOptions, QStringLiteral("DiscountAdd")));
    blnPosPrintTwo = flagOn(ReadIniString(ini, kOptions, QStringLiteral("PrintTwo")));
    blnPosManuDownCX = flagOn(ReadIniString(ini, kOptions, QStringLiteral("ManuDownCX")));
    intPosBackDays = IniInt(ini, kOptions, QStringLiteral("BackDays"), 7);
    blnPosLowMinStock = flagOn(ReadIniString(ini, kOptions, QStringLiteral("LowMinStock")));
    blnPosHasGuid = flagOn(ReadIniString(ini, kOptions, QStringLiteral("HasGuid")));
}

QString IniDateTimeText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime IniDateTime(const QString& text) {
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ReadShiftGlobals(const QString& ini, const QDateTime& now) {
    strPosShiftNo = ReadIniString(ini, kSysSet, QStringLiteral("OnOverOrderNo"));
    // Only a readable 0 means an open shift. An empty text, "abc" or "2" all end as 1, so the flag
    // stays within 0 and 1.
    intPosOverFlag = IniInt(ini, kSysSet, QStringLiteral("OverFlag"), 1) == 0 ? 0 : 1;
    const QDateTime on = IniDateTime(ReadIniString(ini, kSysSet, QStringLiteral("OnDate")));
    dtPosOnDate = on.isValid() ? on : now;
    strPosOnOperatorNo = ReadIniString(ini, kSysSet, QStringLiteral("OnOperatorNo"));
}

bool CheckShopConfigured(const QString& ini, bool online, Connection* server) {
    const QString shopNo = ReadIniString(ini, kSysSet, QStringLiteral("ShopNo"));
    const QString storeNo = ReadIniString(ini, kSysSet, QStringLiteral("StoreNo"));
    if (shopNo.isEmpty() || storeNo.isEmpty()) return false;
    // Offline, or without a connection, the two numbers in the file are enough; the shop's
    // existence is not checked.
    if (!online || !server) return true;
    return server->exists(QStringLiteral("SELECT ShopNo FROM QTShop WHERE ShopNo=?"), {shopNo});
}

void InitShopSysSet(Connection& server, const QString& ini) {
    QSqlQuery q = server.query(QStringLiteral("SELECT * FROM QTSysSet LIMIT 1"));
    QSqlRecord r;
    // Without a row the record stays empty, and the code below runs on with zeros and empty texts.
    if (q.next()) r = q.record();
    auto num = [&](const char* name) {
        const QVariant v = field(r, QString::fromLatin1(name));
        return v.isNull() ? 0.0 : v.toDouble();
    };
    // Rounding before the comparison lets a decimal column holding 1.00 count as on; 0, 2 and null
    // are off.
    auto on = [&](const char* name) { return qRound(num(name)) == 1; };
    intPosAmountPoint = qRound(num("AmountPoint"));
    fltPosPerJFAmount = num("PerJFAmount");
    blnPosDiscountAdd = on("DiscountAdd");
    blnPosPrintTwo = on("PrintTwo");
    blnPosManuDownCX = on("ManuDownCX");
    blnPosLowMinStock = on("LowMinStock");
    blnPosHasGuid = on("HasGuid");
    blnPosBackFlag = on("BackFlag");
    intPosBackDays = qRound(num("BackDays"));
    // The till's own receipt texts stay; an empty one takes the shop's.
    for (const char* key : {"Header", "HeaderExplain", "Footer", "FooterExplain"}) {
        const QString k = QString::fromLatin1(key);
        if (ReadIniString(ini, kOptions, k).isEmpty()) WriteIniString(ini, kOptions, k, textOf(field(r, k)));
    }
    // These keys are overwritten even when the server's value is null. With no row, AmountPoint is
    // 0 in the variable but empty in the file, so the next ReadOptionGlobals sets it to 3.
    for (const char* key : {"PrintContent", "PrintDiscount", "PrintCardNo", "PrintOrderNo", "PrintDisAmount",
                            "PrintPOSEmployee", "AmountPoint", "PerJFAmount", "SPNotDiscount", "VIPNotDiscount",
                            "DiscountAdd", "PrintTwo", "ManuDownCX", "BackDays", "LowMinStock", "HasGuid"}) {
        const QString k = QString::fromLatin1(key);
        WriteIniString(ini, kOptions, k, textOf(field(r, k)));
    }
}

void InitShopInfo(Connection& c, const QString& ini, const QDateTime& now) {
    const QString shopNo = ReadIniString(ini, kSysSet, QStringLiteral("ShopNo"));
    const QString storeNo = ReadIniString(ini, kSysSet, QStringLiteral("StoreNo"));
    // Replaces the option variables with what the file holds, so server values must be written to
    // the file before this call to survive it.
    ReadOptionGlobals(ini);
    ReadShiftGlobals(ini, now);
    // Cleared before the lookups so that a shop or store not found leaves empty texts instead of
    // those from an earlier call.
    strPosShopNo.clear();
    strPosShopCode.clear();
    strPosShopName.clear();
    strPosStoreNo.clear();
    strPosStoreName.clear();
    QSqlQuery shop = c.query(QStringLiteral("SELECT ShopNo, ShopCode, ShopName FROM QTShop WHERE ShopNo=?"), {shopNo});
    if (shop.next()) {
        strPosShopNo = shop.value(0).toString();
        strPosShopCode = shop.value(1).toString();
        strPosShopName = shop.value(2).toString();
    }
    QSqlQuery store = c.query(QStringLiteral("SELECT StoreNo, StoreName FROM JBStore WHERE StoreNo=?"), {storeNo});
    if (store.next()) {
        strPosStoreNo = store.value(0).toString();
        strPosStoreName = store.value(1).toString();
    }
    // The table and both columns are checked first because the query names them and would fail on
    // a database that lacks them. In that case, or when the table has no row, the two lengths keep
    // their previous values, unlike the shop and store texts.
    if (c.hasTable(QStringLiteral("JBOrgan"))) {
        const QStringList cols = c.columns(QStringLiteral("JBOrgan"));
        bool hasFirst = false, hasLast = false;
        for (const QString& col : cols) {
            hasFirst |= col.compare(QLatin1String("FirstLen"), Qt::CaseInsensitive) == 0;
            hasLast |= col.compare(QLatin1String("LastLen"), Qt::CaseInsensitive) == 0;
        }
        if (hasFirst && hasLast) {
            QSqlQuery organ = c.query(QStringLiteral("SELECT FirstLen, LastLen FROM JBOrgan"));
            if (organ.next()) {
                intPosBarFirstLen = organ.value(0).toInt();
                intPosBarLastLen = organ.value(1).toInt();
            }
        }
    }
}

} // namespace pos
