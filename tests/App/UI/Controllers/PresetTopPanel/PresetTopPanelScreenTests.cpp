/*
 * Drives the preset top panel strip on a real screen and checks its slot label, SAVE button, undo
 * and redo buttons, and how the buttons are drawn. Before each test the fixture takes the
 * presenter from a router, links it and the strip to each other, sets a counting host as delegate
 * and exposes the strip. The tests then call the strip's update methods directly, or click and
 * type, and read its widgets back. Some effects travel outside the strip: a posted notification
 * tells it that the save sheet closed, and the shared device list decides whether Ctrl+S may ask.
 * Checks of colour and lightness work on grabbed pixels, so they depend on the widget's state at
 * the moment of the grab.
 */
#include "DeviceManager/Device/BaseDevice.h"
#include "Supporting/AppDelegate.h"
#include "Supporting/MenuController.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelRouter.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Common/Seams/WindowHost.h"

#include "App/UI/EngineTestScope.h"
#include "App/UI/ScreenTestSupport.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QImage>
#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The mean lightness of what `button` draws, and the lightness of its
// brightest pixel.
struct Lightness {
    double mean = 0;
    int brightest = 0;
};
Lightness lightnessOf(QWidget& button)
{
    // Grabbing renders the widget afresh into a pixmap, so the result reflects its present
    // attributes and enabled state without waiting for a repaint on screen.
    const QImage image = button.grab().toImage();
    Lightness result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int value = image.pixelColor(x, y).lightness();
            result.mean += value;
            result.brightest = std::max(result.brightest, value);
        }
    // An empty image would divide by zero; with the floor of 1 its mean is simply 0.
    result.mean /= std::max(1, image.width() * image.height());
    return result;
}

struct Host : PresetTopPanelViewControllerDelegate {
    // Counts requests and opens nothing, so the strip hears of a closed sheet only when a test
    // posts the notification.
    void saveButtonPressed(QObject*) override { ++sheets; }
    int sheets = 0;
};

class TopPanelStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the strip without checking it.
        ASSERT_TRUE(app.hasGui());
        router = std::make_unique<PresetTopPanelRouter>();
        // The cast is unchecked: the router must hand out this very type. The pointer is borrowed,
        // so nothing here deletes it.
        bridge = static_cast<PresetTopPanelPresenterWrapper*>(router->getPresenter());
        strip = std::make_unique<PresetTopPanelViewController>();
        // The link is needed in both directions: the presenter learns of the strip here, and the
        // strip of the presenter on the next line.
        bridge->linkController(strip.get());
        strip->presenter = bridge;
        strip->setDelegate(&host);
        ASSERT_TRUE(screentest::showAndExpose(*strip, QRect(0, 0, 784, 44)));
    }

    // Declared first so that the application exists before any widget is built and is destroyed
    // after all of them.
    screentest::Application app;
    enginetest::DeviceManagerScope devices;
    std::unique_ptr<PresetTopPanelRouter> router;
    PresetTopPanelPresenterWrapper* bridge = nullptr;
    std::unique_ptr<PresetTopPanelViewController> strip;
    Host host;
};

} // namespace

TEST_F(TopPanelStrip, SlotLabelsByModel)
{
    // Type 5 fits three slots to a bank: 4 is bank 1, remainder 1, so "1B", and 299 = 99 * 3 + 2
    // gives "99C". Types 3 and 28 fit two: 5 = 2 * 2 + 1 gives "2B". Type 4 shows the bare number,
    // padded to two digits.
    const struct {
        int index;
        int type;
        const char* label;
    } cases[] = {{0, 5, "0A"},  {4, 5, "1B"}, {299, 5, "99C"}, {5, 3, "2B"},
                 {3, 28, "1B"}, {7, 4, "07"}, {127, 4, "127"}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetTopPanelViewController::slotLabel(c.index, c.type), QString::fromLatin1(c.label)) << c.index;
    // A negative index yields no label at all, rather than an empty or wrapped one.
    EXPECT_FALSE(PresetTopPanelViewController::slotLabel(-1, 4));

    strip->indexUpdated(5, 3);
    // With no label to show for -1, the strip leaves the earlier "2B" standing.
    strip->indexUpdated(-1, 3);
    EXPECT_EQ(strip->labelNumberPreset()->text(), QStringLiteral("2B"));
}

TEST_F(TopPanelStrip, TheLiveSlotNumberKeepsTheHeldLabelUntilAClear)
{
    strip->currentPresetUpdated(QStringLiteral("LEAD"), QStringLiteral("R"), QColor(200, 40, 40), 12, 300, true, 4);
    EXPECT_EQ(strip->labelNumberPreset()->text(), QStringLiteral("12"));
    EXPECT_TRUE(strip->changedBadge()->isVisible());
    EXPECT_FALSE(strip->placeholderText()->isVisible());
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("top-panel-changed")));
    // 301 lies beyond the 300 passed beside it, so the label already shown, "12", is held while
    // the rest of the preset changes.
    strip->currentPresetUpdated(QStringLiteral("LIVE"), QString(), std::nullopt, 301, 300, false, 4);
    EXPECT_EQ(strip->labelNumberPreset()->text(), QStringLiteral("12"));
    // A number of -1 empties nothing.
    strip->currentPresetUpdated(QStringLiteral("X"), QString(), std::nullopt, -1, 300, false, 4);
    EXPECT_EQ(strip->labelNumberPreset()->text(), QStringLiteral("12"));
    strip->clearTopPreset();
    EXPECT_TRUE(strip->labelNumberPreset()->text().isEmpty());
    EXPECT_TRUE(strip->placeholderText()->isVisible());
    EXPECT_FALSE(strip->changedBadge()->isVisible());
    EXPECT_FALSE(strip->engineView()->isVisible());
    // The very call that kept "12" above now shows "301", because the clear left no label to hold.
    strip->currentPresetUpdated(QStringLiteral("LIVE"), QString(), std::nullopt, 301, 300, false, 4);
    EXPECT_EQ(strip->labelNumberPreset()->text(), QStringLiteral("301"));
}

// SAVE, disabled, is drawn grey with a dim title, not in its yellow.
TEST_F(TopPanelStrip, ADisabledSaveIsNotDrawnYellow)
{
    // Samples one pixel near the left edge at half height, to read the button's face rather than
    // its title.
    const auto face = [&] {
        const QImage drawn = strip->buttonSave()->grab().toImage();
        return drawn.pixelColor(3, drawn.height() / 2);
    };
    ASSERT_FALSE(strip->buttonSave()->isEnabled());
    const QColor disabled = face();
    strip->setSaveButtonEnable(true);
    const QColor enabled = face();
    // The yellow's blue is low; grey keeps its three parts alike.
    EXPECT_LT(enabled.blue(), enabled.red() / 2) << enabled.name().toStdString();
    EXPECT_LT(std::abs(disabled.red() - disabled.blue()), 24) << disabled.name().toStdString();
    strip->setSaveButtonEnable(false);
    // Disabling again must bring back exactly the first colour, so no trace of the enabled look
    // may remain.
    EXPECT_EQ(face(), disabled);
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("top-panel-save-disabled")));
}

TEST_F(TopPanelStrip, SaveAsksForOneSheetUntilItClosed)
{
    strip->setSaveButtonEnable(true);
    strip->buttonSave()->click();
    // The second click comes while the first sheet still counts as open, so it must not reach the
    // host.
    strip->buttonSave()->click();
    EXPECT_EQ(host.sheets, 1);
    postNotification(NotificationName::saveAsClosed);
    strip->buttonSave()->click();
    EXPECT_EQ(host.sheets, 2);
    // Posted before the key press so that an open sheet cannot be the reason Ctrl+S is ignored;
    // the lack of a pedal is then what is tested.
    postNotification(NotificationName::saveAsClosed);
    // Ctrl+S asks only while saving is supported: here no pedal is current.
    QTest::keyClick(strip.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(host.sheets, 2);
    auto osmuth = DeviceFactory::createVirtualPedal(DC::Osmuth, 1);
    devices.manager->addDeviceToList("4867", osmuth);
    QTest::keyClick(strip.get(), Qt::Key_S, Qt::ControlModifier);
    // No close was posted since the previous press, so the shortcut obeys the same one-sheet rule
    // as the button: two presses add one.
    QTest::keyClick(strip.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(host.sheets, 3);
}

TEST_F(TopPanelStrip, HistoryButtonsAndTheMenusUndoAndRedoFollowTheMaskAndTheDotsStayDisabled)
{
    QMenuBar bar;
    // The menu is given no reference to the strip, yet its items must change with the strip's
    // buttons below.
    MenuController menu(&bar);
    // With nothing to step to, as with no pedal, the menu's items are unavailable too.
    EXPECT_FALSE(menu.undoMenuItem->isEnabled());
    EXPECT_FALSE(menu.redoMenuItem->isEnabled());
    // The values are states, not bits to combine: 2 turns both on and 1 turns on redo, yet 3
    // leaves undo alone.
    const struct {
        int mask;
        bool undo, redo;
    } cases[] = {{2, true, true}, {0, false, false}, {1, false, true}, {3, true, false}, {4, true, false}};
    for (const auto& c : cases) {
        strip->updateHistoryButtons(c.mask);
        EXPECT_EQ(strip->buttonPreviousPreset()->isEnabled(), c.undo) << c.mask;
        EXPECT_EQ(strip->buttonNextPreset()->isEnabled(), c.redo) << c.mask;
        EXPECT_EQ(menu.undoMenuItem->isEnabled(), strip->buttonPreviousPreset()->isEnabled()) << c.mask;
        EXPECT_EQ(menu.redoMenuItem->isEnabled(), strip->buttonNextPreset()->isEnabled()) << c.mask;
    }
    EXPECT_FALSE(strip->buttonDots()->isEnabled());
    strip->currentPresetUpdated(QStringLiteral("LEAD 2"), QStringLiteral("T"), QColor(40, 160, 200), 5, 300, false, 4);
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("top-panel")));
}

// With the application's style, a button lights under the pointer, and the
// disabled "..." button's image is drawn dimmed rather than as an active one.
TEST_F(TopPanelStrip, ButtonsLightUnderThePointerAndTheDisabledDotsAreDimmed)
{
    AppDelegate::enableDarkMode();
    strip->currentPresetUpdated(QStringLiteral("LEAD 2"), QStringLiteral("T"), QColor(40, 160, 200), 5, 300, false, 4);
    strip->setSaveButtonEnable(true);
    strip->updateHistoryButtons(2);
    // Lets pending style and layout events run before the first pixels are measured.
    QCoreApplication::processEvents();

    OrvelButton* dots = strip->buttonDots();
    ASSERT_FALSE(dots->isEnabled());
    const Lightness disabled = lightnessOf(*dots);
    dots->setEnabled(true);
    const Lightness enabled = lightnessOf(*dots);
    dots->setEnabled(false);
    // The brightest pixel must lose at least 40 percent: if the enabled image peaks at 250, the
    // disabled one may reach 150.
    EXPECT_LE(disabled.brightest, enabled.brightest * 0.6) << disabled.brightest << " against " << enabled.brightest;

    for (OrvelButton* button : {strip->buttonNextPreset(), strip->buttonSave()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isEnabled());
        // Qt repaints a widget when the pointer enters or leaves it if this attribute is set;
        // without it the lit look would not appear on its own.
        EXPECT_TRUE(button->testAttribute(Qt::WA_Hover));
        const Lightness away = lightnessOf(*button);
        // Style options take their mouse-over state from this attribute, so setting it imitates a
        // hover without moving a pointer. It is cleared after the grab so that later grabs are not
        // lit.
        button->setAttribute(Qt::WA_UnderMouse, true);
        const Lightness over = lightnessOf(*button);
        button->setAttribute(Qt::WA_UnderMouse, false);
        EXPECT_GE(over.mean, away.mean + 4) << over.mean << " against " << away.mean;
    }
    // A disabled button does not light.
    dots->setAttribute(Qt::WA_UnderMouse, true);
    // Compared with the mean measured before the dots button was enabled and disabled again, with
    // half a step of tolerance.
    EXPECT_NEAR(lightnessOf(*dots).mean, disabled.mean, 0.5);
    dots->setAttribute(Qt::WA_UnderMouse, false);

    strip->buttonNextPreset()->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("top-panel-hover-and-disabled-dots")));
    strip->buttonNextPreset()->setAttribute(Qt::WA_UnderMouse, false);
}
