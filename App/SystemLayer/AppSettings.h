#pragma once

#include "SystemLayer/AppNotificationCenter.h"

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

// Panel states of the collapsible panels.
enum class ResizableCustomViewState : int { collapsed = 0, defaultState = 1, fullScreen = 2 };
// How the central panel shows the pedals. `allPedals` is the former name of `multi`.
enum class PedalPresentationStyle : int { none = -1, single = 0, multi = 1, allPedals = multi };

// The window layout kept between runs, in QSettings("Velmora", "Orvel").
namespace AppSettings {

// Application notification names.
inline const QString viewChangeState = QStringLiteral("viewChangeState");
inline const QString exportPresetsChangeState = QStringLiteral("exportPresetsChangeState");

namespace NotificationUserInfoKeys {
inline const QString panelKey = QStringLiteral("panelKey");
inline const QString panelState = QStringLiteral("panelState");
inline const QString toAppFrameSize = QStringLiteral("toAppFrameSize");
inline const QString panelSize = QStringLiteral("panelSize");
} // namespace NotificationUserInfoKeys

// A collapsible panel; its raw value is also the key of its stored state.
enum class PanelType { left, right, bottom, undefined };
QString rawValue(PanelType panel);
std::optional<PanelType> makePanelType(const QString& rawValue);

namespace Layout {

inline const QString appFrameKey = QStringLiteral("appFrameKey");

enum class LayoutKey { leftPanelConstraint, rightPanelConstraint, bottomPanelConstraint };
QString rawValue(LayoutKey key);

// Stores the frame of the application's first window; with no window open the
// stored frame stays as it was.
void saveAppFrame();
// Stored as four numbers: x, y, width, height.
void saveAppFrame(const QRectF& frame);
std::optional<QRectF> getAppFrame();

void saveConstraint(LayoutKey key, double value);
std::optional<double> getConstraint(LayoutKey key);

// Stores the state, then posts `viewChangeState` with the panel itself (not
// its raw text) under "panelKey" and the state's raw value under "panelState".
void savePanelState(PanelType panel, ResizableCustomViewState state);
// Absent, not an integer or unknown: the default state.
ResizableCustomViewState getPanelState(PanelType panel);

void removeLayoutKey(LayoutKey key);
void removePanelState(PanelType panel);
// Removes the sizes, the panel states and the window frame.
void clearUserDefaults();

} // namespace Layout

namespace LeftPanel {
inline const QString selectedTabKey = QStringLiteral("leftPanelSelectedTabKey");
enum class SelectedTab : int { library = 0, backups = 1 };
void saveSelectedTab(SelectedTab tab);
std::optional<SelectedTab> getSelectedTab();
} // namespace LeftPanel

namespace RightPanel {
inline const QString selectedTabKey = QStringLiteral("rightPanelSelectedTabKey");
enum class SelectedTab : int { presets = 0, history = 1 };
void saveSelectedTab(SelectedTab tab);
std::optional<SelectedTab> getSelectedTab();
} // namespace RightPanel

namespace centralPanel {
inline const QString pedalPresentationStyle = QStringLiteral("pedalPresentationStyle");
void savePedalPresentationStyle(PedalPresentationStyle style);
std::optional<PedalPresentationStyle> getPedalPresentationStyle();
} // namespace centralPanel

} // namespace AppSettings

Q_DECLARE_METATYPE(AppSettings::PanelType)
