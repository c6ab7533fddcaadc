/*
 * Gives the updater's colour names their palette entries, passing on the palette's own references.
 */
#include "Updater/ColorSet.h"

#include "UI/Common/OrvelColors.h"

namespace ColorSet {

const QColor& Accent() { return OrvelColors::yellowAccent1(); }
const QColor& AccentText() { return OrvelColors::activePanelControl(); }
const QColor& SecondaryText() { return OrvelColors::defaultTextColor(); }

} // namespace ColorSet
