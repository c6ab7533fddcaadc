#pragma once

// The registrations of the views the editor makes by name, one for each class;
// each is defined in its class's .cpp, which lists the class with the view
// makers when the program starts:
//
//     const bool NibLoadable::Registered::slider = NibLoadable::registerClass<Slider>();
//
// NibLoadable.cpp reads them all: the application is a static library, whose
// linker keeps only the object files something references, and this keeps
// every one that holds a registration.

namespace NibLoadable::Registered {

extern const bool editorView;              // EditorView
extern const bool editorPage;              // EditorPage
extern const bool editorTabView;           // EditorTabView
extern const bool editorGroup;             // EditorGroup
extern const bool editorSwitch;            // EditorSwitch
extern const bool switchItem;              // SwitchItem
extern const bool radialSliderControlView; // RadialSliderControlView
extern const bool stateSliderView;         // StateSliderView
extern const bool slider;                  // Slider
extern const bool buttonControl;           // ButtonControl
extern const bool dropDownControlView;     // DropDownControlView
extern const bool toggleButtons;           // ToggleButtons
extern const bool radioButtonControl;      // RadioButtonControl
extern const bool impulseSelectorControl;  // ImpulseSelectorControl
extern const bool irButton;                // IRButton

} // namespace NibLoadable::Registered
