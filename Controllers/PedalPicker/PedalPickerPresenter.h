#pragma once

#include "Controllers/PedalPicker/PedalPickerInterractorOutput.h"
#include "Controllers/PedalPicker/PedalPickerModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PedalPickerInterractor;
namespace DC {
class DeviceHost;
}

// Keeps the list the picker's tiles are built from: tile i stands for device
// i. It turns view positions into devices and devices into positions (by
// their list key), and hands the interactor's reports to the bridge through
// five callbacks, each of which may be unset.
class PedalPickerPresenter : public PedalPickerInterractorOutput {
public:
    using DeviceList = std::vector<std::shared_ptr<DC::Pedal>>;

    explicit PedalPickerPresenter(PedalPickerInterractor* interactor);

    // ---- from the interactor
    void modelUpdated(const DeviceList& list) override;
    void currentDeviceUpdated(const std::shared_ptr<DC::Pedal>& device) override;
    void connectionUpdate(const std::shared_ptr<DC::Pedal>& device) override;
    // Called on the updater worker.
    void updaterReadyToShow() override;
    void prepareUpdaterWindow() override;

    // ---- from the bridge; positions outside the list are ignored
    void pedalSelectedByUser(std::int32_t position);
    // A next position outside the list means no next pedal.
    void pedalClosedByUser(std::int32_t closed, std::int32_t next);
    void addPedalRequest(const std::shared_ptr<DC::Pedal>& device);
    // A virtual pedal of the model the fidpid names (makeVirtualPedal), made
    // for the interactor's device manager and listed there; nothing for a
    // fidpid no model has.
    void addVirtualPedalRequest(std::uint32_t fidpid);
    // A new virtual pedal of the model the fidpid names, listed under its key
    // (the decimal fidpid; empty for the three first-generation large
    // models), handed `host` as the manager it reports to; none for a fidpid
    // no model has.
    static std::shared_ptr<DC::Pedal> makeVirtualPedal(std::uint32_t fidpid, std::weak_ptr<DC::DeviceHost> host = {});
    void closeUpdater();
    std::shared_ptr<Updater::UpdaterSetup> getUpdaterSetup() const;
    // The interactor's current device once more, as currentDeviceUpdated does.
    void reportCurrentDevice();

    // What a tile shows of a device.
    static PedalPickerItem itemOf(const std::shared_ptr<DC::Pedal>& device);
    // The first listed device with the same key, or -1.
    std::int32_t positionOf(const std::shared_ptr<DC::Pedal>& device) const;
    const DeviceList& deviceList() const { return deviceList_; }

    void registerModelUpdatedCallback(std::function<void(const DeviceList&)> callback);
    void registerCurrentDeviceUpdatedCallback(std::function<void(std::int32_t)> callback);
    void registerConnectionUpdateCallback(std::function<void(std::int32_t, bool)> callback);
    void registerPresentUpdaterCallback(std::function<void()> callback);
    void registerPrepareUpdaterWindowCallback(std::function<void()> callback);

private:
    std::shared_ptr<DC::Pedal> at(std::int32_t position) const;

    DeviceList deviceList_;
    PedalPickerInterractor* interactor_;
    std::function<void(const DeviceList&)> modelUpdatedCallback_;
    std::function<void(std::int32_t)> currentDeviceUpdatedCallback_;
    std::function<void(std::int32_t, bool)> connectionUpdateCallback_;
    std::function<void()> presentUpdaterCallback_;
    std::function<void()> prepareUpdaterWindowCallback_;
};
