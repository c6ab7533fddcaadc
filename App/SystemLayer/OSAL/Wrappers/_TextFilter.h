#pragma once

#include <QString>

// The preset-name character rule as the view layer reaches it.
class _TextFilter {
public:
    // Judges the first character of `text` only (the first byte of its UTF-8
    // form); an empty text passes. The Cendral JQ allows fewer characters.
    bool isCharacterValid(const QString& text, bool isCendralJQ) const;
};
