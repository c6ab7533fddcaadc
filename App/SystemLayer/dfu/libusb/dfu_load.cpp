#include "dfu_load.h"

#include "dfu.h"
#include "dfu_file.h"
#include "dfu_util.h"
#include "usb_seam.h"

#include "Updater/DFUProgressController.h"
#include "Updater/Timing.h"

#include <exception>

namespace dfu {

int dfuload_do_dnload(dfu_if* dif, int xfer_size, dfu_file* file)
{
    const std::int64_t expected = file->total_size - file->suffix_size;
    unsigned char* buffer = file->image.data();
    std::uint16_t transaction = 0;
    std::int64_t bytes_sent = 0;
    dfu_status dst;

    dfu_progress_bar("Download", 0, 1);
    while (bytes_sent < expected) {
        const std::int64_t left = expected - bytes_sent;
        const auto chunk = static_cast<std::uint16_t>(left < xfer_size ? left : xfer_size);
        const int sent =
            dfu_download(dif->device_handle, dif->interface_number, chunk, transaction++, buffer + bytes_sent);
        if (sent < 0) {
            warnx("Error during download (%s)", usb().error_name(sent));
            return sent;
        }
        // The device took a block: whatever it reports next, its old image is no longer whole.
        dfu_global::memoryWasErased = true;

        for (int answers = 1;; ++answers) {
            if (dfu_get_status(dif, &dst) < 0)
                throw std::exception();
            if (dst.bState == DFU_STATE_dfuDNLOAD_IDLE || dst.bState == DFU_STATE_dfuERROR)
                break;
            if (answers >= max_status_polls) {
                warnx("Device stuck in DFU state %s", dfu_state_to_string(dst.bState));
                return -1;
            }
            milli_sleep(dst.bwPollTimeout);
        }
        if (dst.bStatus != DFU_STATUS_OK)
            return -1;
        bytes_sent += chunk;
        dfu_progress_bar("Download", static_cast<unsigned long long>(bytes_sent),
                         static_cast<unsigned long long>(expected));
    }

    if (dfu_download(dif->device_handle, dif->interface_number, 0, transaction, nullptr) < 0)
        throw std::exception();
    dfu_progress_bar("Download", static_cast<unsigned long long>(expected), static_cast<unsigned long long>(expected));

    for (int manifestPolls = 1;; ++manifestPolls) {
        const int status = dfu_get_status(dif, &dst);
        if (status < 0) {
            warnx("unable to read DFU status after completion (%s)", usb().error_name(status));
            return status;
        }
        milli_sleep(dst.bwPollTimeout);
        switch (dst.bState) {
        case DFU_STATE_dfuMANIFEST_SYNC:
        case DFU_STATE_dfuMANIFEST:
            if (manifestPolls >= max_manifest_polls) {
                warnx("Device stuck in DFU state %s", dfu_state_to_string(dst.bState));
                return -1;
            }
            Updater::Timing::sleep(Updater::Timing::current().dfuManifestPoll);
            continue;
        case DFU_STATE_dfuIDLE:
            return status;
        case DFU_STATE_dfuMANIFEST_WAIT_RST: {
            const int reset = usb().reset_device(dif->device_handle);
            if (reset == LIBUSB_ERROR_NOT_FOUND)
                return 0;
            if (reset < 0)
                warnx("error resetting after download (%s)\n", usb().error_name(reset));
            return reset;
        }
        default:
            return status;
        }
    }
}

} // namespace dfu
