#pragma once

#include "UI/Controllers/Updater/SharedCallback.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Updater {
class CoreViewModel;
class DeviceInfo;
} // namespace Updater

// One row of the updater's device list.
class UpdaterDeviceWrapper {
public:
    static std::shared_ptr<UpdaterDeviceWrapper> makeWithName(const QString& name, unsigned fidpid);
    // The device's own code (a bootloader keeps its code) and the model name of it.
    static std::shared_ptr<UpdaterDeviceWrapper> makeWithDeviceInfo(Updater::DeviceInfo device);

    QString name;
    unsigned fidpid = 0;
    bool isChained = false;
    bool isConnectionUnsupported = false;
};
using UpdaterDevicePtr = std::shared_ptr<UpdaterDeviceWrapper>;

// The updater window's one way to the update engine: it forwards the views'
// requests to the window's view model, turns the engine's reports into its
// callback properties and keeps the device list. The engine calls back on
// its own threads; the callbacks are called there, unchanged.
class UpdaterViewModelWrapper {
public:
    // Around the opener's view model, which the bridge keeps for the window's life.
    static std::shared_ptr<UpdaterViewModelWrapper> make(std::unique_ptr<Updater::CoreViewModel> viewModel);
    // Without a view model: five sample rows and nothing forwarded.
    static std::shared_ptr<UpdaterViewModelWrapper> make();
    ~UpdaterViewModelWrapper();
    UpdaterViewModelWrapper(const UpdaterViewModelWrapper&) = delete;
    UpdaterViewModelWrapper& operator=(const UpdaterViewModelWrapper&) = delete;

    // The callback properties.
    SharedCallback<void(std::int32_t state)>& viewStateUpdated;
    SharedCallback<void(UpdaterDevicePtr device)>& deviceDataUpdated;
    SharedCallback<void()>& deviceListUpdated;
    SharedCallback<void()>& updateAvailabilityUpdated;
    SharedCallback<void(const QString& message, float progress)>& loadProcessUpdated;
    // An update ended well: the version the pedal now runs.
    SharedCallback<void(const QString& version)>& firmwareUpdated;

    std::int32_t getState() const;
    QString getName() const;
    QString getDeviceVersion() const;
    QString getLatestVersion() const;
    std::uint16_t getDeviceType() const;
    std::int32_t isUpdateAvailable() const;
    bool isLocalUpdateAvailable() const;
    bool isRightPanelAvailable() const;
    bool isInaproprpriateConnection() const;
    // The selected pedal runs its bootloader (an update is to be finished).
    bool isInBootloader() const;
    // Why the last update failed, and why no firmware could be looked up; empty without one.
    QString failureReason() const;
    QString lookupFailureReason() const;
    // Why install, or cancel, cannot act now; empty while it can.
    QString installUnavailableReason() const;
    QString cancelUnavailableReason() const;
    // What the selected pedal needs of an update that did not end; empty without.
    QString finishNote() const;
    // The pedal the window showed went and is searched for.
    bool isPedalAway() const;
    // True while a pedal is being programmed (or its boot code written, or
    // it is awaited back after that): the window stays open meanwhile.
    bool isUpdating() const;
    void cancelUpdate();
    void reinstall();

    std::size_t deviceCount() const;
    // None outside the list.
    UpdaterDevicePtr getDevice(std::int32_t index) const;
    std::vector<UpdaterDevicePtr> devices() const;

    void viewLoaded();
    void selectDevice(std::int32_t index);
    bool isDeviceChained(std::int32_t index) const;
    bool isConnectionUnsuported(std::int32_t index) const;
    // True without a view model.
    bool isCompatible(const QStringList& paths) const;
    void performUpdate(const QStringList& paths);
    // Forwarded unless no update is known at all (availability 0).
    void performUpdateToLatestVersion();
    // Stops the engine's scanning for this window.
    void close();

    // Builds the list anew from the engine's records and puts it in place whole.
    void fillDevices(const std::vector<std::shared_ptr<Updater::DeviceInfo>>& devices);

    Updater::CoreViewModel* viewModel() const { return viewModel_.get(); }

    // The engine's reports, as its callbacks hand them over (on its threads).
    void listReported(const std::vector<std::shared_ptr<Updater::DeviceInfo>>& devices);
    void modelReported(const std::shared_ptr<Updater::DeviceInfo>& device);
    void stateReported(std::int32_t state);
    void updateReported(const std::string& message, float progress);
    void dfuReported(float progress);

private:
    struct Shared;
    UpdaterViewModelWrapper(std::shared_ptr<Shared> shared, std::unique_ptr<Updater::CoreViewModel> viewModel);
    void registerCallbacks();

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<Updater::CoreViewModel> viewModel_;
};
