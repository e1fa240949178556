// Every printout the programs make, laid out on its paper: each system
// template of a new account (the lists', the documents', the report windows',
// the label dialog's) and each template file shipped beside the account (the
// till's receipts and hand-over slip, the hand-held prints, the label's
// direct print), over ordinary values and over values as long as their
// fields are declared, in Chinese and in English. Its PDF is read back word by
// word with the boxes its fonts draw: no word outside its cell or outside the
// page body, no value cut or changed, money with two places.
//
// The template is read, not the window that fills it: the datasets, fields,
// variables and functions it names are made up from its own text, each field
// valued by what its column holds in the account's schema.

#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/db/DataSetModel.h"
#include "core/db/Decimal.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportTexts.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <deque>
#include <optional>

namespace {

// Empty bytes mean that the content has still to be read from the path in where.
struct Template {
    QString where; // "XTReport frmColorInfo 1" or the file's path in the source tree
    QByteArray bytes;
};

QVector<Template> EveryTemplate(Connection& c) {
    QVector<Template> out;
    // Templates marked as default are taken from the account, ordered by module so that the list
    // is stable from run to run.
    QSqlQuery q =
        c.query("SELECT ModuleNo, ReportNo, Report FROM XTReport WHERE IsDefault=1 ORDER BY ModuleNo");
    while (q.next())
        out.append(
            {QStringLiteral("XTReport %1 %2").arg(q.value(0).toString(), q.value(1).toString().trimmed()),
             q.value(2).toByteArray()});
    const QDir source(QStringLiteral(TESSALY_SOURCE_DIR));
    for (const char* folder : {"pos/SysFile", "backoffice/warehouse/PDAPrint"})
        for (const QString& name : QDir(source.filePath(QString::fromLatin1(folder)))
                                       .entryList({QStringLiteral("*.frf")}, QDir::Files))
            out.append({QString::fromLatin1(folder) + QLatin1Char('/') + name, {}});
    // Added by name because the folder scan above takes *.frf files and would not find it.
    out.append({QStringLiteral("backoffice/basedata/m.btw"), {}});
    for (Template& t : out) {
        // Entries from the database already have their bytes; the rest are read from the source
        // tree. A file that cannot be opened stays in the list with empty bytes instead of being
        // dropped silently.
        if (!t.bytes.isEmpty()) continue;
        QFile f(source.filePath(t.where));
        if (f.open(QIODevice::ReadOnly)) t.bytes = f.readAll();
    }
    return out;
}

// What a column of the account holds: its type and declared length, by
// lower-case name over every table (the longest where tables differ).
QHash<QString, FieldDef> ColumnsOfTheSchema(Connection& c) {
    QHash<QString, FieldDef> columns;
    QStringList tables;
    // The names are gathered first, and the query goes out of scope with the loop, before the
    // tables are opened on the same connection.
    for (QSqlQuery q = c.query("SELECT TableName FROM XTTables"); q.next();)
        tables << q.value(0).toString().trimmed();
    for (const QString& table : tables) {
        DataSet shape;
        try {
            // A condition that is false for every row yields the columns with their types and
            // lengths without reading data.
            shape.open(c, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
        } catch (const std::exception&) {
            continue; // listed but not a plain table here
        }
        for (int f = 0; f < shape.fieldCount(); ++f) {
            const FieldDef& d = shape.field(f);
            // The first definition of a name stays unless a later one is text and the kept one is
            // not, or is shorter. Text of 20 in one table and 40 in another gives 40; a decimal
            // met before a text gives way to the text, and one met after it changes nothing.
            auto it = columns.find(d.name.toLower());
            if (it == columns.end() ||
                (d.type == FieldType::Text && (it->type != FieldType::Text || d.size > it->size)))
                columns.insert(d.name.toLower(), d);
        }
    }
    return columns;
}

bool EndsWith(const QString& name, const char* tail) {
    return name.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

// The four ways a made-up value is built. Money is kept apart from Number because it must print
// with two places.
enum class Holds { Text, Money, Number, Date };

struct FieldUse {
    Holds holds = Holds::Text;
    // Stands for names the schema does not know and for text columns without a declared length.
    int size = 40; // characters a text may have
};

// Decides in a fixed order: a money name first, then the column's type, then the ending of the
// name. A field found nowhere, with no telling ending, is text of 40 characters.
FieldUse UseOf(const QHash<QString, FieldDef>& columns, const QString& name) {
    FieldUse u;
    // Comes before the schema, so a field with a money name is held to two places even if its
    // column has another scale.
    if (IsMoneyFieldName(name)) {
        u.holds = Holds::Money;
        return u;
    }
    const auto it = columns.constFind(name.toLower());
    if (it != columns.cend()) {
        switch (it->type) {
        case FieldType::Text:
            if (it->size > 0) u.size = it->size;
            return u;
        case FieldType::DateTime:
            u.holds = Holds::Date;
            return u;
        case FieldType::Decimal:
            // A decimal with exactly two places counts as money although its name does not say so.
            u.holds = it->scale == 2 ? Holds::Money : Holds::Number;
            return u;
        default:
            u.holds = Holds::Number;
            return u;
        }
    }
    // Reached just for names with no column in the schema, such as fields a window computes for
    // itself.
    if (EndsWith(name, "Date"))
        u.holds = Holds::Date;
    else if (EndsWith(name, "Quantity") || EndsWith(name, "Qty"))
        u.holds = Holds::Number;
    return u;
}

// Written as text so that Decimal takes them exactly. 98.5 and 118200 lack two places on purpose
// of the check: they must come out as 98.50 and 118200.00. Six entries give each row of a detail
// dataset its own value.
const char* const kMoney[] = {"12345.67", "123456.78", "98.5", "118200", "-1234567.89", "9876543.21"};
const char* const kNumbers[] = {"12", "123456", "3", "1500.5", "-7", "654321"};

// An ordinary text of the field, or one as long as the field is declared.
QString TextOf(const QString& name, const FieldUse& u, bool longValue, int row) {
    const bool code =
        EndsWith(name, "No") || EndsWith(name, "Code") || EndsWith(name, "BarCode") || EndsWith(name, "ID");
    QString ordinary;
    if (EndsWith(name, "OrderNo") || EndsWith(name, "BillNo"))
        ordinary = QStringLiteral("XS20261215-000001");
    else if (code)
        ordinary = QStringLiteral("A2026-XL-0012");
    else if (EndsWith(name, "GoodsName"))
        ordinary = QStringLiteral("男式纯棉加厚长袖休闲格衬衫");
    else
        ordinary = QStringLiteral("华联纺织公司");
    // Even an ordinary value is cut to the declared size, since a column of 10 could not hold a
    // longer one.
    if (!longValue) return ordinary.left(u.size);
    // The row number is part of the text, so rows differ once the field is long enough to reach
    // it.
    const QString stuff = code ? QStringLiteral("A2026-XL-0012-B2026-XXL-0034-C%1-").arg(row)
                               : QStringLiteral("华联纺织服装进出口有限公司上海浦东新区第%1分公司").arg(row);
    // One copy more than the whole division gives is enough to fill the size. With 40 characters
    // and a piece of 32, 40 / 32 + 1 makes two copies, 64 characters, which are then cut to 40.
    return stuff.repeated(u.size / stuff.size() + 1).left(u.size);
}

// Longer values matter for text and dates. A date gets the time 23:59:59 instead of midnight,
// while money and numbers are the same in both runs and vary by row.
QVariant ValueOf(const QString& name, const FieldUse& u, bool longValue, int row) {
    switch (u.holds) {
    case Holds::Money:
        return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(kMoney[row % 6])));
    case Holds::Number:
        return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(kNumbers[row % 6])));
    case Holds::Date:
        return longValue ? QVariant(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)))
                         : QVariant(QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    case Holds::Text:
        break;
    }
    return TextOf(name, u, longValue, row);
}

// The names a template's texts use, found by parsing them as the engine does.
struct Names {
    // The map itself tells upper from lower case, so additions go through addField.
    QMap<QString, QStringList> fields; // dataset (as written) -> its fields
    QStringList variables;
    QStringList functions;
    QString masterDataset;
    void addField(const QString& dataset, const QString& field) {
        // Looks for the dataset without regard to case and keeps its first spelling. Two spellings
        // in one template thus end up as one dataset with one list of fields, not two with half
        // the fields each.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(dataset, Qt::CaseInsensitive) == 0) {
                if (!it->contains(field, Qt::CaseInsensitive)) it->append(field);
                return;
            }
        fields[dataset] << field;
    }
};

// Sorts the names of one expression. A name with a dataset is a field of it; a bare name is a
// field of the band's dataset where bareIsField allows it and the band has one, and otherwise a
// variable. Functions are noted too, so that the test can supply those the engine lacks.
void CollectNames(ExprNode& root, const QString& bandDataset, bool bareIsField, Names& n) {
    VisitNodes(root, [&](ExprNode& e) {
        if (e.kind == ExprNode::Kind::Call && !n.functions.contains(e.function, Qt::CaseInsensitive))
            n.functions << e.function;
        if (e.kind != ExprNode::Kind::Reference) return;
        if (!e.dataset.isEmpty())
            n.addField(e.dataset, e.name);
        else if (bareIsField && !bandDataset.isEmpty())
            n.addField(bandDataset, e.name);
        else if (!n.variables.contains(e.name, Qt::CaseInsensitive))
            n.variables << e.name;
    });
}

Names NamesOf(const ReportLayout& t) {
    Names n;
    if (const ReportBand* m = t.firstBand(BandKind::MasterData)) n.masterDataset = m->dataset;
    for (const ReportBand& b : t.bands) {
        // Headers, footers and other bands without data of their own read from the master band's
        // dataset.
        const QString ds =
            (b.kind == BandKind::DetailData || b.kind == BandKind::MasterData) ? b.dataset : n.masterDataset;
        // The linking keys are needed even when no object prints them, because detail rows are
        // matched to master rows through them. Without a separate master key, both sides use the
        // same field name.
        if (b.kind == BandKind::DetailData) {
            n.addField(b.dataset, b.keyField);
            n.addField(n.masterDataset, b.masterKeyField.isEmpty() ? b.keyField : b.masterKeyField);
        }
        if (b.kind == BandKind::GroupHeader && !b.condition.isEmpty()) {
            ExprPtr e = ParseExpression(b.condition);
            CollectNames(*e, n.masterDataset, true, n);
        }
        for (const ReportObject& o : b.objects) {
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
                // A text mixes plain words with expressions; parts without an expression have no
                // names to give. Bare names in it count as variables, unlike in a Field object
                // below.
                for (const auto& part : ParseTextTemplate(o.text))
                    if (part->expr) CollectNames(*part->expr, ds, false, n);
            } else if ((o.kind == ObjectKind::Field || o.kind == ObjectKind::Expression) &&
                       !o.text.trimmed().isEmpty()) {
                // A parse error is not caught here. It leaves as ReportError and the test records
                // it as a fault of the template.
                ExprPtr e = ParseExpression(o.text);
                CollectNames(*e, ds, true, n);
            }
        }
    }
    return n;
}

// The field a Field object prints alone ("ds.Name"), or a sum of one.
struct Printed {
    QString dataset, field;
    bool sum = false;
};
// Recognises a lone field or a SUM over one, where the printed text can be tied to one column.
// Anything composite, another aggregate or text that does not parse gives nullopt and is left out
// of the value checks.
std::optional<Printed> PrintedField(const ReportObject& o) {
    if (o.kind != ObjectKind::Field && o.kind != ObjectKind::Expression) return std::nullopt;
    try {
        ExprPtr e = ParseExpression(o.text);
        const ExprNode* r = e.get();
        bool sum = false;
        if (r->kind == ExprNode::Kind::Aggregate && r->function == QLatin1String("SUM")) {
            // Steps from the SUM to its operand. The operand may be absent, hence the null test
            // before its kind is read.
            r = r->left.get();
            sum = true;
        }
        if (r && r->kind == ExprNode::Kind::Reference) return Printed{r->dataset, r->name, sum};
    } catch (const ReportError&) {
    }
    return std::nullopt;
}

class EveryTemplateOnPaperTest : public DbTest {};
TESSALY_BOTH_ENGINES(EveryTemplateOnPaperTest);

} // namespace

TEST_P(EveryTemplateOnPaperTest, EveryTemplatePrintsEveryValueWholeWithinItsCellsAndPage) {
    const QHash<QString, FieldDef> columns = ColumnsOfTheSchema(conn());
    const QVector<Template> templates = EveryTemplate(conn());
    // Guards against passing over a short list, for instance when the account was created without
    // its templates. Fatal, as the rest would prove little.
    ASSERT_GE(templates.size(), 150);
    // The language is a global that the loops below change, so it is kept here and put back after
    // the last print.
    const int language = intLanguage;
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    // Pending checks keep pointers to these lists while later templates add theirs. QMap does not
    // move its values when it grows; a QHash gives no such promise.
    QMap<QString, QStringList> faults; // template -> its faults
    // The PDFs are read a few at a time beside the laying out of the next templates.
    struct Pending {
        std::unique_ptr<DrawnPlacesCheck> check;
        // The check holds bare pointers to these reports, so they are kept until its faults have
        // been fetched.
        std::vector<std::unique_ptr<PreparedReport>> prints;
        QStringList* faults;
    };
    std::deque<Pending> pending;
    // Takes the oldest check, and needs at least one to be waiting. The faults are copied out
    // before the pop destroys the check and its prints.
    const auto collect = [&] {
        *pending.front().faults << pending.front().check->faults();
        pending.pop_front();
    };
    int laidOut = 0;
    for (const Template& tp : templates) {
        QStringList& mine = faults[tp.where];
        ReportLayout layout;
        try {
            // A template that cannot be read becomes a fault and the loop goes on, so one bad
            // template does not hide the others.
            layout = ReportLayout::fromBytes(tp.bytes);
        } catch (const std::exception& e) {
            mine << QStringLiteral("not a template: ") + QString::fromUtf8(e.what());
            continue;
        }
        Names names;
        try {
            names = NamesOf(layout);
        } catch (const ReportError& e) {
            mine << QStringLiteral("does not parse: ") + QString::fromUtf8(e.what());
            continue;
        }
        // The four prints of the template, drawn into one PDF at the end.
        std::vector<std::unique_ptr<DataSet>> sets;
        // Each report has its own heap block, so its address holds when the vector grows and when
        // it is moved into the queue.
        std::vector<std::unique_ptr<PreparedReport>> prints;
        QStringList printedWhere;
        for (const int lang : {0, 1})
            for (const bool longValues : {false, true}) {
                // Set before the functions, translator and layout are used, so that the whole
                // print is made in one language.
                intLanguage = lang;
                const QString where =
                    QStringLiteral("%1 %2").arg(lang ? "en" : "zh", longValues ? "long" : "ordinary");
                // Datasets: the band's rows three of them (a detail band two
                // per master row), any other dataset one row.
                ReportData rd;
                // Filled while the rows are made and read when the prints are checked, so both
                // sides work from the same values.
                QHash<QString, QVariantList> expected; // "ds.field" lower case -> its values
                for (auto it = names.fields.cbegin(); it != names.fields.cend(); ++it) {
                    const ReportBand* detail = nullptr;
                    for (const ReportBand& b : layout.bands)
                        if (b.kind == BandKind::DetailData &&
                            b.dataset.compare(it.key(), Qt::CaseInsensitive) == 0)
                            detail = &b;
                    const bool master = it.key().compare(names.masterDataset, Qt::CaseInsensitive) == 0;
                    const int rows = detail ? 6 : master ? 3 : 1;
                    QVector<FieldDef> defs;
                    for (const QString& f : *it) {
                        // The column's type follows from its use, not straight from the schema, so
                        // a money field gets two places whatever its own column declares.
                        const FieldUse u = UseOf(columns, f);
                        FieldDef d;
                        d.name = f;
                        d.type = u.holds == Holds::Text   ? FieldType::Text
                                 : u.holds == Holds::Date ? FieldType::DateTime
                                                          : FieldType::Decimal;
                        if (u.holds == Holds::Money) d.scale = 2;
                        defs << d;
                    }
                    QVector<QVariantList> data;
                    for (int r = 0; r < rows; ++r) {
                        QVariantList row;
                        for (const QString& f : *it) {
                            QVariant v = ValueOf(f, UseOf(columns, f), longValues, r);
                            // The key linking a detail row to its master row.
                            for (const ReportBand& b : layout.bands) {
                                // The link values overwrite the made-up ones. Master rows get 1,
                                // 2, 3; detail rows 0 to 5 get r / 2 + 1, that is 1, 1, 2, 2, 3,
                                // 3. With the ordinary values the keys would not pair up two
                                // details to a master.
                                if (b.kind != BandKind::DetailData) continue;
                                const QString mk = b.masterKeyField.isEmpty() ? b.keyField : b.masterKeyField;
                                if (detail == &b && f.compare(b.keyField, Qt::CaseInsensitive) == 0)
                                    v = QString::number(r / 2 + 1);
                                if (master && f.compare(mk, Qt::CaseInsensitive) == 0)
                                    v = QString::number(r + 1);
                            }
                            row << v;
                            // Recorded after the link keys are set, so a printed key is compared
                            // with the value the row really carries.
                            expected[(it.key() + QLatin1Char('.') + f).toLower()] << v;
                        }
                        data << row;
                    }
                    sets.push_back(MakeDataSet(defs, data));
                    rd.addDataset(it.key(), *sets.back());
                }
                // Variables have no rows, so they take the value of row 1; one that counts as
                // money becomes 123456.78.
                for (const QString& v : names.variables)
                    rd.setVariable(v, ValueOf(v, UseOf(columns, v), longValues, 1));
                AddDocumentPrintFunctions(rd);
                for (const QString& f : names.functions)
                    if (!rd.function(f)) rd.setFunction(f, [](const QString& s) { return s; });
                rd.setTextTranslator(TranslateReportText);
                prints.push_back(std::make_unique<PreparedReport>());
                PreparedReport& prepared = *prints.back();
                try {
                    prepared = PrepareReport(layout, rd);
                } catch (const std::exception& e) {
                    mine << where + QStringLiteral(": not laid out: ") + QString::fromUtf8(e.what());
                    // The empty report is taken out again and its name is not noted, which keeps
                    // prints and printedWhere equally long; the check receives them as parallel
                    // lists.
                    prints.pop_back();
                    continue;
                }
                ++laidOut;
                printedWhere << where;
                // A cell that reaches the foot of the body continues on the next page.
                double footer = 0;
                if (const ReportBand* f = layout.firstBand(BandKind::PageFooter)) footer = f->height;
                // The body ends above the bottom margin and the page footer. A page of 297 with a
                // margin of 10 and a footer of 12 has its bottom at 275.
                const double bodyBottom = layout.pageHeight - layout.marginBottom - footer;
                // Text begun at the foot of a page waits here under its object until that object
                // prints again.
                QHash<const ReportObject*, QString> carried;
                QVector<QPair<const ReportObject*, QString>> printed;
                for (const PreparedPage& page : prepared.pages)
                    for (const PreparedItem& item : page.items) {
                        if (!PrintedField(*item.object)) continue;
                        // Joins what was carried over with this piece and removes the line breaks
                        // added by wrapping, so that the whole value can be compared. Taking it
                        // out of the map also ends the carry.
                        const QString text =
                            carried.take(item.object) + QString(item.text).remove(QLatin1Char('\n'));
                        // The margin of 0.05 absorbs rounding in the layout. A cell that reaches
                        // the bottom is held back, because the rest of its value may stand on the
                        // next page.
                        if (item.rect.bottom() >= bodyBottom - 0.05)
                            carried.insert(item.object, text);
                        else
                            printed.append({item.object, text});
                    }
                // Whatever is still waiting after the last page has no continuation, so it is
                // checked as it stands.
                for (auto it = carried.cbegin(); it != carried.cend(); ++it)
                    printed.append({it.key(), it.value()});
                for (const auto& [object, whole] : printed) {
                    {
                        const std::optional<Printed> p = PrintedField(*object);
                        const QString ds = p->dataset.isEmpty() ? names.masterDataset : p->dataset;
                        const FieldUse u = UseOf(columns, p->field);
                        // Sums are checked here too. 98.50 passes, while 98.5 or 1,234.00 is a
                        // fault, since the pattern allows no grouping sign; an empty cell is let
                        // through.
                        if (u.holds == Holds::Money && !whole.isEmpty() &&
                            !QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(whole).hasMatch())
                            mine << where + QStringLiteral(": %1 prints money \"%2\" without two places")
                                                .arg(object->text, whole);
                        // No total is worked out beforehand, so a sum is checked for its two
                        // places and not for its value.
                        if (p->sum) continue;
                        const auto want = expected.constFind((ds + QLatin1Char('.') + p->field).toLower());
                        // The text must equal one of the field's values, formatted for this very
                        // object; which row it came from is not compared. A cut or altered value
                        // matches none of them. A name with no recorded values is passed over.
                        if (want != expected.cend() &&
                            std::none_of(want->cbegin(), want->cend(), [&](const QVariant& v) {
                                return FormatReportValue(v, *object) == whole;
                            }))
                            mine << where + QStringLiteral(": %1 prints \"%2\", not its value")
                                                .arg(object->text, whole);
                    }
                }
            }
        QVector<const PreparedReport*> drawn;
        for (const auto& p : prints)
            drawn << p.get();
        // Braced initialisers are evaluated left to right, so the check is built before the vector
        // is moved. The move passes on ownership and leaves the reports where the check's pointers
        // expect them.
        pending.push_back(
            {std::make_unique<DrawnPlacesCheck>(drawn, printedWhere), std::move(prints), &mine});
        // A fourth entry makes the oldest be collected, which limits how many PDFs and prepared
        // reports are held at once.
        while (pending.size() > 3)
            collect();
    }
    // The remaining checks must be collected before the faults are read below, or the last
    // templates would seem to have none.
    while (!pending.empty())
        collect();
    intLanguage = language;
    // Four prints, two languages by two lengths of value, for at least 150 templates. Layouts that
    // failed are not counted.
    EXPECT_GE(laidOut, 4 * 150);
    QStringList failing;
    for (auto it = faults.cbegin(); it != faults.cend(); ++it) {
        if (it->isEmpty()) continue;
        // Shows the full number of faults but the text of the first six, so a template that fails
        // everywhere does not bury the rest.
        failing << it.key() + QStringLiteral(" (%1 faults)\n  ").arg(it->size()) +
                       it->mid(0, 6).join(QStringLiteral("\n  "));
    }
    EXPECT_TRUE(failing.isEmpty()) << failing.size() << " templates:\n" << failing.join('\n').toStdString();
}
