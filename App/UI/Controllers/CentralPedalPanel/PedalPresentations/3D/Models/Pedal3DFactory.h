#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Pedal3DObject.h"

#include <QList>
#include <QMap>

#include <memory>

class CNJQIndicator;
class Footswitch;
class Glow3D;
class Knob3D;
class KnobValueIndicator3D;
class Led3D;
class LedButton3D;
class RoundLed3D;
class SegmentIndicator;
class SquareButton3D;
class AltLabel3D;
class Toggle3D;
class UIControlParameter;

using ControlParameters = QMap<QString, std::shared_ptr<UIControlParameter>>;

// Builds a connected pedal's 3D object: its body, shadow, every placed part
// of its model's table bound by id to the pedal's parameter models, the
// parts that follow one another, and its display. It has no instances; its
// state is the process's, and it is used on the main thread only.
class Pedal3DFactory {
public:
    Pedal3DFactory() = delete;

    static Pedal3DPtr createPedal(PedalType3D type, int id, const ControlParameters& controls);

    // Places one transform of the table on the pedal.
    static void parseTransform(const Transform& transform, ControlType3D kind, PedalType3D type,
                               const ControlParameters& controls, const Pedal3DPtr& pedal);
    // The node of one part; a control is also entered in the pedal's map.
    static G3D::ShapeObjectPtr parse3dControl(ControlType3D kind, const std::string& fileName,
                                              const std::shared_ptr<UIControlParameter>& parameter,
                                              const Transform& transform, PedalType3D type, Pedal3DObject& pedal);
    static std::shared_ptr<Knob3D> parseKnob(const std::shared_ptr<UIControlParameter>& parameter,
                                             const std::string& fileName, const Transform& transform, PedalType3D type);
    static std::shared_ptr<Knob3D> createKnob(const std::string& fileName, const Transform& transform, qint64 min,
                                              qint64 max, bool isInverted);
    static std::shared_ptr<Led3D> createLed(const std::string& fileName, const Transform& transform);
    static std::shared_ptr<Glow3D> createGlow(const std::string& fileName, const Transform& transform);
    static std::shared_ptr<LedButton3D> createLedButton(const std::string& fileName, const Transform& transform);
    static std::shared_ptr<RoundLed3D> createRoundLed(const std::string& fileName, const Transform& transform);
    static std::shared_ptr<AltLabel3D> createAltLabel(const std::string& fileName, const Transform& transform);
    static std::shared_ptr<Toggle3D> createToggle(const std::string& fileName, const Transform& transform,
                                                  qint64 maxValue);
    static std::shared_ptr<SquareButton3D> createButton(const std::string& fileName, const Transform& transform,
                                                        qint64 maxValue);
    static std::shared_ptr<SegmentIndicator> addDisplay(const G3D::ShapeObjectPtr& parent);
    static std::shared_ptr<CNJQIndicator> addCNJQDisplay(const G3D::ShapeObjectPtr& parent);

    // The levers and nuts of the pedal being built, paired by place; empty between builds.
    static QList<std::shared_ptr<Toggle3D>>& switchActuators();
    static QList<G3D::ShapeObjectPtr>& switchNuts();
    // Added to the next shadow's height; it grows with every shadow.
    static float shadowOffset;
    static constexpr float shadowStep = 0.000005f;
    // The board's ring, once its engine runs; read by nothing here.
    static std::weak_ptr<KnobValueIndicator3D> knobValueIndicator;
    static constexpr glm::vec3 basicScaleBig{0.001f, 0.001f, 0.001f};
};
