/*
 * Counts sheets on screen; each true call needs a matching false.
 */
#include "UI/Common/Sheets/AlertSheet.h"

namespace {

int sheetsOnScreen = 0;

} // namespace

bool AlertSheet::anyOnScreen() { return sheetsOnScreen > 0; }

void AlertSheet::countOnScreen(bool cameOn) { sheetsOnScreen += cameOn ? 1 : -1; }
