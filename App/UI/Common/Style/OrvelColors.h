#pragma once

#include <QColor>

// The one palette of the application. Each colour is built on its first use
// and kept for the life of the process.
namespace OrvelColors {

// The colours of the models that have one; the Halvorn's is `clrHalvorn`.
namespace PedalColors {
const QColor& ruvennaColor();
const QColor& tessalyColor();
const QColor& cendralColor();
const QColor& parrowColor();
const QColor& osmuthColor();
const QColor& nimbrelColor();
const QColor& wexleyColor();
const QColor& dunmarchColor();
const QColor& quorColor();
const QColor& tobbColor();
const QColor& lirraColor();
const QColor& moorvaleColor();
const QColor& hathervaneColor();
} // namespace PedalColors

// The roles of the dark interface.
const QColor& borderGray();
const QColor& clrHalvorn();
const QColor& darkInList();
const QColor& underLineColor();
const QColor& yellowAccent1();
const QColor& redCrl9();
const QColor& greenCrl10();
const QColor& accent2();
// The ring round the control that has the keyboard: white, seen on the
// dark panels and on the yellow of a chosen tab alike.
const QColor& focusRing();
const QColor& activePanelControl();
const QColor& inactivePanelControl();
const QColor& folderCellColor();
// The face of a sheet's cancelling button.
const QColor& cancelButtonGray();
// White at alpha 0.8 and 0.4.
const QColor& defaultTextColor();
const QColor& disabledTextColor();

// The editor's knobs and sliders.
// The heel-to-toe arc of a rising and of a falling expression range.
const QColor& expressionGreen();
const QColor& expressionRed();
// The value arc of a knob and the filled part of a slider's track.
const QColor& knobValueArc();
// A knob's unfilled ring, and the light edge along its upper disc (white at 0.1 and 0.2).
const QColor& knobTrack();
const QColor& knobStroke();
// The greys of a knob's body: the lower disc's edge and light, the upper disc's dark and light.
const QColor& knobBottomEdge();
const QColor& knobBottomLight();
const QColor& knobTopDark();
const QColor& knobTopLight();
// The P1/P2 assignment badge: its dim and its highlight tint.
const QColor& assignDimTint();
const QColor& assignHoverTint();
// The editor's buttons and lists: a button's default on face (yellow) and
// its off face and caption (white and black at 0.4); a disabled radio
// button's face (36373A) and captions (white), both at 64/255, and its
// value's backdrop (black at 0.3); the list body's edge and light greys and
// the band along its bottom.
const QColor& buttonDefaultOn();
const QColor& whiteDimmed();
// Empty-list texts: white at 0.5.
const QColor& placeholderTextColor();
const QColor& blackDimmed();
const QColor& radioDisabledFace();
const QColor& radioDisabledText();
const QColor& radioValueBackdrop();
const QColor& listBodyEdge();
const QColor& listBodyLight();
const QColor& listBodyBand();

} // namespace OrvelColors
