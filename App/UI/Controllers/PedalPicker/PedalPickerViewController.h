#pragma once

#include "UI/Controllers/PedalPicker/CollectionViewFiles/PedalPickerPedalView.h"
#include "UI/Controllers/PedalPicker/PedalPickerAdapter.h"
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"
#include "UI/Common/Seams/IUpdaterWindow.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVariantAnimation;

// The strip of pedal tiles atop the main window: one tile per record of the
// list keeper, the add tile after them, and a yellow underline under the
// current pedal's tile. It sizes the tiles to the room it has, follows the
// list keeper's changes, forwards clicks, makes virtual pedals from the add
// tile model by model, and lays the firmware updater over the main window
// when the picker's core asks for it.
class PedalPickerViewController : public QWidget,
                                  public PedalPickerAdapterDelegate,
                                  public PedalPickerPedalViewDelegate,
                                  public AddPedalPickerViewDelegate,
                                  public PedalPickerControllerInput,
                                  public WindowScreen {
    Q_OBJECT
public:
    static constexpr double maxWidthCollectionViewItem = 78;
    static constexpr double maxHeightCollectionViewItem = 36;
    static constexpr double spaceBetweenViews = 2;
    // Narrower tiles are not made: the ones that do not fit are cut off.
    static constexpr double minWidthCollectionViewItem = 24;
    // The models the add tile makes, in turn.
    static const std::vector<std::uint32_t>& fidspids();
    // The position in fidspids() of the next virtual pedal, shared by every strip.
    static int nextVirtualPedalIndex();

    explicit PedalPickerViewController(QWidget* parent = nullptr);
    ~PedalPickerViewController() override;

    PedalPickerPresenterWrapper* presenter = nullptr;
    void setDelegate(PedalPickerViewControllerDelegate* delegate) { delegate_ = delegate; }
    // WindowScreen: the updater window opens over the main window.
    void placedInWindow(const WindowPlace& place) override { setDelegate(place.host); }

    // The set-up, once the bridge is linked; the first show runs it when no
    // one did.
    void viewDidLoad();

    // The tile size for a list of `count` records.
    QSizeF layoutPedalViewsInStackView(std::size_t count) const;

    // ---- from the bridge
    void updateUnderlineLine(int index) override;
    // Both come on the updater worker: the first waits until the updater's
    // window covers the main window, the second fills it later.
    void startUpdateFirmwareVersion() override;
    void showUpdater() override;

    // ---- PedalPickerAdapterDelegate
    void pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals) override;
    void pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals, const std::vector<int>& replaceIndexes,
                          const std::vector<int>& addIndexes, const std::vector<int>& deleteIndexes) override;
    void pedalUpdateConnection(int index, bool isConnected) override;
    // ---- PedalPickerPedalViewDelegate
    void pedalSelected(PedalPickerPedalView* view) override;
    void pedalRightClicked(PedalPickerPedalView* view, QPointF location) override;
    // ---- AddPedalPickerViewDelegate
    void addPedalPickerPressed() override;

    // A side panel changed size.
    void containerDidResize();

    // What the strip holds.
    const std::vector<PedalPickerPedalView*>& pedalViews() const { return pedalViews_; }
    // The width each tile was given, by position.
    const std::vector<double>& constraintsPedalViewWidths() const { return widths_; }
    std::optional<int> selectedIndex() const { return selectedIndex_; }
    // The underline's offset from the start of the tile area, and its width.
    double underlineLead() const { return underlineLead_; }
    double underlineWidth() const { return underlineWidth_; }
    QWidget* underlineView() const { return underline_; }
    QWidget* mainContainerView() const { return mainContainer_; }
    QWidget* addButtonContainer() const { return addContainer_; }
    AddPedalPickerView* addButtonView() const { return addButton_; }
    // The underline's slide; tests wait for its `finished`.
    QVariantAnimation* underlineAnimation() const { return underlineAnimation_; }
    // The open firmware updater window, if any.
    IUpdaterWindow* updaterWindow() const { return updaterWidget_ ? updaterWindow_ : nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePedalViews(const std::vector<PedalPickerUIModelPtr>& pedals);
    std::vector<PedalPickerPedalView*> createPedalViews(const std::vector<PedalPickerUIModelPtr>& records, QSizeF size);
    void addNewPedalsToExistingPedalViewList(const std::vector<int>& addIndexes,
                                             const std::vector<PedalPickerUIModelPtr>& pedals);
    void updatePedalView(const std::vector<int>& positions, const std::vector<PedalPickerUIModelPtr>& pedals);
    void removePedalView(const std::vector<int>& positions);
    void manualUpdateUnderline(QSizeF size);
    void setTileWidth(std::size_t position, double width);
    void placeUnderline();
    void layoutRow();
    int positionOf(const PedalPickerPedalView* view) const;
    PedalPickerAdapter* adapter() const { return adapter_; }

    PedalPickerViewControllerDelegate* delegate_ = nullptr;
    QWidget* mainContainer_ = nullptr;
    QWidget* pedalsStackView_ = nullptr;
    QHBoxLayout* pedalsLayout_ = nullptr;
    QWidget* addContainer_ = nullptr;
    AddPedalPickerView* addButton_ = nullptr;
    QWidget* underline_ = nullptr;
    QVariantAnimation* underlineAnimation_ = nullptr;
    std::vector<double> widths_;
    std::vector<PedalPickerPedalView*> pedalViews_;
    QPointer<PedalPickerAdapter> adapter_;
    std::optional<int> selectedIndex_;
    double underlineLead_ = 0;
    double underlineWidth_ = 0;
    // The updater window, while its widget lives.
    IUpdaterWindow* updaterWindow_ = nullptr;
    QPointer<QWidget> updaterWidget_;
    bool loaded_ = false;
};
