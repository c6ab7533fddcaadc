#pragma once

#include <QDateTime>
#include <QFlags>
#include <QFont>
#include <QString>
#include <QStringList>

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// Text operations of the view layer.
namespace StringExtensions {

// Each pair of characters read as one hexadecimal byte; none for an odd
// length or a pair that is not two hexadecimal digits. Empty text: no bytes.
std::optional<std::vector<std::uint8_t>> toBytes(const QString& text);
// The first character in its title-case form, the rest unchanged.
QString capitalizingFirstLetter(const QString& text);
void capitalizeFirstLetter(QString& text);
// True for an empty search; otherwise whether the text contains it, in any case.
bool isMatching(const QString& text, const QString& search);
// The whole-number height the text takes when wrapped to `width`.
double height(const QString& text, double withConstrainedWidth, const QFont& font);
// The whole-number width of the text on unbounded lines, with `kern` points
// of letter spacing.
double width(const QString& text, double withConstrainedHeight, const QFont& font, float kern);

// The user-perceived characters of the text (extended grapheme clusters):
// a letter with its combining marks is one, and so is CR LF.
QStringList characters(const QString& text);
qsizetype characterCount(const QString& text);
// The character reached by advancing `i` characters from the start; the
// position must lie in 0 to characterCount(text) - 1 (empty outside).
QString characterAt(const QString& text, qsizetype i);

} // namespace StringExtensions

enum class HexEncodingOption : int { upperCase = 1 };
Q_DECLARE_FLAGS(HexEncodingOptions, HexEncodingOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(HexEncodingOptions)

// Every byte as two hexadecimal digits, lower case unless `upperCase`.
QString hexEncodedString(const std::vector<std::uint8_t>& bytes, HexEncodingOptions options = {});

class DCFormatter {
public:
    // 0 to 9 with a leading zero, larger numbers as they are, negative ones empty.
    static QString getFormattedPresetSlotNumber(int number);
};

struct TimeOfDay {
    int hour = 0;
    int min = 0;
    int sec = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};
// The hour, minute and second of the date in local time.
TimeOfDay currentTime(const QDateTime& date);

// A (section, item) position in a list.
struct IndexPath {
    int section = 0;
    int item = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;

    // The single position of `item` in section 0.
    static std::set<IndexPath> createIndexSet(int item);
};
