/*
 * Reads prices, stock sums and flags of goods from the database, works out the ends of months,
 * weeks and years, and writes numbers in Chinese capital numerals. The database routines run a
 * single-value query and turn a missing or Null result into zero or false. The numeral routines
 * all end in DecimalTextToChinese, which checks, rounds and splits a decimal text, then has
 * integerWords read the whole part in groups of four digits. Rounding is done on the digits of the
 * text, so no binary fraction can shift a cent.
 */
#include "core/PriceDate.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace {

Decimal decimalOf(const QVariant& v) {
    // SUM over no rows gives Null, not 0, so this test is what makes an empty stock read as zero.
    if (!v.isValid() || v.isNull()) return Decimal();
    return Decimal::fromVariant(v);
}

// --- Chinese numerals --------------------------------------------------------------

const QString& digitWord(int d) {
    // Built once, at the first call. d must be 0 to 9, as the index is not checked.
    static const QString words[10] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"),
                                      QStringLiteral("叁"), QStringLiteral("肆"), QStringLiteral("伍"),
                                      QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"),
                                      QStringLiteral("玖")};
    return words[d];
}

int digitAt(const QString& digits, int i) {
    return digits[i].unicode() - '0';
}

bool isZeroDigits(const QString& digits) {
    // An empty text also counts as zero, which lets the caller treat missing decimals like "00".
    for (QChar ch : digits)
        if (ch != QLatin1Char('0')) return false;
    return true;
}

// Digits without their leading zeros ("0" when nothing is left).
QString stripLeadingZeros(const QString& digits) {
    int i = 0;
    // Stops before the last character, so "000" becomes "0" and not an empty text.
    while (i < digits.size() - 1 && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// One group of up to four digits.
QString groupWords(const QString& group) {
    // Padding on the left gives each digit a fixed place: "50" becomes "0050", so g3 is the tens
    // digit.
    const QString g = group.rightJustified(4, QLatin1Char('0'));
    const int g1 = digitAt(g, 0), g2 = digitAt(g, 1), g3 = digitAt(g, 2), g4 = digitAt(g, 3);
    QString s;
    if (g1 != 0) s += digitWord(g1) + QStringLiteral("仟");
    // Zeros at the end of a group are not spoken: 5000 gives 伍仟.
    if (g2 == 0 && g3 == 0 && g4 == 0) return s;
    // A gap between spoken digits gets one 零, however long it is: 5006 gives 伍仟零陆, since the later
    // test adds a second 零 only after a spoken hundred.
    if (g2 != 0)
        s += digitWord(g2) + QStringLiteral("佰");
    else if (g1 != 0)
        s += QStringLiteral("零");
    if (g3 == 0 && g4 == 0) return s;
    // A ten that opens the group drops its 壹: 12 gives 拾贰, but 112 gives 壹佰壹拾贰.
    if (g3 != 0)
        s += (g1 == 0 && g2 == 0 && g3 == 1) ? QStringLiteral("拾") : digitWord(g3) + QStringLiteral("拾");
    else if (g2 != 0)
        s += QStringLiteral("零");
    if (g4 != 0) s += digitWord(g4);
    return s;
}

// A lower group after a higher place: 零 in front when it is below 1000.
QString lowerGroupWords(const QString& group) {
    // The group must have all four digits, as its first one decides: "0305" gives 零叁佰零伍.
    return (group[0] == QLatin1Char('0') ? QStringLiteral("零") : QString()) + groupWords(group);
}

// Integer digits without leading zeros.
QString integerWords(const QString& digits) {
    const int n = int(digits.size());
    if (isZeroDigits(digits)) return QStringLiteral("零");
    if (n <= 4) return groupWords(digits);
    // Five to eight digits: 120034 splits into "12" and "0034" and gives 拾贰万零叁拾肆.
    if (n <= 8) {
        const QString last = digits.right(4);
        QString s = integerWords(digits.left(n - 4)) + QStringLiteral("万");
        if (!isZeroDigits(last)) s += lowerGroupWords(last);
        return s;
    }
    // Nine digits or more: the last eight form two groups, and whatever stands above them is read
    // by the same routine, so the length has no fixed limit.
    const QString wan = digits.mid(n - 8, 4);
    const QString last = digits.right(4);
    QString s = integerWords(stripLeadingZeros(digits.left(n - 8))) + QStringLiteral("亿");
    if (!isZeroDigits(wan))
        s += lowerGroupWords(wan) + QStringLiteral("万");
    else if (last[0] != QLatin1Char('0'))
        s += QStringLiteral("零");
    if (!isZeroDigits(last)) s += lowerGroupWords(last);
    return s;
}

// Adds one to a digit string ("0999" -> "1000", "99" -> "100").
QString incrementDigits(QString digits) {
    // Goes from the right, turning each 9 into 0 until a digit can take the carry. All nines leave
    // the loop and get a 1 in front.
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

// The shortest decimal text of a double, never with an exponent.
QString doubleText(double value) {
    // Infinity and NaN become an empty text, which DecimalTextToChinese answers with an empty
    // text.
    if (!std::isfinite(value)) return QString();
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

Decimal GetPriceByMethod(Connection& c, const QString& partnerNo, const QString& goodsNo, int method) {
    Q_UNUSED(partnerNo);
    QString column;
    if (method == pmCostPrice)
        column = QStringLiteral("CostPrice");
    else if (method == pmMaxBuyPrice)
        column = QStringLiteral("MaxBPrice");
    else
        return Decimal();
    // A column name cannot be bound as a value; it comes from the two fixed names above, never
    // from the caller's text.
    return decimalOf(
        c.scalar(QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo=?").arg(column), {goodsNo}));
}

Decimal GetStoreQty(Connection& c, const QString& storeNo, const QString& goodsNo) {
    // Conditions and values are added in the same order, because the placeholders are matched by
    // position. With both arguments empty the whole table is summed.
    QString sql = QStringLiteral("SELECT SUM(Quantity) AS Quantity FROM CKCurrStore");
    QStringList where;
    QVariantList values;
    if (!goodsNo.isEmpty()) {
        where << QStringLiteral("GoodsNo=?");
        values << goodsNo;
    }
    if (!storeNo.isEmpty()) {
        where << QStringLiteral("StoreNo=?");
        values << storeNo;
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return decimalOf(c.scalar(sql, values));
}

Decimal GetStoreQtyCS(Connection& c, const QString& storeNo, const QString& goodsNo, const QString& colorNo,
                      const QString& sizeNo) {
    // All four conditions apply here even when an argument is empty, unlike in GetStoreQty.
    return decimalOf(c.scalar(QStringLiteral("SELECT SUM(Quantity) AS Quantity FROM CKCurrStoreCS "
                                             "WHERE GoodsNo=? AND StoreNo=? AND ColorNo=? AND SizeNo=?"),
                              {goodsNo, storeNo, colorNo, sizeNo}));
}

bool IsGoodsFlagOn(Connection& c, const QString& goodsNo, int kind) {
    static const char* const columns[] = {"StopFlag", "DiscountFlag", "StoreFlag", "CombineFlag", "NewFlag"};
    // The range test must come before the lookup, as kind - 1 is the index: kind 3 takes
    // columns[2], StoreFlag. The array has to keep the order of the enum.
    if (kind < gfStop || kind > gfNew) throw DbError(QStringLiteral("unknown goods flag kind %1").arg(kind));
    const QVariant v = c.scalar(
        QStringLiteral("SELECT %1 FROM JBGoods WHERE GoodsNo=?").arg(QLatin1String(columns[kind - 1])),
        {goodsNo});
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    // Compared as trimmed text, so a numeric 1 and a text "1 " both count as on.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok && n == 1;
}

QDateTime FirstDayOfMonthOffset(int monthOffset, const QDateTime& date) {
    // addMonths falls back to the last day of a shorter month: 31 January plus one month stays in
    // February.
    const QDate d = date.date().addMonths(monthOffset);
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime LastDayOfMonthOffset(int monthOffset, const QDateTime& date) {
    const QDate d = date.date().addMonths(monthOffset);
    // Midnight at the start of the last day, not its end. daysInMonth takes care of leap years.
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(0, 0));
}

namespace {
// Day of the week numbered 1 (Sunday) to 7 (Saturday).
int sundayFirstDayOfWeek(const QDate& d) {
    // Qt numbers Monday 1 to Sunday 7: Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}
} // namespace

QDateTime FirstDayOfWeekOffset(int weekOffset, const QDateTime& dateTime) {
    const QDateTime moved = dateTime.addDays(qint64(weekOffset) * 7);
    // A Wednesday is day 4, so 1 - 4 moves back three days to Sunday.
    return moved.addDays(1 - sundayFirstDayOfWeek(moved.date()));
}

QDateTime LastDayOfWeekOffset(int weekOffset, const QDateTime& dateTime) {
    const QDateTime moved = dateTime.addDays(qint64(weekOffset) * 7);
    // A Wednesday moves on by 7 - 4 = 3 days to Saturday.
    return moved.addDays(7 - sundayFirstDayOfWeek(moved.date()));
}

QDateTime FirstDayOfYearOffset(int yearOffset, const QDateTime& date) {
    return QDateTime(QDate(date.date().year() + yearOffset, 1, 1), QTime(0, 0));
}

QDateTime LastDayOfYearOffset(int yearOffset, const QDateTime& date) {
    return QDateTime(QDate(date.date().year() + yearOffset, 12, 31), QTime(0, 0));
}

QString DecimalTextToChinese(int mode, const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    // One sign is taken off. A second one stays in the text and is refused by the digit check
    // below.
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    if (t.isEmpty() || t == QLatin1String(".")) return QString();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString intDigits = point < 0 ? t : t.left(point);
    QString decDigits = point < 0 ? QString() : t.mid(point + 1);
    if (intDigits.isEmpty()) intDigits = QStringLiteral("0");
    // Also refuses a second point, an exponent and grouping commas. digitAt relies on this check.
    for (const QString* part : {&intDigits, &decDigits})
        for (QChar ch : *part)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return QString();

    if (mode == cnMoney && decDigits.size() > 2) {
        // Half away from zero at the cent, carrying into the integer digits.
        const bool up = decDigits[2] >= QLatin1Char('5');
        decDigits.truncate(2);
        if (up) {
            // The point is left out while adding, so a carry crosses it: 9.995 becomes "999", then
            // "1000", which splits into 10 and 00.
            const QString all = incrementDigits(intDigits + decDigits);
            intDigits = all.left(all.size() - 2);
            decDigits = all.right(2);
        }
    }
    // integerWords picks its branch by length, so leading zeros would put a small number into the
    // 万 branch.
    intDigits = stripLeadingZeros(intDigits);
    if (isZeroDigits(decDigits)) decDigits.clear();
    // A value that rounds to zero has no sign.
    if (isZeroDigits(intDigits) && decDigits.isEmpty()) negative = false;

    const QString sign = negative ? QStringLiteral("负") : QString();
    const QString whole = integerWords(intDigits);
    const bool zeroWhole = isZeroDigits(intDigits);

    if (mode == cnMoney) {
        if (decDigits.isEmpty()) return sign + whole + QStringLiteral("元整");
        // One decimal means tenths: "5" becomes "50", five 角 and no 分.
        const QString cents = decDigits.leftJustified(2, QLatin1Char('0'));
        QString words;
        // 12.05 gives 拾贰元零伍分, while 0.05 gives just 伍分, with neither 元 nor 零.
        const int jiao = digitAt(cents, 0), fen = digitAt(cents, 1);
        if (jiao != 0)
            words += digitWord(jiao) + QStringLiteral("角");
        else if (!zeroWhole)
            words += QStringLiteral("零");
        if (fen != 0) words += digitWord(fen) + QStringLiteral("分");
        return zeroWhole ? sign + words : sign + whole + QStringLiteral("元") + words;
    }
    if (decDigits.isEmpty()) return sign + whole;
    QString words;
    // Zeros at the end are read as well: 1.50 gives 壹点伍零.
    for (int i = 0; i < decDigits.size(); ++i)
        words += digitWord(digitAt(decDigits, i));
    return sign + whole + QStringLiteral("点") + words;
}

QString NumberToChinese(int mode, double value) {
    return DecimalTextToChinese(mode, doubleText(value));
}

QString NumberToChinese(int mode, Decimal value) {
    return DecimalTextToChinese(mode, value.toString());
}

QString MoneyToChinese(double amount) {
    return NumberToChinese(cnMoney, amount);
}

QString MoneyToChinese(Decimal amount) {
    return NumberToChinese(cnMoney, amount);
}

bool IsIntegerText(const QString& text) {
    bool ok = false;
    // Fails for an empty text, for "1.0" and for 2147483648, one above the largest int.
    text.trimmed().toInt(&ok, 10);
    return ok;
}
