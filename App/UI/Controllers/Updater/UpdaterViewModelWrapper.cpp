#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"

#include "Controllers/Updater/UpdaterTexts.h"
#include "UI/Common/Support/StringConverter.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "Updater/DeviceInfo.h"
#include "Utils/ThreadPool.h"

#include <chrono>
#include <thread>

std::shared_ptr<UpdaterDeviceWrapper> UpdaterDeviceWrapper::makeWithName(const QString& name, unsigned fidpid)
{
    auto record = std::make_shared<UpdaterDeviceWrapper>();
    record->name = name;
    record->fidpid = fidpid;
    return record;
}

std::shared_ptr<UpdaterDeviceWrapper> UpdaterDeviceWrapper::makeWithDeviceInfo(Updater::DeviceInfo device)
{
    const auto code = static_cast<unsigned>(device.getFidPid2Bytes());
    return makeWithName(QString::fromStdString(UpdaterUI::modelName(code)), code);
}

// What the engine's callbacks reach: they hold this, never the bridge, so the
// bridge may go while a job still reports.
struct UpdaterViewModelWrapper::Shared {
    SharedCallback<void(std::int32_t)> viewStateUpdated;
    SharedCallback<void(UpdaterDevicePtr)> deviceDataUpdated;
    SharedCallback<void()> deviceListUpdated;
    SharedCallback<void()> updateAvailabilityUpdated;
    SharedCallback<void(const QString&, float)> loadProcessUpdated;
    SharedCallback<void(const QString&)> firmwareUpdated;

    // The list is rebuilt apart and swapped in whole under the lock.
    mutable std::mutex devicesMutex;
    std::vector<UpdaterDevicePtr> devices;

    void fill(const Updater::CoreViewModel* viewModel, const std::vector<std::shared_ptr<Updater::DeviceInfo>>& list)
    {
        std::vector<UpdaterDevicePtr> rows;
        rows.reserve(list.size());
        for (const auto& device : list) {
            if (!device)
                continue;
            const Updater::DeviceInfo copy = viewModel ? viewModel->snapshot(*device) : *device;
            const auto row = UpdaterUI::listRow(copy);
            auto record = UpdaterDeviceWrapper::makeWithName(QString::fromStdString(row.name), row.fidpid);
            record->isChained = row.isChained;
            record->isConnectionUnsupported = row.isConnectionUnsupported;
            rows.push_back(std::move(record));
        }
        std::lock_guard lock(devicesMutex);
        devices.swap(rows);
    }

    void list(const Updater::CoreViewModel* viewModel, const std::vector<std::shared_ptr<Updater::DeviceInfo>>& records)
    {
        fill(viewModel, records);
        if (const auto callback = deviceListUpdated.get())
            callback();
    }

    // A record of the device's own (not renamed as the list's rows are).
    void model(const Updater::CoreViewModel* viewModel, const std::shared_ptr<Updater::DeviceInfo>& device)
    {
        const auto callback = deviceDataUpdated.get();
        if (!callback || !device)
            return;
        const Updater::DeviceInfo copy = viewModel ? viewModel->snapshot(*device) : *device;
        auto record = UpdaterDeviceWrapper::makeWithDeviceInfo(copy);
        record->isChained = copy.isChained;
        record->isConnectionUnsupported = copy.isConnectionUnsupported;
        callback(std::move(record));
    }

    void state(std::int32_t value)
    {
        if (const auto callback = viewStateUpdated.get())
            callback(value);
    }

    void update(const std::string& message, float progress);

    void dfu(float progress)
    {
        const auto message = UpdaterUI::dfuProgressText(progress);
        if (!message)
            return;
        if (const auto callback = loadProcessUpdated.get())
            callback(QString::fromStdString(*message), progress);
    }
};

namespace {

std::vector<std::string> bytePaths(const QStringList& paths)
{
    std::vector<std::string> converted;
    converted.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        converted.push_back(StringConverterCPP::fromNSString(path));
    return converted;
}

// Bytes that are not UTF-8 read as empty text.
QString textOrEmpty(const std::string& bytes)
{
    const QString converted = StringConverter::fromCPPString(&bytes);
    return converted.isNull() ? QString(QLatin1String("")) : converted;
}

} // namespace

void UpdaterViewModelWrapper::Shared::update(const std::string& message, float progress)
{
    if (const auto callback = loadProcessUpdated.get())
        callback(textOrEmpty(message), progress);
}

UpdaterViewModelWrapper::UpdaterViewModelWrapper(std::shared_ptr<Shared> shared,
                                                 std::unique_ptr<Updater::CoreViewModel> viewModel)
    : viewStateUpdated(shared->viewStateUpdated), deviceDataUpdated(shared->deviceDataUpdated),
      deviceListUpdated(shared->deviceListUpdated), updateAvailabilityUpdated(shared->updateAvailabilityUpdated),
      loadProcessUpdated(shared->loadProcessUpdated), firmwareUpdated(shared->firmwareUpdated),
      shared_(std::move(shared)), viewModel_(std::move(viewModel))
{
}

std::shared_ptr<UpdaterViewModelWrapper>
UpdaterViewModelWrapper::make(std::unique_ptr<Updater::CoreViewModel> viewModel)
{
    std::shared_ptr<UpdaterViewModelWrapper> bridge(
        new UpdaterViewModelWrapper(std::make_shared<Shared>(), std::move(viewModel)));
    bridge->registerCallbacks();
    return bridge;
}

std::shared_ptr<UpdaterViewModelWrapper> UpdaterViewModelWrapper::make()
{
    std::shared_ptr<UpdaterViewModelWrapper> bridge(new UpdaterViewModelWrapper(std::make_shared<Shared>(), nullptr));
    bridge->shared_->devices = {
        UpdaterDeviceWrapper::makeWithName(QStringLiteral("Ruvenna"), 0x1304),
        UpdaterDeviceWrapper::makeWithName(QStringLiteral("Halvorn"), 0x1305),
        UpdaterDeviceWrapper::makeWithName(QStringLiteral("Nimbrel"), 0x1701),
        UpdaterDeviceWrapper::makeWithName(QStringLiteral("Osmuth"), 0x1303),
        UpdaterDeviceWrapper::makeWithName(QStringLiteral("Wexley"), 0x1707),
    };
    return bridge;
}

UpdaterViewModelWrapper::~UpdaterViewModelWrapper()
{
    if (!viewModel_)
        return;
    viewModel_->close();
    // A job still running keeps its view model until it ends, away from the
    // main thread; its reports reach only the shared callbacks, which the
    // window's views have let go of by then.
    if (viewModel_->jobRunning())
        DC::ThreadJoiner::adopt(std::thread([held = std::move(viewModel_)]() mutable {
            // The job runs to its end: a firmware write is never cut short.
            while (held->jobRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            held.reset();
        }));
}

void UpdaterViewModelWrapper::registerCallbacks()
{
    if (!viewModel_)
        return;
    const std::shared_ptr<Shared> shared = shared_;
    const Updater::CoreViewModel* model = viewModel_.get();
    viewModel_->registerListCallback(
        [shared, model](std::vector<Updater::UpdaterDevice>,
                        std::vector<std::shared_ptr<Updater::DeviceInfo>> devices) { shared->list(model, devices); });
    viewModel_->registerModelCallback(
        [shared, model](std::shared_ptr<Updater::DeviceInfo> device) { shared->model(model, device); });
    viewModel_->registerStateCallback(
        [shared](Updater::ViewState state) { shared->state(static_cast<std::int32_t>(state)); });
    viewModel_->registerUpdateCallback(
        [shared](const std::string& message, float progress) { shared->update(message, progress); });
    viewModel_->registerUpdateAwailabilityCallback([shared] {
        if (const auto callback = shared->updateAvailabilityUpdated.get())
            callback();
    });
    viewModel_->registerDfuUpdateCallback([shared](float progress) { shared->dfu(progress); });
    viewModel_->registerUpdatedCallback([shared](const std::string& version) {
        if (const auto callback = shared->firmwareUpdated.get())
            callback(QString::fromStdString(version));
    });
}

void UpdaterViewModelWrapper::listReported(const std::vector<std::shared_ptr<Updater::DeviceInfo>>& devices)
{
    shared_->list(viewModel_.get(), devices);
}

void UpdaterViewModelWrapper::modelReported(const std::shared_ptr<Updater::DeviceInfo>& device)
{
    shared_->model(viewModel_.get(), device);
}

void UpdaterViewModelWrapper::stateReported(std::int32_t state) { shared_->state(state); }

void UpdaterViewModelWrapper::updateReported(const std::string& message, float progress)
{
    shared_->update(message, progress);
}

void UpdaterViewModelWrapper::dfuReported(float progress) { shared_->dfu(progress); }

std::int32_t UpdaterViewModelWrapper::getState() const { return viewModel_ ? viewModel_->viewState() : 0; }

QString UpdaterViewModelWrapper::getName() const { return viewModel_ ? textOrEmpty(viewModel_->getName()) : QString(); }

QString UpdaterViewModelWrapper::getDeviceVersion() const
{
    return viewModel_ ? textOrEmpty(viewModel_->getDeviceVersion()) : QString();
}

QString UpdaterViewModelWrapper::getLatestVersion() const
{
    return viewModel_ ? textOrEmpty(viewModel_->getLatestVersion()) : QString();
}

std::uint16_t UpdaterViewModelWrapper::getDeviceType() const { return viewModel_ ? viewModel_->getDeviceType() : 0; }

std::int32_t UpdaterViewModelWrapper::isUpdateAvailable() const
{
    return viewModel_ ? viewModel_->isUpdateAvailable() : 0;
}

bool UpdaterViewModelWrapper::isLocalUpdateAvailable() const
{
    return viewModel_ && viewModel_->isLocalUpdateAvailable();
}

bool UpdaterViewModelWrapper::isInBootloader() const { return viewModel_ && viewModel_->isInBootloader(); }

QString UpdaterViewModelWrapper::failureReason() const
{
    return viewModel_ ? QString::fromStdString(viewModel_->failureReason()) : QString();
}

QString UpdaterViewModelWrapper::lookupFailureReason() const
{
    return viewModel_ ? QString::fromStdString(viewModel_->lookupFailureReason()) : QString();
}

QString UpdaterViewModelWrapper::installUnavailableReason() const
{
    return viewModel_ ? QString::fromStdString(viewModel_->installUnavailableReason()) : QString();
}

QString UpdaterViewModelWrapper::cancelUnavailableReason() const
{
    return viewModel_ ? QString::fromStdString(viewModel_->cancelUnavailableReason()) : QString();
}

QString UpdaterViewModelWrapper::finishNote() const
{
    return viewModel_ ? QString::fromStdString(viewModel_->finishNote()) : QString();
}

bool UpdaterViewModelWrapper::isPedalAway() const { return viewModel_ && viewModel_->isPedalAway(); }

bool UpdaterViewModelWrapper::isUpdating() const
{
    if (!viewModel_ || !viewModel_->jobRunning())
        return false;
    const auto state = viewModel_->getState();
    return state == Updater::ViewState::UpdateProcess || state == Updater::ViewState::DFUUpdate ||
           state == Updater::ViewState::Reconnect;
}

bool UpdaterViewModelWrapper::isRightPanelAvailable() const
{
    return viewModel_ && viewModel_->isRightPanelAvailable();
}

bool UpdaterViewModelWrapper::isInaproprpriateConnection() const
{
    return viewModel_ && viewModel_->isInapropriateConnection();
}

void UpdaterViewModelWrapper::cancelUpdate()
{
    if (viewModel_)
        viewModel_->cancelUpdate();
}

void UpdaterViewModelWrapper::reinstall()
{
    if (viewModel_)
        viewModel_->reinstall();
}

std::size_t UpdaterViewModelWrapper::deviceCount() const
{
    std::lock_guard lock(shared_->devicesMutex);
    return shared_->devices.size();
}

UpdaterDevicePtr UpdaterViewModelWrapper::getDevice(std::int32_t index) const
{
    std::lock_guard lock(shared_->devicesMutex);
    if (index < 0 || static_cast<std::size_t>(index) >= shared_->devices.size())
        return nullptr;
    return shared_->devices[static_cast<std::size_t>(index)];
}

std::vector<UpdaterDevicePtr> UpdaterViewModelWrapper::devices() const
{
    std::lock_guard lock(shared_->devicesMutex);
    return shared_->devices;
}

void UpdaterViewModelWrapper::viewLoaded()
{
    if (viewModel_)
        viewModel_->viewBecameVisible();
}

void UpdaterViewModelWrapper::selectDevice(std::int32_t index)
{
    if (viewModel_)
        viewModel_->connectToDevice(index);
}

bool UpdaterViewModelWrapper::isDeviceChained(std::int32_t index) const
{
    return viewModel_ && viewModel_->isDeviceChained(index);
}

bool UpdaterViewModelWrapper::isConnectionUnsuported(std::int32_t index) const
{
    return viewModel_ && viewModel_->isConnectionUnsuported(index);
}

bool UpdaterViewModelWrapper::isCompatible(const QStringList& paths) const
{
    return !viewModel_ || viewModel_->isCompatibleToCurrentDevice(bytePaths(paths));
}

void UpdaterViewModelWrapper::performUpdate(const QStringList& paths)
{
    if (viewModel_)
        viewModel_->performUpdateToFile(bytePaths(paths));
}

void UpdaterViewModelWrapper::performUpdateToLatestVersion()
{
    if (viewModel_ && viewModel_->isUpdateAvailable() != 0)
        viewModel_->performUpdateToLatestVersion();
}

void UpdaterViewModelWrapper::close()
{
    if (viewModel_)
        viewModel_->close();
}

void UpdaterViewModelWrapper::fillDevices(const std::vector<std::shared_ptr<Updater::DeviceInfo>>& devices)
{
    shared_->fill(viewModel_.get(), devices);
}
