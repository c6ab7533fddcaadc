/*
 * Checks the shared interface constants: the arrow icon chosen for each state, the icons and image
 * lookup, a few fixed texts, and the conversion between view identifiers and their texts. The icon
 * cases test that a picture has visible pixels, not only that a name comes back, and they need a
 * GUI application alive while they draw.
 */
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Models/ViewID.h"
#include "App/UI/GuiApplicationScope.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Whether the icon draws anything at that size.
bool drawsSomething(const QIcon& icon)
{
    // An icon without a picture gives an empty image, so the loops below do not run and the result
    // is false. The fixed format has an alpha channel for qAlpha() to read.
    const QImage image = icon.pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

TEST(Constants, ShevronIconFollowsItsTable)
{
    GuiApplicationScope app;
    struct Row {
        bool active, open, light;
        const char* name;
    };
    // All eight combinations are listed. `open` matters only while `active` is true: {false, true,
    // true} still gives the arrow to the right, and `light` picks just the ending of the name.
    const Row rows[] = {
        {true, true, true, "icon-shevron-down-light"},   {true, true, false, "icon-shevron-down-dark"},
        {true, false, true, "icon-shevron-right-light"}, {true, false, false, "icon-shevron-right-dark"},
        {false, true, true, "icon-shevron-right-light"}, {false, false, true, "icon-shevron-right-light"},
        {false, true, false, "icon-shevron-right-dark"}, {false, false, false, "icon-shevron-right-dark"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The functions take open, light, active, while the table lists active, open, light. All
        // three are bool, so the compiler would not notice a swap.
        EXPECT_EQ(Constants::Image::shevronIconName(row.open, row.light, row.active), QString::fromLatin1(row.name));
        EXPECT_TRUE(drawsSomething(Constants::Image::getShevronIcon(row.open, row.light, row.active)));
    }
}

TEST(Constants, SharedIconsDrawAndMissingImagesAreNull)
{
    GuiApplicationScope app;
    ASSERT_TRUE(app.hasGui());
    using namespace Constants::Image;
    for (const QIcon& icon : {binIcon(), cubeIcon(), collectionsIcon(), folder(), shevronRight(), backspace()})
        EXPECT_TRUE(drawsSomething(icon));
    // A name without an image, an empty name and a name containing a path each give a null image.
    EXPECT_TRUE(imageNamed(QStringLiteral("icon-none")).isNull());
    EXPECT_TRUE(imageNamed(QString()).isNull());
    EXPECT_TRUE(imageNamed(QStringLiteral("../images/icon-bin")).isNull());
}

TEST(Constants, TextsAndIds)
{
    EXPECT_EQ(Constants::SpecificID::legacyAssignParams::getAllParams(),
              (QStringList{QStringLiteral("9"), QStringLiteral("16")}));
    for (const QString& symbol : {Constants::Strings::cmd, Constants::Strings::shift, Constants::Strings::backspace}) {
        EXPECT_EQ(symbol.size(), 1);
        // One UTF-16 unit but three UTF-8 bytes means a single character from U+0800 up. A symbol
        // whose bytes had been read in the wrong encoding would be longer than one unit.
        EXPECT_EQ(symbol.toUtf8().size(), 3);
    }
    EXPECT_EQ(Constants::Strings::cmd.front().unicode(), 0x2318);
}

TEST(ViewID, CasesInOrderAndOnlyTheirExactTexts)
{
    using namespace ViewID;
    QStringList listed;
    for (auto cell : allCases<LeftPanelTableCell>())
        listed << rawValue(cell);
    // Comparing the lists checks the order as well as the texts, so moving a case in the enum
    // fails here.
    EXPECT_EQ(listed, (QStringList{"PedalTableCellView", "FolderTableCellView", "CabTableCellView",
                                   "PresetTableCellView", "BackupTableCellView"}));
    EXPECT_EQ(fromRawValue<LeftPanelTableCell>(QStringLiteral("PedalTableCellView")),
              LeftPanelTableCell::pedalTableCellView);
    // Differs from the text above only in its first letter, which is enough for no match.
    EXPECT_EQ(fromRawValue<LeftPanelTableCell>(QStringLiteral("pedalTableCellView")), std::nullopt);
    EXPECT_EQ(fromRawValue<IRManagerOutlineCell>(QStringLiteral("BackOutlineCellView")),
              IRManagerOutlineCell::backOutlineCellView);
    EXPECT_EQ(fromRawValue<DebugMidiController>(QStringLiteral("RecentCommandsTableRowView")),
              DebugMidiController::recentCommandsTableRowView);
    // The lookup covers only the enum asked for, so a text outside its own cases gives nullopt.
    EXPECT_EQ(fromRawValue<DebugMidiController>(QStringLiteral("FileOutlineCellView")), std::nullopt);
}
