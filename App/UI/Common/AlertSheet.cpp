// The alert sheet's interface has no code of its own: this source lets the
// build generate its meta-object, by which windows find their open sheets.
#include "UI/Common/AlertSheet.h"
