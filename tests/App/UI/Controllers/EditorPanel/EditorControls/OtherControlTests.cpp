// The editor's on/off button, radio button, two-button toggle, impulse-response
// selector and manager button, bound through the real bridge to nodes whose
// hooks record what reaches them; offscreen.

#include "KnobControlsSupport.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/EditorPanel/EditorControls/AssignBadge.h"
#include "UI/Controllers/EditorPanel/EditorControls/ButtonControl/ButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/IRButton/IRButton.h"
#include "UI/Controllers/EditorPanel/EditorControls/ImpulseSelectorControl/ImpulseSelectorControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/ToggleButtons/ToggleButtons.h"
#include "UI/Controllers/EditorPanel/EditorImage.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QKeyEvent>
#include <QLabel>
#include <QEventLoop>
#include <QTimer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace knobtest;

namespace {

using RecordedButton = RecordedControl<Editor::Button, UIEditorButton>;
using RecordedRadio = RecordedControl<Editor::RadioButton, UIEditorRadioButton>;
using RecordedToggle = RecordedControl<Editor::ToggleButton, UIEditorToggleButton>;
using RecordedSelector = RecordedControl<Editor::ImpulseSelector, UIIRSelector>;

// Fixture for the button, radio and selector tests, and the base of the toggle and list fixtures.
// The application object and the main queue are base members, so they are built before any view
// and destroyed after the test's local views and the derived fixtures' own members.
class OtherControls : public ::testing::Test {
protected:
    // Builds a View from its nib, gives it the control's wrapper, sizes and shows it, then settles
    // the queue so the caller sees the bound look. The caller owns the result. The recorder should
    // be declared before the view, so that the view goes first. The checks are EXPECT because a
    // gtest ASSERT cannot be used in a function that returns a value.
    template <class View, class Recorded>
    std::unique_ptr<View> bind(Recorded& control, QSize size)
    {
        std::unique_ptr<View> view(NibLoadable::createFromNib<View>());
        EXPECT_TRUE(view) << View::nibName().toStdString();
        EXPECT_EQ(view->objectName(), View::nibName());
        view->setup(std::static_pointer_cast<UIEditorView>(control.wrapper));
        view->resize(size);
        view->show();
        settle(main);
        return view;
    }

    GuiApplicationScope app;
    TestMainQueue main;
};

// ---- on/off button

void dressButton(RecordedButton& button)
{
    // The on and off texts and colours all differ, so a check on any one of them tells which state
    // is drawn. The node is wrapped last, after these fields; callers set the inversion, name,
    // offset and tag before calling this.
    button.node->textOn = "ON";
    button.node->textOff = "OFF";
    button.node->onColor = {255, 200, 0, 255};
    button.node->offColor = {60, 60, 60, 255};
    button.node->textOnColor = {0, 0, 0, 255};
    button.node->textOffColor = {255, 255, 255, 200};
    button.wrapper = std::static_pointer_cast<UIEditorButton>(EditorBridge::wrap(button.node));
}

TEST_F(OtherControls, AButtonFlipsItsRawValueAndShowsItThroughItsInversion)
{
    // raw is the node's starting value, onFirst the look expected right after binding, and
    // sentByTwoClicks the raw values the node should receive, in order.
    struct Case {
        std::int32_t raw;
        bool inverted;
        bool onFirst;
        std::vector<std::int32_t> sentByTwoClicks;
    };
    // Any raw value but 0 counts as on, and the inversion swaps only the look. Raw 5 without
    // inversion shows ON, and two clicks send 0, then 1. Raw 1 with inversion shows OFF; the first
    // click sends 0, which now shows ON, and the second sends 1. Raw 0 with inversion shows ON and
    // sends 1 first.
    for (const auto& c : {Case{0, false, false, {1, 0}}, Case{5, false, true, {0, 1}}, Case{1, true, false, {0, 1}},
                          Case{0, true, true, {1, 0}}}) {
        RecordedButton button("Bypass", 0, 1, c.raw);
        button.node->isButtonInverted = c.inverted;
        dressButton(button);
        const auto view = bind<ButtonControl>(button, {60, 50});
        const QColor on = UIEditorView::colorConvert(button.node->onColor);
        const QColor off = UIEditorView::colorConvert(button.node->offColor);
        EXPECT_EQ(view->buttonBackground->fill, c.onFirst ? on : off) << c.raw << c.inverted;
        // The shadow belongs to the off look only: opacity 0 when on, 0.24 when off.
        EXPECT_DOUBLE_EQ(view->buttonBackground->shadowOpacity, c.onFirst ? 0 : 0.24);
        EXPECT_EQ(view->stateLabel->text(), c.onFirst ? "ON" : "OFF");
        // The handler is called directly and the look is checked with no settle between, so the
        // view must redraw within the click and not wait for the node to answer.
        view->onClick();
        EXPECT_EQ(view->buttonBackground->fill, c.onFirst ? off : on);
        EXPECT_EQ(view->stateLabel->text(), c.onFirst ? "OFF" : "ON");
        view->onClick();
        EXPECT_EQ(button.sent, c.sentByTwoClicks) << c.raw << c.inverted;
    }

    // A value from the node sets the look; a disabled node takes no click.
    RecordedButton button("Bypass", 0, 1, 0);
    dressButton(button);
    const auto view = bind<ButtonControl>(button, {60, 50});
    // The 5 lies above the range's end of 1 and must still read as on. Nothing is sent back to the
    // node for it, as the empty record further down confirms.
    button.wrapper->onValueChanged(5, 0, 1);
    EXPECT_EQ(view->stateLabel->text(), "ON");
    EXPECT_DOUBLE_EQ(viewAlpha(view->buttonBackground), 1) << "the state at binding is not applied";
    // The node's flag and the wrapper's notification are set together, since the click and the
    // dimmed look may depend on either. The face and the name both fade to 0.4.
    button.node->isEnabled = false;
    button.wrapper->onEnabledChanged(false);
    settle(main);
    click(view->buttonBackground);
    EXPECT_TRUE(button.sent.empty());
    EXPECT_DOUBLE_EQ(viewAlpha(view->buttonBackground), 0.4);
    EXPECT_DOUBLE_EQ(viewAlpha(view->nameLabel), 0.4);
    button.wrapper->onVisibilityChanged(false);
    settle(main);
    EXPECT_FALSE(view->isVisible());

    // Keyboard: the face clicks on Space.
    button.node->isEnabled = true;
    // Only the node's flag was raised again, with no onEnabledChanged, and the key press must
    // still get through. The last value from the node was 5, which is on, so this press sends 0.
    // sendEvent delivers straight to the face, so it needs neither focus nor a visible view.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(view->buttonBackground, &space);
    EXPECT_EQ(button.sent, (std::vector<std::int32_t>{0}));
    // TabFocus lets the keyboard reach the face without a mouse click moving the focus there.
    EXPECT_EQ(view->buttonBackground->focusPolicy(), Qt::TabFocus);
}

TEST_F(OtherControls, AButtonsNameAndTag)
{
    RecordedButton unnamed("Bypass", 0, 1, 0);
    // The name has to be empty before binding, because it is then that the view gives up the space
    // under the face. The face takes the full 50 of the view's height.
    unnamed.node->name.clear();
    dressButton(unnamed);
    const auto view = bind<ButtonControl>(unnamed, {60, 50});
    EXPECT_FALSE(view->bottomConstraintActive);
    EXPECT_EQ(view->buttonBackground->height(), 50);
    unnamed.node->name = "Later";
    struct Tag {
        std::int32_t tag;
        const char* text;
    };
    // The tag works as two bits: 1 is P1, and 3 is both parameters. Values outside that set, such
    // as 4 and -1, give an empty text. The last row returns to 1 to show that a blank tag can be
    // filled again.
    for (const auto& c : {Tag{3, "(P1/2)"}, Tag{4, ""}, Tag{-1, ""}, Tag{1, "(P1)"}}) {
        unnamed.node->assignTag = c.tag;
        // The texts are read right after this call with no settle, so the view must refresh the
        // tag and the name inside it. The name set above also arrives here, in capitals.
        unnamed.node->onSettingsChanged();
        EXPECT_EQ(view->assignTag->text(), QString::fromUtf8(c.text)) << c.tag;
    }
    EXPECT_EQ(view->nameLabel->text(), "LATER");
    EXPECT_FALSE(view->bottomConstraintActive) << "stays off";

    RecordedButton named("Boost", 0, 1, 0);
    // The offset is taken from the view's height when there is a name: 50 - 20 leaves a face 30
    // high.
    named.node->bottomOffset = 20;
    dressButton(named);
    const auto withName = bind<ButtonControl>(named, {60, 50});
    EXPECT_EQ(withName->buttonBackground->height(), 30);
    EXPECT_EQ(withName->nameLabel->text(), "BOOST");
}

TEST_F(OtherControls, AssignmentModesOfAButton)
{
    // badge is what the assignment badge shows, inProcess the parameter being assigned (0 for
    // none), and badgeSends what one click on the badge hands to the node.
    struct Case {
        bool assignable;
        std::int32_t tag;
        Editor::State mode;
        AssignType badge;
        int inProcess;
        std::vector<std::int32_t> badgeSends;
    };
    // The badge follows the node's tag while the click follows the mode. In the second row tag 1
    // shows First_dim although the mode is P2, and the click sends 2. An untagged control shows
    // LINK. A control that is not assignable ignores the mode altogether.
    for (const auto& c : std::vector<Case>{
             {false, 0, Editor::State::AssignP1, AssignType::Disable, 0, {}},
             {true, 1, Editor::State::AssignP2, AssignType::First_dim, 2, {2}},
             {true, 0, Editor::State::AssignP1, AssignType::LINK, 1, {1}},
             {true, 3, Editor::State::AssignP1, AssignType::First_and_second_dim, 1, {1}},
         }) {
        RecordedButton button("Boost", 0, 1, 0);
        button.node->isAssignable = c.assignable;
        button.node->assignTag = c.tag;
        dressButton(button);
        const auto view = bind<ButtonControl>(button, {60, 50});
        button.node->onStateChanged(c.mode);
        settle(main);
        EXPECT_EQ(view->assignContainer->type(), c.badge);
        EXPECT_EQ(view->assignInProcess, c.inProcess);
        // A control that offers a badge dims its face to 0.2 so the badge stands out; one without
        // a badge keeps full opacity.
        EXPECT_DOUBLE_EQ(view->buttonBackground->opacity, c.badge == AssignType::Disable ? 1 : 0.2);
        EXPECT_EQ(view->assignContainer->assignLinkText->isVisibleTo(view.get()), c.badge == AssignType::LINK);
        // Called for the row that is not assignable too. There assignInProcess is 0, and the click
        // must leave the record empty.
        view->assignClick();
        EXPECT_EQ(button.assignments, c.badgeSends);

        // Heel and toe set-up hide the badge; an unknown mode changes nothing.
        button.node->onStateChanged(Editor::State::HeelSetup);
        settle(main);
        EXPECT_EQ(view->assignContainer->type(), AssignType::Disable);
        EXPECT_DOUBLE_EQ(view->buttonBackground->opacity, 1);
        // The heel step has just hidden the badge, so this checks that a mode outside the known
        // ones does not bring it back.
        button.node->onStateChanged(static_cast<Editor::State>(5));
        settle(main);
        EXPECT_EQ(view->assignContainer->type(), AssignType::Disable);
    }
}

// ---- radio button

TEST_F(OtherControls, ARadioButtonTurnsOnByAClickAndOffOnlyByTheModel)
{
    // The value is 0, so the radio button starts off. Its on and off texts are the same here,
    // which leaves the colour and the shadow to tell the states apart.
    RecordedRadio radio("[1]Page", 0, 1, 0);
    radio.node->textOn = "MIX";
    radio.node->textOff = "MIX";
    radio.node->textValue = "DRY";
    radio.node->onColor = {240, 201, 31, 255};
    radio.node->offColor = {80, 80, 80, 255};
    radio.node->weight = 2;
    radio.wrapper = std::static_pointer_cast<UIEditorRadioButton>(EditorBridge::wrap(radio.node));
    // A string value of 0 means that there is no current text, so the view falls back on
    // textValue. It is set before binding, so it is the first text the view meets.
    radio.node->setStringValue("0");
    const auto view = bind<RadioButtonControl>(radio, {80, 44});
    EXPECT_EQ(view->buttonBackground->fill, UIEditorView::colorConvert(radio.node->offColor));
    EXPECT_DOUBLE_EQ(view->buttonBackground->shadowOpacity, 0.24);
    EXPECT_EQ(view->valueLabel->text(), "DRY") << "a current text of 0 keeps the value text";
    // Weight 2 gives a bold label; the control with weight 3 at the end of this test gives a plain
    // one.
    EXPECT_TRUE(view->stateLabel->font().bold());

    // Unlike the on/off button, a click here can only turn the control on. The first sends 1 and
    // the second finds it on already, so the record holds one entry.
    view->onClick();
    view->onClick();
    EXPECT_EQ(radio.sent, (std::vector<std::int32_t>{1})) << "a second click sends nothing";
    EXPECT_EQ(view->buttonBackground->fill, UIEditorView::colorConvert(radio.node->onColor));
    EXPECT_DOUBLE_EQ(view->buttonBackground->shadowOpacity, 0);
    // The way back to off is a value from the model. As with the button, any value but 0 turns it
    // on, so the 5 below does.
    radio.wrapper->onValueChanged(0, 0, 1);
    EXPECT_FALSE(view->value);
    radio.wrapper->onValueChanged(5, 0, 1);
    EXPECT_TRUE(view->value);

    struct Text {
        const char* given;
        const char* shown;
        bool backdrop;
    };
    // The rows run in order on one view and lean on each other: the 0 in the second row keeps the
    // WET left by the first. An empty text does clear the label, and hides its backdrop as well.
    for (const auto& c : {Text{"WET", "WET", true}, Text{"0", "WET", true}, Text{"", "", false}}) {
        radio.wrapper->onStringValueChanged(QString::fromUtf8(c.given));
        EXPECT_EQ(view->valueLabel->text(), QString::fromUtf8(c.shown)) << c.given;
        // isHidden reads the widget's own flag, so the result does not depend on whether its
        // parents are on screen.
        EXPECT_EQ(!view->valueBackground->isHidden(), c.backdrop) << c.given;
    }

    radio.wrapper->onStringValueChanged(QStringLiteral("WET"));
    // The control is on with a WET text at this point, so the check shows that the disabled look
    // overrides both the on colour and the current text. Only the wrapper is told; the node's own
    // flag stays as it was.
    radio.wrapper->onEnabledChanged(false);
    EXPECT_EQ(view->valueLabel->text(), "OFF");
    EXPECT_EQ(view->buttonBackground->fill, OrvelColors::radioDisabledFace());
    EXPECT_EQ(view->stateLabel->palette().color(QPalette::WindowText), OrvelColors::radioDisabledText());
    // With the value back at 0 a click would normally send 1. Without this step the record would
    // stay at one entry simply because the control was already on, and the check would prove
    // nothing.
    radio.wrapper->onValueChanged(0, 0, 1);
    view->onClick();
    EXPECT_EQ(radio.sent.size(), 1u) << "disabled takes no click";

    RecordedRadio plain("[1]Page", 0, 1, 0);
    plain.node->weight = 3;
    plain.wrapper = std::static_pointer_cast<UIEditorRadioButton>(EditorBridge::wrap(plain.node));
    EXPECT_FALSE(bind<RadioButtonControl>(plain, {80, 44})->stateLabel->font().bold());
}

// ---- two-button toggle

class Toggles : public OtherControls {
protected:
    // Two toggles of one editor: each state goes to both toggles at once, as the editor model does.
    Toggles()
    {
        // The type picks the face of the two halves: 0 shows icons with the heel and toe tips, 1
        // shows the two parameter labels.
        heelToe.node->type = 0;
        p1p2.node->type = 1;
        p1p2.node->param1Label = "P1";
        p1p2.node->param2Label = "P2";
        for (auto* toggle : {&heelToe, &p1p2}) {
            // This plays the part of the editor model. It records the mode, then passes it to both
            // toggles, the sender included, since each toggle learns its state from what comes
            // back. The lambda may hold this because the nodes are members of the same fixture.
            toggle->node->stateFunction = [this](Editor::State mode) {
                modes.push_back(static_cast<int>(mode));
                for (auto* each : {&heelToe, &p1p2})
                    if (each->node->stateFromEditor)
                        each->node->stateFromEditor(mode);
            };
            toggle->wrapper = std::static_pointer_cast<UIEditorToggleButton>(EditorBridge::wrap(toggle->node));
        }
        // Both nodes have their function and wrapper before either view is bound, so a click on
        // one toggle can reach the other from the start.
        heelToeView = bind<ToggleButtons>(heelToe, {80, 24});
        p1p2View = bind<ToggleButtons>(p1p2, {80, 24});
    }

    // Members are destroyed from the bottom up: the views first, then the recorded controls, and
    // the list that their functions write to last.
    std::vector<int> modes;
    RecordedToggle heelToe{"HeelToe", 0, 0, 0};
    RecordedToggle p1p2{"P1P2", 0, 0, 0};
    std::unique_ptr<ToggleButtons> heelToeView;
    std::unique_ptr<ToggleButtons> p1p2View;
};

TEST_F(Toggles, ClicksEnterAndLeaveTheirModes)
{
    // isVisibleTo asks whether the part would show inside its own toggle, so the check does not
    // depend on the window.
    EXPECT_TRUE(heelToeView->leftIcon->isVisibleTo(heelToeView.get()));
    EXPECT_FALSE(heelToeView->leftLabel->isVisibleTo(heelToeView.get()));
    EXPECT_EQ(heelToeView->leftButton->toolTip(), "Heel setup");
    EXPECT_TRUE(p1p2View->rightLabel->isVisibleTo(p1p2View.get()));
    EXPECT_FALSE(p1p2View->rightIcon->isVisibleTo(p1p2View.get()));
    EXPECT_EQ(p1p2View->rightLabel->text(), "P2");
    EXPECT_EQ(p1p2View->rightButton->toolTip(), "Parameter 2 assignement");

    click(p1p2View->leftButton);
    settle(main);
    // Exactly one entry, so binding the two toggles sent no mode of its own. The left half of this
    // toggle stands for mode 1 and the right half for mode 2.
    EXPECT_EQ(modes, (std::vector<int>{1}));
    EXPECT_DOUBLE_EQ(p1p2View->leftButton->opacity, 0.8);
    click(p1p2View->rightButton);
    settle(main);
    EXPECT_EQ(modes.back(), 2);
    EXPECT_DOUBLE_EQ(p1p2View->leftButton->opacity, 0.2);
    EXPECT_DOUBLE_EQ(p1p2View->rightButton->opacity, 0.8);
    // A click on the half that is already lit leaves the mode: 0 is sent and the half drops from
    // 0.8 back to 0.2.
    click(p1p2View->rightButton);
    settle(main);
    EXPECT_EQ(modes.back(), 0);
    EXPECT_DOUBLE_EQ(p1p2View->rightButton->opacity, 0.2);
}

TEST_F(Toggles, OneToggleEnteringItsModeTurnsTheOtherOff)
{
    click(p1p2View->leftButton);
    click(heelToeView->leftButton);
    settle(main);
    // The heel mode goes out as 3 with no 0 before it. The P1/P2 toggle is turned off by receiving
    // a mode that is not its own, not by a separate return to normal.
    EXPECT_EQ(modes, (std::vector<int>{1, 3}));
    EXPECT_EQ(p1p2View->state, 0);
    EXPECT_DOUBLE_EQ(p1p2View->leftButton->opacity, 0.2);
    // state counts the lit half within one toggle, 0 being none and 1 the left, so it differs from
    // the editor mode, which is 3 here.
    EXPECT_EQ(heelToeView->state, 1);
    EXPECT_DOUBLE_EQ(heelToeView->leftButton->opacity, 0.8);

    click(p1p2View->rightButton);
    settle(main);
    EXPECT_EQ(modes.back(), 2);
    EXPECT_EQ(heelToeView->state, 0);
    EXPECT_DOUBLE_EQ(heelToeView->leftButton->opacity, 0.2);

    // The editor back in normal mode after an assignment turns the P1/P2 toggle off.
    p1p2.node->stateFromEditor(Editor::State::Normal);
    settle(main);
    EXPECT_EQ(p1p2View->state, 0);
}

// ---- impulse responses

class Notices : public QObject {
public:
    explicit Notices(const QString& name)
    {
        // Registered with this as the key and captured in the handler as well, so the destructor
        // has to remove it; otherwise the centre would call into a dead object. Each test makes
        // its own, so the list starts empty.
        AppNotificationCenter::defaultCenter().addObserver(
            this, name, [this](const AppNotification& note) { seen.push_back(note); });
    }
    ~Notices() override { AppNotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<AppNotification> seen;
};

TEST_F(OtherControls, TheSelectorAsksForItsChannelsWindow)
{
    struct Case {
        const char* id;
        qint32 channel;
    };
    // The channel comes from the bracketed prefix of the control's id, and an id without a prefix
    // falls back to channel 1.
    for (const auto& c : {Case{"[2]Reverb", 2}, Case{"[1]Reverb", 1}, Case{"Reverb", 1}}) {
        RecordedSelector selector(c.id, 0, 1, 0);
        selector.node->setStringValue("0");
        const auto view = bind<ImpulseSelectorControl>(selector, {90, 40});
        EXPECT_EQ(view->buttonContainer->title, "SELECT");
        // Created after binding and just before the click, so the one notice counted below can
        // only come from the click.
        Notices notices(NotificationName::showImpulseWindow);
        click(view->buttonContainer);
        ASSERT_EQ(notices.seen.size(), 1u) << c.id;
        EXPECT_EQ(notices.seen[0].userInfo.value(QStringLiteral("channelIndex")).value<qint32>(), c.channel) << c.id;
    }
}

TEST_F(OtherControls, TheSelectorPulsesOnANewChoiceOnly)
{
    // first is the text present at binding, later the texts that follow in order, and pulses the
    // number of animations that should run to their end.
    struct Case {
        std::string first;
        std::vector<std::string> later;
        int pulses;
    };
    // A pulse needs a real choice that differs from the last real one. Hall, Room, Room pulses
    // once, because the repeat is not new. From 0, Hall is the first choice and stays quiet, and
    // Room pulses. A 0 in between does not erase the memory: Hall, 0, Hall gives none, while Hall,
    // 0, Room gives one.
    for (const auto& c : std::vector<Case>{{"Hall", {"Room", "Room"}, 1},
                                           {"0", {"Hall", "Room"}, 1},
                                           {"Hall", {"0", "Hall"}, 0},
                                           {"Hall", {"0", "Room"}, 1}}) {
        RecordedSelector selector("[1]Reverb", 0, 1, 0);
        selector.node->name = "reverb ir";
        selector.node->setStringValue(c.first);
        const auto view = bind<ImpulseSelectorControl>(selector, {90, 40});
        EXPECT_EQ(view->name->text(), "REVERB IR");
        int finished = 0;
        // Counts finished pulses, not started ones. That is why the loop below lets each one end
        // before sending the next text, which could otherwise restart it and lose a count.
        QObject::connect(view->pulse(), &QVariantAnimation::finished, [&finished] { ++finished; });
        for (const auto& text : c.later) {
            selector.wrapper->onStringValueChanged(QString::fromStdString(text));
            if (view->pulse()->state() != QAbstractAnimation::Running)
                continue;
            // Until the pulse's end, within a generous bound.
            QEventLoop loop;
            QObject::connect(view->pulse(), &QVariantAnimation::finished, &loop, &QEventLoop::quit);
            // The loop is the timer's context object, so a timer still pending when the loop goes
            // out of scope is dropped and does not fire on it.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            // The event loop quits both on the pulse's end and on the time limit; a pulse still
            // running here means that the limit was hit.
            ASSERT_NE(view->pulse()->state(), QAbstractAnimation::Running);
        }
        EXPECT_EQ(finished, c.pulses) << c.first;
        const QString last = QString::fromStdString(c.later.back());
        // A 0 brings back the SELECT prompt in the default text colour, and a real choice is shown
        // by its own name in the accent colour.
        EXPECT_EQ(view->buttonContainer->title, last == "0" ? QStringLiteral("SELECT") : last);
        EXPECT_EQ(view->buttonContainer->titleColor,
                  last == "0" ? OrvelColors::defaultTextColor() : OrvelColors::yellowAccent1());
    }
}

TEST_F(OtherControls, TheIRButtonAsksForTheManager)
{
    std::unique_ptr<IRButton> view(NibLoadable::createFromNib<IRButton>());
    // This button is bound to no node: it must work with a null model, and its notice carries no
    // user info, unlike the selector's, which names a channel.
    view->setup(nullptr);
    view->resize(90, 24);
    view->show();
    EXPECT_EQ(view->irButton->text(), "IR MANAGER");
    Notices notices(NotificationName::showIRManager);
    view->irButton->click();
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_TRUE(notices.seen[0].userInfo.isEmpty());

    // The container makes its selector itself, and the selector has to fill the container's whole
    // area.
    ContainerImpulseSelectorControl host;
    host.resize(90, 40);
    host.show();
    ASSERT_TRUE(host.selector());
    EXPECT_EQ(host.selector()->geometry(), host.rect());
}

} // namespace

// ---- drop-down list

#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"

#include <QMainWindow>

namespace {

using RecordedList = RecordedControl<Editor::List, UIEditorList>;

// Adds a main window for the list's menu to open in. The window is a member of this class, so it
// is destroyed while the base's application object still exists.
class DropDown : public OtherControls {
protected:
    std::unique_ptr<RecordedList> list(std::map<int, std::string> choices, std::int32_t value)
    {
        // The upper end of the range is the number of choices, not the largest key: keys 0, 1 and
        // 5 give 3. The size has to be read before the map is moved into the node below.
        auto made = std::make_unique<RecordedList>("Mode", 0, static_cast<std::int32_t>(choices.size()), value);
        made->node->name = "Mode";
        made->node->choices = std::move(choices);
        made->wrapper = std::static_pointer_cast<UIEditorList>(EditorBridge::wrap(made->node));
        return made;
    }
    // The list inside a main window, where its menu opens.
    DropDownControlView* show(RecordedList& made)
    {
        // The window owns the content and the content owns the view, so the returned pointer is
        // borrowed. A second call replaces the central widget and has the old one deleted, so a
        // view from an earlier call must not be used after it.
        auto* content = new QWidget;
        window.setCentralWidget(content);
        auto* view = NibLoadable::createFromNib<DropDownControlView>();
        view->setParent(content);
        view->setup(std::static_pointer_cast<UIEditorView>(made.wrapper));
        view->setGeometry(20, 20, 90, 72);
        window.resize(400, 400);
        window.show();
        settle(main);
        return view;
    }
    QMainWindow window;
};

TEST_F(DropDown, RowsShowTheNeighboursByKey)
{
    struct Case {
        std::map<int, std::string> choices;
        std::int32_t value;
        const char *top, *middle, *bottom;
    };
    const std::map<int, std::string> three{{0, "low"}, {1, "mid"}, {2, "high"}};
    // Neighbours are looked up as key - 1 and key + 1, not as the next entry of the map. With keys
    // 0, 1 and 5 and value 1 the bottom row is empty, because there is no key 2. A value below 0
    // is drawn like the first key.
    for (const auto& c : std::vector<Case>{{three, 0, "", "low", "mid"},
                                           {three, 2, "mid", "high", ""},
                                           {{{0, "only"}}, 0, "", "only", ""},
                                           {{{0, "a"}, {1, "b"}, {5, "f"}}, 1, "a", "b", ""},
                                           {three, -2, "", "low", "mid"}}) {
        auto made = list(c.choices, c.value);
        auto* view = show(*made);
        EXPECT_EQ(view->mainContainer->topText, QString::fromUtf8(c.top)) << c.value;
        EXPECT_EQ(view->mainContainer->middleText, QString::fromUtf8(c.middle)) << c.value;
        EXPECT_EQ(view->mainContainer->bottomText, QString::fromUtf8(c.bottom)) << c.value;
    }
}

TEST_F(DropDown, TheMenuListsEveryValueAndWritesTheChosenKey)
{
    // Key 5 sits at position 2, so a mix-up of key and position would show in what is sent.
    auto made = list({{0, "low"}, {1, "mid"}, {5, "fifth"}}, 1);
    auto* view = show(*made);
    int opened = 0;
    int closed = 0;
    QObject::connect(view, &DropDownControlView::dropdownOpenedChanged, [&](bool open) { (open ? opened : closed)++; });
    click(view->mainContainer);
    ASSERT_TRUE(view->menu());
    EXPECT_TRUE(view->dropdownOpened());
    EXPECT_EQ(view->menuSelection, (std::set<int>{1}));
    std::vector<QString> titles;
    for (auto* row : view->menu()->rows())
        titles.push_back(row->titleText());
    EXPECT_EQ(titles, (std::vector<QString>{"low", "mid", "fifth"})) << "ascending keys, not capitalised";

    // The argument is the row's position in the menu. Position 2 is written to the node as key 5,
    // and the choice also closes the menu.
    view->newValueSelected(2, view->menu());
    EXPECT_EQ(made->sent, (std::vector<std::int32_t>{5})) << "the key, not the position";
    EXPECT_FALSE(view->dropdownOpened());
    EXPECT_EQ(closed, 1);

    // A click while the menu is open only closes it; one after it closed opens it again.
    click(view->mainContainer);
    EXPECT_TRUE(view->dropdownOpened());
    click(view->mainContainer);
    EXPECT_FALSE(view->dropdownOpened());
    // Two openings so far, the first click and the one after the choice; the click on the open
    // menu adds to closed only.
    EXPECT_EQ(opened, 2);
    click(view->mainContainer);
    EXPECT_TRUE(view->dropdownOpened());
    view->newValueSelected(2, view->menu());
    EXPECT_EQ(made->sent, (std::vector<std::int32_t>{5, 5})) << "the current key is sent again";

    // A value below 0 marks nothing.
    made->node->value = -2;
    click(view->mainContainer);
    EXPECT_TRUE(view->menuSelection.empty());
}

TEST_F(DropDown, AnEmptyNameClosesTheNameRowForGood)
{
    auto made = list({{0, "a"}}, 0);
    // Cleared after wrapping but before the view is bound, which is early enough for the body to
    // take the control's whole height.
    made->node->name.clear();
    auto* view = show(*made);
    EXPECT_FALSE(view->containerBotomConstraint);
    EXPECT_EQ(view->mainContainer->height(), view->height());
    made->node->name = "Later";
    made->node->onSettingsChanged();
    settle(main);
    EXPECT_EQ(view->name->text(), "LATER");
    // The late name is set as the label's text, but the space for its row is not opened again.
    EXPECT_FALSE(view->controlBottomConstraint);

    auto named = list({{0, "a"}}, 0);
    auto* withName = show(*named);
    // With a name the body is 52 high, against the full 72 without one.
    EXPECT_EQ(withName->mainContainer->height(), 72 - 16 - 4);
}

TEST_F(DropDown, VisibilityAndEnabledHaveTheirOwnFlags)
{
    // visibility picks which of the two settings the step changes, and flag is its new value.
    struct Step {
        bool visibility;
        bool flag;
    };
    struct Case {
        std::vector<Step> steps;
        double alpha;
        bool input;
    };
    // Hidden wins over disabled: alpha is 0 whenever the control is hidden, 0.4 when it is visible
    // but disabled, and 1 otherwise. The fourth row hides, shows and then disables, and must end
    // at 0.4, so showing again leaves no trace of the hiding.
    for (const auto& c : std::vector<Case>{{{{false, false}}, 0.4, false},
                                           {{{true, false}}, 0, false},
                                           {{{false, false}, {true, false}}, 0, false},
                                           {{{true, false}, {true, true}, {false, false}}, 0.4, false},
                                           {{{true, false}, {true, true}}, 1, true}}) {
        auto made = list({{0, "a"}, {1, "b"}}, 0);
        auto* view = show(*made);
        for (const auto& step : c.steps) {
            // The node's flag is changed along with the call on the view, and the other flag is
            // written back with its own value, so both sides agree at every step.
            made->node->isVisible = step.visibility ? step.flag : made->node->isVisible.load();
            made->node->isEnabled = step.visibility ? made->node->isEnabled.load() : step.flag;
            if (step.visibility)
                view->updateVisibilitySettings(step.flag);
            else
                view->updateEnabledSettings(step.flag);
        }
        settle(main);
        EXPECT_DOUBLE_EQ(viewAlpha(view), c.alpha);
        // Input is cut off by making the view transparent to the mouse; the click below must then
        // open nothing.
        EXPECT_EQ(!view->testAttribute(Qt::WA_TransparentForMouseEvents), c.input);
        click(view->mainContainer);
        EXPECT_EQ(view->dropdownOpened(), c.input);
    }
}

TEST_F(DropDown, AssignmentModesOfAList)
{
    struct Case {
        bool assignable;
        std::int32_t tag;
        Editor::State mode;
        AssignType badge;
        std::vector<std::int32_t> sends;
    };
    // The same rule as for the button: the badge shows the tag, and the click sends the mode's
    // parameter. Tag 3 in P2 mode shows both dimensions and sends 2.
    for (const auto& c : std::vector<Case>{{false, 0, Editor::State::AssignP1, AssignType::Disable, {}},
                                           {true, 3, Editor::State::AssignP2, AssignType::First_and_second_dim, {2}},
                                           {true, 0, Editor::State::AssignP1, AssignType::LINK, {1}}}) {
        auto made = list({{0, "a"}}, 0);
        made->node->isAssignable = c.assignable;
        made->node->assignTag = c.tag;
        auto* view = show(*made);
        made->node->onStateChanged(c.mode);
        settle(main);
        EXPECT_EQ(view->assignContainer->type(), c.badge);
        EXPECT_DOUBLE_EQ(view->mainContainer->opacity, c.badge == AssignType::Disable ? 1 : 0.2);
        EXPECT_EQ(view->assignTag->text(), assignTagText(c.tag));
        view->assignClick();
        EXPECT_EQ(made->assignments, c.sends);
        // Heel and toe set-up take the badge away but leave assignInProcess alone, so it still
        // holds 1 or 2 from the mode before, or 0 where the list is not assignable.
        for (auto mode : {Editor::State::HeelSetup, Editor::State::ToeSetup}) {
            made->node->onStateChanged(mode);
            settle(main);
            EXPECT_EQ(view->assignContainer->type(), AssignType::Disable);
            EXPECT_EQ(view->assignInProcess, c.assignable ? static_cast<int>(c.mode) : 0) << "kept";
        }
    }
    // The loop above compares the label with this same function, so the literal texts are pinned
    // here.
    EXPECT_EQ(assignTagText(1), "(P1)");
    EXPECT_EQ(assignTagText(2), "(P2)");
    EXPECT_EQ(assignTagText(3), "(P1/2)");
    EXPECT_EQ(assignTagText(4), "");
}

} // namespace
