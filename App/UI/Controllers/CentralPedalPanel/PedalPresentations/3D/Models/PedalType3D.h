#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/AllCases.h"

#include "Graph3D/Constants.h"
#include "Graph3D/Material.h"
#include "Graph3D/Texture.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>

enum class UIPedalType : int;

// The sixteen models the 3D view draws a body for. The raw values are their
// own, not the device type numbers (`Halvorn` is 0 here and device type 1).
enum class PedalType3D : int {
    Halvorn = 0,
    Ruvenna = 1,
    Osmuth = 2,
    Parrow = 3,
    Tessaly = 4,
    Cendral = 5,
    Nimbrel = 6,
    Wexley = 7,
    Quor = 8,
    Dunmarch = 9,
    Tobb = 10,
    Lirra = 11,
    Moorvale = 12,
    Hathervane = 13,
    CendralJQ = 14,
    ParrowJQ = 15,
};

// Every raw value from 0 up; each model's look (Looks/<Model>3D.cpp) says what it draws.
template <>
struct EnumCases<PedalType3D> {
    static constexpr std::array<PedalType3D, 16> values = [] {
        std::array<PedalType3D, 16> cases{};
        for (std::size_t raw = 0; raw < cases.size(); ++raw)
            cases[raw] = static_cast<PedalType3D>(raw);
        return cases;
    }();
};

// The two kinds of body image; nothing reads it yet.
enum class PedalTextureType { base, normal };

// Texture names by slot, and the textures of the shared library by slot.
using TextureNames = std::map<G3D::TextureType, std::string>;
using TextureList = std::map<G3D::TextureType, G3D::TexturePtr>;

// The case of `rawValue`, or none outside 0-15.
std::optional<PedalType3D> makePedalType3D(int rawValue);
// The model's name as the board shows it ("Cendral JQ").
std::string displayName(PedalType3D type);

// The body of the application's pedal type; none for the models without one
// (the undefined type, 13 to 18, 27, 29 and 30).
std::optional<PedalType3D> initFromUIPedalType(UIPedalType type);

// The mesh of the body's top; every type has one.
std::string getTopBodyFileName(PedalType3D type);
// The mesh of the body's bottom; none for `Hathervane` and `ParrowJQ`.
std::optional<std::string> getBottomBodyFileName(PedalType3D type);

// The widest the top's base image is drawn on the board at the window's
// usual sizes (about 440 pixels at 1280 × 800): it is uploaded from the level
// of its chain at least that wide, until the board draws it wider.
constexpr int topImageDrawnWidth = 512;
// The bottom's image, a view from below of the body's band, is drawn as that
// band's front, across the body's width: its levels narrower than the body is
// drawn are never sampled there, nor on the band's sides and back, seen
// more slanted. Its front spans the image's width less 1 %: the width of
// image it needs for a body drawn `bodyWidth` pixels wide, with some to spare.
constexpr int bottomImageWidthFor(int bodyWidth) { return bodyWidth + bodyWidth / 64 + 1; }
// The least width the bottom's image is loaded at once the board has drawn
// it: bodies are drawn narrower on the board of a window of the usual size
// (the Osmuth about 210 pixels at 1314 × 700); loaded whole until then.
constexpr int bottomImageDrawnWidth = 256;
// The width a body's top and bottom images are held at while the board does
// not draw the body (out of sight in the one-pedal view): a small level
// still draws it whole, should a frame show it before its levels are back.
constexpr int outOfSightImageWidth = 64;

// The names the three lists below look up, with the resolution modifier
// already added where it belongs.
TextureNames getTopTextureNames(PedalType3D type);
TextureNames getBottomTextureNames(PedalType3D type);
TextureNames getShadowTextureNames(PedalType3D type);
// Those textures from the shared library (".png"); a new map on every call.
TextureList getTopTextureList(PedalType3D type);
TextureList getBottomTextureList(PedalType3D type);
TextureList getShadowTextureList(PedalType3D type);

G3D::Material getTopMaterial(PedalType3D type);
G3D::Material getBottomMaterial(PedalType3D type);

// "@2x" on a high-resolution screen, otherwise the empty text.
std::string getTextureResolutionModifier(PedalType3D type);
// True for the three Kavrinth-platform models (`Parrow`, `Tessaly`, `Cendral`), not the JQ models.
bool isKavrinthType(PedalType3D type);

// The textures of `names` from the shared library, each with the extension "png".
TextureList loadTextureList(const TextureNames& names);
// Those of `names` that a surface of `material` is drawn with: a map its
// flags leave unread is not loaded.
TextureNames drawnTextures(const TextureNames& names, const G3D::Material& material);
