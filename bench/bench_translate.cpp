// Text translation in English mode beside the floor it cannot beat: a bare
// hash doing, for each text, as many lookups as the translation makes for it.
// No database is involved, so these run once, not per engine.

#include "core/Language.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTexts = 100000;

struct Mix {
    QVector<QString> texts;       // what is translated
    QVector<QStringList> lookups; // the texts the translation looks up, for the floor
};

bool IsSuffix(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x20 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           QStringLiteral("()&[]%:+").contains(c);
}

// The lookups the translation makes for one text (these texts hold no "|"):
// the whole text; when that fails, the part before the trailing decoration
// unless it is the whole text again, and that part without blanks when it has
// blanks and was not found.
QStringList LookupsOf(const QString& text) {
    QStringList out{text};
    if (!LookupPhrase(text, 1).isEmpty()) return out;
    qsizetype stop = text.size() - 1;
    while (stop >= 0 && IsSuffix(text[stop]))
        --stop;
    if (stop < 0) return out;
    const QString front = text.left(stop + 1);
    bool found = false;
    if (front.size() != text.size()) {
        out << front;
        found = !LookupPhrase(front, 1).isEmpty();
    }
    if (!found && front.contains(QLatin1Char(' '))) out << QString(front).remove(QLatin1Char(' '));
    return out;
}

// A third whole keys, a third keys with a decoration, a third texts the table does not hold.
const Mix& TheMix() {
    static const Mix mix = [] {
        Mix m;
        const QStringList suffixes{QStringLiteral(":"), QStringLiteral("(&S)"), QStringLiteral(" 2"),
                                   QStringLiteral("[F5]")};
        m.texts.reserve(kTexts);
        for (int i = 0; i < kTexts; ++i) {
            const QString key = PhraseKey((i * 37) % PhraseCount());
            QString text;
            switch (i % 3) {
            case 0:
                text = key;
                break;
            case 1:
                text = key + suffixes[(i / 3) % suffixes.size()];
                break;
            default:
                text = (i % 2) ? QStringLiteral("未登记的说明文字第%1条").arg(i % 500)
                               : QStringLiteral("未登记 的说明 %1").arg(i % 500);
                break;
            }
            m.texts.append(text);
        }
        m.lookups.reserve(kTexts);
        for (const QString& text : m.texts)
            m.lookups.append(LookupsOf(text));
        return m;
    }();
    return mix;
}

void Translate(benchmark::State& state) {
    const Mix& mix = TheMix();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& text : mix.texts)
            total += TranslatePhrase(text, 1).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

void TranslateFloor(benchmark::State& state) {
    QHash<QString, QString> table;
    for (int i = PhraseCount() - 1; i >= 0; --i)
        table.insert(PhraseKey(i), PhraseEnglish(i));
    const Mix& mix = TheMix();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QStringList& lookups : mix.lookups)
            for (const QString& text : lookups)
                total += table.value(text).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Translate", Translate)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Translate_Floor", TranslateFloor)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
