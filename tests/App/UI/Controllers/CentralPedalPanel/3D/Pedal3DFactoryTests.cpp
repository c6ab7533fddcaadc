// The pedal factory: bodies, parts bound to their parameter models,
// followers, displays, and the factory's shared state.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Footswitch.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/LedButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SquareButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SegmentIndicator.h"
#include "UI/Common/Models/UIControlParameter.h"

#include "Editor/EditorFactoryStrategies.h"

#include <gtest/gtest.h>

using K = ControlType3D;
using P = PedalType3D;

namespace {

// Builds whole pedals and single parts through Pedal3DFactory, without drawing them, and compares
// the nodes, ranges and displays with fixed expectations. Whole pedals come from createPedal,
// while parseKnob and parse3dControl are called directly where one parameter or kind is varied at
// a time. The factory keeps a shadow offset that outlives each pedal, so the first test depends on
// the order of its createPedal calls. The helpers below read a pedal's children by model name, in
// the order they were appended.
std::vector<std::string> childNames(const Pedal3DObject& pedal)
{
    std::vector<std::string> names;
    for (const auto& child : pedal.childs)
        names.push_back(child->modelName);
    return names;
}

// Compares the whole model name, so "Segment" would not find "Segment01".
bool hasChild(const Pedal3DObject& pedal, const std::string& name)
{
    const auto names = childNames(pedal);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Keys run from 0 to count - 1: choices(4) offers 0, 1, 2 and 3, and choices(0) gives an empty
// list, which the knob table uses as an edge case.
std::shared_ptr<UIControlParameter> choices(int count)
{
    QMap<qint64, QString> list;
    for (int i = 0; i < count; ++i)
        list.insert(i, QString::number(i));
    return ChoiceParameter::createParameterWithChoices(list);
}

} // namespace

TEST(Pedal3DFactory, BodiesShadowsAndTheHalvornsParts)
{
    // Read before any pedal is built, because the offset is static and pedals built earlier in the
    // same process may have moved it. The shadow heights below are measured from this value, not
    // from a constant.
    const float firstShadow = Pedal3DFactory::shadowOffset;
    // The empty parameter map leaves every control on the range the factory falls back to, which
    // is why Speed runs from 0 to 11 further down.
    const auto halvorn = Pedal3DFactory::createPedal(P::Halvorn, 33, {});
    EXPECT_EQ(halvorn->pedalID(), 33);
    EXPECT_EQ(halvorn->pedalType(), P::Halvorn);
    EXPECT_EQ(halvorn->modelName, "BigPedalTop");
    EXPECT_EQ(halvorn->scale(), glm::vec3(0.001f));
    EXPECT_TRUE(halvorn->customMaterial && *halvorn->customMaterial == getTopMaterial(P::Halvorn));
    // Of the 60 children, one is the bottom and one the shadow, leaving 58 parts. With 52
    // controls, at least six parts are plain nodes that cannot be looked up by id.
    EXPECT_EQ(halvorn->controls().size(), 52);
    EXPECT_EQ(halvorn->childs.size(), 60u);
    EXPECT_FALSE(halvorn->display());
    // Stops the test before the fixed indices below could run past the end. The bottom comes first
    // and the shadow second.
    ASSERT_GE(halvorn->childs.size(), 2u);
    EXPECT_EQ(halvorn->childs[0]->modelName, "3FSBottom");
    EXPECT_EQ(halvorn->childs[1]->modelName, "Shadow");
    EXPECT_FLOAT_EQ(halvorn->childs[1]->position().y, firstShadow);
    EXPECT_TRUE(halvorn->childs[1]->customMaterial->isRawShadow);
    for (const auto& child : halvorn->childs)
        EXPECT_EQ(child->parent.lock(), halvorn) << child->modelName;

    // Parts: at their place, turned, scaled, dressed by kind, clickable by kind.
    const auto speed = std::dynamic_pointer_cast<Knob3D>(halvorn->controls().value(QStringLiteral("Speed")));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->modelName, "HalvornKnob");
    // The expected place is written in the table's units and scaled by 0.001, the same factor as
    // the node's scale.
    EXPECT_EQ(speed->position(), mult({-76.3f, 48.83f, -36.5f}, 0.001f));
    EXPECT_EQ(speed->scale(), glm::vec3(0.001f));
    EXPECT_TRUE(speed->isUerInteractionEnabled);
    EXPECT_TRUE(speed->controlInverted());
    EXPECT_TRUE(*speed->customMaterial == getMaterial(K::knob, P::Halvorn));
    EXPECT_EQ(speed->minValue(), 0);
    EXPECT_EQ(speed->maxValue(), 11);
    EXPECT_FALSE(
        std::dynamic_pointer_cast<Knob3D>(halvorn->controls().value(QStringLiteral("Depth")))->controlInverted());
    EXPECT_TRUE(std::dynamic_pointer_cast<Footswitch>(halvorn->controls().value(QStringLiteral("1000"))));
    EXPECT_TRUE(std::dynamic_pointer_cast<LedButton3D>(halvorn->controls().value(QStringLiteral("1006"))));
    EXPECT_FALSE(halvorn->controls().contains(QStringLiteral("1003"))) << "a nut is no control";
    EXPECT_FALSE(halvorn->controls().contains(QStringLiteral("1037"))) << "a sphere lamp is no control";
    EXPECT_TRUE(hasChild(*halvorn, "Halvorn_Lamp"));
    EXPECT_TRUE(hasChild(*halvorn, "FootswitchNut"));

    // A button's lamps follow it: "Shape" at 3 lights the LED under key "3" alone.
    const auto shape = halvorn->controls().value(QStringLiteral("Shape"));
    // The lamps are never set directly; they must change as a result of this call. With the value
    // 3, lamp 1020 (1017 + 3) reads 1 and the other five in the range 1017 to 1022 read 0.
    shape->setCurrentValue(3, false, false);
    for (int id = 1017; id <= 1022; ++id)
        EXPECT_EQ(halvorn->controls().value(QString::number(id))->getCurrentValue(), id == 1020 ? 1 : 0) << id;

    // Hathervane: top, shadow and parts, no bottom. The JQ bodies: neither bottom nor shadow.
    const auto hathervane = Pedal3DFactory::createPedal(P::Hathervane, 1, {});
    // With no bottom, the shadow moves up to index 0. It lies one shadowStep above the Halvorn's,
    // as the second shadow built in this test.
    EXPECT_EQ(hathervane->childs[0]->modelName, "Shadow");
    EXPECT_FLOAT_EQ(hathervane->childs[0]->position().y, firstShadow + Pedal3DFactory::shadowStep);
    // Neither of these pedals has a shadow, so building them must not advance the shared offset.
    // The check on the third shadow below relies on that.
    for (const auto type : {P::CendralJQ, P::ParrowJQ}) {
        const auto jq = Pedal3DFactory::createPedal(type, 1, {});
        EXPECT_FALSE(hasChild(*jq, "Shadow"));
        EXPECT_FALSE(hasChild(*jq, "LegacyBottom"));
        EXPECT_EQ(jq->modelName, "CendralJQTop");
    }
    const auto third = Pedal3DFactory::createPedal(P::Cendral, 1, {});
    // Two steps, although this is the fifth pedal built: only the Halvorn and the Hathervane took
    // a step before it. Another shadowed pedal created earlier in this test would shift the
    // expected value.
    EXPECT_FLOAT_EQ(third->childs[1]->position().y, firstShadow + 2 * Pedal3DFactory::shadowStep);
    // The factory's shared switch lists must hold nothing once pedals are finished, so that no
    // part is carried over into the next pedal.
    EXPECT_TRUE(Pedal3DFactory::switchActuators().isEmpty());
    EXPECT_TRUE(Pedal3DFactory::switchNuts().isEmpty());
}

TEST(Pedal3DFactory, KnobRangesAndClasses)
{
    struct Case {
        P type;
        const char* id;
        // Null stands for a knob whose pedal supplies no parameter, so the range comes from the
        // factory's fallback.
        std::shared_ptr<UIControlParameter> parameter;
        qint64 min, max;
        bool engine, inverted;
    };
    // Its bounds replace the fallback range: both rows using it expect 10 to 90, and both expect
    // an inverted knob.
    const auto continuous = ContinuousParameter::createParameterWithLower(10, 90, 1, true);
    // Without a parameter the fallback depends on the pedal: GRIT gets 0 to 255 on ParrowJQ but 0
    // to 11 on CendralJQ. A boolean or placeholder parameter gives the same range as none. Choices
    // end at count - 1, so 4 choices give 0 to 3, but TYPE on ParrowJQ stops at 11 even with 20
    // choices, where Type on Cendral reaches 19. An empty list gives a maximum of -1, below the
    // minimum.
    const std::vector<Case> cases{
        {P::ParrowJQ, "GRIT", nullptr, 0, 255, false, false},
        {P::ParrowJQ, "FILTER", nullptr, 0, 255, false, false},
        {P::ParrowJQ, "Filter", BooleanParameter::createParameterOn(1, 0), 0, 255, false, false},
        {P::ParrowJQ, "GRIT", continuous, 10, 90, false, true},
        {P::CendralJQ, "GRIT", nullptr, 0, 11, false, false},
        {P::Halvorn, "Depth", choices(4), 0, 3, false, false},
        {P::ParrowJQ, "TYPE", choices(20), 0, 11, true, false},
        {P::Cendral, "Type", choices(20), 0, 19, true, false},
        {P::Cendral, "19", continuous, 10, 90, true, true},
        {P::Cendral, "Type", choices(0), 0, -1, true, false},
        {P::Halvorn, "Depth", PlaceholderParameter::createParameter(), 0, 11, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " on " + displayName(c.type));
        const auto knob =
            Pedal3DFactory::parseKnob(c.parameter, "LegacyKnob", Transform(QString::fromLatin1(c.id)), c.type);
        ASSERT_TRUE(knob);
        EXPECT_EQ(knob->minValue(), c.min);
        EXPECT_EQ(knob->maxValue(), c.max);
        // The cast yields null for a plain Knob3D, so this checks the class chosen as well as the
        // range.
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<Knob3DEngine>(knob)), c.engine);
        EXPECT_EQ(knob->isInverted(), c.inverted);
        EXPECT_EQ(knob->controlId(), QString::fromLatin1(c.id));
    }
    // The knob turns along the mapping its place gives it.
    Transform curved(QStringLiteral("Lag Time"));
    curved.curve = std::make_shared<TobbTimeMappingStrategy>();
    // Compares shared pointers, so the knob must hold the very strategy object from its Transform,
    // not an equal copy.
    EXPECT_EQ(Pedal3DFactory::parseKnob(nullptr, "LegacyKnob", curved, P::Cendral)->curve(), curved.curve);
}

TEST(Pedal3DFactory, SwitchesAndPlainParts)
{
    // A bare pedal made without the factory, so its control map holds only what the calls below
    // register.
    Pedal3DObject pedal("SmallPedalTop", 1, P::Osmuth);
    struct Case {
        K kind;
        const char* id;
        std::shared_ptr<UIControlParameter> parameter;
        qint64 max;
    };
    // Cab stops at 2 whether it has three or five choices, while Gain with five reaches 4. A
    // switch without a parameter has two positions, 0 and 1, like a button with a boolean
    // parameter.
    for (const auto& c : std::vector<Case>{{K::switchActuator, "Cab", choices(3), 2},
                                           {K::switchActuator, "Cab", choices(5), 2},
                                           {K::switchActuator, "Gain", choices(5), 4},
                                           {K::switchActuator, "Cab", nullptr, 1},
                                           {K::button, "Mode", choices(3), 2},
                                           {K::button, "Mode", BooleanParameter::createParameterOn(1, 0), 1}}) {
        const auto node = Pedal3DFactory::parse3dControl(c.kind, "Toggle", c.parameter,
                                                         Transform(QString::fromLatin1(c.id)), P::Osmuth, pedal);
        // No row expects -9, so a node that is neither a Toggle3D nor a SquareButton3D fails the
        // comparison instead of passing by chance.
        qint64 max = -9;
        if (const auto toggle = std::dynamic_pointer_cast<Toggle3D>(node))
            max = toggle->maxValue();
        if (const auto button = std::dynamic_pointer_cast<SquareButton3D>(node))
            max = button->maxValue();
        EXPECT_EQ(max, c.max) << c.id;
        // Ids repeat across the rows, so the lookup must return the node just made, not the one an
        // earlier row registered under the same id.
        EXPECT_EQ(pedal.controls().value(QString::fromLatin1(c.id)), node);
    }
    // These kinds must still yield a node for the scene, but one that is no Control3DObject and is
    // missing from the pedal's control map.
    for (const auto kind :
         {K::flatLed, K::sphereLed, K::knobCap, K::footswitch, K::footswitchNut, K::switchNut, K::segments}) {
        const auto node =
            Pedal3DFactory::parse3dControl(kind, "Part", nullptr, Transform(QStringLiteral("plain")), P::Osmuth, pedal);
        ASSERT_TRUE(node);
        EXPECT_FALSE(std::dynamic_pointer_cast<Control3DObject>(node)) << static_cast<int>(kind);
        EXPECT_FALSE(pedal.controls().contains(QStringLiteral("plain")));
    }
}

TEST(Pedal3DFactory, Displays)
{
    const auto cendral = Pedal3DFactory::createPedal(P::Cendral, 5, {});
    const auto segments = std::dynamic_pointer_cast<SegmentIndicator>(cendral->display());
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->segments().size(), 6);
    int found = 0;
    for (const auto& child : cendral->childs)
        found += child->modelName.rfind("Segment", 0) == 0 ? 1 : 0;
    // Six positions of 17 segments each: 6 * 17 = 102 nodes.
    EXPECT_EQ(found, 102);
    // Every segment must carry this material as built. It is compared before changeState below,
    // which alters isEmit on the segments.
    const G3D::Material material(true, false, false, false, false, false, {0.005f, 0.005f, 0.005f}, 0, 0,
                                 {0.1f, 0.1f, 0.1f}, 0.5f, 0, {0.592f, 0.76f, 0.056f}, false);
    for (int p = 0; p < 6; ++p) {
        ASSERT_EQ(segments->segments()[p].size(), 17);
        for (int s = 1; s <= 17; ++s) {
            const auto& node = segments->segments()[p][s - 1];
            // The number is padded to two digits and counts from 1, so index 0 is Segment01 and
            // index 16 is Segment17.
            EXPECT_EQ(node->modelName, QStringLiteral("Segment%1").arg(s, 2, 10, QLatin1Char('0')).toStdString());
            // Positions are 8 units apart: p = 0 lies at x = -74 and p = 5 at x = -34. All 17
            // segments of a position share one origin, so their meshes alone set them apart.
            EXPECT_EQ(node->position(), mult({-74.0f + 8.0f * static_cast<float>(p), 47.5f, -38}, 0.001f));
            EXPECT_EQ(node->rotation(), glm::vec3(0.121f, 0, 0));
            EXPECT_EQ(node->scale(), glm::vec3(0.001f));
            EXPECT_FALSE(node->castShadow);
            EXPECT_TRUE(*node->customMaterial == material);
        }
    }
    // Appended segment by segment, the six positions of one segment together.
    const auto names = childNames(*cendral);
    // The child order differs from segments(), which is grouped by position: here six Segment01
    // nodes come first, then the Segment02 nodes.
    const auto firstSegment = std::find(names.begin(), names.end(), "Segment01") - names.begin();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[static_cast<std::size_t>(firstSegment + i)], "Segment01");
    EXPECT_EQ(names[static_cast<std::size_t>(firstSegment + 6)], "Segment02");
    // Character s of the pattern below belongs to segment s + 1, so "H" lights segments 02, 03,
    // 06, 07, 11 and 15 and leaves the other eleven dark.
    cendral->display()->changeState(QStringLiteral("HALL 1"));
    // The display is the pedal's: its first position now shows "H".
    for (int s = 0; s < 17; ++s)
        EXPECT_EQ(segments->segments()[0][s]->customMaterial->isEmit, QStringLiteral("01100110001000100")[s] == '1')
            << s;

    for (const auto type : {P::CendralJQ, P::ParrowJQ}) {
        const auto jq = Pedal3DFactory::createPedal(type, 5, {});
        const auto screen = std::dynamic_pointer_cast<CNJQIndicator>(jq->display());
        ASSERT_TRUE(screen);
        ASSERT_GE(jq->childs.size(), 2u);
        // The screen and its grid must be the last two children, in that order.
        const auto& last = jq->childs.back();
        const auto& beforeLast = jq->childs[jq->childs.size() - 2];
        // The indicator and the pedal must share one node; otherwise a change made through the
        // indicator would not show on the pedal.
        EXPECT_EQ(beforeLast, screen->display());
        EXPECT_EQ(beforeLast->modelName, "CNJQ_screen");
        EXPECT_EQ(last->modelName, "CNJQ_screen_grid");
        EXPECT_FALSE(beforeLast->castShadow);
        EXPECT_TRUE(last->castShadow);
        EXPECT_EQ(last->position(), glm::vec3(0));
        // Asserted first because at() throws when the key is absent.
        ASSERT_TRUE(last->textureList.count(G3D::TextureType::Diffuse));
        EXPECT_EQ(last->textureList.at(G3D::TextureType::Diffuse)->getTextureName(),
                  std::optional<std::string>("CNJQ_screen_grid"));
        EXPECT_TRUE(beforeLast->customMaterial->useBaseTexture);
        EXPECT_EQ(beforeLast->customMaterial->color, G3D::Float3(0, 0, 0));
        EXPECT_FALSE(std::dynamic_pointer_cast<SegmentIndicator>(jq->display()));
    }
    EXPECT_FALSE(Pedal3DFactory::createPedal(P::Osmuth, 5, {})->display());
}

TEST(Pedal3DFactory, DroppingThePedalFreesEveryNode)
{
    // Weak pointers watch the nodes without keeping them alive. Cendral suits this well, as its
    // display also refers to the segment nodes.
    std::vector<std::weak_ptr<G3D::ShapeObject>> nodes;
    {
        auto pedal = Pedal3DFactory::createPedal(P::Cendral, 1, {});
        nodes.push_back(pedal);
        for (const auto& child : pedal->childs)
            nodes.push_back(child);
    }
    // The inner scope has dropped the only pointer the test held. A node still alive here would
    // mean a cycle of shared pointers or a reference left in the factory's static state.
    for (const auto& node : nodes)
        EXPECT_TRUE(node.expired());
}
