/*
 * Tests how LibraryDataModel narrows its main list by a filter of positions and turns a shown row
 * back into a position in the full list. One model runs through the whole test, so each step
 * starts from the lists and the filter the step before left.
 */
#include "App/UI/GuiApplicationScope.h"
#include "UI/Controllers/PresetLibrary/Models/LibraryDataModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Rows = LibraryDataModel::Rows;
using T = LibraryModelType;

Rows rows(std::initializer_list<const char*> names)
{
    Rows list;
    for (const char* name : names) {
        auto row = std::make_shared<UIPresetModel>();
        row->name = QString::fromLatin1(name);
        list.push_back(std::move(row));
    }
    return list;
}

// Joins the names with no separator: "BD" means two rows, B then D. Each row must have its name
// set, as the optional is dereferenced here.
std::string names(const Rows& list)
{
    std::string text;
    for (const auto& row : list)
        text += row->name->toStdString();
    return text;
}

} // namespace

TEST(LibraryDataModel, FiltersNarrowTheMainListAndMapRowsBack)
{
    GuiApplicationScope app;
    LibraryDataModel model;
    for (const T type : {T::main, T::first, T::second, T::third}) {
        EXPECT_TRUE(model.get(type, false).empty());
        EXPECT_TRUE(model.get(type, true).empty());
    }
    // 3 is the last number with a list; 4 and -1 convert to an empty result.
    EXPECT_FALSE(makeLibraryModelType(4));
    EXPECT_FALSE(makeLibraryModelType(-1));
    EXPECT_EQ(makeLibraryModelType(3), T::third);

    // No filter: row 7 maps to 7 whatever the list.
    EXPECT_EQ(model.getRealIndex(7), 7);

    model.set(rows({"A", "B", "C", "D"}), T::main);
    struct Case {
        std::optional<std::vector<int>> filter;
        const char* shown;
        // Pairs of a shown row and the position getRealIndex must give for it.
        std::vector<std::pair<int, int>> mapped;
    };
    // With {1, 3} row 1 is D, at position 3, and row 2 is past the filter, so -1. An empty filter
    // hides all rows, while no filter shows all. In {2, 9} the 9 shows no row, yet row 1 still
    // maps to 9: the mapping reads the filter, not the list. A position given twice shows its row
    // once.
    const std::vector<Case> cases{
        {std::vector<int>{1, 3}, "BD", {{0, 1}, {1, 3}, {2, -1}}},
        {std::vector<int>{}, "", {{0, -1}}},
        {std::vector<int>{2, 9}, "C", {{0, 2}, {1, 9}}},
        {std::vector<int>{1, 1}, "B", {}},
        {std::nullopt, "ABCD", {{3, 3}}},
    };
    for (const Case& c : cases) {
        model.setFilter(c.filter, T::main);
        EXPECT_EQ(names(model.get(T::main, true)), c.shown);
        EXPECT_EQ(names(model.get(T::main, false)), "ABCD");
        for (const auto& [row, position] : c.mapped)
            EXPECT_EQ(model.getRealIndex(row), position) << row;
    }

    // A list replaced under the same filter is narrowed anew.
    model.setFilter(std::vector<int>{0, 2}, T::main);
    EXPECT_EQ(names(model.get(T::main, true)), "AC");
    model.set(rows({"W", "X", "Y"}), T::main);
    EXPECT_EQ(names(model.get(T::main, true)), "WY");

    // The other lists are never narrowed by the main list's filter.
    model.set(rows({"P", "Q"}), T::second);
    // The filter {0, 2} is still set here and would leave only P.
    EXPECT_EQ(names(model.get(T::second, true)), "PQ");
}
