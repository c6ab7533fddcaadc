#include "DfuService.h"

#include "libusb/dfu_main.h"
#include "libusb/dfu_util.h"

#include <exception>
#include <new>

namespace dfu {

int downloadService(const std::string& path)
{
    const char* why = nullptr;
    try {
        return dfu_main(path.c_str());
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    } catch (...) {
        why = "the file or the device was refused";
    }
    warnx("The USB DFU download of %s stopped: %s", path.c_str(), why);
    return 74;
}

} // namespace dfu
