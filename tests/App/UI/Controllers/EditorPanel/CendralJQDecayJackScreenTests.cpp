// The Cendral JQ's editor in the main window as the application builds it, at
// 1314 x 700, on the engine over a JACK server of the test's own against a
// stateful simulated Cendral JQ: each channel's decay knob reads the pedal's
// decay with its unit, milliseconds for the HALL and ROOM engines the pedal
// reports.

#include "App/UI/Controllers/CentralPedalPanel/3D/Scene3DSupport.h"
#include "e2e/MainWindowJackSupport.h"

#include "Editor/EditorModel.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

// The knob of the editor captioned `caption` whose control is filed as `id`.
RadialSliderControlView* knobOf(EditorView* editor, const QString& caption, const std::string& id)
{
    for (auto* view : editor->findChildren<RadialSliderControlView*>()) {
        const auto node = std::static_pointer_cast<Editor::Control>(view->model()->node());
        if (view->name->text() == caption && node && node->controlId == id)
            return view;
    }
    return nullptr;
}

TEST(CendralJQDecayOnJack, EachChannelsDecayReadsWithItsUnit)
{
    scene3d::ensureApplication();
    std::optional<e2e::PrivateJackServer> jack;
    jack.emplace();
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(*jack);
    {
        e2e::MainWindowOnJack app(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack), {"--stateful"},
                                  "Cendral JQ:00:0500", 0x1801);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        app.window->resize(1314, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.window.get()));
        auto* panel = app.screen<EditorPanelViewController>();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(app.pumpUntil([&] { return panel->currentEditor() != nullptr; })) << "no editor was shown";
        EditorView* editor = panel->currentEditor();

        // The simulated pedal reports HALL with 2900 on channel 1 and ROOM
        // with 2500 on channel 2.
        // The knob shows the number, its unit beneath.
        for (const auto& [id, number] : {std::pair{"[1]Decay", "2900"}, std::pair{"[2]Decay", "2500"}}) {
            SCOPED_TRACE(id);
            RadialSliderControlView* decay = knobOf(editor, QStringLiteral("DECAY"), id);
            ASSERT_TRUE(decay) << "no decay knob";
            EXPECT_TRUE(app.pumpUntil(
                [&] { return decay->valueText->text() == QLatin1String(number) && decay->postFix->text() == "ms"; },
                30s))
                << "\"" << decay->valueText->text().toStdString() << "\" \"" << decay->postFix->text().toStdString()
                << "\"";
        }
        RadialSliderControlView* shown = knobOf(editor, QStringLiteral("DECAY"), "[1]Decay");
        ASSERT_TRUE(shown && shown->isVisible()) << "channel 1's decay is not on the shown page";
        EXPECT_TRUE(scene3d::saveScreen(app.window->grab().toImage(), QStringLiteral("cendral-jq-decay-jack")));
        EXPECT_TRUE(scene3d::saveScreen(editor->grab().toImage(), QStringLiteral("cendral-jq-decay-jack-editor")));
    }
    jack.reset();
}

} // namespace
