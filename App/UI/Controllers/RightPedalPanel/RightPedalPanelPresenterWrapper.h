#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class RightPanelDeviceInfoModel;
class RightPedalPanelPresenter;
class UIFilterModelWrapper;
class UINode;
struct RightPedalPanelModel;

namespace Updater {
struct UpdaterSetup;
} // namespace Updater

// What the right panel's bridge tells its view controller, on the main thread.
class RightPedalPanelControllerInput {
public:
    virtual ~RightPedalPanelControllerInput() = default;
    virtual void deviceInfoModelUpdated(std::shared_ptr<RightPanelDeviceInfoModel> model) = 0;
    virtual void awailableFirmwareVersionUpdated(const QString& version, bool isUpdateReady) = 0;
    virtual void showUpdater() = 0;
    virtual void updateModeButtons(int index) = 0;
    virtual void writeButtonState(bool state) = 0;
    virtual void updateSuggestionsList(const QList<std::shared_ptr<UINode>>& effects) = 0;
    virtual void deviceChannelUpdated(const QString& channel) = 0;
    virtual void showHistoryPage() = 0;
    virtual void showPresetPage() = 0;
};

// The right panel's bridge between its core half and its view controller.
// Made on the main thread, where it is also used; the presenter's reports
// reach it there, whatever thread they start on.
class RightPedalPanelPresenterWrapper : public QObject, public PresenterBridge {
    Q_OBJECT
public:
    // Registers itself as the panel's bridge and the presenter's callbacks.
    explicit RightPedalPanelPresenterWrapper(RightPedalPanelPresenter* presenter, QObject* parent = nullptr);
    ~RightPedalPanelPresenterWrapper() override;

    // The panel's bridge while it lives; read and written on the main thread only.
    static RightPedalPanelPresenterWrapper* presenterWrapperRightPedalPanel();
    // The suggestions last sent to the view.
    static const QList<std::shared_ptr<UINode>>& uiEffectsListRP();

    // Keeps the view controller as the receiver of the screen's updates, while
    // `owner` lives; a controller that goes away is dropped.
    void linkController(QObject* owner, RightPedalPanelControllerInput* controller);
    // A view controller that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    RightPedalPanelControllerInput* controller() const;

    // ---- from the view controller
    void controllerPressedShowHistory();
    void controllerPressedShowPresets();
    void searchTextChanged(const QString& text);
    // Answered at once with updateSuggestionsList.
    void autocompleteUpdated(const QString& text);
    void updatePresetFilter(const UIFilterModelWrapper& filter);
    void updateNodeFilter(const UIFilterModelWrapper& filter);
    void showUpdater();
    void closeUpdater();
    // The open updater's setup, for the updater window to make its view model of.
    std::shared_ptr<const Updater::UpdaterSetup> getUpdaterSetup() const;
    void displayModeUpdated(std::int32_t index);
    bool isWriteButtonEnabled();
    void requestCurrentDeviceFirmwareVersion();

    // ---- from the presenter, on the main thread
    void deviceUpdated(const RightPedalPanelModel& model);
    void awailableVersionUpdated(const QString& version, bool isNewer);
    void presentUpdater();
    void displayModeUpdatedFromDevice(int index);
    void writeButtonUpdated(bool enabled);

    // The record the view gets for a model.
    static std::shared_ptr<RightPanelDeviceInfoModel> makeDeviceInfoModel(const RightPedalPanelModel& model);

private:
    RightPedalPanelPresenter* presenter_;
    QPointer<QObject> controllerOwner_;
    RightPedalPanelControllerInput* controller_ = nullptr;
    // The number of the pedal model last shown (see RightPedalPanelModel::sequence).
    std::uint64_t shownSequence_ = 0;
};
