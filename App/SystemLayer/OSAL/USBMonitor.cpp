#include "SystemLayer/OSAL/USBMonitor.h"

#include "MidiLogger/MidiLogger.h"
#include "Utils/ThreadPool.h"

#include <libusb.h>

#include <exception>
#include <utility>

namespace {

class LibusbHotplugSource final : public HotplugSource {
public:
    ~LibusbHotplugSource() override { close(); }

    bool open(DeviceEvent onDeviceEvent, std::string& reason) override
    {
        close();
        onDeviceEvent_ = std::move(onDeviceEvent);
        const int initResult = libusb_init(&context_);
        if (initResult != LIBUSB_SUCCESS) {
            context_ = nullptr;
            reason = std::string("libusb could not start: ") + libusb_error_name(initResult);
            return false;
        }
        if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
            reason = "libusb has no hotplug support on this system";
            close();
            return false;
        }
        // No LIBUSB_HOTPLUG_ENUMERATE: devices already attached are not reported.
        const int registerResult = libusb_hotplug_register_callback(
            context_,
            static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
            LIBUSB_HOTPLUG_MATCH_ANY, &LibusbHotplugSource::deviceEvent, this, &handle_);
        if (registerResult != LIBUSB_SUCCESS) {
            reason = std::string("USB hotplug registration failed: ") + libusb_error_name(registerResult);
            close();
            return false;
        }
        registered_ = true;
        return true;
    }

    bool handleEvents(std::chrono::milliseconds timeout) override
    {
        if (context_ == nullptr)
            return false;
        timeval wait{};
        wait.tv_sec = static_cast<time_t>(timeout.count() / 1000);
        wait.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
        const int result = libusb_handle_events_timeout_completed(context_, &wait, nullptr);
        return result == LIBUSB_SUCCESS || result == LIBUSB_ERROR_INTERRUPTED || result == LIBUSB_ERROR_TIMEOUT;
    }

    void interrupt() override
    {
        if (context_ != nullptr)
            libusb_interrupt_event_handler(context_);
    }

    void close() override
    {
        if (context_ == nullptr)
            return;
        if (registered_)
            libusb_hotplug_deregister_callback(context_, handle_);
        registered_ = false;
        libusb_exit(context_);
        context_ = nullptr;
    }

private:
    static int LIBUSB_CALL deviceEvent(libusb_context*, libusb_device*, libusb_hotplug_event, void* self)
    {
        auto* source = static_cast<LibusbHotplugSource*>(self);
        if (source->onDeviceEvent_)
            source->onDeviceEvent_();
        return 0; // stay registered
    }

    libusb_context* context_ = nullptr;
    libusb_hotplug_callback_handle handle_{};
    bool registered_ = false;
    DeviceEvent onDeviceEvent_;
};

} // namespace

std::unique_ptr<HotplugSource> makeLibusbHotplugSource() { return std::make_unique<LibusbHotplugSource>(); }

USBMonitor::USBMonitor(std::unique_ptr<HotplugSource> source) : source_(std::move(source)) {}

USBMonitor::USBMonitor(Callback onStateUpdated) : USBMonitor(makeLibusbHotplugSource())
{
    start(std::move(onStateUpdated));
}

USBMonitor::~USBMonitor() { stop(); }

void USBMonitor::start(Callback onStateUpdated)
{
    stop();
    std::lock_guard guard(control_);
    if (!source_)
        return;
    onStateUpdated_ = std::move(onStateUpdated);
    std::string reason;
    if (!source_->open([this] { batchPending_ = true; }, reason)) {
        MidiLog::coreLog.opInfo() << "USB device watching is not available: " << reason;
        return;
    }
    sourceOpen_ = true;
    running_ = true;
    watching_ = true;
    thread_ = DC::ThreadFactory::start("usb-monitor", [this] { run(); });
}

void USBMonitor::stop()
{
    std::lock_guard guard(control_);
    running_ = false;
    if (thread_.joinable()) {
        source_->interrupt();
        thread_.join();
    }
    if (sourceOpen_) {
        source_->close();
        sourceOpen_ = false;
    }
    watching_ = false;
}

void USBMonitor::run()
{
    while (running_) {
        batchPending_ = false;
        if (!source_->handleEvents(roundTimeout)) {
            MidiLog::coreLog.error() << "USB device watching stopped: events could not be handled";
            break;
        }
        // Every arrival and removal delivered in one round makes one call.
        if (batchPending_ && running_ && onStateUpdated_) {
            try {
                onStateUpdated_();
            } catch (const std::exception& e) {
                MidiLog::coreLog.error() << "USB change handler failed: " << e.what();
            } catch (...) {
                MidiLog::coreLog.error() << "USB change handler failed";
            }
        }
    }
    watching_ = false;
}
