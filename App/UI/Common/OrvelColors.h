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
const QColor& activePanelControl();
const QColor& inactivePanelControl();
const QColor& folderCellColor();
// The face of a sheet's cancelling button.
const QColor& cancelButtonGray();
// White at alpha 0.8 and 0.4.
const QColor& defaultTextColor();
const QColor& disabledTextColor();

} // namespace OrvelColors
