/*
 * Lays out a row of pedal tiles, an add tile and a sliding underline, and keeps them in step with
 * the list held by the adapter. viewDidLoad links the adapter and loads its list; after that, list
 * changes arrive through the pedalListUpdated overloads and selection changes through
 * updateUnderlineLine. Clicks go the other way, to the adapter or the presenter, and the strip
 * changes when their answer comes back. pedalViews_ and widths_ are parallel lists, so a tile and
 * its width must be added and removed together. The last two methods open and fill the updater
 * window and can be called from another thread.
 */
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"

#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"
#include "UI/Common/Seams/WindowHost.h"
#include "Profiles/ModelProfile.h"
#include "UpdaterSetup/UpdaterSetup.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QPainter>
#include <QThread>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Used on both sides: resizeEvent takes it off the width twice.
constexpr int kStripLeftInset = 8;
constexpr int kStripTopInset = 8;
constexpr double kUnderlineHeight = 2;

// Lives outside the class, so the cycle goes on when a strip is destroyed and made again. It stays
// a valid index into fidspids() because addPedalPickerPressed wraps it.
int nextVirtualPedal = 0;

// A point of `view` where a context menu opens: in the menus' container.
QPointF menuPoint(QWidget* view, QPointF local)
{
    // Screen coordinates link the two widgets, which need not be parent and child. Without a main
    // window or its central widget, the point is given in the view's own window instead.
    QMainWindow* window = PopupWindowView::firstMainWindow();
    QWidget* content = window ? window->centralWidget() : nullptr;
    if (!content)
        return view->mapTo(view->window(), local);
    return content->mapFromGlobal(view->mapToGlobal(local));
}

// The underline: a yellow bar with rounded ends.
class Underline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a pen there is no outline to thicken the bar. At a height of 2, the corner
        // radius of 1 makes the ends half circles.
        painter.setPen(Qt::NoPen);
        painter.setBrush(OrvelColors::yellowAccent1());
        painter.drawRoundedRect(QRectF(rect()), 1, 1);
    }
};

} // namespace

// Built once, on the first call, and kept for the life of the program. Callers index it and divide
// by its size, so at least one profile must have a pickerPlace.
const std::vector<std::uint32_t>& PedalPickerViewController::fidspids()
{
    // The models the picker offers, in their places.
    static const std::vector<std::uint32_t> models = [] {
        std::vector<const DC::ModelProfile*> offered;
        for (const auto* profile : DC::allProfiles())
            if (profile->screens.pickerPlace)
                offered.push_back(profile);
        // Profiles without a place were left out above, so both sides can be dereferenced here.
        std::sort(offered.begin(), offered.end(),
                  [](const auto* a, const auto* b) { return *a->screens.pickerPlace < *b->screens.pickerPlace; });
        std::vector<std::uint32_t> codes;
        for (const auto* profile : offered)
            codes.push_back(DC::DeviceTypes::FidPidFromType(profile->type));
        return codes;
    }();
    return models;
}

int PedalPickerViewController::nextVirtualPedalIndex() { return nextVirtualPedal; }

// Builds the widgets and the animation but asks the presenter for nothing, since presenter is
// assigned after construction. Qt parents own the children, which is why the destructor deletes
// none of them.
PedalPickerViewController::PedalPickerViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PedalPickerViewController"));
    mainContainer_ = new QWidget(this);
    mainContainer_->setObjectName(QStringLiteral("mainContainerView"));
    pedalsStackView_ = new QWidget(mainContainer_);
    pedalsStackView_->setObjectName(QStringLiteral("pedalsStackView"));
    pedalsLayout_ = new QHBoxLayout(pedalsStackView_);
    pedalsLayout_->setContentsMargins(0, 0, 0, 0);
    pedalsLayout_->setSpacing(static_cast<int>(spaceBetweenViews));
    // Holds the row at the size its fixed-width tiles need, so the layout does not squeeze them
    // when the container is narrower.
    pedalsLayout_->setSizeConstraint(QLayout::SetFixedSize);
    addContainer_ = new QWidget(mainContainer_);
    addContainer_->setObjectName(QStringLiteral("addButtonContainer"));
    addContainer_->setFixedSize(static_cast<int>(maxHeightCollectionViewItem),
                                static_cast<int>(maxHeightCollectionViewItem));
    addButton_ = new AddPedalPickerView(addContainer_);
    addButton_->setNextModel(fidspids()[static_cast<std::size_t>(nextVirtualPedal)]);
    // A child of the strip and not of mainContainer_: it is drawn just below that container and
    // would be clipped away inside it.
    underline_ = new Underline(this);
    underline_->setObjectName(QStringLiteral("underlineView"));
    underline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    underlineAnimation_ = new QVariantAnimation(this);
    // The constant is in seconds, and Qt takes milliseconds.
    underlineAnimation_->setDuration(static_cast<int>(Constants::AnimationTime::defaultAnimationTime * 1000));
    connect(underlineAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // One point carries both animated values, x for the offset and y for the width, so the two
        // move in step.
        const QPointF step = value.toPointF();
        underlineLead_ = step.x();
        underlineWidth_ = step.y();
        placeUnderline();
    });
}

// The observers added in viewDidLoad capture this, so they must be gone before the strip is.
PedalPickerViewController::~PedalPickerViewController() { AppNotificationCenter::defaultCenter().removeObserver(this); }

// Set presenter before this runs. The loaded_ flag is raised even when presenter is null, and a
// later call then returns at once without linking the adapter.
void PedalPickerViewController::viewDidLoad()
{
    if (loaded_)
        return;
    loaded_ = true;
    // The add tile fills its container.
    addButton_->setDelegate(this);
    addButton_->setGeometry(addContainer_->rect());
    // The list keeper, whose list so far comes over whole, with the current pedal.
    adapter_ = presenter ? presenter->getAdapter() : nullptr;
    if (adapter_) {
        // Set before the list is read, so that changes from here on reach this strip.
        adapter_->setDelegate(this);
        if (!adapter_->getPedalList().empty())
            pedalListUpdated(adapter_->getPedalList());
        // Asked for after the tiles are built, since updateUnderlineLine needs a tile to measure.
        presenter->resendCurrentDevice();
    }
    // Starts the underline hidden at the left edge. A slide already begun by the list above goes
    // on from there.
    underlineLead_ = 0;
    underlineWidth_ = 0;
    placeUnderline();
    auto& center = AppNotificationCenter::defaultCenter();
    for (const QString& name : {NotificationName::leftPanelDidResize, NotificationName::rightPanelDidResize})
        center.addObserver(this, name, [this](const AppNotification&) { containerDidResize(); });
}

void PedalPickerViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewDidLoad();
}

// Moves the container, the add tile and the underline. Tile widths stay as they are;
// containerDidResize is what recomputes them.
void PedalPickerViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    mainContainer_->setGeometry(kStripLeftInset, kStripTopInset, std::max(0, width() - 2 * kStripLeftInset),
                                static_cast<int>(maxHeightCollectionViewItem));
    layoutRow();
    placeUnderline();
}

// Tiles keep their full width while they fit beside the add tile; otherwise the shortfall is
// shared equally. With 5 tiles and 300 available, 5 * 78 + 7 * 2 = 404 is needed, so each tile
// gives up 104 / 5 and becomes 57.2 wide. With 12 tiles the result would be about 22.7, and the
// minimum of 24 applies.
QSizeF PedalPickerViewController::layoutPedalViewsInStackView(std::size_t count) const
{
    if (count == 0)
        return {0, 0};
    const double n = static_cast<double>(count);
    const double available = mainContainer_->width() - addContainer_->width();
    const double required = n * maxWidthCollectionViewItem + (n + 2) * spaceBetweenViews;
    double width = maxWidthCollectionViewItem;
    if (required > available)
        width = maxWidthCollectionViewItem - (required - available) / n;
    return {std::max(width, minWidthCollectionViewItem), maxHeightCollectionViewItem};
}

void PedalPickerViewController::layoutRow()
{
    // Brings the layout up to date now, so that sizeHint and the tiles' geometry reflect tiles
    // just added, removed or resized.
    pedalsLayout_->activate();
    const QSize row = pedalsLayout_->sizeHint();
    pedalsStackView_->setGeometry(0, 0, pedalViews_.empty() ? 0 : row.width(),
                                  static_cast<int>(maxHeightCollectionViewItem));
    // The add tile follows the tiles, and stays in view when they are cut off.
    const int after = pedalViews_.empty() ? 0 : row.width() + static_cast<int>(spaceBetweenViews);
    // Three tiles of 78 make a row of 238, so the add tile goes to 240. In a container 200 wide it
    // stops at 200 - 36 = 164, over the tiles.
    addContainer_->move(std::min(after, std::max(0, mainContainer_->width() - addContainer_->width())), 0);
}

void PedalPickerViewController::setTileWidth(std::size_t position, double width)
{
    // The exact width is kept for the underline's arithmetic, while the widget gets whole pixels:
    // 57.2 is stored and 57 is shown.
    widths_[position] = width;
    pedalViews_[position]->setFixedSize(static_cast<int>(std::lround(width)),
                                        static_cast<int>(maxHeightCollectionViewItem));
}

// ---- lists

void PedalPickerViewController::pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals)
{
    // The tiles must exist before the underline is placed. With no selection yet, the first
    // position is taken and becomes the selection.
    updatePedalViews(pedals);
    updateUnderlineLine(selectedIndex_.value_or(0));
}

// Rebuilds the strip from nothing, for a list that comes whole. The overload with index lists
// changes the existing tiles instead.
void PedalPickerViewController::updatePedalViews(const std::vector<PedalPickerUIModelPtr>& pedals)
{
    for (PedalPickerPedalView* tile : pedalViews_) {
        pedalsLayout_->removeWidget(tile);
        // Deletion waits for the event loop, so a tile still handling an event is not destroyed
        // under it. Hiding it takes it off the screen meanwhile.
        tile->deleteLater();
        tile->hide();
    }
    pedalViews_.clear();
    // Must come before createPedalViews, which appends the new widths itself; clearing afterwards
    // would lose them.
    widths_.clear();
    pedalViews_ = createPedalViews(pedals, layoutPedalViewsInStackView(pedals.size()));
    layoutRow();
}

// Appends to widths_ but returns the tiles, so the caller must put them at the end of pedalViews_
// in the same order. A null record still gets a blank tile, which keeps tile positions equal to
// list positions.
std::vector<PedalPickerPedalView*>
PedalPickerViewController::createPedalViews(const std::vector<PedalPickerUIModelPtr>& records, QSizeF size)
{
    std::vector<PedalPickerPedalView*> made;
    for (const PedalPickerUIModelPtr& record : records) {
        auto* tile = new PedalPickerPedalView(pedalsStackView_);
        tile->setDelegate(this);
        if (record)
            tile->setupCell(*record);
        tile->setFixedSize(static_cast<int>(std::lround(size.width())), static_cast<int>(size.height()));
        widths_.push_back(size.width());
        pedalsLayout_->addWidget(tile);
        // A child made after its parent was shown stays hidden until it is shown itself.
        tile->show();
        made.push_back(tile);
    }
    return made;
}

void PedalPickerViewController::pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals,
                                                 const std::vector<int>& replaceIndexes,
                                                 const std::vector<int>& addIndexes,
                                                 const std::vector<int>& deleteIndexes)
{
    // A change that names deletions is handled as a deletion alone. Otherwise additions go first,
    // so that a replacement may name a tile that has just been made.
    if (deleteIndexes.empty()) {
        addNewPedalsToExistingPedalViewList(addIndexes, pedals);
        if (!replaceIndexes.empty())
            updatePedalView(replaceIndexes, pedals);
    } else {
        removePedalView(deleteIndexes);
    }
}

// New tiles go at the end of the row, so the added positions are expected to follow the existing
// ones. The existing tiles are resized first, to the width that suits the longer list.
void PedalPickerViewController::addNewPedalsToExistingPedalViewList(const std::vector<int>& addIndexes,
                                                                    const std::vector<PedalPickerUIModelPtr>& pedals)
{
    if (addIndexes.empty())
        return;
    const QSizeF size = layoutPedalViewsInStackView(pedals.size());
    for (std::size_t i = 0; i < pedalViews_.size(); ++i)
        setTileWidth(i, size.width());
    // Only the first and last entries are read, and the whole range between them is added: {3, 4,
    // 5} makes three tiles. Both ends are clamped to the list.
    const int first = std::max(0, addIndexes.front());
    const int last = std::min(addIndexes.back(), static_cast<int>(pedals.size()) - 1);
    std::vector<PedalPickerUIModelPtr> added;
    for (int i = first; i <= last; ++i)
        added.push_back(pedals[static_cast<std::size_t>(i)]);
    for (PedalPickerPedalView* tile : createPedalViews(added, size))
        pedalViews_.push_back(tile);
    manualUpdateUnderline(size);
    layoutRow();
}

// Refills existing tiles in place, so their size and order do not change. If more positions are
// given than there are tiles or records, the whole update is dropped.
void PedalPickerViewController::updatePedalView(const std::vector<int>& positions,
                                                const std::vector<PedalPickerUIModelPtr>& pedals)
{
    if (positions.size() > pedalViews_.size() || positions.size() > pedals.size())
        return;
    for (int position : positions) {
        // A position beyond the tiles or the list is skipped.
        if (position < 0 || static_cast<std::size_t>(position) >= pedalViews_.size() ||
            static_cast<std::size_t>(position) >= pedals.size() || !pedals[static_cast<std::size_t>(position)])
            continue;
        pedalViews_[static_cast<std::size_t>(position)]->setupCell(*pedals[static_cast<std::size_t>(position)]);
    }
}

void PedalPickerViewController::removePedalView(const std::vector<int>& positions)
{
    // Walks from the back so that an erase does not shift positions still to come. With {1, 3},
    // tile 3 goes first and position 1 still names the same tile; this relies on ascending input.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const int position = *it;
        if (position < 0 || static_cast<std::size_t>(position) >= pedalViews_.size())
            continue;
        PedalPickerPedalView* tile = pedalViews_[static_cast<std::size_t>(position)];
        pedalsLayout_->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
        pedalViews_.erase(pedalViews_.begin() + position);
        widths_.erase(widths_.begin() + position);
    }
    // With no tiles left, this gives the underline zero width, which hides it.
    if (pedalViews_.empty())
        manualUpdateUnderline({0, 0});
    layoutRow();
}

// ---- underline

void PedalPickerViewController::updateUnderlineLine(int index)
{
    // Stored even when no such tile exists yet, so manualUpdateUnderline can use it once the tile
    // has been added.
    selectedIndex_ = index;
    if (index < 0 || static_cast<std::size_t>(index) >= pedalViews_.size())
        return;
    // The target is read from the tile's geometry, which is out of date until the row is laid out.
    layoutRow();
    const QRect frame = pedalViews_[static_cast<std::size_t>(index)]->geometry();
    underlineAnimation_->stop();
    // Starting from the current values lets a slide that was cut short turn towards the new tile
    // without a jump.
    underlineAnimation_->setStartValue(QPointF(underlineLead_, underlineWidth_));
    underlineAnimation_->setEndValue(QPointF(frame.x() + spaceBetweenViews, frame.width()));
    underlineAnimation_->start();
}

// Places the underline at once, without a slide, for changes that move the tiles themselves. A
// running slide is stopped first, as its end point was measured on the old layout.
void PedalPickerViewController::manualUpdateUnderline(QSizeF size)
{
    underlineAnimation_->stop();
    const int i = selectedIndex_.value_or(0);
    // Outside the tiles the underline has no width.
    if (i < 0 || static_cast<std::size_t>(i) >= pedalViews_.size()) {
        underlineLead_ = 0;
        underlineWidth_ = 0;
    } else {
        // Worked out from the size, so it does not depend on the tiles being laid out yet. For
        // tile 2 at width 78 it gives 3 * 2 + 2 * 78 = 162, the same as the slide's end point, 160
        // + 2.
        underlineLead_ = (i + 1) * spaceBetweenViews + i * size.width();
        underlineWidth_ = size.width();
    }
    placeUnderline();
}

void PedalPickerViewController::placeUnderline()
{
    const QRect area = mainContainer_->geometry();
    // QRect::bottom() is the last row inside the container, so one more is the first row below it:
    // 8 + 36 = 44.
    underline_->setGeometry(area.x() + static_cast<int>(std::lround(underlineLead_)), area.bottom() + 1,
                            static_cast<int>(std::lround(underlineWidth_)), static_cast<int>(kUnderlineHeight));
    underline_->setVisible(underlineWidth_ > 0);
    underline_->raise();
}

void PedalPickerViewController::containerDidResize()
{
    // The adapter's list decides the count; the tiles on screen are counted when there is no
    // adapter.
    const QSizeF size = layoutPedalViewsInStackView(adapter_ ? adapter_->getPedalList().size() : pedalViews_.size());
    for (std::size_t i = 0; i < pedalViews_.size(); ++i)
        setTileWidth(i, size.width());
    layoutRow();
    manualUpdateUnderline(size);
}

void PedalPickerViewController::pedalUpdateConnection(int index, bool isConnected)
{
    if (index >= 0 && static_cast<std::size_t>(index) < pedalViews_.size())
        pedalViews_[static_cast<std::size_t>(index)]->setIsPedalConnected(isConnected);
}

// ---- clicks

int PedalPickerViewController::positionOf(const PedalPickerPedalView* view) const
{
    const auto found = std::find(pedalViews_.begin(), pedalViews_.end(), view);
    return found == pedalViews_.end() ? -1 : static_cast<int>(found - pedalViews_.begin());
}

// Does not move the underline. That happens when updateUnderlineLine is called for the new
// selection.
void PedalPickerViewController::pedalSelected(PedalPickerPedalView* view)
{
    const int position = positionOf(view);
    if (position >= 0 && adapter_)
        adapter_->pedalSelected(position);
}

void PedalPickerViewController::pedalRightClicked(PedalPickerPedalView* view, QPointF location)
{
    const int position = positionOf(view);
    if (position < 0 || !adapter_)
        return;
    adapter_->pedalRightClicked(position, menuPoint(view, location));
}

void PedalPickerViewController::addPedalPickerPressed()
{
    // The record takes the model at the current position, and then the position moves on, wrapping
    // at the end: with 4 models, 3 is followed by 0. The request goes out last, after the add tile
    // already shows the next model.
    PedalPickerUIModel record;
    record.isVirtualPedal = true;
    record.fidpid = fidspids()[static_cast<std::size_t>(nextVirtualPedal)];
    nextVirtualPedal = (nextVirtualPedal + 1) % static_cast<int>(fidspids().size());
    // The tile names the model that comes next in the cycle.
    addButton_->setNextModel(fidspids()[static_cast<std::size_t>(nextVirtualPedal)]);
    if (presenter)
        presenter->addVirtualPedalRequest(record);
}

// ---- updater

void PedalPickerViewController::startUpdateFirmwareVersion()
{
    const auto open = [this] {
        auto* window =
            presenter && presenter->subScreens().updaterWindow ? presenter->subScreens().updaterWindow() : nullptr;
        if (!window)
            return;
        // The widget is tracked by a QPointer beside the raw window pointer, so updaterWindow()
        // answers null once the widget is destroyed.
        updaterWindow_ = window;
        updaterWidget_ = window->widget();
        if (delegate_)
            delegate_->showUpdaterWindow(window->widget());
    };
    // A blocking queued call to the thread it is made from would deadlock, so there the step runs
    // directly. From another thread the caller waits, and this widget's thread must keep
    // processing events for the wait to end.
    if (QThread::currentThread() == thread())
        open();
    else
        QMetaObject::invokeMethod(this, open, Qt::BlockingQueuedConnection);
}

void PedalPickerViewController::showUpdater()
{
    // Queued, so the caller does not wait. It relies on startUpdateFirmwareVersion having opened
    // the window; without one, nothing is shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!presenter)
                return;
            const auto setup = presenter->getUpdaterSetup();
            if (IUpdaterWindow* window = updaterWindow()) {
                // Installed before the window is filled, so a close during showUpdater is already
                // handled. The guard covers a widget destroyed by other means before the callback
                // runs.
                window->setOnClose([this, guard = QPointer<QWidget>(window->widget())] {
                    if (presenter)
                        presenter->closeUpdater();
                    updaterWindow_ = nullptr;
                    updaterWidget_ = nullptr;
                    // The window holds this callback, so its widget is deleted later and not in
                    // the middle of the call.
                    if (guard)
                        guard->deleteLater();
                });
                window->showUpdater(setup.get());
            }
        },
        Qt::QueuedConnection);
}
