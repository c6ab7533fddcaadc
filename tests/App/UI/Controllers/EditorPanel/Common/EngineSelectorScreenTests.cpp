// The engine selector row: caption, engine tag and engine list.

#include "UI/Common/Models/EngineView.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/Popups/ChoiceListExpandMenu.h"
#include "UI/Common/Widgets/ChoiceField.h"
#include "UI/Common/Widgets/Popups/EditorChoiceMenuItem.h"
#include "UI/Controllers/EditorPanel/Common/Views/EngineControlView.h"

#include "App/UI/Common/Widgets/PopupTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using popuptest::PopupHostTest;
using popuptest::waitGone;

namespace {

// Records the row's picks and opens the list at the field, as a screen
// holding the row would.
struct RowHost : EngineControlViewDelegate {
    // Picks are kept in order with the id they came with, so a test can compare the whole sequence
    // and notice an extra or a missing pick.
    void engineControlSelectValue(const QString& id, int value) override { picked.emplace_back(id, value); }
    // Each click is noted before the early return, so a test can inspect it without a popup. With
    // open set, the list is built from the field's own choices and gets the field, not this host,
    // as its delegate: a pick runs from the list to the field, on to the row, and comes back here
    // through engineControlSelectValue.
    void engineControlClicked(QWidget* anchor, const std::map<int, QString>& choices, int currentValue,
                              ChoiceField* field) override
    {
        clicks.push_back({anchor, choices, currentValue, field});
        if (!open)
            return;
        menu = new ChoiceListExpandMenu(anchor->width(), field->menuChoices(), field->selectedPositions());
        menu->setDelegate(field);
        menu->showMenu(anchor, nullptr);
    }
    struct Click {
        QWidget* anchor;
        std::map<int, QString> choices;
        int value;
        ChoiceField* field;
    };
    bool open = false;
    std::vector<std::pair<QString, int>> picked;
    std::vector<Click> clicks;
    // Null until a click opens the list, which lets a test assert that the list did open. The host
    // does not delete it.
    ChoiceListExpandMenu* menu = nullptr;
};

// The keys run from 0 without a gap in map order, so a key is also the index of its row in the
// opened list: rows()[2] is "Lo-Fi".
const std::map<int, QString> kEngines = {
    {0, QStringLiteral("Studio")}, {1, QStringLiteral("Tape")}, {2, QStringLiteral("Lo-Fi")}};

} // namespace

TEST(EngineSelector, ShowsTheGivenEngineBesideItsChoice)
{
    // Declared before the row because Qt needs the application object before the first widget and
    // until the last one is gone.
    screentest::Application app;
    EngineControlView row;
    EXPECT_EQ(row.titleLabel()->text(), QStringLiteral("ENGINE"));
    EXPECT_EQ(row.choiceFieldView()->width(), EngineControlView::choiceFieldWidth);
    EXPECT_EQ(row.id(), QString());
    EXPECT_FALSE(row.currentEngine());

    row.setupControl(QStringLiteral("engine-1"), kEngines);
    UIEngine tape(QStringLiteral("T"), QStringLiteral("Tape"), 1, QColor(QStringLiteral("#E5533D")));
    // The two arguments feed different parts: the value picks the field's text from the choices,
    // the engine supplies the tag's word and colour.
    row.update(1, &tape);
    EXPECT_EQ(row.choiceFieldView()->valueLabel()->text(), QStringLiteral("Tape"));
    EXPECT_EQ(row.choiceFieldView()->value(), 1);
    EXPECT_EQ(row.engineWordLabel()->text(), QStringLiteral("T"));
    EXPECT_EQ(row.engineWordLabel()->palette().color(QPalette::Text), QColor(QStringLiteral("#E5533D")));
    EXPECT_EQ(row.currentEngine(), &tape);

    // A value outside the choices: "unknown" in the field, the engine all the same.
    UIEngine studio(QStringLiteral("S"), QStringLiteral("Studio"), 0, QColor(QStringLiteral("#3DB8E5")));
    row.update(7, &studio);
    EXPECT_EQ(row.choiceFieldView()->valueLabel()->text(), QStringLiteral("unknown"));
    EXPECT_EQ(row.choiceFieldView()->value(), 7);
    EXPECT_EQ(row.engineWordLabel()->text(), QStringLiteral("S"));
    EXPECT_EQ(row.engineWordLabel()->palette().color(QPalette::Text), QColor(QStringLiteral("#3DB8E5")));
    EXPECT_EQ(row.currentEngine(), &studio);

    // The choices given to the row are the field's.
    EXPECT_EQ(row.choiceFieldView()->choiceTexts(), kEngines);
}

TEST(EngineSelector, PicksAndClicksReachTheDelegateWithTheRowsId)
{
    screentest::Application app;
    EngineControlView row;
    row.resize(row.sizeHint());
    RowHost host;
    // Without a delegate: nothing.
    row.choiceFieldView()->setupChoiceControl(kEngines, 0);
    // The field stands at 0, so 1 is a real change that would be reported if there were anyone to
    // report to.
    row.choiceFieldView()->newValueSelected(1, nullptr);
    row.choiceFieldView()->containerValueClicked();

    // Before setupControl the row's id is "".
    row.setDelegate(&host);
    row.choiceFieldView()->newValueSelected(2, nullptr);
    // The earlier pick of 1 was made before the host was linked and is not delivered late.
    EXPECT_EQ(host.picked, (std::vector<std::pair<QString, int>>{{QString(), 2}}));

    row.setupControl(QStringLiteral("engine-2"), kEngines);
    // Puts the field at 2, so the pick of 0 below counts as a change. The engine may be null.
    row.update(2, nullptr);
    row.choiceFieldView()->newValueSelected(0, nullptr);
    // The current key again: no pick.
    row.choiceFieldView()->newValueSelected(0, nullptr);
    EXPECT_EQ(host.picked, (std::vector<std::pair<QString, int>>{{QString(), 2}, {QStringLiteral("engine-2"), 0}}));

    row.choiceFieldView()->containerValueClicked();
    ASSERT_EQ(host.clicks.size(), 1u);
    EXPECT_EQ(host.clicks[0].anchor, row.choiceFieldView()->contentView());
    EXPECT_EQ(host.clicks[0].choices, kEngines);
    // The field moved to 0 by itself when it was picked; the row was not updated again after the
    // 2.
    EXPECT_EQ(host.clicks[0].value, 0);
    EXPECT_EQ(host.clicks[0].field, row.choiceFieldView());
}

TEST_F(PopupHostTest, AnEngineRowOpensItsListAndReportsThePick)
{
    auto* panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("enginePanel"));
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, OrvelColors::accent2());
    panel->setPalette(colours);
    // A child widget does not paint its palette's window colour unless this is set, and the saved
    // picture would lack the background.
    panel->setAutoFillBackground(true);
    panel->setGeometry(200, 200, 300, 56);
    auto* row = new EngineControlView(panel);
    row->setGeometry(16, 12, row->sizeHint().width(), row->sizeHint().height());
    panel->show();

    RowHost host;
    host.open = true;
    row->setDelegate(&host);
    row->setupControl(QStringLiteral("engine-3"), kEngines);
    UIEngine tape(QStringLiteral("T"), QStringLiteral("Tape"), 1, QColor(QStringLiteral("#E5533D")));
    row->update(1, &tape);
    // Lets pending layout and show events run before the geometries are read.
    QCoreApplication::processEvents();
    // The three parts left to right, centred on one line.
    const QRect caption = row->titleLabel()->geometry();
    const QRect tag = row->engineView()->geometry();
    const QRect field = row->choiceFieldView()->geometry();
    EXPECT_LT(caption.right(), tag.left());
    EXPECT_LT(tag.right(), field.left());
    // Centres of integer rectangles are rounded, so parts of odd and even height may differ by one
    // pixel.
    EXPECT_NEAR(caption.center().y(), field.center().y(), 1);
    EXPECT_NEAR(tag.center().y(), field.center().y(), 1);
    EXPECT_TRUE(screentest::saveScreen(*panel, QStringLiteral("engine-selector")));

    // The click is delivered before the call returns, so the menu can be asserted right away.
    QTest::mouseClick(row->choiceFieldView()->contentView(), Qt::LeftButton, {}, QPoint(20, 16));
    ASSERT_TRUE(host.menu);
    ChoiceListExpandMenu* menu = host.menu;
    // The row's current value is 1, so the row at index 1 carries the done mark.
    EXPECT_TRUE(menu->rows()[1]->imageViewDone->hasImage());
    QTest::mouseClick(menu->rows()[2]->button(), Qt::LeftButton);
    // The list is gone after this wait, so the menu pointer must not be used below.
    ASSERT_TRUE(waitGone(menu));
    EXPECT_EQ(host.picked, (std::vector<std::pair<QString, int>>{{QStringLiteral("engine-3"), 2}}));
    // The field shows the new choice although nobody called update after the pick.
    EXPECT_EQ(row->choiceFieldView()->valueLabel()->text(), QStringLiteral("Lo-Fi"));
}
