#include "DeviceManager/Device/BaseDevice.h"
#include "UI/Common/AppNotifications.h"
#include "UI/Common/EngineView.h"
#include "UI/Common/OrvelButton.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Window/MainWindowProtocols.h"

#include "App/UI/EngineTestScope.h"
#include "App/UI/ScreenTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Host : PresetTopPanelViewControllerDelegate {
    void saveButtonPressed(QObject*) override { ++sheets; }
    int sheets = 0;
};

class TopPanelStrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        router = std::make_unique<PresetTopPanelRouter>();
        bridge = static_cast<PresetTopPanelPresenterWrapper*>(router->getPresenter());
        strip = std::make_unique<PresetTopPanelViewController>();
        bridge->linkController(strip.get());
        strip->presenter = bridge;
        strip->setDelegate(&host);
        ASSERT_TRUE(screentest::showAndExpose(*strip, QRect(0, 0, 784, 44)));
    }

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
    const struct {
        int index;
        int type;
        const char* label;
    } cases[] = {{0, 5, "0A"}, {4, 5, "1B"}, {299, 5, "99C"}, {5, 3, "2B"}, {3, 28, "1B"}, {7, 4, "07"}, {127, 4, "127"}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetTopPanelViewController::slotLabel(c.index, c.type), QString::fromLatin1(c.label)) << c.index;
    EXPECT_FALSE(PresetTopPanelViewController::slotLabel(-1, 4));

    strip->indexUpdated(5, 3);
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
    strip->currentPresetUpdated(QStringLiteral("LIVE"), QString(), std::nullopt, 301, 300, false, 4);
    EXPECT_EQ(strip->labelNumberPreset()->text(), QStringLiteral("301"));
}

TEST_F(TopPanelStrip, SaveAsksForOneSheetUntilItClosed)
{
    strip->setSaveButtonEnable(true);
    strip->buttonSave()->click();
    strip->buttonSave()->click();
    EXPECT_EQ(host.sheets, 1);
    postNotification(NotificationName::saveAsClosed);
    strip->buttonSave()->click();
    EXPECT_EQ(host.sheets, 2);
    postNotification(NotificationName::saveAsClosed);
    // Ctrl+S asks only while saving is supported: here no pedal is current.
    QTest::keyClick(strip.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(host.sheets, 2);
    auto osmuth = DC::BaseDevice::createVirtualPedal(DC::Osmuth, 1);
    devices.manager->addDeviceToList("4867", osmuth);
    QTest::keyClick(strip.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(strip.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(host.sheets, 3);
}

TEST_F(TopPanelStrip, HistoryButtonsFollowTheMaskAndTheDotsStayDisabled)
{
    const struct {
        int mask;
        bool undo, redo;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, true, false}, {4, true, false}};
    for (const auto& c : cases) {
        strip->updateHistoryButtons(c.mask);
        EXPECT_EQ(strip->buttonPreviousPreset()->isEnabled(), c.undo) << c.mask;
        EXPECT_EQ(strip->buttonNextPreset()->isEnabled(), c.redo) << c.mask;
    }
    EXPECT_FALSE(strip->buttonDots()->isEnabled());
    strip->currentPresetUpdated(QStringLiteral("LEAD 2"), QStringLiteral("T"), QColor(40, 160, 200), 5, 300, false, 4);
    EXPECT_TRUE(screentest::saveScreen(*strip, QStringLiteral("top-panel")));
}
