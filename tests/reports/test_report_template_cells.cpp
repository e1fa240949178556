// Every report window's system template, as a new account ships it, prints
// every value whole: each cell of its rows and its total line laid out by the
// engine over rows of ordinary values (a code such as "A2026-XL-0012", a
// 13-character goods name, 12,345.67) and of long ones (a 40-character code,
// a 60-character name, millions), in Chinese and in English. A text may wrap
// and its row grow; a number keeps every digit; money prints with two places;
// an English page holds no Chinese text of the template's own.

#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/db/DataSetModel.h"
#include "core/db/Decimal.h"
#include "db/ReportTemplates.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportTexts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

class ReportTemplateCellsTest : public DbTest {};
TESSALY_BOTH_ENGINES(ReportTemplateCellsTest);

bool EndsWith(const QString& field, const char* tail) {
    return field.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}
bool IsQuantity(const QString& field) {
    return EndsWith(field, "Quantity") || EndsWith(field, "Qty");
}

// A text value of a field, ordinary or long, by what the field holds.
QString TextValue(const QString& field, bool longValue) {
    if (EndsWith(field, "OrderNo") || EndsWith(field, "BillNo"))
        return longValue ? QStringLiteral("XS20261215-000001-RED-COPY-000001")
                         : QStringLiteral("XS20261215-000001");
    if (EndsWith(field, "Date"))
        return longValue ? QStringLiteral("2026-12-15 23:59:59") : QStringLiteral("2026-12-15");
    if (EndsWith(field, "GoodsName"))
        return longValue ? QStringLiteral("男式纯棉加厚长袖休闲格衬衫").repeated(4) +
                               QStringLiteral("加长款春秋季节款式")
                         : QStringLiteral("男式纯棉加厚长袖休闲格衬衫");
    if (EndsWith(field, "Code") || EndsWith(field, "No"))
        return longValue ? QStringLiteral("A2026-XL-0012-B2026-XXL-0034-C2026-S-0056")
                         : QStringLiteral("A2026-XL-0012");
    return longValue ? QStringLiteral("华联纺织服装进出口有限公司上海浦东新区第一分公司").repeated(2) +
                           QStringLiteral("华联")
                     : QStringLiteral("华联纺织公司");
}

// The amounts of the rows: with cents, whole, one place, negative, millions.
const char* const kMoney[] = {"12345.67", "123456.78", "98.5", "118200", "-1234567.89", "9876543.21"};
const char* const kQuantities[] = {"12", "123456", "3", "1500.5", "-7", "654321"};

// Whether a text drawn in the object's box fits it, measured at a printer's
// fine resolution (the renderer keeps half a millimetre off each side); a
// text the engine broke into lines is drawn line by line.
bool Fits(const PreparedItem& item) {
    constexpr double kDpi = 1200, kPxPerMm = kDpi / 25.4;
    static const QImage device = [] {
        QImage d(1, 1, QImage::Format_Mono);
        d.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
        d.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
        return d;
    }();
    const ReportObject* o = item.object;
    QFont font(o->fontFamily);
    font.setPointSizeF(o->fontSize);
    font.setBold(o->bold);
    const QFontMetricsF metrics(font, &device);
    const double width = (item.rect.width() - 1.0) * kPxPerMm;
    const double height = item.rect.height() * kPxPerMm;
    double wide = 0;
    const QStringList lines = item.text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        wide = std::max(wide, metrics.horizontalAdvance(line.trimmed()));
    return wide <= width + 0.5 && metrics.height() * lines.size() <= height + 0.5;
}

} // namespace

TEST_P(ReportTemplateCellsTest, EveryReportTemplatePrintsEveryValueWholeInBothLanguages) {
    const int language = intLanguage;
    const QRegularExpression han(
        QStringLiteral("[\\x{3400}-\\x{9FFF}]")); // Chinese characters, not the full-width brackets
    QStringList faults;
    int templates = 0;
    for (const int lang : {0, 1}) {
        intLanguage = lang;
        for (const ShippedReportTemplate& t : ShippedReportTemplates()) {
            const QString where = QStringLiteral("%1 %2").arg(lang ? "en" : "zh", t.caption.trimmed());
            QSqlQuery q =
                conn().query("SELECT Report FROM XTReport WHERE ModuleNo=? AND IsDefault=1", {t.moduleNo});
            if (!q.next()) {
                faults << where + QStringLiteral(": no system template");
                continue;
            }
            ++templates;
            const ReportLayout layout = ReportLayout::fromBytes(q.value(0).toByteArray());
            const ReportBand* rowsBand = layout.firstBand(BandKind::MasterData);
            if (!rowsBand) {
                faults << where + QStringLiteral(": no rows");
                continue;
            }
            // The row's fields, numbers where the window sums them or they hold money or quantities.
            const QStringList summed = t.sumFields.mid(1);
            QStringList fields;
            QVector<FieldDef> defs;
            QSet<QString> numbers;
            for (const ReportObject& o : rowsBand->objects) {
                const QString field = o.text.section(QLatin1Char('.'), 1);
                if (o.kind != ObjectKind::Field || field.isEmpty() ||
                    fields.contains(field, Qt::CaseInsensitive))
                    continue;
                const bool number = summed.contains(field, Qt::CaseInsensitive) || IsMoneyFieldName(field) ||
                                    IsQuantity(field);
                if (number) numbers.insert(field.toLower());
                fields << field;
                defs << Field(field, number ? FieldType::Decimal : FieldType::Text);
            }
            QVector<QVariantList> rows;
            for (int r = 0; r < 6; ++r) {
                QVariantList row;
                for (const QString& field : fields)
                    row << (numbers.contains(field.toLower())
                                ? QVariant::fromValue(Decimal::fromString(QString::fromLatin1(
                                      IsMoneyFieldName(field) ? kMoney[r] : kQuantities[r])))
                                : QVariant(TextValue(field, r % 2 == 1)));
                rows << row;
            }
            const auto data = MakeDataSet(defs, rows);
            ReportData rd;
            rd.addDataset(QStringLiteral("dtsReport"), *data);
            rd.setTextTranslator(TranslateReportText);
            rd.setVariable(QStringLiteral("查询条件"),
                           lang ? QStringLiteral("Date from 2026-12-01 to 2026-12-31")
                                : QStringLiteral("日期从2026-12-01到2026-12-31"));
            rd.setVariable(QStringLiteral("打印员"), QStringLiteral("Administrator"));
            const PreparedReport prepared = PrepareReport(layout, rd);

            // What each value and each sum prints.
            QHash<QString, QStringList> expected; // "dtsReport.Field" or "SUM(dtsReport.Field)" -> texts
            for (int c = 0; c < fields.size(); ++c) {
                const QString& field = fields[c];
                const bool money = IsMoneyFieldName(field);
                Decimal total;
                for (int r = 0; r < rows.size(); ++r) {
                    if (numbers.contains(field.toLower())) {
                        const Decimal d = rows[r][c].value<Decimal>();
                        total = total + d;
                        expected[QStringLiteral("dtsReport.") + field]
                            << (money ? d.toString(2) : d.toString());
                    } else {
                        expected[QStringLiteral("dtsReport.") + field] << rows[r][c].toString();
                    }
                }
                expected[QStringLiteral("SUM(dtsReport.%1)").arg(field)]
                    << (money ? total.toString(2) : total.toString());
            }
            // A field the grid shows twice prints twice in each row.
            QHash<QString, int> perRow;
            for (const ReportObject& o : rowsBand->objects)
                if (o.kind == ObjectKind::Field) ++perRow[o.text];
            QHash<QString, int> seen;
            for (const PreparedPage& page : prepared.pages)
                for (const PreparedItem& item : page.items) {
                    const ReportObject* o = item.object;
                    if (o->kind != ObjectKind::Text && o->kind != ObjectKind::Field &&
                        o->kind != ObjectKind::Expression)
                        continue;
                    const QString whole = QString(item.text).remove(QLatin1Char('\n'));
                    if (!item.text.isEmpty() && !Fits(item))
                        faults << where + QStringLiteral(": \"%1\" cut in %2 x %3 mm")
                                              .arg(item.text)
                                              .arg(item.rect.width())
                                              .arg(item.rect.height());
                    if (o->kind == ObjectKind::Text) {
                        if (lang == 1 && whole.contains(han))
                            faults << where + QStringLiteral(": Chinese on an English page: ") + whole;
                        continue;
                    }
                    auto it = expected.find(o->text);
                    if (it == expected.end()) continue;
                    const int n = seen[o->text]++ / std::max(1, perRow.value(o->text, 1));
                    const QString want = n < it->size() ? it->at(n) : QString();
                    if (whole != want)
                        faults << where + QStringLiteral(": %1 prints \"%2\", not \"%3\"")
                                              .arg(o->text, whole, want);
                }
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                if (it.key().startsWith(QLatin1String("dtsReport.")) &&
                    seen.value(it.key()) != it->size() * perRow.value(it.key()))
                    faults << where + QStringLiteral(": %1 printed %2 times")
                                          .arg(it.key())
                                          .arg(seen.value(it.key()));
        }
    }
    intLanguage = language;
    EXPECT_EQ(templates, 2 * int(ShippedReportTemplates().size()));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.mid(0, 80).join('\n').toStdString();
}
