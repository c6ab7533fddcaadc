#include "dfu.h"

#include "dfu_support.h"
#include "usb_seam.h"

#include <exception>

namespace dfu {

namespace {

enum dfu_request : std::uint8_t {
    DFU_DETACH = 0,
    DFU_DNLOAD = 1,
    DFU_UPLOAD = 2,
    DFU_GETSTATUS = 3,
    DFU_CLRSTATUS = 4,
    DFU_GETSTATE = 5,
    DFU_ABORT = 6,
};

// bmRequestType of a class request to the interface: host to device, device to host.
constexpr std::uint8_t toDevice = 0x21;
constexpr std::uint8_t fromDevice = 0xA1;

const char* const dfu_status_names[] = {
    "No error condition is present",
    "File is not targeted for use by this device",
    "File is for this device but fails some vendor-specific test",
    "Device is unable to write memory",
    "Memory erase function failed",
    "Memory erase check failed",
    "Program memory function failed",
    "Programmed memory failed verification",
    "Cannot program memory due to received address that is out of range",
    "Received DFU_DNLOAD with wLength = 0, but device does not think that it has all data yet",
    "Device's firmware is corrupt. It cannot return to run-time (non-DFU) operations",
    "iString indicates a vendor specific error",
    "Device detected unexpected USB reset signalling",
    "Device detected unexpected power on reset",
    "Something went wrong, but the device does not know what it was",
    "Device stalled an unexpected request",
};

const char* const dfu_state_names[] = {
    "appIDLE",        "appDETACH",        "dfuIDLE",     "dfuDNLOAD-SYNC",         "dfuDNBUSY",
    "dfuDNLOAD-IDLE", "dfuMANIFEST-SYNC", "dfuMANIFEST", "dfuMANIFEST-WAIT-RESET", "dfuUPLOAD-IDLE",
    "dfuERROR",
};

} // namespace

int dfu_detach(libusb_device_handle* device, std::uint16_t interface, std::uint16_t timeout)
{
    return usb().control_transfer(device, toDevice, DFU_DETACH, timeout, interface, nullptr, 0, dfu_timeout);
}

int dfu_download(libusb_device_handle* device, std::uint16_t interface, std::uint16_t length, std::uint16_t transaction,
                 unsigned char* data)
{
    return usb().control_transfer(device, toDevice, DFU_DNLOAD, transaction, interface, length ? data : nullptr, length,
                                  dfu_timeout);
}

int dfu_upload(libusb_device_handle* device, std::uint16_t interface, std::uint16_t length, std::uint16_t transaction,
               unsigned char* data)
{
    return usb().control_transfer(device, fromDevice, DFU_UPLOAD, transaction, interface, data, length, dfu_timeout);
}

int dfu_get_status(dfu_if* dif, dfu_status* status)
{
    unsigned char buffer[6] = {};
    status->bStatus = DFU_STATUS_errUNKNOWN;
    status->bwPollTimeout = 0;
    status->bState = DFU_STATE_dfuERROR;
    status->iString = 0;

    const int result = usb().control_transfer(dif->device_handle, fromDevice, DFU_GETSTATUS, 0, dif->interface_number,
                                              buffer, 6, dfu_timeout);
    if (result == 6) {
        status->bStatus = buffer[0];
        if (dif->quirk_bits & QUIRK_POLLTIMEOUT)
            status->bwPollTimeout = 5;
        else
            status->bwPollTimeout = static_cast<std::uint32_t>(buffer[1]) |
                                    (static_cast<std::uint32_t>(buffer[2]) << 8) |
                                    (static_cast<std::uint32_t>(buffer[3]) << 16);
        status->bState = buffer[4];
        status->iString = buffer[5];
    }
    return result;
}

int dfu_clear_status(libusb_device_handle* device, std::uint16_t interface)
{
    return usb().control_transfer(device, toDevice, DFU_CLRSTATUS, 0, interface, nullptr, 0, dfu_timeout);
}

int dfu_get_state(libusb_device_handle* device, std::uint16_t interface)
{
    unsigned char state = 0;
    const int result = usb().control_transfer(device, fromDevice, DFU_GETSTATE, 0, interface, &state, 1, dfu_timeout);
    return result < 1 ? -1 : state;
}

int dfu_abort(libusb_device_handle* device, std::uint16_t interface)
{
    return usb().control_transfer(device, toDevice, DFU_ABORT, 0, interface, nullptr, 0, dfu_timeout);
}

int dfu_abort_to_idle(dfu_if* dif)
{
    if (dfu_abort(dif->device_handle, dif->interface_number) < 0)
        throw std::exception();
    dfu_status status;
    const int result = dfu_get_status(dif, &status);
    if (result < 0)
        throw std::exception();
    if (status.bState != DFU_STATE_dfuIDLE)
        throw std::exception();
    milli_sleep(status.bwPollTimeout);
    return result;
}

const char* dfu_state_to_string(int state)
{
    if (state < 0 || state > DFU_STATE_dfuERROR)
        return "";
    return dfu_state_names[state];
}

const char* dfu_status_to_string(int status)
{
    if (status < 0 || status > 15)
        return "INVALID";
    return dfu_status_names[status];
}

} // namespace dfu
