/*
 * Saves three datasets as JSON files and merges them back into an open sheet. Each file carries
 * its column definitions beside its rows, so reading rebuilds a dataset from the file alone.
 * Coming back takes two steps: ReadCountSheet loads and checks the files into fresh datasets, and
 * ImportCountSheet then changes the window's. Lines get new serial numbers on the way in, and a
 * map from old to new SerialNo keeps the colour-size rows attached to their lines.
 */
#include "backoffice/warehouse/CountSheetSnapshot.h"

#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

namespace {

const char* const kSnapshotFormat = "tessaly-dataset";
constexpr int kSnapshotVersion = 1;

QString snapshotFolder() {
    return QDir(DataFolder()).filePath(QStringLiteral("Temp"));
}

// Decimals and integers travel as text, so their digits never pass through a floating-point
// number. Bytes go as Base64, since JSON holds only text. Each case has its counterpart in
// snapshotFromJson, and the two must change together.
QJsonValue snapshotToJson(const QVariant& v, FieldType type) {
    if (v.isNull() || !v.isValid()) return QJsonValue::Null;
    switch (type) {
    case FieldType::Decimal:
        return Decimal::fromVariant(v).toString();
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::DateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case FieldType::Blob:
        return QString::fromLatin1(v.toByteArray().toBase64());
    case FieldType::Text:
        break;
    }
    return v.toString();
}

QVariant snapshotFromJson(const QJsonValue& j, FieldType type) {
    // A value absent from the file counts as Null, the same as one written as Null.
    if (j.isNull() || j.isUndefined()) return QVariant();
    switch (type) {
    case FieldType::Decimal:
        return Decimal::fromString(j.toString()).toVariant();
    case FieldType::Integer:
        return j.toString().toLongLong();
    case FieldType::Boolean:
        return j.toBool();
    case FieldType::DateTime:
        return QDateTime::fromString(j.toString(), Qt::ISODateWithMs);
    case FieldType::Blob:
        return QByteArray::fromBase64(j.toString().toLatin1());
    case FieldType::Text:
        break;
    }
    return j.toString();
}

void writeSnapshot(const QString& kind, const QString& fileName, DataSet& ds) {
    // An edit still open is posted first, so the export also ends the editing of the caller's row.
    if (ds.isActive() && ds.state() != DataSetState::Browse) ds.post();
    QJsonObject o;
    o.insert(QStringLiteral("format"), QString::fromLatin1(kSnapshotFormat));
    o.insert(QStringLiteral("version"), kSnapshotVersion);
    o.insert(QStringLiteral("kind"), kind);
    QJsonArray fields, rows;
    // An inactive dataset still produces a valid file, with no fields and no rows.
    for (int f = 0; ds.isActive() && f < ds.fieldCount(); ++f) {
        const FieldDef& d = ds.field(f);
        // The type is stored as the number of the enum value: renumbering FieldType would make
        // existing files read with the wrong types while their version still matched.
        fields.append(QJsonObject{{QStringLiteral("name"), d.name},
                                  {QStringLiteral("type"), int(d.type)},
                                  {QStringLiteral("size"), d.size},
                                  {QStringLiteral("scale"), d.scale}});
    }
    for (int r = 0; ds.isActive() && r < ds.rawRowCount(); ++r) {
        QJsonArray row;
        for (int f = 0; f < ds.fieldCount(); ++f)
            row.append(snapshotToJson(ds.rawValue(r, f), ds.field(f).type));
        rows.append(row);
    }
    o.insert(QStringLiteral("fields"), fields);
    o.insert(QStringLiteral("rows"), rows);
    // QSaveFile does not create folders, so the folder has to exist before the open.
    QDir().mkpath(snapshotFolder());
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // the previous snapshot as it was.
    QSaveFile file(CountSnapshotPath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0 ||
        !file.commit())
        throw std::runtime_error(
            (CountSnapshotPath(fileName) + QStringLiteral(": ") + file.errorString()).toStdString());
}

std::unique_ptr<DataSet> readSnapshot(const QString& kind, const QString& fileName) {
    const QString path = CountSnapshotPath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonObject o = doc.object();
    // Text that is not JSON gives a null document, which fails isObject() and gets the same
    // refusal as a foreign file.
    if (!doc.isObject() || o.value(QStringLiteral("format")).toString() != QLatin1String(kSnapshotFormat) ||
        o.value(QStringLiteral("version")).toInt() != kSnapshotVersion ||
        o.value(QStringLiteral("kind")).toString() != kind)
        throw std::runtime_error(
            (path + QStringLiteral(": ") + TranslateText(QStringLiteral("文件格式不正确！"))).toStdString());
    QVector<FieldDef> fields;
    for (const QJsonValue& v : o.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject f = v.toObject();
        FieldDef d;
        d.name = f.value(QStringLiteral("name")).toString();
        d.type = FieldType(f.value(QStringLiteral("type")).toInt());
        d.size = f.value(QStringLiteral("size")).toInt();
        // Without a stored scale the field gets -1, not 0, which would be a scale in its own
        // right.
        d.scale = f.value(QStringLiteral("scale")).toInt(-1);
        fields << d;
    }
    auto ds = std::make_unique<DataSet>();
    ds->createFields(fields);
    for (const QJsonValue& v : o.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray row = v.toArray();
        ds->append();
        // Values belong to fields by position, in the order of the fields array. A row shorter
        // than that leaves its last fields unset, and surplus values are ignored.
        for (int f = 0; f < fields.size() && f < row.size(); ++f)
            ds->setValue(f, snapshotFromJson(row.at(f), fields[f].type));
        ds->post();
    }
    ds->acceptChanges();
    return ds;
}

} // namespace

QString CountSnapshotPath(const QString& fileName) {
    return QDir(snapshotFolder()).filePath(fileName);
}

// The file names do not depend on the kind, so an export replaces the snapshot of whichever kind
// was written before; the kind inside the file is what tells them apart on reading.
void ExportCountSheet(const QString& kind, DataSet& master, DataSet& lines, DataSet& colourSize) {
    writeSnapshot(kind, QStringLiteral("dtsMain.tmp"), master);
    writeSnapshot(kind, QStringLiteral("dtsDetail.tmp"), lines);
    writeSnapshot(kind, QStringLiteral("dtsDetailCS.tmp"), colourSize);
}

CountSnapshot ReadCountSheet(const QString& kind) {
    CountSnapshot s;
    s.master = readSnapshot(kind, QStringLiteral("dtsMain.tmp"));
    s.lines = readSnapshot(kind, QStringLiteral("dtsDetail.tmp"));
    s.colourSize = readSnapshot(kind, QStringLiteral("dtsDetailCS.tmp"));
    return s;
}

void ImportCountSheet(const CountSnapshot& snapshot, DataSet& master, DataSet& lines, DataSet& colourSize) {
    // Taken once up front: the imported lines and colour-size rows below are stamped with this
    // number in place of the snapshot's.
    const QString number = master.text(QStringLiteral("OrderNo"));
    // The master's fields, but not its number nor its approval.
    static const QStringList kept = {QStringLiteral("OrderNo"), QStringLiteral("CheckFlag"),
                                     QStringLiteral("CheckMan"), QStringLiteral("CheckDate")};
    DataSet& from = *snapshot.master;
    if (from.rowCount() > 0) {
        from.first();
        for (int f = 0; f < from.fieldCount(); ++f) {
            const QString name = from.field(f).name;
            // Fields are matched by name, so a snapshot column the window does not have is passed
            // over, as is one that is read-only there.
            if (kept.contains(name, Qt::CaseInsensitive) || !master.hasField(name) ||
                master.field(master.fieldIndex(name)).readOnly)
                continue;
            master.setValue(name, from.rawValue(from.rawIndexOf(0), f));
        }
        master.post();
    }
    // The window's empty lines go; the snapshot's lines with goods follow its lines.
    lines.removeIf([](const DataSet& l, int raw) {
        return l.rawValue(raw, l.fieldIndex(QStringLiteral("GoodsNo"))).toString().trimmed().isEmpty();
    });
    int last = 0;
    for (int r = 0; r < lines.rawRowCount(); ++r)
        last = qMax(last, lines.rawValue(r, lines.fieldIndex(QStringLiteral("SerialNo"))).toInt());
    QHash<int, int> serials; // the snapshot's SerialNo -> the window's
    DataSet& l = *snapshot.lines;
    const int goods = l.fieldIndex(QStringLiteral("GoodsNo")),
              serial = l.fieldIndex(QStringLiteral("SerialNo"));
    // A snapshot of an inactive dataset has no columns, so both indexes are checked before they
    // are used.
    for (int r = 0; r < l.rawRowCount() && goods >= 0 && serial >= 0; ++r) {
        if (l.rawValue(r, goods).toString().trimmed().isEmpty()) continue;
        serials.insert(l.rawValue(r, serial).toInt(), ++last);
        lines.append();
        for (int f = 0; f < l.fieldCount(); ++f)
            if (lines.hasField(l.field(f).name)) lines.setValue(l.field(f).name, l.rawValue(r, f));
        // Must follow the copy loop, which has just brought in the snapshot's own SerialNo; the
        // same goes for OrderNo.
        lines.setValue(QStringLiteral("SerialNo"), last);
        if (lines.hasField(QStringLiteral("OrderNo"))) lines.setValue(QStringLiteral("OrderNo"), number);
        lines.post();
    }
    DataSet& cs = *snapshot.colourSize;
    const int csSerial = cs.fieldIndex(QStringLiteral("SerialNo"));
    for (int r = 0; r < cs.rawRowCount() && csSerial >= 0; ++r) {
        const auto it = serials.constFind(cs.rawValue(r, csSerial).toInt());
        // The row's line was not imported, for instance because it named no goods, so its colours
        // and sizes are dropped with it.
        if (it == serials.constEnd()) continue;
        colourSize.append();
        for (int f = 0; f < cs.fieldCount(); ++f)
            if (colourSize.hasField(cs.field(f).name))
                colourSize.setValue(cs.field(f).name, cs.rawValue(r, f));
        colourSize.setValue(QStringLiteral("SerialNo"), *it);
        if (colourSize.hasField(QStringLiteral("OrderNo")))
            colourSize.setValue(QStringLiteral("OrderNo"), number);
        colourSize.post();
    }
}
