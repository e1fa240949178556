#include "backoffice/documents/DocumentEngine.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/ProgramEnding.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "db/PostingOrders.h"

#include <QSqlRecord>
#include <QUuid>
#include <optional>

namespace {
// A line counts only with a value in each column the kind requires of its
// lines (the goods, a settled document, an item, both accounts): the
// others are filler or half-entered and are neither stored nor reversed.
void dropUncountedLines(const DocumentKind& kind, DataSet& lines) {
    for (const QString& field : kind.lineRequired)
        if (lines.hasField(field)) DeleteEmptyRows(lines, field);
}
} // namespace

namespace {
constexpr int kLineRows = 30;
const QString kCRLF = QStringLiteral("\r\n");

QString tr(const char* text) {
    return TranslateText(QString::fromUtf8(text));
}

QString messageOf(const std::exception& e) {
    if (const auto* r = dynamic_cast<const DocumentRefused*>(&e)) return r->text();
    return ExceptionText(e);
}

void postPending(DataSet& ds) {
    if (ds.isActive() && (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)) ds.post();
}

// Sets the column in every row (entering edit and posting each).
void setEveryRow(DataSet& ds, const QString& field, const QVariant& v) {
    if (!ds.isActive() || !ds.hasField(field)) return;
    ds.setEveryRow(ds.fieldIndex(field), v);
}

// Negates the columns in every row (a Null stays Null), a column at a time:
// a red copy of a large document is negated in place, not row by row.
void negateEveryRow(DataSet& ds, const QStringList& fields) {
    if (!ds.isActive()) return;
    postPending(ds);
    for (const QString& f : fields)
        if (ds.hasField(f))
            ds.setEveryRowFrom(ds.fieldIndex(f), [](const QVariant& v) {
                return QVariant::fromValue(-Decimal::fromVariant(v));
            });
    ds.first();
}

// A cleared column: numbers (flags, amounts) 0, anything else Null.
QVariant clearedValue(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return 0;
    case FieldType::Decimal:
        return QVariant::fromValue(Decimal());
    default:
        return QVariant();
    }
}

void clearColumns(DataSet& ds, const QStringList& fields) {
    for (const QString& f : fields) {
        const int i = ds.fieldIndex(f);
        if (i >= 0) setEveryRow(ds, f, clearedValue(ds.field(i)));
    }
}

bool flagOf(const DataSet& ds, const char* field) {
    const QString f = QString::fromLatin1(field);
    return ds.isActive() && !ds.isEmpty() && ds.hasField(f) && ds.asInt(f) == 1;
}
} // namespace

// ---- save errors ----------------------------------------------------------------------

QString SaveErrorText(Engine engine, const std::exception& e) {
    const QString head = tr("保存失败！") + tr("失败原因") + QStringLiteral("：") + kCRLF;
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        if (Dialect::isUniqueViolation(engine, db->nativeCode(), db->message()) || db->isUniqueViolation())
            return head + tr("单号不允许重复，而您输入的单号已经存在。");
        if (db->isConflict()) return head + PostingConflictText();
    }
    return head + messageOf(e);
}

void ReportSaveError(Engine engine, const std::exception& e) {
    ShowError(SaveErrorText(engine, e));
}

namespace {
// What a document action does with a lost connection. The reconnection takes
// it, as it takes every action's; no log line follows (the session it would
// go to is gone). A first run whose work cannot have landed (its commit was
// not what failed) may run once more over the new connection. A first run
// that met another workstation's posting (a deadlock, a serialization
// failure) was undone whole by the server: it runs once more as it is; met
// again, it is shown in the program's words (SaveErrorText).
enum class LostConnection { No, RunAgain, Reported };
LostConnection TakeLostConnection(Connection& c, const std::exception& e, bool secondRun) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    if (db && db->isConflict() && !secondRun && c.transactionDepth() == 0) return LostConnection::RunAgain;
    if (!db || !db->isConnectionLost()) return LostConnection::No;
    if (!secondRun && !c.commitInDoubt())
        return RecoverLostConnection(e) ? LostConnection::RunAgain : LostConnection::Reported;
    ReportActionError(e);
    return LostConnection::Reported;
}

// The connection was lost at the COMMIT itself: the work may or may not have
// landed. Never run again blindly; the caller reconnects and reads the
// document to tell the user which.
bool LostAtCommit(Connection& c, const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    return db && db->isConnectionLost() && c.commitInDoubt();
}

// What the user reads once the stored document has answered.
QString CommitLandedText() {
    return tr("提交时与服务器的连接中断，重新连接后查得本次操作已保存。");
}
QString CommitLostText() {
    return tr("提交时与服务器的连接中断，重新连接后查得本次操作没有保存，请重试！");
}

// Sets the flag for one nested run and clears it after.
struct RunningAgain {
    explicit RunningAgain(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningAgain() { m_flag = false; }
    bool& m_flag;
};
} // namespace

namespace {
// A token no other save writes: random, so that a document deleted and made
// again under its number never carries an earlier token.
QString NewEditStamp() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

void StampOrderNo(DataSet& ds, const QString& number) {
    setEveryRow(ds, QStringLiteral("OrderNo"), number);
}

// ---- engine ------------------------------------------------------------------------------

DocumentEngine::DocumentEngine(Connection& c, const DocumentKind& kind)
    : m_c(c), m_kind(kind), m_master(std::make_unique<DataSet>()), m_lines(std::make_unique<DataSet>()),
      m_cs(std::make_unique<DataSet>()), m_toolbar(DesignToolbar()) {
    for (const QString& a : DocumentActions::Guarded())
        m_tags.insert(a);
}

DocumentEngine::~DocumentEngine() = default;

DocumentAbilities DocumentEngine::abilities() const {
    DocumentAbilities a;
    a.approve = m_kind.supports(DocumentKind::Operation::Approve);
    a.unApprove = m_kind.supports(DocumentKind::Operation::UnApprove);
    a.red = m_kind.supports(DocumentKind::Operation::Red);
    return a;
}

void DocumentEngine::setToolbar(ToolbarState s) {
    m_state = s;
    SetsuiToolar(m_toolbar, s, m_tags);
}

void DocumentEngine::applyFlags() {
    DocumentFlags f;
    f.hasRow = m_master->isActive() && !m_master->isEmpty();
    f.hasCheckFlag = m_master->hasField(QStringLiteral("CheckFlag"));
    f.checked = flagOf(*m_master, "CheckFlag");
    f.red = flagOf(*m_master, "RedFlag");
    f.hasRed = flagOf(*m_master, "HasRed");
    ApplyDocumentFlags(m_toolbar, f, m_tags, abilities());
}

void DocumentEngine::openBill(const QString& number) {
    openBill(number, true);
}

void DocumentEngine::openBill(const QString& number, bool withLines) {
    strMTableIDValue = number;
    setToolbar(ToolbarState::Browse);
    intEdit = 0;
    openPart(*m_master, Part::Master, number);
    if (withLines)
        afterOpen();
    else
        applyFlags();
}

QString DocumentEngine::selectOf(Part part) {
    const int i = int(part);
    if (m_selects[i].isNull()) {
        const QString dataNo = part == Part::Master  ? m_kind.masterDataSQL
                               : part == Part::Lines ? m_kind.detailDataSQL
                                                     : m_kind.csDataSQL;
        QString text = dataNo.isEmpty() ? QString() : ReadModuleSQL(m_c, dataNo).trimmed();
        if (text.isEmpty())
            text = part == Part::Master  ? m_kind.masterSelect()
                   : part == Part::Lines ? m_kind.detailSelect()
                                         : m_kind.colourSizeSelect();
        m_selects[i] = text;
    }
    return m_selects[i];
}

void DocumentEngine::openPart(DataSet& ds, Part part, const QString& number) {
    const QString key = part == Part::Master  ? m_kind.masterKey
                        : part == Part::Lines ? m_kind.detailKey
                                              : m_kind.csKey;
    const QString column = key.contains(QLatin1Char('.')) ? key : QStringLiteral("a.") + key;
    const Condition where = number.isEmpty() ? Condition(QStringLiteral("1=2"))
                                             : Condition(column + QStringLiteral("=?"), {number});
    const QString text = selectOf(part);
    // A dictionary text with its "%s" takes the condition there (and keeps
    // its own order); any other gets it appended, lines in SerialNo order.
    if (StatementPlaceholderAt(text) >= 0) {
        ds.open(m_c, text, where);
        return;
    }
    QString sql = text + QStringLiteral(" WHERE ") + where.text();
    if (part == Part::Lines && !number.isEmpty()) sql += QStringLiteral(" ORDER BY a.SerialNo");
    ds.open(m_c, sql, where.values());
}

void DocumentEngine::afterOpen() {
    const bool hasRow = !m_master->isEmpty();
    const QString key = hasRow ? m_master->text(m_kind.masterKey) : QString();
    if (m_kind.hasLines()) {
        openPart(*m_lines, Part::Lines, key);
        intSeria = int(MaxIntInDataSet(*m_lines, QStringLiteral("SerialNo")));
        PadRows(*m_lines, kLineRows);
    }
    if (m_kind.hasColourSize()) openPart(*m_cs, Part::ColourSize, key);
    applyFlags();
}

void DocumentEngine::openEmpty() {
    openPart(*m_master, Part::Master, QString());
    if (m_kind.hasLines()) openPart(*m_lines, Part::Lines, QString());
    if (m_kind.hasColourSize()) openPart(*m_cs, Part::ColourSize, QString());
}

void DocumentEngine::newBill() {
    openEmpty();
    if (m_kind.hasLines()) PadRows(*m_lines, kLineRows);
    intSeria = 0;
    intEdit = 1;
    setToolbar(ToolbarState::New);
    // The bill's header: a provisional number (the save takes the final
    // one), the server's date and the operator.
    m_master->append();
    if (intBillNoType != 2 && !m_kind.billName.isEmpty() && m_master->hasField(QStringLiteral("OrderNo")))
        m_master->setValue(QStringLiteral("OrderNo"), GetBillNo(m_c, m_kind.billName, 0));
    if (m_master->hasField(QStringLiteral("OrderDate")))
        m_master->setValue(QStringLiteral("OrderDate"), GetServerTime(m_c));
    if (m_master->hasField(QStringLiteral("Operator")))
        m_master->setValue(QStringLiteral("Operator"), strCurUserName);
    // Stored as not approved, not red, not reversed: 0, not Null, so that an
    // approval undone leaves the row exactly as it was.
    for (const char* flag : {"CheckFlag", "RedFlag", "HasRed"})
        if (m_master->hasField(QString::fromLatin1(flag))) m_master->setValue(QString::fromLatin1(flag), 0);
}

void DocumentEngine::editBill() {
    if (!m_master->isActive() || m_master->isEmpty()) return;
    // The document as stored when the edit began: the save refuses to
    // overwrite what another workstation saved meanwhile.
    m_editBase = storedDocumentText(m_master->text(m_kind.masterKey), false);
    m_master->edit();
    if (m_kind.hasLines() && m_lines->hasField(QStringLiteral("SerialNo")))
        m_lines->sort(QStringLiteral("SerialNo"));
    intEdit = 2;
    setToolbar(ToolbarState::Edit);
}

void DocumentEngine::cancel() {
    setToolbar(ToolbarState::Browse);
    reopenBill();
}

void DocumentEngine::appendLine() {
    // The first empty filler row takes the line, else a new row at the end.
    postPending(*m_lines);
    int filler = -1;
    const int goods = m_lines->fieldIndex(QStringLiteral("GoodsNo"));
    for (int r = 0; goods >= 0 && r < m_lines->rowCount() && filler < 0; ++r)
        if (m_lines->valueAt(r, goods).toString().isEmpty()) filler = r;
    if (filler >= 0)
        m_lines->setCurrentRow(filler);
    else
        m_lines->append();
    m_lines->setValue(QStringLiteral("SerialNo"), ++intSeria);
}

void DocumentEngine::deleteLine() {
    if (!m_lines->isActive() || m_lines->isEmpty()) return;
    postPending(*m_lines);
    const QVariant serial = m_lines->value(QStringLiteral("SerialNo"));
    if (m_kind.hasColourSize() && m_cs->isActive() && m_cs->hasField(QStringLiteral("SerialNo"))) {
        postPending(*m_cs);
        const int f = m_cs->fieldIndex(QStringLiteral("SerialNo"));
        m_cs->removeIf([&](const DataSet& d, int raw) {
            return d.rawValue(raw, f).toLongLong() == serial.toLongLong();
        });
    }
    m_lines->remove();
}

DocumentContext DocumentEngine::context(DataSet& m, DataSet& l, DataSet& cs, const QString& number) {
    return DocumentContext{m_c,        m_kind, m, l, cs, number, QString(), m_kind.moduleNo, strCurUserName,
                           QDateTime()};
}

void DocumentEngine::log(const QString& text) {
    QString error;
    bool lost = false;
    if (TryWriteUserLog(m_c, strCurUserName, text, &error, &lost)) return;
    if (!lost) {
        ShowUserLogFailure(error);
        return;
    }
    // A line lost with the connection is no full log. Outside a transaction
    // the reconnection takes the connection up and the line goes to the new
    // session; inside one, the action's own catch meets the loss.
    if (m_c.transactionDepth() == 0 &&
        RecoverLostConnection(DbError(error, QString(), DbFailure::ConnectionLost)))
        TryWriteUserLog(m_c, strCurUserName, text, &error, &lost);
}

// ---- save ----------------------------------------------------------------------------------

QString DocumentEngine::storedDocumentText(const QString& number, bool lock) {
    QStringList out;
    const auto read = [&](const QString& table, const QString& key, bool forUpdate) {
        if (table.isEmpty()) return;
        const QString column = key.contains(QLatin1Char('.')) ? key.section(QLatin1Char('.'), 1) : key;
        if (!IsSafeIdentifier(table) || !IsSafeIdentifier(column))
            throw DbError(QStringLiteral("invalid table or column name: %1").arg(table));
        QSqlQuery q = m_c.query(QStringLiteral("SELECT * FROM %1 WHERE %2=?%3")
                                    .arg(table, column, forUpdate ? m_c.dialect().forUpdate() : QString()),
                                {number});
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out << table << rows;
    };
    read(m_kind.masterTable, m_kind.masterKey, lock);
    read(m_kind.detailTable, m_kind.detailKey, false);
    read(m_kind.csTable, m_kind.csKey, false);
    return out.join(QLatin1Char('\n'));
}

QString DocumentEngine::save() {
    if (intEdit != 1 && intEdit != 2) return QString();
    const bool isNew = intEdit == 1;
    postPending(*m_master);
    postPending(*m_lines);
    postPending(*m_cs);
    // The window keeps what was entered when the save fails: the datasets are
    // put back as they were, provisional number included.
    const std::unique_ptr<DataSet> keptMaster = m_master->clone();
    const std::unique_ptr<DataSet> keptLines = m_lines->clone();
    const std::unique_ptr<DataSet> keptCS = m_cs->clone();
    const auto restore = [&] {
        m_master->copyFrom(*keptMaster);
        m_lines->copyFrom(*keptLines);
        m_cs->copyFrom(*keptCS);
    };
    const auto verb = [&] { return isNew ? QStringLiteral("新增[") : QStringLiteral("修改["); };
    const auto failed = [&](const QString& error) {
        log(verb() + m_kind.moduleCName + QStringLiteral("]发生错误,单据编号为(") +
            m_master->text(QStringLiteral("OrderNo")) + QStringLiteral("),原因:") + error);
        return error;
    };

    if (m_kind.hasLines()) dropUncountedLines(m_kind, *m_lines);
    if (m_master->isEmpty()) {
        restore();
        ShowError(tr("空单不能保存！"));
        return failed(tr("空单不能保存！"));
    }
    m_master->first();
    for (const auto& [masterColumn, lineColumn] : m_kind.saveTotals) {
        if (!m_master->hasField(masterColumn) || !m_lines->hasField(lineColumn)) continue;
        Decimal sum;
        for (int r = 0; r < m_lines->rowCount(); ++r)
            sum += Decimal::fromVariant(m_lines->valueAt(r, lineColumn));
        m_master->setValue(masterColumn, QVariant::fromValue(sum));
    }
    postPending(*m_master);

    if (const QString error = m_kind.validate(*m_master, *m_lines); !error.isEmpty()) {
        restore();
        ShowError(error);
        return failed(error);
    }
    if (const QString answer = m_kind.confirmSave(m_c, *m_master, *m_lines); !answer.isEmpty()) {
        restore();
        return failed(answer);
    }

    QString number = m_master->text(QStringLiteral("OrderNo"));
    QString newStamp;
    try {
        TransactionGuard guard(m_c);
        // The final number is taken in the transaction that inserts the
        // document: a rollback gives it back and the counter stays as it was.
        if (isNew && (intBillNoType != 2 || m_kind.numberAlwaysFromCounter)) {
            number = GetBillNo(m_c, m_kind.billName, 1);
            if (number.isEmpty()) throw DocumentRefused(tr("无法生成新的单据编号！"));
            m_master->setValue(QStringLiteral("OrderNo"), number);
            m_master->post();
        }
        StampOrderNo(*m_lines, number);
        StampOrderNo(*m_cs, number);
        if (!m_kind.editStamp.isEmpty() && m_master->hasField(m_kind.editStamp)) {
            newStamp = NewEditStamp();
            m_master->setValue(m_kind.editStamp, newStamp);
            m_master->post();
        }
        if (!isNew && storedDocumentText(number, true) != m_editBase)
            throw DocumentRefused(tr("该单已被他人修改，请取消后重新修改。"));
        DocumentContext ctx = context(*m_master, *m_lines, *m_cs, number);
        if (!isNew) m_kind.deleteBill(ctx);
        m_kind.save(ctx);
        guard.commit();
    } catch (const DocumentRefused& r) {
        restore();
        ShowError(r.text());
        return failed(r.text());
    } catch (const std::exception& e) {
        restore();
        // Lost at the commit: the stored document says whether the save
        // landed (its new stamp, or a new document's row), when it can.
        if (LostAtCommit(m_c, e) && (isNew || !newStamp.isEmpty())) {
            if (!RecoverLostConnection(e)) return messageOf(e);
            const QVariant stored = m_c.scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                    .arg(newStamp.isEmpty() ? m_kind.masterKey : m_kind.editStamp, m_kind.masterTable,
                         m_kind.masterKey),
                {number});
            if (stored.isValid() && (newStamp.isEmpty() || stored.toString() == newStamp)) {
                ShowInfo(CommitLandedText());
                log(verb() + m_kind.moduleCName + QStringLiteral("]完毕,单据编号为(") + number +
                    QStringLiteral(")"));
                openBill(number);
                return QString();
            }
            ShowError(CommitLostText());
            return failed(CommitLostText());
        }
        switch (TakeLostConnection(m_c, e, m_runAgain)) {
        case LostConnection::RunAgain: {
            const RunningAgain again(m_runAgain);
            return save();
        }
        case LostConnection::Reported:
            return messageOf(e);
        case LostConnection::No:
            break;
        }
        ReportSaveError(m_c.engine(), e);
        return failed(messageOf(e));
    }
    m_master->acceptChanges();
    m_lines->acceptChanges();
    m_cs->acceptChanges();
    if (m_kind.hasLines()) PadRows(*m_lines, kLineRows);
    setToolbar(ToolbarState::Browse);
    applyFlags();
    intEdit = 0;
    log(verb() + m_kind.moduleCName + QStringLiteral("]完毕,单据编号为(") + number + QStringLiteral(")"));
    strMTableIDValue = number;
    return QString();
}

// ---- delete ---------------------------------------------------------------------------------

QString DocumentEngine::deleteBill() {
    if (m_state != ToolbarState::Browse) return QString(); // disabled while a document is being entered
    if (!AskYesNo(QStringLiteral("被删除的数据不能恢复，确认要删除吗？"))) return QString();
    const QString number = m_master->isEmpty() ? QString() : m_master->text(m_kind.masterKey);
    QString error;
    try {
        TransactionGuard guard(m_c);
        DocumentContext ctx = context(*m_master, *m_lines, *m_cs, number);
        m_kind.deleteBill(ctx);
        log(QStringLiteral("删除[") + m_kind.moduleCName + QStringLiteral("]完毕,单据编号为(") + number +
            QStringLiteral(")"));
        guard.commit();
    } catch (const std::exception& e) {
        error = messageOf(e);
        if (ReportedAsLostConnection(e)) {
            if (m_c.isOpen()) reopenBill();
            return error;
        }
        ShowError(tr("删除单据失败！，原因：") + error);
        log(QStringLiteral("删除[") + m_kind.moduleCName + QStringLiteral("]失败！,单据编号为(") + number +
            QStringLiteral(")  原因:") + error);
    }
    reopenBill();
    return error;
}

// ---- approve, un-approve, red reversal -----------------------------------------------------------

namespace {
// Changes the master's flags only from the state that was checked: the
// UPDATE's condition is the check, so of two workstations only the first
// finds the row. Zero rows: the document is no longer in that state, and
// the refusal says which state it is in.
void claim(Connection& c, const DocumentKind& kind, DocumentKind::Operation op, const QString& number,
           const QString& userName, const QDateTime& now) {
    if (!IsSafeIdentifier(kind.masterTable) || !IsSafeIdentifier(kind.masterKey))
        throw DbError(
            QStringLiteral("invalid table or column name: %1.%2").arg(kind.masterTable, kind.masterKey));
    const QStringList columns = c.columns(kind.masterTable);
    const auto has = [&](const char* col) {
        return columns.contains(QString::fromLatin1(col), Qt::CaseInsensitive);
    };
    QString notReversed;
    if (has("HasRed")) notReversed += QStringLiteral(" AND COALESCE(HasRed,0)=0");
    if (has("RedFlag")) notReversed += QStringLiteral(" AND COALESCE(RedFlag,0)=0");
    const QString key = kind.masterKey;
    QSqlQuery q;
    switch (op) {
    case DocumentKind::Operation::Approve:
        q = c.exec(
            QStringLiteral(
                "UPDATE %1 SET CheckMan=?, CheckDate=?, CheckFlag=1 WHERE %2=? AND COALESCE(CheckFlag,0)=0")
                .arg(kind.masterTable, key),
            {userName, now, number});
        break;
    case DocumentKind::Operation::UnApprove:
        q = c.exec(QStringLiteral(
                       "UPDATE %1 SET CheckMan=?, CheckDate=NULL, CheckFlag=0 WHERE %2=? AND CheckFlag=1%3")
                       .arg(kind.masterTable, key, notReversed),
                   {QStringLiteral(""), number});
        break;
    case DocumentKind::Operation::Red:
        q = c.exec(QStringLiteral("UPDATE %1 SET HasRed=1 WHERE %2=? AND CheckFlag=1%3")
                       .arg(kind.masterTable, key, notReversed),
                   {number});
        break;
    }
    if (q.numRowsAffected() == 1) return;
    // Why not: read the state as it is now.
    QSqlQuery s =
        c.query(QStringLiteral("SELECT COALESCE(CheckFlag,0)%1%2 FROM %3 WHERE %4=?")
                    .arg(has("HasRed") ? QStringLiteral(", COALESCE(HasRed,0)") : QStringLiteral(", 0"),
                         has("RedFlag") ? QStringLiteral(", COALESCE(RedFlag,0)") : QStringLiteral(", 0"),
                         kind.masterTable, key),
                {number});
    if (!s.next())
        throw DocumentRefused(
            tr(op == DocumentKind::Operation::Approve ? "空单不能审核！" : "该单未审核，不能反审核。"));
    const bool checked = s.value(0).toInt() == 1;
    const bool reversed = s.value(1).toInt() == 1 || s.value(2).toInt() == 1;
    switch (op) {
    case DocumentKind::Operation::Approve:
        throw DocumentRefused(tr("该单已审核，不能再次审核。"));
    case DocumentKind::Operation::UnApprove:
        if (!checked) throw DocumentRefused(tr("该单未审核，不能反审核。"));
        throw DocumentRefused(tr("该单已冲红，不能反审核。"));
    case DocumentKind::Operation::Red:
        if (reversed) throw DocumentRefused(tr("该单已冲红，不能再次冲红。"));
        throw DocumentRefused(tr("该单未审核，不能冲红。"));
    }
}
} // namespace

bool DocumentEngine::actionLanded(DocumentKind::Operation op, const QString& number) {
    const bool hasRed = m_c.columns(m_kind.masterTable).contains(QStringLiteral("HasRed"), Qt::CaseInsensitive);
    QSqlQuery q = m_c.query(QStringLiteral("SELECT COALESCE(CheckFlag,0), %1 FROM %2 WHERE %3=?")
                                .arg(hasRed ? QStringLiteral("COALESCE(HasRed,0)") : QStringLiteral("0"),
                                     m_kind.masterTable, m_kind.masterKey),
                            {number});
    if (!q.next()) return false;
    switch (op) {
    case DocumentKind::Operation::Approve:
        return q.value(0).toInt() == 1;
    case DocumentKind::Operation::UnApprove:
        return q.value(0).toInt() == 0;
    case DocumentKind::Operation::Red:
        return q.value(1).toInt() == 1;
    }
    return false;
}

QString DocumentEngine::runClaimed(DocumentKind::Operation op) {
    const QString head = op == DocumentKind::Operation::Approve     ? QStringLiteral("审核[")
                         : op == DocumentKind::Operation::UnApprove ? QStringLiteral("反审核[")
                                                                    : QStringLiteral("冲红[");
    // The action is disabled for a kind without it and while a document is being entered.
    if (!m_kind.supports(op) || m_state != ToolbarState::Browse) return QString();
    const bool hasRow = m_master->isActive() && !m_master->isEmpty();
    const QString number = hasRow ? m_master->text(m_kind.masterKey) : QString();
    QString error;
    QString shown = number; // the red copy is shown after a reversal
    // The stamp of the document the window shows: found unchanged under the
    // claim, the stored lines are the shown ones.
    const bool stamped = hasRow && m_kind.approvalReadsStoredLines && op != DocumentKind::Operation::Red &&
                         !m_kind.editStamp.isEmpty() && m_master->hasField(m_kind.editStamp);
    const QString shownStamp = stamped ? m_master->text(m_kind.editStamp) : QString();
    bool linesAsStored = false;
    try {
        if (!hasRow)
            throw DocumentRefused(
                tr(op == DocumentKind::Operation::Approve ? "空单不能审核！" : "空单不能操作！"));
        TransactionGuard guard(m_c);
        const QDateTime now = GetServerTime(m_c);
        claim(m_c, m_kind, op, number, strCurUserName, now);
        // What is posted is the document as stored now, read under the
        // claim: not the copy this window loaded earlier, which another
        // workstation may have changed since.
        // A red reversal copies the stored lines in SQL: only its master is
        // read here.
        if (op == DocumentKind::Operation::Red)
            openPart(*m_master, Part::Master, number);
        else if (m_kind.approvalReadsStoredLines) {
            openPart(*m_master, Part::Master, number);
            linesAsStored = !shownStamp.isEmpty() && !m_master->isEmpty() &&
                            m_master->text(m_kind.editStamp) == shownStamp;
        } else
            openBill(number);
        if (op == DocumentKind::Operation::Red) {
            // The red copy: the stored document under a new number, every
            // amount and quantity negated, stored approved. The master is
            // made in memory; the lines and colour-size rows are copied by
            // the engine (a large document's would cost a trip through
            // memory and back).
            const std::unique_ptr<DataSet> m = m_master->clone();
            postPending(*m);
            // The sources the reversal moves back are taken before the red
            // copy's number: an approval against the same sources takes them
            // first and numbers what it generates after, and the other way
            // round two workstations would wait on each other in a circle.
            LockDocumentSources(m_c, m_kind.masterTable, number, false);
            const QString redNo = GetBillNo(m_c, m_kind.billName, 1);
            if (redNo.isEmpty()) throw DocumentRefused(tr("无法生成新的单据编号！"));
            m->first();
            m->setValue(m_kind.masterKey, redNo);
            const auto set = [&](const char* f, const QVariant& v) {
                if (m->hasField(QString::fromLatin1(f))) m->setValue(QString::fromLatin1(f), v);
            };
            set("RedFlag", 1);
            set("RedMan", strCurUserName);
            // The day of the reversal, as the documents the postings generate
            // carry their dates: the time is the approval stamp's business.
            set("RedDate", QDateTime(now.date(), QTime(0, 0)));
            set("HasRed", 0);
            set("CheckFlag", 1);
            // Approved now, by whoever reverses: the replay of the cost sums
            // ("重算成本") takes the copy at the moment it posted, after what
            // was approved between the original and its reversal.
            set("CheckMan", strCurUserName);
            set("CheckDate", now);
            set("Memo", tr("冲红单据") + QStringLiteral("[") + number + QStringLiteral("]"));
            m->post();
            negateEveryRow(*m, m_kind.redMasterNegated);
            InsertDataSetRows(m_c, *m, m_kind.masterTable);
            // The columns copied are those the window shows of each table
            // (read for their shape should the window hold none).
            if (m_kind.hasLines() && !m_lines->isActive()) openPart(*m_lines, Part::Lines, number);
            if (m_kind.hasColourSize() && !m_cs->isActive()) openPart(*m_cs, Part::ColourSize, number);
            if (m_kind.hasLines())
                CopyDocumentRows(m_c, m_kind.detailTable, *m_lines, m_kind.detailKey, number, redNo,
                                 m_kind.redLineNegated, m_kind.lineRequired);
            if (m_kind.hasColourSize() && m_kind.redCopiesColourSize)
                CopyDocumentRows(m_c, m_kind.csTable, *m_cs, m_kind.csKey, number, redNo,
                                 m_kind.redColourSizeNegated, {});
            DataSet l, cs;
            if (m_kind.redPostsFromLines) {
                if (m_kind.hasLines()) openPart(l, Part::Lines, redNo);
                if (m_kind.hasColourSize()) openPart(cs, Part::ColourSize, redNo);
            }
            DocumentContext ctx = context(*m, l, cs, redNo);
            ctx.reversedNumber = number;
            ctx.serverTime = now;
            m_kind.red(ctx);
            shown = redNo;
        } else {
            DocumentContext ctx = context(*m_master, *m_lines, *m_cs, number);
            ctx.serverTime = now;
            if (op == DocumentKind::Operation::Approve)
                m_kind.approve(ctx);
            else
                m_kind.unApprove(ctx);
        }
        guard.commit();
    } catch (const DocumentRefused& r) {
        error = r.text();
        ShowInfo(error);
    } catch (const std::exception& e) {
        error = messageOf(e);
        if (LostAtCommit(m_c, e)) {
            // Over the new connection, the document tells whether the action
            // landed: the user is told either way, and the log says which.
            if (!RecoverLostConnection(e)) return error;
            if (actionLanded(op, number)) {
                error.clear();
                ShowInfo(CommitLandedText());
            } else {
                error = CommitLostText();
                ShowError(error);
            }
        } else {
            switch (TakeLostConnection(m_c, e, m_runAgain)) {
            case LostConnection::RunAgain: {
                // From the document as stored, whatever the first run had read.
                if (hasRow) openBill(number);
                const RunningAgain again(m_runAgain);
                return runClaimed(op);
            }
            case LostConnection::Reported:
                // Not once the program is ending: it said so, and does no more.
                if (hasRow && m_c.isOpen() && !ProgramEnding()) openBill(number);
                return error;
            case LostConnection::No:
                break;
            }
            ReportSaveError(m_c.engine(), e);
        }
    }
    // The log keeps the texts as they are (the insert binds them).
    if (error.isEmpty())
        log(head + m_kind.moduleCName + QStringLiteral(" ]完毕,单据编号为(") + number + QStringLiteral(")"));
    else
        log(head + m_kind.moduleCName + QStringLiteral("]发生错误,单据编号为(") + number +
            QStringLiteral(",原因:") + error);
    // Reloaded in any case: a refusal by another workstation's change shows
    // the document as it stands now; a reversal shows its red copy. The lines
    // are read again unless the stamp showed them to be the stored ones.
    if (hasRow) openBill(error.isEmpty() ? shown : number, !(error.isEmpty() && linesAsStored));
    return error;
}

QString DocumentEngine::approve() {
    return runClaimed(DocumentKind::Operation::Approve);
}
QString DocumentEngine::unApprove() {
    return runClaimed(DocumentKind::Operation::UnApprove);
}

QString DocumentEngine::redBill() {
    if (!m_kind.supports(DocumentKind::Operation::Red) || m_state != ToolbarState::Browse) return QString();
    if (!AskYesNo(QStringLiteral("冲红后红单将保存，确认要冲红该单吗？"))) return QString();
    return runClaimed(DocumentKind::Operation::Red);
}

bool DocumentEngine::closeQuery() {
    if (!isEnabled(QStringLiteral("bSave"))) return true;
    if (!AskYesNo(QStringLiteral("数据没有保存，确实要退出吗？"))) return false;
    for (DataSet* ds : {m_lines.get(), m_cs.get(), m_master.get()})
        if (ds->isActive()) ds->cancelAll();
    return true;
}

// ---- copy -------------------------------------------------------------------------------------

void DocumentEngine::copyBill() {
    postPending(*m_master);
    postPending(*m_lines);
    postPending(*m_cs);
    const std::unique_ptr<DataSet> m = m_master->clone();
    const std::unique_ptr<DataSet> l = m_lines->clone();
    const std::unique_ptr<DataSet> cs = m_cs->clone();
    newBill();
    if (!m->isActive() || m->isEmpty()) return;
    {
        // The copies come in as new rows of the new document.
        m_master->cancel();
        AppendRowsFrom(*m, *m_master);
        postPending(*m_master);
        if (m_kind.hasLines() && l->isActive()) {
            DeleteAllRows(*m_lines);
            AppendRowsFrom(*l, *m_lines);
            postPending(*m_lines);
            PadRows(*m_lines, kLineRows);
            intSeria = int(MaxIntInDataSet(*m_lines, QStringLiteral("SerialNo")));
        }
        if (m_kind.hasColourSize() && cs->isActive() && !cs->isEmpty()) {
            AppendRowsFrom(*cs, *m_cs);
            postPending(*m_cs);
        }
        clearColumns(*m_master, m_kind.copyClearedMaster);
        clearColumns(*m_lines, m_kind.copyClearedLines);
        m_master->first();
        if (!m_kind.billName.isEmpty() && m_master->hasField(QStringLiteral("OrderNo")))
            m_master->setValue(QStringLiteral("OrderNo"), GetBillNo(m_c, m_kind.billName, 0));
        postPending(*m_master);
    }
    m_master->first();
    m_master->edit();
}
