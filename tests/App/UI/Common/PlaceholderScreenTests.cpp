#include "UI/Common/ControllerFactory.h"
#include "UI/Common/OrvelColors.h"
#include "UI/Controllers/PedalHistory/PedalHistoryControllerViewController.h"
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

    QWidget* presets = panel->presetVC();
    QWidget* history = panel->historyVC();
    ASSERT_NE(presets, nullptr);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(presets->isVisible());
    EXPECT_TRUE(history->isVisible());
    EXPECT_LT(presets->geometry().bottom(), history->geometry().top());
    EXPECT_GT(presets->height(), history->height());
    EXPECT_TRUE(panel->rect().contains(history->geometry()));

    const QImage image = panel->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(QPoint(250, 690) * ratio), OrvelColors::activePanelControl());
    // The name is drawn at the top left, in the disabled text colour (its
    // smoothed edges lie between that and the panel's colour).
    int strongest = 0;
    for (int x = 8; x < 200; ++x)
        for (int y = 8; y < 22; ++y)
            strongest = std::max(strongest, image.pixelColor(QPoint(x, y) * ratio).lightness());
    EXPECT_GT(strongest, OrvelColors::activePanelControl().lightness() + 40);
    EXPECT_LE(strongest, OrvelColors::disabledTextColor().lightness() + 2);
}
