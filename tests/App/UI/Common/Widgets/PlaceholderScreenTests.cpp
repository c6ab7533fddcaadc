#include "Shell/ControllerFactory.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include "App/UI/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The stand-ins of screens still to come: each shows its class name, so a
// screenshot tells where each screen goes. The right panel holds the preset
// list above the history.
TEST(PlaceholderScreens, TheRightPanelShowsWhereItsThreeScreensGo)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    ControllerFactory factory({});
    std::unique_ptr<RightPedalPanelViewController> panel(factory.createRightPedalPanelRouter());
    ASSERT_TRUE(screentest::showAndExpose(*panel, QRect(0, 0, 264, 700)));
    EXPECT_TRUE(screentest::saveScreen(*panel, QStringLiteral("placeholder-right-panel")));

    // The preset list's page shows; the history's waits behind its tab.
    QWidget* presets = panel->presetVC();
    QWidget* history = panel->historyVC();
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(presets->isVisible());
    EXPECT_FALSE(history->isVisible());
    EXPECT_TRUE(panel->rect().contains(presets->geometry().translated(presets->parentWidget()->pos())));
    EXPECT_EQ(panel->deviceInfoTopPanel()->deviceName(), "NO PEDAL");

    const QImage image = panel->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(QPoint(2, 2) * ratio), OrvelColors::activePanelControl());
}
