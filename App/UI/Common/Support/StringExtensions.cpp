/*
 * Holds stateless helpers for hexadecimal text, capitalization, text measurement and access by
 * visible character, with a few small formatters. The character functions walk grapheme boundaries
 * from the start of the text, so their positions are not QString indices. toBytes and
 * hexEncodedString are inverses, except that the case of the digits is not kept.
 */
#include "UI/Common/Support/StringExtensions.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <cmath>

namespace StringExtensions {

namespace {

// Gives -1 for anything but an ASCII hexadecimal digit, which toBytes relies on to refuse the
// text.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The largest extent the text layout takes without overflowing its fixed point.
constexpr double unbounded = QWIDGETSIZE_MAX;

} // namespace

std::optional<std::vector<std::uint8_t>> toBytes(const QString& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(text.size() / 2));
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "0aFF" gives 0 * 16 + 10 = 10, then 15 * 16 + 15 = 255.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

QString capitalizingFirstLetter(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A character outside the 16-bit range takes two code units; cutting after one would split it.
    const bool pair = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
    const qsizetype firstLength = pair ? 2 : 1;
    const char32_t first = pair ? QChar::surrogateToUcs4(text[0], text[1]) : text[0].unicode();
    // The title-case form where the character has one (a digraph's capital
    // first half), else its upper case.
    const char32_t title = QChar::toTitleCase(first);
    // toUpper works on a string and may lengthen it, which a single code point cannot: "ß" becomes
    // "SS".
    const QString head = title != first ? QString::fromUcs4(&title, 1) : text.left(firstLength).toUpper();
    return head + text.mid(firstLength);
}

void capitalizeFirstLetter(QString& text) { text = capitalizingFirstLetter(text); }

bool isMatching(const QString& text, const QString& search)
{
    return search.isEmpty() || text.toLower().contains(search, Qt::CaseInsensitive);
}

double height(const QString& text, double withConstrainedWidth, const QFont& font)
{
    const QRectF box =
        QFontMetricsF(font).boundingRect(QRectF(0, 0, withConstrainedWidth, unbounded), Qt::TextWordWrap, text);
    // Rounded up so that a view given this height does not cut the text: 42.2 becomes 43.
    return std::ceil(box.height());
}

double width(const QString& text, double withConstrainedHeight, const QFont& font, float kern)
{
    // The spacing is set on a copy, so the caller's font stays as it was. Without the wrap flag
    // only line breaks in the text start a new line, and the widest line counts.
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    const QRectF box = QFontMetricsF(spaced).boundingRect(QRectF(0, 0, unbounded, withConstrainedHeight), 0, text);
    return std::ceil(box.width());
}

QStringList characters(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0 and gives the end of each cluster, so start trails one boundary
    // behind. An "e" with a combining accent followed by "x" has boundaries 2 and 3, giving pieces
    // of two units and one. Empty text gives an empty list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

qsizetype characterCount(const QString& text)
{
    qsizetype count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Each call walks from the start of the text, so a loop over all positions is better served by
// characters().
QString characterAt(const QString& text, qsizetype i)
{
    Q_ASSERT(i >= 0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype n = 0; finder.toNextBoundary() != -1; ++n) {
        // Tested before start moves on, while start and the finder still enclose character n.
        if (n == i)
            return text.mid(start, finder.position() - start);
        start = finder.position();
    }
    return {};
}

} // namespace StringExtensions

QString hexEncodedString(const std::vector<std::uint8_t>& bytes, HexEncodingOptions options)
{
    const char* digits = options.testFlag(HexEncodingOption::upperCase) ? "0123456789ABCDEF" : "0123456789abcdef";
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size() * 2));
    for (std::uint8_t byte : bytes) {
        // The high half comes first: 0xAF gives digits 10 and 15, "af".
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 0x0F]);
    }
    return text;
}

// 7 becomes "07" and 12 stays "12".
QString DCFormatter::getFormattedPresetSlotNumber(int number)
{
    if (number < 0)
        return {};
    if (number <= 9)
        return QStringLiteral("0%1").arg(number);
    return QString::number(number);
}

TimeOfDay currentTime(const QDateTime& date)
{
    // Converted before the time is taken, so 23:30 UTC reads as 1:30 where local time is two hours
    // ahead.
    const QTime time = date.toLocalTime().time();
    return {time.hour(), time.minute(), time.second()};
}

std::set<IndexPath> IndexPath::createIndexSet(int item) { return {IndexPath{0, item}}; }
