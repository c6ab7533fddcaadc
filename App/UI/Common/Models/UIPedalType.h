#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

// The view layer's copy of the engine's device types; the raw value is the
// device type number. Device types 21 to 26 have no case.
enum class UIPedalType : int {
    undefined = -1,
    ruvenna = 0,
    halvorn = 1,
    tessaly = 2,
    parrow = 3,
    osmuth = 4,
    cendral = 5,
    nimbrel = 6,
    wexley = 7,
    quor = 8,
    dunmarch = 9,
    tobb = 10,
    lirra = 11,
    moorvale = 12,
    tindle = 13,
    gallowby = 14,
    ostrel = 15,
    kelvane = 16,
    rubrix = 17,
    fennix = 18,
    hathervane = 19,
    cendralJQ = 20,
    tivik = 27,
    parrowJQ = 28,
    wendlePlus = 29,
    caspen = 30,
};

// The case with that raw value; none for 21 to 26 and any other number.
std::optional<UIPedalType> makeUIPedalType(int rawValue);
// Never fails: a number without a case gives `undefined`.
UIPedalType uiPedalTypeFromRawValue(int rawValue);

// What the screens show and test of a model. A value that is no case (a
// bridge may hand one over) counts as `undefined`.
class UIPedalTypeHelper {
public:
    static QString getName(UIPedalType type);
    // The model's own name, as the pedal picker gives it ("Cendral JQ"), for
    // a screen reader; getName where the model has none.
    static QString modelName(UIPedalType type);
    // The logo's image name; empty for the models without a logo.
    static QString logoImageName(UIPedalType type);
    // The logo, or a null icon.
    static QIcon getLogoImage(UIPedalType type);
    static bool isLightContent(UIPedalType type);
    static bool isJQDevice(UIPedalType type);
    // False only for the Kavrinth models and the two JQ models.
    static bool isDCDevice(UIPedalType type);
    // Its slots are named by bank and letter ("1B"), this many to a bank; 0:
    // by their number ("07").
    static int slotsPerBank(UIPedalType type);
    // Uploading a backup to it offers no choice of its global settings.
    static bool backupWithoutGlobals(UIPedalType type);
    // The colour of the plate its logo sits on; none for a model without one.
    static std::optional<QColor> logoPlateColor(UIPedalType type);
    // The name of the central panel's picture of it; empty for none.
    static QString pictureName(UIPedalType type);
};

// Where a save goes.
enum class UISource : int { undefined = -1, library = 0, pedal = 1 };

// Never fails: 0 and 1 give their cases, every other number `undefined`.
UISource makeUISource(int rawValue);
