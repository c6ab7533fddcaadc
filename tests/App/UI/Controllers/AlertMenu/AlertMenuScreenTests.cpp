/*
 * Drives alert sheets through their whole life on a real host window: built from a router, shown,
 * slid in, answered by key or mouse, then hidden, removed or deleted. The fixture keeps one router
 * and one visible host, and each test owns its sheets through a unique_ptr, which goes before the
 * host does. Showing a sheet puts it over the host, gives it the keyboard focus and starts the
 * slide, so tests that look at the final picture wait for the animation first. Key handling is
 * one-shot, while the buttons go on answering. The last test checks the router alone, without an
 * application.
 */
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Controllers/AlertMenu/AlertMenuRouter.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"

#include "App/UI/ScreenTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = AlertTypes::Kind;

// The colour in the middle of a button's top, inside its frame and above its title.
QColor fillOf(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    // The image's width is already in device pixels; only the 4 points from the top need scaling.
    return image.pixelColor(image.width() / 2, 4 * image.devicePixelRatio());
}

// True once the sheet is fully in place, false if the slide does not end within ten seconds.
bool waitSlidIn(AlertMenuViewController& sheet)
{
    QVariantAnimation* animation = sheet.presentation()->animation();
    // An animation that has stopped will not emit finished again, and waiting for it would run
    // into the timeout. The progress tells whether it got to the end.
    if (animation->state() != QAbstractAnimation::Running)
        return sheet.presentation()->progress() == 1;
    // No events are handled between the state check and this spy, so the end of the slide cannot
    // slip through unseen.
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    return finished.wait(10000);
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
        // The host must be on screen: isVisible() on a sheet's labels and buttons is true only if
        // their ancestors are visible too.
        ASSERT_TRUE(screentest::showAndExpose(*host, QRect(0, 0, 1314, 700)));
    }

    // A sheet as the main window takes it: from its router, linked to the bridge.
    AlertMenuViewController* makeSheet(const AlertTypes& type)
    {
        // Made without a parent, so the caller owns it and wraps it in a unique_ptr.
        auto* sheet = new AlertMenuViewController;
        sheet->presenter = router.getPresenter();
        router.getPresenter()->linkController(sheet);
        sheet->setup(type);
        return sheet;
    }

    // Members are destroyed in reverse order: the host first, then the router, the application
    // last.
    screentest::Application app;
    AlertMenuRouter router;
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(AlertSheetTest, EachKindShowsItsDescriptionInItsFontsAndColours)
{
    // Relies on the kinds being numbered without gaps from 0 up to presetsNotWritten; a kind added
    // after that one is not visited until this bound is moved.
    for (int tag = 0; tag <= static_cast<int>(Kind::presetsNotWritten); ++tag) {
        SCOPED_TRACE(tag);
        const AlertTypes type{static_cast<Kind>(tag), "abc"};
        const AlertDescription texts = *type.description();
        std::unique_ptr<AlertMenuViewController> sheet(makeSheet(type));
        sheet->showSelf(host.get());
        ASSERT_TRUE(waitSlidIn(*sheet));
        EXPECT_EQ(sheet->titleLabel()->text().toStdString(), texts.title);
        EXPECT_EQ(sheet->descriptionLabel()->text().toStdString(), texts.description);
        EXPECT_EQ(sheet->explanationLabel()->text().toStdString(), texts.explanation);
        EXPECT_TRUE(sheet->explanationLabel()->isVisible());
        EXPECT_EQ(sheet->confirmButton()->text().toStdString(), texts.closeButtonTitle);
        // The caption is set even for kinds whose cancel button stays hidden.
        EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("CANCEL"));
        EXPECT_EQ(sheet->cancelButton()->isVisible(), texts.showCancelButton);
        const auto& c = texts.closeButtonBackground;
        EXPECT_EQ(fillOf(sheet->confirmButton()), QColor(c.red, c.green, c.blue));
        EXPECT_EQ(sheet->titleLabel()->font().pointSizeF(), 14);
        EXPECT_TRUE(sheet->titleLabel()->font().bold());
        EXPECT_EQ(sheet->descriptionLabel()->font().pointSizeF(), 14);
        EXPECT_EQ(sheet->explanationLabel()->font().pointSizeF(), 11);
        if (tag == 0) {
            EXPECT_TRUE(screentest::saveScreen(*host, QStringLiteral("alert-update-required")));
        }
    }
}

TEST_F(AlertSheetTest, ReturnConfirmsEscapeCancelsOnceAndThenTheSheetHearsNoKeys)
{
    int confirms = 0;
    int cancels = 0;
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet({Kind::pedalPresetReplace, ""}));
    sheet->closeAction = [&] { ++confirms; };
    sheet->cancelAction = [&] { ++cancels; };
    sheet->showSelf(host.get());
    // Showing the sheet moves the host's focus to it, which is how key presses reach it.
    EXPECT_EQ(host->focusWidget(), sheet.get());

    QTest::keyClick(sheet.get(), Qt::Key_A);
    // The letter before has no effect. The first Escape cancels and ends the listening, so the
    // second Escape and the Return are ignored: one cancel, no confirm.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirms, 0);
    // The buttons still answer.
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 2);

    // Return confirms once; the action may remove and delete the sheet that runs it.
    std::unique_ptr<AlertMenuViewController> second(makeSheet({Kind::quitOrvel, ""}));
    // The action destroys the sheet that holds it while the key press is still being handled. The
    // handler must therefore not touch the sheet after it has run the action.
    second->closeAction = [&] {
        ++confirms;
        second.reset();
    };
    second->showSelf(host.get());
    // Enter on the keypad confirms just as Return does.
    QTest::keyClick(second.get(), Qt::Key_Enter);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(confirms, 2);
}

TEST_F(AlertSheetTest, OnAnInformationSheetEscapeRunsNothingAndEndsTheKeys)
{
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet(AlertTypes::anotherInstanceIsRunning("Orvel")));
    int confirms = 0;
    int cancels = 0;
    sheet->closeAction = [&] { ++confirms; };
    sheet->cancelAction = [&] { ++cancels; };
    sheet->showSelf(host.get());
    EXPECT_FALSE(sheet->cancelButton()->isVisible());
    // There is no cancel button, so Escape has no action to run, but it still uses up the one key
    // answer: the Return that follows does not confirm either.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(sheet->listensToKeys());
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirms, 1);
}

TEST_F(AlertSheetTest, TheFlagIsTrueOnlyWhileASheetIsShown)
{
    // Holds the focus beforehand, so that its return can be seen once the sheet is gone.
    auto* focusBefore = new QPushButton(QStringLiteral("before"), host.get());
    focusBefore->show();
    focusBefore->setFocus();

    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet({Kind::quitOrvel, ""}));
    // Creating a sheet does not raise the flag; showing it does.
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

    // The same sheet can be shown again. The flag falls in three ways here: taking the sheet out
    // of its parent, hiding the sheet itself, and deleting it.
    sheet->showSelf(host.get());
    EXPECT_TRUE(AlertMenuViewController::anotherAlertIsExist());
    sheet->hide();
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
    sheet->showSelf(host.get());
    sheet.reset();
    EXPECT_FALSE(AlertMenuViewController::anotherAlertIsExist());
}

TEST_F(AlertSheetTest, ThePanelDropsInWhileTheCoverDimsToBlackAtSevenTenths)
{
    std::unique_ptr<AlertMenuViewController> sheet(makeSheet({Kind::quitOrvel, ""}));
    sheet->showSelf(host.get());
    // It starts one sheet height above its place, the cover clear.
    EXPECT_EQ(sheet->geometry(), host->rect());
    // No events have run since the sheet was shown, so this is the slide's first position. The
    // sheet itself fills the host from the start; only the panel moves.
    EXPECT_LT(sheet->panel()->geometry().bottom(), 0);
    EXPECT_EQ(sheet->presentation()->veilColor().alpha(), 0);

    ASSERT_TRUE(waitSlidIn(*sheet));
    EXPECT_EQ(sheet->geometry(), host->rect());
    const QRect panel = sheet->panel()->geometry();
    EXPECT_NEAR(panel.center().x(), 1314 / 2, 2);
    EXPECT_NEAR(panel.center().y(), 700 / 2, 2);
    const QColor veil = sheet->presentation()->veilColor();
    EXPECT_EQ(veil.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(veil.alphaF(), 0.7, 0.01);
    // The host shows through the cover at three tenths.
    const QColor under = OrvelColors::inactivePanelControl();
    // A point near the corner, clear of the panel. Black at 0.7 leaves 0.3 of the colour below, so
    // a channel of 100 would show as 30.
    const QColor seen = host->grab(QRect(10, 10, 1, 1)).toImage().pixelColor(0, 0);
    EXPECT_NEAR(seen.red(), under.red() * 0.3, 2);
    EXPECT_NEAR(seen.blue(), under.blue() * 0.3, 2);
    EXPECT_TRUE(screentest::saveScreen(*host, QStringLiteral("alert-quit")));

    // The sheet follows its host's size.
    host->resize(1400, 800);
    // Lets work that the resize has posted, such as a new layout, finish before the panel's place
    // is read.
    QApplication::processEvents();
    EXPECT_EQ(sheet->geometry(), host->rect());
    EXPECT_NEAR(sheet->panel()->geometry().center().y(), 800 / 2, 2);
}

TEST(AlertMenuRouter, CloseReleasesTheCoreHalvesAndTheBridge)
{
    AlertMenuRouter router;
    ASSERT_NE(router.getPresenter(), nullptr);
    ASSERT_NE(router.getPresenter()->presenter(), nullptr);
    router.close();
    EXPECT_EQ(router.getPresenter(), nullptr);
    // A second close finds everything released and must still be harmless.
    router.close();
}
