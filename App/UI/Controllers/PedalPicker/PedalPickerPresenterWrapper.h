#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/PedalPicker/PedalPickerAdapter.h"
#include "UI/Controllers/PedalPicker/Models/PedalPickerUIModel.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class PedalPickerPresenter;

namespace DC {
class Pedal;
}

namespace Updater {
struct UpdaterSetup;
} // namespace Updater

// What the picker's bridge tells its strip.
class PedalPickerControllerInput {
public:
    virtual ~PedalPickerControllerInput() = default;
    virtual void updateUnderlineLine(int index) = 0;
    // Both come on the updater worker.
    virtual void startUpdateFirmwareVersion() = 0;
    virtual void showUpdater() = 0;
};

// The pedal picker's bridge between its core half and its strip: devices
// become tile records for the list keeper, positions go to the strip's
// underline, and the view's requests go to the presenter. The presenter's
// reports always reach the bridge made last. Main thread, except the two
// updater reports, which come on the updater worker.
class PedalPickerPresenterWrapper : public QObject, public PresenterBridge, public PedalPickerAdapterBridge {
    Q_OBJECT
public:
    explicit PedalPickerPresenterWrapper(PedalPickerPresenter* presenter);
    ~PedalPickerPresenterWrapper() override;

    // The bridge the presenter's reports go to.
    static PedalPickerPresenterWrapper* current();

    PedalPickerAdapter* getAdapter() const { return adapter_.get(); }
    // Hands the sheet query on to the adapter.
    void setSubScreens(SubScreens screens) override;
    // The strip that receives the updates, while `owner` lives.
    void linkController(QObject* owner, PedalPickerControllerInput* controller);
    // A strip that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    PedalPickerControllerInput* controller() const;

    // ---- from the view layer
    void pedalSelectedByUser(std::int32_t position) override;
    void pedalClosedByUser(std::int32_t closed, std::int32_t next) override;
    // A new virtual pedal of the model the record's fidpid names.
    void addVirtualPedalRequest(const PedalPickerUIModel& record);
    // The last preparation's setup, for a new window to make its view model of.
    std::shared_ptr<const Updater::UpdaterSetup> getUpdaterSetup() const;
    void closeUpdater();
    // The current pedal's position once more (for a strip that has just
    // taken the list).
    void resendCurrentDevice();

    // ---- from the presenter
    void modelUpdated(const std::vector<std::shared_ptr<DC::Pedal>>& devices);
    void currendDeviceUpdated(std::int32_t position);
    void connectionUpdate(std::int32_t position, bool isConnected);
    void presentUpdater();
    void prepareUpdaterWindow();

private:
    void initCallbacks();

    PedalPickerPresenter* presenter_;
    std::unique_ptr<PedalPickerAdapter> adapter_;
    QPointer<QObject> controllerOwner_;
    PedalPickerControllerInput* controller_ = nullptr;
};
