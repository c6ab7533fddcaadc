#include "UI/Controllers/PresetLibrary/PresetLibrarySearch.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryBridge.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The popup's inset from the panel's sides and its overlap of the search bar.
constexpr int kSearchBarOverlap = 6;

} // namespace

PresetLibrarySearch::PresetLibrarySearch(QWidget* panel, QWidget* searchBarContainer)
    : QObject(panel), panel_(panel), searchBarContainer_(searchBarContainer)
{
    if (panel)
        panel->installEventFilter(this);
}

PresetLibrarySearch::~PresetLibrarySearch()
{
    // An open popup lives in the window's content, not in the panel.
    delete filterContainer_.data();
}

void PresetLibrarySearch::searchPatternUpdated(const QString& text)
{
    if (currentSearchCategory_ != SearchCategory::BY_NAME)
        return;
    if (PresetLibraryBridge* logic = bridge ? bridge() : nullptr)
        logic->searchTextUpdated(text);
}

void PresetLibrarySearch::autocompleteUpdated(const QString& text)
{
    if (PresetLibraryBridge* logic = bridge ? bridge() : nullptr)
        logic->autocompleteUpdated(text);
}

void PresetLibrarySearch::searchPatternPedalUpdated(std::shared_ptr<UIPedalModel> pedal)
{
    if (!filter_)
        filter_.emplace();
    if (!pedal)
        return;
    const auto& types = filter_->pedalTypes();
    if (std::find(types.begin(), types.end(), pedal->pedalType) != types.end())
        return;
    // Choosing a pedal leaves the filter's active state as it was.
    const bool active = filter_->isActive;
    filter_->appendPedalType(pedal->pedalType);
    filter_->isActive = active;
    sendFilter();
}

void PresetLibrarySearch::searchPatternEffectUpdated(std::shared_ptr<UIPresetModel> effect)
{
    if (!filter_)
        filter_.emplace();
    if (!effect)
        return;
    auto engine = std::make_shared<UIEngine>(effect->engine, effect->engineName, effect->engineRawValue, effect->color);
    const auto& engines = filter_->enginesTypes();
    if (std::any_of(engines.begin(), engines.end(),
                    [&engine](const auto& held) { return held && held->isEqualTo(*engine); }))
        return;
    const bool active = filter_->isActive;
    filter_->appendEngine(std::move(engine));
    filter_->isActive = active;
    sendFilter();
}

void PresetLibrarySearch::sendFilter()
{
    if (PresetLibraryBridge* logic = bridge ? bridge() : nullptr)
        logic->updateNodeFilter(filter_->wrapper());
}

void PresetLibrarySearch::searchBarWantShowFilter(FilterPopup* controller)
{
    if (!controller || !panel_)
        return;
    if (filter_)
        controller->setFilter(*filter_);
    if (filterVC_) {
        // One popup at a time: this one's screen ends unshown.
        controller->endUnshown();
        return;
    }
    // The models of connected pedals and of the library's pedal folders.
    controller->setup(true, true);
    // Over the panel's tables, held by the window's content so that a popup
    // wider than a narrow panel is shown whole, and its lists in front of it.
    auto* container = new QWidget(FilterPopup::popupHost(panel_));
    container->setObjectName(QStringLiteral("filterContainer"));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    controller->setParent(container);
    layout->addWidget(controller);
    controller->setDelegate(this);
    filterVC_ = controller;
    filterContainer_ = container;
    placeFilterContainer();
    container->show();
    container->raise();
    controller->show();
}

void PresetLibrarySearch::placeFilterContainer()
{
    if (!filterContainer_ || !panel_)
        return;
    FilterPopup::placePopup(filterContainer_, searchBarContainer_ ? searchBarContainer_.data() : panel_.data(),
                            filterVC_ ? filterVC_->filterButton() : nullptr, kSearchBarOverlap);
}

bool PresetLibrarySearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeFilterContainer();
    return QObject::eventFilter(watched, event);
}

void PresetLibrarySearch::detectClickOutside(FilterPopup*)
{
    if (FilterPopup* open = filterVC_) {
        open->setParent(nullptr);
        open->deleteLater();
    }
    filterVC_ = nullptr;
    if (filterContainer_) {
        filterContainer_->hide();
        filterContainer_->deleteLater();
    }
}

void PresetLibrarySearch::filterUpdate(const UIFilterModel& filter)
{
    filter_ = filter;
    if (PresetLibraryBridge* logic = bridge ? bridge() : nullptr)
        logic->updateNodeFilter(filter.wrapper());
}
