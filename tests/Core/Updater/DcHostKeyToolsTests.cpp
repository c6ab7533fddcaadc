#include "DataManager/DeviceType.h"
#include "Support/FirmwareServer.h"
#include "Updater/DcHostKeyTools.h"

#include <gtest/gtest.h>

#include <cctype>

TEST(FolderKey, DigestAndHexTextFollowTheirDefinitions)
{
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    MD5 pieces;
    EXPECT_EQ(pieces.hexdigest(), "");
    pieces.update("ab", 2);
    pieces.update("c", 1);
    pieces.finalize();
    EXPECT_EQ(pieces.hexdigest(), md5("abc"));

    EXPECT_EQ(toHex(static_cast<int>(DcHostKeyTools::rotl(0x180001, 6))), "6000040");
    EXPECT_EQ(DcHostKeyTools::rotl(0x80000001u, 1), 3u);
    EXPECT_EQ(DcHostKeyTools::rotl(0x12345678u, 32), 0x12345678u);
    EXPECT_EQ(toHex(-1), "ffffffff");
    EXPECT_EQ(toHex(0), "0");
}

TEST(FolderKey, ReplacementsStartWhereTheNamesFirstCharacterSays)
{
    struct Case {
        std::string namePart;
        int index;
    };
    for (const auto& c : std::vector<Case>{{"", 0}, {"5x", '5'}, {"C", 'C' / 2}, {"z", 'z' / 2}, {"\xff", 255 / 8}}) {
        DcHostKeyTools::reset();
        DcHostKeyTools::seedReplacementIndex(c.namePart);
        EXPECT_EQ(DcHostKeyTools::replacmentIdx, c.index) << c.namePart;
    }
    // A character of the alphabet stays; others take the next one, wrapping at the end.
    DcHostKeyTools::replacmentIdx = 61;
    EXPECT_EQ(DcHostKeyTools::replaceIfNeeded('Q'), 'Q');
    EXPECT_EQ(DcHostKeyTools::replaceIfNeeded('-'), 'z');
    EXPECT_EQ(DcHostKeyTools::replaceIfNeeded('\0'), '0');
    EXPECT_EQ(DcHostKeyTools::replacmentIdx, 1);
}

TEST(FolderKey, KeysHaveFifteenCharactersAndDependOnTheFirstWordOnly)
{
    const std::string key = DcHostKeyTools::createHostKey("Cendral JQ", 0x180001);
    EXPECT_EQ(key.size(), 15u);
    for (const char c : key)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << key;
    EXPECT_EQ(DcHostKeyTools::createHostKey("Cendral XY", 0x180001), key);
    EXPECT_NE(DcHostKeyTools::createHostKey("Cendral JQ", 0x180002), key);
    EXPECT_EQ(DcHostKeyTools::createHostKey("", 5).size(), 15u);
}

// The test server's script derives the keys on its own (Python's MD5); they
// agree for every model of the registry, under the names the lookup uses.
TEST(FolderKey, TheTestServersKeysEqualTheEnginesForEveryModel)
{
    std::vector<std::pair<std::string, std::uint32_t>> models;
    std::vector<std::string> engine;
    for (int type = DC::DeviceType::Ruvenna; type <= DC::DeviceType::Caspen; ++type) {
        const auto fidpid = DC::DeviceTypes::FidPidFromType(static_cast<DC::DeviceType>(type));
        std::string name = DC::DeviceTypes::getName(static_cast<DC::DeviceType>(type), false);
        if (fidpid == 0x1801)
            std::erase_if(name, [](unsigned char c) { return std::isspace(c) != 0; });
        const std::uint32_t value = ((fidpid & 0xFF00u) << 8) | (fidpid & 0xFFu);
        models.emplace_back(name, value);
        engine.push_back(DcHostKeyTools::createHostKey(name, value));
    }
    models.emplace_back("", 0x180001);
    engine.push_back(DcHostKeyTools::createHostKey("", 0x180001));
    EXPECT_EQ(FirmwareTest::derivedKeys(models), engine);
}
