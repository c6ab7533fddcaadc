// The placement tables of the Cendral and the Tessaly.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using K = ControlType3D;

namespace {

// One expected object of a layout, in millimetres and degrees. Rows of a kind must stand in the
// order of the factory's list for that kind, since the test pairs the n-th row of a kind with the
// n-th entry; the order between kinds does not matter. A row that leaves out its angles gets a
// tilt of 6.92 degrees about x and no turn about y.
struct Row {
    K kind;
    // A generated id's offset from the factory's first, or -1 for a named row.
    int generated;
    // Taken as the id only when `generated` is -1; generated rows leave it empty.
    const char* name;
    glm::vec3 mm;
    // Degrees about x and y.
    float rx = 6.92f;
    float ry = 0;
};

// Rows the two bodies share: the encoders, lamps, footswitches and the ring around "19".
void sharedRows(std::vector<Row>& rows, const char* third)
{
    // "19" must come before "1", because the ring check reads the selector as the first encoder.
    rows.insert(rows.begin(),
                {{K::encoder, -1, "19", {-53.2f, 45, -9.5f}}, {K::encoder, -1, "1", {-15, 48.5f, -37.553f}}});
    // Offsets 0 to 2 go to the nuts and 3 to 14 to the ring lamps, which makes the fifteen ids of
    // a build. The actuators stand at the nuts' places but carry names, so they use up no id.
    // A_LED alone tilts by 6.47 degrees.
    const std::vector<Row> more{
        {K::led, -1, "A_LED", {-66.5f, 40.15f, 22.7f}, 6.47f},
        {K::led, -1, "B_LED", {-0.25f, 40.15f, 22.7f}},
        {K::led, -1, "C_LED", {66, 40.15f, 22.7f}},
        {K::footswitchNut, 0, "", {-66.2f, 37.5f, 40}},
        {K::footswitchNut, 1, "", {0, 37.5f, 40}},
        {K::footswitchNut, 2, "", {66.2f, 37.5f, 40}},
        {K::footswitchActuator, -1, "A", {-66.2f, 37.5f, 40}},
        {K::footswitchActuator, -1, "B", {0, 37.5f, 40}},
        {K::footswitchActuator, -1, third, {66.2f, 37.5f, 40}},
        {K::ledRound, 3, "", {-57.06f, 42.489f, 1.7213f}},
        {K::ledRound, 4, "", {-62.42f, 42.886f, -1.3818f}},
        {K::ledRound, 5, "", {-65.498f, 43.57f, -6.7277f}},
        {K::ledRound, 6, "", {-65.469f, 44.357002f, -12.884f}},
        {K::ledRound, 7, "", {-62.341f, 45.037003f, -18.201f}},
        {K::ledRound, 8, "", {-56.951f, 45.428f, -21.254f}},
        {K::ledRound, 9, "", {-50.745f, 45.424f, -21.226f}},
        {K::ledRound, 10, "", {-45.384f, 45.027f, -18.122f}},
        {K::ledRound, 11, "", {-42.306f, 44.344f, -12.777f}},
        {K::ledRound, 12, "", {-42.335f, 43.556f, -6.6202f}},
        {K::ledRound, 13, "", {-45.464f, 42.876f, -1.3031f}},
        {K::ledRound, 14, "", {-50.853f, 42.485f, 1.7501f}},
    };
    rows.insert(rows.end(), more.begin(), more.end());
}

std::vector<Row> cendralRows()
{
    // Each cap stands 0.02 mm above its knob, or 0.01 mm above its encoder, turned by -135 degrees
    // about y: "17" is at 48.19 and "17 Cap" at 48.21. The encoders' caps end the list here,
    // although the encoders themselves come from sharedRows.
    std::vector<Row> rows{
        {K::knob, -1, "17", {12.287f, 48.19f, -37.754f}},
        {K::knob, -1, "18", {33.707f, 48.19f, -37.754f}},
        {K::knob, -1, "15", {55.872f, 48.19f, -37.754f}},
        {K::knob, -1, "9", {22.375f, 44.69f, -9.01f}},
        {K::knob, -1, "16", {44.108f, 44.69f, -9.01f}},
        {K::knob, -1, "3", {1.268f, 44.69f, -9.01f}},
        {K::knob, -1, "14", {68.25f, 44.69f, -9.01f}},
        {K::knobCap, -1, "17 Cap", {12.287f, 48.21f, -37.754f}, 6.92f, -135},
        {K::knobCap, -1, "18 Cap", {33.707f, 48.21f, -37.754f}, 6.92f, -135},
        {K::knobCap, -1, "15 Cap", {55.872f, 48.21f, -37.754f}, 6.92f, -135},
        {K::knobCap, -1, "9 Cap", {22.375f, 44.71f, -9.01f}, 6.92f, -135},
        {K::knobCap, -1, "16 Cap", {44.108f, 44.71f, -9.01f}, 6.92f, -135},
        {K::knobCap, -1, "3 Cap", {1.268f, 44.71f, -9.01f}, 6.92f, -135},
        {K::knobCap, -1, "14 Cap", {68.25f, 44.71f, -9.01f}, 6.92f, -135},
        {K::knobCap, -1, "19 Cap", {-53.2f, 45.01f, -9.5f}, 6.92f, -135},
        {K::knobCap, -1, "1 Cap", {-15, 48.51f, -37.553f}, 6.92f, -135},
    };
    sharedRows(rows, "C");
    const std::vector<Row> labels{
        {K::altLabel, -1, "AltLabel1", {12.5f, 45.19f, -14.754f}},
        {K::altLabel, -1, "AltLabel2", {34, 45.19f, -14.754f}},
        {K::altLabel, -1, "AltLabel3", {1.5f, 41.69f, 14.01f}},
        {K::altLabel, -1, "AltLabel4", {68.25f, 41.69f, 14.01f}},
    };
    rows.insert(rows.end(), labels.begin(), labels.end());
    return rows;
}

std::vector<Row> tessalyRows()
{
    // The knobs "3" and "14" and the labels are absent here, and the five knobs that remain have x
    // places of their own, so these rows can't be copied from the Cendral's.
    std::vector<Row> rows{
        {K::knob, -1, "17", {11.973f, 48.19f, -37.754f}},
        {K::knob, -1, "18", {34.021f, 48.19f, -37.754f}},
        {K::knob, -1, "15", {56.068f, 48.19f, -37.754f}},
        {K::knob, -1, "9", {22.884f, 44.69f, -9.01f}},
        {K::knob, -1, "16", {44.931f, 44.69f, -9.01f}},
        {K::knobCap, -1, "17 Cap", {11.973f, 48.21f, -37.754f}, 6.92f, -135},
        {K::knobCap, -1, "18 Cap", {34.021f, 48.21f, -37.754f}, 6.92f, -135},
        {K::knobCap, -1, "15 Cap", {56.068f, 48.21f, -37.754f}, 6.92f, -135},
        {K::knobCap, -1, "9 Cap", {22.884f, 44.71f, -9.01f}, 6.92f, -135},
        {K::knobCap, -1, "16 Cap", {44.931f, 44.71f, -9.01f}, 6.92f, -135},
        {K::knobCap, -1, "19 Cap", {-53.2f, 45.01f, -9.5f}, 6.92f, -135},
        {K::knobCap, -1, "1 Cap", {-15, 48.51f, -37.553f}, 6.92f, -135},
    };
    // The third actuator is "TAP" where the Cendral has "C"; its lamp is C_LED on both.
    sharedRows(rows, "TAP");
    return rows;
}

struct Model {
    PedalType3D type;
    std::vector<Row> rows;
    // The kinds that must have an entry in the layout, even one with no rows, such as segments.
    std::set<K> kinds;
};

// Captions by label id, then by key. Whole maps are compared, so a key left out here must be
// absent from the layout too: AltLabel3 may hold "6" and nothing else.
const std::map<QString, QMap<QString, QString>> cendralCaptions{
    {"AltLabel1", {{"4", "DELAY TIME"}, {"5", "TIME"}, {"6", "ROOM SIZE"}, {"7", "TIME"}, {"10", "TIME"}}},
    {"AltLabel2", {{"4", "FEEDBACK"}, {"5", "FEEDBACK"}}},
    {"AltLabel3", {{"6", "DAMPING"}}},
    {"AltLabel4", {{"4", "WOW & FLUTTER"}, {"6", "PRE-DELAY MOD"}}},
};

} // namespace

// Builds each layout on a factory that has handed out 0 or 7 ids, then walks the rows and fills
// `placed`, which the ring check at the end reads. A failed ASSERT leaves the whole test, so later
// models and counts then go unchecked.
TEST(KavrinthLayout, EveryRowOfTheCendralAndTheTessalyOnANewAndAUsedFactory)
{
    const std::set<K> shared{K::encoder,  K::knob,    K::knobCap, K::led, K::footswitchNut, K::footswitchActuator,
                             K::segments, K::ledRound};
    std::set<K> cendralKinds = shared;
    cendralKinds.insert(K::altLabel);
    const Model models[] = {{PedalType3D::Cendral, cendralRows(), cendralKinds},
                            {PedalType3D::Tessaly, tessalyRows(), shared}};
    for (const Model& model : models) {
        for (const int used : {0, 7}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(model.type)) + " after " + std::to_string(used) + " ids");
            LayoutFactory3D factory;
            for (int i = 0; i < used; ++i)
                factory.freeId();
            const Layout<K> layout = factory.get(model.type);
            // After 7 used ids `first` is 1007: the nuts are 1007 to 1009, the ring lamps 1010 to
            // 1021, and the next free id is 1022.
            const int first = 1000 + used;
            // Fifteen ids a build, whatever the counter stood at.
            EXPECT_EQ(factory.freeId(), QString::number(first + 15));

            for (const K kind : allCases<ControlType3D>)
                EXPECT_EQ(layout.objects.contains(kind), model.kinds.count(kind) == 1) << static_cast<int>(kind);
            // The kind is present with an empty list, which contains() can't tell from a filled
            // one.
            EXPECT_TRUE(layout.objects.value(K::segments).isEmpty());

            std::map<K, int> index;
            std::map<K, std::set<QString>> ids;
            std::map<QString, Transform> placed;
            for (const Row& row : model.rows) {
                const int i = index[row.kind]++;
                const auto list = layout.objects.value(row.kind);
                // Too few entries stop the test here, before list[i] reads past the end; too many
                // are caught by the size check after the loop.
                ASSERT_LT(i, list.size()) << static_cast<int>(row.kind);
                const Transform& t = list[i];
                const QString id =
                    row.generated < 0 ? QString::fromLatin1(row.name) : QString::number(first + row.generated);
                SCOPED_TRACE(id.toStdString());
                EXPECT_EQ(t.id, id);
                // The comparison is exact, so the expected place has to go through the same
                // single-precision mult as the layout's.
                EXPECT_EQ(t.position, mult(row.mm, 0.001f));
                EXPECT_EQ(t.rotation, xyRot(row.rx, row.ry));
                EXPECT_EQ(t.scale, glm::vec3(0.001f));
                EXPECT_FALSE(t.curve);
                // The selector "19" is the one object that has observables.
                EXPECT_EQ(t.observables.isEmpty(), id != "19");
                EXPECT_TRUE(ids[row.kind].insert(id).second) << "twice";
                if (model.type == PedalType3D::Cendral && row.kind == K::altLabel)
                    EXPECT_EQ(t.altValues, cendralCaptions.at(id));
                else
                    EXPECT_TRUE(t.altValues.isEmpty());
                placed[id] = t;
            }
            for (const auto& [kind, count] : index)
                EXPECT_EQ(layout.objects.value(kind).size(), count);

            // The ring under "19": value v lights ring lamp (v + 5) mod 12, as a copy of the placed row.
            const Transform selector = layout.objects.value(K::encoder)[0];
            // The selector also lists the Cendral's four labels, so it has 16 keys there and 12 on
            // the Tessaly.
            const int labels = model.type == PedalType3D::Cendral ? 4 : 0;
            ASSERT_EQ(selector.observables.size(), 12 + labels);
            for (int value = 0; value < 12; ++value) {
                const auto list = selector.observables.value(QString::number(value));
                ASSERT_EQ(list.size(), 1);
                // With `first` at 1000, value 0 gives 1000 + 3 + 5 = 1008, value 6 gives 1014, and
                // value 7 wraps round to 1003.
                const QString lamp = QString::number(first + 3 + (value + 5) % 12);
                EXPECT_EQ(list[0].id, lamp) << value;
                EXPECT_EQ(list[0].position, placed.at(lamp).position);
                EXPECT_EQ(list[0].rotation, placed.at(lamp).rotation);
                EXPECT_EQ(list[0].scale, placed.at(lamp).scale);
            }
            for (int n = 1; n <= labels; ++n) {
                const QString label = QStringLiteral("AltLabel%1").arg(n);
                const auto list = selector.observables.value(label);
                ASSERT_EQ(list.size(), 1);
                EXPECT_EQ(list[0].id, label);
                EXPECT_EQ(list[0].position, placed.at(label).position);
                // The selector's copy of a label carries no captions; only the placed label has
                // them.
                EXPECT_TRUE(list[0].altValues.isEmpty());
            }
        }
    }
}

// Pins the numbers themselves: the row test works out its expectations with mult and xyRot, so it
// would follow a change in either without failing.
TEST(KavrinthLayout, AnglesAndPlacesAreTheSingleFloatsTheTablesGive)
{
    const Layout<K> layout = LayoutFactory3D().Cendral();
    const auto caps = layout.objects.value(K::knobCap);
    EXPECT_EQ(caps[0].rotation, glm::vec3(0.12077679f, -2.3561945f, 0));
    EXPECT_EQ(layout.objects.value(K::knob)[0].rotation, glm::vec3(0.12077679f, 0, 0));
    // The degree factor is computed first. Multiplying by pi and then dividing by 180 could round
    // to a different float, and this comparison is exact.
    EXPECT_EQ(layout.objects.value(K::led)[0].rotation.x, 6.47f * (3.1415927f / 180));
    EXPECT_NE(layout.objects.value(K::led)[0].rotation.x, 0.12077679f);
    // Entry 3 of the ring lamps is the row with offset 6.
    EXPECT_EQ(layout.objects.value(K::ledRound)[3].position.y, 44.357002f * 0.001f);
}

// Built into a pedal: the effect type lights its one ring lamp and darkens the rest.
TEST(KavrinthLayout, TheEffectTypeLightsItsRingLamp)
{
    for (const PedalType3D type : {PedalType3D::Cendral, PedalType3D::Tessaly}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The pedal's generated ids start at 1000, which puts its ring lamps at 1003 to 1014.
        const auto pedal = Pedal3DFactory::createPedal(type, 1, {});
        const auto selector = pedal->controls().value(QStringLiteral("19"));
        ASSERT_TRUE(selector);
        // (4 + 5) mod 12 is 9, so the lamp is 1003 + 9 = 1012.
        selector->setCurrentValue(4, false, false);
        for (int id = 1003; id <= 1014; ++id)
            EXPECT_EQ(pedal->controls().value(QString::number(id))->getCurrentValue(), id == 1012 ? 1 : 0) << id;
        // (7 + 5) mod 12 is 0, so the lamp is 1003. This second value also shows that 1012 goes
        // dark again.
        selector->setCurrentValue(7, false, false);
        for (int id = 1003; id <= 1014; ++id)
            EXPECT_EQ(pedal->controls().value(QString::number(id))->getCurrentValue(), id == 1003 ? 1 : 0) << id;
    }
}
