/*
 * Converts text between std::string and QString; towards QString, a null result is kept apart from
 * an empty one, so callers can tell undecodable bytes from no text.
 */
#include "UI/Common/Support/StringConverter.h"

#include <QStringDecoder>

#include <cstring>

QString StringConverter::fromCPPString(const std::string* text)
{
    if (!text)
        return QStringLiteral("");
    const char* bytes = text->c_str();
    const auto length = static_cast<qsizetype>(std::strlen(bytes));
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(bytes, length));
    if (decoder.hasError())
        return QString();
    // An empty text is still a string.
    return decoded.isNull() ? QStringLiteral("") : decoded;
}

std::string StringConverterCPP::fromNSString(const QString& text)
{
    if (text.isNull())
        return {};
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

CoreTypes::UUID StringConverterCPP::createUUIDFromNSString(const QString& text)
{
    return CoreTypes::UUIDFromString(fromNSString(text));
}

// A value with no text form gives an empty string.
std::string convertNSStringToSTDString(const QVariant& value)
{
    return StringConverterCPP::fromNSString(value.toString());
}
