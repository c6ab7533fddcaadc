#pragma once

#include "SystemLayer/AppSettings.h"

#include <QString>

// The names of the application notifications. The text is what travels and is
// used exactly as written; it equals the member's name except for
// `hideAllPanels`.
namespace NotificationName {

// The main window and its delegate.
inline const QString windowWillResize = QStringLiteral("windowWillResize");
inline const QString windowDidResize = QStringLiteral("windowDidResize");
inline const QString windowWillClose = QStringLiteral("windowWillClose");
inline const QString windowShouldClose = QStringLiteral("windowShouldClose");
inline const QString saveAsClosed = QStringLiteral("saveAsClosed");

// The application menu.
inline const QString toggleLeftPanel = QStringLiteral("toggleLeftPanel");
inline const QString toggleRightPanel = QStringLiteral("toggleRightPanel");
inline const QString showAllPanels = QStringLiteral("showAllPanels");
inline const QString hideAllPanels = QStringLiteral("hideALlPanels");
inline const QString toggleDebugMidiProfiler = QStringLiteral("toggleDebugMidiProfiler");
inline const QString toggleDebugMidiView = QStringLiteral("toggleDebugMidiView");
inline const QString showLogger = QStringLiteral("showLogger");
inline const QString showIRManager = QStringLiteral("showIRManager");
inline const QString showImpulseWindow = QStringLiteral("showImpulseWindow");
inline const QString quitOrvel = QStringLiteral("quitOrvel");
inline const QString importPresets = QStringLiteral("importPresets");
// The current preset's save-as sheet, and a step back or forward in the current pedal's history.
inline const QString saveCurrentPreset = QStringLiteral("saveCurrentPreset");
inline const QString undoPedalHistory = QStringLiteral("undoPedalHistory");
inline const QString redoPedalHistory = QStringLiteral("redoPedalHistory");
// Whether a step back or forward can be taken now: the top panel posts it with
// "menuItem" ("undoMenuItem" or "redoMenuItem") and "enabled" as its own
// buttons change, and the menu's items follow.
inline const QString historyChangeState = QStringLiteral("historyChangeState");
inline const QString exportPresets = QStringLiteral("exportPresets");
inline const QString restorePresets = QStringLiteral("restorePresets");
inline const QString switchDebugMode = QStringLiteral("switchDebugMode");
inline const QString switchServer = QStringLiteral("switchServer");

// The application settings.
inline const QString& viewChangeState = AppSettings::viewChangeState;
inline const QString& exportPresetsChangeState = AppSettings::exportPresetsChangeState;

// The resizable panels.
inline const QString leftPanelDidResize = QStringLiteral("leftPanelDidResize");
inline const QString rightPanelDidResize = QStringLiteral("rightPanelDidResize");
inline const QString bottomPanelDidResize = QStringLiteral("bottomPanelDidResize");
inline const QString leftPanelFrameWasAffectedByRightPanel = QStringLiteral("leftPanelFrameWasAffectedByRightPanel");
inline const QString rightPanelFrameWasAffectedByLeftPanel = QStringLiteral("rightPanelFrameWasAffectedByLeftPanel");
inline const QString bottomPanelDragging = QStringLiteral("bottomPanelDragging");
// Posted with the object `false`.
inline const QString panelResizedAnimatedly = QStringLiteral("panelResizedAnimatedly");
inline const QString panelWillResizeToSize = QStringLiteral("panelWillResizeToSize");

// The context menu.
inline const QString contextMenuClosed = QStringLiteral("contextMenuClosed");

} // namespace NotificationName

// User-info keys: "panelKey" (a `PanelType` in `viewChangeState`, its raw text
// in `panelWillResizeToSize`), "panelState", "toAppFrameSize" (a QSizeF) and
// "panelSize" (a double). "menuItem", "enabled", "panel" and "channelIndex"
// are written where they are used.
namespace NotificationUserInfoKeys = AppSettings::NotificationUserInfoKeys;

// Posts `name` on the default centre with no object and no user info.
void postNotification(const QString& name);
