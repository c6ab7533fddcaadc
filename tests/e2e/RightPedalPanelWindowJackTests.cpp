// The right pedal panel in the real main window on the real engine against
// pedal-sim over JACK: the device strip and the settings of a Parrow, its
// display mode set from the panel, READ and WRITE through their confirmation
// sheets, and the panel once the pedal has gone; with two Osmuths, the panel
// while the updater is open, once the current one went meanwhile, once the
// last tab is closed and once a pedal is plugged back.

#include "MainWindowJackSupport.h"

#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "Models/PedalPreset.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "PedalPresetsJackSupport.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"
#include "UI/Window/MainWindowController.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Version.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Seams/WindowHost.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr int kParrowSlots = 200;

// The slot numbers the pedal was asked for (full or short images) in `text`
// from `from` on.
std::set<int> askedSlots(const std::string& text, std::size_t from)
{
    static const std::regex request(R"(in: F0 00 01 55 12 01 (63|67) ([0-9A-F]{2}) ([0-9A-F]{2}))");
    std::set<int> slots;
    const std::string rest = text.substr(std::min(from, text.size()));
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), request); it != std::sregex_iterator(); ++it)
        slots.insert(std::stoi((*it)[2].str(), nullptr, 16) * 128 + std::stoi((*it)[3].str(), nullptr, 16));
    return slots;
}

AlertMenuViewController* shownAlert(MainWindowController* controller)
{
    const auto shown = controller->shownAlerts();
    return shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.back());
}

// Answers every lookup with 9.90 on the asking thread: newer than every pedal here.
class NewerRepository : public Updater::FirmwareRepository {
public:
    NewerRepository() : FirmwareRepository(Options{{}, {}, false, false}) {}
    void getVersion(int, Callback callback) override
    {
        auto latest = std::make_shared<Updater::Version>();
        latest->appRevision.major = 9;
        latest->appRevision.minor = 90;
        if (callback)
            callback(latest);
    }
};

// What the panel shows of its pedal: the strip, the UPDATE row and the
// three buttons, as one line a failure prints.
struct PanelLook {
    QString name;
    QString esn;
    bool dot = false;
    bool updateOffered = false;
    bool badge = false;
    bool read = false;
    bool backup = false;

    bool operator==(const PanelLook&) const = default;
};

PanelLook lookOf(RightPedalPanelViewController* panel)
{
    DeviceInfoTopPanel* strip = panel->deviceInfoTopPanel();
    DeviceSettingsView* settings = panel->deviceSettingsView();
    auto* row = settings->findChild<UpdateRowView*>();
    return {strip->deviceName(),
            settings->esnField().valueField->fullText(),
            !strip->indicatorDeviceView()->isHidden(),
            row && !row->isHidden() && !settings->updateField().valueField->isHidden() && settings->isUpdateActive(),
            !strip->badgeView()->isHidden(),
            panel->readButton()->isEnabled(),
            panel->createBackupButton()->isEnabled()};
}

std::ostream& operator<<(std::ostream& out, const PanelLook& look)
{
    return out << look.name.toStdString() << " esn " << look.esn.toStdString() << (look.dot ? " dot" : "")
               << (look.updateOffered ? " UPDATE" : "") << (look.badge ? " badge" : "") << (look.read ? " READ" : "")
               << (look.backup ? " BACKUP" : "");
}

PanelLook connectedLook(const std::string& name, const std::string& serial)
{
    return {QString::fromStdString(name), QString::fromStdString(serial), true, true, true, true, true};
}

const PanelLook kNoPedalLook{QStringLiteral("NO PEDAL"), QStringLiteral("-")};

bool listed(PedalPresetsAdapter* adapter)
{
    return !adapter->getLoadingState() && adapter->getPresetList().size() == static_cast<std::size_t>(kParrowSlots);
}

TEST(RightPedalPanelInTheWindow, ShowsAParrowReadsAndWritesItAndDimsWhenItGoes)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    e2e::MainWindowOnJack app(backend, {"--trace"}, "Parrow:03:0190", 0x1201);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
    auto* panel = app.screen<RightPedalPanelViewController>();
    ASSERT_TRUE(panel);
    PedalPresetsAdapter* adapter = e2e::pedalPresetsAdapterOf(panel);
    ASSERT_TRUE(adapter);
    DeviceInfoTopPanel* strip = panel->deviceInfoTopPanel();

    // The strip: the pedal's name and the green dot.
    ASSERT_TRUE(app.pumpUntil([&] { return strip->deviceName().toStdString() == app.device->getName(); }));
    EXPECT_FALSE(strip->indicatorDeviceView()->isHidden());
    ASSERT_TRUE(app.pumpUntil([&] { return listed(adapter); })) << "the slots were not listed";

    // SETTINGS: the block opens with the pedal's channel, ports, serial number and firmware, and its modes.
    e2e::clickWidget(strip->settingsChip());
    ASSERT_TRUE(app.pumpUntil(
        [&] { return panel->settingsHeight() == RightPedalPanelViewController::settingsOpenWithModesHeight; }));
    DeviceSettingsView* settings = panel->deviceSettingsView();
    const auto info = app.device->getConnectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(settings->chField().valueField->fullText().toStdString(), info->channel);
    EXPECT_EQ(settings->inField().valueField->fullText().toStdString(), info->inputPort);
    EXPECT_EQ(settings->outField().valueField->fullText().toStdString(), info->outputPort);
    EXPECT_EQ(settings->esnField().valueField->fullText().toStdString(), app.serial);
    EXPECT_EQ(settings->firmwareField().valueField->fullText(), QStringLiteral("1.90"));
    const ButtonArrayInfoObject* modes = settings->displayModeField();
    ASSERT_TRUE(modes);
    QStringList titles;
    for (const OrvelButton* button : modes->buttons)
        titles << button->text();
    EXPECT_EQ(titles, (QStringList{"BPM", "MS", "NAME"}));

    // NAME: the show-name button frames go to the pedal.
    std::size_t mark = app.sim.output().size();
    e2e::clickWidget(modes->buttons.at(2));
    EXPECT_TRUE(app.pumpUntilTrace([&](const std::string& text) {
        return text.find(" 30 53 ", mark) != std::string::npos;
    })) << app.sim.output().substr(mark);

    // READ: the sheet; confirmed, READ is off while every slot is asked for, then back.
    auto* read = static_cast<PedalPresetsReadAsker*>(panel)->readButton();
    e2e::clickWidget(read);
    ASSERT_TRUE(app.pumpUntil([&] { return shownAlert(app.controller) != nullptr; })) << "no read sheet";
    EXPECT_FALSE(read->isEnabled());
    mark = app.sim.output().size();
    e2e::clickWidget(shownAlert(app.controller)->confirmButton());
    EXPECT_FALSE(read->isEnabled());
    EXPECT_DOUBLE_EQ(viewAlpha(read), RightPedalPanelViewController::disabledAlpha);
    EXPECT_TRUE(app.pumpUntilTrace([&](const std::string& text) {
        return askedSlots(text, mark).size() == static_cast<std::size_t>(kParrowSlots);
    })) << "slots asked: "
        << askedSlots(app.sim.output(), mark).size();
    EXPECT_TRUE(app.pumpUntil([&] { return read->isEnabled() && viewAlpha(read) == 1.0; })) << "READ did not come back";
    ASSERT_TRUE(app.pumpUntil([&] { return listed(adapter); }));

    // A slot renamed on the engine turns WRITE on; WRITE, confirmed, writes that slot.
    auto* write = static_cast<PedalPresetsWriteAsker*>(panel)->writeButton();
    EXPECT_FALSE(write->isEnabled());
    const auto renamed = app.device->getPresetList().at(5);
    ASSERT_TRUE(renamed);
    renamed->setName("CLEAN", true);
    renamed->setIsChanged(true, "e2e");
    app.device->currentPresetRename(renamed);
    ASSERT_TRUE(app.pumpUntil([&] { return write->isEnabled() && viewAlpha(write) == 1.0; })) << "WRITE stayed off";
    e2e::clickWidget(write);
    ASSERT_TRUE(app.pumpUntil([&] { return shownAlert(app.controller) != nullptr; })) << "no write sheet";
    mark = app.sim.output().size();
    e2e::clickWidget(shownAlert(app.controller)->confirmButton());
    EXPECT_TRUE(app.pumpUntilTrace([&](const std::string& text) {
        return text.find("in: F0 00 01 55 12 01 62 00 05 ", mark) != std::string::npos;
    })) << "slot 5 was not written";
    // The pedal's acknowledgement takes the change off the slot.
    EXPECT_TRUE(app.pumpUntil([&] { return !renamed->getIsChanged(); })) << "the write was not acknowledged";

    // A later READ lists the pedal's own slot 5 again: the written name.
    e2e::clickWidget(read);
    ASSERT_TRUE(app.pumpUntil([&] { return shownAlert(app.controller) != nullptr; }));
    e2e::clickWidget(shownAlert(app.controller)->confirmButton());
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto slots = app.device->getPresetList();
        const auto again = slots.find(5);
        return again != slots.end() && again->second && again->second != renamed && listed(adapter) &&
               adapter->getPresetList().at(5)->presetName.value_or(QString()) == QStringLiteral("CLEAN");
    })) << "slot 5 was not read back";

    // The pedal goes: the three buttons dim, the dot hides.
    app.sim.stop();
    EXPECT_TRUE(app.pumpUntil([&] {
        return viewAlpha(read) == RightPedalPanelViewController::disabledAlpha &&
               viewAlpha(write) == RightPedalPanelViewController::disabledAlpha &&
               viewAlpha(panel->createBackupButton()) == RightPedalPanelViewController::disabledAlpha;
    })) << "the buttons stayed on";
    EXPECT_FALSE(read->isEnabled());
    EXPECT_FALSE(panel->createBackupButton()->isEnabled());
    EXPECT_TRUE(strip->indicatorDeviceView()->isHidden());
    EXPECT_EQ(strip->deviceName().toStdString(), app.device->getName());
}

// While the updater is open discovery lets go of every pedal: the panel shows
// no pedal, not the one it was opened for. The current pedal unplugged
// meanwhile, the other one is shown once the updater closes; its tab closed
// too, no pedal; the first plugged back, that one.
TEST(RightPedalPanelInTheWindow, ShowsNoPedalWhileThereIsNoCurrentOneAndThePedalThatIsCurrentAgain)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    Updater::FirmwareRepository::setInstance(std::make_shared<NewerRepository>());
    struct RepositoryReset {
        ~RepositoryReset() { Updater::FirmwareRepository::setInstance(nullptr); }
    } repositoryReset;
    e2e::MainWindowOnJack app(backend, {}, "Osmuth:00:0500", 0x1303);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
    auto* panel = app.screen<RightPedalPanelViewController>();
    ASSERT_TRUE(panel);
    const std::string first = app.serial;
    const std::string osmuth = app.device->getName();
    EXPECT_TRUE(app.pumpUntil([&] { return lookOf(panel) == connectedLook(osmuth, first); })) << lookOf(panel);

    const std::string second = e2e::windowSerialFor(0x1303, "3E");
    auto other = std::make_unique<e2e::SimProcess>(std::vector<std::string>{"Osmuth:00:0500:" + second});
    ASSERT_TRUE(other->waitReady(15s)) << other->output();
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto device = app.manager->getDevice(second);
        return device && device->getState() == DeviceConnectionState::Connected;
    })) << app.discoveryReport();
    EXPECT_EQ(app.manager->getCurrentDevice(), app.device);

    // SETTINGS, then UPDATE opens the updater: the pedals are let go of.
    e2e::clickWidget(panel->deviceInfoTopPanel()->settingsChip());
    ASSERT_TRUE(app.pumpUntil([&] {
        return panel->settingsHeight() == RightPedalPanelViewController::settingsOpenHeight &&
               !panel->deviceSettingsView()->isHidden();
    }));
    auto* row = panel->deviceSettingsView()->findChild<UpdateRowView*>();
    ASSERT_TRUE(row);
    e2e::clickWidget(row);
    UpdaterWindow* updater = nullptr;
    ASSERT_TRUE(app.pumpUntil([&] {
        updater = app.controller->findChild<UpdaterWindow*>();
        return updater && updater->viewModel() && !app.manager->getCurrentDevice();
    })) << "the updater did not open";
    EXPECT_TRUE(app.pumpUntil([&] { return lookOf(panel) == kNoPedalLook; })) << lookOf(panel);

    // The current pedal goes while the updater is open; closed, the other one is found and shown.
    app.sim.stop();
    updater->closeButton()->click();
    EXPECT_TRUE(app.pumpUntil([&] { return lookOf(panel) == connectedLook(osmuth, second); }, 180s))
        << lookOf(panel) << "\n"
        << app.discoveryReport();
    const auto shown = app.manager->getCurrentDevice();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getSerialNumber(), second);

    // Its tab closed, there is no pedal.
    app.manager->removeDeviceFromList(shown, nullptr);
    EXPECT_TRUE(app.pumpUntil([&] { return lookOf(panel) == kNoPedalLook; })) << lookOf(panel);

    // The first pedal plugged back is made current and shown.
    e2e::SimProcess back({"Osmuth:00:0500:" + first});
    ASSERT_TRUE(back.waitReady(15s)) << back.output();
    EXPECT_TRUE(app.pumpUntil([&] { return lookOf(panel) == connectedLook(osmuth, first); }, 180s))
        << lookOf(panel) << "\n"
        << app.discoveryReport();
    other.reset();
}

} // namespace
