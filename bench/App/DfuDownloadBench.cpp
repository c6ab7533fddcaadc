/*
 * Times a 1 MiB firmware download through the DFU code against an in-memory fake USB bus, then the
 * bare bus calls for the same traffic. The difference between the two results is the cost of the
 * download code itself. Both benchmarks build the same fixture, which installs the fake bus and
 * the timing for its lifetime. Each reads the bus's request log after an iteration and clears it
 * with the clock paused.
 */
#include "tests/Support/DfuFiles.h"
#include "tests/Support/FakeDfuBus.h"

#include "SystemLayer/dfu/libusb/dfu_main.h"
#include "SystemLayer/dfu/libusb/dfu_util.h"
#include "Updater/Timing.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t flashStart = 0x08000000;
constexpr std::size_t imageSize = 1 << 20;

// A DfuSe device with 1 MiB of 128 KiB pages, answering at once (poll time-outs of 0).
FakeDfu::DeviceSpec device()
{
    FakeDfu::DeviceSpec spec;
    spec.startInDfuMode = true;
    spec.dfuVersion = 0x011A;
    spec.transferSize = 2048;
    // 8 pages of 128 KiB make 1 MiB, so the image fills the region exactly. The hand-written erase
    // loop below repeats these numbers, and its block loop repeats the transfer size of 2048;
    // change them together.
    spec.regions = {{flashStart, 8, 128 * 1024, 'g'}};
    return spec;
}

// Member order matters: the bus is built first because the seam and the attached device use it,
// and it is released last.
struct Setup {
    std::shared_ptr<FakeDfu::Bus> bus = std::make_shared<FakeDfu::Bus>();
    dfu::ScopedUsbSeam seam{bus};
    Updater::ScopedTiming timing{[] {
        Updater::Timing t = Updater::Timing::current();
        t.waitScale = 0;
        return t;
    }()};
    FakeDfu::Device& target = bus->attach(device());
};

// The whole download of a 1 MiB DfuSe element: per 2048-byte block one address
// command and one data block with their status polls, and the 8 page erases.
void BM_DfuseDownloadOfOneMebibyte(benchmark::State& state)
{
    Setup setup;
    dfu::set_warning_sink([](const std::string&) {});
    DfuFiles::TempFile file(DfuFiles::dfuseFile({{0, {{flashStart, DfuFiles::counting(imageSize)}}}}));
    std::size_t requests = 0;
    for (auto _ : state) {
        if (dfu::dfu_main(file.path().c_str()) != 0) {
            state.SkipWithError("the download failed");
            break;
        }
        state.PauseTiming();
        // Read before the log is cleared, so the count covers one iteration and the log does not
        // grow over the run.
        requests = setup.bus->requests().size();
        setup.bus->clearLog();
        state.ResumeTiming();
    }
    // A failed download breaks out of the loop rather than returning, so the sink is reset on that
    // path too.
    dfu::set_warning_sink(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageSize));
    state.counters["requests"] = static_cast<double>(requests);
    // Inverting the rate gives seconds per request: elapsed time divided by requests times
    // iterations.
    state.counters["per_request"] = benchmark::Counter(
        static_cast<double>(requests), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DfuseDownloadOfOneMebibyte)->Unit(benchmark::kMillisecond);

// The same number of control requests made straight to the fake bus (each block's
// address command, data block and polls): the USB side the download is set against.
void BM_TheSameControlRequestsWithoutTheTransport(benchmark::State& state)
{
    Setup setup;
    libusb_context* context = nullptr;
    setup.bus->init(&context);
    libusb_device** list = nullptr;
    setup.bus->get_device_list(context, &list);
    libusb_device_handle* handle = nullptr;
    setup.bus->open(list[0], &handle);
    const DfuFiles::Bytes data = DfuFiles::counting(imageSize);
    std::size_t requests = 0;
    for (auto _ : state) {
        unsigned char status[6];
        auto poll = [&](int times) {
            for (int i = 0; i < times; ++i)
                setup.bus->control_transfer(handle, 0xA1, FakeDfu::GETSTATUS, 0, 0, status, 6, 5000);
        };
        // One iteration makes 8 × 3 requests for the erases and 512 × 5 for the blocks, 2584 in
        // all.
        for (std::uint32_t page = 0; page < 8; ++page) {
            unsigned char erase[5] = {0x41};
            const std::uint32_t address = flashStart + page * 128 * 1024;
            // The address follows the command byte in host order; on a little-endian machine page
            // 1, at 0x08020000, gives 41 00 00 02 08.
            std::memcpy(erase + 1, &address, 4);
            setup.bus->control_transfer(handle, 0x21, FakeDfu::DNLOAD, 0, 0, erase, 5, 5000);
            poll(2);
        }
        for (std::size_t p = 0; p < imageSize; p += 2048) {
            unsigned char command[5] = {0x21};
            const auto address = static_cast<std::uint32_t>(flashStart + p);
            std::memcpy(command + 1, &address, 4);
            setup.bus->control_transfer(handle, 0x21, FakeDfu::DNLOAD, 0, 0, command, 5, 5000);
            poll(2);
            // DfuSe counts data blocks from 2, so block 2 lands exactly at the address just set.
            setup.bus->control_transfer(handle, 0x21, FakeDfu::DNLOAD, 2, 0,
                                        const_cast<unsigned char*>(data.data() + p), 2048, 5000);
            poll(1);
        }
        state.PauseTiming();
        requests = setup.bus->requests().size();
        setup.bus->clearLog();
        state.ResumeTiming();
    }
    setup.bus->close(handle);
    setup.bus->free_device_list(list, 1);
    setup.bus->exit(context);
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["per_request"] = benchmark::Counter(
        static_cast<double>(requests), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TheSameControlRequestsWithoutTheTransport)->Unit(benchmark::kMillisecond);

} // namespace
