/*
 * Checks that a table view makes a cell only for an identifier that has a maker and that was
 * registered with that very table. Makers are listed once by identifier with addCellMaker,
 * registerCell then opens an identifier to one table, and makeViewWithIdentifier runs the maker
 * and names the result. The maker has to be listed before registerCell looks it up.
 */
#include "UI/Common/Models/ViewID.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "App/UI/GuiApplicationScope.h"

#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

TEST(RegisterCell, ATableMakesOnlyTheCellsItRegisteredEachNewAndNamedByIdentifier)
{
    GuiApplicationScope app;
    const QString preset = ViewID::rawValue(ViewID::LeftPanelTableCell::presetTableCellView);
    const QString folder = ViewID::rawValue(ViewID::LeftPanelTableCell::folderTableCellView);
    const QString unlisted = QStringLiteral("noSuchCellView");
    int made = 0;
    addCellMaker(preset, [&](QWidget* parent) {
        ++made;
        return new QLabel(QStringLiteral("cell"), parent);
    });
    addCellMaker(folder, [](QWidget* parent) { return new QLabel(parent); });

    QTableView library;
    QTableView other;
    registerCell(&library, preset);
    registerCell(&library, unlisted); // nothing listed under it: nothing registered
    registerCell(&other, folder);

    QWidget row;
    // Declared after its parent row, so the cell is deleted first and leaves the row's child list
    // before the row deletes its children.
    std::unique_ptr<QWidget> first(makeViewWithIdentifier(&library, preset, &row));
    std::unique_ptr<QWidget> second(makeViewWithIdentifier(&library, preset));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(made, 2);
    EXPECT_EQ(first->objectName(), preset);
    EXPECT_EQ(first->parentWidget(), &row);
    EXPECT_NE(dynamic_cast<QLabel*>(first.get()), nullptr);

    // A maker exists for this identifier, but it was registered with the other table.
    EXPECT_EQ(makeViewWithIdentifier(&library, folder), nullptr);
    EXPECT_EQ(makeViewWithIdentifier(&library, unlisted), nullptr);
    EXPECT_EQ(makeViewWithIdentifier(&other, preset), nullptr);
    std::unique_ptr<QWidget> folderCell(makeViewWithIdentifier(&other, folder));
    ASSERT_NE(folderCell, nullptr);
    EXPECT_EQ(folderCell->objectName(), folder);
    // Still 2: neither the refused requests nor the folder cell ran the preset maker.
    EXPECT_EQ(made, 2);
}
