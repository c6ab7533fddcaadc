#pragma once

// The value-text converter as the view layer reaches it.

#include "Registry/ValueConverter.h"

#include <QString>

class ValueConverterWrapper {
public:
    // The display text of a raw value of the named parameter.
    QString translateValueForParamId(const QString& paramId, int value) const;

private:
    ValueConverter converter_;
};
