#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "Updater/Network.h"
#include "tests/Core/TestSupport/UpdaterFixtures.h"
#include "tests/Support/FirmwareServer.h"

#include <benchmark/benchmark.h>

namespace {

// A firmware lookup of the Cendral JQ against the local test server, with a
// cold cache: the index, a 1 MiB application image and a 256 KiB DSP image.
// The updater window offers the update once this answer is in; the lookup
// should stay well under the second the user waits for the device screen.
void BM_FirmwareLookupOfAReleaseWithColdCache(benchmark::State& state)
{
    using namespace UpdaterFixtures;
    FirmwareTest::FirmwareServer server;
    if (!server.listening()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    auto folders = std::make_shared<Folders>();
    auto http = std::make_shared<GoogleHTTPClient>();
    Platform::ScopedServices services([&](PlatformServices& s) {
        s.folders = folders;
        s.http = http;
    });
    const std::string key = FirmwareTest::derivedKeys({{"CendralJQ", 0x180001}}).at(0);
    server.put("CendralJQ." + key + "/idx2.2.ini",
               indexSection(0x1801, "2.31", server.url() + "/f", {"jq_fwu.syx", "jq_fwd.syx"}));
    server.put("f/jq_fwu.syx", firmwareImage(2, 31, false, 1 << 20));
    server.put("f/jq_fwd.syx", firmwareImage(1, 5, false, 256 << 10));
    Updater::Network::startNetwork();
    Updater::Network::setServerPath(server.url());

    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folders->root() + "/cache");
        state.ResumeTiming();
        auto version = Updater::Network::getVersion(0x1801);
        if (!version || version->toString() != "2.31") {
            state.SkipWithError("the lookup found no release");
            break;
        }
        benchmark::DoNotOptimize(version);
    }
    Updater::Network::setServerPath("");
}
BENCHMARK(BM_FirmwareLookupOfAReleaseWithColdCache)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
