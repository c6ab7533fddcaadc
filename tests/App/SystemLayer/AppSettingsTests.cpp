/*
 * Checks that layout, tab and pedal view settings survive storing, fall back when the stored data
 * is missing or malformed, and are cleared selectively. The fixture points QSettings at a
 * temporary folder, so the typed getters and savers work on the same file that raw() opens. Tests
 * use raw() to plant bad values or look at the stored form, and the typed functions for the rest.
 * Saving a panel state also posts through the default notification center, which one test
 * observes.
 */
#include "SystemLayer/AppSettings.h"
#include "StoreTestSupport.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

using namespace AppSettings;

namespace {

// Settings of their own, in a temporary folder, for each test.
class AppSettingsTest : public ::testing::Test {
protected:
    // setPath() affects only QSettings objects created afterwards, so it has to run before raw()
    // or any getter opens the settings. The path is global to the process and is set again for
    // each test, as each has a folder of its own.
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(temp.path()));
        raw().clear();
    }
    // Opens a new object on each call. Objects on the same file share their changes within the
    // process, so what is written through one can be read through another. QSettings cannot be
    // copied; returning it like this builds it directly in the caller.
    static QSettings raw() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")); }

    storetest::TempFolder temp;
};

} // namespace

TEST_F(AppSettingsTest, DefaultsWhenNothingIsStored)
{
    EXPECT_FALSE(AppSettings::Layout::getAppFrame().has_value());
    EXPECT_FALSE(AppSettings::Layout::getConstraint(AppSettings::Layout::LayoutKey::leftPanelConstraint).has_value());
    // The panel state is the one getter here that answers with a default value; the others return
    // an empty optional, so callers can tell "never saved" from a saved value.
    EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::left), ResizableCustomViewState::defaultState);
    EXPECT_FALSE(LeftPanel::getSelectedTab().has_value());
    EXPECT_FALSE(RightPanel::getSelectedTab().has_value());
    EXPECT_FALSE(centralPanel::getPedalPresentationStyle().has_value());
}

TEST_F(AppSettingsTest, ValuesRoundTripThroughTheSettingsFile)
{
    AppSettings::Layout::saveAppFrame(QRectF(10.5, 20, 1152, 700));
    AppSettings::Layout::saveConstraint(AppSettings::Layout::LayoutKey::rightPanelConstraint, 300.1);
    AppSettings::Layout::savePanelState(PanelType::bottom, ResizableCustomViewState::collapsed);
    LeftPanel::saveSelectedTab(LeftPanel::SelectedTab::backups);
    RightPanel::saveSelectedTab(RightPanel::SelectedTab::history);
    centralPanel::savePedalPresentationStyle(PedalPresentationStyle::allPedals);

    // The first pass reads the values back without an explicit sync, the second after one, so a
    // value that changes its type or precision on the way through the file shows up only in the
    // second.
    for (bool reread : {false, true}) {
        SCOPED_TRACE(reread);
        if (reread)
            raw().sync(); // later reads parse the written file
        EXPECT_EQ(AppSettings::Layout::getAppFrame(), QRectF(10.5, 20, 1152, 700));
        // Constraints are kept in single precision: 300.1 comes back as about 300.1000061, the
        // nearest float widened to double. The frame's numbers, 10.5 among them, are exact in a
        // float, so they compare equal as they are.
        EXPECT_EQ(AppSettings::Layout::getConstraint(AppSettings::Layout::LayoutKey::rightPanelConstraint),
                  static_cast<double>(300.1f));
        EXPECT_NE(*AppSettings::Layout::getConstraint(AppSettings::Layout::LayoutKey::rightPanelConstraint), 300.1);
        EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::bottom), ResizableCustomViewState::collapsed);
        EXPECT_EQ(LeftPanel::getSelectedTab(), LeftPanel::SelectedTab::backups);
        EXPECT_EQ(RightPanel::getSelectedTab(), RightPanel::SelectedTab::history);
        EXPECT_EQ(centralPanel::getPedalPresentationStyle(), PedalPresentationStyle::allPedals);
    }
    // The frame is four numbers, not an archived object.
    EXPECT_EQ(raw().value(AppSettings::Layout::appFrameKey).toList().size(), 4);
}

TEST_F(AppSettingsTest, WrongValuesReadAsTheirDefaults)
{
    auto settings = raw();
    // The keys are written out as text to match those the getters read; "leftPanel" is also the
    // raw value of PanelType::left. The entries are wrong in different ways: 7 and 5 are numbers
    // with no matching value, while "collapsed", "wide" and "history" are text where a number is
    // expected.
    settings.setValue(QStringLiteral("leftPanel"), 7);
    settings.setValue(QStringLiteral("rightPanel"), QStringLiteral("collapsed"));
    settings.setValue(QStringLiteral("leftPanelConstraint"), QStringLiteral("wide"));
    settings.setValue(QStringLiteral("appFrameKey"), QByteArray("\x00\x01archived", 10));
    settings.setValue(QStringLiteral("leftPanelSelectedTabKey"), 5);
    settings.setValue(QStringLiteral("rightPanelSelectedTabKey"), QStringLiteral("history"));
    settings.setValue(QStringLiteral("pedalPresentationStyle"), 2);
    settings.sync();
    EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::left), ResizableCustomViewState::defaultState);
    EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::right), ResizableCustomViewState::defaultState);
    EXPECT_FALSE(AppSettings::Layout::getConstraint(AppSettings::Layout::LayoutKey::leftPanelConstraint).has_value());
    EXPECT_FALSE(AppSettings::Layout::getAppFrame().has_value());
    EXPECT_FALSE(LeftPanel::getSelectedTab().has_value());
    EXPECT_FALSE(RightPanel::getSelectedTab().has_value());
    EXPECT_FALSE(centralPanel::getPedalPresentationStyle().has_value());
    // A list of the right kind but with three numbers instead of four must be refused as a whole,
    // not filled up with a zero.
    settings.setValue(QStringLiteral("appFrameKey"), QVariantList{1, 2, 3});
    EXPECT_FALSE(AppSettings::Layout::getAppFrame().has_value());
}

TEST_F(AppSettingsTest, SavingTheFrameWithNoWindowKeepsTheStoredOne)
{
    AppSettings::Layout::saveAppFrame(QRectF(1, 2, 3, 4));
    // Without an argument the frame has to come from a window, and this test has none. The call
    // must then write nothing, since storing an empty rectangle would lose the user's last frame.
    AppSettings::Layout::saveAppFrame();
    EXPECT_EQ(AppSettings::Layout::getAppFrame(), QRectF(1, 2, 3, 4));
}

TEST_F(AppSettingsTest, ClearingKeepsTabsAndPresentationStyle)
{
    AppSettings::Layout::saveAppFrame(QRectF(0, 0, 10, 10));
    AppSettings::Layout::saveConstraint(AppSettings::Layout::LayoutKey::leftPanelConstraint, 200);
    AppSettings::Layout::savePanelState(PanelType::left, ResizableCustomViewState::fullScreen);
    LeftPanel::saveSelectedTab(LeftPanel::SelectedTab::library);
    RightPanel::saveSelectedTab(RightPanel::SelectedTab::presets);
    centralPanel::savePedalPresentationStyle(PedalPresentationStyle::single);
    // Removes the frame, the constraints and the panel states but not the whole file. The values
    // saved above differ from what the getters return for a missing key, so both the removed and
    // the kept ones can be told apart.
    AppSettings::Layout::clearUserDefaults();
    EXPECT_FALSE(AppSettings::Layout::getAppFrame().has_value());
    EXPECT_FALSE(AppSettings::Layout::getConstraint(AppSettings::Layout::LayoutKey::leftPanelConstraint).has_value());
    EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::left), ResizableCustomViewState::defaultState);
    EXPECT_EQ(LeftPanel::getSelectedTab(), LeftPanel::SelectedTab::library);
    EXPECT_EQ(RightPanel::getSelectedTab(), RightPanel::SelectedTab::presets);
    EXPECT_EQ(centralPanel::getPedalPresentationStyle(), PedalPresentationStyle::single);
}

TEST_F(AppSettingsTest, SavingAPanelStatePostsOneNotificationAfterStoring)
{
    QObject observer;
    int posted = 0;
    // The default center outlives this test, while the handler refers to its local variables. The
    // registration ends with the observer, a local too, so later tests that save a panel state do
    // not reach this handler.
    AppNotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("viewChangeState"), [&](const AppNotification& note) {
            ++posted;
            // The panel itself travels, not its raw text.
            const QVariant panel = note.userInfo.value(QStringLiteral("panelKey"));
            EXPECT_EQ(panel.metaType(), QMetaType::fromType<PanelType>());
            EXPECT_EQ(panel.value<PanelType>(), PanelType::right);
            EXPECT_NE(panel.metaType(), QMetaType::fromType<QString>());
            EXPECT_EQ(note.userInfo.value(QStringLiteral("panelState")).toInt(), 2);
            EXPECT_FALSE(note.object.isValid());
            // Reading the state inside the handler proves the order: were the notification posted
            // before storing, this would still give the default state.
            EXPECT_EQ(AppSettings::Layout::getPanelState(PanelType::right), ResizableCustomViewState::fullScreen);
        });
    AppSettings::Layout::savePanelState(PanelType::right, ResizableCustomViewState::fullScreen);
    EXPECT_EQ(posted, 1);
}

TEST(PanelType, RawValues)
{
    EXPECT_EQ(rawValue(PanelType::left), QStringLiteral("leftPanel"));
    EXPECT_EQ(makePanelType(QStringLiteral("bottomPanel")), PanelType::bottom);
    // "undefined" is a raw value like the others and gives a panel type; only unknown text such as
    // "top" gives none.
    EXPECT_EQ(makePanelType(QStringLiteral("undefined")), PanelType::undefined);
    EXPECT_FALSE(makePanelType(QStringLiteral("top")).has_value());
    EXPECT_EQ(AppSettings::Layout::rawValue(AppSettings::Layout::LayoutKey::bottomPanelConstraint),
              QStringLiteral("bottomPanelConstraint"));
}
