// The placement tables of the Cendral JQ, Parrow, Ruvenna, Wexley, Moorvale,
// Osmuth and Lirra against the fixture of their rows, the Halvorn's button
// rule, and pedals built from them with their virtual pedals' parameters.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/AltLabel3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/RoundLed3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"

#include "VirtualPedal.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>

using K = ControlType3D;
using P = PedalType3D;

namespace {

struct Row {
    K kind;
    QString id;
    glm::vec3 mm;
    QString rotation;
    float scale;
    qint64 curve;
};

std::optional<K> kindNamed(const QString& name)
{
    static const char* names[] = {"knob", "footswitch", "button", "led", "ledbutton", "encoder",
                                  "flatLed", "sphereLed", "footswitchNut", "footswitchActuator", "segments", "ledRound",
                                  "switchNut", "switchActuator", "bigKnob", "knobCap", "glow", "altLabel"};
    for (int i = 0; i < 18; ++i)
        if (name == QLatin1String(names[i]))
            return makeControlType3D(i);
    return std::nullopt;
}

// The fixture's rows by model, in list order within each kind.
const std::map<QString, std::vector<Row>>& fixture()
{
    static const std::map<QString, std::vector<Row>> rows = [] {
        std::map<QString, std::vector<Row>> read;
        QFile file(QStringLiteral(ORVEL_LAYOUT_FIXTURES_DIR "/model-layouts.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            EXPECT_EQ(f.size(), 9) << line.toStdString();
            const auto kind = kindNamed(f[1]);
            EXPECT_TRUE(kind) << line.toStdString();
            read[f[0]].push_back({*kind, f[2], {f[3].toFloat(), f[4].toFloat(), f[5].toFloat()}, f[6], f[7].toFloat(),
                                  f[8].toLongLong()});
        }
        return read;
    }();
    return rows;
}

glm::vec3 rotationOf(const QString& written)
{
    if (written == QLatin1String("r"))
        return {0, 3.1415927f * 1.08333f, 0};
    if (written == QLatin1String("s"))
        return {0, 3.1415927f / 6, 0};
    if (written.startsWith(QLatin1String("deg:"))) {
        const QStringList angles = written.split(QLatin1Char(':'));
        const float k = 3.1415927f / 180.0f;
        return {k * angles[1].toFloat(), k * angles[2].toFloat(), 0};
    }
    return glm::vec3(0);
}

struct Model {
    P type;
    const char* name;
    // freeId() calls a build makes.
    int ids;
};

void PrintTo(const Model& m, std::ostream* out) { *out << m.name; }

const std::map<QString, QString> parrowCaptions{
    {"AltLabel1", "TAPE AGE"}, {"AltLabel2", "TAPE BIAS"}, {"AltLabel3", "TAPE CRINKLE"}, {"AltLabel4", "WOW & FLUTTER"}};

class ModelLayout : public ::testing::TestWithParam<Model> {};

} // namespace

TEST_P(ModelLayout, EveryRowAsTheTableGivesIt)
{
    const Model model = GetParam();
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
            const int number = written.toInt();
            return model.ids && number >= 1000 ? QString::number(number + used) : written;
        };

        std::set<K> kinds;
        for (const Row& row : rows)
            kinds.insert(row.kind);
        for (const K kind : allCases<ControlType3D>)
            EXPECT_EQ(layout.objects.contains(kind), kinds.count(kind) == 1) << static_cast<int>(kind);

        std::map<K, qsizetype> index;
        std::set<QString> ids;
        for (const Row& row : rows) {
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
            EXPECT_EQ(t.curveType, row.curve);
            const bool leads = (model.type == P::CendralJQ && id == "Type") || (model.type == P::Parrow && id == "19");
            EXPECT_EQ(t.observables.isEmpty(), !leads);
            if (model.type == P::Parrow && row.kind == K::altLabel) {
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
        const auto nuts = layout.objects.value(K::footswitchNut), actuators = layout.objects.value(K::footswitchActuator);
        ASSERT_EQ(nuts.size(), actuators.size());
        for (qsizetype i = 0; i < nuts.size(); ++i) {
            EXPECT_EQ(nuts[i].position, actuators[i].position);
            EXPECT_EQ(nuts[i].rotation, actuators[i].rotation);
            EXPECT_EQ(nuts[i].scale, actuators[i].scale);
        }

        // The ring follows the effect type: key k names ring lamp (k + 5) mod 12, a full copy of it.
        if (model.ids) {
            const auto ring = layout.objects.value(K::ledRound);
            const Transform selector = layout.objects.value(K::encoder)[0];
            EXPECT_EQ(selector.observables.size(), model.type == P::Parrow ? 16 : 12);
            for (int k = 0; k < 12; ++k) {
                const auto list = selector.observables.value(QString::number(k));
                ASSERT_EQ(list.size(), 1);
                const Transform& lamp = ring[(k + 5) % 12];
                EXPECT_EQ(list[0].id, lamp.id);
                EXPECT_EQ(list[0].position, lamp.position);
                EXPECT_EQ(list[0].rotation, lamp.rotation);
                EXPECT_EQ(list[0].scale, lamp.scale);
                EXPECT_TRUE(list[0].observables.isEmpty() && list[0].altValues.isEmpty());
            }
            EXPECT_EQ(selector.observables.value("0")[0].id, QString::number(1008 + used));
            EXPECT_EQ(selector.observables.value("7")[0].id, QString::number(1003 + used));
            EXPECT_EQ(selector.observables.value("11")[0].id, QString::number(1007 + used));
            EXPECT_TRUE(layout.objects.value(K::encoder)[1].observables.isEmpty());
            // The Parrow's labels follow it too, copied before their captions.
            if (model.type == P::Parrow) {
                for (const auto& label : layout.objects.value(K::altLabel)) {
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
        LayoutFactory3D factory;
        factory.get(model.type);
        const Layout<K> second = factory.get(model.type);
        EXPECT_EQ(second.objects.value(K::footswitchNut)[0].id, QStringLiteral("1015"));
        EXPECT_EQ(second.objects.value(K::ledRound).last().id, QStringLiteral("1029"));
        EXPECT_EQ(second.objects.value(K::encoder)[0].observables.value("7")[0].id, QStringLiteral("1018"));
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ModelLayout,
                         ::testing::Values(Model{P::CendralJQ, "CendralJQ", 15}, Model{P::Parrow, "Parrow", 15},
                                           Model{P::Ruvenna, "Ruvenna", 0}, Model{P::Wexley, "Wexley", 0},
                                           Model{P::Moorvale, "Moorvale", 0}, Model{P::Osmuth, "Osmuth", 0},
                                           Model{P::Lirra, "Lirra", 0}),
                         [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });

// The single floats the tables store, and the places that look odd but hold.
TEST(ModelLayouts, StoredFloatsAndKeptOddities)
{
    LayoutFactory3D factory;
    auto row = [](P type, K kind, const char* id) {
        for (const auto& t : LayoutFactory3D().get(type).objects.value(kind))
            if (t.id == QLatin1String(id))
                return t;
        ADD_FAILURE() << id;
        return Transform(QString());
    };
    const auto jq = factory.get(P::CendralJQ);
    EXPECT_EQ(row(P::CendralJQ, K::knob, "Decay").position, glm::vec3(-0.071600005f, 0.051400006f, -0.0052300002f));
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

    EXPECT_EQ(row(P::Parrow, K::led, "A_LED").rotation, glm::vec3(0.112922795f, 0, 0));
    EXPECT_EQ(row(P::Parrow, K::knobCap, "3 Cap").position.x, 0.0091502005f);
    EXPECT_EQ(row(P::Parrow, K::knob, "3").position.x, 0.009000001f);

    EXPECT_EQ(row(P::Ruvenna, K::footswitchActuator, "Bypass").position.y, 0.046000004f);
    EXPECT_EQ(row(P::Ruvenna, K::switchNut, "100").position.x, -0.018000001f);
    EXPECT_EQ(row(P::Ruvenna, K::switchNut, "100").rotation, glm::vec3(0, 0.5235988f, 0));
    EXPECT_EQ(row(P::Ruvenna, K::knob, "Spring").rotation, glm::vec3(0, 3.4033818f, 0));
    EXPECT_EQ(row(P::Ruvenna, K::knob, "Time").position.x, 0.00015337601f);

    EXPECT_EQ(row(P::Wexley, K::bigKnob, "Mix").scale, glm::vec3(1.333f * 0.001f));
    EXPECT_EQ(row(P::Wexley, K::bigKnob, "Mix").scale, glm::vec3(0.001333f));
    EXPECT_EQ(row(P::Wexley, K::knob, "Decay").scale, glm::vec3(0.001f));
    EXPECT_EQ(row(P::Lirra, K::knobCap, "Lag Time Cap").curveType, 0);

    // Lamps at height 0 under their glows; the Moorvale's glows keep other names than their lamps.
    for (const P type : {P::Wexley, P::Moorvale, P::Osmuth, P::Lirra}) {
        const auto layout = factory.get(type);
        for (qsizetype i = 0; i < 2; ++i) {
            const auto lamp = layout.objects.value(K::led)[i], glow = layout.objects.value(K::glow)[i];
            EXPECT_EQ(lamp.position, glm::vec3(glow.position.x, 0, glow.position.z));
            EXPECT_EQ(glow.position.y, 46.6f * 0.001f);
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
    const Case cases[] = {{0, -58, {-58, 2, -26}}, {1, -23, {-23, 2, -26}}, {2, 23, {23, 2, -26}},
                          {3, 53, {53, 2, -26}},   {4, -58, {-58, 2, -2}},  {5, 8, {8, 2, -2}},
                          {6, 41, {41, 2, -2}},    {7, 56.6f, {56.6f, 2, -2}}, {12, 1, {1, 2, -2}}};
    for (const Case& c : cases)
        EXPECT_EQ(LayoutFactory3D::buttonPosition(c.index, c.x, -26, -2, 0, 2), c.position) << c.index;
    EXPECT_EQ(LayoutFactory3D::buttonPosition(0, 5, -26, -2, 1.5f, 3), glm::vec3(6.5f, 3, -26));
    // The Halvorn's buttons stand as the rule places them.
    const auto buttons = LayoutFactory3D().get(P::Halvorn).objects.value(K::button);
    ASSERT_EQ(buttons.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[i].position, mult(cases[i].position, 0.001f)) << i;
}

// Pedals built from the tables with the parameters of each model's virtual pedal.
TEST(ModelLayouts, BuiltWithTheirVirtualPedals)
{
    {
        const auto jq = virtualpedal::of(DC::CendralJQ);
        ASSERT_FALSE(jq.models.isEmpty());
        struct Case {
            QMap<QString, qint64> state;
            std::map<int, qint64> lit;
        };
        const Case cases[] = {
            {{{"type", 3}, {"_type", 7}, {"dual", 1}}, {{1011, 1}, {1003, 2}}},
            {{{"type", 3}, {"_type", 7}, {"dual", 0}}, {{1011, 1}}},
            {{{"type", 3}, {"dual", 1}}, {{1011, 1}}},
        };
        for (const Case& c : cases) {
            const auto pedal = Pedal3DFactory::createPedal(P::CendralJQ, 20, jq.models);
            pedal->updateCurrentState(c.state);
            // State 1 lights a ring lamp, state 2 lights it dimmed (the second engine).
            for (int id = 1003; id <= 1014; ++id) {
                const auto lamp = std::dynamic_pointer_cast<RoundLed3D>(pedal->controls().value(QString::number(id)));
                ASSERT_TRUE(lamp) << id;
                const qint64 state = c.lit.count(id) ? c.lit.at(id) : 0;
                EXPECT_EQ(lamp->getCurrentValue(), state == 0 ? 0 : 1) << id;
                EXPECT_EQ(lamp->isSelected(), state != 0) << id;
                EXPECT_EQ(lamp->isDimmed(), state == 2) << id;
            }
        }
    }
    {
        const auto parrow = Pedal3DFactory::createPedal(P::Parrow, 1, virtualpedal::of(DC::Parrow).models);
        for (const auto& [id, caption] : parrowCaptions)
            EXPECT_EQ(parrow->controls().value(id)->altValues(), (QMap<QString, QString>{{"7", caption}})) << id.toStdString();
    }
    {
        const auto wexley = Pedal3DFactory::createPedal(P::Wexley, 1, virtualpedal::of(DC::Wexley).models);
        const auto speed = std::dynamic_pointer_cast<Knob3D>(wexley->controls().value("Speed"));
        ASSERT_TRUE(speed);
        EXPECT_TRUE(speed->controlInverted());
        EXPECT_EQ(speed->curveType(), 2);
        EXPECT_FALSE(std::dynamic_pointer_cast<Knob3D>(wexley->controls().value("Decay"))->controlInverted());
    }
    {
        const auto osmuth = Pedal3DFactory::createPedal(P::Osmuth, 1, virtualpedal::of(DC::Osmuth).models);
        const auto cab = std::dynamic_pointer_cast<Toggle3D>(osmuth->controls().value("Cab"));
        ASSERT_TRUE(cab);
        EXPECT_EQ(cab->maxValue(), 2);
        osmuth->updateCurrentState({{"cab", 4}});
        EXPECT_EQ(cab->getCurrentValue(), 1);
    }
}
