/*
 * Gives the updater's colour roles by handing on references to entries of OrvelColors, so no
 * colour is stored here and a change to the palette shows in every role that uses the entry.
 */
#include "UI/Common/Style/ColorSet.h"

#include "UI/Common/Style/OrvelColors.h"

namespace ColorSet {

const QColor& DefaultBackground() { return OrvelColors::activePanelControl(); }
const QColor& SplashBackground() { return OrvelColors::inactivePanelControl(); }
const QColor& TabBarBackground() { return OrvelColors::inactivePanelControl(); }
const QColor& BorderColor() { return OrvelColors::underLineColor(); }
const QColor& Destructive() { return OrvelColors::redCrl9(); }
const QColor& Accent() { return OrvelColors::yellowAccent1(); }
const QColor& Secondary() { return OrvelColors::cancelButtonGray(); }
// The same entry as DefaultBackground: changing that palette colour alters this text and that
// background together.
const QColor& AccentText() { return OrvelColors::activePanelControl(); }
const QColor& SecondaryText() { return OrvelColors::defaultTextColor(); }

const QColor& TopPanel() { return OrvelColors::accent2(); }
const QColor& RightPanelBackground() { return OrvelColors::inactivePanelControl(); }
const QColor& Close() { return OrvelColors::redCrl9(); }

} // namespace ColorSet
