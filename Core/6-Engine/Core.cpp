#include "Core.h"

#include "BackupManager/BackupManager.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DeviceManager.h"
#include "DispatchQueue/GlobalQueue.h"
#include "MidiLogger/ConsoleOutput.h"
#include "MidiLogger/LogFilters.h"
#include "NetworkManager.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Network.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/ThreadPool.h"

Core* Core::Instance()
{
    // Never destroyed. The process may end through exit() while the engine's
    // threads still run (Qt and Xlib call it when the display's connection is
    // lost); a destroyed engine object would then tear the device manager
    // down under them, and the pedals' threads reach it through its sources.
    // The orderly end is shutdown().
    static Core& core = *new Core;
    return &core;
}

Core::Core()
{
    DeviceManager::setEngineSource([] { return Instance()->deviceManager.load(); });
    NetworkManager::setEngineSource([] { return Instance()->networkManager.load(); });
}

void Core::start()
{
    using namespace MidiLog;

    auto newLogger = MidiLogger::make();
    logger.store(newLogger);

    const auto& f = Filters;
    Filter filter = _Filters::any(std::vector<Filter>{
                        f.pedal,
                        f.presets,
                        f.currentState,
                        f.errors,
                        _Filters::any(std::vector<Operation>{Operation::Connected, Operation::Disconnected,
                                                             Operation::Started, Operation::Stopped}),
                        f.info,
                        f.debug,
                        _Filters::is(Context::Core),
                    }) &&
                    !f.noisy;
    ConsoleOutput::ConsoleOptions options;
    options.prefix = "LOG ";
    options.showAllSections = false;
    options.hideNames = true;
    options.hidePedalFidpid = true;
    newLogger->setOutput(filter >> ConsoleOutput::cdprint(options));
    newLogger->setEnabled(true);
    log.opStarted() << "Core Started";

    if (started)
        return;
    started = true;

    MixPanel::Instance().AppStarted();
    Updater::Network::startNetwork();
    Updater::Network::Infrastructure::resumeNetworking();

    auto network = std::make_shared<NetworkManager>();
    networkManager.store(network);
    network->start();

    auto data = std::make_shared<DataManager>();
    dataManager.store(data);

    auto devices = DeviceManager::create();
    deviceManager.store(devices);
    devices->setDataManager(data);

    DC::ThreadPool::Instance().start();
}

void Core::stop()
{
    if (!started)
        return;
    started = false;
    log.opStopped();
    DC::ThreadPool::Instance().stop();
    DC::ThreadJoiner::joinAll();
}

void Core::terminate()
{
    BackupManager::shared().cancellAllProcess();
    if (auto network = networkManager.load())
        network->stop();
    // No firmware transfer or lookup outlives the engine.
    Updater::FirmwareRepository::terminate();
    if (auto devices = deviceManager.load())
        devices->terminate();
    dataManager.store(nullptr);
    stop();
}

std::vector<std::string> Core::shutdown(std::chrono::milliseconds limit)
{
    if (started)
        terminate();
    Updater::FirmwareRepository::terminate();
    // The services go on this thread, and with them their buses and queues.
    deviceManager.store(nullptr);
    dataManager.store(nullptr);
    networkManager.store(nullptr);
    // Queued work is dropped: what it holds is let go here too.
    GlobalQueue::pedalInternal.stop();
    DC::ProcessWideThreads::stopAll();
    DC::ThreadPool::Instance().stop();
    // An object let go by a task of its own ends when that task does.
    return DC::ThreadFactory::joinEngineThreads(limit);
}
