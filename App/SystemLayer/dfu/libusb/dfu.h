#pragma once

// USB DFU 1.1 class requests, the record of one found DFU interface, and the
// names of DFU states and status codes.

#include <libusb.h>

#include <cstdint>
#include <exception>
#include <string>

namespace dfu {

struct memsegment;

// The DFU functional descriptor as it travels (multi-byte fields little-endian).
struct __attribute__((packed)) usb_dfu_func_descriptor {
    std::uint8_t bLength;
    std::uint8_t bDescriptorType;
    std::uint8_t bmAttributes;
    std::uint16_t wDetachTimeOut;
    std::uint16_t wTransferSize;
    std::uint16_t bcdDFUVersion;
};
static_assert(sizeof(usb_dfu_func_descriptor) == 9);

constexpr std::uint8_t USB_DT_DFU = 0x21;
constexpr std::uint8_t USB_DFU_CAN_DOWNLOAD = 0x01;
constexpr std::uint8_t USB_DFU_CAN_UPLOAD = 0x02;
constexpr std::uint8_t USB_DFU_MANIFEST_TOL = 0x04;
constexpr std::uint8_t USB_DFU_WILL_DETACH = 0x08;

// interface_flags
constexpr std::uint8_t DFU_IFF_DFU = 0x01;
constexpr std::uint8_t DFU_IFF_ALT = 0x02;

// quirk_bits
constexpr std::uint16_t QUIRK_POLLTIMEOUT = 0x01;
constexpr std::uint16_t QUIRK_FORCE_DFU11 = 0x02;
constexpr std::uint16_t QUIRK_UTF8_SERIAL = 0x04;
constexpr std::uint16_t QUIRK_DFUSE_LAYOUT = 0x08;
constexpr std::uint16_t QUIRK_DFUSE_LEAVE = 0x10;

// One DFU interface alternate setting found on a device.
struct dfu_if {
    usb_dfu_func_descriptor functional_descriptor;
    std::uint16_t quirk_bits;
    std::uint16_t bus_number;
    std::uint16_t device_address;
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    std::uint16_t device_release;
    std::uint8_t configuration_value;
    std::uint8_t interface_number;
    std::uint8_t alternate_setting;
    std::uint8_t interface_flags;
    std::uint8_t ep0_max_packet;
    std::string interface_name;
    std::string serial_number;
    // Referenced while the record lives.
    libusb_device* usb_device;
    // Set while the entry has the device open.
    libusb_device_handle* device_handle;
    dfu_if* next;
    // Filled and freed by the DfuSe download.
    memsegment* memory_layout;
};

struct dfu_status {
    std::uint8_t bStatus;
    std::uint32_t bwPollTimeout;
    std::uint8_t bState;
    std::uint8_t iString;
};

enum dfu_state_value : std::uint8_t {
    DFU_STATE_appIDLE = 0,
    DFU_STATE_appDETACH = 1,
    DFU_STATE_dfuIDLE = 2,
    DFU_STATE_dfuDNLOAD_SYNC = 3,
    DFU_STATE_dfuDNBUSY = 4,
    DFU_STATE_dfuDNLOAD_IDLE = 5,
    DFU_STATE_dfuMANIFEST_SYNC = 6,
    DFU_STATE_dfuMANIFEST = 7,
    DFU_STATE_dfuMANIFEST_WAIT_RST = 8,
    DFU_STATE_dfuUPLOAD_IDLE = 9,
    DFU_STATE_dfuERROR = 10,
};

enum dfu_status_value : std::uint8_t {
    DFU_STATUS_OK = 0,
    DFU_STATUS_errUNKNOWN = 14,
};

// Thrown by a download whose device stays in one state past the limits below;
// the entry turns it into exit code 74.
struct dfu_stuck : std::exception {};

// Status answers taken for one block or command, manifestation polls, and
// rounds of the entry's status loop, before a device counts as stuck.
constexpr int max_status_polls = 1000;
constexpr int max_manifest_polls = 60;
constexpr int max_status_rounds = 10;

// The time limit of every DFU class request, in milliseconds.
constexpr unsigned int dfu_timeout = 5000;

int dfu_detach(libusb_device_handle* device, std::uint16_t interface, std::uint16_t timeout);
int dfu_download(libusb_device_handle* device, std::uint16_t interface, std::uint16_t length, std::uint16_t transaction,
                 unsigned char* data);
int dfu_upload(libusb_device_handle* device, std::uint16_t interface, std::uint16_t length, std::uint16_t transaction,
               unsigned char* data);
// Presets bStatus 14, poll time-out 0, state dfuERROR; fills the record only
// when all six bytes arrive. The libusb result (6 when whole).
int dfu_get_status(dfu_if* dif, dfu_status* status);
int dfu_clear_status(libusb_device_handle* device, std::uint16_t interface);
// The state, or -1 when nothing came back.
int dfu_get_state(libusb_device_handle* device, std::uint16_t interface);
int dfu_abort(libusb_device_handle* device, std::uint16_t interface);

// Aborts, reads the status, requires dfuIDLE and waits the poll time-out;
// throws std::exception on any failure.
int dfu_abort_to_idle(dfu_if* dif);

const char* dfu_state_to_string(int state);
const char* dfu_status_to_string(int status);

} // namespace dfu
