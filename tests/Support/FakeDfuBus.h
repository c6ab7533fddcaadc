/*
 * Tests describe a device with DeviceSpec, attach it to Bus and hand the bus to the transport in
 * place of libusb. The opaque libusb pointers the transport gets back are casts of the bus's own
 * Device and Handle objects. A control transfer takes the bus's mutex, checks that its handle
 * still belongs to the device's current enumeration, runs the device's state machine and is logged
 * with its result. A downloaded block is merely stored by DNLOAD; the GETSTATUS polls that follow
 * decide when it is carried out and whether it failed. Afterwards the tests read the log, the
 * received bytes or the flash, and check that what was taken was given back.
 */
#pragma once

// A USB bus of DFU devices inside the test process, behind the transport's
// libusb seam. Each device follows the USB DFU 1.1 state machine (appIDLE,
// detach and reset into dfuIDLE, DNLOAD-SYNC, DNBUSY with its poll time-out,
// DNLOAD-IDLE, manifestation, dfuERROR with its status, ABORT and CLRSTATUS)
// and, with DFU version 0x011A, the DfuSe commands on block 0 (0x21 set the
// address pointer, 0x41 erase a page) and data on block 2 and up at the
// pointer into its flash. Switches make it stall, fail, stay busy or vanish.
// The bus logs every request it is sent.

#include "SystemLayer/dfu/libusb/usb_seam.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FakeDfu {

// The numbers go out unchanged in status answers and GETSTATE, so they must stay the bState values
// of the DFU specification.
enum State : std::uint8_t {
    appIDLE = 0,
    appDETACH = 1,
    dfuIDLE = 2,
    dfuDNLOAD_SYNC = 3,
    dfuDNBUSY = 4,
    dfuDNLOAD_IDLE = 5,
    dfuMANIFEST_SYNC = 6,
    dfuMANIFEST = 7,
    dfuMANIFEST_WAIT_RESET = 8,
    dfuUPLOAD_IDLE = 9,
    dfuERROR = 10,
};

// Sent as the first byte of a status answer, so the values are those of bStatus; the gaps are
// codes this device does not report.
enum Status : std::uint8_t {
    OK = 0,
    errTARGET = 1,
    errWRITE = 3,
    errERASE = 4,
    errPROG = 6,
    errADDRESS = 8,
    errNOTDONE = 9,
    errUNKNOWN = 14,
    errSTALLEDPKT = 15,
};

// Class requests.
enum Request : std::uint8_t {
    DETACH = 0,
    DNLOAD = 1,
    UPLOAD = 2,
    GETSTATUS = 3,
    CLRSTATUS = 4,
    GETSTATE = 5,
    ABORT = 6
};

// Functional descriptor attributes.
constexpr std::uint8_t canDownload = 0x01;
// Decides where manifestation ends: in dfuIDLE when set, otherwise in dfuMANIFEST-WAIT-RESET,
// which the host has to leave with a bus reset.
constexpr std::uint8_t manifestationTolerant = 0x04;
// With this bit a DETACH re-enumerates the device by itself; without it the device waits in
// appDETACH for a bus reset.
constexpr std::uint8_t willDetach = 0x08;

// Where the device keeps its DFU functional descriptor.
enum class DescriptorPlace { Interface, Configuration, RequestOnly, Nowhere };

// A run of equal flash pages; the type letter as DfuSe strings give it.
struct Region {
    std::uint32_t start = 0x08000000;
    std::uint32_t pages = 1;
    std::uint32_t pageSize = 1024;
    // The low bits of the letter are the access rights: bit 1 allows erasing, bit 2 writing. 'g'
    // is 0x67, so both are set; 'a' is 0x61, so an erase there ends in errTARGET and a write in
    // errADDRESS.
    char type = 'g';
};

// The ids shown in the device descriptor for one mode; a device has two sets and
// Device::identity() picks the current one.
struct Identity {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t release = 0;
};

// The defaults give a plain DFU device that starts in run-time mode, needs a reset after DETACH
// and makes no trouble; a test changes just the fields it is about. Device keeps its own copy.
struct DeviceSpec {
    Identity runtime{0x1FB9, 0x1304, 0x0105};
    Identity dfu{0x1FB9, 0xDF13, 0x0200};
    // Without a run-time mode the device is in DFU mode for good.
    bool hasRuntimeMode = true;
    // Unlike a device without run-time mode, one started this way goes to run-time mode at the
    // reset that follows a manifested download.
    bool startInDfuMode = false;
    std::uint8_t maxPacket0 = 64;
    // Empty: no serial number string.
    std::u16string serial = u"PEDAL01";

    std::uint8_t attributes = canDownload | manifestationTolerant;
    // Shown in the functional descriptor; the fake runs no timer, so appDETACH lasts until a reset
    // however long the host waits.
    std::uint16_t detachTimeout = 1000;
    // Besides being shown to the host, this is the address step between DfuSe data blocks in
    // execute().
    std::uint16_t transferSize = 1024;
    // 0x011A turns on the DfuSe behaviour; with another value the device treats blocks as plain
    // DFU.
    std::uint16_t dfuVersion = 0x0110;
    // Sets the descriptor's length byte and also cuts its bytes: 7 leaves out the two version
    // bytes. A value above 9 claims more than the nine bytes there are.
    std::uint8_t descriptorLength = 9;
    // Interface puts the descriptor in the extra bytes of the DFU interface's settings,
    // Configuration in those of the configuration, and RequestOnly leaves it to get_descriptor().
    DescriptorPlace place = DescriptorPlace::Interface;
    std::uint8_t runtimeProtocol = 1;
    std::uint8_t dfuProtocol = 2;

    // The DFU-mode interface's alternate settings, by their strings. A DfuSe
    // device's first string is made from `regions` when left empty.
    std::vector<std::u16string> altNames{u""};
    // The flash of a DfuSe device, from its lowest address.
    std::vector<Region> regions{};

    // The poll time-out of every status answer, in ms.
    std::uint32_t pollTimeout = 0;
    // DNBUSY answers a block gets before it is done; -1: busy for good.
    int busyPolls = 0;
    // The data block (counted from 0) whose status reports failStatus.
    int failAtBlock = -1;
    Status failStatus = errWRITE;
    // The data block whose DNLOAD request stalls.
    int stallBlock = -1;
    // Run-time mode stalls GETSTATUS.
    bool stallRuntimeStatus = false;
    // DfuSe: a command is done at its first status answer (no DNBUSY).
    bool commandsAnsweredAtOnce = false;
    // DfuSe: status requests stalled after each erase's first answer.
    int stallsAfterErase = 0;
    // DfuSe: a command stays busy for good.
    bool commandsStayBusy = false;
    // Manifestation answers (dfuMANIFEST) before it ends; -1: for good.
    int manifestPolls = 0;
    // GETSTATUS answers with five bytes.
    bool shortStatus = false;
    // String descriptors claim more bytes than they deliver.
    bool patchedStringLength = false;
    // The state and status DFU mode starts in.
    State initialDfuState = dfuIDLE;
    // Applied whenever the device enters DFU mode by enumeration. A bus reset that keeps it in DFU
    // mode gives dfuIDLE and OK instead.
    Status initialStatus = OK;
    // CLRSTATUS leaves dfuERROR as it was; ABORT leaves dfuDNLOAD-IDLE as it was.
    bool clearIgnored = false;
    // The ABORT itself still succeeds, so the host can notice only by asking for the state.
    bool abortIgnored = false;
    // The device leaves the bus at a reset in DFU mode.
    bool vanishOnReset = false;
    // Run-time mode stalls DFU_DETACH and stays on the bus as it was.
    bool refuseDetach = false;
    // open() fails.
    bool refuseOpen = false;
};

// One request the bus was sent.
struct Entry {
    // The number attach() gave the device, counted from 0; -1 for "list", which concerns no single
    // device.
    int device = -1;
    // "control", "reset", "open", "close", "claim", "release", "alt", "list", "descriptor", "string"
    std::string what;
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    // For "alt" the value is the alternate setting and the index the interface; "claim" and
    // "release" also keep their interface in the index.
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
    // Filled for control transfers towards the device; what a device answers is not kept here.
    std::vector<std::uint8_t> data{};
    // What the call returned. Entries for "list", "open" and "close" leave it 0, so a refused open
    // has to be told from the caller's side.
    int result = 0;
};

// Builds a USB string descriptor: length, type 3, then UTF-16 units, low byte first. "PEDAL01"
// gives 2 + 7 * 2 = 16 bytes, and with patchLength the first byte says 22 while 16 bytes exist.
// The length is one byte, so the text may have at most 126 units, or 123 when patched.
inline std::vector<std::uint8_t> utf16Descriptor(const std::u16string& text, bool patchLength)
{
    std::vector<std::uint8_t> bytes{0, 3};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // Written last because the size is known only once the text has been added.
    bytes[0] = static_cast<std::uint8_t>(bytes.size() + (patchLength ? 6 : 0));
    return bytes;
}

// Widens char by char without decoding, so the text must be ASCII.
inline std::u16string ascii16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The DfuSe layout string of a list of regions: "@Internal Flash  /0x08000000/04*016Kg,...".
inline std::u16string layoutString(const std::vector<Region>& regions)
{
    // The format carries one start address, that of the first region, and a reader adds up the
    // sizes from there; the regions therefore have to follow each other without gaps.
    std::string text = "@Internal Flash  /";
    char start[16];
    std::snprintf(start, sizeof(start), "0x%08X", regions.empty() ? 0u : regions.front().start);
    text += start;
    text += "/";
    for (std::size_t i = 0; i < regions.size(); ++i) {
        char group[32];
        const Region& r = regions[i];
        // Sizes divisible by 1024 are written in K, others in bytes: one page of 2048 becomes
        // "01*002Kg", 128 pages of 512 become "128*512Bg".
        if (r.pageSize % 1024 == 0)
            std::snprintf(group, sizeof(group), "%02u*%03uK%c", r.pages, r.pageSize / 1024, r.type);
        else
            std::snprintf(group, sizeof(group), "%02u*%03uB%c", r.pages, r.pageSize, r.type);
        text += (i ? "," : "");
        text += group;
    }
    return ascii16(text);
}

class Bus;

// The state machine of one device. It has no lock of its own: Bus calls the private part with its
// mutex held, and a device object lives as long as the bus, even after it has vanished.
class Device {
public:
    explicit Device(DeviceSpec spec, int number, std::uint8_t address)
        : spec_(std::move(spec)), number_(number), address_(address)
    {
        // An empty first string is replaced by the layout made from the regions; a string given by
        // the test is kept, so a layout that does not match the flash can be tried too.
        if (spec_.dfuVersion == 0x011A && !spec_.regions.empty() && !spec_.altNames.empty() &&
            spec_.altNames[0].empty())
            spec_.altNames[0] = layoutString(spec_.regions);
        // The flash runs from the first region's start to the highest region end, gaps included.
        // Offsets are taken from base_, so the first region must have the lowest address.
        if (!spec_.regions.empty()) {
            base_ = spec_.regions.front().start;
            std::uint32_t end = base_;
            for (const Region& r : spec_.regions)
                end = std::max(end, r.start + r.pages * r.pageSize);
            // The flash starts out as already programmed, so a loader that writes before it erases
            // gets errPROG.
            flash_.assign(end - base_, 0x00);
            programmed_.assign(end - base_, true);
        }
        dfuMode_ = spec_.startInDfuMode || !spec_.hasRuntimeMode;
        enterMode();
    }

    // These getters take no lock; read them when no other thread is sending requests to the
    // device.
    const DeviceSpec& spec() const { return spec_; }
    bool dfuMode() const { return dfuMode_; }
    bool gone() const { return gone_; }
    State state() const { return state_; }
    std::uint8_t address() const { return address_; }
    // Plain DFU: the bytes of every data block, in order.
    const std::vector<std::uint8_t>& received() const { return received_; }
    // True once a whole download was manifested.
    bool manifested() const { return manifested_; }
    // DfuSe: page starts in the order they were erased.
    const std::vector<std::uint32_t>& erasedPages() const { return erased_; }
    // DfuSe: `length` bytes of flash from `address`.
    std::vector<std::uint8_t> flash(std::uint32_t address, std::size_t length) const
    {
        // The range must lie inside the flash, as it is not checked here.
        const std::size_t from = address - base_;
        return {flash_.begin() + static_cast<std::ptrdiff_t>(from),
                flash_.begin() + static_cast<std::ptrdiff_t>(from + length)};
    }

private:
    friend class Bus;

    // Vendor, product and release change with the mode, so after a detach the host finds what
    // looks like another device.
    const Identity& identity() const { return dfuMode_ ? spec_.dfu : spec_.runtime; }

    // The strings: 1 the serial number, 2 the run-time interface, 3 and on the alternate settings.
    std::vector<std::uint8_t> stringDescriptor(std::uint8_t index) const
    {
        // Index 0 is the list of languages, here the single entry 0x0409 (US English), low byte
        // first.
        if (index == 0)
            return {4, 3, 0x09, 0x04};
        if (index == 1)
            return utf16Descriptor(spec_.serial, spec_.patchedStringLength);
        if (index == 2)
            return utf16Descriptor(u"DFU runtime", spec_.patchedStringLength);
        // The reverse of the numbering in makeConfig(): string 3 belongs to alternate setting 0,
        // string 4 to setting 1.
        const std::size_t alt = index - 3u;
        if (alt < spec_.altNames.size())
            return utf16Descriptor(spec_.altNames[alt], spec_.patchedStringLength);
        // An empty result makes get_string_descriptor() answer with a pipe error.
        return {};
    }

    // Two-byte fields go low byte first: a transfer size of 1024 (0x0400) becomes 00 04, version
    // 0x0110 becomes 10 01.
    std::vector<std::uint8_t> functionalDescriptor() const
    {
        std::vector<std::uint8_t> bytes{spec_.descriptorLength,
                                        0x21,
                                        spec_.attributes,
                                        static_cast<std::uint8_t>(spec_.detachTimeout & 0xFF),
                                        static_cast<std::uint8_t>(spec_.detachTimeout >> 8),
                                        static_cast<std::uint8_t>(spec_.transferSize & 0xFF),
                                        static_cast<std::uint8_t>(spec_.transferSize >> 8),
                                        static_cast<std::uint8_t>(spec_.dfuVersion & 0xFF),
                                        static_cast<std::uint8_t>(spec_.dfuVersion >> 8)};
        bytes.resize(std::min<std::size_t>(bytes.size(), spec_.descriptorLength));
        return bytes;
    }

    // Starts a new enumeration. Received bytes, flash contents and manifested_ are left alone, so
    // that a test can still read them after the device has changed mode.
    void enterMode()
    {
        state_ = dfuMode_ ? spec_.initialDfuState : appIDLE;
        status_ = dfuMode_ ? spec_.initialStatus : OK;
        // Handles remember the generation they were opened in; raising it makes the older ones
        // dead, as handles are once a device has left the bus.
        ++generation_;
    }

    // The device comes back on the bus under a new address.
    void reenumerate(bool dfuMode)
    {
        dfuMode_ = dfuMode;
        // Devices are attached ten addresses apart, so the first one goes from 10 to 11 at its
        // detach and to 12 on its return without meeting the second at 20.
        ++address_;
        enterMode();
    }

    bool isDfuse() const { return spec_.dfuVersion == 0x011A; }

    // Refuses a request. The host sees a pipe error at once and learns the reason from its next
    // GETSTATUS, since dfuERROR and the status stay until CLRSTATUS or a reset.
    int stall(Status status = errSTALLEDPKT)
    {
        if (dfuMode_) {
            state_ = dfuERROR;
            status_ = status;
        }
        return LIBUSB_ERROR_PIPE;
    }

    // Writes the status answer: status, poll time-out in three bytes with the low one first,
    // state, string index. 300 ms is 0x12C and goes out as 2C 01 00. The state is read here, so a
    // caller must set state_ before calling.
    int answerStatus(unsigned char* data, std::uint16_t length, std::uint32_t pollTimeout)
    {
        const unsigned char answer[6] = {status_,
                                         static_cast<unsigned char>(pollTimeout & 0xFF),
                                         static_cast<unsigned char>((pollTimeout >> 8) & 0xFF),
                                         static_cast<unsigned char>((pollTimeout >> 16) & 0xFF),
                                         state_,
                                         0};
        // The five-byte form still holds the state and lacks just the string index; a shorter
        // request from the host cuts the answer further.
        const int count = std::min<int>(spec_.shortStatus ? 5 : 6, length);
        std::memcpy(data, answer, static_cast<std::size_t>(count));
        return count;
    }

    // The end of a region is exclusive: a 1024-byte page at 0x08000000 holds 0x080003FF but not
    // 0x08000400. Null means the address is in no region.
    const Region* regionAt(std::uint32_t address) const
    {
        for (const Region& r : spec_.regions)
            if (address >= r.start && address < r.start + r.pages * r.pageSize)
                return &r;
        return nullptr;
    }

    // Carries out the block taken last; false, with the status set, when it fails.
    bool execute()
    {
        // Block 0 of a DfuSe device is a command, an opcode byte and a four-byte address, and does
        // not count as a data block.
        if (isDfuse() && pendingBlock_ == 0) {
            if (pending_.size() == 5 && pending_[0] == 0x21) {
                const std::uint32_t address = readLe32(pending_.data() + 1);
                // A refused address leaves the pointer where it was.
                if (regionAt(address) == nullptr)
                    return fail(errTARGET);
                pointer_ = address;
                return true;
            }
            if (pending_.size() == 5 && pending_[0] == 0x41) {
                const std::uint32_t address = readLe32(pending_.data() + 1);
                const Region* region = regionAt(address);
                if (region == nullptr || !(region->type & 2))
                    return fail(errTARGET);
                // Rounds down to the page start, counted from the region because page sizes differ
                // between regions. With 1024-byte pages from 0x08000000, address 0x08000410 lies
                // 16 bytes into its page, which gives 0x08000400.
                const std::uint32_t page = address - (address - region->start) % region->pageSize;
                // Erased flash reads 0xFF, and clearing the marks lets each byte of the page be
                // written once again.
                std::fill_n(flash_.begin() + (page - base_), region->pageSize, 0xFF);
                std::fill_n(programmed_.begin() + (page - base_), region->pageSize, false);
                // A page erased twice is listed twice, so a test can spot needless erases.
                erased_.push_back(page);
                return true;
            }
            // Other opcodes and lengths, a lone 0x41 byte included, end here.
            return fail(errUNKNOWN);
        }
        // Counts data blocks over the device's whole life, failed ones too. A second download goes
        // on counting, so it does not meet the same failAtBlock again.
        const int block = dataBlocks_++;
        if (block == spec_.failAtBlock)
            return fail(spec_.failStatus);
        if (!isDfuse()) {
            // Plain DFU blocks must arrive numbered from 0 without a gap. The wire number has 16
            // bits, so the cast makes block 65536 expected as 0.
            if (pendingBlock_ != static_cast<std::uint16_t>(expectedBlock_))
                return fail(errUNKNOWN);
            ++expectedBlock_;
            received_.insert(received_.end(), pending_.begin(), pending_.end());
            return true;
        }
        // Block 1 has no meaning in a DfuSe download; data begins at block 2.
        if (pendingBlock_ < 2)
            return fail(errUNKNOWN);
        // With the pointer at 0x08000000 and a transfer size of 1024, block 2 goes to 0x08000000
        // and block 3 to 0x08000400. The step is the full transfer size even if the block before
        // was shorter.
        const std::uint32_t at = pointer_ + (pendingBlock_ - 2u) * spec_.transferSize;
        // Checked byte by byte, since a block may cross into another region; bytes ahead of the
        // one that fails stay written.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const Region* region = regionAt(at + static_cast<std::uint32_t>(i));
            if (region == nullptr || !(region->type & 4))
                return fail(errADDRESS);
            const std::size_t offset = at + i - base_;
            // A byte can be written once after each erase, which shows overlapping writes and
            // pages that were not erased.
            if (programmed_[offset])
                return fail(errPROG);
            flash_[offset] = pending_[i];
            programmed_[offset] = true;
        }
        return true;
    }

    // Unlike stall(), this lets the transfer succeed: the error travels in the status answer. It
    // returns false so that execute() can pass it on directly.
    bool fail(Status status)
    {
        status_ = status;
        state_ = dfuERROR;
        return false;
    }

    static std::uint32_t readLe32(const std::uint8_t* p)
    {
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }

    // Returns the number of bytes moved or a libusb error, as a libusb control transfer does.
    // UPLOAD is not offered and falls to the default case in both modes.
    int control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, unsigned char* data,
                std::uint16_t length)
    {
        if (!dfuMode_) {
            switch (request) {
            case DETACH:
                if (spec_.refuseDetach)
                    return LIBUSB_ERROR_PIPE;
                state_ = appDETACH;
                // The request still succeeds, but the handle it came through is dead from here on:
                // its next transfer gets LIBUSB_ERROR_NO_DEVICE.
                if (spec_.attributes & willDetach)
                    reenumerate(true);
                return 0;
            case GETSTATUS:
                if (spec_.stallRuntimeStatus)
                    return LIBUSB_ERROR_PIPE;
                return answerStatus(data, length, spec_.pollTimeout);
            case GETSTATE:
                data[0] = state_;
                return 1;
            default:
                return LIBUSB_ERROR_PIPE;
            }
        }

        switch (request) {
        case DNLOAD: {
            // 0x21 is a class request to an interface, host to device.
            if (requestType != 0x21)
                return stall();
            // dataBlocks_ counts the blocks carried out so far, which is the index of the one
            // arriving now. DfuSe commands and the empty closing block are left out. The stall
            // does not advance the count, so a repeated block stalls again.
            if (length > 0 && !(isDfuse() && value == 0) && dataBlocks_ == spec_.stallBlock)
                return stall();
            // After a block the host must poll with GETSTATUS until dfuDNLOAD-IDLE; a DNLOAD sent
            // sooner is an error.
            if (state_ != dfuIDLE && state_ != dfuDNLOAD_IDLE)
                return stall();
            // An empty block ends the download and starts manifestation. From dfuIDLE nothing was
            // sent before it, hence errNOTDONE.
            if (length == 0) {
                if (state_ == dfuIDLE)
                    return stall(errNOTDONE);
                state_ = dfuMANIFEST_SYNC;
                manifestLeft_ = spec_.manifestPolls;
                return 0;
            }
            if (state_ == dfuIDLE && !isDfuse()) {
                // A new download starts over.
                received_.clear();
                expectedBlock_ = 0;
            }
            // The block is just kept here; execute() takes it during a later GETSTATUS, so write
            // errors do not show in this request's result.
            pending_.assign(data, data + length);
            pendingBlock_ = value;
            commandShown_ = false;
            busyLeft_ = spec_.busyPolls;
            state_ = dfuDNLOAD_SYNC;
            return length;
        }
        case GETSTATUS:
            // Returns the pipe error directly instead of through stall(), so the device does not
            // enter dfuERROR and a host that asks again can carry on.
            if (stallsLeft_ > 0) {
                --stallsLeft_;
                return LIBUSB_ERROR_PIPE;
            }
            if (state_ == dfuDNLOAD_SYNC || state_ == dfuDNBUSY) {
                const bool command = isDfuse() && pendingBlock_ == 0;
                // execute() is not reached on this path, so the command has no effect on the
                // pointer or the flash.
                if (command && spec_.commandsStayBusy) {
                    state_ = dfuDNBUSY;
                    return answerStatus(data, length, spec_.pollTimeout);
                }
                // The first poll of a command answers DNBUSY, and the next one that is not stalled
                // runs execute(). With commandsAnsweredAtOnce the first poll does.
                if (command && !commandShown_ && !spec_.commandsAnsweredAtOnce) {
                    // DfuSe carries a command out while it reports DNBUSY.
                    commandShown_ = true;
                    state_ = dfuDNBUSY;
                    // Takes effect from the next poll: with stallsAfterErase at 2 the host sees
                    // DNBUSY, two stalls, then the erase's result.
                    if (pending_.size() == 5 && pending_[0] == 0x41)
                        stallsLeft_ = spec_.stallsAfterErase;
                    return answerStatus(data, length, spec_.pollTimeout);
                }
                // With busyPolls at 2 the answers are DNBUSY, DNBUSY, then the result. A negative
                // count is not lowered and so does not run out.
                if (!command && busyLeft_ != 0) {
                    if (busyLeft_ > 0)
                        --busyLeft_;
                    state_ = dfuDNBUSY;
                    return answerStatus(data, length, spec_.pollTimeout);
                }
                // When execute() fails it has already set dfuERROR and the status, and the answer
                // below reports them.
                if (execute())
                    state_ = dfuDNLOAD_IDLE;
                return answerStatus(data, length, spec_.pollTimeout);
            }
            if (state_ == dfuMANIFEST_SYNC || state_ == dfuMANIFEST) {
                // Counts like busyLeft_: with manifestPolls at 1 the first answer is dfuMANIFEST
                // and the second shows the end.
                if (manifestLeft_ != 0) {
                    if (manifestLeft_ > 0)
                        --manifestLeft_;
                    state_ = dfuMANIFEST;
                    return answerStatus(data, length, spec_.pollTimeout);
                }
                // From now on a reset takes a device with a run-time mode back to it.
                manifested_ = true;
                state_ = (spec_.attributes & manifestationTolerant) ? dfuIDLE : dfuMANIFEST_WAIT_RESET;
                return answerStatus(data, length, spec_.pollTimeout);
            }
            // In the other states asking changes nothing; dfuERROR in particular stays until it is
            // cleared.
            return answerStatus(data, length, spec_.pollTimeout);
        case CLRSTATUS:
            // Clearing without an error is itself an error and puts the device into dfuERROR.
            if (state_ != dfuERROR)
                return stall();
            if (!spec_.clearIgnored) {
                state_ = dfuIDLE;
                status_ = OK;
            }
            return 0;
        case GETSTATE:
            data[0] = state_;
            return 1;
        case ABORT:
            // Aborting in dfuDNLOAD-SYNC drops the stored block, as it has not been carried out
            // yet. While busy, manifesting or in error, ABORT stalls.
            if (state_ == dfuIDLE || state_ == dfuDNLOAD_IDLE || state_ == dfuUPLOAD_IDLE || state_ == dfuDNLOAD_SYNC ||
                state_ == dfuMANIFEST_SYNC) {
                if (!(spec_.abortIgnored && state_ == dfuDNLOAD_IDLE))
                    state_ = dfuIDLE;
                return 0;
            }
            return stall();
        default:
            return stall();
        }
    }

    // LIBUSB_ERROR_NOT_FOUND is how libusb reports that a device did not come back as it was, so
    // the host has to look for it and open it again.
    int reset()
    {
        // In run-time mode a reset leads to DFU mode only after a DETACH; otherwise it changes
        // nothing.
        if (!dfuMode_)
            return state_ == appDETACH ? (reenumerate(true), LIBUSB_ERROR_NOT_FOUND) : 0;
        if (spec_.vanishOnReset) {
            gone_ = true;
            return LIBUSB_ERROR_NOT_FOUND;
        }
        // Tested after vanishOnReset, so a vanishing device does not return even when its download
        // is complete.
        if (manifested_ && spec_.hasRuntimeMode) {
            reenumerate(false);
            return LIBUSB_ERROR_NOT_FOUND;
        }
        // The device stays on the bus with its address and generation, so open handles remain
        // usable and an error is gone.
        state_ = dfuIDLE;
        status_ = OK;
        return 0;
    }

    DeviceSpec spec_;
    int number_;
    std::uint8_t address_;
    int generation_ = 0;
    bool dfuMode_ = false;
    bool gone_ = false;
    State state_ = appIDLE;
    Status status_ = OK;
    // References the transport holds. It is a balance for allReleased() alone; reaching 0 frees
    // nothing.
    int refs_ = 0;

    // The block last taken by DNLOAD and its number, waiting for execute().
    std::vector<std::uint8_t> pending_;
    std::uint16_t pendingBlock_ = 0;
    bool commandShown_ = false;
    // Set anew from DeviceSpec for each block; negative means without end.
    int busyLeft_ = 0;
    int manifestLeft_ = 0;
    int stallsLeft_ = 0;
    int dataBlocks_ = 0;
    // The next block number of a plain download; goes back to 0 with the first block sent from
    // dfuIDLE, while dataBlocks_ goes on.
    int expectedBlock_ = 0;
    bool manifested_ = false;
    std::vector<std::uint8_t> received_;

    std::uint32_t base_ = 0;
    std::uint32_t pointer_ = 0;
    std::vector<std::uint8_t> flash_;
    // One mark per flash byte: true if it was written since its last erase, or not erased yet.
    std::vector<bool> programmed_;
    std::vector<std::uint32_t> erased_;
};

// The mutex is not recursive: a method that holds it must not call log() or another locking
// method. It also guards the private state of the devices, so a download may run on one thread
// while the test watches from another.
class Bus final : public dfu::UsbSeam {
public:
    // Attaches a device; it stays the bus's for the bus's life.
    Device& attach(DeviceSpec spec)
    {
        std::lock_guard lock(mutex_);
        // Held by pointer because references and libusb_device pointers to a device must stay
        // valid when the vector grows. The first device gets number 0 and address 10, the second 1
        // and 20.
        devices_.push_back(std::make_unique<Device>(std::move(spec), static_cast<int>(devices_.size()),
                                                    static_cast<std::uint8_t>(10 + 10 * devices_.size())));
        return *devices_.back();
    }
    Device& device(int number)
    {
        std::lock_guard lock(mutex_);
        // A number that was not attached throws std::out_of_range.
        return *devices_.at(static_cast<std::size_t>(number));
    }

    // init() fails.
    void refuseContext(bool refuse) { refuseContext_ = refuse; }

    std::vector<Entry> log() const
    {
        // Returns a copy, so that the caller can go through it while requests are still arriving.
        std::lock_guard lock(mutex_);
        return log_;
    }
    void clearLog()
    {
        std::lock_guard lock(mutex_);
        log_.clear();
    }
    // The class requests sent, optionally of one kind.
    std::vector<Entry> requests(int request = -1) const
    {
        std::vector<Entry> found;
        // log() does the locking; taking the mutex here as well would deadlock.
        for (const Entry& e : log())
            if (e.what == "control" && (request < 0 || e.request == request))
                found.push_back(e);
        return found;
    }
    int count(const std::string& what) const
    {
        // One copy is kept because begin and end must come from the same vector.
        const auto entries = log();
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.what == what; }));
    }
    // Waits until an entry satisfies `match` (for a download on another thread).
    void waitFor(const std::function<bool(const Entry&)>& match) const
    {
        std::unique_lock lock(mutex_);
        // Looks through the whole log, so an entry recorded earlier ends the wait at once;
        // clearLog() first if a new one is meant. There is no time-out, and `match` runs with the
        // mutex held, so it must not call the bus.
        changed_.wait(lock, [&] { return std::any_of(log_.begin(), log_.end(), match); });
    }
    // True when every device reference, handle, descriptor and context was given back.
    bool allReleased() const
    {
        std::lock_guard lock(mutex_);
        // A refused init() or open() counts nothing, so there is nothing to give back for it.
        bool released = openHandles_ == 0 && configs_.empty() && contexts_ == 0;
        for (const auto& d : devices_)
            released = released && d->refs_ == 0;
        return released;
    }

    // The seam.
    int init(libusb_context** context) override
    {
        std::lock_guard lock(mutex_);
        if (refuseContext_)
            return LIBUSB_ERROR_OTHER;
        ++contexts_;
        *context = reinterpret_cast<libusb_context*>(this);
        return 0;
    }
    void exit(libusb_context*) override
    {
        std::lock_guard lock(mutex_);
        --contexts_;
    }
    ssize_t get_device_list(libusb_context*, libusb_device*** list) override
    {
        std::lock_guard lock(mutex_);
        record({-1, "list"});
        std::vector<Device*> present;
        // A vanished device is left out of the list, though its object and earlier references
        // remain valid.
        for (const auto& d : devices_)
            if (!d->gone_)
                present.push_back(d.get());
        // One place more than there are devices, for the null that ends the list;
        // free_device_list() relies on it and deletes the array.
        auto** array = new libusb_device*[present.size() + 1];
        for (std::size_t i = 0; i < present.size(); ++i) {
            ++present[i]->refs_;
            array[i] = asUsb(present[i]);
        }
        array[present.size()] = nullptr;
        *list = array;
        return static_cast<ssize_t>(present.size());
    }
    void free_device_list(libusb_device** list, int unref_devices) override
    {
        std::lock_guard lock(mutex_);
        // With unref_devices at 0 just the array goes, and the caller still owes an unref for each
        // device in it.
        for (libusb_device** d = list; unref_devices && *d != nullptr; ++d)
            --asFake(*d)->refs_;
        delete[] list;
    }
    libusb_device* ref_device(libusb_device* device) override
    {
        std::lock_guard lock(mutex_);
        ++asFake(device)->refs_;
        return device;
    }
    void unref_device(libusb_device* device) override
    {
        std::lock_guard lock(mutex_);
        --asFake(device)->refs_;
    }
    int get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) override
    {
        std::lock_guard lock(mutex_);
        const Device* d = asFake(device);
        *descriptor = libusb_device_descriptor{};
        descriptor->bLength = 18;
        descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
        descriptor->bcdUSB = 0x0200;
        descriptor->bMaxPacketSize0 = d->spec_.maxPacket0;
        // Read at the moment of the call, so the same device pointer shows other ids after a
        // re-enumeration.
        descriptor->idVendor = d->identity().vendor;
        descriptor->idProduct = d->identity().product;
        descriptor->bcdDevice = d->identity().release;
        // Index 0 tells the host that there is no serial number string.
        descriptor->iSerialNumber = d->spec_.serial.empty() ? 0 : 1;
        descriptor->bNumConfigurations = 1;
        return 0;
    }
    int get_config_descriptor(libusb_device* device, std::uint8_t index, libusb_config_descriptor** config) override
    {
        std::lock_guard lock(mutex_);
        if (index != 0)
            return LIBUSB_ERROR_NOT_FOUND;
        auto made = makeConfig(*asFake(device));
        *config = &made->config;
        // The map owns the descriptor until free_config_descriptor(). Its key points into the heap
        // object, which stays in place when the unique_ptr moves; entries left over show up in
        // allReleased().
        configs_.emplace(*config, std::move(made));
        return 0;
    }
    void free_config_descriptor(libusb_config_descriptor* config) override
    {
        std::lock_guard lock(mutex_);
        configs_.erase(config);
    }
    int open(libusb_device* device, libusb_device_handle** handle) override
    {
        std::lock_guard lock(mutex_);
        Device* d = asFake(device);
        // Logged ahead of the check, so refused attempts are counted too.
        record({d->number_, "open"});
        if (d->spec_.refuseOpen || d->gone_)
            return LIBUSB_ERROR_ACCESS;
        *handle = reinterpret_cast<libusb_device_handle*>(new Handle{d, d->generation_});
        ++openHandles_;
        return 0;
    }
    void close(libusb_device_handle* handle) override
    {
        std::lock_guard lock(mutex_);
        // Closing works on a dead handle as well, since the device object outlives its
        // enumeration.
        Handle* h = asHandle(handle);
        record({h->device->number_, "close"});
        delete h;
        --openHandles_;
    }
    int claim_interface(libusb_device_handle* handle, int interface_number) override
    {
        return simple(handle, "claim", static_cast<std::uint16_t>(interface_number), 0);
    }
    int release_interface(libusb_device_handle* handle, int interface_number) override
    {
        return simple(handle, "release", static_cast<std::uint16_t>(interface_number), 0);
    }
    int set_interface_alt_setting(libusb_device_handle* handle, int interface_number, int alternate_setting) override
    {
        return simple(handle, "alt", static_cast<std::uint16_t>(interface_number),
                      static_cast<std::uint16_t>(alternate_setting));
    }
    int control_transfer(libusb_device_handle* handle, std::uint8_t request_type, std::uint8_t request,
                         std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length,
                         unsigned int) override
    {
        std::lock_guard lock(mutex_);
        Handle* h = asHandle(handle);
        Entry e{h->device->number_, "control", request_type, request, value, index, length};
        // Copied before the device acts. Bit 7 of the request type means device to host, where the
        // buffer holds nothing to log yet.
        if (!(request_type & 0x80) && data != nullptr)
            e.data.assign(data, data + length);
        // A dead handle does not reach the device, so its state stays as it is, but the attempt is
        // logged.
        e.result = live(h) ? h->device->control(request_type, request, value, data, length) : LIBUSB_ERROR_NO_DEVICE;
        record(std::move(e));
        // Read back from the log because `e` was moved away; the lock is still held, so the last
        // entry is this one.
        return log_.back().result;
    }
    int reset_device(libusb_device_handle* handle) override
    {
        std::lock_guard lock(mutex_);
        Handle* h = asHandle(handle);
        const int result = live(h) ? h->device->reset() : LIBUSB_ERROR_NOT_FOUND;
        Entry e{h->device->number_, "reset"};
        e.result = result;
        record(std::move(e));
        return result;
    }
    int get_descriptor(libusb_device_handle* handle, std::uint8_t type, std::uint8_t index, unsigned char* data,
                       int length) override
    {
        std::lock_guard lock(mutex_);
        Handle* h = asHandle(handle);
        // Logged as the standard GET_DESCRIPTOR request it stands for, with type and index in one
        // value: 0x21 and 0 give 0x2100.
        Entry e{h->device->number_, "descriptor", 0x80, 6, static_cast<std::uint16_t>((type << 8) | index)};
        e.result = LIBUSB_ERROR_PIPE;
        // For the other places the request fails, so a host has to find the descriptor among the
        // extra bytes.
        if (type == 0x21 && h->device->spec_.place == DescriptorPlace::RequestOnly) {
            const auto bytes = h->device->functionalDescriptor();
            e.result = std::min<int>(length, static_cast<int>(bytes.size()));
            std::memcpy(data, bytes.data(), static_cast<std::size_t>(e.result));
        }
        record(std::move(e));
        return log_.back().result;
    }
    int get_string_descriptor(libusb_device_handle* handle, std::uint8_t index, std::uint16_t, unsigned char* data,
                              int length) override
    {
        std::lock_guard lock(mutex_);
        Handle* h = asHandle(handle);
        auto bytes = h->device->stringDescriptor(index);
        // A patched length claims more bytes than come.
        if (bytes.empty())
            return LIBUSB_ERROR_PIPE;
        // Returns the bytes really copied, which with patchedStringLength are six fewer than the
        // first byte claims, if the buffer holds them all.
        const int count = std::min<int>(length, static_cast<int>(bytes.size()));
        std::memcpy(data, bytes.data(), static_cast<std::size_t>(count));
        return count;
    }
    std::uint8_t get_bus_number(libusb_device*) override { return 1; }
    std::uint8_t get_device_address(libusb_device* device) override
    {
        std::lock_guard lock(mutex_);
        return asFake(device)->address_;
    }
    // The port path depends on the device's number and not on its address, so it stays the same
    // through a mode change and lets a host recognise the device.
    int get_port_numbers(libusb_device* device, std::uint8_t* ports, int length) override
    {
        std::lock_guard lock(mutex_);
        if (length < 2)
            return LIBUSB_ERROR_OVERFLOW;
        ports[0] = 2;
        ports[1] = static_cast<std::uint8_t>(asFake(device)->number_ + 1);
        return 2;
    }
    const char* error_name(int code) override { return libusb_error_name(code); }

private:
    // What a libusb_device_handle pointer really points at; made by open() and deleted by close().
    struct Handle {
        Device* device;
        int generation;
    };

    // A configuration descriptor and everything it points at, freed as one.
    struct Config {
        libusb_config_descriptor config{};
        std::vector<libusb_interface> interfaces;
        std::vector<std::vector<libusb_interface_descriptor>> alts;
        // Goes in step with `alts`: entry n holds the extra bytes shared by the settings of
        // interface n.
        std::vector<std::vector<std::uint8_t>> extras;
        std::vector<std::uint8_t> configExtra;
    };

    // The libusb types are opaque, so a pointer cast there and back is enough; nothing here reads
    // through the libusb type.
    static libusb_device* asUsb(Device* d) { return reinterpret_cast<libusb_device*>(d); }
    static Device* asFake(libusb_device* d) { return reinterpret_cast<Device*>(d); }
    static Handle* asHandle(libusb_device_handle* h) { return reinterpret_cast<Handle*>(h); }
    // False once the device has vanished or has been enumerated again since the handle was opened.
    static bool live(const Handle* h) { return !h->device->gone_ && h->generation == h->device->generation_; }

    // Shared by the calls that merely check the handle and leave a log entry; the device's state
    // is not touched.
    int simple(libusb_device_handle* handle, const char* what, std::uint16_t index, std::uint16_t value)
    {
        std::lock_guard lock(mutex_);
        Handle* h = asHandle(handle);
        Entry e{h->device->number_, what, 0, 0, value, index};
        e.result = live(h) ? 0 : LIBUSB_ERROR_NO_DEVICE;
        record(std::move(e));
        return log_.back().result;
    }

    std::unique_ptr<Config> makeConfig(const Device& d)
    {
        auto c = std::make_unique<Config>();
        const auto functional = d.functionalDescriptor();
        const bool inInterface = d.spec_.place == DescriptorPlace::Interface;
        if (d.spec_.place == DescriptorPlace::Configuration)
            c->configExtra = functional;

        // Class 0xFE with subclass 0x01 marks a DFU interface; the protocol tells run-time mode
        // from DFU mode.
        auto dfuAlt = [&](std::uint8_t number, std::uint8_t alt, std::uint8_t protocol, std::uint8_t string) {
            libusb_interface_descriptor i{};
            i.bLength = 9;
            i.bDescriptorType = LIBUSB_DT_INTERFACE;
            i.bInterfaceNumber = number;
            i.bAlternateSetting = alt;
            i.bInterfaceClass = 0xFE;
            i.bInterfaceSubClass = 0x01;
            i.bInterfaceProtocol = protocol;
            i.iInterface = string;
            return i;
        };
        if (!d.dfuMode_) {
            // The pedal's audio control interface, then its run-time DFU interface.
            libusb_interface_descriptor audio{};
            audio.bLength = 9;
            audio.bDescriptorType = LIBUSB_DT_INTERFACE;
            audio.bInterfaceClass = 0x01;
            audio.bInterfaceSubClass = 0x01;
            c->alts.push_back({audio});
            c->alts.push_back({dfuAlt(1, 0, d.spec_.runtimeProtocol, 2)});
            // The audio interface gets an empty entry so that the indexes of `extras` and `alts`
            // keep matching.
            c->extras.push_back({});
            c->extras.push_back(inInterface ? functional : std::vector<std::uint8_t>{});
        } else {
            std::vector<libusb_interface_descriptor> alts;
            // One alternate setting of interface 0 per name, with string indexes from 3 on as
            // stringDescriptor() expects.
            for (std::size_t a = 0; a < d.spec_.altNames.size(); ++a)
                alts.push_back(
                    dfuAlt(0, static_cast<std::uint8_t>(a), d.spec_.dfuProtocol, static_cast<std::uint8_t>(3 + a)));
            c->alts.push_back(alts);
            c->extras.push_back(inInterface ? functional : std::vector<std::uint8_t>{});
        }
        // Pointers into the vectors are taken after `alts` and `extras` are complete, as later
        // additions could move what they point at.
        for (std::size_t n = 0; n < c->alts.size(); ++n) {
            for (auto& alt : c->alts[n]) {
                alt.extra = c->extras[n].empty() ? nullptr : c->extras[n].data();
                alt.extra_length = static_cast<int>(c->extras[n].size());
            }
            c->interfaces.push_back(libusb_interface{c->alts[n].data(), static_cast<int>(c->alts[n].size())});
        }
        c->config.bLength = 9;
        c->config.bDescriptorType = LIBUSB_DT_CONFIG;
        c->config.bNumInterfaces = static_cast<std::uint8_t>(c->interfaces.size());
        c->config.bConfigurationValue = 1;
        // Set after the loop, because `interfaces` may reallocate while it grows.
        c->config.interface = c->interfaces.data();
        c->config.extra = c->configExtra.empty() ? nullptr : c->configExtra.data();
        c->config.extra_length = static_cast<int>(c->configExtra.size());
        return c;
    }

    // The caller must hold mutex_; the notification wakes waitFor(), which checks the log again.
    void record(Entry e)
    {
        log_.push_back(std::move(e));
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<Entry> log_;
    bool refuseContext_ = false;
    int contexts_ = 0;
    // Descriptors handed out and not yet freed, found by the pointer the transport was given.
    std::map<libusb_config_descriptor*, std::unique_ptr<Config>> configs_;
    int openHandles_ = 0;
};

} // namespace FakeDfu
