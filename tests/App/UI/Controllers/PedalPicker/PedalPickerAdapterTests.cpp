/*
 * Feeds device lists, connection changes and user actions into PedalPickerAdapter and checks what
 * leaves it on two sides. The recording delegate Strip notes how each list change is announced,
 * either whole or as positions to replace, add and remove. The recording Bridge notes selections
 * and closings in call order. Lists are written as short strings, one letter per tile, so a case
 * reads as a before and an after. When a recorder is attached matters, because calls made earlier
 * are not recorded.
 */
#include "UI/Controllers/PedalPicker/PedalPickerAdapter.h"

#include <gtest/gtest.h>

#include <cctype>

#include <memory>
#include <string>
#include <vector>

namespace {

// One announced list change. For a whole update the three position lists stay empty; size is the
// length of the list passed along.
struct Report {
    bool whole = false;
    std::vector<int> replace, add, remove;
    std::size_t size = 0;
};

// The adapter calls one overload for a complete redraw and the other for a partial one; the whole
// flag keeps which of them was used.
struct Strip : PedalPickerAdapterDelegate {
    void pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals) override
    {
        reports.push_back({true, {}, {}, {}, pedals.size()});
    }
    void pedalListUpdated(const std::vector<PedalPickerUIModelPtr>& pedals, const std::vector<int>& replace,
                          const std::vector<int>& add, const std::vector<int>& remove) override
    {
        reports.push_back({false, replace, add, remove, pedals.size()});
    }
    void pedalUpdateConnection(int index, bool isConnected) override { connections.emplace_back(index, isConnected); }

    std::vector<Report> reports;
    std::vector<std::pair<int, bool>> connections;
};

struct Bridge : PedalPickerAdapterBridge {
    void pedalSelectedByUser(std::int32_t position) override { calls.push_back("select " + std::to_string(position)); }
    void pedalClosedByUser(std::int32_t closed, std::int32_t next) override
    {
        calls.push_back("close " + std::to_string(closed) + " " + std::to_string(next));
    }
    std::vector<std::string> calls;
};

// A tile by letter: one model per letter; 'A' and 'a' share a model.
PedalPickerUIModelPtr tile(char letter)
{
    auto record = std::make_shared<PedalPickerUIModel>();
    // 'C' and 'c' both give 2 and therefore the id 0x1302; only the lower-case letter sets
    // isUpdateRequired.
    const int model = std::toupper(letter) - 'A';
    record->fidpid = static_cast<std::uint32_t>(0x1300 + model);
    record->pedalType = uiPedalTypeFromRawValue(model);
    record->isUpdateRequired = letter != std::toupper(letter);
    return record;
}

std::vector<PedalPickerUIModelPtr> tiles(const std::string& letters)
{
    std::vector<PedalPickerUIModelPtr> list;
    for (char letter : letters)
        list.push_back(tile(letter));
    return list;
}

} // namespace

TEST(PedalPickerAdapter, ListChangesBecomeReplaceAddAndDeletePositions)
{
    // Removals count in the old list, replacements and additions in the new one. For ABC to AC,
    // old tile 1 goes and C, now at 1, is drawn again. For AAB to AB the first A matches the
    // first, so the removal falls on position 1: two tiles of one model cannot be told apart.
    const struct {
        const char* before;
        const char* after;
        bool whole;
        std::vector<int> replace, add, remove;
    } cases[] = {
        {"", "ABC", true, {}, {}, {}},
        {"ABC", "AC", false, {1}, {}, {1}},
        {"AB", "B", false, {0}, {}, {0}},
        {"A", "AB", false, {}, {1}, {}},
        {"A", "B", false, {0}, {}, {}},
        {"AB", "", false, {}, {}, {0, 1}},
        // Only the update flag changed: that tile is drawn again.
        {"AB", "Ab", false, {1}, {}, {}},
        // Two pedals of one model, the first of them leaving.
        {"AAB", "AB", false, {1}, {}, {1}},
        {"AAB", "AA", false, {}, {}, {2}},
        // Records that cannot be matched in order: every tile anew.
        {"ABC", "D", true, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        PedalPickerAdapter adapter;
        // Set before the delegate is attached, so the starting list goes unrecorded and exactly
        // one report remains for the change.
        adapter.deviceListUpdated(tiles(c.before));
        Strip strip;
        adapter.setDelegate(&strip);
        adapter.deviceListUpdated(tiles(c.after));
        // Without this stop, front() on an empty vector would be undefined.
        ASSERT_EQ(strip.reports.size(), 1u);
        const Report& report = strip.reports.front();
        EXPECT_EQ(report.whole, c.whole);
        EXPECT_EQ(report.replace, c.replace);
        EXPECT_EQ(report.add, c.add);
        EXPECT_EQ(report.remove, c.remove);
        EXPECT_EQ(report.size, std::string(c.after).size());
        EXPECT_EQ(adapter.getPedalList().size(), std::string(c.after).size());
    }

    // After the last pedal left, the next list comes whole.
    PedalPickerAdapter adapter;
    Strip strip;
    adapter.setDelegate(&strip);
    adapter.deviceListUpdated(tiles("A"));
    // The empty list in between makes the difference: going from A straight to B would be a
    // replacement at 0, as in the table above.
    adapter.deviceListUpdated({});
    adapter.deviceListUpdated(tiles("B"));
    ASSERT_EQ(strip.reports.size(), 3u);
    EXPECT_TRUE(strip.reports[0].whole);
    EXPECT_EQ(strip.reports[1].remove, std::vector<int>{0});
    EXPECT_TRUE(strip.reports[2].whole);
}

TEST(PedalPickerAdapter, ConnectionChangesInsideTheListReachTheStrip)
{
    PedalPickerAdapter adapter;
    Strip strip;
    adapter.setDelegate(&strip);
    adapter.deviceListUpdated(tiles("AB"));
    adapter.deviceUpdateConnection(1, true);
    // With two tiles only 0 and 1 are valid; 2, just past the end, and -1 are dropped without a
    // call.
    adapter.deviceUpdateConnection(2, false);
    adapter.deviceUpdateConnection(-1, false);
    EXPECT_EQ(strip.connections, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(adapter.getPedalList()[1]->isPedalConnected);
}

TEST(PedalPickerAdapter, CloseNamesTheClosedPedalAndTheNextOne)
{
    // The next position counts in the list before closing. Closing the selected pedal moves on to
    // its right neighbour, 0 to 1, or at the end to the left one, 2 to 1. Closing another pedal
    // keeps the selection, and with nothing selected next is -1.
    const struct {
        int selected;
        int rightClicked;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, {"select 0", "close 0 1"}},
        {2, 2, {"select 2", "close 2 1"}},
        {2, 0, {"select 0", "close 0 2"}},
        {-1, 1, {"select 1", "close 1 -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + "," + std::to_string(c.rightClicked));
        PedalPickerAdapter adapter;
        Bridge bridge;
        adapter.deviceListUpdated(tiles("ABC"));
        if (c.selected >= 0)
            adapter.pedalSelected(c.selected);
        // Linked only after the initial selection, so the recorded calls begin with those of the
        // right click and the close.
        adapter.link(&bridge);
        // A right click records the tile; the menu it would open needs a window.
        adapter.pedalRightClicked(c.rightClicked, {});
        adapter.closePedal(nullptr);
        EXPECT_EQ(bridge.calls, c.calls);
        // The closed pedal stays the adapter's own selection, although the bridge was told the
        // next one; only the right-click index is reset.
        EXPECT_EQ(adapter.selectedPedal(), c.rightClicked);
        EXPECT_EQ(adapter.rightClickIndex(), -1);
    }
    // Without a bridge only the adapter's own fields change.
    PedalPickerAdapter lone;
    // This adapter has no list, yet position 3 is taken over, so pedalSelected does not check it
    // against the list.
    lone.pedalSelected(3);
    EXPECT_EQ(lone.selectedPedal(), 3);
}
