// The main window as the application builds it, on the engine over a JACK
// server of the test's own against a simulated pedal: the slots the engine
// announces as read are rows of the pedal presets list in the first frame the
// window paints after the announcement. A byte-opcode pedal announces its
// list twenty slots at a time, from slot 0 (the simulator holds the later
// slots' answers, so the next batch cannot come first); a JSON-protocol pedal
// announces it whole, once read.

#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "e2e/MainWindowJackSupport.h"

#include "EventCenter/Events.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

#include <QEvent>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Watches the window's frames: at the first one after an announcement of
// slots it notes what the list shows, as that frame paints it.
class FirstFrameAfterAnnouncement : public QObject {
public:
    FirstFrameAfterAnnouncement(e2e::MainWindowOnJack& app, PedalPresetsViewController* list) : app_(app), list_(list)
    {
        app.window->installEventFilter(this);
        // Subscribed after the list's own core half, whose delivery on the
        // main thread comes first.
        subscription_ = DC::Events::subscribe<DC::Events::EventName::PresetListUpdate>(
            app.manager->eventBus,
            [this](const DC::Events::RecordOf<DC::Events::EventName::PresetListUpdate>& record) {
                // The pedal's: the only one.
                if (!record.device || record.presets.empty() || announced_)
                    return;
                announced_.emplace();
                for (const auto& [slot, preset] : record.presets)
                    if (preset)
                        (*announced_)[slot] = preset->getName();
            },
            DC::Events::Delivery::MainThread);
    }
    ~FirstFrameAfterAnnouncement() override
    {
        if (app_.window)
            app_.window->removeEventFilter(this);
    }

    // The slots the first announcement carried, by number, with their names.
    const std::optional<std::map<int, std::string>>& announced() const { return announced_; }
    // What the first frame after it showed: by row in view, the slot and the name.
    const std::optional<std::vector<std::pair<int, QString>>>& shown() const { return shown_; }
    // The rows that fit in the list's view, at that frame.
    int rowsInView() const { return rowsInView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && announced_ && !shown_) {
            // The frame paints the widgets as they stand now.
            shown_.emplace();
            auto* table = list_->tableView();
            const int height = table->viewport()->height();
            for (int row = 0; row < table->numberOfRows(); ++row) {
                if (table->rowViewportPosition(row) < 0 || table->rowViewportPosition(row) >= height)
                    continue;
                ++rowsInView_;
                auto* cell = qobject_cast<PedalPresetTableCellView*>(table->viewAtRow(row));
                if (!cell || !cell->isVisible() || !cell->model())
                    shown_->emplace_back(-1, QString());
                else
                    shown_->emplace_back(cell->model()->presetNumber, cell->nameTextView()->textField()->text());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    e2e::MainWindowOnJack& app_;
    PedalPresetsViewController* list_;
    DC::Events::Subscription subscription_;
    std::optional<std::map<int, std::string>> announced_;
    std::optional<std::vector<std::pair<int, QString>>> shown_;
    int rowsInView_ = 0;
};

struct Pedal {
    const char* name;
    std::vector<std::string> simOptions;
    std::string pedal;
    std::uint16_t fidpid;
    // The slots of the first announcement, 0 to firstSlots - 1.
    int firstSlots;
    // The slots of the whole list.
    int allSlots;
};

// The test's name says which.
void PrintTo(const Pedal& pedal, std::ostream* out) { *out << pedal.name; }

class RowsOnJack : public ::testing::TestWithParam<Pedal> {};

TEST_P(RowsOnJack, TheRowsOfAnAnnouncedReadShowInTheNextFrame)
{
    const Pedal& pedal = GetParam();
    scene3d::ensureApplication();
    std::optional<e2e::PrivateJackServer> jack;
    jack.emplace();
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(*jack);
    {
        // Watched from before the pedal is found, so that no announcement goes unseen.
        std::unique_ptr<FirstFrameAfterAnnouncement> watch;
        PedalPresetsViewController* list = nullptr;
        e2e::MainWindowOnJack app(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack), pedal.simOptions, pedal.pedal,
                                  pedal.fidpid, [&](e2e::MainWindowOnJack& opened) {
                                      list = opened.screen<PedalPresetsViewController>();
                                      if (list)
                                          watch = std::make_unique<FirstFrameAfterAnnouncement>(opened, list);
                                  });
        // Gone before the window and the engine, whichever way the test ends.
        const struct Unwatch {
            std::unique_ptr<FirstFrameAfterAnnouncement>& watch;
            ~Unwatch() { watch.reset(); }
        } unwatch{watch};
        ASSERT_TRUE(list && list->adapter() && watch);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        auto& frames = *watch;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.window.get()));
        ASSERT_TRUE(app.pumpUntil([&] { return frames.shown().has_value(); }))
            << "no frame after an announcement of slots; announced "
            << (frames.announced() ? frames.announced()->size() : 0) << "\n"
            << app.listState(list->adapter()->getPresetList().size(), list->adapter()->getLoadingState());

        // The first slots read, from slot 0.
        const auto& announced = *frames.announced();
        ASSERT_EQ(static_cast<int>(announced.size()), pedal.firstSlots);
        EXPECT_EQ(announced.begin()->first, 0);
        EXPECT_EQ(announced.rbegin()->first, pedal.firstSlots - 1);
        EXPECT_EQ(static_cast<int>(app.device->getPresetList().size()), pedal.firstSlots)
            << "a later slot was read before the frame";

        // Every row in view shows its slot, in order from the first, with its name.
        const auto& shown = *frames.shown();
        ASSERT_FALSE(shown.empty()) << "the frame showed no row";
        EXPECT_GE(static_cast<int>(shown.size()), std::min(pedal.firstSlots, frames.rowsInView()));
        for (std::size_t row = 0; row < shown.size() && static_cast<int>(row) < pedal.firstSlots; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(shown[row].first, static_cast<int>(row));
            const auto found = announced.find(static_cast<int>(row));
            ASSERT_NE(found, announced.end());
            EXPECT_EQ(shown[row].second.toStdString(), found->second);
        }
        EXPECT_TRUE(scene3d::saveScreen(list->grab().toImage(),
                                        QStringLiteral("rows-at-their-read-") + QString::fromLatin1(pedal.name)));

        // The held answers go: the rest of the list follows.
        if (pedal.firstSlots < pedal.allSlots) {
            ASSERT_TRUE(app.sim.writeLine("release"));
            ASSERT_TRUE(app.pumpUntilTrace([](const std::string& text) {
                return text.find("released ") != std::string::npos;
            })) << app.sim.output();
        }
        PedalPresetsAdapter* adapter = list->adapter();
        ASSERT_TRUE(app.pumpUntil([&] {
            return !adapter->getLoadingState() && static_cast<int>(adapter->getPresetList().size()) == pedal.allSlots;
        })) << app.listState(adapter->getPresetList().size(), adapter->getLoadingState());
    }
    jack.reset();
}

INSTANTIATE_TEST_SUITE_P(Pedals, RowsOnJack,
                         ::testing::Values(Pedal{"Parrow", {"--hold-slots=20"}, "Parrow:00:0300", 0x1201, 20, 200},
                                           Pedal{"Osmuth", {"--stateful"}, "Osmuth:00:0500", 0x1303, 300, 300}),
                         [](const ::testing::TestParamInfo<Pedal>& info) { return std::string(info.param.name); });

} // namespace
