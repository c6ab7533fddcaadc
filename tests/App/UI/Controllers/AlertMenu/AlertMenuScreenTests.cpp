#include "UI/Common/OrvelColors.h"
#include "UI/Controllers/AlertMenu/AlertMenuPresenterWrapper.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"

#include "App/UI/ScreenTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = AlertTypes::Kind;

QString labelText(const AlertMenuViewController& sheet, const char* name)
{
    const auto* label = sheet.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// The colour in the middle of a button's left edge, inside its frame.
QColor fillOf(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    return image.pixelColor(4 * image.devicePixelRatio(), image.height() / 2);
}

class AlertSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("host"));
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, OrvelColors::inactivePanelControl());
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        ASSERT_TRUE(screentest::showAndExpose(*host, QRect(0, 0, 1314, 700)));
    }

    // A sheet as the main window takes it: from its router, linked to the bridge.
    AlertMenuViewController* makeSheet(const AlertTypes& type)
    {
        auto* sheet = new AlertMenuViewController;
        sheet->presenter = router.getPresenter();
        router.getPresenter()->linkController(sheet);
        sheet->setup(type);
        return sheet;
    }

    screentest::Application app;
    AlertMenuRouter router;
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(AlertSheetTest, EachKindShowsItsTextsAndButtons)
{
    const struct {
        AlertTypes type;
        const char* title;
        const char* description;
        const char* explanation;
        const char* confirm;
        const char* cancel; // none: no cancel button
        bool red;
    } cases[] = {
        {AlertTypes::updateRequired("1.03 (beta)"), "FIRMWARE UPDATE REQUIRED",
         "Firmware version is lower than the minimum supported version. Please update firmware.",
         "MINIMUM SUPPORTED VERSION 1.03 (beta)", "GO TO UPDATE", "CANCEL", false},
        {{Kind::pedalPresetReplace, ""}, "CONFIRM PRESET OVERWRITE",
         "ARE YOU SURE YOU WANT TO OVERWRITE SELECTED PRESET?", "YOU CAN'T UNDO THIS ACTION", "REPLACE", "CANCEL",
         false},
        {{Kind::pedalPresetSwap, ""}, "CONFIRM PRESET SWAP", "SWAP - PRESETS WILL CHANGE PLACES WITH EACH OTHER.",
         "YOU CAN'T UNDO THIS ACTION", "SWAP", "CANCEL", false},
        {AlertTypes::anotherInstanceIsRunning("Orvel"), "INFORMATION", "ANOTHER COPY OF ORVEL IS ALREADY RUNNING.",
         "THIS COPY WILL NOW QUIT", "CLOSE APPLICATION", nullptr, false},
        {AlertTypes::updaterIsRunning("Orvel"), "INFORMATION", "VELMORA UPDATE APPLICATION IS RUNNING.",
         "ORVEL APPLICATION WILL NOW QUIT.", "CLOSE APPLICATION", nullptr, false},
        {{Kind::pedalPresetsRead, ""}, "CONFIRMATION",
         "ARE YOU SURE YOU WANT TO DISCARD ALL UNSAVED CHANGES IN PEDAL'S PRESETS?", "YOU CAN'T UNDO THIS ACTION",
         "CONFIRM", "CANCEL", false},
        {{Kind::pedalPresetsWrite, ""}, "CONFIRMATION",
         "ARE YOU SURE YOU WANT TO SAVE ALL UNSAVED CHANGES IN PEDAL'S PRESETS?", "YOU CAN'T UNDO THIS ACTION",
         "CONFIRM", "CANCEL", false},
        {{Kind::backupDeleated, ""}, "CONFIRMATION BACKUP DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED BACKUP?",
         "YOU CAN'T UNDO THIS ACTION", "DELETE", "CANCEL", true},
        {{Kind::presetDeleated, ""}, "CONFIRMATION PRESET DELETE", "ARE YOU SURE YOU WANT TO DELETE SELECTED PRESET?",
         "YOU CAN'T UNDO THIS ACTION", "DELETE", "CANCEL", true},
        {{Kind::quitOrvel, ""}, "CONFIRMATION QUIT ORVEL", "ARE YOU SURE YOU WANT TO QUIT ORVEL?",
         "ALL UNSAVED CHANGES WILL BE LOST", "QUIT", "CANCEL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string(" / ") + c.confirm);
        std::unique_ptr<AlertMenuViewController> sheet(makeSheet(c.type));
        sheet->showSelf(host.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get(), 10000));
        EXPECT_EQ(labelText(*sheet, "title"), QString::fromLatin1(c.title));
        EXPECT_EQ(labelText(*sheet, "description"), QString::fromLatin1(c.description));
        EXPECT_EQ(labelText(*sheet, "explanation"), QString::fromLatin1(c.explanation));
        ASSERT_NE(sheet->confirmButton(), nullptr);
        EXPECT_EQ(sheet->confirmButton()->text(), QString::fromLatin1(c.confirm));
        if (c.cancel) {
            ASSERT_NE(sheet->cancelButton(), nullptr);
            EXPECT_EQ(sheet->cancelButton()->text(), QString::fromLatin1(c.cancel));
        } else {
            EXPECT_EQ(sheet->cancelButton(), nullptr);
        }
        EXPECT_EQ(fillOf(sheet->confirmButton()) == OrvelColors::redCrl9(), c.red);
    }
}

TEST_F(AlertSheetTest, ReturnConfirmsEscapeCancelsAndButtonsDoTheSame)
{
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet({Kind::pedalPresetReplace, ""}));
    int confirms = 0;
    int cancels = 0;
    sheet->closeAction = [&] { ++confirms; };
    sheet->cancelAction = [&] { ++cancels; };
    sheet->showSelf(host.get());
    EXPECT_EQ(host->focusWidget(), sheet.get());

    QTest::keyClick(sheet.get(), Qt::Key_Return);
    QTest::keyClick(sheet.get(), Qt::Key_Enter);
    EXPECT_EQ(confirms, 2);
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(confirms, 3);
    EXPECT_EQ(cancels, 2);

    // The action may remove and delete the sheet that runs it.
    sheet->closeAction = [&] { sheet.reset(); };
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(sheet, nullptr);
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
}

TEST_F(AlertSheetTest, AnInformationSheetHasNoWayBackOnEscape)
{
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet(AlertTypes::anotherInstanceIsRunning("Orvel")));
    int confirms = 0;
    sheet->closeAction = [&] { ++confirms; };
    sheet->showSelf(host.get());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(confirms, 0);
    EXPECT_TRUE(sheet->isVisible());
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(confirms, 1);
}

TEST_F(AlertSheetTest, TheFlagIsTrueOnlyWhileASheetIsShown)
{
    auto* focusBefore = new QPushButton(QStringLiteral("before"), host.get());
    focusBefore->show();
    focusBefore->setFocus();

    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet({Kind::quitOrvel, ""}));
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    sheet->showSelf(host.get());
    EXPECT_TRUE(AlertMenuViewController::anotherAlertIsExist());

    // Hidden with its window it is still the shown sheet of that window.
    host->hide();
    EXPECT_TRUE(AlertMenuViewController::anotherAlertIsExist());
    ASSERT_TRUE(screentest::showAndExpose(*host, QRect(0, 0, 1314, 700)));

    // Removed from the window: gone, and the focus is back where it was.
    sheet->setParent(nullptr);
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    EXPECT_EQ(host->focusWidget(), focusBefore);

    sheet->showSelf(host.get());
    EXPECT_TRUE(AlertMenuViewController::anotherAlertIsExist());
    sheet->hide();
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    sheet->showSelf(host.get());
    sheet.reset();
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
}

TEST_F(AlertSheetTest, TheQuitSheetCoversItsHostWithThePanelInTheMiddle)
{
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet({Kind::quitOrvel, ""}));
    sheet->showSelf(host.get());
    QApplication::processEvents();
    EXPECT_EQ(sheet->geometry(), host->rect());
    const QRect panel = sheet->panel()->geometry();
    EXPECT_NEAR(panel.center().x(), 1314 / 2, 2);
    EXPECT_NEAR(panel.center().y(), 700 / 2, 2);
    EXPECT_EQ(fillOf(sheet->confirmButton()), OrvelColors::yellowAccent1());
    EXPECT_TRUE(screentest::saveScreen(*host, QStringLiteral("alert-quit")));

    // The sheet follows its host's size.
    host->resize(1400, 800);
    QApplication::processEvents();
    EXPECT_EQ(sheet->geometry(), host->rect());
}
