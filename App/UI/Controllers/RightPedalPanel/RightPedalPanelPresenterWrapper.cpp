/*
 * Connects the right panel's presenter with its view controller and keeps one current bridge that
 * static code can look up. User actions go down to the presenter and are skipped when there is
 * none. Reports come back through MainThreadReporter, which posts each one to the main thread and
 * looks the bridge up only when the work runs there. Suggestions and the channel arrive through
 * two callbacks set in the constructor instead. Both routes end at controller(), which gives null
 * once the linked owner is gone, so late updates are dropped.
 */
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"

#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Common/Models/UINode.h"
#include "UI/Controllers/RightPedalPanel/Common/RightPanelDeviceInfoModel.h"
#include "Utils/ThreadPool.h"
#include "UI/Common/Support/StringConverter.h"

namespace {

// Main thread only.
QPointer<RightPedalPanelPresenterWrapper>& wrapperStatic()
{
    // A QPointer turns null by itself when the bridge is destroyed as a QObject, so a lookup
    // cannot return a deleted one.
    static QPointer<RightPedalPanelPresenterWrapper> wrapper;
    return wrapper;
}

QList<std::shared_ptr<UINode>>& effectsStatic()
{
    // Allocated once and not freed, so no destructor runs for it at exit and references to the
    // list stay valid until the process ends.
    static auto& effects = *new QList<std::shared_ptr<UINode>>();
    return effects;
}

using BridgeText::text;

// The presenter's reports, moved to the main thread and handed to the
// panel's bridge if there still is one then.
class MainThreadReporter : public RightPedalPanelPresenterOutput {
public:
    void deviceUpdated(std::shared_ptr<const RightPedalPanelModel> model) override
    {
        // The lambda holds its own share of the model, which keeps it alive until the main thread
        // gets to it.
        post([model](RightPedalPanelPresenterWrapper& wrapper) { wrapper.deviceUpdated(*model); });
    }
    void awailableVersionUpdated(const std::string& version, bool isNewer) override
    {
        // The string is converted before posting, because `version` is only a reference and may be
        // gone when the work runs.
        post([version = text(version), isNewer](RightPedalPanelPresenterWrapper& wrapper) {
            wrapper.awailableVersionUpdated(version, isNewer);
        });
    }
    void presentUpdater() override
    {
        post([](RightPedalPanelPresenterWrapper& wrapper) { wrapper.presentUpdater(); });
    }
    void displayModeUpdatedFromDevice(int index) override
    {
        post([index](RightPedalPanelPresenterWrapper& wrapper) { wrapper.displayModeUpdatedFromDevice(index); });
    }
    void writeButtonUpdated(bool enabled) override
    {
        post([enabled](RightPedalPanelPresenterWrapper& wrapper) { wrapper.writeButtonUpdated(enabled); });
    }

private:
    template <class Work>
    static void post(Work work)
    {
        // The bridge is looked up inside the posted block, not before it, so a report that
        // outlives its bridge does nothing. The closure is not mutable, so `work` must be callable
        // as const.
        performOnMainThread([work = std::move(work)] {
            if (auto* wrapper = RightPedalPanelPresenterWrapper::presenterWrapperRightPedalPanel())
                work(*wrapper);
        });
    }
};

} // namespace

RightPedalPanelPresenterWrapper* RightPedalPanelPresenterWrapper::presenterWrapperRightPedalPanel()
{
    return wrapperStatic().data();
}

// The reference is to the live list, which the next autocomplete answer clears and refills in
// place; copy it to keep the old entries.
const QList<std::shared_ptr<UINode>>& RightPedalPanelPresenterWrapper::uiEffectsListRP() { return effectsStatic(); }

// The newest bridge takes over as the current one and starts with no suggestions. The presenter is
// not owned and may be null; the bridge is then still registered, but its calls to the presenter
// do nothing.
RightPedalPanelPresenterWrapper::RightPedalPanelPresenterWrapper(RightPedalPanelPresenter* presenter, QObject* parent)
    : QObject(parent), presenter_(presenter)
{
    wrapperStatic() = this;
    effectsStatic().clear();
    if (!presenter_)
        return;
    // Each answer replaces the whole list. A null `engines` leaves it empty, and the empty list is
    // still sent so that the view drops its old suggestions. The callback captures `this`, so it
    // must not run after the bridge is gone.
    presenter_->registerAutocompleteCallback([this](std::shared_ptr<std::vector<PresetEngine>> engines, bool) {
        auto& effects = effectsStatic();
        effects.clear();
        if (engines) {
            for (const auto& engine : *engines) {
                auto model = std::make_shared<UIPresetModel>(text(engine.name), text(engine.letter),
                                                             ColorConversion::createColor(engine.color));
                // The raw id travels with the suggestion; the view controller builds its filter
                // engine from it when the user picks this entry.
                model->engineRawValue = engine.id;
                effects.push_back(std::move(model));
            }
        }
        if (auto* target = controller())
            target->updateSuggestionsList(effects);
    });
    // Calls the view directly, without the hop that MainThreadReporter makes, so the presenter has
    // to invoke it on the main thread.
    presenter_->registerDeviceChannelCallback([this](int channel) {
        if (auto* target = controller())
            target->deviceChannelUpdated(QString::number(channel));
    });
    presenter_->setOutput(std::make_shared<MainThreadReporter>());
}

RightPedalPanelPresenterWrapper::~RightPedalPanelPresenterWrapper()
{
    // The QPointer is cleared only later, in the QObject destructor, so it is reset here to hide a
    // half-destroyed bridge. The check leaves a newer bridge registered if one has taken over.
    if (wrapperStatic() == this)
        wrapperStatic() = nullptr;
}

void RightPedalPanelPresenterWrapper::linkController(QObject* owner, RightPedalPanelControllerInput* controller)
{
    // The input interface is not a QObject and cannot be tracked itself, so the owner's lifetime
    // stands in for it. A null owner makes controller() return null.
    controllerOwner_ = owner;
    controller_ = controller;
}

RightPedalPanelControllerInput* RightPedalPanelPresenterWrapper::controller() const
{
    return controllerOwner_ ? controller_ : nullptr;
}

void RightPedalPanelPresenterWrapper::controllerPressedShowHistory()
{
    if (auto* target = controller())
        target->showHistoryPage();
}

void RightPedalPanelPresenterWrapper::controllerPressedShowPresets()
{
    if (auto* target = controller())
        target->showPresetPage();
}

void RightPedalPanelPresenterWrapper::searchTextChanged(const QString& value)
{
    if (presenter_)
        presenter_->searchTextChanged(value.toStdString());
}

void RightPedalPanelPresenterWrapper::autocompleteUpdated(const QString& value)
{
    if (presenter_)
        presenter_->autocompleteUpdated(value.toStdString());
}

void RightPedalPanelPresenterWrapper::updatePresetFilter(const UIFilterModelWrapper& filter)
{
    // Only the second argument carries the filter's engines; updateNodeFilter() fills the first
    // one instead.
    if (presenter_)
        presenter_->updateFilterPresets({}, filter.coreEngines());
}

void RightPedalPanelPresenterWrapper::updateNodeFilter(const UIFilterModelWrapper& filter)
{
    if (presenter_)
        presenter_->updateFilterNode(filter.coreEngines(), {});
}

void RightPedalPanelPresenterWrapper::showUpdater()
{
    if (presenter_)
        presenter_->showUpdater();
}

void RightPedalPanelPresenterWrapper::closeUpdater()
{
    if (presenter_)
        presenter_->closeUpdater();
}

void RightPedalPanelPresenterWrapper::displayModeUpdated(std::int32_t index)
{
    if (presenter_)
        presenter_->displayModeUpdated(index);
}

bool RightPedalPanelPresenterWrapper::isWriteButtonEnabled()
{
    return presenter_ && presenter_->isWriteButtonEnabled();
}

void RightPedalPanelPresenterWrapper::requestCurrentDeviceFirmwareVersion()
{
    if (presenter_)
        presenter_->requestCurrentDeviceFirmwareVersion();
}

std::shared_ptr<RightPanelDeviceInfoModel>
RightPedalPanelPresenterWrapper::makeDeviceInfoModel(const RightPedalPanelModel& model)
{
    auto info = std::make_shared<RightPanelDeviceInfoModel>();
    info->hasPedal = model.hasPedal;
    info->name = text(model.deviceName);
    info->isConnected = model.isHardwareConnected;
    info->chField = text(model.channel);
    info->inField = text(model.inputPort);
    info->outField = text(model.outputPort);
    info->esnField = text(model.serialNumber);
    info->firmwareVersion = text(model.firmwareVersion);
    info->latestFirmwareVersion = text(model.latestFirmwareVersion);
    for (const auto& mode : model.displayModes)
        info->displayModes.push_back(text(mode));
    info->displayModeSelected = model.displayModeSelected;
    return info;
}

void RightPedalPanelPresenterWrapper::deviceUpdated(const RightPedalPanelModel& model)
{
    // A model read before the one shown (its report came later) is stale.
    if (model.sequence != 0 && model.sequence < shownSequence_)
        return;
    // Equal numbers pass, so the same model can be shown again. With 5 shown, 4 is dropped while 5
    // and 6 go through. A model numbered 0 skips the check and sets the mark back to 0.
    shownSequence_ = model.sequence;
    if (auto* target = controller())
        target->deviceInfoModelUpdated(makeDeviceInfoModel(model));
}

void RightPedalPanelPresenterWrapper::awailableVersionUpdated(const QString& version, bool isNewer)
{
    if (auto* target = controller())
        target->awailableFirmwareVersionUpdated(version, isNewer);
}

void RightPedalPanelPresenterWrapper::presentUpdater()
{
    if (auto* target = controller())
        target->showUpdater();
}

// Goes only to the view, so a mode change that began on the device is not sent back through
// displayModeUpdated().
void RightPedalPanelPresenterWrapper::displayModeUpdatedFromDevice(int index)
{
    if (auto* target = controller())
        target->updateModeButtons(index);
}

void RightPedalPanelPresenterWrapper::writeButtonUpdated(bool enabled)
{
    if (auto* target = controller())
        target->writeButtonState(enabled);
}

std::shared_ptr<const Updater::UpdaterSetup> RightPedalPanelPresenterWrapper::getUpdaterSetup() const
{
    return presenter_ ? presenter_->updaterSetup() : nullptr;
}
