#pragma once

#include <QColor>

// The updater window's named colours, taken from the application's one
// palette; the right panel's display-mode buttons and the value editor share
// some of them. Each is made once, on its first use.
namespace ColorSet {

// Backgrounds of the updater's panel, main view and searching panel.
const QColor& DefaultBackground();
const QColor& SplashBackground();
const QColor& TabBarBackground();
// Borders of the tab bar, the device list and its button.
const QColor& BorderColor();
// The failed update's text.
const QColor& Destructive();
// The install button, the progress fill, badges, highlighted texts.
const QColor& Accent();
// The reinstall, cancel and retry buttons, the progress track.
const QColor& Secondary();
// Titles on accent and on secondary faces.
const QColor& AccentText();
const QColor& SecondaryText();

// The updater window's own: its top strip (and the panel's border), the
// device list's background and the close button's plate.
const QColor& TopPanel();
const QColor& RightPanelBackground();
const QColor& Close();

} // namespace ColorSet
