// The placement tables of the models other than the Halvorn, Cendral and
// Tessaly: the Parrow JQ, the Nimbrel, the Quor, the Tobb, the Dunmarch and the
// Hathervane against rows written here; the Cendral JQ, Parrow, Ruvenna,
// Wexley, Moorvale, Osmuth and Lirra against the fixture of their rows; the
// Halvorn's button rule; and what they make of pedals built from virtual
// pedals' parameters.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/AltLabel3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/RoundLed3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"
#include "UI/Controllers/CentralPedalPanel/DCTypeConverter.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "Editor/EditorFactoryStrategies.h"

#include "VirtualPedal.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using K = ControlType3D;
using P = PedalType3D;

namespace {

// The tables' number of the curve a place gives its knob: 1 the Lirra's lag
// time, 2 the Wexley's speed, 3 the Tobb's time, 0 none.
qint64 curveNumber(const std::shared_ptr<const IValueMappingStrategy>& curve)
{
    // The null check comes first, so a place without a curve gives 0 before a cast is tried. The
    // casts then ask for the concrete strategy class, so a curve counts by its type and not by the
    // values it maps.
    if (!curve)
        return 0;
    if (dynamic_cast<const LirraLagTimeMappingStrategy*>(curve.get()))
        return 1;
    if (dynamic_cast<const WexleySpeedMappingStrategy*>(curve.get()))
        return 2;
    if (dynamic_cast<const TobbTimeMappingStrategy*>(curve.get()))
        return 3;
    // A curve of some other class gives -1, a number no row holds, so an unexpected strategy fails
    // the comparison instead of passing as no curve.
    return -1;
}

// What a row's id stands for.
enum class Names { part, parameter };

// The tables fill this aggregate by position, so the order of the fields is part of every row
// below. The defaults at the end let a row stop after its place when it is a parameter without
// lean, turn or curve.
struct Row {
    K kind;
    // A generated id's offset from the factory's first, or -1 for a named row.
    int generated;
    // Read as the id only when generated is negative. Rows with a generated id leave it empty, and
    // their id is the factory's first number plus the offset.
    std::string name;
    // The place in millimetres. The tests multiply it by 0.001 before comparing, and the scale of
    // each row here is checked against that same 0.001.
    glm::vec3 mm;
    Names names = Names::parameter;
    // Degrees about x and y.
    float rx = 0;
    float ry = 0;
    qint64 curve = 0;
};

// The lean in degrees that every Parrow JQ row carries about x. In radians it is 6.92 * pi / 180 =
// 0.12077679, the number the literal checks expect.
constexpr float T = 6.92f;

// Order matters within a kind, because the test pairs the n-th row of a kind with the n-th entry
// of the layout's list for that kind. The order of the kinds among themselves does not matter.
std::vector<Row> parrowJQRows()
{
    // Each cap follows its encoder at the same x and z, 0.01 mm higher, and is turned by -135
    // degrees about y, which is -2.3561945 radians.
    std::vector<Row> rows{
        {K::encoder, -1, "TYPE", {-59.9f, 45, -33.9f}, Names::parameter, T},
        {K::knobCap, -1, "TYPE Cap", {-59.9f, 45.01f, -33.9f}, Names::part, T, -135},
        {K::encoder, -1, "VALUE", {71.07f, 48.5f, -33.9f}, Names::parameter, T},
        {K::knobCap, -1, "VALUE Cap", {71.07f, 48.51f, -33.9f}, Names::part, T, -135},
    };
    // The seven knobs differ only in x, so height and depth are written once in the loop. Their
    // caps go in after the two encoder caps, which makes the cap of "TIME" number 2 in the cap
    // list.
    const std::pair<const char*, float> knobs[] = {{"TIME", -71.6f}, {"REPEATS", -47.7f}, {"FILTER", -24.2f},
                                                   {"GRIT", 0.724f}, {"Param1", 23.6f},   {"Param2", 47.2f},
                                                   {"MIX", 71.5f}};
    for (const auto& [id, x] : knobs) {
        rows.push_back({K::knob, -1, id, {x, 51.4f, -5.23f}, Names::parameter, T});
        // The height is written as 51.449997 and not 51.45 because positions are compared exactly:
        // the row must hold the very float the table's own arithmetic ends in.
        rows.push_back({K::knobCap, -1, std::string(id) + " Cap", {x, 51.449997f, -5.23f}, Names::part, T, -135});
    }
    // Offsets 0 to 2 go to the nuts and 3 to 14 to the twelve ring lamps, fifteen ids in all. On a
    // new factory, where the first id is 1000, the nuts are 1000 to 1002 and the lamps 1003 to
    // 1014.
    const std::vector<Row> more{
        {K::led, -1, "A_LED", {-65.765f, 39.9f, 25.9f}, Names::parameter, T},
        {K::led, -1, "B_LED", {-0.25f, 39.9f, 25.9f}, Names::parameter, T},
        {K::led, -1, "TAP_LED", {65.112f, 39.9f, 25.9f}, Names::parameter, T},
        {K::footswitchNut, 0, "", {-65.765f, 37.5f, 41.591f}, Names::part, T},
        {K::footswitchNut, 1, "", {0, 37.5f, 41.591f}, Names::part, T},
        {K::footswitchNut, 2, "", {65.112f, 37.5f, 41.591f}, Names::part, T},
        {K::footswitchActuator, -1, "A", {-65.765f, 37.5f, 41.591f}, Names::parameter, T},
        {K::footswitchActuator, -1, "B", {0, 37.5f, 41.591f}, Names::parameter, T},
        {K::footswitchActuator, -1, "TAP", {65.112f, 37.5f, 41.591f}, Names::parameter, T},
        {K::ledRound, 3, "", {-63.06f, 45.289f, -22.7787f}, Names::part, T},
        {K::ledRound, 4, "", {-68.42f, 45.685997f, -25.8818f}, Names::part, T},
        {K::ledRound, 5, "", {-71.498f, 46.37f, -31.2277f}, Names::part, T},
        {K::ledRound, 6, "", {-71.469f, 47.156998f, -37.384f}, Names::part, T},
        {K::ledRound, 7, "", {-68.341f, 47.836998f, -42.701f}, Names::part, T},
        {K::ledRound, 8, "", {-62.951f, 48.227997f, -45.753998f}, Names::part, T},
        {K::ledRound, 9, "", {-56.745f, 48.224f, -45.725998f}, Names::part, T},
        {K::ledRound, 10, "", {-51.384f, 47.827f, -42.622f}, Names::part, T},
        {K::ledRound, 11, "", {-48.306f, 47.143997f, -37.277f}, Names::part, T},
        {K::ledRound, 12, "", {-48.335f, 46.356f, -31.120201f}, Names::part, T},
        {K::ledRound, 13, "", {-51.464f, 45.676f, -25.8031f}, Names::part, T},
        {K::ledRound, 14, "", {-56.853f, 45.285f, -22.7499f}, Names::part, T},
        {K::altLabel, -1, "AltLabel1", {23.5f, 41, 18}, Names::part, T},
        {K::altLabel, -1, "AltLabel2", {47.5f, 41, 18}, Names::part, T},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The small body with two footswitches: the same eighteen places for all four models.
std::vector<Row> twoFootswitchRows(const std::array<const char*, 12>& ids, const std::array<const char*, 2>& glows)
{
    // The ids arrive by position: 0 to 5 name the knobs, 6 and 7 the footswitches, 8 and 9 the
    // switches, 10 and 11 the lamps. Swapping two names in a caller's list therefore moves both
    // controls. The nuts have fixed ids such as "90", so these models take nothing from the
    // factory's counter.
    return {
        {K::knob, -1, ids[0], {-35, 47.5f, -37.223f}},
        {K::knob, -1, ids[1], {34.2f, 47.5f, -37.223f}},
        {K::knob, -1, ids[2], {-35, 47.5f, -10.8f}},
        {K::knob, -1, ids[3], {-13, 47.5f, -16.5f}},
        {K::knob, -1, ids[4], {13, 47.5f, -16.5f}},
        {K::knob, -1, ids[5], {34.2f, 47.5f, -10.8f}},
        {K::footswitchActuator, -1, ids[6], {-31.7f, 46, 33}},
        {K::footswitchActuator, -1, ids[7], {31.7f, 46, 33}},
        {K::footswitchNut, -1, "90", {-31.7f, 46, 33}, Names::part},
        {K::footswitchNut, -1, "91", {31.7f, 46, 33}, Names::part},
        {K::switchNut, -1, "100", {-7.7f, 46.8f, -37.3f}, Names::part},
        {K::switchNut, -1, "101", {7.7f, 46.8f, -37.3f}, Names::part},
        {K::switchActuator, -1, ids[8], {-7.7f, 49.05f, -37.3f}},
        {K::switchActuator, -1, ids[9], {7.7f, 49.05f, -37.3f}},
        {K::led, -1, ids[10], {-31.5f, 0, 19}},
        {K::led, -1, ids[11], {31.5f, 0, 19}},
        {K::glow, -1, glows[0], {-31.5f, 46.6f, 19}, Names::part},
        {K::glow, -1, glows[1], {31.5f, 46.6f, 19}, Names::part},
    };
}

std::vector<Row> hathervaneRows()
{
    // The footswitch and its nut share one place, while the switch stands about 2.17 mm above its
    // own nut. The nuts' ids are fixed strings here too, so a build uses no generated ids.
    return {
        {K::knob, -1, "Decay", {-21.105f, 42.9f, -35.336f}},
        {K::knob, -1, "Mix", {21.105f, 42.9f, -35.336f}},
        {K::knob, -1, "Pre-Delay", {-21.105f, 42.9f, -12.018f}},
        {K::knob, -1, "Tone", {0, 42.9f, -12.018f}},
        {K::knob, -1, "Mod", {21.105f, 42.9f, -12.018f}},
        {K::footswitchActuator, -1, "Bypass", {0.5f, 40.394f, 32.7f}},
        {K::footswitchNut, -1, "490", {0.5f, 40.394f, 32.7f}, Names::part},
        {K::switchNut, -1, "500", {0.4f, 40.2693f, -31.1f}, Names::part},
        {K::switchActuator, -1, "Ensemble", {0.4f, 42.4375f, -31.1f}},
        {K::led, -1, "LED", {0, -7, -41.3f}},
    };
}

struct Model {
    PedalType3D type;
    DC::DeviceType device;
    // Expected placements, in list order within each kind.
    std::vector<Row> rows;
    // Generated ids a build takes.
    int ids;
    // Parameter ids the virtual pedal has no parameter model for, among the
    // models the central panel names as it does, a JQ model's without their
    // channel ("[1]TIME" as "TIME"): the Parrow JQ's "FILTER" and "GRIT"
    // belong to the engine types, and its footswitches, their lamps and
    // "VALUE" have none.
    std::set<std::string> unbound;
};

std::vector<Model> models()
{
    auto tobb = twoFootswitchRows(
        {"Time", "Mix", "Time 2", "Tone", "Repeats", "Mix 2", "Tap On", "Bypass", "Mod", "Type", "TAP LED", "ON LED"},
        {"TAP LED GLOW", "ON LED GLOW"});
    // Row 0 is the knob "Time", the only row of the Tobb with a curve. "Time 2" keeps 0, which the
    // test of built pedals checks again on the finished knob.
    tobb[0].curve = 3;
    return {
        {PedalType3D::ParrowJQ,
         DC::ParrowJQ,
         parrowJQRows(),
         15,
         {"VALUE", "FILTER", "GRIT", "A", "B", "TAP", "A_LED", "B_LED", "TAP_LED"}},
        {PedalType3D::Nimbrel,
         DC::Nimbrel,
         twoFootswitchRows({"Speed 4-Stage", "Speed 6-Stage", "Depth 4-Stage", "Mix 4-Stage", "Voice 6-Stage",
                            "Depth 6-Stage", "Bypass 4-Stage", "Bypass 6-Stage", "Sweep", "Resonance 6-Stage",
                            "4-Stage ON LED", "6-Stage ON LED"},
                           {"4-Stage ON LED GLOW", "6-Stage ON LED GLOW"}),
         0,
         {}},
        {PedalType3D::Quor,
         DC::Quor,
         twoFootswitchRows({"Speed", "Volume", "Mic Distance", "Horn Level", "Preamp Drive", "Dry", "Slow / Fast",
                            "Bypass", "Mic", "Ramp", "Slow/Fast LED", "ON LED"},
                           {"Slow/Fast LED GLOW", "ON LED GLOW"}),
         0,
         {}},
        {PedalType3D::Tobb, DC::Tobb, tobb, 0, {}},
        {PedalType3D::Dunmarch,
         DC::Dunmarch,
         twoFootswitchRows({"Time", "Mix", "Wow & Flutter", "Tape Age", "Repeats", "Spring", "Tap", "Bypass",
                            "Tape Head", "Mode", "TAP LED", "ON LED"},
                           {"TAP LED GLOW", "ON LED GLOW"}),
         0,
         {}},
        {PedalType3D::Hathervane, DC::Hathervane, hathervaneRows(), 0, {}},
    };
}

// The nested rows each table gives: row id → key → the id of the one row under it.
std::map<QString, std::map<QString, QString>> observablesOf(PedalType3D type, int first)
{
    // The argument first is the number of the build's first generated id, needed because the
    // Parrow JQ's ring is made of generated ids. The other models nest rows with fixed names and
    // ignore it.
    switch (type) {
    case PedalType3D::ParrowJQ: {
        // Key v names ring lamp (v + 6) mod 12, and the ring starts three ids after the first
        // because the nuts take those. With first = 1000, key 3 gives 1003 + 9 = 1012, key 5 gives
        // 1003 + 11 = 1014, and key 6 wraps round to 1003.
        std::map<QString, QString> ring;
        for (int v = 0; v < 12; ++v)
            ring[QString::number(v)] = QString::number(first + 3 + (v + 6) % 12);
        return {{"TYPE", ring}};
    }
    case PedalType3D::Nimbrel:
        // Here the owner is a nut and the follower is the footswitch standing on it. The key and
        // the follower's id are the same string.
        return {{"90", {{"Bypass 4-Stage", "Bypass 4-Stage"}}}, {"91", {{"Bypass 6-Stage", "Bypass 6-Stage"}}}};
    case PedalType3D::Quor:
        return {{"90", {{"Slow / Fast", "Slow / Fast"}}}, {"91", {{"Bypass", "Bypass"}}}};
    default:
        // An empty map means that no row of the model may carry nested rows. The test reads it
        // that way for the Tobb, the Dunmarch and the Hathervane.
        return {};
    }
}

using virtualpedal::parametersOf;

} // namespace

// Goes through each model's table in both directions: every expected row must be in the layout,
// and every list must end where the rows end, so neither a lost nor an extra placement passes.
TEST(ModelLayout, EveryRowOnANewAndAUsedFactory)
{
    for (const Model& model : models()) {
        // The second round spends nine ids before the build. Generated ids must then start at
        // 1009, which shows that they come from the factory's counter and are not fixed in the
        // table.
        for (const int used : {0, 9}) {
            SCOPED_TRACE(displayName(model.type) + " after " + std::to_string(used) + " ids");
            LayoutFactory3D factory;
            for (int i = 0; i < used; ++i)
                factory.freeId();
            const Layout<K> layout = factory.get(model.type);
            const int first = 1000 + used;
            // Asking for one more id reads the counter, and also uses that id up, so this must
            // come after the build. For the Parrow JQ after nine ids the answer is 1009 + 15 =
            // 1024.
            EXPECT_EQ(factory.freeId(), QString::number(first + model.ids)) << "the counter after the build";

            std::set<K> kinds;
            for (const Row& row : model.rows)
                kinds.insert(row.kind);
            // The rows list the Parrow JQ's footswitches only as actuators. The plain kind is
            // added by hand so that the check of kinds holds, and its list is compared further
            // down.
            if (model.type == PedalType3D::ParrowJQ)
                kinds.insert(K::footswitch);
            // Runs over all kinds, not just the expected ones, so a kind that should be absent
            // fails if the layout holds even an empty list for it.
            for (const K kind : allCases<ControlType3D>)
                EXPECT_EQ(layout.objects.contains(kind), kinds.count(kind) == 1) << static_cast<int>(kind);

            const auto nested = observablesOf(model.type, first);
            // Counts the rows seen of each kind. While the rows are walked it is the place in the
            // layout's list, and at the end it is the length that list must have.
            std::map<K, int> index;
            std::set<QString> ids;
            std::map<QString, Transform> placed;
            for (const Row& row : model.rows) {
                const int i = index[row.kind]++;
                const auto list = layout.objects.value(row.kind);
                // An ASSERT and not an EXPECT, since the next step indexes the list and would run
                // past its end if the table were short.
                ASSERT_LT(i, list.size()) << static_cast<int>(row.kind);
                const Transform& t = list[i];
                const QString id =
                    row.generated < 0 ? QString::fromStdString(row.name) : QString::number(first + row.generated);
                SCOPED_TRACE(id.toStdString());
                EXPECT_EQ(t.id, id);
                // An exact comparison of floats without tolerance. It holds only while the
                // expected value is worked out by the same single-precision steps as the table's.
                EXPECT_EQ(t.position, mult(row.mm, 0.001f));
                EXPECT_EQ(t.rotation, xyRot(row.rx, row.ry));
                EXPECT_EQ(t.scale, glm::vec3(0.001f));
                EXPECT_EQ(curveNumber(t.curve), row.curve);
                EXPECT_TRUE(t.altValues.isEmpty());
                EXPECT_EQ(t.observables.isEmpty(), nested.count(id) == 0);
                // The set spans all kinds of the layout, so a knob and a lamp may not share an id
                // either.
                EXPECT_TRUE(ids.insert(id).second) << "twice";
                // Kept by id so that the nested rows can be compared after the walk, when the row
                // they name has been seen whatever its place in the table.
                placed[id] = t;
            }
            for (const auto& [kind, count] : index)
                EXPECT_EQ(layout.objects.value(kind).size(), count) << static_cast<int>(kind);

            // Nested rows are copies of the finished rows they name.
            for (const auto& [owner, keys] : nested) {
                const Transform& t = placed.at(owner);
                ASSERT_EQ(t.observables.size(), static_cast<qsizetype>(keys.size())) << owner.toStdString();
                for (const auto& [key, follower] : keys) {
                    // A key the table lacks gives an empty list here, and the size check then
                    // stops the test before the first element is read.
                    const auto list = t.observables.value(key);
                    ASSERT_EQ(list.size(), 1) << key.toStdString();
                    EXPECT_EQ(list[0].id, follower);
                    EXPECT_EQ(list[0].position, placed.at(follower).position);
                    EXPECT_EQ(list[0].rotation, placed.at(follower).rotation);
                    EXPECT_EQ(list[0].scale, placed.at(follower).scale);
                }
            }
            // The Parrow JQ's one footswitch list stands under both kinds.
            if (model.type == PedalType3D::ParrowJQ) {
                // Both kinds must hold the three footswitches in the same order, because they are
                // compared index by index. The actuators themselves were already checked against
                // the rows above.
                const auto plain = layout.objects.value(K::footswitch);
                const auto actuators = layout.objects.value(K::footswitchActuator);
                ASSERT_EQ(plain.size(), 3);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(plain[i].id, actuators[i].id);
                    EXPECT_EQ(plain[i].position, actuators[i].position);
                    EXPECT_EQ(plain[i].rotation, actuators[i].rotation);
                }
            }
        }
    }
    // Literals stay the single floats the tables give.
    const auto jq = LayoutFactory3D().ParrowJQ();
    // Cap number 2 belongs to "TIME", the first of the seven knobs after the two encoders. These
    // values are written as numbers so that the check does not lean on the helpers that convert
    // millimetres and degrees.
    EXPECT_EQ(jq.objects.value(K::knobCap)[2].position.y, 51.449997f * 0.001f);
    EXPECT_EQ(jq.objects.value(K::knobCap)[0].rotation, glm::vec3(0.12077679f, -2.3561945f, 0));
    EXPECT_EQ(jq.objects.value(K::led)[0].rotation.x, 0.12077679f) << "the Parrow JQ's A_LED leans as the rest";
}

// Every id a table gives a parameter to names one of the virtual pedal's
// parameter models, but for the ones listed: the engine's model of the pedal
// lacks them (the LED states and some footswitches), and the part keeps the
// table's id.
TEST(ModelLayout, ParameterIdsAgainstTheVirtualPedals)
{
    for (const Model& model : models()) {
        SCOPED_TRACE(displayName(model.type));
        const ControlParameters parameters = parametersOf(model.device);
        // With no parameters at all, the check that no part has a parameter's name would pass
        // without testing anything, so an empty set stops the test.
        ASSERT_FALSE(parameters.isEmpty());
        // Compared as a whole with the model's unbound set, so the test fails both when a
        // parameter id loses its model and when a listed one gains one.
        std::set<std::string> missing;
        for (const Row& row : model.rows)
            if (row.names == Names::parameter && !parameters.contains(QString::fromStdString(row.name)))
                missing.insert(row.name);
        EXPECT_EQ(missing, model.unbound);
        for (const Row& row : model.rows) {
            if (row.names == Names::part) {
                // The other side of the rule: an id meant for a plain part must not happen to be a
                // parameter's name.
                EXPECT_FALSE(parameters.contains(QString::fromStdString(row.name))) << row.name;
            }
        }
    }
}

// Whether a state changed what the pedal shows decides whether the board draws a frame.
TEST(ModelLayout, APedalTellsWhetherAStateChangedWhatItShows)
{
    using State = QMap<QString, qint64>;
    // One pedal goes through all the steps, and each answer depends on the state the earlier steps
    // left. Moving or removing a step changes what the later ones must return.
    const auto pedal = Pedal3DFactory::createPedal(PedalType3D::ParrowJQ, 0x1802, parametersOf(DC::ParrowJQ));
    const struct {
        State state;
        bool changes;
    } steps[] = {
        {State{{"type", 3}, {"_type", 5}, {"dual", 1}}, true},
        {State{{"type", 3}, {"_type", 5}, {"dual", 1}}, false}, // announced again unchanged
        {State{{"type", 3}, {"_type", 5}, {"dual", 0}}, true},  // only the second engine goes
        {State{{"filter", 10}}, true},
        {State{{"filter", 10}}, false},
        {State{{"no such control", 4}}, false},
        {State{}, false},
    };
    for (const auto& step : steps)
        EXPECT_EQ(pedal->updateCurrentState(step.state), step.changes)
            << QStringList(step.state.keys()).join(',').toStdString();
}

TEST(ModelLayout, BuiltPedalsFollowTheirStates)
{
    using State = QMap<QString, qint64>;
    for (const auto& [type, device] :
         {std::pair{PedalType3D::Cendral, DC::Cendral}, std::pair{PedalType3D::Tessaly, DC::Tessaly}}) {
        // The effect type 4 lights the ring lamp "1012" and darkens the other eleven.
        SCOPED_TRACE(displayName(type));
        const auto pedal = Pedal3DFactory::createPedal(type, 1, parametersOf(device));
        // A different type goes in first, so the lamps are checked on a pedal that has already
        // shown another state and not on a freshly built one.
        pedal->updateCurrentState(State{{"19", 7}});
        pedal->updateCurrentState(State{{"19", 4}});
        for (int id = 1003; id <= 1014; ++id) {
            const auto lamp = std::dynamic_pointer_cast<RoundLed3D>(pedal->controls().value(QString::number(id)));
            ASSERT_TRUE(lamp) << id;
            EXPECT_EQ(lamp->isSelected(), id == 1012) << id;
        }
    }
    {
        // The Parrow JQ: "TYPE" lights its lamp, the second engine dims another while dual.
        const auto pedal = Pedal3DFactory::createPedal(PedalType3D::ParrowJQ, 0x1802, parametersOf(DC::ParrowJQ));
        const auto type = std::dynamic_pointer_cast<Knob3DEngine>(pedal->controls().value(QStringLiteral("TYPE")));
        ASSERT_TRUE(type);
        // Twelve values, 0 to 11, one for each key of the ring that follows this knob.
        EXPECT_EQ(type->minValue(), 0);
        EXPECT_EQ(type->maxValue(), 11);
        // These two have no parameter model in the virtual pedal, so no range can come from there.
        // The knobs must still exist, with 255 as their upper end.
        for (const char* id : {"FILTER", "GRIT"}) {
            const auto knob = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QLatin1String(id)));
            ASSERT_TRUE(knob) << id;
            EXPECT_EQ(knob->maxValue(), 255) << id;
        }
        const auto lamp = [&](int id) {
            return std::dynamic_pointer_cast<RoundLed3D>(pedal->controls().value(QString::number(id)));
        };
        // Type 3 leads to lamp (3 + 6) mod 12 = 9, id 1012. The second engine's type 5 leads to
        // lamp 11, id 1014, and that lamp is both lit and dimmed because dual is on.
        pedal->updateCurrentState(State{{"type", 3}, {"_type", 5}, {"dual", 1}});
        for (int id = 1003; id <= 1014; ++id) {
            ASSERT_TRUE(lamp(id)) << id;
            EXPECT_EQ(lamp(id)->isSelected(), id == 1012 || id == 1014) << id;
            EXPECT_EQ(lamp(id)->isSelected() && lamp(id)->isDimmed(), id == 1014) << id;
        }
        // The second type is still sent as 5, so only the change of dual can put lamp 1014 out.
        pedal->updateCurrentState(State{{"type", 3}, {"_type", 5}, {"dual", 0}});
        for (int id = 1003; id <= 1014; ++id)
            EXPECT_EQ(lamp(id)->isSelected(), id == 1012) << id;
        // The footswitches stand twice: a plain part, then the control.
        int footswitches = 0;
        // Counts the children by model name: three plain footswitches and three actuators make
        // six. The plain ones come from the layout's second list of the same rows.
        for (const auto& child : pedal->childs)
            footswitches += child->modelName == "Footswitch" ? 1 : 0;
        EXPECT_EQ(footswitches, 6);
        EXPECT_TRUE(pedal->controls().value(QStringLiteral("TAP")));
    }
    {
        // The Nimbrel's LED and its glow take colour 3.
        const auto pedal = Pedal3DFactory::createPedal(PedalType3D::Nimbrel, 0x1306, parametersOf(DC::Nimbrel));
        // State names are in lower case while the controls keep the table's spelling, so "4-stage
        // on led" has to reach "4-Stage ON LED". One state must drive both the lamp and its glow.
        pedal->updateCurrentState(State{{"4-stage on led", 3}});
        const auto led = pedal->controls().value(QStringLiteral("4-Stage ON LED"));
        const auto glow = pedal->controls().value(QStringLiteral("4-Stage ON LED GLOW"));
        ASSERT_TRUE(led && glow);
        EXPECT_EQ(led->getCurrentValue(), 3);
        EXPECT_EQ(glow->getCurrentValue(), 3);
        // The expected colour comes from the same function that describes a lit lamp, so a change
        // of palette does not break this test. What is tested is that both parts take the material
        // of value 3.
        const G3D::Material lit = litLampMaterial(3);
        ASSERT_TRUE(led->customMaterial && glow->customMaterial);
        EXPECT_EQ(led->customMaterial->emissionColor, lit.emissionColor);
        EXPECT_EQ(glow->customMaterial->emissionColor, lit.emissionColor);
        EXPECT_TRUE(glow->customMaterial->isGlowing);
        // The other lamp was not named in the state and must stay at 0.
        EXPECT_EQ(pedal->controls().value(QStringLiteral("6-Stage ON LED"))->getCurrentValue(), 0);
    }
    {
        const auto pedal = Pedal3DFactory::createPedal(PedalType3D::Quor, 0x1308, parametersOf(DC::Quor));
        const auto speed = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QStringLiteral("Speed")));
        ASSERT_TRUE(speed);
        // Turning the wrong way round is a property apart from the curve: the Quor's "Speed" row
        // expects no curve and yet its knob is inverted.
        EXPECT_TRUE(speed->controlInverted());
        EXPECT_FALSE(pedal->controls().contains(QStringLiteral("90"))) << "a nut is a plain part";
    }
    {
        const auto pedal = Pedal3DFactory::createPedal(PedalType3D::Tobb, 0x130A, parametersOf(DC::Tobb));
        const auto time = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QStringLiteral("Time")));
        ASSERT_TRUE(time);
        EXPECT_EQ(curveNumber(time->curve()), 3);
        EXPECT_FALSE(std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QStringLiteral("Time 2")))->curve());
        const auto type = pedal->controls().value(QStringLiteral("Type"));
        // "Type" must be built as a switch. The second check rules out a class that would answer
        // to both casts.
        EXPECT_TRUE(std::dynamic_pointer_cast<Toggle3D>(type));
        EXPECT_FALSE(std::dynamic_pointer_cast<Knob3D>(type));
    }
    {
        const auto pedal = Pedal3DFactory::createPedal(PedalType3D::Hathervane, 0x1313, parametersOf(DC::Hathervane));
        pedal->updateCurrentState(State{{"ensemble", 0}});
        const auto ensemble = pedal->controls().value(QStringLiteral("Ensemble"));
        ASSERT_TRUE(ensemble);
        // Value 0 tips the switch by 0.15 * pi, about 0.471 radians or 27 degrees, about z. A
        // small tolerance is allowed here, unlike for the table's own places.
        EXPECT_NEAR(ensemble->rotation().z, 0.15f * 3.1415927f, 1e-6);
    }
    {
        const auto parameters = parametersOf(DC::Dunmarch);
        const auto pedal = Pedal3DFactory::createPedal(PedalType3D::Dunmarch, 0x1309, parameters);
        const auto wow = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QStringLiteral("Wow & Flutter")));
        ASSERT_TRUE(wow);
        // The knob's range is compared with the virtual pedal's own parameter and not with written
        // numbers, so the test follows the parameter if its limits change.
        const auto model =
            std::dynamic_pointer_cast<ContinuousParameter>(parameters.value(QStringLiteral("Wow & Flutter")));
        ASSERT_TRUE(model) << "the pedal's own parameter";
        EXPECT_EQ(wow->maxValue(), model->upper());
        EXPECT_EQ(wow->minValue(), model->lower());
        pedal->updateCurrentState(State{{"wow & flutter", 77}});
        EXPECT_EQ(wow->getCurrentValue(), 77);
    }
}

// A dropped pedal of each model frees every node it was built with.
TEST(ModelLayout, DroppedPedalsFreeEveryNode)
{
    for (const Model& model : models()) {
        // Weak pointers watch the nodes without keeping them alive. Shared ones would hold every
        // node and make the test meaningless.
        std::vector<std::weak_ptr<G3D::ShapeObject>> nodes;
        {
            // The pedal lives only in this inner block, so its last owner in the test is gone
            // before the loop below looks. A node still alive then is held by a cycle or by some
            // owner outside the pedal.
            const auto pedal = Pedal3DFactory::createPedal(model.type, 1, parametersOf(model.device));
            nodes.push_back(pedal);
            for (const auto& child : pedal->childs)
                nodes.push_back(child);
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
            EXPECT_TRUE(nodes[i].expired()) << displayName(model.type) << " node " << i;
    }
}

namespace {

// One line of the fixture. The rotation stays as written until rotationOf reads it, and the scale
// is the final factor, not a multiple of 0.001 like the places.
struct FixtureRow {
    K kind;
    QString id;
    glm::vec3 mm;
    QString rotation;
    float scale;
    qint64 curve;
};

std::optional<K> kindNamed(const QString& name)
{
    // The position in this list is the number handed to makeControlType3D, so the names must stay
    // in the order of that numbering, and the loop's bound of 18 must match their count.
    static const char* names[] = {"knob",          "footswitch",
                                  "button",        "led",
                                  "ledbutton",     "encoder",
                                  "flatLed",       "sphereLed",
                                  "footswitchNut", "footswitchActuator",
                                  "segments",      "ledRound",
                                  "switchNut",     "switchActuator",
                                  "bigKnob",       "knobCap",
                                  "glow",          "altLabel"};
    for (int i = 0; i < 18; ++i)
        if (name == QLatin1String(names[i]))
            return makeControlType3D(i);
    return std::nullopt;
}

// The fixture's rows by model, in list order within each kind.
const std::map<QString, std::vector<FixtureRow>>& fixture()
{
    // A local static filled by a lambda called on the spot: the file is read once, on first use,
    // and all instances of the parameterised test share the result.
    static const std::map<QString, std::vector<FixtureRow>> rows = [] {
        std::map<QString, std::vector<FixtureRow>> read;
        QFile file(QStringLiteral(ORVEL_LAYOUT_FIXTURES_DIR "/model-layouts.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        while (!file.atEnd()) {
            // Takes off the newline that readLine keeps. The last line of the fixture needs its
            // newline as well, or the final digit of its curve column would be cut instead.
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
                continue;
            // Nine columns parted by tabs: model, kind, id, x, y, z, rotation, scale and curve.
            // Tabs are needed because ids such as "Lag Time Cap" contain spaces.
            const QStringList f = line.split(QLatin1Char('\t'));
            EXPECT_EQ(f.size(), 9) << line.toStdString();
            const auto kind = kindNamed(f[1]);
            EXPECT_TRUE(kind) << line.toStdString();
            read[f[0]].push_back({*kind,
                                  f[2],
                                  {f[3].toFloat(), f[4].toFloat(), f[5].toFloat()},
                                  f[6],
                                  f[7].toFloat(),
                                  f[8].toLongLong()});
        }
        return read;
    }();
    return rows;
}

// Turns the fixture's short forms into radians. "r" is a turn about y of 1.08333 * pi = 3.4033818,
// nearly 195 degrees, and "s" is one of pi / 6, or 30 degrees. Any form not known here counts as
// no rotation.
glm::vec3 rotationOf(const QString& written)
{
    if (written == QLatin1String("r"))
        return {0, 3.1415927f * 1.08333f, 0};
    if (written == QLatin1String("s"))
        return {0, 3.1415927f / 6, 0};
    if (written.startsWith(QLatin1String("deg:"))) {
        // The first piece is the word "deg", so the angles start at index 1: "deg:6.92:-135" gives
        // about 0.12077679 for x and -2.3561945 for y. The factor is a float so that the result
        // matches the table's exactly.
        const QStringList angles = written.split(QLatin1Char(':'));
        const float k = 3.1415927f / 180.0f;
        return {k * angles[1].toFloat(), k * angles[2].toFloat(), 0};
    }
    return glm::vec3(0);
}

struct TableModel {
    P type;
    const char* name;
    // freeId() calls a build makes.
    int ids;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableModel. Without it a failing instance would show the parameter as raw bytes.
void PrintTo(const TableModel& m, std::ostream* out) { *out << m.name; }

// Each label's id with the caption it shows for key "7". The table test and the test of built
// pedals both compare against it.
const std::map<QString, QString> parrowCaptions{{"AltLabel1", "TAPE AGE"},
                                                {"AltLabel2", "TAPE BIAS"},
                                                {"AltLabel3", "TAPE CRINKLE"},
                                                {"AltLabel4", "WOW & FLUTTER"}};

class ModelLayoutTable : public ::testing::TestWithParam<TableModel> {};

} // namespace

TEST_P(ModelLayoutTable, EveryRowAsTheTableGivesIt)
{
    const TableModel model = GetParam();
    // The lookup throws for an unknown name, so the name of each instance must be spelled as in
    // the first column of the fixture.
    const auto& rows = fixture().at(QString::fromLatin1(model.name));
    for (const int used : {0, 15}) {
        SCOPED_TRACE("ids handed out before: " + std::to_string(used));
        LayoutFactory3D factory;
        for (int i = 0; i < used; ++i)
            factory.freeId();
        const Layout<K> layout = factory.get(model.type);
        EXPECT_EQ(factory.freeId(), QString::number(1000 + used + model.ids)) << "the counter after the build";
        // Generated ids are written in the fixture as a fresh factory gives them.
        auto idOf = [&](const QString& written) {
            // A text that is not a number converts to 0, and fixed ids such as "19" or "100" stay
            // below 1000, so both pass through unchanged. With 15 ids used before, "1003" becomes
            // "1018".
            const int number = written.toInt();
            return model.ids && number >= 1000 ? QString::number(number + used) : written;
        };

        std::set<K> kinds;
        for (const FixtureRow& row : rows)
            kinds.insert(row.kind);
        for (const K kind : allCases<ControlType3D>)
            EXPECT_EQ(layout.objects.contains(kind), kinds.count(kind) == 1) << static_cast<int>(kind);

        std::map<K, qsizetype> index;
        std::set<QString> ids;
        for (const FixtureRow& row : rows) {
            const QList<Transform> list = layout.objects.value(row.kind);
            const qsizetype i = index[row.kind]++;
            ASSERT_LT(i, list.size()) << static_cast<int>(row.kind);
            const Transform& t = list[i];
            const QString id = idOf(row.id);
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(t.id, id);
            EXPECT_EQ(t.position, mult(row.mm, 0.001f));
            EXPECT_EQ(t.rotation, rotationOf(row.rotation));
            EXPECT_EQ(t.scale, glm::vec3(row.scale));
            EXPECT_EQ(curveNumber(t.curve), row.curve);
            // The only rows that carry nested rows: the selector of the effect type in each of the
            // two models with a ring. All other rows must have none.
            const bool leads = (model.type == P::CendralJQ && id == "Type") || (model.type == P::Parrow && id == "19");
            EXPECT_EQ(t.observables.isEmpty(), !leads);
            if (model.type == P::Parrow && row.kind == K::altLabel) {
                // Exactly one entry, so a caption given for another key would fail as well.
                EXPECT_EQ(t.altValues, (QMap<QString, QString>{{"7", parrowCaptions.at(id)}}));
            } else {
                EXPECT_TRUE(t.altValues.isEmpty());
            }
            // One id a placement, but for the Cendral JQ's footswitches, listed twice.
            if (!(model.type == P::CendralJQ && row.kind == K::footswitchActuator)) {
                EXPECT_TRUE(ids.insert(id).second) << "twice";
            }
        }
        for (const auto& [kind, count] : index)
            EXPECT_EQ(layout.objects.value(kind).size(), count) << static_cast<int>(kind);

        // Every nut stands where its footswitch does.
        const auto nuts = layout.objects.value(K::footswitchNut),
                   actuators = layout.objects.value(K::footswitchActuator);
        ASSERT_EQ(nuts.size(), actuators.size());
        // Paired by index, so the table must list the nuts in the same order as the footswitches.
        for (qsizetype i = 0; i < nuts.size(); ++i) {
            EXPECT_EQ(nuts[i].position, actuators[i].position);
            EXPECT_EQ(nuts[i].rotation, actuators[i].rotation);
            EXPECT_EQ(nuts[i].scale, actuators[i].scale);
        }

        // The ring follows the effect type: key k names ring lamp (k + 5) mod 12, a full copy of it.
        if (model.ids) {
            const auto ring = layout.objects.value(K::ledRound);
            const Transform selector = layout.objects.value(K::encoder)[0];
            // Twelve keys for the ring. The Parrow adds one for each of its four labels, which
            // makes 16.
            EXPECT_EQ(selector.observables.size(), model.type == P::Parrow ? 16 : 12);
            for (int k = 0; k < 12; ++k) {
                const auto list = selector.observables.value(QString::number(k));
                ASSERT_EQ(list.size(), 1);
                const Transform& lamp = ring[(k + 5) % 12];
                EXPECT_EQ(list[0].id, lamp.id);
                EXPECT_EQ(list[0].position, lamp.position);
                EXPECT_EQ(list[0].rotation, lamp.rotation);
                EXPECT_EQ(list[0].scale, lamp.scale);
                // The copies must be flat. A copy carrying rows of its own would nest the ring a
                // level deeper.
                EXPECT_TRUE(list[0].observables.isEmpty() && list[0].altValues.isEmpty());
            }
            // The same rule in numbers: key 0 gives lamp 5, id 1008; key 7 gives (7 + 5) mod 12 =
            // 0, id 1003; key 11 gives lamp 4, id 1007. Each moves up by the ids used before.
            EXPECT_EQ(selector.observables.value("0")[0].id, QString::number(1008 + used));
            EXPECT_EQ(selector.observables.value("7")[0].id, QString::number(1003 + used));
            EXPECT_EQ(selector.observables.value("11")[0].id, QString::number(1007 + used));
            EXPECT_TRUE(layout.objects.value(K::encoder)[1].observables.isEmpty());
            // The Parrow's labels follow it too, copied before their captions.
            if (model.type == P::Parrow) {
                for (const auto& label : layout.objects.value(K::altLabel)) {
                    // The label copies stand in the selector's map under their own ids, beside the
                    // number keys of the ring.
                    const auto list = selector.observables.value(label.id);
                    ASSERT_EQ(list.size(), 1);
                    EXPECT_EQ(list[0].id, label.id);
                    EXPECT_EQ(list[0].position, label.position);
                    EXPECT_TRUE(list[0].altValues.isEmpty());
                }
            }
        }
    }
    // A second build on the same factory takes the next fifteen ids.
    if (model.ids) {
        // The first build uses 1000 to 1014. In the second the nuts start at 1015 and the ring
        // runs from 1018 to 1029, so key 7, which names the ring's first lamp, gives 1018.
        LayoutFactory3D factory;
        factory.get(model.type);
        const Layout<K> second = factory.get(model.type);
        EXPECT_EQ(second.objects.value(K::footswitchNut)[0].id, QStringLiteral("1015"));
        EXPECT_EQ(second.objects.value(K::ledRound).last().id, QStringLiteral("1029"));
        EXPECT_EQ(second.objects.value(K::encoder)[0].observables.value("7")[0].id, QStringLiteral("1018"));
    }
}

// The number is the count of generated ids a build takes, and the test also reads it as whether
// the model has a ring. The last argument names the instances, and GoogleTest accepts only
// letters, digits and underscores there, each name once.
INSTANTIATE_TEST_SUITE_P(Models, ModelLayoutTable,
                         ::testing::Values(TableModel{P::CendralJQ, "CendralJQ", 15},
                                           TableModel{P::Parrow, "Parrow", 15}, TableModel{P::Ruvenna, "Ruvenna", 0},
                                           TableModel{P::Wexley, "Wexley", 0}, TableModel{P::Moorvale, "Moorvale", 0},
                                           TableModel{P::Osmuth, "Osmuth", 0}, TableModel{P::Lirra, "Lirra", 0}),
                         [](const ::testing::TestParamInfo<TableModel>& info) { return std::string(info.param.name); });

// The single floats the tables store, and the places that look odd but hold.
TEST(ModelLayouts, StoredFloatsAndKeptOddities)
{
    LayoutFactory3D factory;
    // Builds a new layout for each lookup and returns the first row with that id. A missing id is
    // recorded as a failure and an empty row is returned, so the remaining checks still run.
    auto row = [](P type, K kind, const char* id) {
        for (const auto& t : LayoutFactory3D().get(type).objects.value(kind))
            if (t.id == QLatin1String(id))
                return t;
        ADD_FAILURE() << id;
        return Transform(QString());
    };
    const auto jq = factory.get(P::CendralJQ);
    // These are the floats that come out of multiplying by 0.001, which is why the digits are not
    // neat: -71.6 mm is stored as -0.071600005.
    EXPECT_EQ(row(P::CendralJQ, K::knob, "Decay").position, glm::vec3(-0.071600005f, 0.051400006f, -0.0052300002f));
    // Every placement of the model leans by the same angle, its lamps and nuts included. Only x is
    // compared, because the caps are turned about y as well.
    for (const auto& list : jq.objects)
        for (const auto& t : list)
            EXPECT_EQ(t.rotation.x, 0.12077679f) << t.id.toStdString();
    for (const auto& cap : jq.objects.value(K::knobCap))
        EXPECT_EQ(cap.rotation, glm::vec3(0.12077679f, -2.3561945f, 0));
    EXPECT_EQ(row(P::CendralJQ, K::knobCap, "Type Cap").position.y, 45.01f * 0.001f);
    EXPECT_EQ(row(P::CendralJQ, K::knobCap, "Value Cap").position.y, 48.51f * 0.001f);
    EXPECT_EQ(row(P::CendralJQ, K::knobCap, "Mix Cap").position.y, 51.449997f * 0.001f);
    EXPECT_EQ(row(P::CendralJQ, K::led, "B_LED").position.x, -0.25f * 0.001f);
    EXPECT_EQ(row(P::CendralJQ, K::footswitch, "B").position.x, 0);

    // The Parrow leans less than the JQ models: 0.112922795 radians is 6.47 degrees, against their
    // 6.92.
    EXPECT_EQ(row(P::Parrow, K::led, "A_LED").rotation, glm::vec3(0.112922795f, 0, 0));
    // The cap stands 0.15 mm to the side of its knob in x, 9.15 against 9.0, and has to stay
    // there.
    EXPECT_EQ(row(P::Parrow, K::knobCap, "3 Cap").position.x, 0.0091502005f);
    EXPECT_EQ(row(P::Parrow, K::knob, "3").position.x, 0.009000001f);

    EXPECT_EQ(row(P::Ruvenna, K::footswitchActuator, "Bypass").position.y, 0.046000004f);
    EXPECT_EQ(row(P::Ruvenna, K::switchNut, "100").position.x, -0.018000001f);
    EXPECT_EQ(row(P::Ruvenna, K::switchNut, "100").rotation, glm::vec3(0, 0.5235988f, 0));
    EXPECT_EQ(row(P::Ruvenna, K::knob, "Spring").rotation, glm::vec3(0, 3.4033818f, 0));
    EXPECT_EQ(row(P::Ruvenna, K::knob, "Time").position.x, 0.00015337601f);

    // Both spellings must give the same float: the product 1.333 * 0.001 and the literal 0.001333.
    // The ordinary knob beside it keeps the plain 0.001.
    EXPECT_EQ(row(P::Wexley, K::bigKnob, "Mix").scale, glm::vec3(1.333f * 0.001f));
    EXPECT_EQ(row(P::Wexley, K::bigKnob, "Mix").scale, glm::vec3(0.001333f));
    EXPECT_EQ(row(P::Wexley, K::knob, "Decay").scale, glm::vec3(0.001f));
    // A curve belongs to the knob that is turned, and its cap must not carry one.
    EXPECT_FALSE(row(P::Lirra, K::knobCap, "Lag Time Cap").curve);

    // Lamps at height 0 under their glows; the Moorvale's glows keep other names than their lamps.
    for (const P type : {P::Wexley, P::Moorvale, P::Osmuth, P::Lirra}) {
        const auto layout = factory.get(type);
        for (qsizetype i = 0; i < 2; ++i) {
            // Lamp and glow are paired by their place in the two lists, so both lists must run in
            // the same order.
            const auto lamp = layout.objects.value(K::led)[i], glow = layout.objects.value(K::glow)[i];
            EXPECT_EQ(lamp.position, glm::vec3(glow.position.x, 0, glow.position.z));
            EXPECT_EQ(glow.position.y, 46.6f * 0.001f);
            // One comparison for both cases: the glow is named after its lamp in three of the
            // models, and in the Moorvale it must not be.
            EXPECT_EQ(glow.id == lamp.id + " GLOW", type != P::Moorvale) << glow.id.toStdString();
        }
    }
}

TEST(HalvornLayout, TheButtonRule)
{
    struct Case {
        qint64 index;
        float x;
        glm::vec3 position;
    };
    // Indices 0 to 3 stand in the back row at z = -26, and from 4 on the button stands in the row
    // at z = -2. Index 12 shows that there is no third row.
    const Case cases[] = {{0, -58, {-58, 2, -26}}, {1, -23, {-23, 2, -26}},    {2, 23, {23, 2, -26}},
                          {3, 53, {53, 2, -26}},   {4, -58, {-58, 2, -2}},     {5, 8, {8, 2, -2}},
                          {6, 41, {41, 2, -2}},    {7, 56.6f, {56.6f, 2, -2}}, {12, 1, {1, 2, -2}}};
    for (const Case& c : cases)
        EXPECT_EQ(LayoutFactory3D::buttonPosition(c.index, c.x, -26, -2, 0, 2), c.position) << c.index;
    // The fifth argument is added to x, 5 + 1.5 = 6.5, and the last one is the height. The cases
    // above pass 0 as the offset and so do not show it.
    EXPECT_EQ(LayoutFactory3D::buttonPosition(0, 5, -26, -2, 1.5f, 3), glm::vec3(6.5f, 3, -26));
    // The Halvorn's buttons stand as the rule places them.
    const auto buttons = LayoutFactory3D().get(P::Halvorn).objects.value(K::button);
    ASSERT_EQ(buttons.size(), 8);
    // The first eight cases double as the Halvorn's real buttons, so their order and x values must
    // stay those of the table. The ninth case only tests the rule.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[i].position, mult(cases[i].position, 0.001f)) << i;
}

// Pedals built from the tables with the parameters of each model's virtual pedal.
TEST(ModelLayouts, BuiltWithTheirVirtualPedals)
{
    {
        const auto jq = virtualpedal::virtualPedal(DC::CendralJQ);
        ASSERT_FALSE(jq.parameters.isEmpty());
        struct Case {
            QMap<QString, qint64> state;
            std::map<int, qint64> lit;
        };
        // Type 3 gives ring lamp (3 + 5) mod 12 = 8, id 1011, and the second type 7 gives lamp 0,
        // id 1003. In the last case dual is on but no second type is sent, and no second lamp may
        // light.
        const Case cases[] = {
            {{{"type", 3}, {"_type", 7}, {"dual", 1}}, {{1011, 1}, {1003, 2}}},
            {{{"type", 3}, {"_type", 7}, {"dual", 0}}, {{1011, 1}}},
            {{{"type", 3}, {"dual", 1}}, {{1011, 1}}},
        };
        for (const Case& c : cases) {
            // A new pedal for each case, so that a second type sent in one case cannot linger into
            // the next.
            const auto pedal = Pedal3DFactory::createPedal(P::CendralJQ, 20, jq.parameters);
            pedal->updateCurrentState(c.state);
            // State 1 lights a ring lamp, state 2 lights it dimmed (the second engine).
            for (int id = 1003; id <= 1014; ++id) {
                const auto lamp = std::dynamic_pointer_cast<RoundLed3D>(pedal->controls().value(QString::number(id)));
                ASSERT_TRUE(lamp) << id;
                const qint64 state = c.lit.count(id) ? c.lit.at(id) : 0;
                // The value is 1 for a full and for a dimmed lamp alike. Only isDimmed tells the
                // two apart.
                EXPECT_EQ(lamp->getCurrentValue(), state == 0 ? 0 : 1) << id;
                EXPECT_EQ(lamp->isSelected(), state != 0) << id;
                EXPECT_EQ(lamp->isDimmed(), state == 2) << id;
            }
        }
    }
    {
        const auto parrow = Pedal3DFactory::createPedal(P::Parrow, 1, virtualpedal::parametersOf(DC::Parrow));
        for (const auto& [id, caption] : parrowCaptions)
            EXPECT_EQ(parrow->controls().value(id)->altValues(), (QMap<QString, QString>{{"7", caption}}))
                << id.toStdString();
    }
    {
        const auto wexley = Pedal3DFactory::createPedal(P::Wexley, 1, virtualpedal::parametersOf(DC::Wexley));
        const auto speed = std::dynamic_pointer_cast<Knob3D>(wexley->controls().value("Speed"));
        ASSERT_TRUE(speed);
        EXPECT_TRUE(speed->controlInverted());
        EXPECT_EQ(curveNumber(speed->curve()), 2);
        // The counterpart: another knob of the same pedal turns the usual way, so the inversion
        // belongs to "Speed" and not to the model.
        EXPECT_FALSE(std::dynamic_pointer_cast<Knob3D>(wexley->controls().value("Decay"))->controlInverted());
    }
    {
        const auto osmuth = Pedal3DFactory::createPedal(P::Osmuth, 1, virtualpedal::parametersOf(DC::Osmuth));
        const auto cab = std::dynamic_pointer_cast<Toggle3D>(osmuth->controls().value("Cab"));
        ASSERT_TRUE(cab);
        EXPECT_EQ(cab->maxValue(), 2);
        // The value sent, 4, lies above the switch's maximum of 2, and the switch must end at
        // position 1. It does not simply keep the number it receives.
        osmuth->updateCurrentState({{"cab", 4}});
        EXPECT_EQ(cab->getCurrentValue(), 1);
    }
}
