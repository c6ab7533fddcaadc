/*
 * Converts Qt strings to malloc'ed UTF-8 buffers and back, reporting failure by a null pointer or
 * an empty optional.
 */
#include "SystemLayer/OSAL/Helpers/StringConvert.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <cstdlib>
#include <cstring>

namespace StringConvert {

char* toCString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto size = static_cast<std::size_t>(utf8.size());
    // The extra byte is for the terminator: "é" takes two bytes in UTF-8, so three are allocated,
    // and an empty string still gets one.
    auto* copy = static_cast<char*>(std::malloc(size + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, utf8.constData(), size);
    copy[size] = '\0';
    return copy;
}

std::optional<QString> stringFromCPP(const char* bytes)
{
    if (bytes == nullptr)
        return std::nullopt;
    // Keep a leading byte-order mark as a character: every byte counts.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Decoding happens in this conversion to QString, so hasError() has its answer only
    // afterwards. As the decoder is stateless, a sequence cut off at the end counts as an error
    // instead of waiting for more bytes.
    QString text = decoder(QByteArrayView(bytes, static_cast<qsizetype>(std::strlen(bytes))));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace StringConvert
