/*
 * Places a filter popup in its window and supplies the callbacks with which a search bar opens or
 * discards one. popupHost picks the widget that holds the popup, and placePopup then works in that
 * widget's coordinates, so the container must already be its child.
 */
#include "UI/Common/Seams/FilterPopup.h"

#include <QMainWindow>

#include <algorithm>

QWidget* FilterPopup::popupHost(QWidget* inWindow)
{
    QWidget* top = inWindow ? inWindow->window() : nullptr;
    auto* mainWindow = qobject_cast<QMainWindow*>(top);
    // A main window without a central widget, or any other kind of window, serves as the host
    // itself.
    return mainWindow && mainWindow->centralWidget() ? mainWindow->centralWidget() : top;
}

void FilterPopup::placePopup(QWidget* container, QWidget* searchBar, QWidget* button, int overlap)
{
    QWidget* host = container ? container->parentWidget() : nullptr;
    if (!host || !searchBar)
        return;
    const QSize size = container->sizeHint().expandedTo(container->minimumSizeHint());
    QWidget* anchor = button ? button : searchBar;
    const QPoint barBottom = searchBar->mapTo(host, QPoint(0, searchBar->height()));
    const QPoint anchorRight = anchor->mapTo(host, QPoint(anchor->width(), 0));
    // Right-aligns the popup with the button, then keeps it inside the host: a right edge at 240
    // and a width of 300 give -60, which becomes 0. The inner max keeps the upper bound from
    // dropping below 0, which std::clamp does not allow.
    const int left = std::clamp(anchorRight.x() - size.width(), 0, std::max(0, host->width() - size.width()));
    const int top = std::clamp(barBottom.y() - overlap, 0, std::max(0, host->height() - size.height()));
    container->setGeometry(left, top, size.width(), size.height());
}

SearchBarFilterScreens FilterPopup::searchBarScreens(std::function<const SubScreens*()> screens)
{
    return {[screens = std::move(screens)](QWidget* filterButton) -> FilterPopup* {
                // The sub-screens are asked for at each opening, not when the bar is set up.
                const SubScreens* made = screens ? screens() : nullptr;
                FilterPopup* popup = made && made->filterView ? made->filterView() : nullptr;
                if (popup)
                    popup->setFilterButton(filterButton);
                return popup;
            },
            [](FilterPopup* popup) { popup->endUnshown(); }};
}
