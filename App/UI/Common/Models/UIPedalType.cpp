#include "UI/Common/Models/UIPedalType.h"

#include "UI/Common/Style/Images.h"

#include "Registry/DeviceType.h"

namespace {

struct Model {
    UIPedalType type;
    const char* name;
    const char* logo; // empty: none
};

// Every case but `undefined`, with the name and logo the screens show.
constexpr Model models[] = {
    {UIPedalType::ruvenna, "Ruvenna", "logo-ruvenna"},
    {UIPedalType::halvorn, "Halvorn", "logo-halvorn"},
    {UIPedalType::tessaly, "Tessaly", "logo-tessaly"},
    {UIPedalType::parrow, "Parrow", "logo-parrow"},
    {UIPedalType::osmuth, "Osmuth", "logo-osmuth"},
    {UIPedalType::cendral, "Cendral", "logo-cendral"},
    {UIPedalType::nimbrel, "Nimbrel", "logo-nimbrel"},
    {UIPedalType::wexley, "Wexley", "logo_wexley"},
    {UIPedalType::quor, "Quor", "logo_quor"},
    {UIPedalType::dunmarch, "Dunmarch", "logo_dunmarch"},
    {UIPedalType::tobb, "Tobb", "logo_tobb"},
    {UIPedalType::lirra, "Lirra", "logo_lirra"},
    {UIPedalType::moorvale, "Moorvale", "logo_moorvale"},
    {UIPedalType::tindle, "UNDEFINED", ""},
    {UIPedalType::gallowby, "UNDEFINED", ""},
    {UIPedalType::ostrel, "UNDEFINED", ""},
    {UIPedalType::kelvane, "UNDEFINED", ""},
    {UIPedalType::rubrix, "UNDEFINED", ""},
    {UIPedalType::fennix, "UNDEFINED", ""},
    {UIPedalType::hathervane, "Hathervane", "hathervane"},
    {UIPedalType::cendralJQ, "CendralJQ", "logo-cendral_jq"},
    {UIPedalType::tivik, "Tivik", "logo_tivik"},
    {UIPedalType::parrowJQ, "ParrowJQ", "logo-1802"},
    {UIPedalType::wendlePlus, "Wendle+", ""},
    {UIPedalType::caspen, "Caspen", ""},
};

const Model* modelOf(UIPedalType type)
{
    for (const Model& model : models)
        if (model.type == type)
            return &model;
    return nullptr;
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
    switch (type) {
    case UIPedalType::ruvenna:
    case UIPedalType::nimbrel:
    case UIPedalType::tobb:
    case UIPedalType::lirra:
        return false;
    default:
        return modelOf(type) != nullptr;
    }
}

bool UIPedalTypeHelper::isJQDevice(UIPedalType type)
{
    return type == UIPedalType::cendralJQ || type == UIPedalType::parrowJQ;
}

bool UIPedalTypeHelper::isDCDevice(UIPedalType type)
{
    switch (type) {
    case UIPedalType::tessaly:
    case UIPedalType::parrow:
    case UIPedalType::cendral:
    case UIPedalType::cendralJQ:
    case UIPedalType::parrowJQ:
        return false;
    default:
        return true;
    }
}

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
