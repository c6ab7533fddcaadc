#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/PedalType3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Control3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/PedalDisplay.h"

#include <QStringList>

// One pedal in the 3D scene: the node of its body top, with its parts as
// children, its controls by id and its display when the model has one.
class Pedal3DObject : public G3D::ShapeObject {
public:
    Pedal3DObject(const std::string& name, int id, PedalType3D pedaType);

    PedalType3D pedalType() const { return pedalType_; }
    // The id the pedal was built with: the model code, shared by two pedals of a model.
    int pedalID() const { return pedalID_; }
    QMap<QString, Control3DPtr>& controls() { return controls_; }
    const QMap<QString, Control3DPtr>& controls() const { return controls_; }
    const std::shared_ptr<PedalDisplay>& display() const { return display_; }
    void setDisplay(std::shared_ptr<PedalDisplay> display) { display_ = std::move(display); }
    // The ids of the lamps the pedal's blinker switches (each with its glow
    // "<id> GLOW"); none for a model whose lamps do not blink.
    const QStringList& blinkingLamps() const { return blinkingLamps_; }
    void setBlinkingLamps(QStringList ids) { blinkingLamps_ = std::move(ids); }

    // Sets each control from the value under its lower-cased id, then from
    // its lamp state under the id followed by " led"; a glow "<id> GLOW"
    // takes the control's value.
    // Sets the controls to `state`; true when any of them took another value
    // (nothing on the pedal looks different otherwise).
    bool updateCurrentState(const QMap<QString, qint64>& state);
    // The two alternative captions, on "AltLabel1" and "AltLabel2".
    void updateParam12(const QStringList& captions);

private:
    void applyCurrentState(const QMap<QString, qint64>& state);
    PedalType3D pedalType_;
    int pedalID_;
    QMap<QString, Control3DPtr> controls_;
    std::shared_ptr<PedalDisplay> display_;
    QStringList blinkingLamps_;
};

using Pedal3DPtr = std::shared_ptr<Pedal3DObject>;
