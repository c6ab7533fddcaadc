#include "UI/Common/Models/UIPedalType.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/OrvelColors.h"

#include "Registry/DeviceType.h"

namespace {

using Colour = const QColor& (*)();

// What the screens show of a model, and how they number its slots. A model
// that is no row has the defaults below.
struct Model {
    UIPedalType type = UIPedalType::undefined;
    const char* name = "UNDEFINED";
    const char* logo = ""; // empty: none
    // The colour of the plate the logo sits on (the logo view, the picker's
    // tile); none: the model has no plate.
    Colour plate = nullptr;
    // The central panel's picture of the pedal; empty: none.
    const char* picture = "";
    // Its rows in the lists are drawn light on the model's colour.
    bool lightContent = true;
    bool jq = false;
    // False for the Kavrinth models and the two JQ models.
    bool dc = true;
    // Slots are named by bank and letter ("1B"), this many to a bank; 0: by
    // number ("07").
    int slotsPerBank = 0;
    // Uploading a backup offers no choice of the pedal's global settings.
    bool backupWithoutGlobals = false;
};

namespace Colours = OrvelColors::PedalColors;

// Every case but `undefined`.
constexpr Model models[] = {
    {.type = UIPedalType::ruvenna,
     .name = "Ruvenna",
     .logo = "logo-ruvenna",
     .plate = &Colours::ruvennaColor,
     .picture = "ruvenna-pedal",
     .lightContent = false},
    {.type = UIPedalType::halvorn,
     .name = "Halvorn",
     .logo = "logo-halvorn",
     .plate = &OrvelColors::clrHalvorn,
     .picture = "halvorn-pedal"},
    {.type = UIPedalType::tessaly,
     .name = "Tessaly",
     .logo = "logo-tessaly",
     .plate = &Colours::tessalyColor,
     .picture = "tessaly-pedal",
     .dc = false,
     .slotsPerBank = 2,
     .backupWithoutGlobals = true},
    {.type = UIPedalType::parrow,
     .name = "Parrow",
     .logo = "logo-parrow",
     .plate = &Colours::parrowColor,
     .picture = "parrow-pedal",
     .dc = false,
     .slotsPerBank = 2,
     .backupWithoutGlobals = true},
    {.type = UIPedalType::osmuth,
     .name = "Osmuth",
     .logo = "logo-osmuth",
     .plate = &Colours::osmuthColor,
     .picture = "osmuth-pedal"},
    {.type = UIPedalType::cendral,
     .name = "Cendral",
     .logo = "logo-cendral",
     .plate = &Colours::cendralColor,
     .picture = "cendral-pedal",
     .dc = false,
     .slotsPerBank = 3,
     .backupWithoutGlobals = true},
    {.type = UIPedalType::nimbrel,
     .name = "Nimbrel",
     .logo = "logo-nimbrel",
     .plate = &Colours::nimbrelColor,
     .lightContent = false},
    {.type = UIPedalType::wexley, .name = "Wexley", .logo = "logo_wexley", .plate = &Colours::wexleyColor},
    {.type = UIPedalType::quor, .name = "Quor", .logo = "logo_quor", .plate = &Colours::quorColor},
    {.type = UIPedalType::dunmarch, .name = "Dunmarch", .logo = "logo_dunmarch", .plate = &Colours::dunmarchColor},
    {.type = UIPedalType::tobb,
     .name = "Tobb",
     .logo = "logo_tobb",
     .plate = &Colours::tobbColor,
     .lightContent = false},
    {.type = UIPedalType::lirra,
     .name = "Lirra",
     .logo = "logo_lirra",
     .plate = &Colours::lirraColor,
     .lightContent = false},
    {.type = UIPedalType::moorvale, .name = "Moorvale", .logo = "logo_moorvale", .plate = &Colours::moorvaleColor},
    {.type = UIPedalType::tindle},
    {.type = UIPedalType::gallowby},
    {.type = UIPedalType::ostrel},
    {.type = UIPedalType::kelvane},
    {.type = UIPedalType::rubrix},
    {.type = UIPedalType::fennix},
    {.type = UIPedalType::hathervane, .name = "Hathervane", .logo = "hathervane", .plate = &Colours::hathervaneColor},
    {.type = UIPedalType::cendralJQ,
     .name = "CendralJQ",
     .logo = "logo-cendral_jq",
     .plate = &Colours::cendralColor,
     .jq = true,
     .dc = false,
     .slotsPerBank = 2},
    {.type = UIPedalType::tivik, .name = "Tivik", .logo = "logo_tivik"},
    {.type = UIPedalType::parrowJQ,
     .name = "ParrowJQ",
     .logo = "logo-1802",
     .plate = &Colours::parrowColor,
     .jq = true,
     .dc = false,
     .slotsPerBank = 2},
    {.type = UIPedalType::wendlePlus, .name = "Wendle+"},
    {.type = UIPedalType::caspen, .name = "Caspen"},
};

const Model* modelOf(UIPedalType type)
{
    for (const Model& model : models)
        if (model.type == type)
            return &model;
    return nullptr;
}

// The model's row, or the defaults for a type that is none.
const Model& recordOf(UIPedalType type)
{
    static constexpr Model none{};
    const Model* model = modelOf(type);
    return model ? *model : none;
}

} // namespace

std::optional<UIPedalType> makeUIPedalType(int rawValue)
{
    if (rawValue == static_cast<int>(UIPedalType::undefined))
        return UIPedalType::undefined;
    if (const Model* model = modelOf(static_cast<UIPedalType>(rawValue)))
        return model->type;
    return std::nullopt;
}

UIPedalType uiPedalTypeFromRawValue(int rawValue) { return makeUIPedalType(rawValue).value_or(UIPedalType::undefined); }

QString UIPedalTypeHelper::getName(UIPedalType type)
{
    const Model* model = modelOf(type);
    return QString::fromLatin1(model ? model->name : "UNDEFINED");
}

QString UIPedalTypeHelper::modelName(UIPedalType type)
{
    if (type != UIPedalType::undefined) {
        const std::string name = DC::DeviceTypes::getName(static_cast<DC::DeviceType>(type), false);
        if (!name.empty())
            return QString::fromStdString(name);
    }
    return getName(type);
}

QString UIPedalTypeHelper::logoImageName(UIPedalType type)
{
    const Model* model = modelOf(type);
    return QString::fromLatin1(model ? model->logo : "");
}

QIcon UIPedalTypeHelper::getLogoImage(UIPedalType type) { return imageNamed(logoImageName(type)); }

bool UIPedalTypeHelper::isLightContent(UIPedalType type)
{
    const Model* model = modelOf(type);
    return model && model->lightContent;
}

bool UIPedalTypeHelper::isJQDevice(UIPedalType type) { return recordOf(type).jq; }

bool UIPedalTypeHelper::isDCDevice(UIPedalType type) { return recordOf(type).dc; }

int UIPedalTypeHelper::slotsPerBank(UIPedalType type) { return recordOf(type).slotsPerBank; }

bool UIPedalTypeHelper::backupWithoutGlobals(UIPedalType type) { return recordOf(type).backupWithoutGlobals; }

std::optional<QColor> UIPedalTypeHelper::logoPlateColor(UIPedalType type)
{
    const Colour plate = recordOf(type).plate;
    if (!plate)
        return std::nullopt;
    return plate();
}

QString UIPedalTypeHelper::pictureName(UIPedalType type) { return QString::fromLatin1(recordOf(type).picture); }

UISource makeUISource(int rawValue)
{
    switch (rawValue) {
    case 0:
        return UISource::library;
    case 1:
        return UISource::pedal;
    default:
        return UISource::undefined;
    }
}
