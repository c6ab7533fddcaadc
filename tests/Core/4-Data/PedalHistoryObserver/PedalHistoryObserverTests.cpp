/*
 * Exercises the edit history of a pedal by calling PedalHistoryObserver directly and checking the
 * entries it keeps. Input comes either as a ready-made entry with a chosen date or as a control
 * change with old and new values, and the returned kind tells whether it was appended, rewritten
 * or appended after a drop. Each test builds its own observer, so no state passes between them.
 * Where a zero point is set first, it takes index 0 and recorded edits start at index 1.
 */
#include "Models/DCPreset.h"
#include "PedalHistoryObserver/PedalHistoryObserver.h"

#include <gtest/gtest.h>

namespace {

// Entries built with the same name and number differ only in their date, which lets a test probe
// the date rule alone.
PedalHistoryModel dated(const std::string& name, std::int64_t date, std::int32_t number = 1)
{
    PedalHistoryModel entry;
    entry.name = name;
    entry.presetNumber = number;
    entry.date = date;
    return entry;
}

// The snapshot passed along holds just the turned control at its new value. The result is
// optional, so callers dereference it only where an entry must come back.
std::optional<HistorySaveResult> turn(PedalHistoryObserver& history, const std::string& name, int from, int to)
{
    return history.addEventParameterChanged(name, std::to_string(from), std::to_string(to), from, to, 1, {{name, to}},
                                            {}, {}, false);
}

TEST(PedalHistory, SlotLabelsFollowTheHistorysOwnModel)
{
    PedalHistoryObserver history;
    EXPECT_EQ(history.presetNumberToString(7), "#--");
    struct Case {
        DC::DeviceType type;
        int number;
        const char* label;
    };
    // Banked models divide the number by the bank size and use the remainder as the letter:
    // Cendral has three per bank, so 7 is bank 2, remainder 1, "#2B"; Parrow has two, so 5 is also
    // "#2B". Wexley puts a zero before anything below 10, which turns -1 into "#0-1".
    const Case cases[] = {{DC::Cendral, 7, "#2B"},  {DC::Cendral, 0, "#0A"}, {DC::Parrow, 5, "#2B"},
                          {DC::ParrowJQ, 4, "#2A"}, {DC::Wexley, 7, "#07"},  {DC::Wexley, 12, "#12"},
                          {DC::Wexley, -1, "#0-1"}, {DC::Tessaly, -1, "-"}};
    for (const Case& c : cases) {
        history.setDevice(c.type, false);
        EXPECT_EQ(history.presetNumberToString(c.number), c.label) << c.type << " " << c.number;
    }
}

TEST(PedalHistory, TurningOneControlKeepsOneEntry)
{
    PedalHistoryObserver history;
    history.setZeroPoint(PedalHistoryObserver::Snapshot{{"Mix", 0}});
    ASSERT_EQ(turn(history, "Mix", 0, 10)->kind, HistorySaveResult::APPENDED);
    for (int value = 11; value < 15; ++value) {
        const auto result = turn(history, "Mix", value - 1, value);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, HistorySaveResult::REWRITTEN);
        EXPECT_EQ(result->index, 1);
    }
    ASSERT_EQ(history.size(), 2u);
    const auto entry = *history.entry(1);
    // Rewriting keeps the start of the first turn, 0, although the last call passed 13 as its old
    // value.
    EXPECT_EQ(entry.startValue, 0);
    EXPECT_EQ(entry.finalValue, 14);
    EXPECT_EQ(history.getParameters(entry.uuid).at("Mix"), 14);
    // Old and new value are equal, so nothing is recorded and "Mix" remains the last entry added.
    EXPECT_FALSE(history.addEventConfigChanged("Channel", "1", "1", 1, 1, 1, {}));
    EXPECT_TRUE(history.isParameterHistoryLastAdded("Mix", 1));
}

TEST(PedalHistory, RecordingAfterUndoDropsTheRedoTail)
{
    PedalHistoryObserver history;
    history.setZeroPoint(PedalHistoryObserver::Snapshot{});
    // Five different names cannot merge into one entry, so with the zero point there are six, and
    // "P2" sits at index 2.
    for (int i = 1; i < 6; ++i)
        turn(history, "P" + std::to_string(i), 0, i);
    ASSERT_EQ(history.size(), 6u);
    // Stands for an undo back to "P2". The next recording drops indexes 3 to 5 and lands at 3,
    // leaving 6 - 3 + 1 = 4 entries and no selection.
    history.setSelectedIndex(2);
    const auto result = turn(history, "New", 0, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, HistorySaveResult::APPENDED_AFTER_DROP);
    EXPECT_EQ(history.size(), 4u);
    EXPECT_EQ(history.entry(3)->name, "New");
    EXPECT_EQ(history.getSelectedHistoryIndex(), -1);
    EXPECT_EQ(history.entry(2)->name, "P2");

    // With the newest entry selected there is no tail to drop, so this is a plain append.
    history.setSelectedIndex(3);
    EXPECT_EQ(turn(history, "Other", 0, 1)->kind, HistorySaveResult::APPENDED);
    EXPECT_EQ(history.size(), 5u);
}

TEST(PedalHistory, RewriteWindowIsOneMillisecondEitherWay)
{
    PedalHistoryObserver history;
    history.setDevice(DC::Wexley, false);
    history.setZeroPoint(PedalHistoryObserver::Snapshot{});
    history.saveHistoryEvent(dated("A", 1000), {});
    // Shares its date with "A" yet stays separate: a close date alone does not make a match.
    history.saveHistoryEvent(dated("B", 1000), {});
    // One millisecond from the stored "A", which is rewritten at index 1 even though "B" was added
    // after it.
    auto near = history.saveHistoryEvent(dated("A", 999), {});
    EXPECT_EQ(near.kind, HistorySaveResult::REWRITTEN);
    EXPECT_EQ(near.index, 1);
    // Far earlier or later dates are new entries.
    EXPECT_EQ(history.saveHistoryEvent(dated("C", 5000), {}).kind, HistorySaveResult::APPENDED);
    EXPECT_EQ(history.saveHistoryEvent(dated("A", 0), {}).kind, HistorySaveResult::APPENDED);
    EXPECT_EQ(history.size(), 5u);
}

TEST(PedalHistory, ZeroPointIsProtectedByTheHistorysOwnPedal)
{
    for (const auto& [type, isVirtual, overwritten] :
         {std::tuple{DC::Wexley, false, false}, std::tuple{DC::Wexley, true, true},
          std::tuple{DC::Cendral, false, true}}) {
        PedalHistoryObserver history;
        history.setDevice(type, isVirtual);
        // Both saves carry the same name, number and date, so only the protection decides the
        // outcome. The clean flag on the first shows which of them ends up at index 0.
        PedalHistoryModel zero = dated("", 1000, -1);
        zero.isClean = true;
        history.saveHistoryEvent(zero, {});
        const auto result = history.saveHistoryEvent(dated("", 1000, -1), {});
        EXPECT_EQ(history.size(), overwritten ? 1u : 2u) << type << isVirtual;
        EXPECT_EQ(result.kind, overwritten ? HistorySaveResult::REWRITTEN : HistorySaveResult::APPENDED);
        EXPECT_EQ(history.entry(0)->isClean, !overwritten);
    }
}

TEST(PedalHistory, ZeroPointAndClearing)
{
    PedalHistoryObserver history;
    auto preset = std::make_shared<Preset>();
    preset->setJsonParameters(R"({"0":{"info":{"name":"x"},"state":{"Gain":4}}})");
    history.setZeroPoint(preset);
    history.setZeroPoint(preset);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_TRUE(history.entry(0)->isClean);
    EXPECT_EQ(history.getParameters(history.entry(0)->uuid).at("Gain"), 4);
    // The argument's type selects the field: an int32 sets the preset number, a float the start
    // time.
    history.updateZeroPoint(std::int32_t{5});
    history.updateZeroPoint(2.5f);
    EXPECT_EQ(history.entry(0)->presetNumber, 5);
    EXPECT_EQ(history.entry(0)->startTime, 2.5f);
    // Once slots have been handed over, the zero point takes no further number: 9 is ignored and 5
    // stays.
    history.updateZeroPoint(PedalHistoryObserver::Slots{{1, nullptr}});
    history.updateZeroPoint(std::int32_t{9});
    EXPECT_EQ(history.entry(0)->presetNumber, 5);

    // Without a selection here, the -1 expected after clearing would prove nothing.
    history.setSelectedIndex(0);
    history.clearHistory();
    EXPECT_EQ(history.size(), 0u);
    EXPECT_EQ(history.getSelectedHistoryIndex(), -1) << "an undo's place outlived the entries";
    history.setZeroPoint(PedalHistoryObserver::Snapshot{{"A", 1}});
    EXPECT_EQ(history.size(), 1u);
    // No device was set on this observer, so the slot label is the one for an unknown model.
    const auto applied = history.addEvent(PedalHistoryType::PRESET_APPLIED, 3, {});
    EXPECT_EQ(applied.entry.name, "APPLY PRESET");
    EXPECT_EQ(applied.entry.stringValue, "#--");
    EXPECT_EQ(PedalHistoryObserver::getSafeObjectFromPointer(nullptr).presetNumber, -1);
}

} // namespace
