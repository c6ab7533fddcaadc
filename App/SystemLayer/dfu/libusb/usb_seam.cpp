#include "usb_seam.h"

namespace dfu {

namespace {

class LibusbSeam final : public UsbSeam {
public:
    int init(libusb_context** context) override { return libusb_init(context); }
    void exit(libusb_context* context) override { libusb_exit(context); }

    ssize_t get_device_list(libusb_context* context, libusb_device*** list) override
    {
        return libusb_get_device_list(context, list);
    }
    void free_device_list(libusb_device** list, int unref_devices) override
    {
        libusb_free_device_list(list, unref_devices);
    }
    libusb_device* ref_device(libusb_device* device) override { return libusb_ref_device(device); }
    void unref_device(libusb_device* device) override { libusb_unref_device(device); }

    int get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) override
    {
        return libusb_get_device_descriptor(device, descriptor);
    }
    int get_config_descriptor(libusb_device* device, std::uint8_t index, libusb_config_descriptor** config) override
    {
        return libusb_get_config_descriptor(device, index, config);
    }
    void free_config_descriptor(libusb_config_descriptor* config) override { libusb_free_config_descriptor(config); }

    int open(libusb_device* device, libusb_device_handle** handle) override { return libusb_open(device, handle); }
    void close(libusb_device_handle* handle) override { libusb_close(handle); }
    int claim_interface(libusb_device_handle* handle, int interface_number) override
    {
        return libusb_claim_interface(handle, interface_number);
    }
    int release_interface(libusb_device_handle* handle, int interface_number) override
    {
        return libusb_release_interface(handle, interface_number);
    }
    int set_interface_alt_setting(libusb_device_handle* handle, int interface_number, int alternate_setting) override
    {
        return libusb_set_interface_alt_setting(handle, interface_number, alternate_setting);
    }
    int control_transfer(libusb_device_handle* handle, std::uint8_t request_type, std::uint8_t request,
                         std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length,
                         unsigned int timeout) override
    {
        return libusb_control_transfer(handle, request_type, request, value, index, data, length, timeout);
    }
    int reset_device(libusb_device_handle* handle) override { return libusb_reset_device(handle); }

    int get_descriptor(libusb_device_handle* handle, std::uint8_t type, std::uint8_t index, unsigned char* data,
                       int length) override
    {
        return libusb_get_descriptor(handle, type, index, data, length);
    }
    int get_string_descriptor(libusb_device_handle* handle, std::uint8_t index, std::uint16_t language,
                              unsigned char* data, int length) override
    {
        return libusb_get_string_descriptor(handle, index, language, data, length);
    }

    std::uint8_t get_bus_number(libusb_device* device) override { return libusb_get_bus_number(device); }
    std::uint8_t get_device_address(libusb_device* device) override { return libusb_get_device_address(device); }
    int get_port_numbers(libusb_device* device, std::uint8_t* ports, int length) override
    {
        return libusb_get_port_numbers(device, ports, length);
    }

    const char* error_name(int code) override { return libusb_error_name(code); }
};

std::shared_ptr<UsbSeam>& installed()
{
    static std::shared_ptr<UsbSeam> seam = std::make_shared<LibusbSeam>();
    return seam;
}

} // namespace

UsbSeam& usb() { return *installed(); }

ScopedUsbSeam::ScopedUsbSeam(std::shared_ptr<UsbSeam> seam) : previous_(installed()) { installed() = std::move(seam); }

ScopedUsbSeam::~ScopedUsbSeam() { installed() = std::move(previous_); }

} // namespace dfu
