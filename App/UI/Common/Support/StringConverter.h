#pragma once

#include "Registry/UUID.h"

#include <QString>
#include <QVariant>

#include <string>

// Text between the engine's standard strings and the view layer's strings,
// used by every bridge.
class StringConverter {
public:
    // The bytes up to the first NUL read as UTF-8; a null pointer gives an
    // empty string, bytes that are not UTF-8 give a null string.
    static QString fromCPPString(const std::string* text);
};

class StringConverterCPP {
public:
    // The UTF-8 bytes; a null string gives an empty one.
    static std::string fromNSString(const QString& text);
    // The identifier of that text, kept as it is (not checked).
    static CoreTypes::UUID createUUIDFromNSString(const QString& text);
};

// The UTF-8 form of a value's text.
std::string convertNSStringToSTDString(const QVariant& value);

// The short forms the bridges use.
namespace BridgeText {

// All the bytes of a standard string read as UTF-8.
inline QString text(const std::string& value) { return QString::fromStdString(value); }
// The UTF-8 bytes; a null string gives an empty one.
inline std::string utf8(const QString& text) { return StringConverterCPP::fromNSString(text); }

} // namespace BridgeText
