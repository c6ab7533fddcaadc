#pragma once

#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"

#include <QString>

#include <memory>

// One choice of a choice list, as the menu and its rows hold it: the title,
// whether it can be chosen, the view shown left of the title, if any, and
// the name a screen reader gives the row when it is not the title.
struct ChoiceListChoice {
    QString title;
    bool isActive = true;
    std::shared_ptr<IconViewContainer> leftView;
    QString accessibleName = {};
    QString spokenName() const { return accessibleName.isEmpty() ? title : accessibleName; }
};
