#pragma once

// The compact pedals' knobs that turn along a curve, each on its 3D pedal and
// in its pedal's real editor, built as the program builds them: the 3D pedal
// from a virtual pedal's parameters, the editor from the pedal's layout.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"

#include "../../EditorPanel/EditorViewSupport.h"
#include "VirtualPedal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace curvedknob {

struct CurvedKnob {
    PedalType3D type;
    DC::DeviceType device;
    const char* id;
    const char* name;
};

inline void PrintTo(const CurvedKnob& knob, std::ostream* out) { *out << knob.name; }

inline const CurvedKnob lagTime{PedalType3D::Lirra, DC::Lirra, "Lag Time", "LirraLagTime"};
inline const CurvedKnob speed{PedalType3D::Wexley, DC::Wexley, "Speed", "WexleySpeed"};
inline const CurvedKnob time{PedalType3D::Tobb, DC::Tobb, "Time", "TobbTime"};

// The knob on a 3D pedal of its model.
inline std::shared_ptr<Knob3D> knobOf(const Pedal3DPtr& pedal, const CurvedKnob& curved)
{
    return std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QString::fromLatin1(curved.id)));
}

// The editor's control of the knob's parameter, recording what it hands its
// model to send to the pedal.
class EditorKnob {
public:
    explicit EditorKnob(const CurvedKnob& curved) : editor(curved.device)
    {
        const auto& controls = editor.model->getControlList().at(curved.id);
        EXPECT_EQ(controls.size(), 1u);
        control = controls.front();
        // Bound to the pedal's parameter, as the model's first input pass binds it.
        EXPECT_TRUE(editor.model->waitForInputPass(std::chrono::seconds(20)));
        control->onSendToDevice = [this](std::shared_ptr<Editor::Control>, std::int32_t value) {
            sent.push_back(value);
        };
    }

    // What the editor sends when its knob is turned to `position`.
    std::int32_t send(qint64 position)
    {
        control->setValueToDevice(static_cast<std::int32_t>(position), true);
        return sent.empty() ? -1 : sent.back();
    }

    editorview::RealEditor editor;
    std::shared_ptr<Editor::Control> control;
    std::vector<std::int32_t> sent;
};

} // namespace curvedknob
