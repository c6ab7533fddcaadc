#include "dfu_main.h"

#include "dfu.h"
#include "dfu_file.h"
#include "dfu_load.h"
#include "dfu_util.h"
#include "dfuse.h"
#include "usb_seam.h"

#include "Updater/Timing.h"
#include "Updater/FirmwareUpdater.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace dfu {

namespace {

// The device search: one search, then up to this many more.
constexpr int searchRetries = 10;
// The detach time-out sent with DFU_DETACH, in milliseconds.
constexpr std::uint16_t detachTimeout = 1000;
// A criterion no 16-bit identity equals.
constexpr int noIdentity = 0x10000;

std::mutex runMutex;

// What one call holds, released on every way out of it.
struct Session {
    dfu_file file{};
    libusb_context* context = nullptr;
    // The port path of the run-time device that was told to switch.
    std::string switchedPath;

    ~Session()
    {
        match_path = nullptr;
        if (dfu_root != nullptr && dfu_root->device_handle != nullptr) {
            usb().close(dfu_root->device_handle);
            dfu_root->device_handle = nullptr;
        }
        disconnect_devices();
        if (context != nullptr)
            usb().exit(context);
    }
};

// Every setting of the entry, set anew at every call: the run-time identity
// comes from this file's suffix alone, whatever earlier calls found.
void setFixedSettings()
{
    match_vendor = -1;
    match_product = -1;
    match_vendor_dfu = -1;
    match_product_dfu = -1;
    match_config_index = 0;
    match_iface_index = -1;
    match_iface_alt_index = 0;
    match_devnum = -1;
    match_path = nullptr;
    match_iface_alt_name = nullptr;
    match_serial = nullptr;
    match_serial_dfu = nullptr;
}

// The file's suffix names the device it is for; one that names none (0xFFFF)
// is refused before it is loaded onto anything.
bool fits(const dfu_file& file, std::uint16_t vendor, std::uint16_t product)
{
    return file.idVendor == vendor && file.idProduct == product;
}

// The device's bus and port path ("1-2.1"), empty when the bus cannot tell.
std::string portPath(libusb_device* device)
{
    std::uint8_t ports[8];
    if (usb().get_port_numbers(device, ports, static_cast<int>(sizeof ports)) <= 0)
        return {};
    return get_path(device);
}

int openFirst(dfu_if* dif)
{
    dif->device_handle = nullptr;
    if (usb().open(dif->usb_device, &dif->device_handle) != 0 || dif->device_handle == nullptr) {
        dif->device_handle = nullptr;
        return -1;
    }
    return 0;
}

} // namespace

void print_version() {}

int dfu_main(const char* path)
{
    std::lock_guard lock(runMutex);

    setFixedSettings();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    print_version();
    if (match_config_index == 0)
        match_config_index = -1;
    last_erased_page = 1;

    Session session;
    dfu_file& file = session.file;
    file.path = path;
    dfu_load_file(&file, MAYBE_SUFFIX, MAYBE_PREFIX);
    if (file.idVendor == 0xFFFF || file.idProduct == 0xFFFF)
        throw std::exception();
    match_vendor = file.idVendor;
    match_product = file.idProduct;

    if (usb().init(&session.context) != 0) {
        session.context = nullptr;
        return 74;
    }

    for (int retries = 0;; ++retries) {
        probe_devices(session.context);
        if (dfu_root != nullptr)
            break;
        Updater::USBBusManager::Shared().resetUSBBus();
        Updater::Timing::sleep(Updater::Timing::current().dfuSearchWait);
        if (retries == searchRetries) {
            warnx("No DFU capable USB device available");
            return 74;
        }
        warnx("No DFU capable USB device available\nRetry\n");
    }

    if (!(file.bcdDFU == dfuse_file_version && dfuse_multiple_alt(dfu_root)) && dfu_root->next != nullptr)
        return 74;

    dfu_if* dif = dfu_root;
    if (openFirst(dif) != 0)
        return 74;

    // The identity the device showed on the bus in run-time mode, before it
    // switched; none for a device found in DFU mode, which must then carry
    // the file's identity itself.
    bool runtime_seen = false;
    std::uint16_t runtime_vendor = 0;
    std::uint16_t runtime_product = 0;
    if (!(dif->interface_flags & DFU_IFF_DFU)) {
        runtime_seen = true;
        runtime_vendor = dif->vendor_id;
        runtime_product = dif->product_id;

        if (usb().claim_interface(dif->device_handle, dif->interface_number) < 0)
            return 74;
        if ((dif->interface_number > 0 || (dif->interface_flags & DFU_IFF_ALT)) &&
            usb().set_interface_alt_setting(dif->device_handle, dif->interface_number, 0) < 0)
            return 74;

        dfu_status status;
        const int got = dfu_get_status(dif, &status);
        if (got == LIBUSB_ERROR_PIPE)
            status = dfu_status{DFU_STATUS_OK, 0, DFU_STATE_appIDLE, 0};
        else if (got < 0)
            return 74;
        milli_sleep(status.bwPollTimeout);

        bool detached = false;
        switch (status.bState) {
        case DFU_STATE_appIDLE:
        case DFU_STATE_appDETACH:
            if (dfu_detach(dif->device_handle, dif->interface_number, detachTimeout) < 0)
                warnx("error detaching");
            if (!(dif->functional_descriptor.bmAttributes & USB_DFU_WILL_DETACH)) {
                const int reset = usb().reset_device(dif->device_handle);
                if (reset < 0 && reset != LIBUSB_ERROR_NOT_FOUND)
                    return 74;
            }
            detached = true;
            break;
        case DFU_STATE_dfuERROR:
            if (dfu_clear_status(dif->device_handle, dif->interface_number) < 0)
                return 74;
            [[fallthrough]];
        default:
            warnx("WARNING: Device already in DFU mode? (bState=%d %s)", status.bState,
                  dfu_state_to_string(status.bState));
            usb().release_interface(dif->device_handle, dif->interface_number);
            break;
        }

        if (detached) {
            // The device comes back in DFU mode on the port it left: only
            // what appears there is the pedal that switched.
            session.switchedPath = portPath(dif->usb_device);
            if (session.switchedPath.empty())
                return 74;
            usb().release_interface(dif->device_handle, dif->interface_number);
            usb().close(dif->device_handle);
            dif->device_handle = nullptr;
            disconnect_devices();

            Updater::Timing::sleep(Updater::Timing::current().dfuDetachDelay);

            match_vendor = noIdentity;
            match_product = noIdentity;
            match_path = session.switchedPath.c_str();
            probe_devices(session.context);
            if (dfu_root == nullptr || dfu_root->next != nullptr)
                return 74;
            dif = dfu_root;
            if (openFirst(dif) != 0)
                return 74;
        }
    }

    if (usb().claim_interface(dif->device_handle, dif->interface_number) < 0)
        return 74;
    if ((dif->interface_flags & DFU_IFF_ALT) &&
        usb().set_interface_alt_setting(dif->device_handle, dif->interface_number, dif->alternate_setting) < 0)
        return 74;

    dfu_status status{};
    for (int round = 0;; ++round) {
        if (round == max_status_rounds) {
            warnx("Device stuck in DFU state %s", dfu_state_to_string(status.bState));
            return 74;
        }
        if (dfu_get_status(dif, &status) < 0)
            return 74;
        milli_sleep(status.bwPollTimeout);
        if (status.bState == DFU_STATE_appIDLE || status.bState == DFU_STATE_appDETACH)
            return 76;
        if (status.bState == DFU_STATE_dfuERROR) {
            if (dfu_clear_status(dif->device_handle, dif->interface_number) < 0)
                return 74;
            continue;
        }
        if (status.bState == DFU_STATE_dfuDNLOAD_IDLE || status.bState == DFU_STATE_dfuUPLOAD_IDLE) {
            if (dfu_abort(dif->device_handle, dif->interface_number) < 0)
                return 74;
            continue;
        }
        break;
    }
    if (status.bStatus != DFU_STATUS_OK) {
        if (dfu_clear_status(dif->device_handle, dif->interface_number) < 0)
            return 74;
        if (dfu_get_status(dif, &status) < 0)
            return 74;
        if (status.bStatus != DFU_STATUS_OK)
            return 76;
        milli_sleep(status.bwPollTimeout);
    }

    const bool dfuseDevice = dif->functional_descriptor.bcdDFUVersion == dfuse_file_version;
    int transfer_size = dif->functional_descriptor.wTransferSize;
    if (transfer_size == 0)
        return 64;
    if (transfer_size < dif->ep0_max_packet)
        transfer_size = dif->ep0_max_packet;

    if (!(runtime_seen && fits(file, runtime_vendor, runtime_product)) && !fits(file, dif->vendor_id, dif->product_id))
        throw std::exception();

    int result;
    try {
        if (dfuseDevice || file.bcdDFU == dfuse_file_version)
            result = dfuse_do_dnload(dif, transfer_size, &file, nullptr);
        else
            result = dfuload_do_dnload(dif, transfer_size, &file);
    } catch (const dfu_stuck&) {
        return 74;
    }
    return result < 0 ? 74 : 0;
}

} // namespace dfu
