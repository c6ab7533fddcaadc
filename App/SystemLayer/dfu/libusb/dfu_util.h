#pragma once

// Finding DFU interfaces on the attached USB devices, the match criteria the
// search applies, and the descriptor and string helpers it uses; with them
// the transport's warnings and waits (dfu_support.h).

#include "dfu.h"
#include "dfu_support.h"

#include <libusb.h>

#include <cstdint>

namespace dfu {

// Match criteria, process-wide: -1 (or an absent text) matches anything.
extern int match_vendor;
extern int match_product;
extern int match_vendor_dfu;
extern int match_product_dfu;
extern int match_config_index;
extern int match_iface_index;
extern int match_iface_alt_index;
extern int match_devnum;
extern const char* match_path;
extern const char* match_iface_alt_name;
extern const char* match_serial;
extern const char* match_serial_dfu;

// The interfaces the last probe found, in the order found; none when empty.
extern dfu_if* dfu_root;

// The port path get_path writes.
extern char path_buf[];

// Appends every matching DFU interface alternate setting of every attached
// device to dfu_root.
void probe_devices(libusb_context* context);
// Frees every record (its device reference, texts and layout) and empties
// dfu_root; closes no handle.
void disconnect_devices();

// The bytes copied of the first descriptor of `type` in the list, or -1.
int find_descriptor(const std::uint8_t* descriptors, int length, std::uint8_t type, void* result, int size);
// Characters written (NUL-terminated) or a negative error.
int get_string_descriptor_ascii(libusb_device_handle* device, std::uint8_t index, unsigned char* data, int length);
// The string descriptor's payload bytes copied, or a negative error.
int get_utf8_string_descriptor(libusb_device_handle* device, std::uint8_t index, unsigned char* data, int length);
// "bus-port.port..." into path_buf.
const char* get_path(libusb_device* device);

} // namespace dfu
