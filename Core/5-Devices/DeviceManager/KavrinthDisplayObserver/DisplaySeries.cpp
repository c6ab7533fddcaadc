#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"

#include "Registry/ValueTextTables.h"

#include <cstdlib>

namespace DisplaySeries {

namespace {

std::string padRight(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

} // namespace

Texts thirdsBar(int width)
{
    Texts out;
    for (int v = 0; v < 3 * width; ++v) {
        const int steps = v + 1;
        std::string text(static_cast<std::size_t>(steps / 3), '}');
        if (steps % 3 == 1)
            text += '[';
        else if (steps % 3 == 2)
            text += '{';
        out.push_back(padRight(std::move(text), static_cast<std::size_t>(width)));
    }
    return out;
}

Texts withThirdsBar(const std::string& first)
{
    Texts out{first};
    for (auto& text : thirdsBar())
        out.push_back(std::move(text));
    return out;
}

Texts offAndThirdsBar() { return withThirdsBar("  OFF "); }

Texts pointerScale(char left, char right)
{
    static constexpr char glyphs[] = {'[', '>', '|', '<', ']'};
    Texts out;
    for (int v = 0; v <= 20; ++v) {
        std::string cells = "    ";
        if (v == 10) {
            cells = " ][ ";
        } else {
            const int k = v < 10 ? v : v - 1;
            cells[static_cast<std::size_t>(k / 5)] = glyphs[k % 5];
        }
        out.push_back(left + cells + right);
    }
    return out;
}

Texts boostScale()
{
    Texts out;
    for (int v = 0; v <= 60; ++v) {
        const int tenths = v - 30;
        const int magnitude = std::abs(tenths);
        out.push_back((tenths < 0 ? "-" : " ") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10) +
                      "dB ");
    }
    return out;
}

Texts highPassTexts()
{
    Texts out;
    for (const auto text : ValueTables::highPassValueList)
        out.push_back(text == "OFF" ? "  OFF " : padLeft(std::string(text), 6));
    return out;
}

Texts numbers(int count)
{
    Texts out;
    for (int n = 1; n <= count; ++n)
        out.push_back(padLeft(std::to_string(n), 4) + "  ");
    return out;
}

} // namespace DisplaySeries
