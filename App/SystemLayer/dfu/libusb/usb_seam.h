#pragma once

// The libusb calls the DFU transport makes, behind one interface: the real one
// forwards each to libusb-1.0; a test installs a fake bus of its own. The
// transport reaches libusb only through usb().

#include <libusb.h>

#include <cstdint>
#include <memory>
#include <sys/types.h>

namespace dfu {

class UsbSeam {
public:
    virtual ~UsbSeam() = default;

    virtual int init(libusb_context** context) = 0;
    virtual void exit(libusb_context* context) = 0;

    virtual ssize_t get_device_list(libusb_context* context, libusb_device*** list) = 0;
    virtual void free_device_list(libusb_device** list, int unref_devices) = 0;
    virtual libusb_device* ref_device(libusb_device* device) = 0;
    virtual void unref_device(libusb_device* device) = 0;

    virtual int get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) = 0;
    virtual int get_config_descriptor(libusb_device* device, std::uint8_t index, libusb_config_descriptor** config) = 0;
    virtual void free_config_descriptor(libusb_config_descriptor* config) = 0;

    virtual int open(libusb_device* device, libusb_device_handle** handle) = 0;
    virtual void close(libusb_device_handle* handle) = 0;
    virtual int claim_interface(libusb_device_handle* handle, int interface_number) = 0;
    virtual int release_interface(libusb_device_handle* handle, int interface_number) = 0;
    virtual int set_interface_alt_setting(libusb_device_handle* handle, int interface_number,
                                          int alternate_setting) = 0;
    virtual int control_transfer(libusb_device_handle* handle, std::uint8_t request_type, std::uint8_t request,
                                 std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length,
                                 unsigned int timeout) = 0;
    virtual int reset_device(libusb_device_handle* handle) = 0;

    // The standard GET_DESCRIPTOR request (bmRequestType 0x80, 1000 ms).
    virtual int get_descriptor(libusb_device_handle* handle, std::uint8_t type, std::uint8_t index, unsigned char* data,
                               int length) = 0;
    virtual int get_string_descriptor(libusb_device_handle* handle, std::uint8_t index, std::uint16_t language,
                                      unsigned char* data, int length) = 0;

    virtual std::uint8_t get_bus_number(libusb_device* device) = 0;
    virtual std::uint8_t get_device_address(libusb_device* device) = 0;
    virtual int get_port_numbers(libusb_device* device, std::uint8_t* ports, int length) = 0;

    virtual const char* error_name(int code) = 0;
};

// The seam in force: libusb-1.0 unless a test installed another.
UsbSeam& usb();

// Installs a seam for its lifetime, then puts back the one it replaced.
class ScopedUsbSeam {
public:
    explicit ScopedUsbSeam(std::shared_ptr<UsbSeam> seam);
    ~ScopedUsbSeam();
    ScopedUsbSeam(const ScopedUsbSeam&) = delete;
    ScopedUsbSeam& operator=(const ScopedUsbSeam&) = delete;

private:
    std::shared_ptr<UsbSeam> previous_;
};

} // namespace dfu
