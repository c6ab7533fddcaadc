/*
 * Converts hexadecimal text and the engine's four-byte colours to QColor, and QColor back to four
 * bytes. The text reader always yields a valid colour, falling back to blue on a wrong length,
 * while the way back to bytes reports an invalid colour as no value.
 */
#include "UI/Common/Style/ColorExtensions.h"

#include <cstdio>

namespace ColorConversion {

namespace {

// Knows capital letters only, and gives -1 for anything else; initFrom puts the text in upper case
// first.
int hexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

// A component kept in sixteen bits, times 255, truncated: exact, with no
// rounding of floating point in between.
std::uint8_t toByte(quint16 component) { return static_cast<std::uint8_t>(component * 255u / 65535u); }

} // namespace

QColor initFrom(const QString& hexString)
{
    QString text = hexString.trimmed().toUpper();
    if (text.startsWith(u'#'))
        text.remove(0, 1);
    const auto characters = text.toUcs4();
    if (characters.size() != 6) {
        std::fputs("Constants UIColor extension problem! Returning blue color...\n", stdout);
        std::fflush(stdout);
        return QColor::fromRgbF(0, 0, 1, 1);
    }
    // The longest leading run of hexadecimal digits.
    std::uint32_t number = 0;
    // "12G456" stops at G with 0x12 in `number`, so the digits read land in the low byte: red 0,
    // green 0, blue 18.
    for (char32_t c : characters) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return QColor::fromRgbF(static_cast<float>((number >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((number >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(number & 0xFF) / 255.0f, 1.0f);
}

QColor nsColor(const QColor& color) { return color.isValid() ? color : QColor::fromRgbF(1, 1, 1, 1); }

QColor createColor(const VLColor& color)
{
    return QColor::fromRgbF(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

std::optional<VLColor> getColorStruct(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    // Sixteen-bit components bring a byte back unchanged: 128 is held as 32896, and 32896 * 255 /
    // 65535 is 128 again. A component of 32768 comes to 127.5 and is cut to 127.
    const QRgba64 rgb = color.rgba64();
    return VLColor{toByte(rgb.red()), toByte(rgb.green()), toByte(rgb.blue()), toByte(rgb.alpha())};
}

} // namespace ColorConversion
