#pragma once

#include "Controllers/Updater/UpdaterTexts.h"
#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/Updater/UpdaterStyle.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

// What a row tells the panel that made it.
class DeviceCellDelegate {
public:
    virtual ~DeviceCellDelegate() = default;
    virtual void onClick(int index) = 0;
};

// One row of the device list: the device's picture and name, and a ribbon on
// a device that cannot be updated over its present connection. Rows are
// reused for other devices.
class UpdaterDeviceCell : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit UpdaterDeviceCell(QWidget* parent = nullptr);

    // Nothing without a device; a device without a picture leaves the one shown.
    void configure(const UpdaterDevicePtr& device, int index);
    // Does nothing: a click reaches the panel through the list.
    void click() {}

    QLabel* name = nullptr;
    QLabel* image = nullptr;
    QWidget* isChainedRibbonView = nullptr;
    // The picture's width.
    double widthConstraint = 38;
    DeviceCellDelegate* delegate = nullptr;
    int index = 0;
    bool isSelected = false;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QString accessibleText() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeImage();
    // The model whose picture the row shows, kept for a device without one.
    std::optional<unsigned> pictureCode_;
    DevicePicture picture_;
};

// The updater's side list of the devices the engine found. It keeps no list
// of its own: rows and devices are read from the bridge each time.
class UpdaterRightPanelViewController : public QWidget, public DeviceCellDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 58;
    static constexpr int columnWidth = 74;

    explicit UpdaterRightPanelViewController(QWidget* parent = nullptr);

    void setupData(const std::shared_ptr<UpdaterViewModelWrapper>& viewModel);
    void reloadData();

    // Run after a device was selected.
    std::function<void()> deviceSelected;
    // Run in place of a selection when the device's connection refuses it.
    std::function<void(UpdaterUI::ConnectionAlertType)> showAlert;

    // The click decision for a row; a negative row (no row hit) does nothing.
    void onItemClicked(int clickedRow);
    void onClick(int index) override;

    int numberOfRows() const;
    // The row view of a shown row; none past the rows shown.
    UpdaterDeviceCell* rowView(int row) const;
    int selectedRow() const { return selectedRow_; }
    QWidget* collectionView = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void decide(int index);

    std::weak_ptr<UpdaterViewModelWrapper> viewModel_;
    QScrollArea* scroll_ = nullptr;
    QList<UpdaterDeviceCell*> cells_;
    int shownRows_ = 0;
    int selectedRow_ = -1;
};
