/*
 * Turns a report layout and the datasets handed to it into pages of positioned items with finished
 * texts. Layout binds the names in the expressions to dataset fields, variables or functions once,
 * in its constructor. run() then walks the master rows with their detail rows and places the
 * bands, and it can be called again because it resets rows, sums and pages. Evaluation depends on
 * shared state: the current rows, band, level and page must be set before a band is laid out.
 * PrepareReport() drives both steps.
 */
#include "platform/report/ReportEngine.h"

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/report/ReportTextFit.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// ---------------------------------------------------------------------------
// ReportData
// ---------------------------------------------------------------------------

void ReportData::addDataset(const QString& name, const DataSet& dataset) {
    // Dataset names are matched without regard to case, and a second call under the same name
    // swaps the pointer in place. Only the address is stored, so the dataset must outlive the use
    // of this object.
    for (auto& d : m_datasets) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            d.dataset = &dataset;
            return;
        }
    }
    m_datasets.append({name, &dataset});
}

// Returns null for an unknown name. Layout::slotOf() turns that into a ReportError that names the
// dataset.
const DataSet* ReportData::dataset(const QString& name) const {
    for (const auto& d : m_datasets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d.dataset;
    return nullptr;
}

// An existing variable keeps its position in the list. Layout remembers variables by that
// position, so the list must not change between building a Layout and running it.
void ReportData::setVariable(const QString& name, const QVariant& value) {
    for (auto& v : m_variables) {
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            v.second = value;
            return;
        }
    }
    m_variables.append({name, value});
}

// An unknown name gives an invalid QVariant, which cannot be told apart from a variable that was
// set to an invalid value.
QVariant ReportData::variable(const QString& name) const {
    for (const auto& v : m_variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) return v.second;
    return {};
}

// An empty function removes the entry of that name, and for a name that is not registered it does
// nothing. Every stored entry can therefore be called without testing it first. Removing one
// shifts the positions of those after it, which Layout uses as indexes.
void ReportData::setFunction(const QString& name, ReportFunction function) {
    for (int i = 0; i < m_functions.size(); ++i) {
        if (m_functions[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            if (function)
                m_functions[i].second = std::move(function);
            else
                m_functions.remove(i);
            return;
        }
    }
    if (function) m_functions.append({name, std::move(function)});
}

// The pointer leads into the list itself and is good only until the next setFunction().
const ReportFunction* ReportData::function(const QString& name) const {
    for (const auto& f : m_functions)
        if (f.first.compare(name, Qt::CaseInsensitive) == 0) return &f.second;
    return nullptr;
}

// The key is the lower-cased "dataset.field", so lookups ignore case, and a second call for the
// same field replaces its whole table. The keys inside the table are compared with
// Layout::KeyText() of the field's value and do keep their case.
void ReportData::setShownTexts(const QString& dataset, const QString& field,
                               const QHash<QString, QString>& texts) {
    m_shown.insert((dataset + QLatin1Char('.') + field).toLower(), texts);
}

// Null means the field has no table and its values print as they are. The pointer is good until
// the tables change.
const QHash<QString, QString>* ReportData::shownTexts(const QString& dataset, const QString& field) const {
    const auto it = m_shown.constFind((dataset + QLatin1Char('.') + field).toLower());
    return it == m_shown.cend() ? nullptr : &it.value();
}

// Layout applies the translator to the whole template text of Text objects, before it is split
// into literals and expressions. Keys for it therefore include the expressions as they are written
// in the template.
void ReportData::setTextTranslator(std::function<QString(const QString&)> translate) {
    m_translate = std::move(translate);
}

// Blank names are dropped here, so isMasked() never meets an empty entry. Duplicates are kept,
// since one match is enough.
void ReportData::maskField(const QString& field) {
    if (!field.trimmed().isEmpty()) m_masked.append(field.trimmed());
}

void ReportData::setMaskedFields(const QStringList& fields) {
    m_masked.clear();
    for (const auto& f : fields)
        maskField(f);
}

// An entry without a dot masks the field in every dataset, one with a dot only in the dataset
// named before it. "Price" covers Orders.Price and Items.Price, while "Orders.Price" covers only
// the first. The split is at the first dot.
bool ReportData::isMasked(const QString& dataset, const QString& field) const {
    for (const auto& m : m_masked) {
        const int dot = m.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            if (m.compare(field, Qt::CaseInsensitive) == 0) return true;
        } else if (QStringView(m).left(dot).compare(dataset, Qt::CaseInsensitive) == 0 &&
                   QStringView(m).mid(dot + 1).compare(field, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------

namespace {

// Decimal is not a built-in Qt type and has no constant id to switch on, so its meta type is
// compared directly.
bool IsDecimal(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Decimal>();
}

// Bool is left out on purpose: FormatReportValue() prints it as 1 or 0, and IsNumber() does not
// count it as a number.
bool IsInteger(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant& v) {
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

bool IsNumber(const QVariant& v) {
    return IsDecimal(v) || IsInteger(v) || IsFloat(v);
}

// Gives a result for any value: null values and texts that do not parse become a default Decimal,
// so one bad cell does not stop the report. Callers that must tell null from a number, as
// contributions() does for the sums, have to test before calling.
Decimal ToDecimal(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Decimal();
    if (IsDecimal(v)) return v.value<Decimal>();
    if (IsInteger(v)) return Decimal(v.toLongLong());
    if (IsFloat(v)) return Decimal::fromDouble(v.toDouble());
    if (v.metaType().id() == QMetaType::Bool) return Decimal(v.toBool() ? 1 : 0);
    bool ok = false;
    const Decimal d = Decimal::fromString(v.toString().trimmed(), &ok);
    return ok ? d : Decimal();
}

QString FormatDateTime(const QDateTime& dt, const QString& format) {
    if (!format.isEmpty()) return dt.toString(format);
    // Without a format a time of exactly midnight is taken as a plain date, so 2024-03-05 00:00:00
    // prints as 2024-03-05. A moment that really was midnight loses its time as well.
    if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Null prints as an empty text. A negative `decimals` means no fixed number of places, and an
// empty `dateFormat` means the default pattern of the value's type. Real typed values are handled
// first, texts that merely look like a date or number last.
QString FormatReportValue(const QVariant& v, const ReportObject& o) {
    if (!v.isValid() || v.isNull()) return QString();
    if (IsDecimal(v)) {
        const Decimal d = v.value<Decimal>();
        return o.decimals >= 0 ? d.toString(o.decimals) : d.toString();
    }
    // Unlike decimals and floats, an integer treats 0 places the same as none set: both print the
    // plain number. Only a positive count goes through Decimal.
    if (IsInteger(v))
        return o.decimals > 0 ? Decimal(v.toLongLong()).toString(o.decimals)
                              : QString::number(v.toLongLong());
    if (IsFloat(v)) {
        const Decimal d = Decimal::fromDouble(v.toDouble());
        return o.decimals >= 0 ? d.toString(o.decimals) : d.toString();
    }
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return FormatDateTime(v.toDateTime(), o.dateFormat);
    case QMetaType::QDate:
        return v.toDate().toString(o.dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : o.dateFormat);
    case QMetaType::QTime:
        return v.toTime().toString(o.dateFormat.isEmpty() ? QStringLiteral("HH:mm:ss") : o.dateFormat);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        break;
    }
    const QString s = v.toString();
    // A text is reinterpreted only when the object asks for a format; otherwise something like
    // "007" prints exactly as stored.
    if (o.dateFormat.isEmpty() && o.decimals < 0) return s;
    // Texts that hold a date (SQLite's dates) or a number follow the display format too.
    if (!o.dateFormat.isEmpty()) {
        // The date patterns are tried in turn, and a date without a time gets midnight. The date
        // format goes before the decimals, so when both are set a text that parses as a date never
        // reaches the number branch.
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) dt = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        if (dt.isValid()) return dt.toString(o.dateFormat);
    }
    // A text that is not a number falls through and is printed unchanged, not replaced by zero.
    if (o.decimals >= 0) {
        bool ok = false;
        const Decimal d = Decimal::fromString(s.trimmed(), &ok);
        if (ok) return d.toString(o.decimals);
    }
    return s;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

namespace {

// ExprNode::slot of a reference to one of the template's own variables.
constexpr int kTemplateVariable = -2;
// Below this much room at a page's foot a band taller than a page starts on
// the next page rather than with a sliver here, mm.
constexpr double kMinSplitRoomMm = 8;

// One dataset the layout uses, prepared once so that eval() needs no name lookups for each value.
// ExprNode::slot is the position of this entry in m_slots.
struct Slot {
    QString name;
    const DataSet* dataset = nullptr;
    QVector<bool> dateFields;                  // fields held as text dates (SQLite)
    QHash<int, QHash<QString, QString>> shown; // field index: the window's text of each key
};

// Holds a pointer into the layout, so the layout must stay alive and unmoved. The parts are shared
// pointers: the expression nodes stay at their address when the compiled band is moved or copied,
// and Aggregate::node relies on that.
struct CompiledObject {
    const ReportObject* object = nullptr;
    QVector<std::shared_ptr<TextPart>> parts; // empty for lines, rectangles, pictures
    bool usesTotalPages = false;
};

struct CompiledBand {
    const ReportBand* band = nullptr;
    QVector<CompiledObject> objects;
    bool grows = false;                  // it holds a wrapping text, which may make it taller
    std::shared_ptr<TextPart> condition; // group header
};

// `count` is the number of values added, not of rows passed, because rows with a null value are
// skipped.
struct Accumulator {
    Decimal sum;
    qint64 count = 0;
};

// Tells whether a sum gains a value once for each master row or once for each detail row.
enum MasterOrDetail { FromMaster, FromDetail };

// One sum or count found in an expression. `node->left` is what gets added up; `masked` is set
// when it touches a masked field, and then nothing is added and the result prints as masked.
struct Aggregate {
    ExprNode* node = nullptr;
    MasterOrDetail source = FromMaster;
    bool masked = false;
};

// Works in two stages: the constructor resolves names and prepares bands, run() produces pages.
// What the first stage stores is only read by the second, so repeated runs start from the same
// ground.
class Layout {
  public:
    Layout(const ReportLayout& t, const ReportData& data) : m_t(t), m_data(data) {
        m_t.validate();
        // Taken once, so that all pages and both passes print the same date and time.
        m_runDate = QDateTime::currentDateTime();
        // Must come before compileBands(), which resolves unqualified field names through the
        // master and detail slots set here.
        bindDatasets();
        compileBands();
    }

    QVector<PreparedPage> run(int totalPages) {
        m_totalPages = totalPages;
        m_pages.clear();
        m_page = 0;
        // The first row is current before any band is placed, so the title and the first page
        // header can show its fields. With no rows it is -1, and field references evaluate to
        // nothing.
        m_masterRow = m_masterCount > 0 ? 0 : -1;
        m_detailRow = -1;
        m_detailLine = 0;
        resetAll(m_reportAcc);
        resetAll(m_pageAcc);
        // One set of accumulators for each group level, each set indexed by ExprNode::index like
        // the other sums.
        m_groupAcc.assign(m_groups.size(), QVector<Accumulator>(m_aggregates.size()));
        resetAll(m_masterAcc);
        m_groupKeys.assign(m_groups.size(), QString());

        newPage();
        if (m_master) walkMasterRows();
        // The walk leaves m_masterRow on the last row, so the summary shows that row's fields and
        // the complete report sums.
        if (m_summary) {
            placeBand(*m_summary, BandKind::ReportSummary, -1);
        }
        // Earlier pages got their footer from breakPage() or placeTitle(); the last page gets it
        // here.
        finishPage();
        return m_pages;
    }

    bool usesTotalPages() const { return m_usesTotal; }

  private:
    // ---- binding ------------------------------------------------------------

    int slotOf(const QString& name) {
        // The same dataset must not get two slots. rowOf() recognises the master and detail by
        // slot number, so a second slot for "orders" beside "Orders" would be read at the
        // dataset's own current row and not at the row being printed.
        for (int i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        const DataSet* ds = m_data.dataset(name);
        if (!ds)
            throw ReportError(
                QStringLiteral("The report uses the dataset \"%1\", which was not handed to it").arg(name));
        Slot s;
        s.name = name;
        s.dataset = ds;
        s.dateFields.resize(ds->fieldCount());
        for (int f = 0; f < ds->fieldCount(); ++f)
            s.dateFields[f] = ds->field(f).type == FieldType::DateTime;
        // Moves the key-to-text tables from names to field indexes, so that eval() needs no text
        // key to find the table of a field.
        for (int f = 0; f < ds->fieldCount(); ++f)
            if (const QHash<QString, QString>* texts = m_data.shownTexts(name, ds->field(f).name))
                s.shown.insert(f, *texts);
        m_slots.append(s);
        return m_slots.size() - 1;
    }

    // The master is bound before the detail because the detail's link is checked against the
    // master's fields. An unnamed master band is accepted only when exactly one dataset was handed
    // over; the detail band must name its own.
    void bindDatasets() {
        if (const ReportBand* mb = m_t.firstBand(BandKind::MasterData)) {
            QString name = mb->dataset;
            if (name.isEmpty()) {
                if (m_data.datasets().size() != 1)
                    throw ReportError(QStringLiteral("The master data band names no dataset"));
                name = m_data.datasets().first().name;
            }
            m_masterSlot = slotOf(name);
            m_masterCount = m_slots[m_masterSlot].dataset->rowCount();
        }
        if (const ReportBand* db = m_t.firstBand(BandKind::DetailData)) {
            if (db->dataset.isEmpty())
                throw ReportError(QStringLiteral("The detail data band names no dataset"));
            m_detailSlot = slotOf(db->dataset);
            const DataSet* detail = m_slots[m_detailSlot].dataset;
            const DataSet* master = m_slots[m_masterSlot].dataset;
            // An empty master key field means that the linking field has the same name in both
            // datasets.
            const QString masterKey = db->masterKeyField.isEmpty() ? db->keyField : db->masterKeyField;
            m_detailKey = detail->fieldIndex(db->keyField);
            m_masterKey = master->fieldIndex(masterKey);
            if (m_detailKey < 0 || m_masterKey < 0)
                throw ReportError(QStringLiteral("The key field linking \"%1\" to \"%2\" is missing")
                                      .arg(db->dataset, m_slots[m_masterSlot].name));
            // Indexes the detail rows by key, so each master row finds its details without a scan.
            // Rows are appended in dataset order, which is the order they print in. A detail row
            // whose key matches no master row is not printed.
            for (int r = 0; r < detail->rowCount(); ++r)
                m_detailRows[KeyText(detail->valueAt(r, m_detailKey))].append(r);
        }
    }

    // The common text form for link keys, group keys and shown texts. Both sides of a comparison
    // must go through it: an integer 7 and a text "7" then match although their types differ. An
    // invalid value gives an empty text and so equals an empty string.
    static QString KeyText(const QVariant& v) {
        if (IsDecimal(v)) return v.value<Decimal>().toString();
        if (IsFloat(v)) return Decimal::fromDouble(v.toDouble()).toString();
        return v.toString();
    }

    // Binds the names of one expression; bandSlot is the dataset of the band it is on.
    void bind(ExprNode& root, int bandSlot, bool inAggregate = false) {
        // A node inside a sum can be met twice, by this walk and by the inner bind() call. The
        // tests for an index below 0, and the early return in bindReference(), make the second
        // visit do nothing.
        VisitNodes(root, [&](ExprNode& n) {
            if (n.kind == ExprNode::Kind::Reference) {
                bindReference(n, bandSlot);
            } else if (n.kind == ExprNode::Kind::Call && n.index < 0) {
                bindFunction(n);
            } else if (n.kind == ExprNode::Kind::Special && n.special == SpecialValue::TotalPages) {
                m_usesTotal = true;
            } else if (n.kind == ExprNode::Kind::Aggregate && n.index < 0) {
                if (inAggregate) throw ReportError(QStringLiteral("A sum cannot hold another sum"));
                // The inside is bound first, because the loop below reads the slot and the mask
                // that binding sets.
                bind(*n.left, bandSlot, true);
                Aggregate a;
                a.node = &n;
                VisitNodes(*n.left, [&](ExprNode& inner) {
                    if (inner.kind == ExprNode::Kind::Aggregate && &inner != &n)
                        throw ReportError(QStringLiteral("A sum cannot hold another sum"));
                    if (inner.kind != ExprNode::Kind::Reference) return;
                    // A single detail field makes the whole sum a detail sum: in SUM(Qty * Rate)
                    // with Qty in the detail and Rate in the master, a value is added for each
                    // detail row. The test for 0 or more is needed because variables have slot -1,
                    // which is also m_detailSlot when there is no detail band.
                    if (inner.slot >= 0 && inner.slot == m_detailSlot) a.source = FromDetail;
                    if (inner.masked) a.masked = true;
                });
                // This number is the sum's place in m_aggregates and in every accumulator vector,
                // so the entries must never be reordered.
                n.index = m_aggregates.size();
                m_aggregates.append(a);
            }
        });
    }

    // Stores the position in the function list, which eval() uses without looking the name up
    // again. An unknown function fails here, before any page is laid out.
    void bindFunction(ExprNode& n) {
        const auto& fns = m_data.functions();
        for (int i = 0; i < fns.size(); ++i) {
            if (fns[i].first.compare(n.function, Qt::CaseInsensitive) == 0) {
                n.index = i;
                return;
            }
        }
        throw ReportError(
            QStringLiteral("The report calls the function \"%1\", which this print does not have")
                .arg(n.function));
    }

    void bindReference(ExprNode& n, int bandSlot) {
        // Already bound. A variable of the caller keeps slot -1, so the index has to be tested
        // too.
        if (n.slot >= 0 || n.index >= 0) return;
        // A name with a dataset is looked up only there. A bare name is tried as a variable of the
        // caller, then of the template, then as a field, so a variable hides a field of the same
        // name and the caller's value overrides the template's.
        if (!n.dataset.isEmpty()) {
            n.slot = slotOf(n.dataset);
            n.index = m_slots[n.slot].dataset->fieldIndex(n.name);
            if (n.index < 0)
                throw ReportError(
                    QStringLiteral("The dataset \"%1\" has no field \"%2\"").arg(n.dataset, n.name));
            n.masked = m_data.isMasked(m_slots[n.slot].name, n.name);
            return;
        }
        const auto& vars = m_data.variables();
        for (int i = 0; i < vars.size(); ++i) {
            if (vars[i].first.compare(n.name, Qt::CaseInsensitive) == 0) {
                n.slot = -1;
                n.index = i;
                return;
            }
        }
        for (int i = 0; i < m_t.variables.size(); ++i) {
            if (m_t.variables[i].name.compare(n.name, Qt::CaseInsensitive) == 0) {
                n.slot = kTemplateVariable;
                n.index = i;
                return;
            }
        }
        // On the detail band a bare name is sought in the detail first and then in the master, so
        // a detail line can print a field of its master row. On other bands both entries are the
        // master.
        for (int s : {bandSlot, m_masterSlot}) {
            if (s < 0) continue;
            const int f = m_slots[s].dataset->fieldIndex(n.name);
            if (f >= 0) {
                n.slot = s;
                n.index = f;
                n.masked = m_data.isMasked(m_slots[s].name, n.name);
                return;
            }
        }
        throw ReportError(
            QStringLiteral("The report uses \"%1\", which is neither a variable nor a field").arg(n.name));
    }

    // Prepares one band: parses its objects' texts and binds their names. Field names on all bands
    // but the detail band resolve against the master dataset.
    CompiledBand compile(const ReportBand& b) {
        CompiledBand cb;
        cb.band = &b;
        int bandSlot = m_masterSlot;
        if (b.kind == BandKind::DetailData) bandSlot = m_detailSlot;
        for (const auto& o : b.objects) {
            CompiledObject co;
            co.object = &o;
            switch (o.kind) {
            case ObjectKind::Text:
                co.parts =
                    ParseTextTemplate(m_data.textTranslator() ? m_data.textTranslator()(o.text) : o.text);
                break;
            // Barcode content is parsed but not translated, since a translation would change what
            // the code encodes.
            case ObjectKind::Barcode:
                co.parts = ParseTextTemplate(o.text);
                break;
            case ObjectKind::Field:
            case ObjectKind::Expression:
                // A blank field or expression gets no parts and is laid out without text.
                if (!o.text.trimmed().isEmpty()) {
                    auto p = std::make_shared<TextPart>();
                    p->expr = ParseExpression(o.text);
                    co.parts.append(p);
                }
                break;
            default:
                break;
            }
            // The flag is cleared so that it shows whether this object alone uses the total page
            // count, then merged back so that the report-wide answer is not lost.
            const bool before = m_usesTotal;
            m_usesTotal = false;
            for (auto& p : co.parts)
                if (p->expr) bind(*p->expr, bandSlot);
            co.usesTotalPages = m_usesTotal;
            m_usesTotal = before || m_usesTotal;
            // The page footer may not grow: bodyBottom() reserves exactly its designed height, and
            // a taller one would run into the bottom margin. Barcodes are left out here as in
            // layBand().
            if (o.wordWrap && !co.parts.isEmpty() && o.kind != ObjectKind::Barcode &&
                b.kind != BandKind::PageFooter)
                cb.grows = true;
            cb.objects.append(std::move(co));
        }
        // Groups follow the master rows, so the condition is bound to the master dataset.
        if (b.kind == BandKind::GroupHeader) {
            cb.condition = std::make_shared<TextPart>();
            cb.condition->expr = ParseExpression(b.condition);
            bind(*cb.condition->expr, m_masterSlot);
        }
        return cb;
    }

    void compileBands() {
        auto one = [&](BandKind k) -> std::optional<CompiledBand> {
            if (const ReportBand* b = m_t.firstBand(k)) return compile(*b);
            return std::nullopt;
        };
        m_title = one(BandKind::ReportTitle);
        m_pageHeader = one(BandKind::PageHeader);
        m_pageFooter = one(BandKind::PageFooter);
        m_master = one(BandKind::MasterData);
        m_detail = one(BandKind::DetailData);
        m_summary = one(BandKind::ReportSummary);
        // Level 0 is the outermost group. A level has a header, whose condition defines it, and a
        // footer only if the template has one.
        const int levels = m_t.groupLevels();
        for (int l = 0; l < levels; ++l) {
            Group g;
            g.header = compile(*m_t.groupBand(BandKind::GroupHeader, l));
            if (const ReportBand* f = m_t.groupBand(BandKind::GroupFooter, l)) g.footer = compile(*f);
            m_groups.push_back(std::move(g));
        }
        // Sized only now, because each band compiled above may have added sums.
        m_reportAcc.resize(m_aggregates.size());
        m_pageAcc.resize(m_aggregates.size());
        m_masterAcc.resize(m_aggregates.size());
        // Lets walkMasterRows() skip the extra pass over the details when no sum needs it.
        for (const auto& a : m_aggregates)
            if (a.source == FromDetail) m_hasDetailAggregates = true;
    }

    // ---- evaluation -----------------------------------------------------------

    int rowOf(int slot) const {
        // Datasets other than the master and the detail are not walked; they are read at the row
        // they stand on themselves.
        if (slot == m_masterSlot) return m_masterRow;
        if (slot == m_detailSlot) return m_detailRow;
        return m_slots[slot].dataset->currentRow();
    }

    // Computes a node for the current rows, band and page. `masked` travels upwards: an operation,
    // negation or function call with a masked operand gives a masked result, so a hidden value
    // cannot be worked out from what is printed.
    ExprValue eval(const ExprNode& n) const {
        switch (n.kind) {
        case ExprNode::Kind::Number:
        case ExprNode::Kind::String:
            return {n.constant, false};
        case ExprNode::Kind::Reference: {
            // Must be tested before the next line, since kTemplateVariable is negative too and
            // would be taken for a variable of the caller.
            if (n.slot == kTemplateVariable) return {m_t.variables[n.index].value, false};
            if (n.slot < 0) return {m_data.variables()[n.index].second, false};
            if (n.masked) return {{}, true};
            const int row = rowOf(n.slot);
            const Slot& s = m_slots[n.slot];
            // Covers a detail field on a band where no detail row is current (row -1) and an empty
            // dataset: the result is empty, not an error.
            if (row < 0 || row >= s.dataset->rowCount()) return {};
            QVariant v = s.dataset->valueAt(row, n.index);
            // Text dates become real dates so that the display format works on them. A text that
            // does not match the pattern stays as it is.
            if (s.dateFields[n.index] && v.metaType().id() == QMetaType::QString) {
                const QDateTime dt =
                    QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (dt.isValid()) v = dt;
            }
            // A key that has a display text is replaced by it, and a key without one prints
            // itself. From here on the expression works with the text, in a group condition too.
            if (!s.shown.isEmpty() && !v.isNull()) {
                const auto shown = s.shown.constFind(n.index);
                if (shown != s.shown.cend()) {
                    const auto text = shown->constFind(KeyText(v));
                    if (text != shown->cend()) return {*text, false};
                }
            }
            return {v, false};
        }
        case ExprNode::Kind::Special:
            switch (n.special) {
            case SpecialValue::Page:
                return {qlonglong(m_page), false};
            case SpecialValue::TotalPages:
                return {qlonglong(m_totalPages), false};
            case SpecialValue::Date:
                return {m_runDate.date(), false};
            case SpecialValue::Time:
                return {m_runDate.time().toString(QStringLiteral("HH:mm:ss")), false};
            case SpecialValue::Line:
                // The line number starts at 1. On the detail band it restarts for each master row;
                // elsewhere it is the number of the current master row.
                return {qlonglong(m_currentBand == BandKind::DetailData ? m_detailLine : m_masterRow + 1),
                        false};
            }
            return {};
        case ExprNode::Kind::Aggregate: {
            const Aggregate& a = m_aggregates[n.index];
            if (a.masked) return {{}, true};
            // The same expression gives different totals depending on the band it stands on, see
            // scopeFor().
            const Accumulator& acc = scopeFor(a)[n.index];
            if (n.function == QLatin1String("COUNT")) return {qlonglong(acc.count), false};
            return {QVariant::fromValue(acc.sum), false};
        }
        case ExprNode::Kind::Call: {
            const ExprValue arg = eval(*n.left);
            if (arg.masked) return arg;
            // The argument is turned into text with a default object, so the printing object's own
            // decimals and date format do not alter what the function receives.
            static const ReportObject plain;
            const QString text = FormatReportValue(arg.value, plain);
            try {
                return {m_data.functions()[n.index].second(text), false};
            } catch (const ReportError&) {
                throw;
            } catch (const std::exception& e) {
                throw ReportError(QStringLiteral("The function \"%1\" failed: %2")
                                      .arg(n.function, QString::fromUtf8(e.what())));
            }
        }
        case ExprNode::Kind::Negate: {
            ExprValue v = eval(*n.left);
            if (v.masked) return v;
            return {QVariant::fromValue(-ToDecimal(v.value)), false};
        }
        case ExprNode::Kind::Binary: {
            const ExprValue l = eval(*n.left);
            const ExprValue r = eval(*n.right);
            if (l.masked || r.masked) return {{}, true};
            // Plus joins texts when both sides are text, or when one is text and the other is not
            // a number. So "12" + "5" gives "125", but "12" + 5 is calculated and gives 17. A text
            // beside an empty value is joined as well and comes out alone.
            const bool text = (l.value.metaType().id() == QMetaType::QString && !IsNumber(r.value)) ||
                              (r.value.metaType().id() == QMetaType::QString && !IsNumber(l.value)) ||
                              (l.value.metaType().id() == QMetaType::QString &&
                               r.value.metaType().id() == QMetaType::QString);
            if (n.op == QLatin1Char('+') && text) {
                static const ReportObject plain;
                return {FormatReportValue(l.value, plain) + FormatReportValue(r.value, plain), false};
            }
            const Decimal a = ToDecimal(l.value), b = ToDecimal(r.value);
            switch (n.op.unicode()) {
            case '+':
                return {QVariant::fromValue(a + b), false};
            case '-':
                return {QVariant::fromValue(a - b), false};
            case '*':
                return {QVariant::fromValue(a * b), false};
            default:
                // Dividing by zero gives an empty value, which prints as nothing and is not
                // counted by a sum around it.
                if (b.isZero()) return {}; // nothing to print rather than a failed report
                return {QVariant::fromValue(a / b), false};
            }
        }
        }
        return {};
    }

    // Picks the sums a band shows. Group bands use their own level and the page footer its page; a
    // detail sum on the master or detail band covers the current master row's details. The rest
    // use the report sums, which on a master band act as a running total including the current
    // row.
    const QVector<Accumulator>& scopeFor(const Aggregate& a) const {
        switch (m_currentBand) {
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            return m_groupAcc[m_currentLevel];
        case BandKind::PageFooter:
            return m_pageAcc;
        case BandKind::MasterData:
        case BandKind::DetailData:
            if (a.source == FromDetail) return m_masterAcc;
            return m_reportAcc;
        default:
            return m_reportAcc;
        }
    }

    // Only the masked part of a mixed text is replaced; the literals around it still print. Each
    // part is formatted with the object's own settings before joining.
    QString evalText(const CompiledObject& co) const {
        if (co.parts.size() == 1 && !co.parts[0]->expr) return co.parts[0]->literal;
        QString out;
        for (const auto& p : co.parts) {
            if (!p->expr) {
                out += p->literal;
                continue;
            }
            const ExprValue v = eval(*p->expr);
            out += v.masked ? kReportMaskedText : FormatReportValue(v.value, *co.object);
        }
        return out;
    }

    // ---- sums -------------------------------------------------------------------

    static void resetAll(QVector<Accumulator>& accs) {
        // Clears the values but keeps the length, so the indexes stay valid.
        for (auto& a : accs)
            a = Accumulator();
    }

    // The values a row adds to the sums of its source.
    void contributions(MasterOrDetail source, QVector<std::optional<Decimal>>& out) const {
        // Works out what the current rows add to each sum of this source, without adding it yet.
        // An empty entry means that the sum belongs to the other source, is masked, or has a null
        // value here. The row members must be set before the call.
        out.resize(m_aggregates.size());
        for (int i = 0; i < m_aggregates.size(); ++i) {
            const Aggregate& a = m_aggregates[i];
            if (a.source != source || a.masked) {
                out[i].reset();
                continue;
            }
            const ExprValue v = eval(*a.node->left);
            if (!v.value.isValid() || v.value.isNull())
                out[i].reset();
            else
                out[i] = ToDecimal(v.value);
        }
    }

    static void add(QVector<Accumulator>& accs, const QVector<std::optional<Decimal>>& c) {
        for (int i = 0; i < c.size(); ++i) {
            if (!c[i]) continue;
            accs[i].sum += *c[i];
            ++accs[i].count;
        }
    }

    // m_masterAcc is left out on purpose: it is filled beforehand by walkMasterRows(), and adding
    // here again would count each detail twice.
    void addEverywhere(const QVector<std::optional<Decimal>>& c) {
        add(m_reportAcc, c);
        add(m_pageAcc, c);
        for (auto& g : m_groupAcc)
            add(g, c);
    }

    // ---- pages ----------------------------------------------------------------------

    double bodyBottom() const {
        // The lowest point bands may reach. With a page 297 high, a bottom margin of 10 and a
        // footer of 15, that is 272 mm from the top.
        return m_t.pageHeight - m_t.marginBottom - (m_pageFooter ? m_pageFooter->band->height : 0);
    }

    // The page sums start again here, so the previous page's footer must have been placed already;
    // breakPage() keeps that order. The title comes before the header and may itself add pages, so
    // the header can land on a later page than the one opened here.
    void newPage() {
        m_pages.append(PreparedPage());
        ++m_page;
        resetAll(m_pageAcc);
        m_y = m_t.marginTop;
        if (m_page == 1 && m_title) placeTitle();
        const double headerTop = m_y;
        if (m_pageHeader) emitBand(*m_pageHeader, BandKind::PageHeader, -1);
        // Measured after placing, because the header may have grown with its texts. freshRoom()
        // uses it to judge what an empty page can hold.
        m_headerHeight = m_y - headerTop;
        m_bodyTop = m_y;
    }

    // The title opens the first page; one taller than the page body
    // continues on the next pages before the page header and the rows.
    void placeTitle() {
        LaidBand laid = layBand(*m_title, BandKind::ReportTitle, -1);
        for (;;) {
            const double room = bodyBottom() - m_y;
            // Stops when the rest fits, and also when a page has no room at all, where splitting
            // would never end. A title of 600 mm on pages with 262 mm of body is cut into 262, 262
            // and 76.
            if (laid.height <= room + 1e-9 || room <= 1e-6) break;
            LaidBand rest = splitLaid(laid, room, true);
            emitLaid(std::move(laid));
            finishPage();
            m_pages.append(PreparedPage());
            ++m_page;
            m_y = m_t.marginTop;
            laid = std::move(rest);
        }
        emitLaid(std::move(laid));
        // A header that does not fit under the title moves to a page of its own. At the very top
        // of a page a move would gain nothing, so it stays there.
        if (m_pageHeader && m_y + bandHeight(*m_pageHeader, BandKind::PageHeader, -1) > bodyBottom() + 1e-9 &&
            m_y > m_t.marginTop + 1e-9) {
            finishPage();
            m_pages.append(PreparedPage());
            ++m_page;
            m_y = m_t.marginTop;
        }
    }

    void finishPage() {
        if (!m_pageFooter) return;
        const double y = m_y;
        // The footer sits at a fixed place whatever the filling of the page. The position is
        // restored afterwards, so placing it does not count as using body space.
        m_y = bodyBottom();
        emitBand(*m_pageFooter, BandKind::PageFooter, -1);
        m_y = y;
    }

    // The footer must go first: it reads the page number and page sums, and newPage() moves both
    // on.
    void breakPage() {
        finishPage();
        newPage();
    }

    // A band laid out at one row: its items relative to its top, and its height.
    struct LaidBand {
        QVector<PreparedItem> items;
        double height = 0;
    };

    // A band that does not fit what is left of the page goes to the next page
    // whole, when a page holds it; one taller than a page body starts here
    // and continues on the next pages (see placeBand).
    void ensureRoom(double height) {
        const double room = bodyBottom() - m_y;
        // The small tolerance keeps rounding in added heights from breaking a page where the band
        // fits exactly. An empty page is not left, since the next one would offer no more room.
        if (height <= room + 1e-9 || pageIsEmpty()) return;
        // With 262 mm on a fresh page and 30 mm left, a band of 40 moves on whole, while one of
        // 300 starts here and is split. With only 5 mm left both move on.
        if (height <= freshRoom() + 1e-9 || room < kMinSplitRoomMm) breakPage();
    }

    // The room of a page's body below its page header.
    double freshRoom() const { return bodyBottom() - m_t.marginTop - m_headerHeight; }
    // Whether the page has all the room a page has (the title of the first
    // page takes some).
    bool pageIsEmpty() const { return bodyBottom() - m_y >= freshRoom() - 1e-9; }

    // Places the band at the current position, as it is laid out now (sums,
    // row, page); addRow runs first, after any page break, so the row's own
    // values count on the page it starts on.
    void placeBand(const CompiledBand& cb, BandKind kind, int level,
                   const std::function<void()>& addRow = {}) {
        // Measured before the row is added, so that a page break caused here prints a footer
        // without this row. The band is laid out afresh below, because the break and addRow()
        // change the page number and the sums.
        ensureRoom(bandHeight(cb, kind, level));
        if (addRow) addRow();
        LaidBand laid = layBand(cb, kind, level);
        // What does not fit the page body continues on the next page, below
        // its page header: the texts' lines that fit stay here, the rest
        // carry over, and the boxes continue (a row of framed cells is
        // framed on each page). Nothing is drawn below the body.
        for (;;) {
            const double room = bodyBottom() - m_y;
            const bool fresh = pageIsEmpty();
            // A page with no room for the body takes the band as it is; otherwise the loop would
            // open new pages forever.
            if (laid.height <= room + 1e-9 || (fresh && room <= 1e-6)) {
                emitLaid(std::move(laid));
                return;
            }
            // Reached when the band came out taller than measured, for instance because a sum grew
            // by a line after addRow(). It then moves on as already laid out, without being
            // evaluated again.
            if (!fresh && room < kMinSplitRoomMm) {
                breakPage();
                continue;
            }
            LaidBand rest = splitLaid(laid, room, fresh);
            emitLaid(std::move(laid));
            breakPage();
            laid = std::move(rest);
        }
    }

    // Cuts the laid band at `at` (mm from its top): it keeps what lies above
    // the cut and gives back what goes below, moved up to the top of a band.
    LaidBand splitLaid(LaidBand& laid, double at, bool fresh) const {
        // With a band of 50 cut at 30, an item from 0 to 20 stays, one from 35 to 50 moves to 5 to
        // 20, and a frame from 0 to 50 becomes one of 30 here and one of 20 below.
        LaidBand rest;
        QVector<PreparedItem> here;
        // Runs parallel to rest.items, so each append to one needs an append to the other.
        QVector<bool> toBottom; // a rest item that ended at the band's bottom stretches with it
        const double bottom = laid.height;
        double restHeight = bottom - at;
        for (PreparedItem& item : laid.items) {
            const QRectF r = item.rect;
            if (r.bottom() <= at + 1e-9) {
                here.append(std::move(item));
                continue;
            }
            if (r.top() >= at - 1e-9) {
                item.rect.translate(0, -at);
                restHeight = std::max(restHeight, item.rect.bottom());
                toBottom.append(r.bottom() >= bottom - 1e-3);
                rest.items.append(std::move(item));
                continue;
            }
            const ObjectKind kind = item.object->kind;
            const bool textual =
                kind == ObjectKind::Text || kind == ObjectKind::Field || kind == ObjectKind::Expression;
            // A rectangle or a vertical line can be cut anywhere and still look right in both
            // halves. Other lines are treated like pictures.
            const bool boxes = kind == ObjectKind::Rectangle ||
                               (kind == ObjectKind::Line && std::abs(r.left() - r.right()) < 1e-6);
            if (!(textual && (item.lines || item.text.isEmpty())) && !boxes) {
                // A picture, barcode or unbroken text is not cut: it moves on
                // whole, unless the page is empty, where it is held to the body.
                if (fresh) {
                    // On an empty page moving on would meet the same lack of room again, so the
                    // item is squeezed to end at the cut.
                    item.rect.setBottom(at);
                    here.append(std::move(item));
                } else {
                    item.rect.translate(0, -r.top());
                    restHeight = std::max(restHeight, item.rect.bottom());
                    toBottom.append(false);
                    rest.items.append(std::move(item));
                }
                continue;
            }
            PreparedItem tail = item;
            item.rect.setBottom(at);
            tail.rect = QRectF(r.left(), 0, r.width(), r.bottom() - at);
            if (item.lines && !item.text.isEmpty()) {
                // The text already holds its line breaks from layBand(), so cutting between lines
                // needs no new wrapping.
                const QStringList lines = item.text.split(QLatin1Char('\n'));
                // Counts the whole lines that fit above the cut. With the box top at 10, the cut
                // at 30, a line height of 5 and, say, 1 mm of air, 19 / 5 leaves 3 lines. The
                // small addition saves a line that fits exactly from being lost to rounding.
                int keep = item.lineHeight > 0
                               ? int(std::floor((at - r.top() - kReportTextAirMm) / item.lineHeight + 1e-6))
                               : int(lines.size());
                // A box at the top of an empty page keeps a line, however
                // short the page: the rest would never fit anywhere else.
                keep = std::clamp(keep, fresh && r.top() <= 1e-6 ? 1 : 0, int(lines.size()));
                item.text = lines.mid(0, keep).join(QLatin1Char('\n'));
                tail.text = lines.mid(keep).join(QLatin1Char('\n'));
                // The remaining box is made tall enough for the lines carried over, which may need
                // more than the height left below the cut. Without lines left, just the empty box
                // continues.
                if (!tail.text.isEmpty())
                    tail.rect.setHeight(std::max(
                        tail.rect.height(), ReportTextHeightMm(item.lineHeight, int(lines.size()) - keep)));
            } else if (textual) {
                tail.text.clear();
            }
            here.append(std::move(item));
            restHeight = std::max(restHeight, tail.rect.bottom());
            toBottom.append(r.bottom() >= bottom - 1e-3);
            rest.items.append(std::move(tail));
        }
        // Done last, because the height of the rest is final only after all items were seen. Boxes
        // that ended together at the band's bottom do so again.
        for (int i = 0; i < rest.items.size(); ++i)
            if (toBottom[i]) rest.items[i].rect.setBottom(restHeight);
        rest.height = restHeight;
        laid.items = std::move(here);
        // The kept part fills the page exactly to the cut, so emitLaid() moves the position there.
        laid.height = at;
        return rest;
    }

    void emitLaid(LaidBand laid) {
        PreparedPage& page = m_pages.last();
        for (PreparedItem& item : laid.items) {
            // Only the vertical place is added here; layBand() already included the left margin.
            item.rect.translate(0, m_y);
            page.items.append(std::move(item));
        }
        m_y += laid.height;
    }

    // A band's items, placed relative to its top, and its height: a wrapping
    // text is broken into the lines its box holds, and where they need more
    // height than the box has, the band grows by what they lack. Every object
    // ending at that box's bottom stretches with it (a row of framed cells
    // stays one height) and what lies below moves down, so nothing is cut.
    LaidBand layBand(const CompiledBand& cb, BandKind kind, int level) const {
        // eval() and scopeFor() read these two members to choose sums and line numbers, so they
        // are set before any text is evaluated and put back at the end.
        const BandKind savedKind = m_currentBand;
        const int savedLevel = m_currentLevel;
        m_currentBand = kind;
        m_currentLevel = level;
        LaidBand laid;
        laid.height = cb.band->height;
        QVector<QPair<double, double>> growth; // a box's bottom, what the lines there lack
        for (const auto& co : cb.objects) {
            PreparedItem item;
            item.object = co.object;
            item.rect =
                QRectF(m_t.marginLeft + co.object->x, co.object->y, co.object->width, co.object->height);
            if (!co.parts.isEmpty()) item.text = evalText(co);
            // WrapReportText() is called only for bands marked as growing. In a page footer the
            // text is left unbroken, and the band keeps its designed height.
            if (cb.grows && co.object->wordWrap && co.object->kind != ObjectKind::Barcode &&
                !item.text.isEmpty()) {
                item.text = WrapReportText(*co.object, item.text, co.object->width);
                item.lines = true;
                item.lineHeight = ReportLineHeightMm(*co.object, item.text);
                const double lack =
                    ReportTextHeightMm(item.lineHeight, int(item.text.count(QLatin1Char('\n'))) + 1) -
                    co.object->height;
                if (lack > 1e-6) {
                    const double bottom = co.object->y + co.object->height;
                    // Boxes ending at the same height stand side by side, so the largest lack
                    // counts, not the total: lacks of 5 and 3 at bottom 10 make one entry of 5.
                    // Lacks at different bottoms are added up in `moved`.
                    auto at = std::find_if(growth.begin(), growth.end(),
                                           [&](const auto& g) { return std::abs(g.first - bottom) < 1e-3; });
                    if (at == growth.end())
                        growth.append({bottom, lack});
                    else
                        at->second = std::max(at->second, lack);
                }
            }
            laid.items.append(std::move(item));
        }
        if (!growth.isEmpty()) {
            // Shifts a height by all growth that ends at or above it. With a growth of 5 at 10, a
            // box from 0 to 10 becomes 0 to 15, one from 12 to 20 becomes 17 to 25, and a band of
            // 20 becomes 25.
            const auto moved = [&](double y) {
                double by = 0;
                for (const auto& g : growth)
                    if (g.first <= y + 1e-3) by += g.second;
                return y + by;
            };
            for (PreparedItem& item : laid.items) {
                const double top = moved(item.rect.top()), bottom = moved(item.rect.bottom());
                item.rect.setTop(top);
                item.rect.setBottom(bottom);
            }
            laid.height = moved(laid.height);
        }
        m_currentBand = savedKind;
        m_currentLevel = savedLevel;
        return laid;
    }

    // The height the band takes on the page at this row.
    double bandHeight(const CompiledBand& cb, BandKind kind, int level) const {
        // A band without wrapping texts has its designed height, which saves evaluating its texts
        // just to measure it.
        return cb.grows ? layBand(cb, kind, level).height : cb.band->height;
    }

    // Places the band as it stands (page header, footer, title): never split.
    void emitBand(const CompiledBand& cb, BandKind kind, int level) { emitLaid(layBand(cb, kind, level)); }

    // ---- rows ---------------------------------------------------------------------

    struct Group {
        CompiledBand header;
        std::optional<CompiledBand> footer;
    };

    // The condition's value for the current master row. A masked condition gives an empty key for
    // every row, so it never starts a new group.
    QString groupKey(int level) const {
        const ExprValue v = eval(*m_groups[level].header.condition->expr);
        return KeyText(v.value);
    }

    void closeGroups(int fromLevel) {
        // Inner groups close before the outer ones that contain them. The sums are still intact at
        // this point, as openGroups() clears them later.
        for (int l = int(m_groups.size()) - 1; l >= fromLevel; --l) {
            if (m_groups[l].footer) {
                placeBand(*m_groups[l].footer, BandKind::GroupFooter, l);
            }
        }
    }

    void openGroups(int fromLevel, bool firstRow) {
        for (int l = fromLevel; l < int(m_groups.size()); ++l) {
            // Cleared before the header is placed, so sums on a group header start from nothing
            // and not from the group before.
            resetAll(m_groupAcc[l]);
            const CompiledBand& h = m_groups[l].header;
            // A group that wants a new page gets none for the first row, nor when nothing has been
            // placed below the page header yet; either would leave a page without rows.
            if (h.band->newPage && !firstRow && m_y > m_bodyTop + 1e-9) breakPage();
            placeBand(h, BandKind::GroupHeader, l);
        }
    }

    void walkMasterRows() {
        const DataSet* detail = m_detail ? m_slots[m_detailSlot].dataset : nullptr;
        const DataSet* master = m_slots[m_masterSlot].dataset;
        static const QVector<int> kNoRows;
        QVector<std::optional<Decimal>> c;
        for (int m = 0; m < m_masterCount; ++m) {
            m_masterRow = m;
            // No detail row is current while groups and the master band are worked out, so detail
            // fields there print empty.
            m_detailRow = -1;
            // Groups: a change at one level closes it and every inner level.
            if (!m_groups.empty()) {
                // The number of levels stands for no change. If the keys go from A, B, C to A, X,
                // C, `changed` becomes 1, and level 2 closes and reopens too although its own key
                // is the same.
                int changed = int(m_groups.size());
                QVector<QString> keys(int(m_groups.size()));
                for (int l = 0; l < int(m_groups.size()); ++l) {
                    keys[l] = groupKey(l);
                    if (changed == int(m_groups.size()) && (m == 0 || keys[l] != m_groupKeys[l])) changed = l;
                }
                if (changed < int(m_groups.size())) {
                    if (m > 0) {
                        m_masterRow = m - 1; // footers show the closing group's last row
                        closeGroups(changed);
                        m_masterRow = m;
                    }
                    openGroups(changed, m == 0);
                }
                // Stored only after the comparison, ready for the next row.
                for (int l = 0; l < int(m_groups.size()); ++l)
                    m_groupKeys[l] = keys[l];
            }
            const QVector<int>& rows =
                detail ? m_detailRows.value(KeyText(master->valueAt(m, m_masterKey)), kNoRows) : kNoRows;
            // The master band may show sums of its own details: add them up first.
            resetAll(m_masterAcc);
            // Fills m_masterAcc before the master band is placed. The details are evaluated again
            // below, when they count towards the page, group and report sums.
            if (m_hasDetailAggregates) {
                for (int r : rows) {
                    m_detailRow = r;
                    contributions(FromDetail, c);
                    add(m_masterAcc, c);
                }
                m_detailRow = -1;
            }
            // Evaluated now but added by placeBand() after a possible page break. If it were added
            // at once, the footer of the page being left would count a row that prints on the next
            // one.
            contributions(FromMaster, c);
            placeBand(*m_master, BandKind::MasterData, -1, [&] { addEverywhere(c); });
            // Line numbers on the detail band restart for each master row.
            m_detailLine = 0;
            for (int r : rows) {
                m_detailRow = r;
                ++m_detailLine;
                contributions(FromDetail, c);
                placeBand(*m_detail, BandKind::DetailData, -1, [&] { addEverywhere(c); });
            }
            m_detailRow = -1;
        }
        // No later change of key closes the groups of the last row, so they are all closed here,
        // with that row still current.
        if (m_masterCount > 0 && !m_groups.empty()) {
            m_masterRow = m_masterCount - 1;
            closeGroups(0);
        }
    }

    // Both are references, so the layout and the data must outlive this object and stay unchanged
    // while it works.
    const ReportLayout& m_t;
    const ReportData& m_data;
    QDateTime m_runDate;

    QVector<Slot> m_slots;
    // -1 means that the template has no such band.
    int m_masterSlot = -1, m_detailSlot = -1;
    int m_masterCount = 0;
    int m_masterKey = -1, m_detailKey = -1;
    QHash<QString, QVector<int>> m_detailRows;

    std::optional<CompiledBand> m_title, m_pageHeader, m_pageFooter, m_master, m_detail, m_summary;
    std::vector<Group> m_groups;
    QVector<Aggregate> m_aggregates;
    bool m_usesTotal = false;
    bool m_hasDetailAggregates = false;

    // Run state.
    QVector<PreparedPage> m_pages;
    int m_page = 0, m_totalPages = 0;
    // Measured in mm from the top edge of the page. m_y is where the next band goes; m_bodyTop is
    // where it stood after the page header.
    double m_y = 0, m_bodyTop = 0;
    double m_headerHeight = 0; // the page header's height on the current page
    int m_masterRow = -1, m_detailRow = -1, m_detailLine = 0;
    // The band being evaluated: what its sums add up (set while laying it out).
    mutable BandKind m_currentBand = BandKind::ReportTitle;
    mutable int m_currentLevel = -1;
    QVector<Accumulator> m_reportAcc, m_pageAcc, m_masterAcc;
    std::vector<QVector<Accumulator>> m_groupAcc;
    // The keys of the previous master row, one for each level.
    std::vector<QString> m_groupKeys;
};

} // namespace

PreparedReport PrepareReport(const ReportLayout& layout, const ReportData& data, const QString& title) {
    PreparedReport out;
    // The prepared items point to objects inside this copy, so the result shares ownership of it.
    // The caller can change or drop its own layout while the pages are still in use.
    auto copy = std::make_shared<ReportLayout>(layout);
    out.layout = copy;
    out.title = title.isEmpty() ? layout.name : title;
    Layout engine(*copy, data);
    // A band's height follows its texts, not the page count, so the first
    // pass already finds every page break; a second pass is needed only to
    // print the total page count.
    out.pages = engine.run(0);
    if (engine.usesTotalPages()) out.pages = engine.run(out.pages.size());
    return out;
}
