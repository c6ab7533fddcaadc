#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/ControlType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <glm/vec3.hpp>

#include <memory>
#include <utility>

class IValueMappingStrategy;

// One placed part of a pedal: the id that binds it to a parameter (or names
// it), where it stands in metres relative to the body, how it is turned
// (radians) and scaled, the parts that follow its value, captions by value
// and the mapping a knob turns along. The scale is zero unless a table sets it.
struct Transform {
    Transform() = default;
    explicit Transform(QString id, glm::vec3 position = glm::vec3(0), glm::vec3 rotation = glm::vec3(0),
                       glm::vec3 scale = glm::vec3(0), QMap<QString, QList<Transform>> observables = {},
                       QMap<QString, QString> altValues = {})
        : id(std::move(id)), position(position), rotation(rotation), scale(scale), observables(std::move(observables)),
          altValues(std::move(altValues))
    {
    }

    QString id;
    glm::vec3 position{0};
    glm::vec3 rotation{0};
    glm::vec3 scale{0};
    // Parts that follow this one, by key; only the ids of the rows count.
    QMap<QString, QList<Transform>> observables;
    // Captions by value, the value as decimal text.
    QMap<QString, QString> altValues;
    // The engine's mapping of a knob's parameter that its pedal spreads
    // unevenly over the knob's travel, as the editor's knob of it has it
    // (Knob3D.h); none for a knob that turns evenly.
    std::shared_ptr<const IValueMappingStrategy> curve;

    void setScale(const glm::vec3& value) { scale = value; }
};

// One model's placement table: the places of each kind of part. A kind the
// model lacks has no key.
template <typename T = ControlType3D>
struct Layout {
    QMap<T, QList<Transform>> objects;
};

// `v` times `m`, lane by lane in single precision.
inline glm::vec3 mult(const glm::vec3& v, float m) { return {v.x * m, v.y * m, v.z * m}; }

inline constexpr float LayoutPi = 3.1415927f;
// A tilt of `r` degrees about x, in radians.
inline glm::vec3 xRot(float r)
{
    constexpr float perDegree = LayoutPi / 180;
    return {r * perDegree, 0, 0};
}
// Tilts of `rX` and `rY` degrees about x and y, in radians.
inline glm::vec3 xyRot(float rX, float rY)
{
    constexpr float perDegree = LayoutPi / 180;
    return {rX * perDegree, rY * perDegree, 0};
}

// Hands out the placement table of a body type. A new factory serves one
// pedal: its generated labels start at "1000" for every pedal.
//
// Each model's table is a builder of this class in a file of its own
// (Models/Looks/<Model>3D.cpp); `get` calls it. A body type whose builder is
// not here gets the Halvorn's table.
class LayoutFactory3D {
public:
    // Read by nothing; kept with the tables' other constants.
    float fixOffset = 19.878f;

    // The next label: "1000" first on a new factory, then "1001" and so on.
    QString freeId();
    // A new table for `type`.
    Layout<ControlType3D> get(PedalType3D type);

    Layout<ControlType3D> Halvorn();
    Layout<ControlType3D> Tessaly();
    Layout<ControlType3D> Cendral();
    Layout<ControlType3D> ParrowJQ();
    Layout<ControlType3D> Nimbrel();
    Layout<ControlType3D> Quor();
    Layout<ControlType3D> Tobb();
    Layout<ControlType3D> Dunmarch();
    Layout<ControlType3D> Hathervane();
    Layout<ControlType3D> CendralJQ();
    Layout<ControlType3D> Parrow();
    Layout<ControlType3D> Ruvenna();
    Layout<ControlType3D> Wexley();
    Layout<ControlType3D> Moorvale();
    Layout<ControlType3D> Osmuth();
    Layout<ControlType3D> Lirra();

    // Where Halvorn button `index` stands: x `shift` + `x`, y `height`, z
    // `firstRowZ` for the first four and `secondRowZ` for every later one.
    static glm::vec3 buttonPosition(qint64 index, float x, float firstRowZ, float secondRowZ, float shift,
                                    float height);

private:
    void addKnobs(QList<Transform>& knobs);
    void addButtons(QList<Transform>& buttons);
    void addFootswitches(QList<Transform>& actuators, QList<Transform>& nuts);
    void addLedButtons(QList<Transform>& ledButtons);
    void addControlLeds(QList<Transform>& leds);
    void addSpereLed(QList<Transform>& sphereLeds);
    static void applyCommonTransform(QList<Transform>& list);

    qint64 lastId = 999;
};
