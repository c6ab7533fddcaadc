#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Fixed numbers and names that views in several places share. Sizes are in
// points (logical pixels), durations in seconds, priorities on the layout scale
// of 1 to 1000 where 1000 is required.
namespace Constants {

namespace SpecificID {
// Among the older editor controls, the parameter ids of the P1 and P2
// assignment controls.
namespace legacyAssignParams {
inline const QString parameter1 = QStringLiteral("9");
inline const QString parameter2 = QStringLiteral("16");
// parameter1, then parameter2.
QStringList getAllParams();
} // namespace legacyAssignParams
} // namespace SpecificID

namespace layout {
inline constexpr float offPriority = 1;
inline constexpr float priorityThatAllowCollapseContainer = 450;
} // namespace layout

namespace AnimationTime {
inline constexpr double defaultAnimationTime = 0.2;
// Each of the two phases of a chosen menu row's blink.
inline constexpr double contextMenuBlinkSelectionTime = 0.1;
// A sheet's drop over the main window, and the opacity of its black cover at the end.
inline constexpr double sheetSlideTime = 0.35;
inline constexpr double sheetVeilAlpha = 0.7;
} // namespace AnimationTime

namespace LayoutMainWindow {
inline constexpr double minWidthCentralPanel = 784;
inline constexpr double minWidthLeftPanel = 264;
inline constexpr double minWidthRightPanel = 264;
inline constexpr double minHeightBottomPanel = 256;
inline constexpr double defaultOffsetBetweenPanels = 1;
inline constexpr double leftPanelFullExpandWidth = 794;
inline constexpr double maxSpaceOfTopAndBottomSystemPanels = 122;
} // namespace LayoutMainWindow

// Key symbols shown beside menu commands.
namespace Strings {
inline const QString cmd = QStringLiteral("\u2318");
inline const QString shift = QStringLiteral("\u21E7");
inline const QString backspace = QStringLiteral("\u232B");
} // namespace Strings

// The titles of the panel commands: the View menu's items, and the names of
// the central panel's buttons that do the same.
namespace PanelTitles {
inline const QString showLeftPanel = QStringLiteral("Show Left Panel");
inline const QString hideLeftPanel = QStringLiteral("Hide Left Panel");
inline const QString showRightPanel = QStringLiteral("Show Right Panel");
inline const QString hideRightPanel = QStringLiteral("Hide Right Panel");
inline const QString showAllPanels = QStringLiteral("Show All Panels");
inline const QString hideAllPanels = QStringLiteral("Hide All Panels");
} // namespace PanelTitles

// Shared icons; each is null when the application's images lack it.
namespace Image {
QIcon binIcon();
QIcon cubeIcon();
QIcon collectionsIcon();
QIcon folder();
QIcon shevronRight();
QIcon backspace();

// The disclosure mark's image name: pointing down only when active and open,
// light or dark after the content.
QString shevronIconName(bool isOpen, bool isLightContent, bool isShevronActive);
QIcon getShevronIcon(bool isOpen, bool isLightContent, bool isShevronActive);
} // namespace Image

} // namespace Constants
