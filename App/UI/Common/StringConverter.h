#pragma once

#include "DataManager/UUID.h"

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
