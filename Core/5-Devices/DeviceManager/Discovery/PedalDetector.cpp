/*
 * Works through ping replies on one thread: each waiting ConnectionRequest is taken in turn, its
 * pedals are asked for their serial numbers, and the ones that answered go to the found_ hook.
 * Serial replies come in through serialReply on another thread and meet the waiting request in
 * requests_, which is keyed by connection. queueMutex_ guards the queue and working_,
 * requestsMutex_ guards the requests, and neither is held while a reply is awaited or the hook
 * runs.
 */
#include "DeviceManager/Discovery/PedalDetector.h"
#include "DeviceManager/Discovery/RoomThread.h"

#include "DeviceManager/MidiProtocol.h"
#include "DeviceManager/Discovery/SystemRequests.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/Analytic/Profiler.h"
#include "Utils/ThreadPool.h"

#include <algorithm>

PedalDetector::PedalDetector(Settings settings, Found found) : settings_(settings), found_(std::move(found)) {}

PedalDetector::~PedalDetector() { stop(); }

void PedalDetector::start()
{
    DC::startRoomThread(threadMutex_, thread_, running_, threadSystemName, [this] { loop(); });
}

void PedalDetector::stop()
{
    auto thread = DC::takeRoomThread(threadMutex_, thread_, running_);
    if (!thread.joinable())
        return;
    {
        // The waits test running_, which changes outside this mutex. Taking the lock once means
        // the thread is either already waiting, and gets the notification, or has yet to test the
        // flag; without it the wake-up could be lost and the join would hang.
        std::lock_guard lock(queueMutex_);
    }
    queueCondition_.notify_all();
    thread.join();
}

void PedalDetector::queue(const std::shared_ptr<ConnectionRequest>& request)
{
    if (!request)
        return;
    {
        std::lock_guard lock(queueMutex_);
        // The newer request takes the older one's place in line. With A1 being worked through and
        // B1, A2 waiting, queueing A3 leaves A1, B1, A3; A1 stays because its replies are already
        // in use.
        auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const auto& queued) {
            return queued != working_ && queued->output() == request->output();
        });
        if (waiting != queue_.end())
            *waiting = request;
        else
            queue_.push_back(request);
    }
    queueCondition_.notify_all();
}

void PedalDetector::forget(const std::vector<std::shared_ptr<MidiPort>>& ports)
{
    std::lock_guard lock(queueMutex_);
    for (auto it = queue_.begin(); it != queue_.end();) {
        const auto& output = (*it)->output();
        // Ports are compared as objects, not by name, so replies of a port opened later under the
        // same name stay queued.
        const bool gone = *it != working_ && std::any_of(ports.begin(), ports.end(), [&](const auto& port) {
            return port && port.get() == static_cast<const MidiPort*>(output.get());
        });
        it = gone ? queue_.erase(it) : std::next(it);
    }
}

std::size_t PedalDetector::queueLength() const
{
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void PedalDetector::serialReply(const std::shared_ptr<MidiInPort>& port, const std::string& serial)
{
    if (!port)
        return;
    std::shared_ptr<ESNRequest> request;
    {
        std::lock_guard lock(requestsMutex_);
        // The key made from the input's address has to equal the hash of the entry that was asked,
        // or the reply finds no request and is dropped.
        auto it = requests_.find(connectionKey(port->address()));
        if (it != requests_.end())
            request = it->second;
    }
    if (!request)
        return;
    Profiler::Instance().addESNResponseEvent(port, 0, serial);
    request->setResponse(serial);
}

void PedalDetector::clearRequests()
{
    std::lock_guard lock(requestsMutex_);
    requests_.clear();
}

bool PedalDetector::waitUntilIdle(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(queueMutex_);
    return idleCondition_.wait_for(lock, limit, [this] { return queue_.empty() && !working_; });
}

void PedalDetector::loop()
{
    DC::ThreadFactory::setName(threadName, threadSystemName);
    {
        std::unique_lock lock(queueMutex_);
        // A stop cuts the start delay short; a queued request does not.
        queueCondition_.wait_for(lock, settings_.startDelay, [this] { return !running_; });
    }
    while (running_) {
        std::shared_ptr<ConnectionRequest> request;
        {
            std::unique_lock lock(queueMutex_);
            queueCondition_.wait(lock, [this] { return !queue_.empty() || !running_; });
            if (!running_)
                return;
            request = queue_.front();
            // The request stays in the queue while it is worked through, so queueLength counts it.
            // Setting working_ under the same lock as the read keeps queue and forget from
            // touching it in between.
            working_ = request;
        }
        workThrough(request);
        {
            std::lock_guard lock(queueMutex_);
            working_.reset();
            auto it = std::find(queue_.begin(), queue_.end(), request);
            if (it != queue_.end())
                queue_.erase(it);
        }
        idleCondition_.notify_all();
    }
}

void PedalDetector::workThrough(const std::shared_ptr<ConnectionRequest>& request)
{
    log.opDeviceScanStarted();
    std::vector<std::pair<ConnectionEntry, std::string>> answered;
    for (const auto& entry : request->getConnectionMap()) {
        if (!running_)
            return;
        const std::uint16_t fidpid = entry.response.fidpid;
        MixPanel::Instance().foundMidiDevice(fidpid);
        const std::uint8_t family = MidiProtocol::familyByte(fidpid);
        if (!MidiProtocol::isMakerFamily(family) || !entry.output)
            continue;
        entry.output->tryLock(-1);
        auto event = Profiler::Instance().addESNRequestEvent(entry.output, entry.response.channel);
        std::shared_ptr<ESNRequest> esn;
        bool got = false;
        // With the default settings a silent pedal costs up to three waits of 500 ms. With zero
        // tries no request is made, which is why esn is tested for null below.
        for (int attempt = 0; attempt < settings_.esnTries && !got && running_; ++attempt) {
            esn = std::make_shared<ESNRequest>();
            esn->timeout = settings_.esnTimeoutMs;
            esn->callback = [](const std::string&) {};
            esn->request = request;
            {
                std::lock_guard lock(requestsMutex_);
                // Entered before the request is sent, since the reply arrives on another thread
                // and may be quick. A new try replaces the former one under the key, so a late
                // reply to the first try answers the second.
                requests_[entry.hash()] = esn;
            }
            entry.output->requestESN(entry.response.channel, family, static_cast<std::uint8_t>(fidpid & 0xFF));
            got = esn->wait();
        }
        {
            // Answered or not, the request is over; a late answer finds nothing.
            std::lock_guard lock(requestsMutex_);
            if (auto it = requests_.find(entry.hash()); it != requests_.end() && it->second == esn)
                requests_.erase(it);
        }
        Profiler::Instance().finishEvent(entry.output, event);
        entry.output->unlock();
        if (got && esn && !esn->response().empty())
            answered.emplace_back(entry, esn->response());
    }
    // The hook runs only after all entries were asked and their ports released. A stop before or
    // during this loop discards the serials not yet handed on.
    for (const auto& [entry, serial] : answered) {
        if (!running_)
            return;
        if (found_)
            found_(entry, serial);
    }
}
