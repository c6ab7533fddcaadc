#pragma once

#include "UI/Common/Seams/FilterPopup.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Common/Widgets/SearchBarView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class PresetLibraryBridge;

// The library tab's search bar and filter popup: names typed after "BY NAME"
// narrow the library by pattern; pedals and effects chosen from the
// suggestions join one filter, which the filter popup shows and replaces when
// applied. The popup opens over the panel's tables under the search bar, one
// at a time, and never narrower than its own width. The library logic answers through the adapter. Main
// thread.
class PresetLibrarySearch : public QObject, public SearchBarViewDelegate, public FilterViewControllerDelegate {
    Q_OBJECT
public:
    // The popup opens over `panel`'s window; `searchBarContainer` is the view the popup
    // overlaps by 6 points at its top.
    PresetLibrarySearch(QWidget* panel, QWidget* searchBarContainer);
    ~PresetLibrarySearch() override;

    // The bridge the search goes to; none: nothing is sent.
    std::function<PresetLibraryBridge*()> bridge;

    // ---- SearchBarViewDelegate
    void searchPatternUpdated(const QString& text) override;
    void autocompleteUpdated(const QString& text) override;
    void searchBarWantShowFilter(FilterPopup* popup) override;
    void searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal) override;
    void searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect) override;
    void setCurrentSearchCategory(SearchCategory category) override { currentSearchCategory_ = category; }

    // ---- FilterViewControllerDelegate
    void detectClickOutside(FilterPopup* popup) override;
    void filterUpdate(const UIFilterModel& filter) override;

    SearchCategory currentSearchCategory() const { return currentSearchCategory_; }
    const std::optional<UIFilterModel>& filter() const { return filter_; }
    FilterPopup* filterVC() const { return filterVC_; }
    QWidget* filterContainer() const { return filterContainer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendFilter();
    void placeFilterContainer();

    QPointer<QWidget> panel_;
    QPointer<QWidget> searchBarContainer_;
    SearchCategory currentSearchCategory_ = SearchCategory::NONE;
    std::optional<UIFilterModel> filter_;
    QPointer<FilterPopup> filterVC_;
    QPointer<QWidget> filterContainer_;
};
