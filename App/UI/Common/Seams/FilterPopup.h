#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Common/Widgets/SearchBarView.h"

#include <QWidget>

#include <functional>

class FilterPopup;

// The owner of a filter popup: the panel that shows it under its search bar.
class FilterViewControllerDelegate {
public:
    virtual ~FilterViewControllerDelegate() = default;
    // The popup has closed: the owner takes its view away.
    virtual void detectClickOutside(FilterPopup* popup) = 0;
    // The filter the user applied (or cleared).
    virtual void filterUpdate(const UIFilterModel& filter) = 0;
};

// The filter popup as the panels that show it see it: they hand it the filter
// to edit and what to offer, hold it under their search bar and hear from it
// as its delegate. The shell makes one for each opening
// (SubScreens::filterView). Main thread.
class FilterPopup : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The filter to edit; shown when the view appears.
    virtual void setFilter(const UIFilterModel& filter) = 0;
    // Which pedal models to offer (those of connected pedals, those of the
    // library's pedal folders); asks for the offer.
    virtual void setup(bool includeHardwarePedals, bool includeDatabasePedals) = 0;
    virtual void setDelegate(FilterViewControllerDelegate* delegate) = 0;
    // The search bar's filter button that opened the popup: a click on it
    // does not count as a click outside, and the popup is placed under it.
    virtual void setFilterButton(QWidget* button) = 0;
    virtual QWidget* filterButton() const = 0;
    // Ends the screen of a popup that nobody shows: its screen closes and the
    // popup goes.
    virtual void endUnshown() = 0;

    // The widget a filter popup and its choice lists are shown in: the content
    // of the window that holds `inWindow`, over every panel, so that no panel
    // clips them.
    static QWidget* popupHost(QWidget* inWindow);
    // Places `container`, the popup's holder in its host, under the search bar
    // (overlapping it by `overlap`), its right edge under the filter button's,
    // and keeps it within the host.
    static void placePopup(QWidget* container, QWidget* searchBar, QWidget* button, int overlap);

    // What a search bar's filter button opens: a filter popup made through the
    // sub-screens `screens` gives (those of the screen that holds the bar;
    // none: nothing), ended unshown when nobody shows it.
    static SearchBarFilterScreens searchBarScreens(std::function<const SubScreens*()> screens);
};
