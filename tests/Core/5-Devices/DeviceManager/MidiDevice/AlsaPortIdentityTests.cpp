// An ALSA port's identity, read over a fake /proc/asound tree: a pedal
// plugged back gets its sequencer client's number and name again, and only
// the USB device its card stands on tells it from the pedal before.

#include "DeviceManager/MidiDevice/AlsaPortIdentity.h"

#include "Core/TestSupport/AudioFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace Alsa = MidiIO::Alsa;

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Names the port list gives, as RtMidi writes them, and hands them out.
class NamedList final : public MidiIO::Port {
public:
    std::vector<std::string> names;
    unsigned getPortCount() override { return static_cast<unsigned>(names.size()); }
    std::string getPortName(unsigned index) override { return index < names.size() ? names[index] : std::string(); }
    bool openPort(unsigned, const std::string&) override { return false; }
    void closePort() override {}
    bool isPortOpen() const override { return false; }
    void setErrorCallback(MidiIO::ErrorCallback) override {}
};

} // namespace

TEST(AlsaPortIdentity, TheClientNumberEndsThePortsName)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Osmuth:Osmuth MIDI 1 24:0", 24},
        {"Midi Through:Midi Through Port-0 14:0", 14},
        {"Orvel:Orvel Input 128:1", 128},
        {"Osmuth MIDI 1", std::nullopt},
        {"Osmuth:Osmuth MIDI 1 x4:0", std::nullopt},
        {"Osmuth:Osmuth MIDI 1 24:", std::nullopt},
        {"Osmuth:Osmuth MIDI 1 24", std::nullopt},
        {"Osmuth:Osmuth MIDI 1 99999999:0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, client] : cases)
        EXPECT_EQ(Alsa::clientOfPortName(name), client) << name;
}

TEST(AlsaPortIdentity, ACardsUsbDeviceIsReadFromItsEntryAndNothingElse)
{
    AudioFixtures::TempFolder proc;
    ASSERT_FALSE(proc.path().empty());
    const std::filesystem::path root = proc.path();
    writeFile(root / "card1" / "usbbus", "001/005\n");
    writeFile(root / "card2" / "id", "PCH\n"); // on no USB device
    writeFile(root / "card3" / "usbbus", "not a device\n");
    writeFile(root / "card4" / "usbbus", std::string(1 << 20, '7')); // read no further than a device's length
    writeFile(root / "card5" / "usbbus", "003/127");
    EXPECT_EQ(Alsa::usbDeviceOfCard(1, root), "001/005");
    EXPECT_EQ(Alsa::usbDeviceOfCard(5, root), "003/127");
    for (const int card : {2, 3, 4, 9, -1})
        EXPECT_EQ(Alsa::usbDeviceOfCard(card, root), "") << card;
}

// Unplugged and plugged back: the client and the card keep their numbers,
// the USB device does not, and the identity follows it.
TEST(AlsaPortIdentity, APedalPluggedBackUnderItsOldNameHasAnotherIdentity)
{
    AudioFixtures::TempFolder proc;
    ASSERT_FALSE(proc.path().empty());
    const std::filesystem::path root = proc.path();
    const Alsa::CardOfClient cards = [](int client) { return client == 24 ? 1 : client == 20 ? 2 : -1; };
    const std::string port = "Osmuth:Osmuth MIDI 1 24:0";
    writeFile(root / "card1" / "usbbus", "001/005\n");
    writeFile(root / "card2" / "id", "PCH\n");
    const std::string before = Alsa::portIdentity(port, cards, root);
    EXPECT_EQ(before, "usb:001/005");
    EXPECT_EQ(Alsa::portIdentity(port, cards, root), before) << "the same plug, the same identity";

    writeFile(root / "card1" / "usbbus", "001/006\n");
    const std::string after = Alsa::portIdentity(port, cards, root);
    EXPECT_EQ(after, "usb:001/006");
    EXPECT_NE(after, before);

    // Where the name says it all: a program's own client, a card on no USB
    // device, a name without a client number.
    EXPECT_EQ(Alsa::portIdentity("Midi Through:Midi Through Port-0 14:0", cards, root), "");
    EXPECT_EQ(Alsa::portIdentity("Desk:Desk MIDI 20:0", cards, root), "");
    EXPECT_EQ(Alsa::portIdentity("Osmuth MIDI 1", cards, root), "");
}

// The list the scanner reads keeps its names and its count; without a
// sequencer (as on a machine with no sound devices) no port has an identity.
TEST(AlsaPortIdentity, TheListKeepsItsNamesWithOrWithoutASequencer)
{
    auto names = std::make_unique<NamedList>();
    names->names = {"Osmuth:Osmuth MIDI 1 24:0", "Parrow:Parrow MIDI 1 28:0"};
    const auto list = Alsa::withPortIdentities(std::move(names));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getPortCount(), 2u);
    EXPECT_EQ(list->getPortName(1), "Parrow:Parrow MIDI 1 28:0");
    if (!std::filesystem::exists("/dev/snd/seq")) {
        for (unsigned i = 0; i < 2; ++i) {
            EXPECT_EQ(list->getPortIdentity(i), "") << i;
        }
    }
    EXPECT_FALSE(Alsa::withPortIdentities(nullptr));
}
