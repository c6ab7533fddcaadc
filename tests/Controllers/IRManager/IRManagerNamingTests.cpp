/*
 * Checks two text functions of the core view model: how a wanted name becomes one that is valid
 * and unique in its folder, and what counts as a file extension. Each naming case builds a parent
 * folder from its sibling names and compares the name that getValidNameForNode returns; no device
 * takes part.
 */
#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A folder holding files of these names.
std::shared_ptr<PresetList::Node> folderWith(const std::vector<std::string>& names)
{
    auto folder = std::make_shared<PresetList::FolderNode>("ROOMS");
    for (const auto& name : names) {
        auto file = std::make_shared<PresetList::PresetNode>(std::make_shared<Preset>());
        file->nodeType = PresetList::PresetLeaf;
        // Names are set as given, even in small letters or with an extension, so that the cases
        // can test how siblings are compared.
        file->setName(name);
        folder->addChild(file);
    }
    return folder;
}

// The full name and its variants 1 to 9, so the next free number has two digits. A file name holds
// 12 characters: nine of the name plus " 10".
std::vector<std::string> tenSuffixesTaken()
{
    std::vector<std::string> names{"ABCDEFGHIJKL"};
    for (int i = 1; i <= 9; ++i)
        names.push_back("ABCDEFGHIJ " + std::to_string(i));
    return names;
}

struct NameCase {
    std::string name;
    bool isFolder;
    std::vector<std::string> siblings;
    std::string ignoreName;
    std::string expected;
};

} // namespace

TEST(IRManagerNaming, NamesAreMadeValidAndUniqueBesideTheirSiblings)
{
    const IRManagerCoreViewModel model(nullptr);
    // Files are cut to 12 characters and folders to 10, and a number is added only on a clash. The
    // number has to fit inside the limit: SPRING PLATE has 12, so it becomes SPRING PLA plus " 1".
    // CATHEDRAL HA is cut after the blank, which leaves two blanks before its number.
    const std::vector<NameCase> cases{
        {"ABCDEFGHIJKLMNOP", false, {}, "", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKLMNOP", true, {}, "", "ABCDEFGHIJ"},
        {"my_ir.flac", false, {}, "", "MY IR FLAC"},
        {"a.b.wav", false, {}, "", "A B WAV"},
        {"---hall", false, {}, "", " HALL"},
        {"Hall (2)", false, {}, "", "HALL (2)"},
        {"Big Room", false, {"BIG ROOM"}, "", "BIG ROOM 1"},
        {"Big Room", false, {"BIG ROOM", "BIG ROOM 1"}, "", "BIG ROOM 2"},
        {"Spring Plate", false, {"SPRING PLATE"}, "", "SPRING PLA 1"},
        {"Cathedral Hall Large", false, {}, "", "CATHEDRAL HA"},
        {"Cathedral Hall Large", false, {"CATHEDRAL HA"}, "", "CATHEDRAL  1"},
        {"ABCDEFGHIJKL", false, tenSuffixesTaken(), "", "ABCDEFGHI 10"},
        {"New Folder", true, {}, "", "NEW FOLDER"},
        {"New Folder", true, {"NEW FOLDER"}, "", "NEW FOLD 1"},
        {"hall", false, {"HALL", "HALL 1", "HALL 2"}, "", "HALL 3"},
        // A slash would reach into another folder on the pedal.
        {"a/b", false, {}, "", "A B"},
        {"../etc", true, {}, "", " ETC"},
        {"\xC3\xA9", false, {}, "", ""},
        {"", false, {"HALL"}, "", ""},
        // Siblings are compared without their extension and in capitals.
        {"Hall", false, {"hall.flac"}, "", "HALL 1"},
        {"x", false, {".X"}, "", "X"},
        // The node being renamed does not clash with itself, whatever its case.
        {"hall", false, {"HALL"}, "HALL", "HALL"},
        {"Hall", false, {"hall", "PLATE"}, "hall", "HALL"},
        {"Plate", false, {"hall", "PLATE"}, "hall", "PLATE 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.isFolder ? " (folder)" : " (file)"));
        EXPECT_EQ(model.getValidNameForNode(c.name, folderWith(c.siblings), c.isFolder, c.ignoreName), c.expected);
    }
    EXPECT_EQ(model.getValidNameForNode("Room", nullptr, false, ""), "ROOM") << "no siblings without a parent";
}

TEST(IRManagerNaming, FileExtensions)
{
    // The extension is what follows the last dot, with its case kept; nothing after the dot, or no
    // dot, gives an empty one.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"x.wav", "wav"}, {"x.", ""}, {"x", ""}, {".x", "x"}, {"/a.b/c.WAV", "WAV"}, {"a.tar.gz", "gz"}};
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(IRManagerCoreViewModel::getFileExtension(path), extension) << path;
}
