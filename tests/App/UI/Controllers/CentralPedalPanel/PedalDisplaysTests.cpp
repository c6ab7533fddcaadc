// The JQ screen's font and dot buffer with its texture bytes, and the
// segment display, on nodes the pedal factory makes; no GPU needed.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQFont.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SegmentIndicator.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// A key the font lacks makes at() throw, which fails the running test at once instead of handing
// back an empty glyph. Tests that expect a key to be absent therefore ask count() and never come
// through here.
const DotMatrix& glyph(const char* key) { return CNJQFont::glyphs().at(QString::fromLatin1(key)); }

// Both ends of a range are lit, and columns no range names stay dark. {{0, 3}, {8, 11}} at width
// 13 lights 0 to 3 and 8 to 11 and leaves 4 to 7 and 12 dark. Ranges aren't checked against the
// width, so a caller must keep every end below it.
std::vector<std::uint8_t> litColumns(std::initializer_list<std::pair<int, int>> ranges, int width)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width), 0);
    for (const auto& [from, to] : ranges)
        for (int c = from; c <= to; ++c)
            row[static_cast<std::size_t>(c)] = 1;
    return row;
}

} // namespace

TEST(CNJQFont, TheThirtyEightGlyphs)
{
    struct Entry {
        const char* key;
        std::size_t width;
        int lit;
    };
    // Width counts the dark gap column, and lit is the sum over all 32 rows. "I" is 5 wide with 4
    // lit columns in each row, so 4 * 32 = 128.
    const Entry entries[] = {
        {" ", 8, 0},    {"+", 13, 80},  {"0", 13, 300}, {"1", 9, 149},  {"2", 13, 211}, {"3", 13, 206}, {"4", 14, 214},
        {"5", 13, 218}, {"6", 13, 273}, {"7", 13, 168}, {"8", 13, 284}, {"9", 13, 219}, {"A", 13, 282}, {"B", 13, 294},
        {"C", 13, 232}, {"D", 13, 282}, {"E", 13, 216}, {"F", 13, 184}, {"G", 13, 272}, {"H", 13, 272}, {"I", 5, 128},
        {"J", 13, 182}, {"K", 13, 264}, {"L", 11, 152}, {"M", 15, 304}, {"N", 13, 306}, {"O", 13, 276}, {"P", 13, 222},
        {"Q", 13, 279}, {"R", 13, 281}, {"S", 13, 254}, {"T", 13, 160}, {"U", 13, 266}, {"V", 13, 236}, {"W", 15, 304},
        {"X", 13, 248}, {"Y", 13, 200}, {"Z", 13, 208},
    };
    const auto& font = CNJQFont::glyphs();
    // The table has 38 different keys, so this size together with the lookup of each one below
    // proves that the font holds no other key.
    ASSERT_EQ(font.size(), 38u);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(font.count(QString::fromLatin1(e.key)));
        const DotMatrix& g = glyph(e.key);
        ASSERT_EQ(g.size(), 32u);
        int lit = 0;
        for (const auto& row : g) {
            ASSERT_EQ(row.size(), e.width);
            // Glyphs are laid side by side with no extra spacing, so this dark last column is what
            // keeps neighbouring letters apart.
            EXPECT_EQ(row.back(), 0) << "the gap column";
            for (const auto dot : row) {
                // With each dot at most 1, the sum below is a true count of lit dots.
                EXPECT_LE(dot, 1);
                lit += dot;
            }
        }
        EXPECT_EQ(lit, e.lit);
    }

    for (int r = 0; r < 32; ++r) {
        SCOPED_TRACE(r);
        // Rows 13 to 16 are the bar of "A" and the rows under it are its two legs. They hold 4 *
        // 12 + 15 * 8 = 168 of its 282 dots; the 114 in rows 0 to 12 are covered only by the count
        // above.
        if (r >= 13 && r <= 16) {
            EXPECT_EQ(glyph("A")[r], litColumns({{0, 11}}, 13));
        } else if (r > 16) {
            EXPECT_EQ(glyph("A")[r], litColumns({{0, 3}, {8, 11}}, 13));
        }
        EXPECT_EQ(glyph("I")[r], litColumns({{0, 3}}, 5));
        EXPECT_EQ(glyph(" ")[r], std::vector<std::uint8_t>(8, 0));
        // "M" is "W" turned upside down: row 0 of one is row 31 of the other.
        EXPECT_EQ(glyph("M")[r], glyph("W")[31 - r]);
    }
    // "Q" and "O" both light 8 dots in the bottom row, so a count can't tell them apart there. The
    // hole at columns 7 and 8 and the tail reaching column 11 can.
    EXPECT_EQ(glyph("Q")[31], litColumns({{2, 6}, {9, 11}}, 13));
    EXPECT_EQ(glyph("O")[31], litColumns({{2, 9}}, 13));
    // The bar of "7" on top, the foot of "L" at the bottom: stored upright.
    EXPECT_EQ(glyph("7")[0], litColumns({{0, 11}}, 13));
    EXPECT_EQ(glyph("L")[31], litColumns({{0, 9}}, 11));
    for (const char* missing : {"a", "-", ".", "/", "", "AB"})
        EXPECT_FALSE(font.count(QString::fromLatin1(missing))) << missing;
}

namespace {

// The buffer a text should leave: each glyph copied at its column, cut at 128, the rest dark.
DotMatrix expectedBuffer(const std::vector<std::pair<const char*, int>>& placed)
{
    DotMatrix buffer(32, std::vector<std::uint8_t>(128, 0));
    for (const auto& [key, at] : placed)
        for (int r = 0; r < 32; ++r)
            for (std::size_t c = 0; c < glyph(key)[r].size() && at + c < 128; ++c)
                buffer[r][at + c] = glyph(key)[r][c];
    return buffer;
}

// Any nonzero value counts as lit, and one such row is enough to fail the column.
bool columnDark(const DotMatrix& buffer, int column)
{
    for (const auto& row : buffer)
        if (row[static_cast<std::size_t>(column)])
            return false;
    return true;
}

} // namespace

TEST(CNJQIndicator, TextsLaidOutInTheBuffer)
{
    struct Case {
        QString text;
        std::vector<std::pair<const char*, int>> placed;
    };
    // The tenth "0" starts at 13 * 9 = 117 and would end at 129, so it is cut. An eleventh would
    // start at 130, past the edge, which is why ten and eleven zeros share one expected list. The
    // 26th "I" starts at 125 and is cut too.
    std::vector<std::pair<const char*, int>> tenZeros, twentySixI;
    for (int i = 0; i < 10; ++i)
        tenZeros.push_back({"0", 13 * i});
    for (int i = 0; i < 26; ++i)
        twentySixI.push_back({"I", 5 * i});
    // Each start is the sum of the widths before it: the "O" of HELLO is at 13 + 13 + 11 + 11 =
    // 48. In "0A Preset 0" the "P" ends at 47, then five unknown letters and a space take 6 * 8
    // columns, giving 95. A line break pair, or an "E" with its combining accent, counts as one
    // unknown character, so "A" follows at 8.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("HELLO"), {{"H", 0}, {"E", 13}, {"L", 26}, {"L", 37}, {"O", 48}}},
        {QStringLiteral("HI"), {{"H", 0}, {"I", 13}}},
        {QStringLiteral("hi"), {}},
        {QStringLiteral("abc"), {}},
        // Characters outside the font take the space's 8 columns.
        {QStringLiteral("A-1"), {{"A", 0}, {"1", 21}}},
        {QStringLiteral("\nA"), {{"A", 8}}},
        {QStringLiteral("\r\nA"), {{"A", 8}}},
        {QStringLiteral("E\u0301A"), {{"A", 8}}},
        {QStringLiteral("0000000000"), tenZeros},
        {QStringLiteral("00000000000"), tenZeros},
        {QString(26, QLatin1Char('I')), twentySixI},
        // No change of case: "0A P", five spaces, " 0".
        {QStringLiteral("0A Preset 0"), {{"0", 0}, {"A", 13}, {"P", 34}, {"0", 95}}},
    };
    const auto node = std::make_shared<G3D::ShapeObject>("CNJQ_screen");
    CNJQIndicator screen(node, nullptr);
    // One indicator runs through all the cases, so each text is also checked as the replacement of
    // the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        screen.changeState(c.text);
        EXPECT_EQ(screen.displayBuffer(), expectedBuffer(c.placed));
    }
    // The last glyphs as cut: the tenth "0" keeps its columns 0 to 10, the 26th "I" three lit columns.
    screen.changeState(QString(10, QLatin1Char('0')));
    for (int r = 0; r < 32; ++r)
        EXPECT_EQ(screen.displayBuffer()[r][127], glyph("0")[r][10]);
    screen.changeState(QString(26, QLatin1Char('I')));
    for (int r = 0; r < 32; ++r)
        EXPECT_EQ(std::vector<std::uint8_t>(screen.displayBuffer()[r].begin() + 125, screen.displayBuffer()[r].end()),
                  (std::vector<std::uint8_t>{1, 1, 1}));
    // A shorter text darkens what a longer one lit.
    screen.changeState(QString(10, QLatin1Char('0')));
    screen.changeState(QStringLiteral("HELLO"));
    // HELLO takes 13 + 13 + 11 + 11 + 13 = 61 columns. The ten zeros had lit dots up to column
    // 127, so anything left over would show from here on.
    for (int c = 61; c < 128; ++c)
        EXPECT_TRUE(columnDark(screen.displayBuffer(), c)) << c;
    // "H" then "I": 18 columns, 12 and 17 dark.
    screen.changeState(QStringLiteral("HI"));
    EXPECT_TRUE(columnDark(screen.displayBuffer(), 12));
    EXPECT_TRUE(columnDark(screen.displayBuffer(), 17));
    EXPECT_FALSE(columnDark(screen.displayBuffer(), 16));
}

namespace {

// The texel (x, y) of the texture bytes: red, green, blue, alpha.
std::array<int, 4> texel(const std::vector<std::uint8_t>& bytes, int x, int y)
{
    // Rows of 256 texels follow one another, four bytes to a texel: (254, 62) starts at byte (62 *
    // 256 + 254) * 4 = 64504.
    const std::size_t at = (static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

// A dark dot is opaque black, so its alpha is 255 as well.
const std::array<int, 4> green{0, 255, 0, 255}, black{0, 0, 0, 255};

} // namespace

// The dot at (row, column) fills the 2 by 2 block whose lowest corner is x = 254 - 2 * column, y =
// 62 - 2 * row. Row 5, column 20 thus lands at (214, 52). The size follows from 256 * 64 * 4 =
// 65536 bytes.
TEST(CNJQIndicator, TextureBytesAreTheBufferDoubledAndTurned)
{
    const auto node = std::make_shared<G3D::ShapeObject>("CNJQ_screen");
    CNJQIndicator screen(node, nullptr);

    screen.changeState(QString());
    const auto dark = CNJQIndicator::pixelBytes(screen.displayBuffer());
    ASSERT_EQ(dark.size(), 65536u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(texel(dark, x, y), black) << x << ", " << y;

    // The lit columns 0 to 3 of "I" end up at x 248 to 255 after the half turn, and at every y
    // because all 32 rows are lit.
    screen.changeState(QStringLiteral("I"));
    const auto i = CNJQIndicator::pixelBytes(screen.displayBuffer());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(texel(i, x, y), x >= 248 ? green : black) << x << ", " << y;

    // One dot fills four texels, the buffer's corners at the opposite corners.
    struct Dot {
        int row, column, x, y;
    };
    for (const Dot& d : {Dot{0, 0, 254, 62}, Dot{31, 127, 0, 0}, Dot{5, 20, 214, 52}}) {
        DotMatrix buffer(32, std::vector<std::uint8_t>(128, 0));
        buffer[d.row][d.column] = 1;
        const auto bytes = CNJQIndicator::pixelBytes(buffer);
        // Counting green over the whole texture shows that nothing beyond the four expected texels
        // is lit.
        int lit = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x)
                lit += texel(bytes, x, y) == green ? 1 : 0;
        EXPECT_EQ(lit, 4);
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            EXPECT_EQ(texel(bytes, d.x + dx, d.y + dy), green) << d.row << ", " << d.column;
    }
    // Only the value 1 lights a dot.
    DotMatrix odd(32, std::vector<std::uint8_t>(128, 2));
    EXPECT_EQ(CNJQIndicator::pixelBytes(odd), dark);
    // The factor applies to both directions: 1 row of 2 dots becomes 3 rows of 6.
    EXPECT_EQ(CNJQIndicator::scaleMatrix({{1, 0}}, 3),
              (DotMatrix{{1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 0}}));
}

TEST(CNJQIndicator, WithoutADeviceTheBufferFollowsAndTheNodeIsUntouched)
{
    const auto node = std::make_shared<G3D::ShapeObject>("CNJQ_screen");
    // A texture without a GPU object is enough as a marker, since the test only compares pointers
    // to see that the node still holds the same one.
    const auto kept = std::make_shared<G3D::Texture>(G3D::GpuTexturePtr());
    node->textureList[G3D::TextureType::Normal] = kept;
    CNJQIndicator screen(node, nullptr);

    std::ostringstream dark;
    screen.printBuffer(dark);
    std::string zeros;
    for (int c = 0; c < 128; ++c)
        zeros += c ? " 0" : "0";
    // getline yields no extra line after the final newline, so 32 lines are counted and the
    // newline itself is checked separately.
    std::istringstream lines(dark.str());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line, zeros);
    EXPECT_EQ(count, 32);
    EXPECT_EQ(dark.str().back(), '\n');

    screen.changeState(QStringLiteral("A"));
    EXPECT_EQ(node->textureList.size(), 1u);
    EXPECT_EQ(node->textureList.at(G3D::TextureType::Normal), kept);
    std::ostringstream shown;
    screen.printBuffer(shown);
    std::istringstream rows(shown.str());
    int r = 0;
    for (std::string line; std::getline(rows, line); ++r) {
        std::string expected;
        for (int c = 0; c < 13; ++c)
            expected += std::string(c ? " " : "") + (glyph("A")[r][c] ? "1" : "0");
        EXPECT_EQ(line.substr(0, expected.size()), expected) << r;
    }
    EXPECT_EQ(r, 32);
}

namespace {

// What each position shows: a map key, followed by "." when its point is lit; " " for blank.
using Shown = std::array<const char*, 6>;

// One character per segment in node order, the same form as the strings of the symbol map, so the
// two compare directly.
std::string emitted(const QList<G3D::ShapeObjectPtr>& nodes)
{
    std::string flags;
    for (const auto& node : nodes)
        flags += node->customMaterial->isEmit ? '1' : '0';
    return flags;
}

// "2." looks up "2" and then sets the last flag, the point. That flag is overwritten in either
// case, so it comes from the text and not from the map.
std::string flagsOf(const char* shown)
{
    std::string key(shown);
    const bool point = key.size() > 1 && key.back() == '.';
    if (point)
        key.pop_back();
    std::string flags = SegmentIndicator::symbols().at(QString::fromStdString(key)).toStdString();
    flags.back() = point ? '1' : '0';
    return flags;
}

} // namespace

TEST(SegmentIndicator, TextsLightTheirSegments)
{
    const auto parent = std::make_shared<G3D::ShapeObject>("Parrow_body");
    const auto display = Pedal3DFactory::addDisplay(parent);
    const auto& nodes = display->segments();
    // Copies, taken before the first text, because the nodes' own materials are changed in place.
    std::vector<G3D::Material> before;
    for (const auto& position : nodes)
        for (const auto& node : position)
            before.push_back(*node->customMaterial);

    struct Case {
        QString text;
        Shown shown;
    };
    // A point or comma joins the character before it and takes no position, so "123456." still
    // fits. With nothing to join, as in ".5" or at the second point of "1..2", it uses up a blank
    // position. A seventh character is dropped.
    const Case cases[] = {
        {QStringLiteral("888888"), {"8", "8", "8", "8", "8", "8"}},
        {QString(), {" ", " ", " ", " ", " ", " "}},
        {QStringLiteral("12.5"), {"1", "2.", "5", " ", " ", " "}},
        {QStringLiteral("12,5"), {"1", "2.", "5", " ", " ", " "}},
        {QStringLiteral("5."), {"5.", " ", " ", " ", " ", " "}},
        {QStringLiteral("123456."), {"1", "2", "3", "4", "5", "6."}},
        {QStringLiteral("ABCDEFG"), {"A", "B", "C", "D", "E", "F"}},
        {QStringLiteral(".5"), {" ", "5", " ", " ", " ", " "}},
        {QStringLiteral("1..2"), {"1.", " ", "2", " ", " ", " "}},
        // A character outside the map is blank, its point too, and takes its place.
        {QStringLiteral("\u00e9.1"), {" ", "1", " ", " ", " ", " "}},
        {QStringLiteral("e\u0301x|"), {" ", "x", "|", " ", " ", " "}},
        {QStringLiteral("aA xX"), {"a", "A", " ", "x", "X", " "}},
        {QStringLiteral("888888"), {"8", "8", "8", "8", "8", "8"}},
        {QStringLiteral("1"), {"1", " ", " ", " ", " ", " "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        display->changeState(c.text);
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(emitted(nodes[p]), flagsOf(c.shown[p])) << p;
    }
    // After 888888, "1" leaves segments 2 and 3 of position 0 alone lit.
    EXPECT_EQ(emitted(nodes[0]), "01100000000000000");

    // The strokes the map relies on, by number.
    const auto& map = SegmentIndicator::symbols();
    // Segment numbers start at 1 while the flags start at 0, hence k + 1.
    auto lit = [&](const char* key) {
        std::set<int> on;
        const QString flags = map.at(QString::fromLatin1(key));
        for (int k = 0; k < 17; ++k)
            if (flags[k] == QLatin1Char('1'))
                on.insert(k + 1);
        return on;
    };
    EXPECT_EQ(map.size(), 84u);
    EXPECT_EQ(lit("1"), (std::set<int>{2, 3}));
    EXPECT_EQ(lit("7"), (std::set<int>{1, 8, 10, 14}));
    EXPECT_EQ(lit("a"), (std::set<int>{5, 6, 13, 15}));
    EXPECT_NE(lit("a"), lit("A"));
    EXPECT_EQ(lit("x"), lit("X"));
    // The point is no symbol of its own: the display handles both marks apart from the map.
    EXPECT_FALSE(map.count(QStringLiteral(".")) || map.count(QStringLiteral(",")));

    // Nothing of a material but its emission changed.
    std::size_t i = 0;
    // This walk must keep the order in which the copies were taken, as i alone pairs each node
    // with its copy. The emission is put back first, so the comparison covers everything else.
    for (const auto& position : nodes)
        for (const auto& node : position) {
            G3D::Material now = *node->customMaterial;
            now.isEmit = before[i].isEmit;
            EXPECT_TRUE(now == before[i++]);
        }
}
