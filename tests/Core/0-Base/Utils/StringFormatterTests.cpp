/*
 * Checks the text grammar of parameter keys, in both directions, and a few text and hex helpers.
 * Array keys look like NAME[index].LEAF and object keys like OBJECT.MEMBER.LEAF; either may follow
 * a parent word and a blank. The builders make such keys and the parsers take them apart again, so
 * a change to one side has to be matched on the other. Parsers report failure by their return
 * value and leave the output arguments as they were.
 */
#include "Utils/StringFormatter.h"

#include <gtest/gtest.h>

TEST(ParamKeyGrammar, BuildsKeys)
{
    EXPECT_EQ(makeArrayParamKey("TAP", 2, "LEVEL"), "TAP[2].LEVEL");
    // An empty leaf keeps its dot, and the array parser below accepts "A[0]." with an empty leaf.
    EXPECT_EQ(makeArrayParamKey("A", 0, ""), "A[0].");
    EXPECT_EQ(makeArrayParamKey("A", -3, "B"), "A[-3].B");
    EXPECT_EQ(makeObjectParamKey("DRUM", "HEAD", "LEVEL"), "DRUM.HEAD.LEVEL");
    // With an empty member the leaf is dropped too, and the object parser refuses the resulting
    // "DRUM.".
    EXPECT_EQ(makeObjectParamKey("DRUM", "", "LEVEL"), "DRUM.");
    // The channel prefix stands directly before the parent, without a blank; an empty prefix adds
    // nothing.
    EXPECT_EQ(createAbsoluteParamNameForArray("[1]", "MULTI", "TAP", "LEVEL", 2), "[1]MULTI TAP[2].LEVEL");
    EXPECT_EQ(createAbsoluteParamNameForArray("", "MULTI", "TAP", "LEVEL", 2), "MULTI TAP[2].LEVEL");
    EXPECT_EQ(createAbsoluteParamNameForObjType("[2]", "KIT", "DRUM", "HEAD", "LEVEL"), "[2]KIT DRUM.HEAD.LEVEL");

    // Starting from "stale" shows that the output is replaced, not appended to.
    std::string out = "stale";
    createAbsoluteParamName("FX", "MIX", out);
    EXPECT_EQ(out, "FX MIX");
}

TEST(ParamKeyGrammar, RelativeNameStripsOnlyAWholeParentWord)
{
    struct Case {
        const char* absolute;
        const char* parent;
        const char* expected;
    };
    // The parent is cut off only together with the blank after it. Any other name is copied to the
    // output whole, so "FX" stays "FX" while "FX " becomes empty.
    const Case cases[] = {
        {"FX MIX", "FX", "MIX"}, {"FXA B", "FX", "FXA B"}, // parent is only a prefix of the first word
        {"FX", "FX", "FX"},                                // no blank after the parent
        {"FX ", "FX", ""},       {"OTHER MIX", "FX", "OTHER MIX"}, {"", "FX", ""},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        parseRelativeParamName(c.absolute, c.parent, out);
        EXPECT_EQ(out, c.expected) << c.absolute;
    }
}

TEST(ParamKeyGrammar, ArrayKeys)
{
    struct Case {
        const char* key;
        bool isLeaf;
        bool parses;
        const char* name;
        int index;
        const char* leaf;
    };
    // isLeaf judges the shape alone, so "A[x].B" passes it although parsing then fails on the
    // index. Callers can't take a true isArrayLeafParam as proof that the key parses.
    const Case cases[] = {
        {"TAP[2].LEVEL", true, true, "TAP", 2, "LEVEL"},
        {"A[0].", true, true, "A", 0, ""},
        {"FX A[2].B", true, true, "A", 2, "B"},
        {"MULTI TAP[12].LEVEL", true, true, "TAP", 12, "LEVEL"},
        {"X Y Z[1].L", true, true, "Z", 1, "L"},
        {"A[ -4x].B", true, true, "A", -4, "B"}, // blanks and a sign before the digits, text after them ignored
        {"A[+7].B", true, true, "A", 7, "B"},
        {"A[x].B", true, false, "", 0, ""},
        {"A[].B", true, false, "", 0, ""},
        {"A[99999999999].B", true, false, "", 0, ""}, // does not fit an int
        {"A[2]", false, false, "", 0, ""},
        {"A[2]B", false, false, "", 0, ""},
        {"A.B", false, false, "", 0, ""},
        {"A[2.B", false, false, "", 0, ""},
        {"[1]TAP[2].LEVEL", false, false, "", 0, ""}, // channel prefix must be stripped first
        {"", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isArrayLeafParam(c.key), c.isLeaf) << c.key;
        // Marker values no case expects: after a failed parse they must still be there.
        std::string name = "n";
        int index = 77;
        std::string leaf = "l";
        ASSERT_EQ(parseArrayParamKey(c.key, name, index, leaf), c.parses) << c.key;
        if (c.parses) {
            EXPECT_EQ(name, c.name) << c.key;
            EXPECT_EQ(index, c.index) << c.key;
            EXPECT_EQ(leaf, c.leaf) << c.key;
        } else {
            EXPECT_EQ(name, "n");
            EXPECT_EQ(index, 77);
            EXPECT_EQ(leaf, "l");
        }
    }
}

TEST(ParamKeyGrammar, ObjectKeys)
{
    struct Case {
        const char* key;
        bool parses;
        const char* object;
        const char* member;
        const char* leaf;
    };
    // One flag serves both functions here, as the shape check and the parser agree on each of
    // these keys. The object ends at the first dot and the member at the second; the leaf takes
    // the rest, so "A.B.C.D" gives leaf "C.D".
    const Case cases[] = {
        {"DRUM.HEAD.LEVEL", true, "DRUM", "HEAD", "LEVEL"},
        {"KIT DRUM.HEAD.LEVEL", true, "DRUM", "HEAD", "LEVEL"},
        {"DRUM.HEAD.LEVEL X", true, "DRUM", "HEAD", "LEVEL X"}, // blank after the first "."
        {"A.B.C.D", true, "A", "B", "C.D"},
        {"A..", true, "A", "", ""},
        {"DRUM.", false, "", "", ""}, // an object key with an empty member
        {"DRUM.HEAD", false, "", "", ""},
        {"A[1].B.C", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isObjectLeafParam(c.key), c.parses) << c.key;
        std::string object = "o";
        std::string member = "m";
        std::string leaf = "l";
        ASSERT_EQ(parseObjectParamKey(c.key, object, member, leaf), c.parses) << c.key;
        if (c.parses) {
            EXPECT_EQ(object, c.object) << c.key;
            EXPECT_EQ(member, c.member) << c.key;
            EXPECT_EQ(leaf, c.leaf) << c.key;
        } else {
            EXPECT_EQ(object, "o");
        }
    }
}

TEST(ParamKeyGrammar, BuiltKeysParseBack)
{
    std::string name;
    int index = 0;
    std::string leaf;
    // The channel prefix is left empty because the array parser refuses a key that starts with
    // one. The parent "MULTI" is built in and skipped again by the parser.
    ASSERT_TRUE(parseArrayParamKey(createAbsoluteParamNameForArray("", "MULTI", "TAP", "LEVEL", 5), name, index, leaf));
    EXPECT_EQ(name, "TAP");
    EXPECT_EQ(index, 5);
    EXPECT_EQ(leaf, "LEVEL");

    std::string object;
    std::string member;
    ASSERT_TRUE(parseObjectParamKey(createAbsoluteParamNameForObjType("", "KIT", "DRUM", "HEAD", "TONE"), object,
                                    member, leaf));
    EXPECT_EQ(object, "DRUM");
    EXPECT_EQ(member, "HEAD");
    EXPECT_EQ(leaf, "TONE");
}

TEST(TextHelpers, CaseConversionIsAsciiOnlyAndInPlace)
{
    // \xC3\xA9 is "é" in UTF-8; neither of its bytes may change. The letter after each escape must
    // not be a hex digit, or the compiler would read it as part of the escape.
    std::string text = "Mix 1 \xC3\xA9t\xC3\xA9";
    EXPECT_EQ(uppercase(&text), "MIX 1 \xC3\xA9T\xC3\xA9");
    EXPECT_EQ(text, "MIX 1 \xC3\xA9T\xC3\xA9");
    EXPECT_EQ(lowercase(&text), "mix 1 \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(text, "mix 1 \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(uppercase(nullptr), "");
}

TEST(TextHelpers, ValidateParamValueString)
{
    EXPECT_EQ(validateParamValueString("-12.5 ms"), "-12.5");
    // Plus sign and comma are dropped, not converted: "+3,5" becomes 35, not 3.5.
    EXPECT_EQ(validateParamValueString("+3,5 dB"), "35");
    EXPECT_EQ(validateParamValueString(""), "");
}

TEST(HexString, MakeHexString)
{
    EXPECT_EQ(HexString::make_hex_string(10, false), "0a");
    EXPECT_EQ(HexString::make_hex_string(10, true), "0A");
    // Two digits are the least, not a fixed width: 10 is padded to "0a", 300 keeps all three
    // digits. Negative numbers print as 32-bit two's complement.
    EXPECT_EQ(HexString::make_hex_string(300, false), "12c");
    EXPECT_EQ(HexString::make_hex_string(0, false), "00");
    EXPECT_EQ(HexString::make_hex_string(-1, true), "FFFFFFFF");
    EXPECT_EQ(HexString::make_hex_string(-2, false), "fffffffe");
}

TEST(HexString, HexStringToVector)
{
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(HexString::hex_string_to_vector("F0 7F"), (Bytes{0xF0, 0x7F}));
    // Each blank ends a piece, and an empty piece counts as a zero byte. Only a blank at the very
    // end adds nothing.
    EXPECT_EQ(HexString::hex_string_to_vector("F0  7F"), (Bytes{0xF0, 0x00, 0x7F}));
    EXPECT_EQ(HexString::hex_string_to_vector("F0 7F "), (Bytes{0xF0, 0x7F}));
    EXPECT_EQ(HexString::hex_string_to_vector(" F0"), (Bytes{0x00, 0xF0}));
    EXPECT_EQ(HexString::hex_string_to_vector("zz 1FF"), (Bytes{0x00, 0xFF})); // low byte of 0x1FF
    EXPECT_EQ(HexString::hex_string_to_vector(""), Bytes{});
}
