/*
 * Checks the texts that application notifications travel under. Observers register with the shared
 * center by text, and postNotification reaches those whose text equals the one behind the posted
 * name, so a constant's spelling is part of the contract and two equal texts would mix up their
 * observers.
 */
#include "UI/Common/Seams/AppNotifications.h"

#include <gtest/gtest.h>

#include <set>

TEST(AppNotifications, HideAllPanelsTravelsUnderItsOwnSpelling)
{
    QObject observer;
    int underMemberName = 0;
    int underText = 0;
    auto& center = AppNotificationCenter::defaultCenter();
    // The constant's member name differs from its text in one capital letter; an observer
    // registered under the member name must hear nothing.
    center.addObserver(&observer, QStringLiteral("hideAllPanels"), [&](const AppNotification&) { ++underMemberName; });
    center.addObserver(&observer, QStringLiteral("hideALlPanels"), [&](const AppNotification& note) {
        ++underText;
        // Posted without arguments, a notification carries an invalid object and an empty map,
        // which observers can test for.
        EXPECT_FALSE(note.object.isValid());
        EXPECT_TRUE(note.userInfo.isEmpty());
    });
    postNotification(NotificationName::hideAllPanels);
    EXPECT_EQ(underMemberName, 0);
    // Read straight after the post with no event loop running, so observers are called before
    // postNotification returns.
    EXPECT_EQ(underText, 1);
}

TEST(AppNotifications, ThirtyOneDistinctNames)
{
    using namespace NotificationName;
    // A set drops duplicates: if two constants shared a text, the size would be 30 and the check
    // below would fail.
    const std::set<QString> names{windowWillResize,
                                  windowDidResize,
                                  windowWillClose,
                                  windowShouldClose,
                                  saveAsClosed,
                                  toggleLeftPanel,
                                  toggleRightPanel,
                                  showAllPanels,
                                  hideAllPanels,
                                  toggleDebugMidiProfiler,
                                  toggleDebugMidiView,
                                  showLogger,
                                  showIRManager,
                                  showImpulseWindow,
                                  quitOrvel,
                                  importPresets,
                                  exportPresets,
                                  restorePresets,
                                  switchDebugMode,
                                  switchServer,
                                  viewChangeState,
                                  exportPresetsChangeState,
                                  leftPanelDidResize,
                                  rightPanelDidResize,
                                  bottomPanelDidResize,
                                  leftPanelFrameWasAffectedByRightPanel,
                                  rightPanelFrameWasAffectedByLeftPanel,
                                  bottomPanelDragging,
                                  panelResizedAnimatedly,
                                  panelWillResizeToSize,
                                  contextMenuClosed};
    EXPECT_EQ(names.size(), 31u);
    EXPECT_EQ(viewChangeState, QStringLiteral("viewChangeState"));
    // These texts are keys in userInfo, so sender and reader must agree on the spelling.
    EXPECT_EQ(NotificationUserInfoKeys::toAppFrameSize, QStringLiteral("toAppFrameSize"));
    EXPECT_EQ(NotificationUserInfoKeys::panelSize, QStringLiteral("panelSize"));
}
