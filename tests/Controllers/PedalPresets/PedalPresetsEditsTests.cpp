// The pedal preset list's slot edits: copy, paste, rename, drops and drags.

#include "PedalPresetsRig.h"

namespace {

using namespace PresetsTest;

std::vector<std::string> namesOf(Rig& rig, int first, int count)
{
    std::vector<std::string> names;
    for (int row = first; row < first + count; ++row)
        names.push_back(rig.slot(row)->getName());
    return names;
}

TEST(PedalPresetsPaste, FillsConsecutiveSlotsAndEmptiesTheBuffer)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 10);
    rig.slot(0)->setName("Lead", true);
    rig.slot(1)->setName("Clean", true);
    rig.slot(2)->setName("Crunch", true);
    rig.clear();
    rig.interactor.copy(std::vector<int>{0, 1, 2});
    ASSERT_EQ(rig.dragged().size(), 3u);
    EXPECT_NE(PresetOps::uuid(*rig.dragged()[0]), PresetOps::uuid(*rig.slot(0)))
        << "a copy has an identifier of its own";

    rig.interactor.paste(5);
    EXPECT_EQ(namesOf(rig, 5, 3), (std::vector<std::string>{"Lead (1)", "Clean (1)", "Crunch (1)"}));
    const auto slots = device->getPresetList();
    for (int row = 5; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(PresetOps::number(*rig.slot(row)), row);
        EXPECT_TRUE(rig.slot(row)->getIsChanged());
        EXPECT_EQ(slots.at(static_cast<std::uint16_t>(row))->getName(), rig.slot(row)->getName());
        EXPECT_TRUE(slots.at(static_cast<std::uint16_t>(row))->getIsChanged());
    }
    EXPECT_TRUE(rig.dragged().empty());
    EXPECT_TRUE(rig.logged("buffer:false"));
    const auto buffer = rig.publishedOf<EventName::CopyBufferUpdated>(2);
    ASSERT_EQ(buffer.size(), 2u);
    EXPECT_TRUE(buffer[0].notEmpty);
    EXPECT_FALSE(buffer[1].notEmpty);

    // The buffer was used up.
    rig.clear();
    rig.interactor.paste(0);
    EXPECT_EQ(rig.slot(0)->getName(), "Lead");
    EXPECT_TRUE(rig.log().empty());

    // Two presets onto the last row fill only that row.
    rig.interactor.copy(std::vector<int>{1, 2});
    rig.interactor.paste(9);
    EXPECT_EQ(rig.slot(9)->getName(), "Clean (2)");
    EXPECT_EQ(rig.interactor.getModel().presets.size(), 10u);
}

// A list report handled after a paste, sent before it, shows the pedal's
// slots as they are now: the pasted ones stay, and the next paste's name
// counts them.
TEST(PedalPresetsPaste, AListReportSentBeforeThePasteLeavesThePastedSlots)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 10);
    rig.slot(1)->setName("Clean", true);
    DTO::DevicePresetListUpdatedDTO sentBefore;
    sentBefore.device = device;
    sentBefore.presets = device->getPresetList();
    sentBefore.storageState = DC::DeviceStorageState::LOADED;

    rig.interactor.copy(std::vector<int>{1});
    rig.interactor.paste(6);
    ASSERT_EQ(rig.slot(6)->getName(), "Clean (1)");
    rig.interactor.presetListUpdateSelector(sentBefore);
    EXPECT_EQ(rig.slot(6)->getName(), "Clean (1)");
    rig.interactor.copy(std::vector<int>{1});
    rig.interactor.paste(9);
    EXPECT_EQ(rig.slot(9)->getName(), "Clean (2)");
}

TEST(PedalPresetsPaste, NamesFollowTheModelsRule)
{
    struct Case {
        DC::DeviceType type;
        std::vector<std::string> names; // of rows 0 and 1; row 2 is the target
        std::string pasted;
    };
    for (const Case& c :
         {Case{DC::Ruvenna, {"Lead", "Lead (1)"}, "Lead (2)"}, Case{DC::Cendral, {"Lead", "Lead 1"}, "Lead 2"},
          Case{DC::ParrowJQ, {"Lead", "Lead"}, "Lead"}, Case{DC::Ruvenna, {"Other", "Else"}, "Lead"}}) {
        SCOPED_TRACE(c.pasted);
        Rig rig;
        auto device = rig.current(c.type, 3);
        rig.slot(0)->setName(c.names[0], true);
        rig.slot(1)->setName(c.names[1], true);
        rig.dragged() = {libraryPreset(*device, "Lead")};
        rig.interactor.paste(2);
        EXPECT_EQ(rig.slot(2)->getName(), c.pasted);
    }

    // The target slot counts.
    Rig rig;
    auto device = rig.current(DC::Ruvenna, 3);
    rig.slot(1)->setName("Lead", true);
    rig.dragged() = {libraryPreset(*device, "Lead")};
    rig.interactor.paste(1);
    EXPECT_EQ(rig.slot(1)->getName(), "Lead (1)");
}

TEST(PedalPresetsPaste, APresetOfAnotherModelLeavesItsTargetSlot)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 4);
    const auto cendral = Pedal::make(DC::Cendral, 1);
    rig.dragged() = {libraryPreset(*device, "Mine"), libraryPreset(*cendral, "Foreign"),
                     libraryPreset(*device, "Also mine")};
    const auto before = rig.slot(2);
    rig.interactor.paste(1);
    EXPECT_EQ(rig.slot(1)->getName(), "Mine");
    EXPECT_EQ(rig.slot(2), before);
    EXPECT_EQ(rig.slot(2)->getName(), "Slot 2");
    EXPECT_FALSE(rig.slot(2)->getIsChanged());
    EXPECT_EQ(rig.slot(3)->getName(), "Also mine");

    // Slots read from a pedal name no model: they are the pedal's own, and copy and move as such.
    PresetOps::setDeviceType(*rig.slot(0), -1);
    rig.slot(0)->setName("Unnamed model", true);
    rig.interactor.copy(0);
    rig.interactor.paste(3);
    EXPECT_EQ(rig.slot(3)->getName(), "Unnamed model (1)");
    PresetOps::setDeviceType(*rig.slot(3), -1);
    rig.interactor.startDragSession({3});
    rig.interactor.copyFromPresetLibrary(0);
    EXPECT_EQ(rig.slot(0)->getName(), "Unnamed model (1)") << "swapped";
    EXPECT_EQ(rig.slot(3)->getName(), "Unnamed model");
}

// Paste is offered only while the copy buffer holds a preset of the current
// pedal's model: a buffer of another model's presets would paste nothing. It
// follows the buffer, the pedal made current and a drag, whose drop empties
// the buffer; a paste asked all the same changes no slot and keeps the buffer.
TEST(PedalPresetsPaste, IsOfferedOnlyForAPresetOfThePedalsModel)
{
    Rig rig;
    auto osmuth = rig.current(DC::Osmuth, 4);
    const auto parrow = Pedal::make(DC::Parrow, 4);
    rig.devices.push_back(parrow);

    // Another model's library preset copied.
    rig.clear();
    rig.dragged() = {libraryPreset(*parrow, "Foreign")};
    DC::Events::publish<EventName::CopyBufferUpdated>(rig.bus(), DTO::CopyBufferUpdatedDTO{true});
    ASSERT_TRUE(rig.waitLogged("buffer:false"));
    EXPECT_FALSE(rig.logged("buffer:true"));
    const auto before = rig.slot(1);
    rig.clear();
    rig.interactor.paste(1);
    EXPECT_EQ(rig.slot(1), before);
    EXPECT_FALSE(rig.slot(1)->getIsChanged());
    EXPECT_EQ(rig.dragged().size(), 1u) << "the buffer is kept for a pedal that takes it";
    EXPECT_TRUE(rig.log().empty());

    // The pedal whose model it is takes it; this one again does not.
    rig.clear();
    rig.makeCurrent(parrow);
    EXPECT_TRUE(rig.waitLogged("buffer:true"));
    rig.clear();
    rig.makeCurrent(osmuth);
    EXPECT_TRUE(rig.waitLogged("buffer:false"));

    // A copy of its own slot is offered; a drag of it and its drop empty the buffer.
    rig.clear();
    rig.interactor.copy(0);
    ASSERT_TRUE(rig.waitLogged("buffer:true"));
    rig.interactor.startDragSession({0});
    rig.interactor.copyFromPresetLibrary(2);
    ASSERT_TRUE(rig.dragged().empty());
    rig.clear();
    rig.interactor.endDragSession();
    EXPECT_TRUE(rig.waitLogged("buffer:false"));
}

TEST(PedalPresetsRename, RenamesInPlaceAndFillsAnEmptySlotFirst)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 3);
    const auto live = device->getCurrentStatePtr()->currentPresetCopy();
    rig.slot(1)->setJsonParameters("{}");
    PresetOps::setBlank(*rig.slot(1), true);
    const auto id = PresetOps::uuid(*rig.slot(1));

    rig.interactor.rename(1, "CLEAN");
    const auto slot = rig.slot(1);
    EXPECT_EQ(slot->getName(), "CLEAN");
    EXPECT_TRUE(slot->getIsChanged());
    EXPECT_FALSE(PresetOps::isBlank(*slot));
    EXPECT_EQ(PresetOps::uuid(*slot), id);
    EXPECT_EQ(PresetOps::getParameters(*slot), PresetOps::getParameters(*live)) << "filled from the live state";
    EXPECT_EQ(device->getPresetList().at(1), slot);
    EXPECT_TRUE(device->called("rename:CLEAN"));

    rig.clear();
    rig.interactor.rename(1, "CLEAN");
    EXPECT_TRUE(rig.log().empty());
}

TEST(PedalPresetsDrop, LibraryPresetsSkipTheProtectedSlotsOfTheNewerModels)
{
    struct Case {
        DC::DeviceType type;
        int row;
        bool written;
    };
    for (const Case c : {Case{DC::Osmuth, 127, false}, Case{DC::Osmuth, 255, false}, Case{DC::Cendral, 127, true},
                         Case{DC::Osmuth, 126, true}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.row));
        Rig rig;
        auto device = rig.current(c.type, 260);
        device->fidpid(DC::DeviceTypes::FidPidFromType(c.type));
        rig.dragged() = {libraryPreset(*device, "From library")};
        rig.clear();
        rig.interactor.copyFromPresetLibrary(c.row);
        EXPECT_EQ(rig.slot(c.row)->getName() == "From library", c.written);
        EXPECT_EQ(rig.slot(c.row)->getIsChanged(), c.written);
        // A drop from the library loads its target.
        EXPECT_TRUE(device->called("load:" + rig.slot(c.row)->getName()) ||
                    device->called("select:" + std::to_string(c.row)));
        EXPECT_TRUE(rig.dragged().empty());
    }
}

TEST(PedalPresetsDrop, MovedSlotsCopyIntoEmptyOnesAndSwapWithFullOnes)
{
    Rig rig;
    auto device = rig.current(DC::Osmuth, 6);
    PresetOps::setBlank(*rig.slot(4), true);
    const auto source = rig.slot(1);
    const auto sourceId = PresetOps::uuid(*source);
    const auto historyBefore = device->history().size();

    // Onto an empty slot: a copy with an identifier of its own, the source kept.
    rig.interactor.startDragSession({1});
    ASSERT_EQ(rig.publishedOf<EventName::DragSessionStarted>(1).size(), 1u);
    ASSERT_EQ(PresetOps::uuid(*rig.dragged().front()), sourceId);
    rig.interactor.copyFromPresetLibrary(4);
    EXPECT_EQ(rig.slot(4)->getName(), "Slot 1");
    EXPECT_NE(PresetOps::uuid(*rig.slot(4)), sourceId);
    EXPECT_EQ(PresetOps::number(*rig.slot(4)), 4);
    EXPECT_EQ(rig.slot(1)->getName(), "Slot 1");
    EXPECT_EQ(PresetOps::uuid(*rig.slot(1)), sourceId);
    EXPECT_FALSE(device->called("select:4")) << "a move loads nothing";
    EXPECT_GT(device->history().size(), historyBefore) << "a move is filed in the pedal history";

    // Onto a full slot: the two swap.
    const auto targetId = PresetOps::uuid(*rig.slot(2));
    rig.interactor.startDragSession({1});
    rig.interactor.copyFromPresetLibrary(2);
    EXPECT_EQ(rig.slot(2)->getName(), "Slot 1");
    EXPECT_EQ(PresetOps::uuid(*rig.slot(2)), sourceId);
    EXPECT_EQ(rig.slot(1)->getName(), "Slot 2");
    EXPECT_EQ(PresetOps::uuid(*rig.slot(1)), targetId);
    EXPECT_EQ(PresetOps::number(*rig.slot(1)), 1);
    EXPECT_TRUE(rig.slot(1)->getIsChanged());
    EXPECT_TRUE(rig.slot(2)->getIsChanged());

    // A slot no slot carries any more, an empty store and a row outside the list: nothing.
    rig.interactor.startDragSession({3});
    PresetOps::setUuid(*rig.dragged().front(), CoreTypes::generateUUID());
    rig.clear();
    rig.interactor.copyFromPresetLibrary(0);
    EXPECT_EQ(rig.slot(0)->getName(), "Slot 0");
    rig.clear();
    rig.interactor.copyFromPresetLibrary(0);
    rig.dragged() = {libraryPreset(*device, "Late")};
    rig.interactor.copyFromPresetLibrary(6);
    rig.interactor.copyFromPresetLibrary(-1);
    EXPECT_TRUE(rig.log().empty()) << testing::PrintToString(rig.log());
    EXPECT_EQ(rig.dragged().size(), 1u);
}

} // namespace
