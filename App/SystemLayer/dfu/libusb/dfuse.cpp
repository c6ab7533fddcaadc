#include "dfuse.h"

#include "dfu.h"
#include "dfu_file.h"
#include "dfu_util.h"
#include "dfuse_mem.h"
#include "quirks.h"
#include "usb_seam.h"

#include "Updater/DFUProgressController.h"

#include <cstring>
#include <exception>

namespace dfu {

std::uint32_t last_erased_page = 1;

namespace {

constexpr int filePrefixLength = 11;
constexpr int imagePrefixLength = 274;
constexpr int elementHeaderLength = 8;
constexpr int stallsPassedOver = 3;
constexpr int zeroTimeoutAnswers = 100;

void printStatus(const dfu_status& dst)
{
    warnx("DFU state(%u) = %s, status(%u) = %s\n", dst.bState, dfu_state_to_string(dst.bState), dst.bStatus,
          dfu_status_to_string(dst.bStatus));
}

[[noreturn]] void stuck(const dfu_status& dst)
{
    warnx("Device stuck in DFU state %s", dfu_state_to_string(dst.bState));
    throw dfu_stuck();
}

// Frees every record's layout however the download ends.
struct LayoutRelease {
    dfu_if* first;
    ~LayoutRelease()
    {
        for (dfu_if* record = first; record != nullptr; record = record->next) {
            free_segment_list(record->memory_layout);
            record->memory_layout = nullptr;
        }
    }
};

int dfuse_do_dfuse_dnload(dfu_if* dif, int xfer_size, dfu_file* file)
{
    const std::int64_t length = file->total_size - file->suffix_size - file->prefix_size;
    if (length < filePrefixLength + imagePrefixLength + elementHeaderLength)
        throw std::exception();
    unsigned char* rptr = file->image.data() + file->prefix_size;
    int rem = static_cast<int>(length);

    unsigned char filePrefix[filePrefixLength];
    dfuse_memcpy(filePrefix, &rptr, &rem, filePrefixLength);
    if (std::memcmp(filePrefix, "DfuSe", 5) != 0 || filePrefix[5] != 0x01)
        throw std::exception();
    const int images = filePrefix[10];

    for (int image = 0; image < images; ++image) {
        unsigned char imagePrefix[imagePrefixLength];
        dfuse_memcpy(imagePrefix, &rptr, &rem, imagePrefixLength);
        if (std::memcmp(imagePrefix, "Target", 6) != 0)
            throw std::exception();
        const int alternate = imagePrefix[6];
        const std::uint32_t elements = quad2uint(imagePrefix + 270);

        dfu_if* target = nullptr;
        for (dfu_if* record = dif; record != nullptr; record = record->next) {
            if (record->alternate_setting == alternate) {
                target = record;
                break;
            }
        }
        if (target != nullptr) {
            target->device_handle = dif->device_handle;
            if (usb().set_interface_alt_setting(target->device_handle, target->interface_number, alternate) < 0)
                throw std::exception();
        } else {
            warnx("No alternate setting %d (skipping elements)", alternate);
        }

        for (std::uint32_t element = 0; element < elements; ++element) {
            unsigned char header[elementHeaderLength];
            dfuse_memcpy(header, &rptr, &rem, elementHeaderLength);
            const std::uint32_t address = quad2uint(header);
            const std::uint32_t size = quad2uint(header + 4);
            if (size > static_cast<std::uint32_t>(rem))
                throw std::exception();
            if (target != nullptr)
                dfuse_dnload_element(target, address, size, rptr, xfer_size);
            dfuse_memcpy(nullptr, &rptr, &rem, static_cast<int>(size));
        }
    }
    if (rem != 0)
        warnx("%d bytes leftover", rem);
    return 0;
}

} // namespace

std::uint32_t quad2uint(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void dfuse_memcpy(unsigned char* dst, unsigned char** rptr, int* rem, int count)
{
    if (count > *rem)
        throw std::exception();
    if (dst != nullptr)
        std::memcpy(dst, *rptr, static_cast<std::size_t>(count));
    *rptr += count;
    *rem -= count;
}

int dfuse_multiple_alt(dfu_if* dfu_root)
{
    for (dfu_if* record = dfu_root->next; record != nullptr; record = record->next) {
        if (record->usb_device != dfu_root->usb_device ||
            record->configuration_value != dfu_root->configuration_value ||
            record->interface_number != dfu_root->interface_number)
            return 0;
    }
    return 1;
}

int dfuse_download(dfu_if* dif, std::uint16_t length, unsigned char* data, std::uint16_t transaction)
{
    const int status =
        usb().control_transfer(dif->device_handle, /* class request, host to device */ 0x21, /* DFU_DNLOAD */ 1,
                               transaction, dif->interface_number, data, length, dfu_timeout);
    if (status < 0) {
        const bool toleratedLeave =
            length == 0 && data == nullptr && transaction == 2 && (dif->quirk_bits & QUIRK_DFUSE_LEAVE);
        if (!toleratedLeave)
            warnx("dfuse_download: libusb_control_transfer returned %d (%s)", status, usb().error_name(status));
    }
    return status;
}

int dfuse_special_command(dfu_if* dif, std::uint32_t address, dfuse_command command)
{
    unsigned char buffer[5];
    int length = 5;
    switch (command) {
    case SET_ADDRESS:
        buffer[0] = 0x21;
        break;
    case ERASE_PAGE: {
        buffer[0] = 0x41;
        memsegment* segment = find_segment(dif->memory_layout, address);
        if (segment == nullptr || !(segment->memory_type & DFUSE_ERASABLE) || segment->page_size <= 0)
            throw std::exception();
        last_erased_page = address & ~static_cast<std::uint32_t>(segment->page_size - 1);
        break;
    }
    case MASS_ERASE:
        buffer[0] = 0x41;
        length = 1;
        break;
    case READ_UNPROTECT:
        buffer[0] = 0x92;
        length = 1;
        break;
    default:
        throw std::exception();
    }
    for (int i = 0; i < 4; ++i)
        buffer[1 + i] = static_cast<unsigned char>(address >> (8 * i));

    if (dfuse_download(dif, static_cast<std::uint16_t>(length), buffer, 0) < 0)
        throw std::exception();
    if (command == ERASE_PAGE)
        dfu_global::memoryWasErased = true;

    dfu_status dst;
    int status = 0;
    int stalls = 0;
    int zeroAnswers = 0;
    std::uint32_t pollTimeout = 0;
    for (int answers = 1;; ++answers) {
        status = dfu_get_status(dif, &dst);
        bool ownTimeoutZero;
        if (status == LIBUSB_ERROR_PIPE && pollTimeout != 0 && stalls < stallsPassedOver) {
            ++stalls;
            dst.bState = DFU_STATE_dfuDNBUSY;
            ownTimeoutZero = true;
        } else if (status < 0) {
            throw std::exception();
        } else {
            pollTimeout = dst.bwPollTimeout;
            ownTimeoutZero = dst.bwPollTimeout == 0;
        }
        if (answers == 1 && dst.bState != DFU_STATE_dfuDNBUSY) {
            printStatus(dst);
            throw std::exception();
        }
        milli_sleep(pollTimeout);
        zeroAnswers = ownTimeoutZero ? zeroAnswers + 1 : 0;
        if (zeroAnswers == zeroTimeoutAnswers) {
            warnx("Device stuck after special command request");
            throw std::exception();
        }
        if (dst.bState != DFU_STATE_dfuDNBUSY)
            break;
        if (answers >= max_status_polls)
            stuck(dst);
    }
    if (dst.bStatus != DFU_STATUS_OK)
        throw std::exception();
    return status;
}

int dfuse_dnload_chunk(dfu_if* dif, unsigned char* data, int size, int transaction)
{
    const int sent = dfuse_download(dif, static_cast<std::uint16_t>(size), size ? data : nullptr,
                                    static_cast<std::uint16_t>(transaction));
    if (sent < 0)
        throw std::exception();

    dfu_status dst;
    for (int answers = 1;; ++answers) {
        if (dfu_get_status(dif, &dst) < 0)
            throw std::exception();
        milli_sleep(dst.bwPollTimeout);
        if (dst.bState == DFU_STATE_dfuDNLOAD_IDLE || dst.bState == DFU_STATE_dfuERROR ||
            dst.bState == DFU_STATE_dfuMANIFEST)
            break;
        if (answers >= max_status_polls)
            stuck(dst);
    }
    if (dst.bStatus != DFU_STATUS_OK) {
        printStatus(dst);
        return -1;
    }
    return sent;
}

int dfuse_dnload_element(dfu_if* dif, std::uint32_t dwElementAddress, std::uint32_t dwElementSize, unsigned char* data,
                         int xfer_size)
{
    const auto step = static_cast<std::uint32_t>(xfer_size);
    const memsegment* last = find_segment(dif->memory_layout, dwElementAddress + dwElementSize - 1);
    if (last == nullptr || !(last->memory_type & DFUSE_WRITEABLE))
        throw std::exception();

    dfu_progress_bar("Erase   ", 0, 1);
    for (std::uint32_t p = 0; p < dwElementSize; p += step) {
        const std::uint32_t start = dwElementAddress + p;
        const std::uint32_t chunk = std::min(step, dwElementSize - p);
        const memsegment* segment = find_segment(dif->memory_layout, start);
        if (segment == nullptr || !(segment->memory_type & DFUSE_WRITEABLE))
            throw std::exception();
        if (segment->memory_type & DFUSE_ERASABLE) {
            // A page size of 0 leaves no page to step by: such a segment cannot be erased.
            if (segment->page_size <= 0)
                throw std::exception();
            const auto pageSize = static_cast<std::uint32_t>(segment->page_size);
            const std::uint32_t mask = ~(pageSize - 1);
            for (std::uint64_t address = start; address < std::uint64_t{start} + chunk; address += pageSize) {
                if ((static_cast<std::uint32_t>(address) & mask) != last_erased_page)
                    dfuse_special_command(dif, static_cast<std::uint32_t>(address), ERASE_PAGE);
            }
            const std::uint32_t lastByte = start + chunk - 1;
            if ((lastByte & mask) != last_erased_page)
                dfuse_special_command(dif, lastByte, ERASE_PAGE);
        }
        dfu_progress_bar("Erase   ", p, dwElementSize);
    }
    dfu_progress_bar("Erase   ", dwElementSize, dwElementSize);

    dfu_progress_bar("Download", 0, 1);
    for (std::uint32_t p = 0; p < dwElementSize; p += step) {
        const std::uint32_t chunk = std::min(step, dwElementSize - p);
        dfu_progress_bar("Download", p, dwElementSize);
        dfuse_special_command(dif, dwElementAddress + p, SET_ADDRESS);
        if (dfuse_dnload_chunk(dif, data + p, static_cast<int>(chunk), 2) != static_cast<int>(chunk))
            throw std::exception();
    }
    dfu_progress_bar("Download", dwElementSize, dwElementSize);
    return 0;
}

int dfuse_do_dnload(dfu_if* dif, int xfer_size, dfu_file* file, const char*)
{
    LayoutRelease release{dif};
    for (dfu_if* record = dif; record != nullptr; record = record->next) {
        record->memory_layout = parse_memory_layout(record->interface_name.c_str());
        if (record->memory_layout == nullptr)
            throw std::exception();
        if (record->quirk_bits & QUIRK_DFUSE_LAYOUT)
            fixup_dfuse_layout(record, &record->memory_layout);
    }
    if (file->bcdDFU != dfuse_file_version)
        throw std::exception();
    dfuse_do_dfuse_dnload(dif, xfer_size, file);
    for (dfu_if* record = dif; record != nullptr; record = record->next) {
        free_segment_list(record->memory_layout);
        record->memory_layout = nullptr;
    }
    dfu_abort_to_idle(dif);
    return 0;
}

} // namespace dfu
