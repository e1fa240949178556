#include "core/Language.h"

#include "core/db/Connection.h"
#include "core/db/DecimalRange.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PhraseTable.h"
#include "core/WindowPhrases.h"
#include "core/db/DataSet.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>
#include <QStringList>
#include <QVector>
#include <algorithm>

namespace {

// The table as QStrings plus a hash from each key to its first row, built on
// first use. A repeated key keeps the row it was first seen in, so later
// duplicates never take effect.
struct PhraseIndex {
    QVector<QString> keys;
    QVector<QString> english;
    QHash<QString, int> firstRow;

    PhraseIndex() {
        keys.reserve(kPhraseTableSize);
        english.reserve(kPhraseTableSize);
        firstRow.reserve(kPhraseTableSize);
        for (int i = 0; i < kPhraseTableSize; ++i) {
            keys.append(QString::fromUtf8(kPhraseTable[i].chinese));
            english.append(QString::fromUtf8(kPhraseTable[i].english));
            if (!firstRow.contains(keys.last())) firstRow.insert(keys.last(), i);
        }
    }
};

const PhraseIndex& Index() {
    static const PhraseIndex index;
    return index;
}

// Blanks and control characters: what trimming removes and what the suffix scan skips.
inline bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}
inline bool IsAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
inline bool IsAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// A character that may trail a known phrase: an accelerator, a counter, a code, a colon.
inline bool IsSuffixChar(QChar c) {
    if (IsBlankOrControl(c) || IsAsciiDigit(c) || IsAsciiLetter(c)) return true;
    switch (c.unicode()) {
    case '(':
    case ')':
    case '&':
    case '[':
    case ']':
    case '%':
    case ':':
    case '+':
        return true;
    default:
        return false;
    }
}

QStringView Trimmed(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlankOrControl(text[b]))
        ++b;
    while (e > b && IsBlankOrControl(text[e - 1]))
        --e;
    return QStringView(text).mid(b, e - b);
}

// The English text of the first row of a key; null when no row has the key or
// its English text is empty. A key the phrase table lacks is looked up in the
// windows' own table, which holds the shown texts the phrase table does not.
const QString* FindEnglish(const QString& key) {
    const PhraseIndex& index = Index();
    const auto it = index.firstRow.constFind(key);
    if (it != index.firstRow.constEnd()) {
        const QString& english = index.english[it.value()];
        if (!english.isEmpty()) return &english;
    }
    return FindWindowPhrase(key);
}

// The English text of one part of a text, tried as it stands and then with its
// blanks removed; null when neither matches. A part equal to the whole text,
// whose lookup has just failed, is not looked up again as it stands. The part
// is copied into a buffer kept per thread, so no lookup needs a new string.
const QString* FindPart(QStringView part, bool alreadyMissing) {
    thread_local QString scratch;
    if (!alreadyMissing) {
        scratch.resize(part.size());
        std::copy(part.begin(), part.end(), scratch.begin());
        if (const QString* found = FindEnglish(scratch)) return found;
    }
    if (!part.contains(u' ')) return nullptr;
    scratch.resize(part.size());
    qsizetype n = 0;
    for (QChar c : part)
        if (c != u' ') scratch[n++] = c;
    scratch.resize(n);
    return FindEnglish(scratch);
}

QStringList SplitTrimmed(const QString& text) {
    QStringList pieces = text.split(QLatin1Char(','));
    for (QString& piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

// Keeps the dataset's grids still and its position while the rows are walked.
class WalkGuard {
  public:
    explicit WalkGuard(DataSet& ds) : m_ds(ds), m_mark(ds.bookmark()) { m_ds.disableControls(); }
    ~WalkGuard() {
        if (m_mark != 0 && m_ds.bookmarkValid(m_mark)) m_ds.gotoBookmark(m_mark);
        m_ds.enableControls();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

  private:
    DataSet& m_ds;
    Bookmark m_mark;
};

const QString kAccountNames = QStringLiteral("现金,工商银行,零售账户");
const QString kSubjectClasses =
    QStringLiteral("固定资产,负债类,权益类,收入类,支出类,资产类,主营业收入,营业外收入,其他收入,主营业成本,"
                   "费用支出,其他支出,流动资产,现金,银行存款,应收款,预付款,货币资金");
const QString kIncomeTypes = QStringLiteral("收入类,支出类,对方垫付,我方垫付,自营费用");
const QString kAdminName = QStringLiteral("系统管理员");

} // namespace

namespace {
// The number type's range message speaks the operator's language.
const bool kDecimalTextsTranslated = (SetDecimalTextTranslator(&TranslateText), true);
// So do the connection's refusals of what it cannot bind.
const bool kConnectionTextsTranslated = (SetConnectionTextTranslator(&TranslateText), true);
} // namespace

QString LookupPhrase(const QString& text, int language) {
    if (language != 0 && language != 1) return QString();
    const PhraseIndex& index = Index();
    const auto it = index.firstRow.constFind(text);
    if (it == index.firstRow.constEnd()) return QString();
    return language == 0 ? index.keys[it.value()] : index.english[it.value()];
}

QString TranslatePhrase(const QString& text, int language) {
    // Only English translates; Chinese (and any index that is not a language) returns the text.
    if (language != 1) return text;

    // The whole text; an empty English text counts as no match.
    if (const QString* whole = FindEnglish(text)) return *whole;

    // Scan backwards over the trailing decoration to the last character that belongs to the phrase.
    qsizetype stop = text.size() - 1;
    while (stop >= 0 && IsSuffixChar(text[stop]))
        --stop;
    if (stop < 0) return text;

    // The head (up to that character) is cut at its first "|" into a front and a back part.
    const QStringView view(text);
    const QStringView head = view.left(stop + 1);
    const QStringView suffix = view.mid(stop + 1);
    const qsizetype bar = head.indexOf(u'|');
    const QStringView frontText = bar < 0 ? head : head.left(bar);
    const QStringView backText = bar < 0 ? QStringView() : head.mid(bar + 1);

    const QString* front = FindPart(frontText, frontText.size() == text.size());
    const QString* back = backText.isEmpty() ? nullptr : FindPart(backText, false);
    if (!front && !back) return text;

    QString result;
    result.reserve(text.size() + (front ? front->size() : 0) + (back ? back->size() : 0));
    result.append(front ? QStringView(*front) : frontText);
    if (bar >= 0) {
        result.append(u'|');
        result.append(back ? QStringView(*back) : backText);
    }
    result.append(suffix);
    return result;
}

QString TranslateText(const QString& text) {
    return TranslatePhrase(text, intLanguage);
}

QString WithoutAccelerator(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c != u'&') {
            out.append(c);
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out.append(c);
            ++i;
            continue;
        }
        // "(&A)": the bracketed key goes with its brackets, and a blank before it.
        if (!out.isEmpty() && out.back() == u'(' && i + 2 < caption.size() && caption[i + 2] == u')') {
            out.chop(1);
            while (!out.isEmpty() && out.back() == u' ')
                out.chop(1);
            i += 2;
        }
    }
    return out;
}

QString Bracketed(const QString& caption) {
    return QStringLiteral("【") + TranslateText(caption) + QStringLiteral("】");
}

QString EmptyFieldText(const QString& caption) {
    return Bracketed(caption) + TranslateText(QStringLiteral("不能为空。"));
}

QString ShownColorSizeName(const QString& stored) {
    if (intLanguage != 0) return stored;
    if (stored == QLatin1String("Non-Color")) return QStringLiteral("均色");
    if (stored == QLatin1String("Non-Size")) return QStringLiteral("均码");
    return stored;
}

bool IsAllDigits(const QString& text) {
    for (QChar c : Trimmed(text))
        if (!IsAsciiDigit(c)) return false;
    return true;
}

bool IsAllLetters(const QString& text) {
    for (QChar c : Trimmed(text))
        if (!IsAsciiLetter(c)) return false;
    return true;
}

bool IsDigitsOrLetters(const QString& text) {
    return IsAllDigits(text) || IsAllLetters(text);
}

int EstimateTextWidth(const QString& text) {
    return int(text.size()) * 5;
}

void TranslateDataSetFieldsIn(DataSet& ds, const QString& fieldNames, const QString& values) {
    if (intLanguage <= 0 || !ds.isActive() || ds.rowCount() < 1) return;

    QVector<int> fields;
    for (const QString& name : SplitTrimmed(fieldNames)) {
        const int field = ds.fieldIndex(name);
        if (field >= 0 && !fields.contains(field)) fields.append(field);
    }
    if (fields.isEmpty()) return;

    const bool restricted = !values.isEmpty();
    const QStringList allowed = restricted ? SplitTrimmed(values) : QStringList();

    WalkGuard guard(ds);
    for (bool more = ds.first(); more; more = ds.next()) {
        for (int field : fields) {
            if (restricted) {
                const QString current = ds.value(field).toString();
                if (!allowed.contains(current, Qt::CaseInsensitive)) continue;
            }
            TranslateFieldValue(ds, field);
        }
    }
}

void TranslateDataSetFields(DataSet& ds, const QString& fieldNames) {
    TranslateDataSetFieldsIn(ds, fieldNames, QString());
}

void TranslateFieldValue(DataSet& ds, int field) {
    if (intLanguage <= 0 || field < 0 || field >= ds.fieldCount() || ds.currentRow() < 0) return;
    const QVariant value = ds.value(field);
    if (!value.isValid() || value.isNull()) return;
    const QString original = value.toString();
    const QString translated = TranslateText(original);
    if (translated == original) return;

    // Our texts are Unicode, so the declared size counts characters, not bytes of a code page.
    const int size = ds.field(field).size;
    if (size > 0 && translated.size() > size) {
        ShowError(QStringLiteral("【") + original + QStringLiteral("】:") +
                  TranslateText(QStringLiteral("该字段的值经过翻译后超过字段的最大长度。")) +
                  QLatin1Char('\n') + TranslateText(QStringLiteral("请与系统管理员联系")));
        return;
    }
    // Shown only: the translation of a system text is never written back to the database.
    ds.setDisplayValue(ds.currentRow(), field, translated);
}

void TranslateAccountNames(DataSet& ds, const QString& fieldNames) {
    TranslateDataSetFieldsIn(ds, fieldNames, kAccountNames);
}

void TranslateSubjectClasses(DataSet& ds, const QString& fieldNames) {
    TranslateDataSetFieldsIn(ds, fieldNames, kSubjectClasses);
}

void TranslateIncomeTypes(DataSet& ds, const QString& fieldNames) {
    TranslateDataSetFieldsIn(ds, fieldNames, kIncomeTypes);
}

void TranslateAdminName(DataSet& ds, const QString& fieldNames) {
    TranslateDataSetFieldsIn(ds, fieldNames, kAdminName);
}

int PhraseCount() {
    return kPhraseTableSize;
}

QString PhraseKey(int row) {
    if (row < 0 || row >= kPhraseTableSize) return QString();
    return Index().keys[row];
}

QString PhraseEnglish(int row) {
    if (row < 0 || row >= kPhraseTableSize) return QString();
    return Index().english[row];
}

bool UseQtTranslations(int language) {
    // One translator for the process, installed or removed as the language changes.
    static QTranslator* qtChinese = nullptr;
    static bool installed = false;
    if (!QCoreApplication::instance()) return false;
    if (language == 0) {
        if (!qtChinese) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                delete translator; // Qt's translations are not installed: Qt stays English
                return false;
            }
            qtChinese = translator;
            QObject::connect(qtChinese, &QObject::destroyed, [] {
                qtChinese = nullptr;
                installed = false;
            });
        }
        if (!installed) installed = QCoreApplication::installTranslator(qtChinese);
        return installed;
    }
    if (qtChinese && installed) QCoreApplication::removeTranslator(qtChinese);
    installed = false;
    return false;
}
