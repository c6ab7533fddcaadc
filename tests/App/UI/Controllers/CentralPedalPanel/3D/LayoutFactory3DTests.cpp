// The layout records, the layout factory and the Halvorn's placement table.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"

#include <gtest/gtest.h>

#include <set>

using K = ControlType3D;

TEST(LayoutRecords, DefaultsIdsAndVectorOperations)
{
    // A Transform made from an id alone has a scale of zero, not one.
    const Transform bare(QStringLiteral("Speed"));
    EXPECT_EQ(bare.id, QStringLiteral("Speed"));
    EXPECT_EQ(bare.position, glm::vec3(0));
    EXPECT_EQ(bare.rotation, glm::vec3(0));
    EXPECT_EQ(bare.scale, glm::vec3(0));
    EXPECT_TRUE(bare.observables.isEmpty());
    EXPECT_TRUE(bare.altValues.isEmpty());
    EXPECT_FALSE(bare.curve);

    // The counter belongs to the factory object: a second factory starts at 1000 again, whatever
    // the first has handed out.
    LayoutFactory3D first;
    EXPECT_EQ(first.freeId(), QStringLiteral("1000"));
    EXPECT_EQ(first.freeId(), QStringLiteral("1001"));
    EXPECT_EQ(LayoutFactory3D().freeId(), QStringLiteral("1000"));
    EXPECT_FLOAT_EQ(first.fixOffset, 19.878f);

    // Angles go in as degrees and come out as radians. Equality of vec3 is exact, so the literals
    // here are the single-precision results, such as -0.021105001 for -21.105 * 0.001.
    EXPECT_EQ(xRot(180), glm::vec3(3.1415927f, 0, 0));
    EXPECT_EQ(xyRot(6.92f, 0), glm::vec3(0.12077679f, 0, 0));
    EXPECT_EQ(xyRot(0, 90), glm::vec3(0, 1.5707964f, 0));
    EXPECT_EQ(mult({-21.105f, 42.9f, -35.336f}, 0.001f), glm::vec3(-0.021105001f, 0.042900003f, -0.035335999f));
}

namespace {

// One expected object, its place in millimetres. The test pairs the n-th row of a kind with the
// n-th entry of that kind's list, so moving a row within its kind breaks the match.
struct Row {
    K kind;
    int id; // a generated id's offset from 1000, or -1 for a named row
    const char* name;
    glm::vec3 mm;
};

// The Halvorn's 58 rows, in list order within each kind.
std::vector<Row> halvornRows()
{
    // The actuators take offsets 0 to 2 and the nuts 3 to 5, two separate sets of ids at the same
    // three places.
    std::vector<Row> rows{
        {K::knob, -1, "Speed", {-76.3f, 48.83f, -36.5f}}, {K::knob, -1, "Depth", {-42.7f, 48.83f, -36.5f}},
        {K::knob, -1, "Length", {7.2f, 48.83f, -36.5f}},  {K::knob, -1, "Size/Pitch", {38.4f, 48.83f, -36.5f}},
        {K::knob, -1, "Low Cut", {-76.3f, 48.83f, -10}},  {K::knob, -1, "High Cut", {-42.7f, 48.83f, -10}},
        {K::knob, -1, "Interval", {-16, 48.83f, -10}},    {K::knob, -1, "Shimmer Level", {25, 48.83f, -10}},
        {K::knob, -1, "Dry", {76, 48.83f, -10}},          {K::knob, -1, "Reverb", {76, 48.83f, -36.5f}},
        {K::button, -1, "Target", {-58, 2, -26}},         {K::button, -1, "Shape", {-23, 2, -26}},
        {K::button, -1, "Texture", {23, 2, -26}},         {K::button, -1, "Quantize", {53, 2, -26}},
        {K::button, -1, "Filter", {-58, 2, -2}},          {K::button, -1, "Shimmer", {8, 2, -2}},
        {K::button, -1, "Glimmer", {41, 2, -2}},          {K::button, -1, "Drive", {56.6f, 2, -2}},
        {K::footswitchActuator, 0, "", {-70, 46, 35.5f}}, {K::footswitchActuator, 1, "", {0, 46, 35.5f}},
        {K::footswitchActuator, 2, "", {70, 46, 35.5f}},  {K::footswitchNut, 3, "", {-70, 46, 35.5f}},
        {K::footswitchNut, 4, "", {0, 46, 35.5f}},        {K::footswitchNut, 5, "", {70, 46, 35.5f}},
    };
    // Offsets 6 to 13. The expression stays in single precision because the places are compared
    // exactly.
    for (int i = 0; i < 8; ++i)
        rows.push_back({K::ledbutton, 6 + i, "", {12.6f * static_cast<float>(i) - 44, -1, 9.5f}});
    const float columns[] = {-55, -26, -20, 18.5f, 49};
    const float backRows[] = {-43.5f, -38.25f, -33};
    // Follows the last LED button's 13. Columns run outside and back rows inside, so each column
    // holds three ids in a row: x = -55 has 14 to 16, and x = 18.5 has 23 to 25. The button lamp
    // table depends on this order.
    int id = 14;
    for (const float x : columns)
        for (const float z : backRows)
            rows.push_back({K::led, id++, "", {x, 1.5f, z}});
    // Offsets 29 to 36, two for each x; the sphere LEDs below then take 37 to 39.
    for (const float x : {-54.0f, 11.5f, 38.0f, 53.5f})
        for (const float z : {-14.5f, -9.5f})
            rows.push_back({K::led, id++, "", {x, 1.5f, z}});
    for (const float x : {-70.0f, 0.0f, 70.0f})
        rows.push_back({K::sphereLed, id++, "", {x, 1.5f, 21}});
    return rows;
}

// `first` is the id the factory gives out next before the build: offset 14 is "1014" on a new
// factory and "1019" after five ids.
QString idOf(const Row& row, int first)
{
    return row.id < 0 ? QString::fromLatin1(row.name) : QString::number(first + row.id);
}

// The buttons' lamps by key: offsets of LED rows from 1000 (-1 for an empty list).
const std::map<QString, std::vector<int>> buttonLamps{
    {"Target", {14, 15, 16}},  {"Shape", {17, 18, 19, 20, 21, 22}},
    {"Texture", {23, 24, 25}}, {"Quantize", {26, 27, 28}},
    {"Filter", {29, 30}},      {"Shimmer", {31, 32}},
    {"Glimmer", {-1, 33, 34}}, {"Drive", {-1, 35, 36}},
};

} // namespace

// Checks the rows first, collecting the LED places in `ledPlaces`, then uses those places to check
// the lamps nested under the buttons.
TEST(HalvornLayout, EveryRowOnANewAndAUsedFactory)
{
    for (const int used : {0, 5}) {
        SCOPED_TRACE("ids handed out before: " + std::to_string(used));
        LayoutFactory3D factory;
        for (int i = 0; i < used; ++i)
            factory.freeId();
        const Layout<K> layout = factory.get(PedalType3D::Halvorn);
        const int first = 1000 + used;

        const std::set<K> present{K::knob,      K::button, K::footswitchActuator, K::footswitchNut,
                                  K::ledbutton, K::led,    K::sphereLed};
        for (const K kind : allCases<ControlType3D>)
            EXPECT_EQ(layout.objects.contains(kind), present.count(kind) == 1) << static_cast<int>(kind);

        const auto rows = halvornRows();
        // 24 written rows, 8 LED buttons, 23 LEDs and 3 sphere LEDs.
        ASSERT_EQ(rows.size(), 58u);
        std::map<K, int> index;
        std::set<QString> ids;
        std::map<QString, glm::vec3> ledPlaces;
        for (const auto& row : rows) {
            const int i = index[row.kind]++;
            const auto& list = layout.objects.value(row.kind);
            ASSERT_LT(i, list.size()) << static_cast<int>(row.kind);
            const Transform& t = list[i];
            const QString id = idOf(row, first);
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(t.id, id);
            EXPECT_EQ(t.position, mult(row.mm, 0.001f));
            EXPECT_EQ(t.scale, glm::vec3(0.001f));
            EXPECT_EQ(t.rotation, glm::vec3(0));
            EXPECT_FALSE(t.curve);
            EXPECT_TRUE(t.altValues.isEmpty());
            // Each button has observables, and no other kind does.
            EXPECT_EQ(t.observables.isEmpty(), row.kind != K::button);
            // One set serves all kinds, so an id may not return even under another kind.
            EXPECT_TRUE(ids.insert(t.id).second) << "twice";
            if (row.kind == K::led)
                ledPlaces[t.id] = row.mm;
        }
        // Finds entries beyond the last row, which the walk over the rows can't notice.
        for (const auto& [kind, count] : index)
            EXPECT_EQ(layout.objects.value(kind).size(), count);

        // The buttons' lamps: nested copies in millimetres with zero scale, each LED under one button.
        std::set<QString> observed;
        for (const auto& button : layout.objects.value(K::button)) {
            const auto& lamps = buttonLamps.at(button.id);
            // value() returns an empty list for a missing key too, so it is this count that asks
            // for an entry with no lamps: "Glimmer" needs three keys, with "0" empty and "1" and
            // "2" holding offsets 33 and 34.
            ASSERT_EQ(button.observables.size(), static_cast<qsizetype>(lamps.size())) << button.id.toStdString();
            for (std::size_t key = 0; key < lamps.size(); ++key) {
                const auto list = button.observables.value(QString::number(key));
                if (lamps[key] < 0) {
                    EXPECT_TRUE(list.isEmpty());
                    continue;
                }
                ASSERT_EQ(list.size(), 1);
                const QString id = QString::number(first + lamps[key]);
                EXPECT_EQ(list[0].id, id);
                // Compared with the plain millimetres; the placed LED of the same id has them
                // multiplied by 0.001.
                EXPECT_EQ(list[0].position, ledPlaces.at(id));
                EXPECT_EQ(list[0].scale, glm::vec3(0));
                EXPECT_TRUE(observed.insert(id).second);
            }
        }
        // As many as there are LED rows, so together with the insert check above no LED is left
        // without a button.
        EXPECT_EQ(observed.size(), 23u);
    }
    // The LED buttons' places are single-precision results, not the rounded decimals.
    const auto ledButtons = LayoutFactory3D().Halvorn().objects.value(K::ledbutton);
    // Pins the arithmetic before the factory's places are compared with it: 12.6f * 3 - 44 gives
    // -6.199997f, a different float from -6.2f, so a table of rounded decimals would fail the
    // exact comparison.
    EXPECT_EQ(12.6f * 3 - 44, -6.199997f);
    EXPECT_EQ(12.6f * 7 - 44, 44.200005f);
    EXPECT_EQ(ledButtons[3].position.x, -6.199997f * 0.001f);
    EXPECT_EQ(ledButtons[7].position.x, 44.200005f * 0.001f);
}
