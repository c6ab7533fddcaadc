#pragma once

#include <QColor>

// The updater's named colours, which the right panel's display-mode buttons
// share; taken from the application's one palette.
namespace ColorSet {

// The selected button's face.
const QColor& Accent();
// The selected button's title.
const QColor& AccentText();
// The other buttons' titles (shown at opacity 0.4).
const QColor& SecondaryText();

} // namespace ColorSet
