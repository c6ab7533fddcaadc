// CREATE BACKUP in the real main window on the real engine against a
// stateful pedal-sim over JACK: the sheet names and runs a whole-pedal backup
// into the store, a stopped one and one of a pedal that goes midway keep
// nothing, and the sheet says what happened.

#include "MainWindowJackSupport.h"

#include "BackupRecord/Backup.h"
#include "BackupManager/BackupManager.h"
#include "Json/RapidJson.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "PedalPresetsJackSupport.h"
#include "UI/Controllers/RightPedalPanel/CreateBackupViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include "JsonPedal.h"
#include "Models.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace std::chrono_literals;
using State = CreateBackupViewController::State;

// The index's records: id and name.
std::vector<std::pair<std::string, std::string>> indexRecords()
{
    const auto& store = BackupManager::shared();
    rapidjson::Document index;
    index.Parse(BackupManager::loadIndex(store.getIndexPath()).c_str());
    std::vector<std::pair<std::string, std::string>> records;
    if (index.IsObject())
        for (const auto& record : index.GetObject())
            if (record.value.IsObject() && record.value.HasMember("name") && record.value["name"].IsString())
                records.emplace_back(record.name.GetString(), record.value["name"].GetString());
    return records;
}

// The slot requests (GET of a preset) in the simulator's trace from `from` to `to`.
std::size_t slotRequests(const std::string& text, std::size_t from, std::size_t to)
{
    static const std::regex request(R"(in: F0 00 01 55 13 03 39 [0-9A-F]{2} 02 06 )");
    std::size_t found = 0;
    const std::string rest = text.substr(std::min(from, text.size()), to - std::min(from, to));
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), request); it != std::sregex_iterator(); ++it)
        ++found;
    return found;
}

class BackupInTheWindow {
public:
    explicit BackupInTheWindow(e2e::MainWindowOnJack& window) : app(window) {}

    // CREATE BACKUP, the name typed and Return: the running sheet.
    CreateBackupViewController* start(const QString& name)
    {
        auto* panel = app.screen<RightPedalPanelViewController>();
        e2e::clickWidget(panel->createBackupButton());
        CreateBackupViewController* sheet =
            qobject_cast<CreateBackupViewController*>(app.controller->createBackupController.data());
        if (!sheet)
            return nullptr;
        if (!app.pumpUntil([&] { return sheet->presentation()->progress() == 1.0; }))
            return nullptr;
        sheet->nameTextView()->insertPlainText(name);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(sheet->nameTextView(), &press);
        return sheet->state() == State::creating ? sheet : nullptr;
    }
    bool progressPast(CreateBackupViewController* sheet, int percent)
    {
        return app.pumpUntil([&] { return sheet->progressIndicator()->value() > percent; });
    }

    e2e::MainWindowOnJack& app;
};

TEST(CreateBackupInTheWindow, BacksUpTheWholePedalStopsOnRequestAndFailsWhenThePedalGoes)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    e2e::MainWindowOnJack app(backend, {"--stateful", "--trace"}, "Osmuth:00:0500", 0x1303);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
    auto* panel = app.screen<RightPedalPanelViewController>();
    ASSERT_TRUE(panel && e2e::pedalPresetsAdapterOf(panel));
    ASSERT_TRUE(app.pumpUntil([&] {
        return panel->createBackupButton()->isEnabled() && !e2e::pedalPresetsAdapterOf(panel)->getLoadingState() &&
               e2e::pedalPresetsAdapterOf(panel)->getPresetList().size() == 300;
    })) << "the slots were not listed (CREATE BACKUP "
        << (panel->createBackupButton()->isEnabled()                      ? "enabled"
            : panel->createBackupButton()->testAttribute(Qt::WA_Disabled) ? "disabled"
                                                                          : "disabled by a parent")
        << ", loading " << e2e::pedalPresetsAdapterOf(panel)->getLoadingState() << "): "
        << app.listState(e2e::pedalPresetsAdapterOf(panel)->getPresetList().size(),
                         e2e::pedalPresetsAdapterOf(panel)->getLoadingState());
    BackupInTheWindow backups(app);

    // "Before gig": the progress rises to "Done: 100%", then the sheet goes.
    CreateBackupViewController* sheet = backups.start(QStringLiteral("Before gig"));
    ASSERT_TRUE(sheet) << "the backup did not start";
    std::vector<int> values{sheet->progressIndicator()->value()};
    QString lastText;
    ASSERT_TRUE(app.pumpUntil([&] {
        if (sheet->progressIndicator()->value() != values.back())
            values.push_back(sheet->progressIndicator()->value());
        if (sheet->state() != State::closing)
            lastText = sheet->inProgressTextField()->text();
        return sheet->state() == State::closing && sheet->parentWidget() == nullptr;
    })) << "the sheet stayed; last: "
        << lastText.toStdString();
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_GT(values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(lastText, QStringLiteral("Done: 100%"));

    // The index lists it; its data file holds the slots but the two reserved ones, as the pedal sent them.
    const auto records = indexRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().second, "Before gig");
    auto stored = std::make_shared<Backup>("", "");
    stored->dataPath = BackupManager::shared().getStoragePath() + records.front().first + ".vbkd";
    ASSERT_TRUE(BackupManager::fillBackupData(stored)) << stored->dataPath;
    EXPECT_EQ(stored->data->presets.size(), 298u);
    EXPECT_FALSE(stored->data->presets.count(127));
    EXPECT_FALSE(stored->data->presets.count(255));
    const auto model = PedalSim::findModel("Osmuth");
    ASSERT_TRUE(model);
    const PedalSim::JsonPedalStore pedal(*model);
    for (const auto& [slot, text] : stored->data->presets)
        ASSERT_EQ(text, pedal.presetText(slot)) << "slot " << slot;

    // A second one stopped midway: the pedal is asked no more, the sheet goes, nothing is added.
    sheet = backups.start(QStringLiteral("Stopped"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(backups.progressPast(sheet, 10));
    e2e::clickWidget(sheet->cancelBackupButton());
    ASSERT_TRUE(app.pumpUntil([&] { return sheet->parentWidget() == nullptr; })) << "the stopped sheet stayed";
    // Two live writes fence the trace: whatever the backup sent came before
    // the first, and nothing asks for a slot between the two.
    const auto fence = [&](int value) {
        app.device->setParameterHardware("Drive", value);
        const std::string line = "set Drive " + std::to_string(value) + "\n";
        std::size_t at = std::string::npos;
        app.pumpUntilTrace([&](const std::string& text) { return (at = text.find(line)) != std::string::npos; });
        return at;
    };
    const std::size_t first = fence(41);
    const std::size_t second = fence(42);
    ASSERT_NE(first, std::string::npos) << "the first live write was not heard";
    ASSERT_NE(second, std::string::npos) << "the second live write was not heard";
    EXPECT_GT(slotRequests(app.sim.output(), 0, first), 0u);
    EXPECT_EQ(slotRequests(app.sim.output(), first, second), 0u) << "the stopped backup still asks";
    EXPECT_EQ(indexRecords().size(), 1u);

    // A third with the pedal gone midway: the sheet says so and keeps nothing.
    sheet = backups.start(QStringLiteral("Lost"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(backups.progressPast(sheet, 10));
    app.sim.stop();
    ASSERT_TRUE(app.pumpUntil([&] { return sheet->state() == State::failed; })) << "no failure shown";
    EXPECT_EQ(sheet->inProgressTextField()->text(), QStringLiteral("Backup failed: the pedal was disconnected"));
    EXPECT_FALSE(sheet->cancelButton()->isHidden());
    EXPECT_EQ(indexRecords().size(), 1u);
    e2e::clickWidget(sheet->cancelButton());
    EXPECT_TRUE(app.pumpUntil([&] { return app.controller->createBackupController.isNull(); }));
}

} // namespace
