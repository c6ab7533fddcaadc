/*
 * Checks the name search that narrows a list: first the comparison, which ignores case for ASCII
 * letters only, then the filter that turns a list of names into matching positions. The filter
 * works in two steps: a setter stores the criteria, and updateFilterIndexes computes a new list
 * from the names. No list means that nothing is being searched, while an empty list means that
 * nothing matched. The pattern and the pedal type and engine criteria have separate active flags.
 */
#include "Controllers/Common/IndexFilter.h"
#include "Controllers/Common/StringComparator.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Indexes = IndexFilter::Indexes;

// Copies the list out so that tests compare contents, and keeps "no list" apart from "empty list".
// Tests that care whether it is still the same list call getFilterIndexes directly.
std::optional<Indexes> positions(const IndexFilter& filter)
{
    const auto list = filter.getFilterIndexes();
    return list ? std::optional<Indexes>(*list) : std::nullopt;
}

PresetEngine engine(std::int32_t id, const char* name)
{
    PresetEngine made;
    made.id = id;
    made.name = name;
    return made;
}

} // namespace

TEST(StringComparator, LowersOnlyAsciiCapitalsAndFindsThePatternAnywhere)
{
    EXPECT_EQ(StringComparator::asciitolower('A'), 'a');
    EXPECT_EQ(StringComparator::asciitolower('Z'), 'z');
    // '[' and '@' are the direct neighbours of 'Z' and 'A', so a range check that is off by one
    // fails here.
    EXPECT_EQ(StringComparator::asciitolower('['), '[');
    EXPECT_EQ(StringComparator::asciitolower('@'), '@');
    EXPECT_EQ(StringComparator::asciitolower('7'), '7');
    // A byte of a multi-byte UTF-8 character must pass unchanged. The cast is there because 0xC3
    // does not fit a signed char.
    EXPECT_EQ(StringComparator::asciitolower(static_cast<char>(0xC3)), static_cast<char>(0xC3));

    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // In "aaAB" the start at 0 matches two letters and fails on the third, while the start at 1
    // holds. The search must therefore move on by one byte, not past what it has already matched.
    const std::vector<Case> cases{
        {"Dual Delay", "DELAY", true},
        {"Dual Delay", "al de", true},
        {"Delay", "", true},
        {"", "", true},
        {"", "a", false},
        {"Reverb", "delay", false},
        // É (C3 89) and é (C3 A9) differ in a byte no lowering touches.
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t", false},
        {"\xC3\x89t\xC3\xA9", "t\xC3\xA9", true},
        // A start that fails part way, then one that holds; the last possible start; as long as the text.
        {"aaAB", "aab", true},
        {"Hall 12", "12", true},
        {"Hall 1", "hall 12", false},
        {"Hall", "HALL", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringComparator::isMatching(c.text, c.pattern), c.matches) << c.text << " / " << c.pattern;
        // containsLowered is given a pattern already in lower case, so the test lowers it first;
        // both functions must then agree.
        std::string lowered = c.pattern;
        for (char& letter : lowered)
            letter = StringComparator::asciitolower(letter);
        EXPECT_EQ(StringComparator::containsLowered(c.text, lowered), c.matches) << c.text << " / " << lowered;
    }
}

TEST(IndexFilter, NamePatternGivesAscendingPositionsOrNone)
{
    IndexFilter filter;
    EXPECT_FALSE(filter.isSearchActive());
    EXPECT_FALSE(positions(filter));

    filter.updateFilterIndexes({"CAB", "abc", "x", "Ab"});
    EXPECT_FALSE(positions(filter)) << "an empty pattern shows every entry";

    filter.setNamePattern("ab");
    EXPECT_TRUE(filter.isSearchActive());
    EXPECT_EQ(filter.getStringPattern(), "ab");
    filter.updateFilterIndexes({"CAB", "abc", "x", "Ab"});
    // "CAB" contains the pattern at its end and "Ab" differs only in case; "x" drops out, and the
    // others keep their positions in the full list.
    EXPECT_EQ(positions(filter), (Indexes{0, 1, 3}));

    // Equal names each keep their own position.
    filter.updateFilterIndexes({"ab", "ab"});
    EXPECT_EQ(positions(filter), (Indexes{0, 1}));

    filter.updateFilterIndexes({"x", "y"});
    EXPECT_EQ(positions(filter), Indexes{}) << "no match is a present, empty list";
    filter.updateFilterIndexes({});
    EXPECT_EQ(positions(filter), Indexes{});

    // The first name is the capital letter, whose second byte differs, so only position 1 remains.
    filter.setNamePattern("\xC3\xA9");
    filter.updateFilterIndexes({"\xC3\x89", "\xC3\xA9t\xC3\xA9"});
    EXPECT_EQ(positions(filter), (Indexes{1}));
}

TEST(IndexFilter, SettersNeverComputeAndHandedOutListsStayAsTheyWere)
{
    IndexFilter filter;
    filter.setNamePattern("de");
    filter.updateFilterIndexes({"Delay", "Reverb", "Dual Delay"});
    const auto handedOut = filter.getFilterIndexes();
    ASSERT_TRUE(handedOut);

    // Clearing the pattern switches the search flag at once, but the old list stays until
    // updateFilterIndexes runs. After a setter, the owner has to run it before reading positions.
    filter.setNamePattern("");
    EXPECT_FALSE(filter.isSearchActive());
    EXPECT_EQ(filter.getFilterIndexes(), handedOut) << "the list is unchanged until a computation runs";

    filter.setNamePattern("rev");
    filter.updateFilterIndexes({"Delay", "Reverb", "Dual Delay"});
    // The new search yields another list, so a holder of the old one still reads positions 0 and
    // 2.
    EXPECT_NE(filter.getFilterIndexes(), handedOut);
    EXPECT_EQ(*handedOut, (Indexes{0, 2})) << "a list handed out is never changed";
    EXPECT_EQ(positions(filter), (Indexes{1}));

    // The same pattern twice: the owner sees no switch.
    filter.setNamePattern("rev");
    EXPECT_TRUE(filter.isSearchActive());
}

// Either criterion alone keeps the filter active, and it becomes inactive only when both are
// empty. The steps build on each other, so their order matters.
TEST(IndexFilter, ActiveFollowsPedalTypesAndEnginesTogether)
{
    IndexFilter filter;
    EXPECT_FALSE(filter.isActive());
    filter.setEngines({engine(3, "Studio")});
    EXPECT_TRUE(filter.isActive());
    filter.setPedalTypes({});
    EXPECT_TRUE(filter.isActive()) << "empty pedal types with engines set stays active";
    filter.setPedalTypes({DC::DeviceType::CendralJQ});
    filter.setEngines({});
    EXPECT_TRUE(filter.isActive());
    EXPECT_TRUE(filter.shouldBeActive());
    filter.setPedalTypes({});
    EXPECT_FALSE(filter.isActive());
    EXPECT_FALSE(filter.isSearchActive()) << "the filter flags leave the search flag alone";
    EXPECT_FALSE(positions(filter));
}
