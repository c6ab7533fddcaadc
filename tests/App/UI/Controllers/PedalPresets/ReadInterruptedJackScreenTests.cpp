// The main window as the application builds it, on the engine over a JACK
// server of the test's own against a stateful simulated pedal: the pedal is
// unplugged while READ reads its slots, and the pedal presets list says why
// the read stopped, beside the slots it had read.

#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "e2e/MainWindowJackSupport.h"

#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

QString titleOf(AlertMenuViewController* sheet)
{
    auto* label = sheet ? sheet->findChild<QLabel*>(QStringLiteral("title")) : nullptr;
    return label ? label->text() : QString();
}

TEST(ReadOnJack, APedalUnpluggedDuringAReadIsNamedAsTheCause)
{
    scene3d::ensureApplication();
    std::optional<e2e::PrivateJackServer> jack;
    jack.emplace();
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(*jack);
    {
        e2e::MainWindowOnJack app(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack), {"--stateful"}, "Osmuth:00:0500",
                                  0x1303);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.window.get()));
        auto* right = app.screen<RightPedalPanelViewController>();
        auto* list = app.screen<PedalPresetsViewController>();
        ASSERT_TRUE(right && list && list->adapter());
        PedalPresetsAdapter* adapter = list->adapter();
        ASSERT_TRUE(app.pumpUntil([&] {
            return right->readButton()->isEnabled() && !adapter->getLoadingState() &&
                   adapter->getPresetList().size() == 300;
        })) << "the slots were not listed: "
            << app.listState(adapter->getPresetList().size(), adapter->getLoadingState());

        // READ, confirmed: the list empties and waits for the pedal's slots;
        // meanwhile the pedal goes.
        static_cast<OrvelButton*>(right->readButton())->click();
        const auto sheet = [&]() -> AlertMenuViewController* {
            const auto shown = app.controller->shownAlerts();
            return shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.back());
        };
        ASSERT_TRUE(app.pumpUntil([&] { return sheet() && titleOf(sheet()) == QStringLiteral("CONFIRMATION"); }))
            << "no confirmation";
        sheet()->confirmButton()->click();
        std::vector<std::pair<std::size_t, bool>> seen;
        ASSERT_TRUE(app.pumpUntil([&] {
            const auto listed = adapter->getPresetList().size();
            if (seen.empty() || seen.back() != std::pair{listed, adapter->getLoadingState()})
                seen.emplace_back(listed, adapter->getLoadingState());
            return adapter->getLoadingState() && listed < 300;
        })) << "the read was not seen under way: "
            << ::testing::PrintToString(seen)
            << app.listState(adapter->getPresetList().size(), adapter->getLoadingState());
        app.sim.stop();

        // In place of the spinner the list says why the read stopped: in the
        // row after the slots read so far, or alone while none was.
        const QString cause = QString::fromLatin1(PedalPresetsInterractor::kReadInterruptedText);
        EXPECT_EQ(cause, QStringLiteral("Read failed: the pedal was disconnected"));
        QWidget* said = nullptr;
        const auto textOf = [](QWidget* view) {
            if (auto* label = qobject_cast<QLabel*>(view))
                return label->text();
            auto* field = qobject_cast<OrvelTextField*>(view);
            return field ? field->text() : QString();
        };
        ASSERT_TRUE(app.pumpUntil([&] {
            said = nullptr;
            if (adapter->getPresetList().empty()) {
                if (list->readFailureText()->isVisible() && !list->loaderOverlay()->isVisible() &&
                    !list->placeholderText()->isVisible())
                    said = list->readFailureText();
            } else {
                // The last row comes into view, where its cell is made.
                list->tableView()->scrollToBottom();
                const int rows = list->tableView()->numberOfRows();
                auto* loader = qobject_cast<PedalLoaderCellView*>(list->tableView()->viewAtRow(rows - 1));
                if (loader && !loader->spinner()->isAnimating())
                    said = loader->progressLabel();
            }
            return said && textOf(said) == cause;
        })) << "the list did not say why the read stopped; slots "
            << adapter->getPresetList().size() << ", loading " << adapter->getLoadingState() << ", text \""
            << (said ? textOf(said).toStdString() : std::string("none")) << "\"";
        EXPECT_TRUE(said->isVisible());
        // Whole: on one line or wrapped at its words, inside its box.
        const QRect needed =
            QFontMetrics(said->font())
                .boundingRect(QRect(0, 0, said->width(), 1000), Qt::AlignCenter | Qt::TextWordWrap, textOf(said));
        EXPECT_LE(needed.width(), said->width()) << "the message is cut: " << needed.width() << " of " << said->width();
        EXPECT_LE(needed.height(), said->height())
            << "the message is cut: " << needed.height() << " of " << said->height();
        const QRect box(said->mapTo(list, QPoint(0, 0)), said->size());
        EXPECT_TRUE(list->rect().contains(box)) << "the message leaves the list";
        EXPECT_TRUE(scene3d::saveScreen(app.window->grab().toImage(), QStringLiteral("read-interrupted-jack")));
        EXPECT_TRUE(scene3d::saveScreen(list->grab().toImage(), QStringLiteral("read-interrupted-jack-list")));
    }
    jack.reset();
}

} // namespace
