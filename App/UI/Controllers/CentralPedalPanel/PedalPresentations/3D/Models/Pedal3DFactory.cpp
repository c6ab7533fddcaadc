/*
 * Turns a pedal type, an id and the pedal's parameter models into a tree of 3D nodes under one top
 * body. createPedal loads the images, builds the body and sends every transform of the layout
 * through parseTransform, which gets a node from parse3dControl and places it. Controls are
 * entered in the pedal's map by id on the way; once all exist, levers are joined to nuts,
 * followers to the controls they observe, and a display is added where the type has one. The lever
 * and nut lists and the shadow offset are static, so two builds must not overlap.
 */
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Looks/PedalLook3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/AltLabel3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Footswitch.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/KnobValueIndicator3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/LedButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/RoundLed3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/SquareButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Toggle3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/CNJQIndicator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/SegmentIndicator.h"
#include "UI/Common/Models/UIControlParameter.h"

#include "Graph3D/GpuDevice.h"
#include "Graph3D/ResourceLoading.h"
#include "Graph3D/Texture.h"

#include <algorithm>

// The first shadow is raised by 0.0001, the second by 0.000105, and so on. Different heights keep
// the shadows of overlapping pedals out of one plane, where they would flicker against each other.
float Pedal3DFactory::shadowOffset = 0.0001f;
std::weak_ptr<KnobValueIndicator3D> Pedal3DFactory::knobValueIndicator;

namespace {

// The JQ body: its screen over a grid, and no bottom or shadow.
bool isJQ(PedalType3D type) { return pedalLook3D(type).display == Display3D::screen; }

// Sets the id and returns the same pointer with its own type, so the creators below can be a
// single expression.
template <typename T>
std::shared_ptr<T> identified(std::shared_ptr<T> control, const Transform& transform)
{
    control->setControlId(transform.id);
    return control;
}

// The number of a choice model's choices minus one, or `otherwise` for any other model.
qint64 lastChoice(const std::shared_ptr<UIControlParameter>& parameter, qint64 otherwise)
{
    // Three choices give 2, and an empty list gives -1. The cast of a null pointer is null, so a
    // part without a parameter also gets `otherwise`.
    if (const auto choice = std::dynamic_pointer_cast<ChoiceParameter>(parameter))
        return static_cast<qint64>(choice->choiceList().size()) - 1;
    return otherwise;
}

} // namespace

// A static inside a function is built on first use, so it does not depend on the order in which
// other static objects are set up.
QList<std::shared_ptr<Toggle3D>>& Pedal3DFactory::switchActuators()
{
    static QList<std::shared_ptr<Toggle3D>> list;
    return list;
}

QList<G3D::ShapeObjectPtr>& Pedal3DFactory::switchNuts()
{
    static QList<G3D::ShapeObjectPtr> list;
    return list;
}

// The order of steps matters: the layout's parts need the pedal's position, and the links between
// controls need every control to be in the pedal's map.
Pedal3DPtr Pedal3DFactory::createPedal(PedalType3D type, int id, const ControlParameters& controls)
{
    LayoutFactory3D layoutFactory;
    // Fetched once and walked three times: for image names, for nodes and for the links between
    // controls.
    const Layout<ControlType3D> layout = layoutFactory.get(type);

    // Every image the pedal's parts ask for below, decoded at once on the
    // cores there are; the parts then find them cached.
    std::vector<std::string> images;
    const auto add = [&images](const TextureNames& names) {
        for (const auto& [slot, name] : names)
            images.push_back(name);
    };
    // The top's maps that its material leaves unread are not loaded.
    const TextureNames topNames = drawnTextures(getTopTextureNames(type), getTopMaterial(type));
    add(topNames);
    // The top's base image, the largest, goes up at the size the board draws it.
    if (const auto top = topNames.find(G3D::TextureType::Diffuse);
        top != topNames.end() && G3D::TextureLibrary::shared().drawnWidth(top->second) == 0)
        G3D::TextureLibrary::shared().setDrawnWidth(top->second, topImageDrawnWidth);
    // These conditions mirror the ones under which the bottom and shadow are built further down.
    // Keep both in step, or images are loaded for nothing or missed by this joint load.
    if (!isJQ(type)) {
        if (getBottomBodyFileName(type))
            add(getBottomTextureNames(type));
        add(getShadowTextureNames(type));
    }
    // Asked once per kind, not per part, because textures depend only on kind and pedal type.
    for (auto it = layout.objects.cbegin(); it != layout.objects.cend(); ++it)
        add(getTextureNames(it.key(), type));
    // No table lists the grid; addCNJQDisplay asks for it by this same name, so the two strings
    // must match.
    if (isJQ(type))
        images.push_back("CNJQ_screen_grid");
    // Comes after setDrawnWidth, so the top's base image is loaded with its width already set.
    G3D::loadResources({}, images);

    auto pedal = std::make_shared<Pedal3DObject>(getTopBodyFileName(type), id, type);
    // Must be set before the parts are placed, as parseTransform adds the pedal's position to each
    // of theirs.
    pedal->setPosition(G3D::Axis::z, 0);
    pedal->customMaterial = getTopMaterial(type);
    pedal->textureList = getTopTextureList(type);
    pedal->setScale(basicScaleBig);

    if (!isJQ(type)) {
        // A type without a bottom file gets no bottom node but still gets its shadow.
        if (const auto bottomName = getBottomBodyFileName(type)) {
            auto bottom = std::make_shared<G3D::ShapeObject>(*bottomName);
            bottom->customMaterial = getBottomMaterial(type);
            bottom->textureList = getBottomTextureList(type);
            bottom->setScale(basicScaleBig);
            bottom->parent = pedal;
            pedal->addChild(bottom);
        }
        auto shadow = std::make_shared<G3D::ShapeObject>("Shadow");
        G3D::Material shadowMaterial;
        shadowMaterial.useBaseTexture = true;
        shadowMaterial.useRoughnessTexture = false;
        shadowMaterial.useMetalicTexture = false;
        shadowMaterial.isRawShadow = true;
        shadow->customMaterial = shadowMaterial;
        shadow->textureList = getShadowTextureList(type);
        shadow->setScale(basicScaleBig);
        shadow->parent = pedal;
        pedal->addChild(shadow);
        shadow->setPosition(G3D::Axis::y, shadow->position().y + shadowOffset);
        // Grows per shadow, not per pedal: a JQ pedal has none and leaves the offset as it was.
        shadowOffset += shadowStep;
    }

    // Besides adding nodes, this fills the pedal's control map and the two static lists that the
    // next steps read.
    for (auto it = layout.objects.cbegin(); it != layout.objects.cend(); ++it)
        for (const auto& transform : it.value())
            parseTransform(transform, it.key(), type, controls, pedal);

    auto& actuators = switchActuators();
    auto& nuts = switchNuts();
    // The lever at place i also takes hits on the nut at place i. With three levers and two nuts,
    // the third lever is left without one.
    for (qsizetype i = 0; i < actuators.size() && i < nuts.size(); ++i)
        actuators[i]->setAltObjectToHit(nuts[i]);
    // Left filled, the lists would keep this pedal's nodes alive, and a surplus on one side would
    // shift the pairs of the next pedal.
    actuators.clear();
    nuts.clear();

    // This needs its own pass, since a control may name a follower that comes later in the layout.
    auto& registered = pedal->controls();
    for (auto it = layout.objects.cbegin(); it != layout.objects.cend(); ++it)
        for (const auto& transform : it.value()) {
            const Control3DPtr control = registered.value(transform.id);
            // Plain nodes such as caps and nuts are never entered in the map, so an id that
            // belongs only to one of them finds nothing.
            if (!control)
                continue;
            for (auto key = transform.observables.cbegin(); key != transform.observables.cend(); ++key) {
                // The list for a key is created on first use. Followers are held weakly, so two
                // controls that follow each other do not keep each other alive; a follower id
                // without a control is left out.
                auto& list = control->observables()[key.key()];
                for (const auto& follower : key.value())
                    if (const Control3DPtr observer = registered.value(follower.id))
                        list.append(std::weak_ptr<Control3DObserver>(observer));
            }
            // Without alternative values in the transform, the control keeps the ones it was made
            // with.
            if (!transform.altValues.isEmpty())
                control->altValues() = transform.altValues;
        }

    // Segments and screen exclude each other, with the kavrinth test first; a pedal of neither
    // sort has no display set here.
    if (isKavrinthType(type))
        pedal->setDisplay(addDisplay(pedal));
    else if (isJQ(type))
        pedal->setDisplay(addCNJQDisplay(pedal));
    return pedal;
}

// Makes one part's node, then gives it look, place and parent. An id without a parameter yields
// null, which parseKnob and lastChoice take as a call for their default range.
void Pedal3DFactory::parseTransform(const Transform& transform, ControlType3D kind, PedalType3D type,
                                    const ControlParameters& controls, const Pedal3DPtr& pedal)
{
    const std::shared_ptr<UIControlParameter> parameter = controls.value(transform.id);
    const std::string fileName = getFileName(kind, type);
    const G3D::Material material = getMaterial(kind, type);
    const TextureList textures = getTextureList(kind, type);
    const G3D::ShapeObjectPtr node = parse3dControl(kind, fileName, parameter, transform, type, *pedal);
    // Levers and nuts are appended in layout order, and that order alone decides which nut belongs
    // to which lever.
    if (kind == ControlType3D::switchActuator)
        if (const auto toggle = std::dynamic_pointer_cast<Toggle3D>(node))
            switchActuators().append(toggle);
    if (kind == ControlType3D::switchNut)
        switchNuts().append(node);
    node->customMaterial = material;
    node->textureList = textures;
    node->setPosition(transform.position + pedal->position());
    node->setRotation(transform.rotation);
    node->rotationOffset = transform.rotation;
    node->setScale(transform.scale);
    node->isUerInteractionEnabled = isIntercativeControl(kind);
    pedal->addChild(node);
    node->parent = pedal;
}

// Picks the class by kind. Controls break out of the switch to be entered in the pedal's map,
// while plain shapes return early and stay out of it. There is no default case, so compilers can
// warn about a kind that is not handled; such a kind would otherwise enter a null control.
G3D::ShapeObjectPtr Pedal3DFactory::parse3dControl(ControlType3D kind, const std::string& fileName,
                                                   const std::shared_ptr<UIControlParameter>& parameter,
                                                   const Transform& transform, PedalType3D type, Pedal3DObject& pedal)
{
    Control3DPtr control;
    switch (kind) {
    case ControlType3D::knob:
    case ControlType3D::encoder:
    case ControlType3D::bigKnob:
        control = parseKnob(parameter, fileName, transform, type);
        break;
    case ControlType3D::button:
        // Without a choice model the highest value is 1, which gives two states.
        control = createButton(fileName, transform, lastChoice(parameter, 1));
        break;
    case ControlType3D::led:
        control = createLed(fileName, transform);
        break;
    case ControlType3D::ledbutton:
        control = createLedButton(fileName, transform);
        break;
    case ControlType3D::footswitchActuator:
        control = identified(std::make_shared<Footswitch>(fileName, 1), transform);
        break;
    case ControlType3D::ledRound:
        control = createRoundLed(fileName, transform);
        break;
    case ControlType3D::switchActuator: {
        // A "Cab" toggle with a choice model always gets 2 as its highest value, however many
        // choices the model lists. Without a choice model it keeps 1, like any other toggle.
        qint64 maxValue = lastChoice(parameter, 1);
        if (std::dynamic_pointer_cast<ChoiceParameter>(parameter) && transform.id == QLatin1String("Cab"))
            maxValue = 2;
        control = createToggle(fileName, transform, maxValue);
        break;
    }
    case ControlType3D::glow:
        control = createGlow(fileName, transform);
        break;
    case ControlType3D::altLabel:
        control = createAltLabel(fileName, transform);
        break;
    case ControlType3D::footswitch:
    case ControlType3D::flatLed:
    case ControlType3D::sphereLed:
    case ControlType3D::footswitchNut:
    case ControlType3D::segments:
    case ControlType3D::switchNut:
    case ControlType3D::knobCap:
        return std::make_shared<G3D::ShapeObject>(fileName);
    }
    // If two controls share an id, the later one takes the place in the map, though both remain
    // nodes of the pedal.
    pedal.controls()[transform.id] = control;
    return control;
}

// Derives the range from the kind of parameter: a continuous model gives its own bounds and
// inversion, and a choice model with five choices gives 0 to 4. With neither, the range is 0 to
// 11, or 0 to 255 when the look lists the id as wide.
std::shared_ptr<Knob3D> Pedal3DFactory::parseKnob(const std::shared_ptr<UIControlParameter>& parameter,
                                                  const std::string& fileName, const Transform& transform,
                                                  PedalType3D type)
{
    qint64 min = 0, max = 11;
    bool inverted = false;
    if (const auto continuous = std::dynamic_pointer_cast<ContinuousParameter>(parameter)) {
        min = continuous->lower();
        max = continuous->upper();
        inverted = continuous->isInverted();
    } else if (const auto choice = std::dynamic_pointer_cast<ChoiceParameter>(parameter)) {
        max = static_cast<qint64>(choice->choiceList().size()) - 1;
    } else {
        const auto& wide = pedalLook3D(type).wideKnobsWithoutParameter;
        // Only the part's id is lowered here, so entries in the look's list must be in lower case:
        // "Time" in the list would never match.
        if (std::find(wide.begin(), wide.end(), transform.id.toLower().toStdString()) != wide.end())
            max = 255;
    }
    return createKnob(fileName, transform, min, max, inverted);
}

std::shared_ptr<Knob3D> Pedal3DFactory::createKnob(const std::string& fileName, const Transform& transform, qint64 min,
                                                   qint64 max, bool isInverted)
{
    std::shared_ptr<Knob3D> knob;
    // The exact ids "19" and "Type" get an engine knob with the range passed in, while other
    // spellings such as "TYPE" get one fixed at 0 to 11. The exact test has to come first, since
    // "Type" also passes the second and would lose its range.
    if (transform.id == QLatin1String("19") || transform.id == QLatin1String("Type"))
        knob = std::make_shared<Knob3DEngine>(min, max, fileName);
    else if (transform.id.toLower() == QLatin1String("type"))
        knob = std::make_shared<Knob3DEngine>(0, 11, fileName);
    else
        knob = std::make_shared<Knob3D>(min, max, fileName);
    // Separate from setIsInverted below: this flag follows from the id, the other from the
    // parameter model.
    if (transform.id == QLatin1String("Speed"))
        knob->setControlInverted(true);
    knob->setControlId(transform.id);
    knob->setIsInverted(isInverted);
    // This is where a curve set in a layout, such as that of the Tobb's "Time", reaches its knob.
    knob->setCurve(transform.curve);
    return knob;
}

std::shared_ptr<Led3D> Pedal3DFactory::createLed(const std::string& fileName, const Transform& transform)
{
    return identified(std::make_shared<Led3D>(fileName), transform);
}

std::shared_ptr<Glow3D> Pedal3DFactory::createGlow(const std::string& fileName, const Transform& transform)
{
    return identified(std::make_shared<Glow3D>(fileName), transform);
}

std::shared_ptr<LedButton3D> Pedal3DFactory::createLedButton(const std::string& fileName, const Transform& transform)
{
    return identified(std::make_shared<LedButton3D>(fileName), transform);
}

std::shared_ptr<RoundLed3D> Pedal3DFactory::createRoundLed(const std::string& fileName, const Transform& transform)
{
    return identified(std::make_shared<RoundLed3D>(fileName), transform);
}

std::shared_ptr<AltLabel3D> Pedal3DFactory::createAltLabel(const std::string& fileName, const Transform& transform)
{
    return identified(std::make_shared<AltLabel3D>(fileName), transform);
}

// maxValue is the highest position, not the number of positions: 2 makes a toggle with three.
std::shared_ptr<Toggle3D> Pedal3DFactory::createToggle(const std::string& fileName, const Transform& transform,
                                                       qint64 maxValue)
{
    return identified(std::make_shared<Toggle3D>(fileName, maxValue), transform);
}

std::shared_ptr<SquareButton3D> Pedal3DFactory::createButton(const std::string& fileName, const Transform& transform,
                                                             qint64 maxValue)
{
    return identified(std::make_shared<SquareButton3D>(fileName, maxValue), transform);
}

// Builds 6 places of 17 segments, 102 nodes in all, and hands them to the indicator grouped by
// place. They are children of the pedal but not controls, so the pedal's map does not know them.
std::shared_ptr<SegmentIndicator> Pedal3DFactory::addDisplay(const G3D::ShapeObjectPtr& parent)
{
    QList<QList<G3D::ShapeObjectPtr>> positions(6);
    const G3D::Material material(true, false, false, false, false, false, {0.005f, 0.005f, 0.005f}, 0, 0,
                                 {0.1f, 0.1f, 0.1f}, 0.5f, 0, {0.592f, 0.76f, 0.056f}, false);
    for (int s = 1; s <= 17; ++s) {
        // The number is padded to two digits, so s = 3 asks for the mesh "Segment03".
        const std::string name = QStringLiteral("Segment%1").arg(s, 2, 10, QLatin1Char('0')).toStdString();
        QList<G3D::ShapeObjectPtr> made;
        for (int p = 0; p < 6; ++p) {
            auto segment = std::make_shared<G3D::ShapeObject>(name);
            // Segments arrive in number order, so positions[p][s - 1] is segment s of place p; the
            // indicator is given them in that order.
            positions[p].append(segment);
            // Places are 8 units apart: p = 0 lies at x = -74 and p = 5 at x = -34, before the
            // factor of 0.001.
            segment->setPosition(mult({-74.0f + 8.0f * static_cast<float>(p), 47.5f, -38}, 0.001f));
            segment->setRotation({0.121f, 0, 0});
            segment->setScale({0.001f, 0.001f, 0.001f});
            segment->castShadow = false;
            segment->customMaterial = material;
            made.append(segment);
        }
        // The children end up grouped by mesh: six nodes of "Segment01", then six of "Segment02",
        // and so on.
        for (const auto& segment : made) {
            parent->addChild(segment);
            segment->parent = parent;
        }
    }
    return std::make_shared<SegmentIndicator>(positions);
}

// Adds the screen and its grid as two nodes with the same material. Only the grid gets its image
// here; the screen node goes to the indicator together with the device.
std::shared_ptr<CNJQIndicator> Pedal3DFactory::addCNJQDisplay(const G3D::ShapeObjectPtr& parent)
{
    auto screen = std::make_shared<G3D::ShapeObject>("CNJQ_screen");
    auto grid = std::make_shared<G3D::ShapeObject>("CNJQ_screen_grid");
    const G3D::Material material(true, true, false, false, false, false, {0, 0, 0}, 0, 0, {0, 0, 0}, 0, 0, {0, 0, 0},
                                 false);
    screen->setScale({0.001f, 0.001f, 0.001f});
    screen->customMaterial = material;
    screen->castShadow = false;
    grid->setScale({0.001f, 0.001f, 0.001f});
    grid->customMaterial = material;
    grid->textureList[G3D::TextureType::Diffuse] = G3D::TextureLibrary::shared().getTexture("CNJQ_screen_grid", "png");
    for (const auto& node : {screen, grid}) {
        parent->addChild(node);
        node->parent = parent;
    }
    // The screen draws with the system's device, when there is one.
    return std::make_shared<CNJQIndicator>(screen, G3D::GpuDevice::createSystemDefaultDevice());
}
