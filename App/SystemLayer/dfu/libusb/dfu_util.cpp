#include "dfu_util.h"

#include "dfuse_mem.h"
#include "quirks.h"
#include "usb_seam.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dfu {

int match_vendor = -1;
int match_product = -1;
int match_vendor_dfu = -1;
int match_product_dfu = -1;
int match_config_index = -1;
int match_iface_index = -1;
int match_iface_alt_index = -1;
int match_devnum = -1;
const char* match_path = nullptr;
const char* match_iface_alt_name = nullptr;
const char* match_serial = nullptr;
const char* match_serial_dfu = nullptr;

dfu_if* dfu_root = nullptr;

char path_buf[3 + 1 + 8 * 4 + 1];

namespace {

constexpr unsigned int descriptorTimeout = 1000;
constexpr int maxPathPorts = 8;

bool matches(int criterion, int value) { return criterion < 0 || criterion == value; }
bool matchesText(const char* criterion, const std::string& value) { return criterion == nullptr || value == criterion; }

void append(dfu_if* record)
{
    dfu_if** end = &dfu_root;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = record;
}

bool isDfuAltSetting(const libusb_interface_descriptor& alt)
{
    return alt.bInterfaceClass == 0xFE && alt.bInterfaceSubClass == 0x01;
}

void probe_configuration(libusb_device* device, const libusb_device_descriptor& desc)
{
    for (int cfg_idx = 0; cfg_idx < desc.bNumConfigurations; ++cfg_idx) {
        libusb_config_descriptor* cfg = nullptr;
        if (usb().get_config_descriptor(device, static_cast<std::uint8_t>(cfg_idx), &cfg) != 0 || cfg == nullptr)
            return;
        struct ConfigFree {
            libusb_config_descriptor* cfg;
            ~ConfigFree() { usb().free_config_descriptor(cfg); }
        } configFree{cfg};
        if (match_config_index >= 0 && match_config_index != cfg->bConfigurationValue)
            continue;

        usb_dfu_func_descriptor func_dfu;
        std::memset(&func_dfu, 0, sizeof(func_dfu));
        bool hasDfu = false;
        int found = find_descriptor(cfg->extra, cfg->extra_length, USB_DT_DFU, &func_dfu, sizeof(func_dfu));
        for (int intf_idx = 0; intf_idx < cfg->bNumInterfaces; ++intf_idx) {
            const libusb_interface& uif = cfg->interface[intf_idx];
            for (int alt_idx = 0; alt_idx < uif.num_altsetting; ++alt_idx) {
                const libusb_interface_descriptor& intf = uif.altsetting[alt_idx];
                if (!isDfuAltSetting(intf))
                    continue;
                hasDfu = true;
                if (found < 0)
                    found = find_descriptor(intf.extra, intf.extra_length, USB_DT_DFU, &func_dfu, sizeof(func_dfu));
            }
        }
        if (!hasDfu)
            continue;
        if (found < 0) {
            libusb_device_handle* handle = nullptr;
            if (usb().open(device, &handle) == 0 && handle != nullptr) {
                found = usb().get_descriptor(handle, USB_DT_DFU, 0, reinterpret_cast<unsigned char*>(&func_dfu),
                                             sizeof(func_dfu));
                usb().close(handle);
            }
            if (found < 0) {
                warnx("Device has DFU interface, but has no DFU functional descriptor");
                std::memset(&func_dfu, 0, sizeof(func_dfu));
                func_dfu.bLength = 7;
                func_dfu.bcdDFUVersion = 0x0100;
            }
        }
        if (func_dfu.bLength == 7) {
            func_dfu.bcdDFUVersion = 0x0100;
        } else if (func_dfu.bLength < 9) {
            func_dfu.bcdDFUVersion = 0x0100;
            func_dfu.wTransferSize = 0;
        }

        for (int intf_idx = 0; intf_idx < cfg->bNumInterfaces; ++intf_idx) {
            if (match_iface_index >= 0 && match_iface_index != intf_idx)
                continue;
            const libusb_interface& uif = cfg->interface[intf_idx];
            const bool multipleAlt = uif.num_altsetting > 0;
            for (int alt_idx = 0; alt_idx < uif.num_altsetting; ++alt_idx) {
                const libusb_interface_descriptor& intf = uif.altsetting[alt_idx];
                const std::uint16_t quirks = get_quirks(desc.idVendor, desc.idProduct, desc.bcdDevice);
                if (!isDfuAltSetting(intf))
                    continue;

                bool dfuMode = intf.bInterfaceProtocol == 2;
                if (func_dfu.bcdDFUVersion == 0x011A && intf.bInterfaceProtocol == 0)
                    dfuMode = true;
                if (desc.idVendor == 0x1FC9 && desc.idProduct == 0x000C && intf.bInterfaceProtocol == 1)
                    dfuMode = true;
                if (desc.idVendor == 0x0B0E && intf.bInterfaceProtocol == 0 && cfg->bNumInterfaces == 1)
                    dfuMode = true;

                if (dfuMode && match_iface_alt_index >= 0 && match_iface_alt_index != intf.bAlternateSetting)
                    continue;
                if (dfuMode) {
                    if (!matches(match_vendor_dfu, desc.idVendor) || !matches(match_product_dfu, desc.idProduct))
                        continue;
                } else {
                    if (!matches(match_vendor, desc.idVendor) || !matches(match_product, desc.idProduct))
                        continue;
                }
                const std::uint8_t address = usb().get_device_address(device);
                if (!matches(match_devnum, address))
                    continue;

                libusb_device_handle* handle = nullptr;
                const int opened = usb().open(device, &handle);
                if (opened != 0 || handle == nullptr) {
                    warnx("Cannot open DFU device %04x:%04x found on devnum %i (%s)", desc.idVendor, desc.idProduct,
                          address, usb().error_name(opened));
                    break;
                }

                unsigned char text[256];
                std::string interfaceName = "UNKNOWN";
                if (intf.iInterface != 0 && get_string_descriptor_ascii(handle, intf.iInterface, text, 254) >= 1)
                    interfaceName = reinterpret_cast<const char*>(text);

                std::string serialNumber = "UNKNOWN";
                if (desc.iSerialNumber != 0) {
                    if (quirks & QUIRK_UTF8_SERIAL) {
                        const int got = get_utf8_string_descriptor(handle, desc.iSerialNumber, text, 253);
                        if (got >= 1) {
                            text[got] = '\0';
                            serialNumber = reinterpret_cast<const char*>(text);
                        }
                    } else if (get_string_descriptor_ascii(handle, desc.iSerialNumber, text, 254) >= 1) {
                        serialNumber = reinterpret_cast<const char*>(text);
                    }
                }
                usb().close(handle);

                if (dfuMode && !matchesText(match_iface_alt_name, interfaceName))
                    continue;
                if (!matchesText(dfuMode ? match_serial_dfu : match_serial, serialNumber))
                    continue;

                auto* record = new dfu_if{};
                record->functional_descriptor = func_dfu;
                record->usb_device = usb().ref_device(device);
                record->quirk_bits = quirks;
                record->vendor_id = desc.idVendor;
                record->product_id = desc.idProduct;
                record->device_release = desc.bcdDevice;
                record->configuration_value = cfg->bConfigurationValue;
                record->interface_number = intf.bInterfaceNumber;
                record->alternate_setting = intf.bAlternateSetting;
                record->device_address = address;
                record->bus_number = usb().get_bus_number(device);
                record->interface_name = interfaceName;
                record->serial_number = serialNumber;
                if (dfuMode)
                    record->interface_flags |= DFU_IFF_DFU;
                if (multipleAlt)
                    record->interface_flags |= DFU_IFF_ALT;
                record->ep0_max_packet = desc.bMaxPacketSize0;
                if (quirks & QUIRK_FORCE_DFU11)
                    record->functional_descriptor.bcdDFUVersion = 0x0110;
                append(record);
            }
        }
    }
}

} // namespace

void probe_devices(libusb_context* context)
{
    libusb_device** list = nullptr;
    const ssize_t count = usb().get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* device = list[i];
        if (match_path != nullptr && std::strcmp(get_path(device), match_path) != 0)
            continue;
        libusb_device_descriptor desc;
        if (usb().get_device_descriptor(device, &desc) != 0)
            continue;
        probe_configuration(device, desc);
    }
    if (list != nullptr)
        usb().free_device_list(list, 1);
}

void disconnect_devices()
{
    dfu_if* record = dfu_root;
    while (record != nullptr) {
        dfu_if* next = record->next;
        free_segment_list(record->memory_layout);
        if (record->usb_device != nullptr)
            usb().unref_device(record->usb_device);
        delete record;
        record = next;
    }
    dfu_root = nullptr;
}

int find_descriptor(const std::uint8_t* descriptors, int length, std::uint8_t type, void* result, int size)
{
    if (descriptors == nullptr || length < 2)
        return -1;
    int position = 0;
    while (position + 1 < length) {
        const int descriptorLength = descriptors[position];
        if (descriptorLength == 0) {
            warnx("Invalid descriptor list");
            return -1;
        }
        if (descriptors[position + 1] == type) {
            int copy = std::min(descriptorLength, size);
            copy = std::min(copy, length - position);
            std::memcpy(result, descriptors + position, static_cast<std::size_t>(copy));
            return copy;
        }
        position += descriptorLength;
    }
    return -1;
}

int get_utf8_string_descriptor(libusb_device_handle* device, std::uint8_t index, unsigned char* data, int length)
{
    unsigned char buffer[255];
    int got = usb().get_string_descriptor(device, 0, 0, buffer, sizeof(buffer));
    if (got < 0) {
        warnx("Failed to retrieve language identifiers");
        return got;
    }
    if (got < 4 || buffer[0] < 4 || buffer[1] != LIBUSB_DT_STRING) {
        warnx("Broken LANGID string descriptor");
        return -1;
    }
    const auto language = static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));

    got = usb().get_string_descriptor(device, index, language, buffer, sizeof(buffer));
    if (got < 0) {
        warnx("Failed to retrieve string descriptor %d", index);
        return got;
    }
    if (got < 2 || buffer[0] < 2) {
        warnx("String descriptor %d too short", index);
        return -1;
    }
    if (buffer[1] != LIBUSB_DT_STRING) {
        warnx("Malformed string descriptor %d, type = 0x%02x", index, buffer[1]);
        return -1;
    }
    int descriptorLength = buffer[0];
    if (descriptorLength > got) {
        warnx("Patching string descriptor %d length (was %d, received %d)", index, descriptorLength, got);
        descriptorLength = got;
    }
    const int copy = std::min(descriptorLength - 2, length);
    if (copy > 0)
        std::memcpy(data, buffer + 2, static_cast<std::size_t>(copy));
    return std::max(copy, 0);
}

int get_string_descriptor_ascii(libusb_device_handle* device, std::uint8_t index, unsigned char* data, int length)
{
    unsigned char buffer[255];
    const int got = get_utf8_string_descriptor(device, index, buffer, sizeof(buffer));
    if (got < 0)
        return got;
    int written = 0;
    for (int i = 0; i + 1 < got && written < length; i += 2)
        data[written++] = buffer[i + 1] != 0 ? '?' : buffer[i];
    data[written] = '\0';
    return written;
}

const char* get_path(libusb_device* device)
{
    std::uint8_t ports[maxPathPorts];
    const int count = usb().get_port_numbers(device, ports, maxPathPorts);
    if (count > 0) {
        int used = std::snprintf(path_buf, sizeof(path_buf), "%d-%d", usb().get_bus_number(device), ports[0]);
        for (int i = 1; i < count && used > 0 && used < static_cast<int>(sizeof(path_buf)); ++i)
            used += std::snprintf(path_buf + used, sizeof(path_buf) - static_cast<std::size_t>(used), ".%d", ports[i]);
    }
    return path_buf;
}

} // namespace dfu
