#include "DataManager/PresetTable.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::shared_ptr<Preset> preset(const std::string& uuid, const std::string& name)
{
    auto made = std::make_shared<Preset>(CoreTypes::UUID(uuid));
    made->setName(name, false);
    return made;
}

std::string nameOf(const std::shared_ptr<Preset>& found) { return found ? found->getName() : "none"; }

} // namespace

// Looked up where the last one was found or anywhere else, a preset is found
// by its identifier; of two of one identifier the later stays, in the place
// of the first.
TEST(PresetTable, FindsEachPresetWhereverTheLookUpStarts)
{
    const PresetTable table(
        {preset("A", "a"), preset("B", "b"), nullptr, preset("C", "c"), preset("B", "b2"), preset("", "empty")});
    EXPECT_EQ(table.size(), 4u);

    struct Case {
        const char* uuid;
        std::size_t next;
        const char* found;
        std::size_t nextAfter;
    };
    const std::vector<Case> cases = {
        {"A", 0, "a", 1},     // where it is looked for first
        {"B", 1, "b2", 2},    // the later of two, in the place of the first
        {"C", 0, "c", 3},     // elsewhere
        {"A", 3, "a", 1},     // before the place looked at first
        {"C", 99, "c", 3},    // past the end
        {"", 3, "empty", 4},  // no identifier is one too
        {"D", 2, "none", 2},  // none: the place stays
        {"AB", 0, "none", 0}, // a longer text is another identifier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uuid);
        std::size_t next = c.next;
        EXPECT_EQ(nameOf(table.find(c.uuid, next)), c.found);
        EXPECT_EQ(next, c.nextAfter);
        EXPECT_EQ(nameOf(table.find(c.uuid)), c.found);
    }
}

TEST(PresetTable, PutAddsOrReplacesAndKeepsTheFirstIdentifier)
{
    PresetTable table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find("A"), nullptr);
    std::size_t next = 0;
    EXPECT_EQ(table.find("A", next), nullptr);
    for (int i = 0; i < 100; ++i)
        table.put(preset("P" + std::to_string(i), std::to_string(i)));
    table.put(preset("P7", "seven"));
    EXPECT_EQ(table.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(nameOf(table.find("P" + std::to_string(i))), i == 7 ? "seven" : std::to_string(i));

    // A preset whose identifier changes stays under the one it came with.
    auto moved = table.find("P3");
    moved->uuid = CoreTypes::UUID("Q3");
    EXPECT_EQ(table.find("P3"), moved);
    EXPECT_EQ(table.find("Q3"), nullptr);
    const auto sorted = table.sorted();
    ASSERT_EQ(sorted.size(), 100u);
    EXPECT_EQ(sorted.begin()->first.text(), "P0");
    EXPECT_EQ(sorted.at(CoreTypes::UUID("P3")), moved);
}
