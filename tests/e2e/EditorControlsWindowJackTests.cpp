// The editor's lists, buttons, toggles and impulse-response controls in the
// real main window, on the real engine against one tracing stateful pedal-sim
// of an Osmuth and a Cendral JQ over JACK: on the Osmuth a list shows the
// value its preset will write, a value chosen from a list's menu and a
// button's flip reach the pedal's state; on the Cendral JQ
// the P1 toggle shows the badges and a badge click assigns the knob on the
// pedal, the impulse selector opens its channel's choice window and the IR
// button the manager.

#include "EditorWindowJackSupport.h"
#include "Editor/EditorModel.h"
#include "Models/DCPreset.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Controllers/EditorPanel/EditorControls/ButtonControl/ButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorTabView.h"
#include "UI/Controllers/EditorPanel/EditorControls/IRButton/IRButton.h"
#include "UI/Controllers/EditorPanel/EditorControls/ImpulseSelectorControl/ImpulseSelectorControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"
#include "Editor/CendralJQEditor.h"
#include "UI/Controllers/EditorPanel/EditorControls/ToggleButtons/ToggleButtons.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "Models/PresetEngine.h"

#include <QLabel>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::click;
using e2e::pumpUntil;

class EditorControlsInTheWindow : public e2e::EditorWindowTest {
protected:
    // Opens the list's menu and chooses the first row `pick` accepts; the key chosen, or -1.
    int choose(DropDownControlView* list, const std::function<bool(const QString& title, int key)>& pick)
    {
        click(list->mainContainer);
        EXPECT_TRUE(list->dropdownOpened());
        DropDownMenu* menu = list->menu();
        if (!menu)
            return -1;
        const QList<int> keys = list->values.keys();
        for (EditorDropDownMenuItem* row : menu->rows()) {
            const int key = row->value < keys.size() ? keys[row->value] : -1;
            if (pick(row->linkedChoice.title, key)) {
                row->button()->click();
                return key;
            }
        }
        return -1;
    }

    template <typename T>
    T* captioned(const QString& caption, const std::function<QLabel*(T*)>& label)
    {
        return shown<T>([&](T* view) { return label(view)->text() == caption; }, caption.toUtf8().constData());
    }
};

TEST_F(EditorControlsInTheWindow, AnOsmuthsListAndButtonAndACendralJQsAssignmentAndImpulseWindows)
{
    const std::string osmuth = e2e::uniqueSerial("2F", false);
    const std::string cendral = e2e::uniqueSerial("30", false);
    start({"--stateful", "--trace", "Osmuth:00:0500:" + osmuth, "Cendral JQ:00:0500:" + cendral});
    if (HasFatalFailure() || IsSkipped())
        return;

    // ---- the Osmuth: a list's value and a button's flip
    showPedal(osmuth);
    if (HasFatalFailure())
        return;
    // The simulated pedal's presets have no "Amp Disable": the list shows what
    // the preset will write, "normal".
    auto* ampDisable =
        captioned<DropDownControlView>(QStringLiteral("AMP DISABLE"), [](auto* view) { return view->name; });
    ASSERT_TRUE(ampDisable);
    // The pedal's current preset as read from it: a preset object comes first,
    // its document once the slot's answer is in.
    ASSERT_TRUE(pumpUntil([&] {
        const auto current = device->getCurrentPreset();
        return current && !current->getJsonParameters().empty();
    }));
    EXPECT_NE(device->getCurrentPreset()->getJsonParameters().find(R"("Amp Disable":"normal")"), std::string::npos)
        << device->getCurrentPreset()->getJsonParameters();
    EXPECT_TRUE(pumpUntil([&] {
        return ampDisable->mainContainer->middleText.compare("normal", Qt::CaseInsensitive) == 0;
    })) << ampDisable->mainContainer->middleText.toStdString();

    auto* cab = captioned<DropDownControlView>(QStringLiteral("CAB"), [](auto* view) { return view->name; });
    ASSERT_TRUE(cab);
    const QString shownBefore = cab->mainContainer->middleText;
    std::size_t since = sim->output().size();
    const int key = choose(cab, [&](const QString& title, int) { return title != shownBefore; });
    ASSERT_GE(key, 0) << "no other value in the menu";
    const std::string cabLine = e2e::lineAfter(*sim, since, "set Cab ");
    EXPECT_FALSE(cabLine.empty()) << "the chosen value did not reach the pedal\n" << e2e::stateLines(*sim);
    EXPECT_TRUE(pumpUntil([&] { return !cab->dropdownOpened() && cab->mainContainer->middleText != shownBefore; }))
        << cab->mainContainer->middleText.toStdString();

    auto* bypass = shown<ButtonControl>(
        [](ButtonControl* view) { return view->model() && view->model()->controlId == "Bypass"; }, "Bypass button");
    ASSERT_TRUE(bypass);
    const bool wasOn = bypass->value;
    since = sim->output().size();
    click(bypass->buttonBackground);
    const std::string bypassLine = e2e::lineAfter(*sim, since, "set Bypass ");
    EXPECT_EQ(bypassLine, wasOn ? "set Bypass false" : "set Bypass true") << e2e::stateLines(*sim);
    EXPECT_TRUE(pumpUntil([&] { return bypass->value != wasOn; }));

    // ---- the Cendral JQ: P1 assignment by a badge
    showPedal(cendral);
    if (HasFatalFailure())
        return;
    auto* assign =
        shown<ToggleButtons>([](ToggleButtons* view) { return view->leftLabel->text() == "P1"; }, "P1/P2 toggle");
    ASSERT_TRUE(assign);
    // An assignment goes into the preset of the current slot: the pedal's
    // presets are read first.
    ASSERT_TRUE(pumpUntil([&] { return device->mStorageState.load() == DC::DeviceStorageState::LOADED; }, 120s))
        << "the Cendral JQ's presets were not read";
    const auto model = editor()->model()->model();
    click(assign->leftButton);
    EXPECT_EQ(model->currentState.load(), Editor::State::AssignP1);
    auto* knob = shown<RadialSliderControlView>(
        [](RadialSliderControlView* view) {
            return view->model() && view->model()->getIsAssignable() && view->assignContainer->isVisible();
        },
        "badge");
    ASSERT_TRUE(knob);
    for (auto* view : editor()->findChildren<RadialSliderControlView*>()) {
        if (view->isVisible() && view->model() && !view->model()->getIsAssignable()) {
            EXPECT_FALSE(view->assignContainer->isVisible()) << view->name->text().toStdString();
        }
    }
    since = sim->output().size();
    click(knob->assignContainer);
    const std::string assigned =
        e2e::lineAfter(*sim, since, "set " + knob->model()->controlId.left(3).toStdString() + "Param1 ");
    EXPECT_FALSE(assigned.empty()) << "the assignment did not reach the pedal\n" << e2e::stateLines(*sim);
    EXPECT_TRUE(pumpUntil([&] {
        return model->currentState.load() == Editor::State::Normal && !knob->assignContainer->isVisible() &&
               !assign->leftButton->checked && assign->leftButton->opacity < 0.5;
    })) << "the badges stayed, or the toggle stayed lit";
    EXPECT_TRUE(pumpUntil([&] { return knob->assignTag->text() == "(P1)"; })) << knob->assignTag->text().toStdString();

    // ---- the Cendral JQ: the first channel's impulse machine, its selector and the manager
    auto* type = captioned<DropDownControlView>(QStringLiteral("EFFECT TYPE"), [](auto* view) { return view->name; });
    ASSERT_TRUE(type);
    since = sim->output().size();
    ASSERT_GE(
        choose(type, [](const QString& title, int) { return title.compare("IMPULSE", Qt::CaseInsensitive) == 0; }), 0)
        << "no impulse machine in the menu";
    EXPECT_FALSE(e2e::lineAfter(*sim, since, "set [1]TYPE ").empty()) << e2e::stateLines(*sim);
    auto* effectTab = shown<EditorTabView>([](EditorTabView* tab) { return tab->name() == "EFFECT"; }, "EFFECT tab");
    ASSERT_TRUE(effectTab);
    click(effectTab);
    auto* selector = shown<ImpulseSelectorControl>([](ImpulseSelectorControl*) { return true; }, "impulse selector");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->channelIndex, 1);
    click(selector->buttonContainer);
    ImpulseWindow* choice = nullptr;
    EXPECT_TRUE(pumpUntil([&] {
        choice = window->findChild<ImpulseWindow*>();
        return choice && choice->isVisible();
    })) << "no impulse-response choice window";
    if (choice) {
        EXPECT_EQ(choice->getChannelIndex(), 1);
    }

    auto* manager = shown<IRButton>([](IRButton*) { return true; }, "IR MANAGER button");
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->irButton->text(), QStringLiteral("IR MANAGER"));
    click(manager->irButton);
    EXPECT_TRUE(pumpUntil([&] {
        auto* shownManager = window->findChild<IRManagerWindow*>();
        return shownManager && shownManager->isVisible();
    })) << "no impulse-response manager window";
}

// A Cendral JQ with DUAL ROUTING off: REVERB 2 is greyed, says what enables
// it and takes no click; a routing chosen on the DUAL/MIXER page enables it
// and its page shows. The routing turned off on the pedal, which reports it:
// the editor shows REVERB 1's page, and REVERB 2 is greyed again. So it is
// once more when the pedal, its routing on again, goes and comes back with
// the routing off.
TEST_F(EditorControlsInTheWindow, ACendralJQsReverbTwoFollowsItsRouting)
{
    const std::string serial = e2e::uniqueSerial("34", false);
    const std::vector<std::string> simArgs{"--stateful", "--trace", "--knob=DUAL=0", "Cendral JQ:00:0500:" + serial};
    start(simArgs);
    if (HasFatalFailure() || IsSkipped())
        return;
    showPedal(serial);
    if (HasFatalFailure())
        return;
    const auto pageButton = [&](const char* text) {
        return shown<RadioButtonControl>([&](RadioButtonControl* view) { return view->onText == text; }, text);
    };
    const QString hint = QString::fromLatin1(Editor::CendralJQLayout::reverb2Hint);
    QPointer<RadioButtonControl> reverb1 = pageButton("REVERB 1");
    QPointer<RadioButtonControl> reverb2 = pageButton("REVERB 2");
    ASSERT_TRUE(reverb1 && reverb2);
    // The pedal's routing is off.
    ASSERT_TRUE(pumpUntil([&] { return !reverb2->isEnabled; })) << "REVERB 2 was not greyed";
    EXPECT_EQ(reverb2->buttonBackground->toolTip(), hint);
    EXPECT_EQ(reverb2->buttonBackground->accessibleDescription(), hint);
    EXPECT_TRUE(reverb1->buttonBackground->toolTip().isEmpty());
    click(reverb2->buttonBackground);
    EXPECT_TRUE(reverb1->value);
    EXPECT_FALSE(reverb2->value);

    // DUAL/MIXER, DUAL ROUTING: PARALLEL. REVERB 2 is enabled and shows its page.
    auto* mixer = pageButton("DUAL/MIXER");
    ASSERT_TRUE(mixer);
    click(mixer->buttonBackground);
    auto* routing = shown<DropDownControlView>(
        [](DropDownControlView* view) { return view->name->text().trimmed().isEmpty(); }, "DUAL ROUTING list");
    ASSERT_TRUE(routing);
    std::size_t since = sim->output().size();
    ASSERT_GE(choose(routing, [](const QString& title, int) { return title == "PARALLEL"; }), 0)
        << "no PARALLEL routing in the list";
    EXPECT_EQ(e2e::lineAfter(*sim, since, "set DUAL "), "set DUAL \"PARALLEL\"") << e2e::stateLines(*sim);
    ASSERT_TRUE(pumpUntil([&] { return reverb2->isEnabled; }));
    EXPECT_TRUE(reverb2->buttonBackground->toolTip().isEmpty());
    click(reverb2->buttonBackground);
    ASSERT_TRUE(pumpUntil([&] { return reverb2->value && !reverb1->value; }));

    // The routing turned off on the pedal: REVERB 1's page, REVERB 2 greyed.
    ASSERT_TRUE(sim->signal(SIGUSR1));
    EXPECT_TRUE(pumpUntil([&] { return !reverb2->isEnabled && reverb1->value && !reverb2->value; }))
        << "the editor did not follow the routing the pedal reported\n"
        << e2e::stateLines(*sim);
    EXPECT_EQ(reverb2->buttonBackground->toolTip(), hint);

    // PARALLEL again and REVERB 2's page; the pedal goes, and once the engine
    // has seen it go, comes back with its routing off.
    mixer = pageButton("DUAL/MIXER");
    ASSERT_TRUE(mixer);
    click(mixer->buttonBackground);
    routing = shown<DropDownControlView>(
        [](DropDownControlView* view) { return view->name->text().trimmed().isEmpty(); }, "DUAL ROUTING list");
    ASSERT_TRUE(routing);
    since = sim->output().size();
    ASSERT_GE(choose(routing, [](const QString& title, int) { return title == "PARALLEL"; }), 0);
    EXPECT_EQ(e2e::lineAfter(*sim, since, "set DUAL "), "set DUAL \"PARALLEL\"") << e2e::stateLines(*sim);
    ASSERT_TRUE(pumpUntil([&] { return reverb2->isEnabled; }));
    click(reverb2->buttonBackground);
    ASSERT_TRUE(pumpUntil([&] { return reverb2->value && !reverb1->value; }));
    sim.reset();
    ASSERT_TRUE(pumpUntil([&] { return !device->isHardwareConnected(); }, 90s)) << "the pedal's leaving was not seen";
    sim = std::make_unique<e2e::SimProcess>(simArgs);
    ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready again";
    EXPECT_TRUE(pumpUntil(
        [&] {
            if (!reverb1 || !reverb2) {
                reverb1 = pageButton("REVERB 1");
                reverb2 = pageButton("REVERB 2");
            }
            return reverb1 && reverb2 && !reverb2->isEnabled && reverb1->value && !reverb2->value;
        },
        90s))
        << "the editor did not follow the routing of the pedal plugged back\n"
        << e2e::stateLines(*sim);
    if (reverb2) {
        EXPECT_EQ(reverb2->buttonBackground->toolTip(), hint);
    }
}

// The Parrow's EFFECT TYPE lists its engines in the document's order; the
// pedal takes its own engine number for the selector (seven before the
// list's key, round twelve) and its working copy, read again after each
// change, comes back with the engine picked. The control, TIME's text (the
// time the knob's position stands for in the new engine's table) and the
// working copy (what SAVE stores: its engine and its "Type encoder")
// follow; undo gives the pedal back the engine it had before and redo the
// pick, and the strip's badge follows both.
TEST_F(EditorControlsInTheWindow, AParrowsEffectTypeReachesThePedalTheWorkingCopyAndTheHistory)
{
    const std::string parrow = e2e::uniqueSerial("31", true);
    start({"--stateful", "--trace", "Parrow:00:0300:" + parrow});
    if (HasFatalFailure() || IsSkipped())
        return;
    showPedal(parrow);
    if (HasFatalFailure())
        return;
    auto* type = captioned<DropDownControlView>(QStringLiteral("EFFECT TYPE"), [](auto* view) { return view->name; });
    ASSERT_TRUE(type);
    // The pedal's working copy is in: the history has its starting point.
    ASSERT_TRUE(pumpUntil([&] { return device->history().size() >= 1; })) << "no working copy read";
    ASSERT_TRUE(pumpUntil([&] { return type->mainContainer->middleText == "Reverse"; }))
        << type->mainContainer->middleText.toStdString();

    // TIME: the pedal's time, 500 ms, and the knob at its first position.
    auto* time = shown<RadialSliderControlView>(
        [](RadialSliderControlView* view) { return view->name->text() == "TIME"; }, "TIME knob");
    ASSERT_TRUE(time);
    ASSERT_TRUE(pumpUntil([&] { return time->valueText->text() == "500"; })) << time->valueText->text().toStdString();
    const std::int32_t pointer = time->value();

    // Each engine's table gives the knob's position its time: 60 ms at the
    // first in the 60 to 2500 ms table, 40 ms in the bucket engine's.
    struct Pick {
        const char* title;
        int key;
        int wire;
        const char* time;
    };
    for (const Pick pick : {Pick{"Digital", 9, 2, "60"}, Pick{"Ice", 1, 6, "60"}, Pick{"dBucket", 8, 1, "40"},
                            Pick{"Pattern", 11, 4, "60"}}) {
        SCOPED_TRACE(pick.title);
        const std::size_t since = sim->output().size();
        ASSERT_EQ(choose(type, [&](const QString& title, int) { return title == pick.title; }), pick.key);
        EXPECT_EQ(e2e::lineAfter(*sim, since, "param 19 "), "param 19 " + std::to_string(pick.wire))
            << e2e::stateLines(*sim);
        // The working copy is read again; the control keeps the pick.
        EXPECT_TRUE(pumpUntil([&] {
            const auto current = device->getCurrentPreset();
            return current && current->getJsonParameters().find("\"effect_type\":" + std::to_string(pick.key) + ",") !=
                                  std::string::npos;
        })) << (device->getCurrentPreset() ? device->getCurrentPreset()->getJsonParameters() : std::string());
        EXPECT_TRUE(pumpUntil([&] { return type->mainContainer->middleText == pick.title; }))
            << type->mainContainer->middleText.toStdString();
        // The time text follows the new table at once and stays there once
        // the working copy is read back; the pointer stays.
        EXPECT_TRUE(pumpUntil([&] { return time->valueText->text() == pick.time; }))
            << time->valueText->text().toStdString();
        EXPECT_EQ(time->value(), pointer);
    }
    const auto current = device->getCurrentPreset();
    ASSERT_TRUE(current);
    EXPECT_NE(current->getJsonParameters().find("\"Type encoder\":11"), std::string::npos)
        << current->getJsonParameters();

    // The strip's badge names the engine the pedal plays.
    auto* top = controller->findChild<PresetTopPanelViewController*>();
    ASSERT_TRUE(top);
    const auto badge = [&] { return top->engineView()->engineLabel()->stringValue(); };
    const auto letter = [](int key) {
        return QString::fromStdString(Engine::getEngine(key, DC::Parrow).letter).toUpper();
    };
    EXPECT_TRUE(pumpUntil([&] { return badge() == letter(11); })) << badge().toStdString();
    // Each letter the badge takes from here on, in order.
    QStringList letters;
    QObject::connect(top->engineView()->engineLabel(), &QLineEdit::textChanged,
                     [&letters](const QString& text) { letters << text; });
    // Once the badge has named the engine `wanted`, it names no other.
    const auto stays = [&letters](const QString& wanted) {
        const auto first = letters.indexOf(wanted);
        return first >= 0 && std::all_of(letters.begin() + first, letters.end(),
                                         [&](const QString& shown) { return shown == wanted; });
    };

    // Undo (the strip's button, as Ctrl+Z) goes back one step of the history:
    // the working copy (index 200) is written back with that step's engine,
    // in the image's numbering (byte 3); the control and the badge show it.
    const auto entries = device->history().entries();
    ASSERT_GE(entries.size(), 2u);
    std::string history;
    for (const auto& entry : entries)
        history += "[" + entry.name + " " + entry.stringValue + "]";
    EXPECT_EQ(entries.back().stringValue, "Pattern") << history;
    const auto& before = entries[entries.size() - 2];
    const std::string title = before.name.empty() ? std::string("Reverse") : before.stringValue;
    const std::map<std::string, int> keys{{"Reverse", 0}, {"Digital", 9}, {"Ice", 1}, {"dBucket", 8}};
    ASSERT_EQ(keys.count(title), 1u) << history;
    char engineByte[4];
    std::snprintf(engineByte, sizeof engineByte, "%02X ", keys.at(title));
    std::size_t since = sim->output().size();
    ASSERT_TRUE(pumpUntil([&] { return top->buttonPreviousPreset()->isEnabled(); }));
    letters.clear();
    click(top->buttonPreviousPreset());
    const std::string restored = e2e::lineAfter(*sim, since, "in: F0 00 01 55 12 01 62 01 48 ");
    EXPECT_EQ(restored.substr(0, 34), "in: F0 00 01 55 12 01 62 01 48 " + std::string(engineByte))
        << history << "\n"
        << e2e::stateLines(*sim);
    EXPECT_TRUE(pumpUntil([&] { return type->mainContainer->middleText == QString::fromStdString(title); }))
        << type->mainContainer->middleText.toStdString() << " " << history;
    EXPECT_TRUE(pumpUntil([&] { return badge() == letter(keys.at(title)); }))
        << badge().toStdString() << " after undoing to " << title;
    EXPECT_TRUE(stays(letter(keys.at(title)))) << letters.join(' ').toStdString() << " after undoing to " << title;

    // Redo (the strip's other button, as Ctrl+Shift+Z): Pattern again, on the
    // pedal, in the control and in the badge.
    since = sim->output().size();
    ASSERT_TRUE(pumpUntil([&] { return top->buttonNextPreset()->isEnabled(); }));
    letters.clear();
    click(top->buttonNextPreset());
    const std::string redone = e2e::lineAfter(*sim, since, "in: F0 00 01 55 12 01 62 01 48 ");
    EXPECT_EQ(redone.substr(0, 34), "in: F0 00 01 55 12 01 62 01 48 0B ") << e2e::stateLines(*sim);
    EXPECT_TRUE(pumpUntil([&] { return type->mainContainer->middleText == "Pattern"; }))
        << type->mainContainer->middleText.toStdString();
    EXPECT_TRUE(pumpUntil([&] { return badge() == letter(11); })) << badge().toStdString() << " after the redo";
    EXPECT_TRUE(stays(letter(11))) << letters.join(' ').toStdString() << " after the redo";
}

// A pedal that answers a parameter frame (its control change) and a read of
// its working copy a second late: its reports older than the user's last
// change do not take it back. A pick made before the first working copy is
// in is the history's first step after its starting point; a working copy
// asked for before the next pick, and the pick's own late echo, keep that
// pick. The history lists the user's picks only, and undo, before the last
// pick's echo is in, sends the engine from before them.
TEST_F(EditorControlsInTheWindow, ALatePedalsReportsTakeBackNoPickAndNoUndo)
{
    const std::string parrow = e2e::uniqueSerial("32", true);
    start({"--stateful", "--trace", "--late-edits=1000", "Parrow:00:0300:" + parrow});
    if (HasFatalFailure() || IsSkipped())
        return;
    showPedal(parrow);
    if (HasFatalFailure())
        return;
    auto* type = captioned<DropDownControlView>(QStringLiteral("EFFECT TYPE"), [](auto* view) { return view->name; });
    ASSERT_TRUE(type);
    const auto engineShown = [&] {
        const auto cell = device->getCurrentStatePtr()->getParameterValue("19");
        return cell ? cell->load() : -1;
    };
    const auto historyText = [&] {
        std::string text;
        for (const auto& entry : device->history().entries()) {
            const auto snapshot = device->history().getParameters(entry.uuid);
            const auto engine = snapshot.find("19");
            text += "[" + entry.name + " " + entry.stringValue +
                    " 19=" + (engine == snapshot.end() ? std::string("-") : std::to_string(engine->second)) + "]";
        }
        return text;
    };
    // The history: its starting point with the engine it began with, then
    // one step, the last pick.
    const auto historyIs = [&](int startEngine, const std::string& last) {
        const auto entries = device->history().entries();
        if (entries.size() != 2 || !entries[0].name.empty() || entries[1].stringValue != last)
            return false;
        const auto snapshot = device->history().getParameters(entries[0].uuid);
        const auto engine = snapshot.find("19");
        return engine != snapshot.end() && engine->second == startEngine;
    };
    const std::string read = "in: F0 00 01 55 12 01 63 01 48";

    // Digital, most likely before the working copy is in (it takes a second).
    std::size_t since = sim->output().size();
    ASSERT_EQ(choose(type, [](const QString& title, int) { return title == "Digital"; }), 9);
    EXPECT_EQ(e2e::lineAfter(*sim, since, "param 19 "), "param 19 2") << e2e::stateLines(*sim);
    EXPECT_TRUE(pumpUntil([&] { return historyIs(0, "Digital"); }, 60s)) << historyText();

    // The working copy is asked for again once the echo is in; Ice is picked
    // before its answer comes.
    ASSERT_FALSE(e2e::lineAfter(*sim, since, read).empty()) << e2e::stateLines(*sim);
    since = sim->output().size();
    ASSERT_EQ(choose(type, [](const QString& title, int) { return title == "Ice"; }), 1);
    EXPECT_EQ(e2e::lineAfter(*sim, since, "param 19 "), "param 19 6");
    // The next read follows Ice's echo: the late working copy and the echo are in.
    ASSERT_FALSE(e2e::lineAfter(*sim, since, read).empty()) << e2e::stateLines(*sim);
    EXPECT_EQ(engineShown(), 1);
    EXPECT_TRUE(historyIs(0, "Ice")) << historyText();
    EXPECT_TRUE(pumpUntil([&] { return type->mainContainer->middleText == "Ice"; }))
        << type->mainContainer->middleText.toStdString();

    // Pattern, and undo before its echo comes: the working copy goes back
    // with the starting point's engine, and so it stays.
    since = sim->output().size();
    ASSERT_EQ(choose(type, [](const QString& title, int) { return title == "Pattern"; }), 11);
    EXPECT_EQ(e2e::lineAfter(*sim, since, "param 19 "), "param 19 4");
    ASSERT_TRUE(historyIs(0, "Pattern")) << historyText();
    device->selectPreviousHistory();
    const std::string restored = e2e::lineAfter(*sim, since, "in: F0 00 01 55 12 01 62 01 48 ");
    EXPECT_EQ(restored.substr(0, 34), "in: F0 00 01 55 12 01 62 01 48 00 ") << e2e::stateLines(*sim);
    EXPECT_EQ(engineShown(), 0);
    EXPECT_TRUE(historyIs(0, "Pattern")) << historyText();
    EXPECT_EQ(device->history().getSelectedHistoryIndex(), 0);
    EXPECT_TRUE(pumpUntil([&] { return type->mainContainer->middleText == "Reverse"; }))
        << type->mainContainer->middleText.toStdString();
}

} // namespace
