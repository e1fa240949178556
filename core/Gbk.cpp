#include "core/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char* kGbk = "GBK";
}

QByteArray ToGbk(const QString& text, bool* lossless) {
    QStringEncoder encoder(kGbk, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        throw GbkError(QStringLiteral("The GBK code page is not available (Qt without ICU)."));
    QByteArray bytes = encoder.encode(text);
    if (lossless) *lossless = !encoder.hasError();
    return bytes;
}

QString FromGbk(const QByteArray& bytes, bool* valid) {
    // Stateless: a lead byte cut off at the end is an error here, not kept
    // for a next call that never comes.
    QStringDecoder decoder(kGbk, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        throw GbkError(QStringLiteral("The GBK code page is not available (Qt without ICU)."));
    QString text = decoder.decode(bytes);
    if (valid) *valid = !decoder.hasError();
    return text;
}
