/*
 * Shows a text by switching the emission of segment nodes on and off. A character is looked up in
 * a table of flag strings, and each flag sets the node at the same place in its position's list.
 * Every new text first blanks the six positions and then fills them from the left, with a point or
 * comma folded into the character before it.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SegmentIndicator.h"

#include "UI/Common/Support/StringExtensions.h"

namespace {

// The node itself must exist; one without a custom material is passed over.
void setEmit(const G3D::ShapeObjectPtr& node, bool lit)
{
    if (node->customMaterial)
        node->customMaterial->isEmit = lit;
}

} // namespace

const std::map<QString, QString>& SegmentIndicator::symbols()
{
    // Flag k belongs to node k of a position, counted from 0. "1" is 01100000000000000, so it
    // lights nodes 1 and 2, the segments numbered 2 and 3. Upper and lower case have entries of
    // their own. The 17th flag is not read, since the point comes from the text.
    static const std::map<QString, QString> table{
        {"0", "11111111010001000"}, {"1", "01100000000000000"}, {"2", "11011101001000100"}, {"3", "11111001001000100"},
        {"4", "01100011001000100"}, {"5", "10111011001000100"}, {"6", "10111111001000100"}, {"7", "10000001010001000"},
        {"8", "11111111001000100"}, {"9", "11111011001000100"}, {"A", "11110111001000100"}, {"B", "11111000101010000"},
        {"C", "10011111000000000"}, {"D", "11111000100010000"}, {"E", "10001111000000100"}, {"F", "10000111000000100"},
        {"G", "10111111001000000"}, {"H", "01100110001000100"}, {"I", "10001000100010000"}, {"J", "01111100000000000"},
        {"K", "00000110010100100"}, {"L", "00011110000000000"}, {"M", "01110111010000010"}, {"N", "01110111000100010"},
        {"O", "11111111000000000"}, {"P", "11000111001000100"}, {"Q", "11111111000100000"}, {"R", "11010111001100100"},
        {"S", "10111001001000010"}, {"T", "10000001100010000"}, {"U", "01111110000000000"}, {"V", "00000110010001000"},
        {"W", "01110110000101000"}, {"X", "00000000010101010"}, {"Y", "00000000010010010"}, {"Z", "10011001010001000"},
        {"a", "00001100000010100"}, {"b", "00111110001000100"}, {"c", "00011100001000100"}, {"d", "01111100001000100"},
        {"e", "00001100000001100"}, {"f", "00000111000000100"}, {"g", "11111001001000010"}, {"h", "00100110001000100"},
        {"i", "00000101000000000"}, {"j", "00111000000000000"}, {"k", "00000000110110000"}, {"l", "00000110000000000"},
        {"m", "00100100001010100"}, {"n", "00100100001000100"}, {"o", "00111100001000100"}, {"p", "10000111010000100"},
        {"q", "11110001001000010"}, {"r", "00000100000000100"}, {"s", "00011000001100000"}, {"t", "00001110000000100"},
        {"u", "00111100000000000"}, {"v", "00000100000001000"}, {"w", "00110100000101000"}, {"x", "00000000010101010"},
        {"y", "01111000001000010"}, {"z", "00001000000001100"}, {"[", "00000110000000000"}, {"|", "00000000100010000"},
        {"]", "01100000000000000"}, {"{", "00000110100010000"}, {"}", "01100110100010000"}, {"#", "00000110000000000"},
        {"$", "00000110000001010"}, {"%", "00000110100011010"}, {"&", "00000110110111010"}, {"'", "01100110110111010"},
        {":", "00000110100010000"}, {";", "01100110100010000"}, {" ", "00000000000000000"}, {"*", "00000000111111110"},
        {"-", "00000000001000100"}, {"_", "00001000000000000"}, {"+", "00000000101010100"}, {"/", "00000000010001000"},
        {">", "00000000000001010"}, {"<", "00000000010100000"}, {"?", "11000011001010000"}, {"!", "01010000000000000"},
    };
    return table;
}

SegmentIndicator::SegmentIndicator(QList<QList<G3D::ShapeObjectPtr>> segments)
    : symbolsMap(symbols()), indicators(std::move(segments))
{
    Q_ASSERT(indicators.size() >= positions);
    // Where Q_ASSERT is compiled out, `position` has no use left, hence the attribute. Extra
    // positions or nodes beyond the required ones are never touched.
    for ([[maybe_unused]] const auto& position : indicators)
        Q_ASSERT(position.size() >= segmentCount);
}

void SegmentIndicator::changeState(const QString& value) { textToIndicators(indicators, value); }

void SegmentIndicator::textToIndicators(const QList<QList<G3D::ShapeObjectPtr>>& nodes, const QString& text) const
{
    // Blanking comes first so that a shorter text leaves nothing of the last one behind, and so
    // that a character without an entry, which changes no node, shows as blank.
    for (int p = 0; p < positions; ++p)
        symbolToIndicator(nodes[p], QStringLiteral(" "), false);
    const QStringList characters = StringExtensions::characters(text);
    const qsizetype n = characters.size();
    qsizetype i = 0;
    int p = 0;
    while (i < n) {
        // For "1.2" the first step sees the "." ahead, lights "1" with its point and moves on by
        // two; "2" then lands in the second position. A point with no character before it, as in
        // ".5", takes a position of its own and shows blank.
        const bool point =
            i < n - 1 && (characters[i + 1] == QLatin1String(".") || characters[i + 1] == QLatin1String(","));
        symbolToIndicator(nodes[p], characters[i], point);
        i += point ? 2 : 1;
        // Leaves before nodes[p] could run past the sixth position; the rest of the text is
        // dropped.
        if (++p >= positions)
            break;
    }
}

void SegmentIndicator::symbolToIndicator(const QList<G3D::ShapeObjectPtr>& nodes, const QString& character,
                                         bool point) const
{
    const auto found = symbolsMap.find(character);
    // Returns before the point is set as well, so an unknown character followed by "." stays
    // wholly dark.
    if (found == symbolsMap.end())
        return;
    const QString& flags = found->second;
    // Covers the first 16 nodes; the last one is the point, set below.
    for (int k = 0; k < segmentCount - 1; ++k)
        setEmit(nodes[k], flags[k] == QLatin1Char('1'));
    setEmit(nodes[segmentCount - 1], point);
}
