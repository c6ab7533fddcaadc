// The 3D controls' values and looks, without a GPU: nodes that are never loaded.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/AltLabel3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Footswitch.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/KnobValueIndicator3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/LedButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/RoundLed3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SquareButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Pedal3DObject.h"

#include "SystemLayer/AppSettings.h"

#include "Editor/EditorFactoryStrategies.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using G3D::CustomMaterialLib;
using G3D::Material;

namespace {

// A float, so that expected angles are worked out in single precision like the rotations they are
// compared with.
constexpr float Pi = 3.1415927f;

// A follower that keeps every value it is given.
class Recorder : public Control3DObject {
public:
    explicit Recorder(const char* id = "") : Control3DObject("rec") { setControlId(QString::fromLatin1(id)); }
    // Stores the value, so that currentValue() gives the latest one, and logs the call with both
    // flags. It does not call the base version, so nothing is passed on from there to followers of
    // its own.
    void setCurrentValue(qint64 value, bool fromObserved, bool flag) override
    {
        setCurrentValueField(value);
        calls.push_back({value, fromObserved, flag});
    }
    struct Call {
        qint64 value;
        bool fromObserved;
        bool flag;
    };
    std::vector<Call> calls;
};

std::shared_ptr<Recorder> recorder(const char* id = "") { return std::make_shared<Recorder>(id); }

// Builds a control and gives it its id in one step. The id has to be there before values are set,
// since some controls, such as the toggles below, choose their behaviour by it.
template <typename T, typename... Args>
std::shared_ptr<T> named(const char* id, Args&&... args)
{
    auto control = std::make_shared<T>(std::forward<Args>(args)...);
    control->setControlId(QString::fromLatin1(id));
    return control;
}

// Materials compared field by field, so that a failure names the field.
void expectMaterial(const Material& actual, const Material& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.isLit, expected.isLit);
    EXPECT_EQ(actual.useBaseTexture, expected.useBaseTexture);
    EXPECT_EQ(actual.color, expected.color);
    EXPECT_EQ(actual.roughness, expected.roughness);
    EXPECT_EQ(actual.specularTint, expected.specularTint);
    EXPECT_NEAR(actual.emissionColor.x, expected.emissionColor.x, 1e-6);
    EXPECT_NEAR(actual.emissionColor.y, expected.emissionColor.y, 1e-6);
    EXPECT_NEAR(actual.emissionColor.z, expected.emissionColor.z, 1e-6);
    EXPECT_EQ(actual.isEmit, expected.isEmit);
    EXPECT_EQ(actual.isGlowing, expected.isGlowing);
    // Compares the materials as a whole, so that a difference in a field not listed above still
    // fails if operator== looks at it.
    EXPECT_TRUE(actual == expected);
}

// The lit lamp material with its emission colour replaced. Channels are given from 0 to 255 and
// scaled to 0 to 1, so 0xCD, which is 205, becomes about 0.804.
Material litWith(float r, float g, float b)
{
    Material m = CustomMaterialLib::greenLightMat();
    m.emissionColor = {r / 255, g / 255, b / 255};
    return m;
}

} // namespace

TEST(Control3DObservables, DefaultAndChoiceRules)
{
    struct Case {
        const char* what;
        // Picks the controller: a square button follows the choice rule, a footswitch the default
        // rule, which hands every follower the plain value.
        bool choice;
        float value;
        // A second chosen value; -1 stands for none.
        float value2;
        std::vector<const char*> keys;
        std::vector<qint64> expected; // per key; -9 for untouched
    };
    // Under the choice rule a follower gets 1 if its key equals the value, 2 if it equals the
    // second value, and 0 otherwise. With value 1 and second value 3, the keys 1, 3 and 5 get 1, 2
    // and 0. If both values are equal the first match wins, giving 1. Keys are compared as
    // numbers, so "1.0" matches 1, while "x" matches nothing. The indicator's key is left out
    // under both rules.
    const std::vector<Case> cases{
        {"default rule skips the indicator", false, 7, -1, {"0", "KnobValueIndicator"}, {7, -9}},
        {"choice: value 2 of 0 1 2", true, 2, -1, {"0", "1", "2"}, {0, 0, 1}},
        {"choice: value 1 second 3", true, 1, 3, {"1", "3", "5"}, {1, 2, 0}},
        {"choice: both values equal", true, 1, 1, {"1", "2"}, {1, 0}},
        {"choice: 1.0 matches 1", true, 1, -1, {"1.0", "x"}, {1, 0}},
        {"choice: the indicator key is skipped", true, 0, -1, {"0", "KnobValueIndicator"}, {1, -9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<Control3DObject> controller;
        if (c.choice)
            controller = std::make_shared<SquareButton3D>("b", 5);
        else
            controller = std::make_shared<Footswitch>("f", 1);
        std::vector<std::shared_ptr<Recorder>> followers;
        for (const char* key : c.keys) {
            followers.push_back(recorder());
            controller->addObserver(QString::fromLatin1(key), followers.back());
        }
        // The flag is handed through to the followers unchanged, while fromObserved is true for
        // them because the value reaches them through another control.
        controller->updateObservables(c.value, c.value2, true);
        for (std::size_t i = 0; i < followers.size(); ++i) {
            // An untouched follower must have had no call at all, which differs from being given
            // 0.
            if (c.expected[i] == -9) {
                EXPECT_TRUE(followers[i]->calls.empty()) << c.keys[i];
                continue;
            }
            ASSERT_EQ(followers[i]->calls.size(), 1u) << c.keys[i];
            EXPECT_EQ(followers[i]->calls[0].value, c.expected[i]) << c.keys[i];
            EXPECT_TRUE(followers[i]->calls[0].fromObserved);
            EXPECT_TRUE(followers[i]->calls[0].flag);
        }
    }
}

TEST(Control3DObservables, EmptyListsTruncationAndKeyOrder)
{
    // Nothing to do without followers, in either style.
    SquareButton3D button("b", 2);
    button.updateObservables(1, -1, false);
    Footswitch footswitch("f", 1);
    footswitch.updateObservables(1, -1, false);

    const auto follower = recorder();
    // The float is cut to a whole number, so 2.9 arrives as 2 and not as 3.
    follower->valueUpdated(2.9f, false);
    ASSERT_EQ(follower->calls.size(), 1u);
    EXPECT_EQ(follower->calls[0].value, 2);
    EXPECT_TRUE(follower->calls[0].fromObserved);

    // Keys go in ascending text order: a follower under "0" and "2" ends with the state of "2".
    const auto both = recorder();
    auto engine = std::make_shared<SquareButton3D>("b", 2);
    // Added in the opposite order on purpose. For value 0 the key "0" gives 1 and the key "2"
    // gives 0; going by the order of adding would leave the follower at 1.
    engine->addObserver(QStringLiteral("2"), both);
    engine->addObserver(QStringLiteral("0"), both);
    engine->setCurrentValue(0, false, false);
    ASSERT_EQ(both->calls.size(), 2u);
    EXPECT_EQ(both->calls[0].value, 1);
    EXPECT_EQ(both->currentValue(), 0);

    // Equality and hashing go by id alone.
    const auto a = recorder("Speed"), b = recorder("Speed");
    // Gives the two controls different values, which must count neither for equality nor for the
    // hash.
    b->setCurrentValue(3, false, false);
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(std::hash<Control3DObject>{}(*a), std::hash<Control3DObject>{}(*b));
}

TEST(Knob3D, ClampsTurnsAndInverts)
{
    Knob3D knob(0, 10, "HalvornKnob");
    knob.rotationOffset.y = 0.25f;
    knob.setCurrentValue(15, false, false);
    EXPECT_EQ(knob.getCurrentValue(), 10);
    // 15 is clamped to 10, the top of the range. There the angle is only the base of 1.3633332 pi
    // plus the knob's own offset, with nothing of the sweep added.
    EXPECT_FLOAT_EQ(knob.rotation().y, Pi * 1.3633332f + 0.25f);
    knob.setCurrentValue(-3, false, false);
    EXPECT_EQ(knob.getCurrentValue(), 0);
    knob.setCurrentValue(5, false, false);
    // The angle falls as the value rises. 5 in 0 to 10 is half the travel, so half the sweep of
    // 1.253333 pi is added to the base.
    EXPECT_FLOAT_EQ(knob.rotation().y, Pi * 1.253333f * 0.5f + Pi * 1.3633332f + 0.25f);

    Knob3D inverted(0, 10, "HalvornKnob");
    inverted.setIsInverted(true);
    inverted.rotationOffset.y = 0.25f;
    inverted.setCurrentValue(0, false, false);
    // Inverting swaps the ends: value 0 now takes the angle that 10 has on the plain knob.
    EXPECT_FLOAT_EQ(inverted.rotation().y, Pi * 1.3633332f + 0.25f);

    // The turn leaves x and z alone, and the knob's followers get its value.
    Knob3D tilted(0, 100, "HalvornKnob");
    tilted.setRotation({0.3f, 0, 0.1f});
    const auto follower = recorder();
    tilted.addObserver(QStringLiteral("0"), follower);
    tilted.setCurrentValue(140, false, false);
    EXPECT_FLOAT_EQ(tilted.rotation().x, 0.3f);
    EXPECT_FLOAT_EQ(tilted.rotation().z, 0.1f);
    ASSERT_EQ(follower->calls.size(), 1u);
    // Followers get the clamped value, not the 140 that was asked for.
    EXPECT_EQ(follower->calls[0].value, 100);

    // An empty range: travel 0, a finite angle; a range below its minimum takes the minimum.
    Knob3D single(4, 4, "HalvornKnob");
    single.setCurrentValue(9, false, false);
    EXPECT_EQ(single.getCurrentValue(), 4);
    // With equal ends the share of the range would be 0 divided by 0; the travel is fixed at 0 so
    // that no invalid angle reaches the rotation.
    EXPECT_FLOAT_EQ(single.travel(4), 0);
    Knob3D none(0, -1, "HalvornKnob");
    none.setCurrentValue(5, false, false);
    EXPECT_EQ(none.getCurrentValue(), 0);
    EXPECT_TRUE(std::isfinite(none.rotation().y));
}

// A knob given the engine's mapping of its parameter turns along it: its
// scale is the mapping's range, its travel where its value's position lies on
// that scale, to the nearest position. Without one, each value is a position.
TEST(Knob3D, ACurvedKnobTurnsAlongItsMapping)
{
    const auto lag = std::make_shared<LirraLagTimeMappingStrategy>();
    const auto speed = std::make_shared<WexleySpeedMappingStrategy>();
    const auto time = std::make_shared<TobbTimeMappingStrategy>();
    struct Case {
        const char* what;
        std::shared_ptr<const IValueMappingStrategy> curve;
        qint64 value;
        float travel;
    };
    // Each row gives a parameter value and the share of the scale where the knob must stand. Speed
    // runs backwards: 891 lies at the start and 99 at the end. A value of 2^40 must reach the end,
    // whereas its low 32 bits alone are 0 and would put the knob at the start. The time curve
    // steps back slightly between 1030 and 1031, from 221 to about 220 of 255, so travel does not
    // always grow with the value.
    const std::vector<Case> cases{
        {"lag time, below the first entry", lag, 20, 0},
        {"lag time, the first entry", lag, 107, 0},
        {"lag time, the thirteenth entry", lag, 1025, 0.6f},
        {"lag time, the range's end", lag, 49999, 1},
        {"lag time, a value past 32 bits", lag, qint64(1) << 40, 1},
        {"speed, slowest", speed, 891, 0},
        {"speed, the bend", speed, 222, 0.5f},
        {"speed, fastest", speed, 99, 1},
        {"time, the first bend", time, 90, 33.0f / 255},
        {"time, 1030 ms", time, 1030, 221.0f / 255},
        {"time, 1031 ms: the last stretch starts lower", time, 1031, 220.06f / 255},
        {"time, the range's end, which the curve puts past it", time, 1600, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This wide range must not matter once a curve is set: the scale then comes from the
        // curve, as the check of positionRange() shows.
        Knob3D knob(0, 100000, "HalvornKnob");
        knob.setCurve(c.curve);
        const auto range = c.curve->getRange(-1);
        EXPECT_EQ(knob.positionRange(), (std::pair<qint64, qint64>(range.first, range.second)));
        // The absolute value keeps the tolerance positive even for a range that is given from high
        // to low.
        const double span = std::abs(static_cast<double>(range.second) - range.first);
        // The knob stands on whole positions, so its travel may differ from the exact share by
        // half a position. On a span of 255 that is about 0.002.
        EXPECT_NEAR(knob.travel(c.value), c.travel, 0.5 / span + 1e-6);
    }

    // The travel is clamped to the scale; an even knob's scale is its range.
    Knob3D lagKnob(1, 49999, "HalvornKnob");
    lagKnob.setCurve(lag);
    EXPECT_EQ(lagKnob.positionAtTravel(-0.5f), 1);
    // Half of the way from 1 to 49999 is 1 + 0.5 * 49998 = 25000. Travels of -0.5 and 2 stop at
    // the two ends.
    EXPECT_EQ(lagKnob.positionAtTravel(0.5f), 25000);
    EXPECT_EQ(lagKnob.positionAtTravel(2), 49999);
    Knob3D even(10, 20, "HalvornKnob");
    EXPECT_EQ(even.positionRange(), (std::pair<qint64, qint64>(10, 20)));
    // Without a curve, value and position are the same number in both directions, and travel is
    // the plain share: (15 - 10) / (20 - 10) = 0.5.
    EXPECT_EQ(even.positionOf(14), 14);
    EXPECT_EQ(even.valueAt(17), 17);
    EXPECT_FLOAT_EQ(even.travel(15), 0.5f);
}

TEST(Knob3DEngine, WrapsAndLightsByChoice)
{
    struct W {
        qint64 value, min, max, expected;
    };
    // From 0 to 11 there are 12 places, so 12 becomes 0, 25 becomes 1 and -1 becomes 11. The
    // remainder must come out non-negative even for the smallest 64-bit number: 2^63 leaves 8 on
    // division by 12, so its negative lands on 12 - 8 = 4. A range whose maximum lies below its
    // minimum has no places, and the result is the minimum.
    const std::vector<W> wraps{
        {12, 0, 11, 0},
        {-1, 0, 11, 11},
        {25, 0, 11, 1},
        {qint64(1) << 62, 0, 11, 4},
        {12, 1, 11, 12},
        {5, 0, -1, 0},
        {7, 3, -5, 3},
        {std::numeric_limits<qint64>::min(), 0, 11, 4},
        {std::numeric_limits<qint64>::max(), 0, std::numeric_limits<qint64>::max() - 1, 0},
    };
    for (const auto& w : wraps)
        EXPECT_EQ(Knob3DEngine::wrap(w.value, w.min, w.max), w.expected)
            << w.value << " in " << w.min << "..." << w.max;

    auto engine = named<Knob3DEngine>("Type", 0, 11, "LegacyEncoder");
    std::vector<std::shared_ptr<RoundLed3D>> ring;
    for (int i = 0; i < 12; ++i) {
        ring.push_back(std::make_shared<RoundLed3D>("Legacy_ledType"));
        // Each lamp's key is the choice it stands for, so the engine lights the ring through the
        // choice rule.
        engine->addObserver(QString::number(i), ring.back());
    }
    const auto counter = recorder();
    // A second follower under the same key as lamp 3; it counts how often the engine sends values
    // out.
    engine->addObserver(QStringLiteral("3"), counter);

    engine->setCurrentValue(12, false, false);
    EXPECT_EQ(engine->getCurrentValue(), 0);
    engine->setCurrentValue(25, false, false);
    EXPECT_EQ(engine->getCurrentValue(), 1);
    engine->setCurrentValue(-1, false, false);
    EXPECT_EQ(engine->getCurrentValue(), 11);

    engine->setCurrentValue(3, false, false);
    const auto calls = counter->calls.size();
    // The engine compares the pair of first and second value with the last one sent. Nothing has
    // changed, so no follower is called.
    engine->setCurrentValue(3, false, false);
    EXPECT_EQ(counter->calls.size(), calls) << "the same pair twice does nothing";
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ring[static_cast<std::size_t>(i)]->isSelected(), i == 3) << i;

    engine->setCurrentValue2(7);
    // The first value is still 3, but the pair is now 3 and 7 instead of 3 and none, so the lamps
    // are set again.
    engine->setCurrentValue(3, false, false);
    EXPECT_GT(counter->calls.size(), calls) << "a new second value relights";
    for (int i = 0; i < 12; ++i) {
        const auto& led = *ring[static_cast<std::size_t>(i)];
        // Lamp 3 receives 1 and is fully lit. Lamp 7 receives 2, which counts as selected and
        // dimmed. The other ten receive 0.
        EXPECT_EQ(led.isSelected(), i == 3 || i == 7) << i;
        EXPECT_EQ(led.isDimmed(), i == 7) << i;
    }
    EXPECT_EQ(counter->currentValue(), 1);

    // An empty choice list (0 to -1) settles at once on the minimum.
    Knob3DEngine empty(0, -1, "LegacyEncoder");
    empty.setCurrentValue(qint64(1) << 62, false, false);
    EXPECT_EQ(empty.getCurrentValue(), 0);
}

namespace {

// Settings of their own in a temporary folder, with the presentation style given.
class StyleSettings {
public:
    StyleSettings()
    {
        // Acts on QSettings objects created afterwards, so it has to come before the first one is
        // opened.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();
    }
    void set(PedalPresentationStyle style) { AppSettings::centralPanel::savePedalPresentationStyle(style); }

private:
    // The folder lives as long as this object and is removed with it, so a test must keep the
    // object until its last use of the settings.
    QTemporaryDir dir;
};

} // namespace

TEST(KnobValueIndicator3D, ProgressColoursAndTarget)
{
    StyleSettings settings;
    KnobValueIndicator3D ring("KnobValueIndicator2");
    // Colours and angles are emptied first, so the values checked below must have been filled in
    // by setting the value.
    ring.colors = {};
    ring.angles = {};
    ring.setCurrentValue(64, false, false);
    // Without a range of its own the ring measures against 255.
    EXPECT_FLOAT_EQ(ring.progress.progressValue, 64.0f / 255);
    // With no knob to surround, the ring is parked far off at x = -1000.
    EXPECT_EQ(ring.position(), glm::vec3(-1000, 0, 0));
    EXPECT_EQ(ring.colors.progressForegroundColor, glm::vec4(0, 0.74f, 0.94f, 1));
    EXPECT_EQ(ring.colors.progressBackgroundColor, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(ring.angles.startAngle, 118);
    EXPECT_EQ(ring.angles.rotationAngle, 304);

    ring.setMinMax(20, 120);
    ring.setCurrentValue(70, false, false);
    EXPECT_FLOAT_EQ(ring.progress.progressValue, 0.5f);
    ring.setCurrentValue(150, false, false);
    // Progress is not clamped: 150 in 20 to 120 gives 130 / 100 = 1.3.
    EXPECT_FLOAT_EQ(ring.progress.progressValue, 1.3f);
    ring.setMinMax(5, 5);
    ring.setCurrentValue(9, false, false);
    // Equal ends give 0 instead of a division by zero.
    EXPECT_EQ(ring.progress.progressValue, 0);

    struct Case {
        const char* mesh;
        float xScale;
        PedalPresentationStyle style;
        float radius, scale, lift;
    };
    // The radius depends on the knob's mesh, and for 7AngleKnob2 also on its x scale and the
    // style: only the scale of 0.001 in the single style gets 0.34, the other three rows 0.425.
    // Showing all pedals halves both the ring's scale and its lift above the knob.
    const std::vector<Case> cases{
        {"7AngleKnob2", 0.0012f, PedalPresentationStyle::single, 0.425f, 0.001f, 0.00001f},
        {"7AngleKnob2", 0.0012f, PedalPresentationStyle::allPedals, 0.425f, 0.0005f, 0.000005f},
        {"7AngleKnob2", 0.001f, PedalPresentationStyle::single, 0.34f, 0.001f, 0.00001f},
        {"7AngleKnob2", 0.001f, PedalPresentationStyle::allPedals, 0.425f, 0.0005f, 0.000005f},
        {"RuvennaKnob", 0.001f, PedalPresentationStyle::single, 0.37f, 0.001f, 0.00001f},
        {"HalvornKnob", 0.001f, PedalPresentationStyle::none, 0.3f, 0.001f, 0.00001f},
        {"LegacyKnob", 0.001f, PedalPresentationStyle::single, 0.3f, 0.001f, 0.00001f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + " " + std::to_string(c.xScale) + " style " +
                     std::to_string(static_cast<int>(c.style)));
        // The indicator reads the style from the settings, so it is saved before the indicator is
        // made and updated.
        settings.set(c.style);
        auto knob = std::make_shared<Knob3D>(0, 10, c.mesh);
        knob->setScale({c.xScale, 0.001f, 0.001f});
        knob->setPosition({0.1f, 0.05f, -0.02f});
        KnobValueIndicator3D indicator("KnobValueIndicator2");
        indicator.setControlShapeObject(knob);
        // Setting the knob only remembers it; radius, scale and place are checked after this call.
        // The ring takes the knob's x and z and sits higher by the lift, for example at 0.05 +
        // 0.00001.
        indicator.update();
        EXPECT_FLOAT_EQ(indicator.angles.outerRadius, c.radius);
        EXPECT_EQ(indicator.scale(), glm::vec3(c.scale));
        EXPECT_FLOAT_EQ(indicator.position().x, 0.1f);
        EXPECT_FLOAT_EQ(indicator.position().y, 0.05f + c.lift);
        EXPECT_FLOAT_EQ(indicator.position().z, -0.02f);
    }

    // The tilt is copied, the turn is not; an equal tilt leaves the rotation alone.
    auto knob = std::make_shared<Knob3D>(0, 10, "HalvornKnob");
    knob->setRotation({0.2f, 1.5f, 0});
    KnobValueIndicator3D indicator("KnobValueIndicator2");
    indicator.setControlShapeObject(knob);
    indicator.update();
    EXPECT_EQ(indicator.rotation(), glm::vec3(0.2f, 0, 0));
    indicator.setRotation({0.2f, 0.7f, 0});
    // The x tilt already equals the knob's 0.2, so the update writes no rotation and the 0.7 about
    // y stays. Writing it would have reset y to 0, as the first update did.
    indicator.update();
    EXPECT_EQ(indicator.rotation(), glm::vec3(0.2f, 0.7f, 0));
    indicator.unsetControlShapeObject();
    indicator.update();
    EXPECT_EQ(indicator.position(), glm::vec3(-1000, 0, 0));

    // A knob on a pedal records its id under the pedal's id.
    auto pedal = std::make_shared<Pedal3DObject>("BigPedalTop", 77, PedalType3D::Halvorn);
    auto onPedal = named<Knob3D>("Depth", 0, 10, "HalvornKnob");
    // The indicator finds the pedal through this link; the knobs used before had none.
    onPedal->parent = pedal;
    indicator.setControlShapeObject(onPedal);
    indicator.update();
    EXPECT_EQ(indicator.lastSelectedControlId().value(77), QStringLiteral("Depth"));

    // The body's colours wait for the next update.
    indicator.setPedalType3D(PedalType3D::Osmuth);
    EXPECT_EQ(indicator.foregroundColor(), glm::vec4(235.0f / 255, 205.0f / 255, 87.0f / 255, 1));
    EXPECT_EQ(indicator.backgroundColor(), glm::vec4(0.2157f, 0.2157f, 0.2157f, 0.5f));
    EXPECT_EQ(indicator.colors.progressBackgroundColor, glm::vec4(1, 1, 1, 1));
    indicator.update();
    EXPECT_EQ(indicator.colors.progressBackgroundColor, glm::vec4(0.2157f, 0.2157f, 0.2157f, 0.5f));
    // Answers for the type passed in, whatever body the indicator is set to at the moment.
    EXPECT_EQ(indicator.getBackgroundColor(PedalType3D::Ruvenna), glm::vec4(0.2784f, 0.2784f, 0.2784f, 0.25f));
    EXPECT_EQ(indicator.getBackgroundColor(PedalType3D::Halvorn), glm::vec4(0, 0, 0, 0.35f));
}

TEST(Lamp3D, LedGlowAndLedButtonLooks)
{
    const Material dark = CustomMaterialLib::greenLightDisabled();
    struct Case {
        qint64 value;
        Material expected;
        const char* what;
    };
    // Unknown numbers differ from dark ones: 11 gives the lit material with a black emission,
    // while 0 and -1 give the disabled material. 2^32 + 3 must count as unknown too; cut to 32
    // bits it would be 3 and shine green.
    const std::vector<Case> leds{
        {0, dark, "0 is dark"},
        {3, litWith(0x0D, 0xCD, 0x20), "3 is green"},
        {-1, dark, "-1 is dark"},
        {11, litWith(0, 0, 0), "11 has no colour"},
        {(qint64(1) << 32) + 3, litWith(0, 0, 0), "2^32 + 3 is not narrowed to 3"},
        {1, litWith(0x00, 0xFF, 0xE0), "1 is aqua"},
        {10, litWith(0xFB, 0xFF, 0x39), "10 is yellow"},
    };
    for (const auto& c : leds) {
        Led3D led("Halvorn_GreenLamp");
        led.setCurrentValue(c.value, false, false);
        // The value is kept as given, even if there is no colour for it.
        EXPECT_EQ(led.getCurrentValue(), c.value);
        ASSERT_TRUE(led.customMaterial);
        expectMaterial(*led.customMaterial, c.expected, c.what);
    }

    Glow3D glow("Glow");
    glow.setCurrentValue(0, false, false);
    // At 0 a glow has black emission but keeps its glowing mark, unlike a lamp, which changes to
    // the disabled material.
    EXPECT_EQ(glow.material.emissionColor, G3D::Float3(0, 0, 0));
    EXPECT_TRUE(glow.material.isGlowing);
    ASSERT_TRUE(glow.customMaterial);
    EXPECT_TRUE(*glow.customMaterial == glow.material);
    glow.setCurrentValue(6, false, false);
    Material red = litWith(0xFF, 0x0C, 0x0C);
    // litWith() builds a lamp's material, which is not marked as glowing, so the mark is added for
    // the comparison.
    red.isGlowing = true;
    expectMaterial(*glow.customMaterial, red, "a lit glow");

    // The store itself redraws, whichever path stores.
    Led3D led("Halvorn_GreenLamp");
    led.setCurrentValueField(2);
    expectMaterial(*led.customMaterial, litWith(0x05, 0x00, 0xFF), "stored directly");

    LedButton3D button("Halvorn_ButtonLamp");
    // A short press switches between 0 and 3, and the lamp follows at once.
    button.singleTouch();
    EXPECT_EQ(button.getCurrentValue(), 3);
    expectMaterial(*button.customMaterial, litWith(0x0D, 0xCD, 0x20), "short press lights");
    button.singleTouch();
    EXPECT_EQ(button.getCurrentValue(), 0);
    expectMaterial(*button.customMaterial, dark, "second short press");
    button.setCurrentValue(3, false, false);
    // A long press on 3 goes on to 4 instead of switching off; only a second one, from 4, leads
    // back to 0.
    button.longTouch();
    EXPECT_EQ(button.getCurrentValue(), 4);
    button.longTouch();
    EXPECT_EQ(button.getCurrentValue(), 0);
    button.setCurrentValue(1, false, false);
    expectMaterial(*button.customMaterial, dark, "1 is dark on a button");
    // A short press on 1 gives 0 and not 3: the button looks at the stored value being non-zero,
    // not at the lamp being dark.
    button.singleTouch();
    EXPECT_EQ(button.getCurrentValue(), 0);
}

TEST(Lamp3D, RoundLedStates)
{
    struct Case {
        qint64 value;
        qint64 stored;
        bool dimmed, selected;
        Material expected;
    };
    // These are the numbers the choice rule sends. 2, the second choice, is stored as 1 with the
    // dimmed mark, and a larger number such as 5 is also stored as 1 but at full light. Negative
    // numbers stay as they are and leave the lamp dark.
    const std::vector<Case> cases{
        {2, 1, true, true, CustomMaterialLib::dimGreenLightMat()},
        {5, 1, false, true, CustomMaterialLib::greenLightMat()},
        {1, 1, false, true, CustomMaterialLib::greenLightMat()},
        {-3, -3, false, false, CustomMaterialLib::greenLightDisabled()},
        {0, 0, false, false, CustomMaterialLib::greenLightDisabled()},
    };
    for (const auto& c : cases) {
        RoundLed3D led("Legacy_ledType");
        led.setCurrentValue(c.value, false, false);
        EXPECT_EQ(led.getCurrentValue(), c.stored) << c.value;
        EXPECT_EQ(led.isDimmed(), c.dimmed) << c.value;
        EXPECT_EQ(led.isSelected(), c.selected) << c.value;
        expectMaterial(*led.customMaterial, c.expected, "round lamp");
    }
    RoundLed3D led("Legacy_ledType");
    led.setCurrentValue(1, false, false);
    // Only the mark changes here. The material is chosen again when the selection is set, so code
    // that dims a lamp directly must set the selection afterwards.
    led.setIsDimmed(true);
    expectMaterial(*led.customMaterial, CustomMaterialLib::greenLightMat(), "dimming alone shows nothing");
    led.setIsSelected(true);
    expectMaterial(*led.customMaterial, CustomMaterialLib::dimGreenLightMat(), "until selected again");
}

TEST(Switch3D, TogglesButtonsFootswitchesAndLabels)
{
    struct Case {
        const char* id;
        glm::vec3 start;
        qint64 value;
        glm::vec3 expected;
        qint64 stateCount;
        bool horizontal;
    };
    // The id decides the number of states and the axis, though each toggle is built with the same
    // arguments. The lever leans by 0.15 pi, which is 27 degrees. With three states 0 leans back,
    // 1 stands upright and 2 leans forward; with two states 1 already leans forward. Ensemble
    // leans about z instead of x. The other axes keep their start angles, and value 3, which has
    // no position, moves nothing but is still stored.
    const std::vector<Case> toggles{
        {"Voice", {0, 0, 0}, 1, {0.15f * Pi, 0, 0}, 2, false},
        {"MIC", {0, 0, 0}, 1, {0.15f * Pi, 0, 0}, 2, false},
        {"Gain", {0.4f, 0, 0}, 1, {0, 0, 0}, 3, false},
        {"Gain", {0, 0.3f, 0}, 0, {-0.15f * Pi, 0.3f, 0}, 3, false},
        {"Gain", {0, 0, 0}, 2, {0.15f * Pi, 0, 0}, 3, false},
        {"Ensemble", {0.2f, 0, 0}, 0, {0.2f, 0, 0.15f * Pi}, 3, true},
        {"Gain", {0.1f, 0.2f, 0.3f}, 3, {0.1f, 0.2f, 0.3f}, 3, false},
    };
    for (const auto& c : toggles) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.value));
        auto toggle = named<Toggle3D>(c.id, "Toggle", 2);
        toggle->setRotation(c.start);
        toggle->setCurrentValue(c.value, false, false);
        EXPECT_EQ(toggle->getCurrentValue(), c.value);
        EXPECT_EQ(toggle->stateCount(), c.stateCount);
        EXPECT_EQ(toggle->isHorizontal(), c.horizontal);
        EXPECT_NEAR(toggle->rotation().x, c.expected.x, 1e-6);
        EXPECT_NEAR(toggle->rotation().y, c.expected.y, 1e-6);
        EXPECT_NEAR(toggle->rotation().z, c.expected.z, 1e-6);
    }

    SquareButton3D button("Halvorn_SquareButton", 2);
    Footswitch footswitch("Footswitch", 1);
    std::vector<qint64> steps;
    for (int i = 0; i < 3; ++i) {
        button.toggleValue();
        steps.push_back(button.getCurrentValue());
    }
    // The step after the highest value returns to 0: a maximum of 2 gives 1, 2, 0, and the
    // footswitch's maximum of 1 gives 1, 0.
    EXPECT_EQ(steps, (std::vector<qint64>{1, 2, 0}));
    footswitch.toggleValue();
    EXPECT_EQ(footswitch.getCurrentValue(), 1);
    footswitch.toggleValue();
    EXPECT_EQ(footswitch.getCurrentValue(), 0);
    Toggle3D lever("Toggle", 1);
    // Adding one to the largest 64-bit number would overflow, so the lever has to return to 0
    // without doing that sum.
    lever.setCurrentValue(std::numeric_limits<qint64>::max(), false, false);
    lever.toggleValue();
    EXPECT_EQ(lever.getCurrentValue(), 0);

    // The button lights by the choice rule, the footswitch passes its value.
    auto a = recorder(), b = recorder(), c = recorder(), d = recorder();
    auto choice = std::make_shared<SquareButton3D>("Halvorn_SquareButton", 2);
    choice->addObserver(QStringLiteral("0"), a);
    choice->addObserver(QStringLiteral("2"), b);
    // Key "0" does not match 2 and gets 0, key "2" matches and gets 1. The footswitch below sends
    // 2 to both, whatever their keys.
    choice->setCurrentValue(2, false, true);
    ASSERT_EQ(a->calls.size(), 1u);
    ASSERT_EQ(b->calls.size(), 1u);
    EXPECT_EQ(a->calls[0].value, 0);
    EXPECT_EQ(b->calls[0].value, 1);
    EXPECT_TRUE(a->calls[0].flag && b->calls[0].flag);
    auto plain = std::make_shared<Footswitch>("Footswitch", 1);
    plain->addObserver(QStringLiteral("0"), c);
    plain->addObserver(QStringLiteral("2"), d);
    plain->setCurrentValue(2, false, true);
    EXPECT_EQ(c->calls.at(0).value, 2);
    EXPECT_EQ(d->calls.at(0).value, 2);
    EXPECT_TRUE(c->calls[0].flag);

    AltLabel3D label("AltLabel");
    label.setAltLabelText(std::string("HALL"));
    // A value is stored like on other controls but does not touch the caption.
    label.setCurrentValue(4, false, false);
    EXPECT_EQ(label.getCurrentValue(), 4);
    EXPECT_EQ(label.altLabelText(), std::optional<std::string>("HALL"));
}

namespace {

// A pedal assembled by hand: each control under its id, a child of the pedal.
struct Assembled {
    explicit Assembled(PedalType3D type) : pedal(std::make_shared<Pedal3DObject>("BigPedalTop", 1, type)) {}
    template <typename T, typename... Args>
    std::shared_ptr<T> add(const char* id, Args&&... args)
    {
        auto control = named<T>(id, std::forward<Args>(args)...);
        // State maps and captions find a control through this table, so the key must be the
        // control's own id.
        pedal->controls()[control->controlId()] = control;
        pedal->addChild(control);
        // The link back to the pedal must not keep the pedal alive, or dropping it would free
        // nothing; the last test depends on that.
        control->parent = pedal;
        return control;
    }
    Pedal3DPtr pedal;
};

using State = QMap<QString, qint64>;

} // namespace

TEST(Pedal3DObject, AppliesStateMaps)
{
    {
        Assembled osmuth(PedalType3D::Osmuth);
        auto cab = osmuth.add<Toggle3D>("Cab", "Toggle", 2);
        auto cabGlow = osmuth.add<Glow3D>("Cab GLOW", "Glow");
        // State keys are the lower-case form of control ids, so "cab" reaches the control named
        // "Cab".
        osmuth.pedal->updateCurrentState(State{{"cab", 4}, {"cab led", 2}});
        EXPECT_EQ(cab->getCurrentValue(), 1);
        EXPECT_FALSE(cabGlow->customMaterial) << "no glow or lamp rule for the cab";
        osmuth.pedal->updateCurrentState(State{{"cab", -4}});
        EXPECT_EQ(cab->getCurrentValue(), -1);
    }
    {
        Assembled ruvenna(PedalType3D::Ruvenna);
        auto tap = ruvenna.add<Led3D>("TAP LED", "Ruvenna_led");
        auto tapGlow = ruvenna.add<Glow3D>("TAP LED GLOW", "Glow");
        auto on = ruvenna.add<Led3D>("ON LED", "Ruvenna_led");
        auto onGlow = ruvenna.add<Glow3D>("ON LED GLOW", "Glow");
        auto playback = ruvenna.add<LedButton3D>("Playback 1", "Ruvenna_ledButton");
        // On this body "tap led" is passed over: neither the lamp nor its glow is written, so they
        // have no material. "on led" reaches both the lamp and its glow. The button is named by
        // two keys, and the one ending in " led" decides, giving 0 instead of 1.
        ruvenna.pedal->updateCurrentState(
            State{{"tap led", 5}, {"on led", 3}, {"playback 1", 1}, {"playback 1 led", 0}});
        EXPECT_EQ(tap->getCurrentValue(), 0);
        EXPECT_FALSE(tap->customMaterial);
        EXPECT_FALSE(tapGlow->customMaterial);
        EXPECT_EQ(on->getCurrentValue(), 3);
        EXPECT_EQ(onGlow->getCurrentValue(), 3);
        EXPECT_EQ(playback->getCurrentValue(), 0) << "the lamp state wins";
        // A lamp key is the lower-case id followed by " led". For the id "TAP LED" that makes "tap
        // led led", which sets the lamp but not its glow.
        ruvenna.pedal->updateCurrentState(State{{"tap led led", 3}});
        EXPECT_EQ(tap->getCurrentValue(), 3);
        EXPECT_EQ(tapGlow->getCurrentValue(), 0);
        ruvenna.pedal->updateCurrentState(State{{"ON LED", 7}, {"Playback 1", 4}});
        EXPECT_EQ(on->getCurrentValue(), 3) << "upper-case keys change nothing";
        EXPECT_EQ(playback->getCurrentValue(), 0);
    }
    struct JQ {
        State state;
        qint64 value2;
    };
    // The second type counts only if "_type" is present and "dual" is 1. With either missing or
    // off the second value stays at -1.
    for (const auto& [state, value2] : std::vector<JQ>{{{{"type", 3}, {"_type", 5}, {"dual", 1}}, 5},
                                                       {{{"type", 3}, {"_type", 5}, {"dual", 0}}, -1},
                                                       {{{"type", 3}, {"dual", 1}}, -1}}) {
        Assembled jq(PedalType3D::CendralJQ);
        auto type = jq.add<Knob3DEngine>("TYPE", 0, 11, "LegacyEncoder");
        std::vector<std::shared_ptr<RoundLed3D>> ring;
        for (int i = 0; i < 12; ++i) {
            // The ids from 1000 up keep the twelve lamps apart in the pedal's table and match no
            // key of the state maps, so the lamps can change only through the type control they
            // follow.
            ring.push_back(jq.add<RoundLed3D>(std::to_string(1000 + i).c_str(), "Legacy_ledType"));
            type->addObserver(QString::number(i), ring.back());
        }
        jq.pedal->updateCurrentState(state);
        EXPECT_EQ(type->getCurrentValue(), 3);
        EXPECT_EQ(type->currentValue2(), value2);
        EXPECT_TRUE(ring[3]->isSelected());
        // Lamp 5 is lit and dimmed exactly when the second value was taken over.
        EXPECT_EQ(ring[5]->isSelected() && ring[5]->isDimmed(), value2 == 5);
    }
    {
        // Off the JQ bodies "_type" means nothing.
        Assembled parrow(PedalType3D::Parrow);
        auto type = parrow.add<Knob3DEngine>("TYPE", 0, 11, "LegacyEncoder");
        parrow.pedal->updateCurrentState(State{{"type", 2}, {"_type", 5}, {"dual", 1}});
        EXPECT_EQ(type->currentValue2(), -1);
        EXPECT_EQ(type->getCurrentValue(), 2);
    }
}

TEST(Pedal3DObject, AlternativeCaptions)
{
    struct Case {
        QStringList captions;
        std::optional<std::string> first, second;
    };
    // The first two captions go to the two labels in order and a third is ignored. A label without
    // a caption has no text at all, not an empty one.
    for (const auto& c : std::vector<Case>{{{}, std::nullopt, std::nullopt},
                                           {{"HALL"}, "HALL", std::nullopt},
                                           {{"HALL", "ROOM", "x"}, "HALL", "ROOM"}}) {
        Assembled jq(PedalType3D::CendralJQ);
        auto one = jq.add<AltLabel3D>("AltLabel1", "AltLabel");
        auto two = jq.add<AltLabel3D>("AltLabel2", "AltLabel");
        jq.pedal->updateParam12(c.captions);
        EXPECT_EQ(one->altLabelText(), c.first) << c.captions.join(',').toStdString();
        EXPECT_EQ(two->altLabelText(), c.second) << c.captions.join(',').toStdString();
    }
    // A control under a label id that is no label is left alone.
    Assembled other(PedalType3D::Cendral);
    auto led = other.add<Led3D>("AltLabel1", "Legacy_led");
    other.pedal->updateParam12({QStringLiteral("HALL")});
    EXPECT_FALSE(led->altLabelText());
}

TEST(Pedal3DObject, DroppingThePedalFreesNodesThatObserveEachOther)
{
    // Weak pointers, so that this list can watch the nodes without keeping them alive.
    std::vector<std::weak_ptr<G3D::ShapeObject>> nodes;
    {
        Assembled pedal(PedalType3D::Halvorn);
        auto knob = pedal.add<Knob3D>("Speed", 0, 10, "HalvornKnob");
        auto button = pedal.add<SquareButton3D>("Target", "Halvorn_SquareButton", 2);
        auto toggle = pedal.add<Toggle3D>("Gain", "Toggle", 2);
        auto nut = std::make_shared<G3D::ShapeObject>("ToggleNut");
        pedal.pedal->addChild(nut);
        toggle->setAltObjectToHit(nut);
        // Knob and button follow each other, and so do button and toggle. If followers were held
        // by owning pointers, these rings would never reach a count of zero.
        knob->addObserver(QStringLiteral("0"), button);
        button->addObserver(QStringLiteral("1"), knob);
        button->addObserver(QStringLiteral("2"), toggle);
        toggle->addObserver(QStringLiteral("0"), button);
        for (const auto& node : std::vector<G3D::ShapeObjectPtr>{pedal.pedal, knob, button, toggle, nut})
            nodes.push_back(node);
    }
    // By now the pedal and the local pointers are gone. A failure prints the index in the order of
    // the list above: 0 pedal, 1 knob, 2 button, 3 toggle, 4 nut.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE(nodes[i].expired()) << i;
}
