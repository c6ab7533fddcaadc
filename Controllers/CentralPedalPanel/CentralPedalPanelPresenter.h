#pragma once

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractorOutput.h"
#include "Controllers/CentralPedalPanel/CentralPedalPanelModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CentralPedalPanelInterractor;

// Where the presenter's messages go: the screen's bridge, which hands them to
// the view controller, and the panel's adapter (setCurrentDeviceConnected).
// Every message comes on the main thread and addresses a pedal by its place
// in the list last given with deviceListUpdated.
class CentralPedalPanelPresenterOutput {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;
    using Values = std::map<std::string, std::int32_t>;

    virtual ~CentralPedalPanelPresenterOutput() = default;
    virtual void deviceListUpdated(const std::vector<DevicePtr>& devices) = 0;
    virtual void currentDeviceUpdated(int index) = 0;
    virtual void deviceConnectionChanged(int index, bool isConnected) = 0;
    virtual void presentationStyleUpdated(CentralPanelPresentationStyle style) = 0;
    virtual void receiveParameterUpdate(const std::string& id, std::int32_t value, int index, bool isSelected) = 0;
    virtual void receiveCurrentStateUpdated(const Values& state, int index) = 0;
    virtual void receiveParam12Updated(const std::vector<std::string>& names, int index) = 0;
    virtual void receiveDisplayUpdated(const std::string& text, int index) = 0;
    virtual void recieveInterfaceInformationUpdated(const Values& state, int index) = 0;
    // To the adapter: whether the current pedal's hardware is connected.
    virtual void setCurrentDeviceConnected(bool connected) = 0;
};

// The list of pedals the view shows and the turning of every core update
// into a message addressed by the pedal's place in that list. Main thread,
// except sendParameterChange (the parameter queue's worker).
class CentralPedalPanelPresenter : public CentralPedalPanelInterractorOutput {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;
    using Values = std::map<std::string, std::int32_t>;

    // The interactor is the router's and outlives the presenter's use of it.
    explicit CentralPedalPanelPresenter(CentralPedalPanelInterractor* interactor) : interractor(interactor) {}

    // Not owned; the bridge sets it while it lives and clears it when it goes.
    void setOutput(CentralPedalPanelPresenterOutput* output) { output_ = output; }
    CentralPedalPanelPresenterOutput* output() const { return output_; }

    // ---- from the interactor
    void deviceListUpdated(const std::vector<DevicePtr>& devices) override;
    void currentDeviceUpdatedByCore(const CentralPedalPanelModel& model) override;
    void deviceConnectionChanged(const DevicePtr& device, bool isCurrent) override;
    void receiveParameterUpdate(const std::string& name, std::int32_t value, int index, bool isSelected) override;
    void receiveCurrentStateUpdated(const Values& state, int index) override;
    void receiveParam12Updated(const std::vector<std::string>& names, int index) override;
    void receiveDisplayUpdated(const std::string& text, int index) override;
    void recieveInterfaceInformationUpdated(const Values& state, int index) override;
    void activeControlUpdated(const std::string& name, std::int32_t value) override;
    void dragSessionUpdated(bool active);
    void presentationModUpdated(CentralPanelPresentationStyle style);
    void registerDragSessionUpdatedCallback(std::function<void(bool)> callback);
    void registerActiveControlUpdatedCallback(std::function<void(const std::string&, std::int32_t)> callback);

    // ---- the user's actions, from the bridge
    void pedalSelectedByUser(int index);
    void singlePresentationStyleClick();
    void multiPresentationStyleClick();
    void sendParameterChange(const std::string& name, std::int32_t value, const std::string& serialNumber);
    void startEditControl();
    void endEditControl();
    void drop();
    // The places, in the view's list, of the pedals the view shows now.
    void pedalsInSight(const std::vector<int>& indices);

    // The place of the device in the view's list; -1 when it is not there.
    int indexOf(const DevicePtr& device) const override;
    int getSelectedIndex() const { return selectedIndex; }
    const std::vector<DevicePtr>& getDevices() const { return devices; }
    CentralPanelPresentationStyle getPresentationStyle() const { return presentationStyle; }

private:
    void setPresentationStyle(CentralPanelPresentationStyle style);

    int selectedIndex = -1;
    std::vector<DevicePtr> devices;
    std::function<void(bool)> dragSessionUpdatedCallback;
    std::function<void(const std::string&, std::int32_t)> activeControlUpdatedCallback;
    CentralPanelPresentationStyle presentationStyle = CentralPanelPresentationStyle::single;
    CentralPedalPanelInterractor* interractor;
    CentralPedalPanelPresenterOutput* output_ = nullptr;
};
