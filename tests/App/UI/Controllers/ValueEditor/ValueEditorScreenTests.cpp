/*
 * Drives a popup that edits one device value, using simulated keys, mouse and clipboard, and
 * checks what reaches the stored value. The fixture stacks a core holding the integer position, a
 * view model over it and the popup on top, all working on one sample record that starts at
 * position 60. Text entered in the popup travels down that stack, and a counter records each call
 * of the view model's update callback. Two tests at the end need no window: one feeds texts to the
 * fraction resolver, the other pushes texts through an observer bridge.
 */
#include "UI/Controllers/ValueEditor/ValueEditorViewController.h"
#include "UI/Controllers/ValueEditor/ValueEditorViewModel.h"
#include "UI/Common/Support/ValueObserver.h"

#include "Registry/ValueFormat.h"
#include "Registry/ValueMapper.h"
#include "Controllers/Common/ValueEditorViewModelCore.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "ParameterTables/ValueObserverCore.h"
#include "Editor/EditorFactoryStrategies.h"
#include "Parsers/DCDeviceParameter.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"

#include "App/UI/ScreenTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A mix level of a virtual pedal: positions 0 to 100 stand for 0.00 to 1.00.
std::shared_ptr<DCDeviceParameter> levelRecord()
{
    auto kind = std::make_shared<ContinuousDCParameter>();
    kind->start = 0;
    kind->end = 100;
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = "40";
    record->name = "Level";
    record->type = kind;
    record->displayMapper = std::make_shared<ValueMapper>(
        [](std::int32_t value, std::int32_t) { return ValueFormat::fixed(value / 100.0, 2); });
    // Both mappers divide by the same 100, so text and number agree: position 60 shows as "0.60"
    // and position 25 reads as 0.25f. The expected values in the tests rest on this scale.
    record->reverseMapper = std::make_shared<ReverseValueMapper>([](std::int32_t value) { return value / 100.0f; });
    return record;
}

class ValueEditorPopup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        device = DC::DCDevice::createVirtualPedal(DC::Ruvenna, 0);
        ASSERT_TRUE(device);
        // The 60 is the starting position, which the tests see again as "0.60". The view model and
        // the popup get raw pointers to the layer below, so the fixture has to keep all of them
        // alive.
        core = std::make_unique<ValueEditorViewModelCore>(device, levelRecord(), 60,
                                                          std::make_shared<DirectMappingStrategy>());
        viewModel = std::make_unique<ValueEditorViewModel>(core.get());
        viewModel->valueUpdated = [this] { ++updates; };

        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("host"));
        // A known background colour gives the dimming check something to compute its expected
        // pixel from.
        LayerStyle::ensure(host.get()).backgroundColor = OrvelColors::folderCellColor();
        auto* layout = new QVBoxLayout(host.get());
        auto* behind = new QLabel(QStringLiteral("MIX  LEVEL  TONE"), host.get());
        layout->addWidget(behind, 0, Qt::AlignCenter);
        ASSERT_TRUE(screentest::showAndExpose(*host, QRect(40, 40, 520, 320)));

        popup = std::make_unique<ValueEditorViewController>();
        popup->setViewModel(viewModel.get());
    }

    // Shows the popup and waits for its slide to end.
    void showPopup()
    {
        popup->showSelf(host.get());
        ASSERT_TRUE(popup->slideAnimation());
        // The animation exists only once showSelf has run, so the spy is attached afterwards. Its
        // wait runs the event loop, which lets the slide advance, for at most ten seconds.
        QSignalSpy finished(popup->slideAnimation(), &QAbstractAnimation::finished);
        ASSERT_TRUE(finished.wait(10000));
    }

    // Both conditions are needed: a widget without a parent could still be visible as a window of
    // its own, and a hidden one could still belong to the host.
    bool removed() const { return popup->parentWidget() == nullptr && !popup->isVisible(); }

    // Members are destroyed in reverse order, so this order matters. The application outlives the
    // widgets, and the popup goes before the host, which would otherwise delete a popup that is
    // still its child a second time.
    screentest::Application app;
    std::shared_ptr<DC::DCDevice> device;
    std::unique_ptr<ValueEditorViewModelCore> core;
    std::unique_ptr<ValueEditorViewModel> viewModel;
    int updates = 0;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<ValueEditorViewController> popup;
};

TEST_F(ValueEditorPopup, SlidesDownOverItsContainerWithTheValueAndUnit)
{
    showPopup();
    EXPECT_EQ(popup->parentWidget(), host.get());
    EXPECT_EQ(popup->geometry(), host->rect());
    EXPECT_DOUBLE_EQ(popup->backdropAlpha(), 0.7);
    EXPECT_EQ(popup->timeText()->text(), QStringLiteral("0.60"));
    EXPECT_EQ(popup->timeSwitchContainerHeight(), 0);
    EXPECT_EQ(popup->timeSwitchStack()->height(), 0);
    EXPECT_TRUE(popup->card()->geometry().top() > 0);

    // The area behind the card is dimmed: 30 % of the host's colour is left.
    const QImage shot = host->grab().toImage();
    // Samples near the bottom left corner, away from the centred label. The tolerance of 3 absorbs
    // rounding in the 8-bit blend.
    const QColor corner = shot.pixelColor(4, shot.height() - 4);
    const QColor base = OrvelColors::folderCellColor();
    EXPECT_NEAR(corner.red(), base.red() * 0.3, 3);
    EXPECT_NEAR(corner.blue(), base.blue() * 0.3, 3);
    ASSERT_TRUE(screentest::saveScreen(*host, QStringLiteral("value-editor")));

    // A double click selects nothing.
    popup->timeText()->deselect();
    QTest::mouseDClick(popup->timeText(), Qt::LeftButton, {}, popup->timeText()->rect().center());
    EXPECT_FALSE(popup->timeText()->hasSelectedText());
}

TEST_F(ValueEditorPopup, RefusesSignsAndLettersAndAppliesAPastedFraction)
{
    showPopup();
    OrvelTextField* field = popup->timeText();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("-a +x"));
    EXPECT_EQ(field->text(), QString());

    QGuiApplication::clipboard()->setText(QStringLiteral("1/4"));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("1/4"));
    QGuiApplication::clipboard()->setText(QStringLiteral("-2"));
    // A refused paste is dropped whole: the text stays "1/4" and does not become "1/42".
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("1/4"));

    // The spy must exist before the key press, because removal happens while the key is handled
    // and the count is read without waiting.
    QSignalSpy gone(popup.get(), &ValueEditorViewController::removed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(gone.count(), 1);
    // The fraction 1/4 gives 0.25, which is position 25 on the 0 to 100 scale, and the field is
    // then rewritten with two decimals.
    EXPECT_EQ(core->getIntValue(), 25);
    EXPECT_FLOAT_EQ(core->getFloatValue(), 0.25f);
    EXPECT_EQ(field->text(), QStringLiteral("0.25"));
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(removed());
}

TEST_F(ValueEditorPopup, EnterWithADivisionByZeroKeepsTheValueAndCloses)
{
    showPopup();
    const int before = core->getIntValue();
    popup->timeText()->setText(QStringLiteral("1/0"));
    QTest::keyClick(popup->timeText(), Qt::Key_Enter);
    EXPECT_EQ(core->getIntValue(), before);
    EXPECT_EQ(popup->timeText()->text(), QStringLiteral("0.60"));
    // The callback runs even though the value did not change, so the counter tells that an entry
    // was processed, not that it altered anything.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(removed());
}

TEST_F(ValueEditorPopup, EmptyEnterStaysOpenAndEscapeLeavesTheValueAlone)
{
    showPopup();
    popup->timeText()->clear();
    QTest::keyClick(popup->timeText(), Qt::Key_Return);
    EXPECT_FALSE(removed());
    EXPECT_EQ(updates, 0);

    // The popup is still open after the empty Enter, so it takes this text, which Escape then
    // discards without calling the callback.
    QTest::keyClicks(popup->timeText(), QStringLiteral("90"));
    QTest::keyClick(popup->timeText(), Qt::Key_Escape);
    EXPECT_TRUE(removed());
    EXPECT_EQ(core->getIntValue(), 60);
    EXPECT_EQ(updates, 0);
}

TEST_F(ValueEditorPopup, ApplyPassesTheTextAndCloseOnlyCloses)
{
    showPopup();
    // A no-break space passes Enter once removed, but not Apply.
    popup->timeText()->setText(QStringLiteral("0.\u00A09"));
    popup->applay();
    EXPECT_EQ(core->getIntValue(), 60);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(removed());

    // A fresh controller on the same view model keeps the stored value and the counter running on
    // from the first part.
    auto again = std::make_unique<ValueEditorViewController>();
    again->setViewModel(viewModel.get());
    again->showSelf(host.get());
    again->timeText()->setText(QStringLiteral("0.\u00A09"));
    // Here the space is dropped, so the text reads as 0.9 and lands on position 90. The key is
    // sent without waiting for the slide to end.
    QTest::keyClick(again->timeText(), Qt::Key_Return);
    EXPECT_EQ(core->getIntValue(), 90);
    EXPECT_EQ(updates, 2);

    auto third = std::make_unique<ValueEditorViewController>();
    third->setViewModel(viewModel.get());
    third->showSelf(host.get());
    third->closePressed();
    EXPECT_EQ(core->getIntValue(), 90);
    // Closing this way calls the callback although the value stays at 90, whereas Escape leaves
    // the counter alone.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(third->parentWidget(), nullptr);
}

TEST(ValueEditorFraction, ReadsEachPartAsTheNumberItStartsWith)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case& c :
         {Case{"3/4", "0.75"}, Case{"1/0", "inf"}, Case{"0/0", "nan"}, Case{"1/3", "0.3333333333333333"},
          Case{"2x/8", "0.25"}, Case{"/4", "0"}, Case{"6/2/9", "3"}, Case{"12", "12"}, Case{"", ""}}) {
        // "2x/8" counts as 2/8, an empty numerator as 0, and "6/2/9" uses just its first two
        // parts. Text without a slash comes back unchanged.
        EXPECT_EQ(ValueEditorViewController::resolveFraction(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown))
            << c.text;
    }
}

TEST(ValueObserverBridge, HandsPushedTextsOnAsStringsAndReplaysTheLastOne)
{
    ValueObserverCore core;
    // Pushed before any observer is registered, so it can arrive in the list only by replay, ahead
    // of the later text.
    core.push("1.2");
    ValueObserver bridge(&core);
    QStringList seen;
    bridge.registerObserver([&](QString text) { seen.append(text); });
    core.push("250 \xC2\xB5s");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1.2"), QStringLiteral("250 µs")}));
}

} // namespace
