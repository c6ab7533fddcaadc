/*
 * Checks what a view model reports about a selected pedal and its newest release, using simulated
 * pedals on a scan hub and a repository whose answers a test can hold back. Scanning and lookups
 * finish on other threads, so a test waits on the recorded callbacks or polls a query until it
 * settles. Where the moment before an answer matters, the lookup is held first, which keeps that
 * interval open for as long as the expectations need. Smaller tests check the model codes and the
 * queries without a device.
 */
#include "ViewModelSupport.h"

#include "Updater/DeviceInfo.h"

#include <gtest/gtest.h>

using namespace Updater;
using namespace ViewModelTest;

TEST(UpdaterViewModel, APresentPedalIsListedSelectedAndLookedUp)
{
    VmRig rig;
    // Held before the view model exists, so the answer 1.10 cannot arrive before the checks for
    // "..." and 0 below.
    rig.repository->answerWith(release(1, 10));
    rig.repository->hold();
    // The pedal joins the hub once the callbacks are registered: the view
    // model's scan thread runs from its constructor on and could list and
    // select a pedal already there before the record hears of it.
    rig.pedal = UpdaterScan::pedal("Tivik", "0109");
    auto& vm = rig.open();
    rig.scan.hub->plug(rig.pedal);
    ASSERT_TRUE(rig.repository->waitLookups(1));
    EXPECT_TRUE(rig.record.waitFor([](const Recorder& r) {
        return r.models >= 1 && std::count(r.states.begin(), r.states.end(), 2) >= 2 && !r.lists.empty();
    }));
    EXPECT_EQ(vm.getState(), ViewState::DeviceInfo);
    EXPECT_EQ(vm.getName(), "Tivik");
    // Family 0x19 and product 0x04 joined in one code; the firmware "0109" reads as 1.09.
    EXPECT_EQ(vm.getDeviceType(), 0x1904);
    EXPECT_EQ(vm.getDeviceVersion(), "1.09");
    EXPECT_EQ(vm.getLatestVersion(), "...");
    EXPECT_EQ(vm.isUpdateAvailable(), 0);
    EXPECT_FALSE(vm.isRightPanelAvailable());
    // Once the scanner has given the record its plug-in.
    EXPECT_TRUE(rig.waitFor([&] { return vm.isLocalUpdateAvailable(); }));

    rig.repository->releaseHeld();
    EXPECT_TRUE(rig.waitFor([&] { return vm.getLatestVersion() == "1.10"; }));
    EXPECT_EQ(vm.isUpdateAvailable(), 2);
}

TEST(UpdaterViewModel, AvailabilityComparesVersionsAndBetaAndWaitsForAFreshLookup)
{
    // A finished lookup gives 2 for an update and 3 for none; a selection whose lookup is still
    // out gives 0 and 1 for the same two answers. A pedal at 0109 against release 1.10 goes 2,
    // then 0; one at 0110 goes 3, then 1. Firmware 9110 counts as the beta of 1.10: the final 1.10
    // is an update for it, the beta 1.10 is not.
    struct Case {
        const char* firmware;
        bool latestBeta;
        int afterLookup;
        int afterSelection;
    } cases[] = {
        {"0109", false, 2, 0},
        {"0110", false, 3, 1},
        {"9110", false, 2, 0},
        {"9110", true, 3, 1},
    };
    for (const auto& c : cases) {
        VmRig rig;
        rig.plug("Tivik", c.firmware);
        rig.repository->answerWith(release(1, 10, c.latestBeta));
        auto& vm = rig.openSelected();
        EXPECT_TRUE(rig.waitFor([&] { return vm.isUpdateAvailable() == c.afterLookup; })) << c.firmware;
        // The hold must precede the new selection, or its lookup could finish first and turn the
        // expected 0 or 1 back into 2 or 3.
        rig.repository->hold();
        vm.connectToDevice(0);
        EXPECT_EQ(vm.isUpdateAvailable(), c.afterSelection) << c.firmware;
        rig.repository->releaseHeld();
    }
}

TEST(UpdaterViewModel, WithoutADeviceTheQueriesSayNotConnected)
{
    VmRig rig;
    UpdaterSetup setup;
    setup.serialNumber = {'0', '0'};
    // Declared after the rig and the setup, so it is destroyed before the scanner and the setup it
    // points to.
    CoreViewModel vm(&setup, rig.scan.scanner.get());
    EXPECT_EQ(vm.getName(), "Not connected");
    EXPECT_EQ(vm.getDeviceType(), 0xFFFF);
    EXPECT_EQ(vm.getDeviceVersion(), "...");
    EXPECT_EQ(vm.getLatestVersion(), "...");
    EXPECT_FALSE(vm.isLocalUpdateAvailable());
    EXPECT_FALSE(vm.isDeviceChained(0));
    EXPECT_FALSE(vm.isConnectionUnsuported(-1));
    EXPECT_FALSE(vm.performUpdateToLatestVersion());
    EXPECT_EQ(vm.getState(), ViewState::Scan);
    // With no device there is nothing to compare a file with, so even a text file passes; with a
    // device selected such a file is refused.
    EXPECT_TRUE(vm.isCompatibleToCurrentDevice({"/any/file.txt"}));
    vm.close();
}

TEST(UpdaterViewModel, ModelCodesOfTheRecoveryLoaderFollowTheType)
{
    // Tindle and Gallowby share family 0x13 and product 0x41, so only the type can tell 0x1302
    // from 0x1301. For Tivik the code is simply family and product, 0x1904.
    struct Case {
        int family, product;
        DC::DeviceType type;
        std::uint16_t shown, looked;
    } cases[] = {
        {0x13, 0x41, DC::Tindle, 0x1302, 0x1302},
        {0x13, 0x41, DC::Gallowby, 0x1301, 0x1301},
        {0x13, 0x44, DC::Ruvenna, 0x1304, 0x1304},
        {0x19, 0x04, DC::Tivik, 0x1904, 0x1904},
    };
    for (const auto& c : cases) {
        DeviceInfo d(nullptr);
        d.family = static_cast<std::uint8_t>(c.family);
        d.product = static_cast<std::uint8_t>(c.product);
        d.type = c.type;
        EXPECT_EQ(displayModelCode(d), c.shown) << std::hex << c.family << c.product;
        EXPECT_EQ(lookupModelCode(d), c.looked);
        EXPECT_EQ(Mappers::updaterDevice(d).fidpid, c.shown);
    }
}

TEST(UpdaterViewModel, TheVersionTextCombinesADifferingDspVersion)
{
    // Firmware 0123 with DSP 0120 becomes "U123-D120", each without its leading zero; with no DSP
    // version the plain "1.05" form stays.
    struct Case {
        const char* firmware;
        const char* dsp;
        const char* text;
    } cases[] = {
        {"0123", "0120", "U123-D120"},
        {"0105", "", "1.05"},
    };
    for (const auto& c : cases) {
        VmRig rig;
        auto pedal = UpdaterScan::pedal("Ruvenna", c.firmware);
        auto config = pedal->config();
        config.dsp = c.dsp;
        // Set before the pedal is plugged, so the first scan already reads the DSP version.
        pedal->setConfig(config);
        rig.pedal = pedal;
        rig.scan.hub->plug(pedal);
        rig.repository->answerWith(release(1, 30));
        auto& vm = rig.openSelected();
        EXPECT_TRUE(rig.waitFor([&] { return vm.getDeviceVersion() == c.text; })) << vm.getDeviceVersion();
    }
}

// Two pedals answering on one pair of ports are chained: neither can be selected.
TEST(UpdaterViewModel, AChainedEntryIsNotSelected)
{
    VmRig rig;
    auto first = UpdaterScan::pedal("Tivik", "0105", false, {0x19, 0x04, 0x01, 0x02, 0x03, 0x04});
    auto second = UpdaterScan::pedal("Tivik", "0105", false, {0x19, 0x04, 0x05, 0x06, 0x07, 0x08});
    rig.pedal = first;
    rig.scan.hub->plugInterface("Tivik MIDI 1", {first, second});
    // The scan runs until the entry is known to be chained before the view model opens; otherwise
    // the first pedal could be selected while it still seemed to be alone.
    rig.scan.scanner->startDemon();
    ASSERT_TRUE(rig.scan.waitFor([&] {
        const auto listed = rig.scan.device(*first);
        return listed && listed->online && listed->isChained;
    }));
    auto& vm = rig.open();
    // The index points at the chained entry although no device is selected, so an index of 0 alone
    // does not prove a selection.
    EXPECT_TRUE(rig.scan.waitFor([&] { return vm.selectedIndex() == 0 && vm.isDeviceChained(0); }));
    EXPECT_EQ(vm.selectedDevice(), nullptr);
    EXPECT_EQ(vm.getState(), ViewState::Scan);
    EXPECT_FALSE(vm.isConnectionUnsuported(0));
}

// The server choice is read at each re-check: a change empties the cache and
// shows nothing known until the next re-check looks it up on the other server.
TEST(UpdaterViewModel, ASwitchOfTheServerLooksTheVersionUpAgainThere)
{
    VmRig rig;
    rig.settings->setText(UpdaterSettings::serverKey, "https://release.test");
    rig.settings->setText(UpdaterSettings::debugServerKey, "https://debug.test");
    Network::startNetwork();
    // The server has to be set before the view model opens, because the first lookup already uses
    // it.
    Network::setServerPath("https://release.test");
    rig.plug("Tivik", "0109");
    rig.repository->answerWith(release(1, 10));
    auto& vm = rig.openSelected();
    EXPECT_EQ(rig.repository->serverOfLookup(0), "https://release.test");

    ModeControllerInfrastructure::setDebugModeEnabled(true);
    ModeControllerInfrastructure::setDebugServerEnabled(true);
    EXPECT_EQ(rig.settings->boolean(UpdaterSettings::debugModeKey), true);
    EXPECT_TRUE(rig.waitFor([&] { return vm.getLatestVersion() == "..." && vm.isUpdateAvailable() == 0; }));
    // Lookups are numbered from zero, so the count so far is the index of the next one: after a
    // single lookup, index 1 is the second.
    const auto before = rig.repository->lookups();
    ASSERT_TRUE(rig.repository->waitLookups(before + 1));
    EXPECT_EQ(rig.repository->serverOfLookup(before), "https://debug.test");
    EXPECT_TRUE(rig.waitFor([&] { return vm.getLatestVersion() == "1.10"; }));
}

TEST(UpdaterViewModel, AFailedLookupShowsTheErrorUntilReinstall)
{
    VmRig rig;
    rig.plug("Tivik", "0109");
    // The repository has no answer yet, so the lookup fails: "-" marks a failed lookup, "..." one
    // without a result so far.
    auto& vm = rig.open();
    ASSERT_TRUE(rig.record.waitForState(ViewState::Error));
    EXPECT_EQ(vm.getLatestVersion(), "-");

    rig.repository->answerWith(release(1, 10));
    // A later re-check mends the version by itself, but the error state stays until reinstall() is
    // called.
    EXPECT_TRUE(rig.waitFor([&] { return vm.getLatestVersion() == "1.10"; }));
    EXPECT_EQ(vm.isUpdateAvailable(), 2);
    EXPECT_EQ(vm.getState(), ViewState::Error);

    const auto from = rig.record.stateCount();
    vm.reinstall();
    EXPECT_TRUE(rig.record.waitFor([&](const Recorder& r) {
        // Only states recorded after the call count: a 0 must come first and a 2 somewhere behind
        // it, with others allowed between.
        const auto start = r.states.begin() + static_cast<std::ptrdiff_t>(std::min(from, r.states.size()));
        const auto scan = std::find(start, r.states.end(), 0);
        return scan != r.states.end() && std::find(scan, r.states.end(), 2) != r.states.end();
    }));
}
