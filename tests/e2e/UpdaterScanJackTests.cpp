// The firmware updater's device search over RtMidi on JACK: pedal-sim plays
// a Ruvenna, a Parrow and a Tindle left in its recovery loader.

#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "Updater/DeviceScanner.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A virtual input port of a client of ours, counting what reaches it.
struct OwnPort {
    // A port that cannot be opened leaves `in` null instead of throwing, so the test has to check
    // `in` before it relies on `received`.
    explicit OwnPort(const std::string& client)
    {
        try {
            in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, client, 100);
            // RtMidi drops SysEx unless told otherwise; it is let through here so that an identity
            // request would be counted, while timing and active sensing stay filtered out.
            in->ignoreTypes(false, true, true);
            // Set before the port opens, so no early message goes uncounted. The callback keeps
            // `this`, so the object must stay at its address.
            in->setCallback(
                [](double, std::vector<unsigned char>*, void* user) { ++static_cast<OwnPort*>(user)->received; }, this);
            in->openVirtualPort(client + " Input");
        } catch (const RtMidiError&) {
            in.reset();
        }
    }
    ~OwnPort()
    {
        // The callback writes to `received`, which is destroyed before `in`, so it has to be
        // cancelled here, ahead of the members' destruction.
        if (in) {
            in->cancelCallback();
            in->closePort();
        }
    }
    std::unique_ptr<RtMidiIn> in;
    // Atomic because RtMidi runs the callback on a thread of its own while the test reads the
    // count.
    std::atomic<int> received{0};
};

std::string textOf(const std::vector<std::uint8_t>& esn) { return {esn.begin(), esn.end()}; }

TEST(UpdaterScanOnJack, FindsThePedalsWithSerialsVersionsAndTheRecoveryLoadersModel)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // Serial numbers of this process's own.
    const int a = (getpid() >> 7) & 0x7F;
    // Process 4660 (0x1234) gives a = 0x24 and b = 0x34, so the Ruvenna's serial becomes
    // 130424340101.
    const int b = getpid() & 0x7F;
    char ruvenna[32], parrow[32], tindle[32];
    std::snprintf(ruvenna, sizeof ruvenna, "1304%02X%02X0101", a, b);
    std::snprintf(parrow, sizeof parrow, "1201%02X%02X02020202", a, b);
    std::snprintf(tindle, sizeof tindle, "1302%02X%02X0303", a, b);
    e2e::SimProcess sim({"--dsp=0412", std::string("Ruvenna:00:0105:") + ruvenna,
                         std::string("Parrow:00:0200:") + parrow, "--boot", std::string("Tindle:00:0107:") + tindle});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    // Both ports exist before the scanner starts, so its first round can already meet them.
    OwnPort engine("Orvel");
    OwnPort updater("Orvel Updater");
    ASSERT_TRUE(engine.in && updater.in);

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    Updater::DeviceScanner scanner;
    scanner.startDemon();

    auto find = [](const std::vector<std::shared_ptr<Updater::DeviceInfo>>& list, const char* serial) {
        for (const auto& d : list)
            if (textOf(d->esn) == serial)
                return d;
        return std::shared_ptr<Updater::DeviceInfo>();
    };
    std::vector<std::shared_ptr<Updater::DeviceInfo>> listed;
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < end) {
        listed = scanner.doScan(1);
        const auto t = scanner.deviceCopy(tindle);
        const auto r = scanner.deviceCopy(ruvenna);
        // Being listed is not enough: the Tindle's type and the Ruvenna's DSP version are awaited
        // too. When the time runs out the loop just ends, and the checks below report what is
        // lacking.
        if (find(listed, ruvenna) && find(listed, parrow) && find(listed, tindle) && t && t->type == DC::Tindle && r &&
            r->dspVersion[0] != 0)
            break;
        ASSERT_TRUE(scanner.waitForRounds(1, 60s));
    }
    scanner.killDemon();

    const auto r = scanner.deviceCopy(ruvenna);
    const auto p = scanner.deviceCopy(parrow);
    const auto t = scanner.deviceCopy(tindle);
    ASSERT_TRUE(r && p && t) << sim.output();
    EXPECT_EQ(r->type, DC::Ruvenna);
    EXPECT_EQ(std::string({r->versionMajor, '.', r->versionMinorTens, r->versionMinorUnits}), "1.05");
    // The digits of --dsp=0412 are held as characters, not as numbers.
    EXPECT_EQ(r->dspVersion, (std::array<std::uint8_t, 4>{'0', '4', '1', '2'}));
    EXPECT_EQ(p->type, DC::Parrow);
    EXPECT_EQ(std::string({p->versionMajor, '.', p->versionMinorTens, p->versionMinorUnits}), "2.00");
    EXPECT_EQ(t->type, DC::Tindle);
    // This differs from the 1302 that the Tindle's serial starts with.
    EXPECT_EQ(t->getFidPid2Bytes(), 0x1341);
    EXPECT_EQ(std::string({t->versionMajor, '.', t->versionMinorTens, t->versionMinorUnits}), "1.07");
    for (const auto* serial : {ruvenna, parrow, tindle})
        EXPECT_TRUE(find(listed, serial)) << serial;
    // Our own ports, the engine's and the updater's, are never asked.
    EXPECT_EQ(engine.received.load(), 0);
    EXPECT_EQ(updater.received.load(), 0);
}

} // namespace
