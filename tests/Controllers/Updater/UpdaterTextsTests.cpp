// The updater window's tables: alert texts, the install button's looks, the
// display states, the device list's rows, model pictures and small texts.

#include "Controllers/Updater/UpdaterTexts.h"
#include "Updater/DeviceInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace UpdaterUI;

TEST(UpdaterAlertTexts, EachKindSaysItsTextsAndShowsItsButtons)
{
    struct Case {
        UpdaterAlertTypes kind;
        const char* title;
        const char* description;
        const char* explanation;
        bool close;
        bool cancel;
        const char* closeTitle;
    };
    const Case cases[] = {
        {UpdaterAlertTypes::anotherInstanceIsRunning, "INFORMATION", "ANOTHER COPY OF ORVEL IS ALREADY RUNNING.",
         "THIS INSTANCE WILL BE CLOSED.", true, false, "CLOSE APPLICATION"},
        {UpdaterAlertTypes::orvelIsRunning, "INFORMATION", "ORVEL APPLICATION IS RUNNING.", "ORVEL WILL BE CLOSED.",
         true, false, "CLOSE APPLICATION"},
        {UpdaterAlertTypes::incmpatibleFirmware, "ATTENTION", "FIRMWARE FILE IS NOT COMPATIBLE WITH DEVICE TYPE.",
         "Would you like to continue?", true, true, "CONTINUE"},
        {UpdaterAlertTypes::incmpatibleFirmwareDevelop, "ATTENTION",
         "FIRMWARE FILE IS NOT COMPATIBLE WITH DEVICE TYPE.", "Please try with a correct firmware file.", false, true,
         "CLOSE"},
        {UpdaterAlertTypes::midiChain, "RECONNECT PEDALS",
         "To update this pedal, please disconnect other pedals connected via 5-pin DIN MIDI.", "", true, false,
         "CLOSE"},
        {UpdaterAlertTypes::invalidConnection, "RECONNECT PEDAL",
         "Please disconnect MIDI cables and connect to computer via USB for firmware updates.", "", true, false,
         "CLOSE"},
    };
    for (const auto& c : cases) {
        const auto d = description(c.kind, "orVel");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->title, c.title);
        EXPECT_EQ(d->description, c.description);
        EXPECT_EQ(d->explanation, c.explanation);
        EXPECT_TRUE(d->showExplanation);
        EXPECT_EQ(d->showCloseButton, c.close) << c.title;
        EXPECT_EQ(d->showCancelButton, c.cancel) << c.title;
        EXPECT_EQ(d->closeButtonTitle, c.closeTitle);
        EXPECT_EQ(d->cancelButtonTitle, "CANCEL");
    }
    // An empty payload leaves two blanks in a row.
    EXPECT_EQ(description(UpdaterAlertTypes::anotherInstanceIsRunning, "")->description,
              "ANOTHER COPY OF  IS ALREADY RUNNING.");
    EXPECT_EQ(alertKindFor(ConnectionAlertType::chain), UpdaterAlertTypes::midiChain);
    EXPECT_EQ(alertKindFor(ConnectionAlertType::unsupported), UpdaterAlertTypes::invalidConnection);
}

TEST(UpdaterLooks, StatesInstallButtonBadgeAndRackPictures)
{
    EXPECT_EQ(displayStateFor(0), DisplayState::searching);
    EXPECT_EQ(displayStateFor(1), DisplayState::searching);
    EXPECT_EQ(displayStateFor(6), DisplayState::bootProgress);
    EXPECT_EQ(displayStateFor(8), DisplayState::error);
    EXPECT_FALSE(displayStateFor(9));
    EXPECT_FALSE(displayStateFor(-1));

    struct Look {
        int code;
        bool secondary;
        double alpha;
        const char* text;
        bool secondaryText;
        bool accentLatest;
    };
    const Look looks[] = {
        {0, false, 0.4, "INSTALL UPDATE", false, false}, {1, true, 0.4, "LATEST INSTALLED", true, false},
        {2, false, 1.0, "INSTALL UPDATE", false, true},  {3, true, 1.0, "REINSTALL UPDATE", true, false},
        {5, true, 1.0, "REINSTALL UPDATE", true, false}, {-1, true, 0.4, "REINSTALL UPDATE", true, false},
    };
    for (const auto& l : looks) {
        const auto look = installButtonLook(l.code);
        EXPECT_EQ(look.secondaryBackground, l.secondary) << l.code;
        EXPECT_DOUBLE_EQ(look.alpha, l.alpha) << l.code;
        EXPECT_EQ(look.text, l.text) << l.code;
        EXPECT_EQ(look.secondaryText, l.secondaryText) << l.code;
        EXPECT_EQ(look.latestInAccent, l.accentLatest) << l.code;
    }

    EXPECT_FALSE(badgeShown(0, true));
    EXPECT_FALSE(badgeShown(1, false));
    EXPECT_TRUE(badgeShown(1, true));
    EXPECT_TRUE(isEuroRack(0x1501));
    EXPECT_TRUE(isEuroRack(0x1502));
    EXPECT_FALSE(isEuroRack(0x1503));
    EXPECT_FALSE(isEuroRack(0xFFFF));
}

TEST(UpdaterTexts, BootCodeProgressIsTruncatedAndMinusOneSaysNothing)
{
    EXPECT_FALSE(dfuProgressText(-1.0f));
    const std::pair<float, const char*> cases[] = {{0.0f, "Firmware loading 0%"},
                                                   {0.5f, "Firmware loading 50%"},
                                                   {0.999f, "Firmware loading 99%"},
                                                   {1.0f, "Firmware loading 100%"}};
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(dfuProgressText(progress), text) << progress;
}

TEST(UpdaterTexts, PicturesLocalFilesDebugLineAndSplash)
{
    EXPECT_EQ(deviceImageName(0x1906), "Zephyl");
    EXPECT_EQ(deviceImageName(0x1907), "Zephyl");
    EXPECT_EQ(deviceImageName(0x1503), "1503");
    EXPECT_EQ(deviceImageName(0x1341), "");
    EXPECT_EQ(deviceImageName(0xFFFF), "");

    EXPECT_TRUE(isLocalFirmwareName("/a/b/a.syx"));
    EXPECT_TRUE(isLocalFirmwareName("x.dfu"));
    EXPECT_FALSE(isLocalFirmwareName("/a/FW.DFU"));
    EXPECT_FALSE(isLocalFirmwareName("/a/b.txt"));
    EXPECT_FALSE(isLocalFirmwareName("/a/syx"));
    EXPECT_FALSE(isLocalFirmwareName("/a/.syx"));

    EXPECT_EQ(debugIndicator(false, true), "");
    EXPECT_EQ(debugIndicator(true, false), "Debug Mode: Prod Server");
    EXPECT_EQ(debugIndicator(true, true), "Debug Mode: Debug Server");

    SplashVersion splash;
    EXPECT_EQ(splash.version, "Updater v0.14.17.0");
    splash.setVersion("9");
    splash.loaded(std::string("1.2"), std::nullopt);
    EXPECT_EQ(splash.version, "Updater V.9");
    splash.loaded(std::string("1.2"), std::string("345"));
    EXPECT_EQ(splash.version, "Updater v1.2.345");
}

TEST(UpdaterDeviceRows, TheSharedRecoveryLoaderIsNamedByItsTypeAndOthersKeepTheirCode)
{
    struct Case {
        std::uint8_t family;
        std::uint8_t product;
        DC::DeviceType type;
        const char* name;
        std::uint16_t code;
    };
    const Case cases[] = {
        {0x13, 0x41, DC::Tindle, "Tindle", 0x1302}, {0x13, 0x41, DC::Gallowby, "Gallowby", 0x1301},
        {0x13, 0x41, DC::None, "", 0x1341},         {0x13, 0x44, DC::Ruvenna, "", 0x1344},
        {0x13, 0x03, DC::Osmuth, "Osmuth", 0x1303},
    };
    for (const auto& c : cases) {
        Updater::DeviceInfo device(nullptr);
        device.family = c.family;
        device.product = c.product;
        device.type = c.type;
        device.isChained = c.product == 0x03;
        const auto row = listRow(device);
        EXPECT_EQ(row.name, c.name) << std::hex << c.code;
        EXPECT_EQ(row.fidpid, c.code);
        EXPECT_EQ(row.isChained, device.isChained);
    }
}

} // namespace
