// The ".syx" exchange file: the messages the writer builds, what the reader
// takes from files built byte by byte, and round trips.

#include "Controllers/PresetLibrary/PresetExchangeFile.h"

#include "ExchangeMessages.h"

#include "BackupRecord/Backup.h"
#include "DataManager/PresetList/PresetList.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Models/PresetEngine.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace PresetList;
using PresetExchangeFile::Bytes;

namespace {

using ExchangeMessages::jsonMessage;
using ExchangeMessages::legacyMessage;

// An Osmuth factory document under another name.
std::string osmuthDocument(const std::string& name)
{
    // Only the text leaves this function and the Preset is dropped, so the new name has to reach
    // the document itself. The product stays the factory preset's, "Osmuth", a text that withInfo
    // below searches for.
    auto preset = std::make_shared<Preset>();
    preset->deviceType = DC::Osmuth;
    preset->setJsonParameters(OsmuthDefaultPresets().front());
    preset->setName(name, true);
    return preset->getJsonParameters();
}

// A number of -1 marks a preset without a place on a pedal. It is the default because presets read
// from a file come back with -1 too, so exports before and after a round trip can be compared byte
// for byte.
std::shared_ptr<Preset> osmuthPreset(const std::string& name, int number = -1)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = DC::Osmuth;
    preset->setJsonParameters(osmuthDocument(name));
    preset->setName(name, false);
    preset->number = number;
    return preset;
}

// A Kavrinth-platform preset, built the way a read from the file builds one.
std::shared_ptr<Preset> legacyPreset(DC::DeviceType type, const std::string& name)
{
    // The preset goes through the reader instead of being filled in by hand, so its document is
    // one the reader itself makes. The 16-bit value holds the two model bytes of the message,
    // 0x1201 for a Parrow becoming 12 01.
    const auto read = PresetExchangeFile::readPresets(
        legacyMessage(static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(type)), name));
    // A message the reader refuses comes back as a null pointer, not as a crash on an empty list;
    // tests that loop over models check for it before they use the preset.
    return read.empty() ? nullptr : read.front();
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    // The parts are joined in the order given with nothing between them, as messages lie in a
    // file. Order matters to the tests, since the first message with a known model decides which
    // model the file is for.
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(ExchangeWriter, AJsonPresetsMessageCarriesItsNumberAndDocumentAsStored)
{
    // 130 does not fit in seven bits, so it shows the split: 130 = 1 * 128 + 2, which puts 01 at
    // offset 11 and 02 at offset 12 of the header.
    const auto preset = osmuthPreset("Lead", 130);
    const auto message = PresetExchangeFile::presetMessage(preset);
    const std::string json = preset->getJsonParameters();
    // Fifteen header bytes, the document's text, then the closing F7. The size is asserted and not
    // just expected because the ranges below would run outside a shorter message.
    ASSERT_EQ(message.size(), 15 + json.size() + 1);
    EXPECT_EQ(Bytes(message.begin(), message.begin() + 15),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x39, 0x7F, 0x01, 0x06, 0x01, 0x01, 0x02, 0x00, 0x00}));
    EXPECT_EQ(std::string(message.begin() + 15, message.end() - 1), json);
    EXPECT_EQ(message.back(), 0xF7);
    // A negative number must not be split as it is: -1 is written as 0, in both number bytes, and
    // is therefore the same in the file as number 0.
    preset->number = -1;
    const auto unnumbered = PresetExchangeFile::presetMessage(preset);
    EXPECT_EQ(unnumbered[11], 0x00);
    EXPECT_EQ(unnumbered[12], 0x00);
}

TEST(ExchangeWriter, KavrinthPresetsCarryTheirTimeAndChecksum)
{
    // The expected bytes start at imageOffset and differ in place and length from model to model,
    // which is why they are held with the case.
    struct Case {
        DC::DeviceType type;
        float time;
        std::size_t imageOffset;
        Bytes expected;
    };
    // The Parrow and the Tessaly store the time as the 32 bits of a float, cut into seven-bit
    // groups with the highest first. 500.0f is 0x43FA0000: the top four bits give 04, the next
    // groups 1F, 68, 00 and 00. The Cendral stores an integer in three such groups: 1234 = 9 * 128
    // + 82, so 00 09 52.
    const std::vector<Case> cases{
        {DC::Parrow, 500.0f, 65, {0x04, 0x1F, 0x68, 0x00, 0x00}},
        {DC::Tessaly, 1234.5f, 69, {0x04, 0x24, 0x69, 0x20, 0x00}},
        // The Cendral's document keeps whole milliseconds.
        {DC::Cendral, 1234.4f, 69, {0x00, 0x09, 0x52}},
    };
    for (const auto& test : cases) {
        const auto preset = legacyPreset(test.type, "Hall");
        ASSERT_TRUE(preset) << test.type;
        // The time is set on the preset after it was read, so the writer has to put the new value
        // into the image and not send the bytes it was read from.
        preset->setTime(test.time);
        const auto message = PresetExchangeFile::presetMessage(preset);
        ASSERT_EQ(message.size(), 650u) << test.type;
        EXPECT_EQ(message[6], 0x62);
        // Image byte k is at message offset k + 6.
        const auto at = message.begin() + static_cast<long>(test.imageOffset + 6);
        EXPECT_EQ(Bytes(at, at + static_cast<long>(test.expected.size())), test.expected) << test.type;
        // The sum runs over offsets 9 to 647, so the header before them, the checksum at 648 and
        // the F7 at 649 stay out of it. Only its low seven bits are stored, which keeps the
        // checksum a valid data byte.
        const auto sum = std::accumulate(message.begin() + 9, message.begin() + 648, 0u,
                                         [](unsigned total, std::uint8_t b) { return total + (b & 0x7Fu); });
        EXPECT_EQ(message[648], sum & 0x7F);
        EXPECT_EQ(message[649], 0xF7);
    }
}

TEST(ExchangeWriter, FoldersAndBackupsExportWhatTheySelect)
{
    // A user folder exports its own presets, not its subfolder's, under its name.
    auto osmuth = std::make_shared<FolderNode>(DC::Osmuth);
    // The slash is there on purpose: the exported name must hold none, as it would split a file
    // name into a folder and a file.
    auto set = std::make_shared<FolderNode>(std::string("My/Set"));
    osmuth->addChild(set);
    auto sub = std::make_shared<FolderNode>(std::string("Sub"));
    set->addChild(sub);
    // "Deep" lies one level below the exported folder. It may show up only in the export of the
    // pedal folder, which tells the two selection rules apart.
    sub->addChild(std::make_shared<PresetNode>(osmuthPreset("Deep")));
    const auto lead = osmuthPreset("Lead");
    set->addChild(std::make_shared<PresetNode>(lead));
    auto folder = PresetExchangeFile::exportNodes({set});
    // Equality with Lead's own message proves two things at once: nothing of the subfolder is
    // taken, and a folder adds no bytes of its own around its presets.
    EXPECT_EQ(folder.bytes, PresetExchangeFile::presetMessage(lead));
    ASSERT_TRUE(folder.name);
    // The name is compared with that of a second export, so it has to depend on the nodes alone
    // and be the same each time.
    EXPECT_EQ(*folder.name, PresetExchangeFile::exportNodes({set}).name.value());
    EXPECT_EQ(folder.name->find('/'), std::string::npos);
    // The pedal folder takes everything below it.
    const auto pedal = PresetExchangeFile::exportNodes({osmuth});
    EXPECT_EQ(pedal.bytes.size(), 2 * folder.bytes.size()); // Deep and Lead, of one length
    EXPECT_EQ(*pedal.name, "Osmuth");

    // A Kavrinth backup: its presets, then one message per global byte.
    auto parrowBackup = std::make_shared<Backup>("Gig", "");
    parrowBackup->deviceType = DC::Parrow;
    parrowBackup->data = std::make_shared<BackupData>();
    parrowBackup->data->format = 1;
    // The globals are text: forty two-digit numbers with single spaces between them. They are
    // written from the decimal 10 to 49 but read as hexadecimal, so the first byte is 0x10 and the
    // last 0x49, and all stay below 0x80.
    std::string hex;
    for (int i = 0; i < 40; ++i)
        hex += (i ? " " : "") + std::to_string(10 + i);
    parrowBackup->data->globals = hex;
    auto parrowNode = std::make_shared<BackupNode>(parrowBackup);
    const auto one = legacyPreset(DC::Parrow, "One");
    const auto two = legacyPreset(DC::Parrow, "Two");
    parrowNode->addChild(std::make_shared<PresetNode>(one));
    parrowNode->addChild(std::make_shared<PresetNode>(two));
    const auto kavrinth = PresetExchangeFile::exportNodes({parrowNode});
    // Two presets of 650 bytes and forty globals messages of 12 make 1780 bytes. A wrong count
    // stops the test here, before the loop steps through offsets that may not exist.
    ASSERT_EQ(kavrinth.bytes.size(), 2 * 650u + 40 * 12u);
    for (int i = 0; i < 40; ++i) {
        // The globals begin at 1300, right after the two presets, and message i starts 12 * i
        // bytes further on. Each one carries its index at offset 8 and its value twice, at 9 and
        // 10; for i = 5 that is 05 15 15.
        const auto at = kavrinth.bytes.begin() + 1300 + i * 12;
        const auto value = static_cast<std::uint8_t>(std::stoi(std::to_string(10 + i), nullptr, 16));
        EXPECT_EQ(Bytes(at, at + 12), (Bytes{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x6A, 0x01,
                                             static_cast<std::uint8_t>(i), value, value, 0xF7}));
    }
    EXPECT_EQ(*kavrinth.name, "Gig");

    // A JSON-protocol backup: its meta entries, then its globals entries.
    auto osmuthBackup = std::make_shared<Backup>("Set", "");
    osmuthBackup->deviceType = DC::Osmuth;
    osmuthBackup->data = std::make_shared<BackupData>();
    osmuthBackup->data->meta = "{\"a\":1}";
    // The array under "g" has two elements, and each becomes a message of its own, in the array's
    // order. The name "g" itself does not appear in the messages expected below.
    osmuthBackup->data->globals = "{\"g\":[{\"x\":2},{\"y\":3}]}";
    auto osmuthNode = std::make_shared<BackupNode>(osmuthBackup);
    osmuthNode->addChild(std::make_shared<PresetNode>(osmuthPreset("A")));
    osmuthNode->addChild(std::make_shared<PresetNode>(osmuthPreset("B")));
    const auto json = PresetExchangeFile::exportNodes({osmuthNode});
    const auto tail = cat({PresetExchangeFile::metaEntryMessage(0x1303, "{\"a\":1}"),
                           PresetExchangeFile::globalsEntryMessage(0x1303, "{\"x\":2}"),
                           PresetExchangeFile::globalsEntryMessage(0x1303, "{\"y\":3}")});
    // Strictly greater, because the two presets come before the entries; it also keeps the
    // iterator below from stepping back past the beginning.
    ASSERT_GT(json.bytes.size(), tail.size());
    // Only the end of the export is compared. That fixes the order, meta before globals, without
    // tying the test to the length of the two preset documents.
    EXPECT_EQ(Bytes(json.bytes.end() - static_cast<long>(tail.size()), json.bytes.end()), tail);
    const auto meta = PresetExchangeFile::metaEntryMessage(0x1303, "{\"a\":1}");
    EXPECT_EQ(std::string(meta.begin() + 15, meta.end() - 1), "{\"POS:\"{\"a\":1}}");
}

TEST(ExchangeReader, NamesTimesAndTheFilesModel)
{
    // Twelve NULs after the name.
    const auto lead = PresetExchangeFile::readPresets(legacyMessage(0x1201, "Lead", [](Bytes& data) {
        for (std::size_t i = 630; i < 642; ++i)
            data[i] = 0;
    }));
    ASSERT_EQ(lead.size(), 1u);
    // Trailing NULs end the name and leave no trace in it, unlike the control byte in the last
    // case of this test, which turns into a question mark.
    EXPECT_EQ(lead[0]->getName(), "Lead");
    EXPECT_EQ(lead[0]->deviceType, DC::Parrow);
    EXPECT_EQ(lead[0]->number, -1);
    // A float time of 0.0 beside a time word of 600: 600.
    const auto timed = PresetExchangeFile::readPresets(legacyMessage(0x1201, "Echo", [](Bytes& data) {
        // The word is stored in two seven-bit halves: 600 >> 7 is 4 and 600 & 0x7F is 88, and 4 *
        // 128 + 88 gives 600 again. It counts here because the float is zero.
        data[37] = 600 >> 7;
        data[38] = 600 & 0x7F;
    }));
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_FLOAT_EQ(timed[0]->getTime(), 600.0f);
    // Names are kept as read, but for bytes outside the printable range.
    const auto odd = PresetExchangeFile::readPresets(legacyMessage(0x1201, std::string("lead$1\x01", 7)));
    ASSERT_EQ(odd.size(), 1u);
    // The "$" and the digit are printable and stay. The byte 0x01 is replaced and not dropped, so
    // the name keeps its seven characters.
    EXPECT_EQ(odd[0]->getName(), "lead$1?");
}

TEST(ExchangeReader, BadFilesAndMessagesGiveNothingOrOnlyTheWholeOnes)
{
    const auto osmuth = [](const std::string& name) { return jsonMessage(0x1303, osmuthDocument(name)); };
    const auto whole = osmuth("Whole");
    auto cut = osmuth("Cut");
    // Without its F7 the message never ends, so even a document that is complete up to there must
    // not be taken.
    cut.pop_back(); // no F7
    auto shortLegacy = legacyMessage(0x1201, "Short");
    // Cut to 300 bytes but closed properly, so the message is well framed and can only be refused
    // for its length; a whole one has 650 bytes.
    shortLegacy.resize(300);
    shortLegacy.push_back(0xF7);
    auto otherMaker = osmuth("Other");
    // Offset 3 is the last byte of the maker's mark 00 01 55. With 0x56 there the rest of the
    // message is still a good Osmuth preset, so the mark alone has to rule it out.
    otherMaker[3] = 0x56;
    struct Case {
        std::string what;
        Bytes bytes;
        std::vector<std::string> names;
    };
    // In the mixed cases the bad message mostly comes first, so the reader has to find its way to
    // the next start. The Nimbrel case holds an Osmuth document under the header 0x1304: the
    // header's model counts, and the file was already settled as Osmuth by its first message. The
    // message too short for its text ends after 11 bytes, while a text would begin at offset 15.
    const std::vector<Case> cases{
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, {}},
        {"a picture", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, {}},
        {"empty", {}, {}},
        {"five bytes", Bytes{0xF0, 0x00, 0x01, 0x55, 0x13}, {}},
        {"a JSON message cut before F7 after a whole one", cat({whole, cut}), {"Whole"}},
        {"a cut legacy message before a whole one", cat({shortLegacy, legacyMessage(0x1201, "Whole")}), {"Whole"}},
        {"a Nimbrel message in an Osmuth file", cat({whole, jsonMessage(0x1304, osmuthDocument("N"))}), {"Whole"}},
        {"another maker's message", cat({otherMaker, whole}), {"Whole"}},
        {"an unknown model", jsonMessage(0x1377, osmuthDocument("X")), {}},
        {"a message too short for its text",
         cat({Bytes{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x39, 0x7F, 0x01, 0x06, 0xF7}, whole}),
         {"Whole"}},
        {"a message that does not parse", cat({jsonMessage(0x1303, "{not json"), whole}), {"Whole"}},
    };
    for (const auto& test : cases) {
        std::vector<std::string> names;
        // Bad input is answered with fewer presets, never with an exception: one thrown here would
        // end the test before the remaining cases.
        for (const auto& preset : PresetExchangeFile::readPresets(test.bytes))
            names.push_back(preset->getName());
        EXPECT_EQ(names, test.names) << test.what;
    }
}

TEST(ExchangeFile, ARoundTripKeepsEveryDocumentAndByte)
{
    // Presets are exported, read, and exported again. The two exports can only match if the
    // presets given have no number, since the reader's presets have none and a number would show
    // in the JSON header.
    const auto roundTrip = [](const std::vector<std::shared_ptr<Preset>>& presets) {
        auto folder = std::make_shared<FolderNode>(std::string("Set"));
        for (const auto& preset : presets)
            folder->addChild(std::make_shared<PresetNode>(preset));
        const auto first = PresetExchangeFile::exportNodes({folder});
        const auto read = PresetExchangeFile::readPresets(first.bytes);
        // This does not stop the test when the sizes differ, so the loop further down takes the
        // smaller one as its limit and never indexes past either list.
        EXPECT_EQ(read.size(), presets.size());
        auto again = std::make_shared<FolderNode>(std::string("Again"));
        for (const auto& preset : read)
            again->addChild(std::make_shared<PresetNode>(preset));
        // The folder has another name this time, and the bytes must still agree: a folder's name
        // is handed out beside the bytes and is not written into them.
        const auto second = PresetExchangeFile::exportNodes({again});
        EXPECT_EQ(first.bytes, second.bytes);
        for (std::size_t i = 0; i < std::min(read.size(), presets.size()); ++i) {
            EXPECT_EQ(read[i]->getName(), presets[i]->getName());
            EXPECT_EQ(read[i]->getJsonParameters(), presets[i]->getJsonParameters());
        }
    };
    roundTrip({osmuthPreset("Lead"), osmuthPreset("Clean"), osmuthPreset("Crunch")});
    for (const auto type : {DC::Parrow, DC::Cendral}) {
        // Presets as a pedal's export gives them: read from a file once.
        auto folder = std::make_shared<FolderNode>(std::string("Pedal"));
        for (const char* name : {"Hall", "Room", "Plate"}) {
            const auto made = legacyPreset(type, name);
            // The Cendral keeps whole milliseconds, so it gets 420; a time of 350.5 would lose its
            // half and the documents would differ for a reason this test is not about.
            made->setTime(type == DC::Cendral ? 420.0f : 350.5f);
            folder->addChild(std::make_shared<PresetNode>(made));
        }
        // These presets had their time set after they were read. One export and read first gives
        // documents made wholly by the reader, and those are what the round trip compares.
        roundTrip(PresetExchangeFile::readPresets(PresetExchangeFile::exportNodes({folder}).bytes));
    }
}

namespace {

// The document with its "product" and "name" texts replaced (raw, as JSON text).
std::string withInfo(const std::string& name, const std::string& product)
{
    std::string document = osmuthDocument("NAME");
    const auto at = [&](const std::string& text) { return document.find(text); };
    // The lengths include the quotes: 8 for "Osmuth" and 6 for "NAME". The second search runs on
    // the text as the first replacement left it, so the shift in position does no harm. If a text
    // were not found, replace would throw.
    document.replace(at("\"Osmuth\""), 8, "\"" + product + "\"");
    document.replace(at("\"NAME\""), 6, "\"" + name + "\"");
    return document;
}

std::string infoText(const std::shared_ptr<Preset>& preset, const char* member)
{
    rapidjson::Document document;
    document.Parse(preset->getJsonParameters().c_str());
    // The preset lies under a slot number that differs between documents, so the first member is
    // taken whatever its key. The document must be an object with at least one member, and the one
    // asked for must be a string.
    const auto& info = document.MemberBegin()->value["info"][member];
    // The length is passed along so that a NUL inside the text would show up in a comparison and
    // not cut it short.
    return std::string(info.GetString(), info.GetStringLength());
}

std::vector<std::string> namesOf(const PresetExchangeFile::Read& read)
{
    std::vector<std::string> names;
    for (const auto& preset : read.presets)
        names.push_back(preset->getName());
    return names;
}

} // namespace

TEST(ExchangeReader, PresetsTakeTheFilesModelAndOthersAreCounted)
{
    // The first header makes this an Osmuth file. "Nim" has the right header but a document that
    // names another model, and "N" has another header, so the two are refused for different
    // reasons.
    const auto file =
        cat({jsonMessage(0x1303, withInfo("Blank", "")), jsonMessage(0x1303, withInfo("Nim", "Nimbrel")),
             jsonMessage(0x1303, withInfo("Own", "Osmuth")), jsonMessage(0x1304, withInfo("N", "Nimbrel"))});
    const auto read = PresetExchangeFile::read(file);
    EXPECT_EQ(namesOf(read), (std::vector<std::string>{"Blank", "Own"}));
    EXPECT_EQ(read.skipped, 2);
    // Giving "Blank" its product changes the document but not the name, so it does not count as
    // renamed.
    EXPECT_EQ(read.renamed, 0);
    for (const auto& preset : read.presets)
        EXPECT_EQ(preset->deviceType, DC::Osmuth);
    // The document that named no model now names the file's, and so it
    // exports as an Osmuth preset and reads back as one.
    ASSERT_FALSE(read.presets.empty());
    EXPECT_EQ(infoText(read.presets[0], "product"), "Osmuth");
    const auto again = PresetExchangeFile::presetMessage(read.presets[0]);
    // Offsets 4 and 5 hold the model, 13 03 for 0x1303. They come from the preset, so the blank
    // product must have been settled by the time it is written.
    EXPECT_EQ(again[4], 0x13);
    EXPECT_EQ(again[5], 0x03);
    const auto back = PresetExchangeFile::readPresets(again);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->deviceType, DC::Osmuth);
}

TEST(ExchangeReader, ACutMessageCostsOnlyItselfAndIsCounted)
{
    const auto whole = [](const std::string& name) { return jsonMessage(0x1303, osmuthDocument(name)); };
    auto cut = whole("Cut");
    // With no F7 of its own, the cut message runs straight into the next one. The reader has to
    // notice the new start and give up the old message, or the whole preset behind it would be
    // lost as well.
    cut.resize(cut.size() / 2); // neither the rest of its text nor F7
    auto cutLegacy = legacyMessage(0x1201, "Cut");
    cutLegacy.resize(300);
    struct Case {
        std::string what;
        Bytes bytes;
        std::vector<std::string> names;
        int skipped;
    };
    // The last cut message is followed by nothing, so only the end of the input can count it. The
    // deeply nested preset is well-formed JSON with every bracket closed, and is skipped for its
    // depth alone. In the stray-start case the three extra bytes belong to the message already
    // cut, so one is counted and not two.
    const std::vector<Case> cases{
        {"a cut JSON message between two whole ones", cat({whole("A"), cut, whole("B")}), {"A", "B"}, 1},
        {"a cut JSON message first", cat({cut, whole("A"), whole("B")}), {"A", "B"}, 1},
        {"a cut JSON message last", cat({whole("A"), cut}), {"A"}, 1},
        {"a cut legacy message between two whole ones",
         cat({legacyMessage(0x1201, "A"), cutLegacy, legacyMessage(0x1201, "B")}),
         {"A", "B"},
         1},
        {"a message that does not parse", cat({jsonMessage(0x1303, "{not json"), whole("A")}), {"A"}, 1},
        {"a preset nested 200,000 levels deep",
         cat({jsonMessage(0x1303, R"({"0":{"info":{"product":"Osmuth","name":"Deep","format":17},"state":{"Mix":)" +
                                      std::string(200'000, '[') + std::string(200'000, ']') + "}}}"),
              whole("A")}),
         {"A"},
         1},
        // Only F0 00 01 55 starts a message again: an F0 just before it does not.
        {"a cut message, then F0 00 01 right before a header",
         cat({cut, Bytes{0xF0, 0x00, 0x01}, whole("A"), whole("B")}),
         {"A", "B"},
         1},
        // A backup's entries are no presets and not counted as skipped ones.
        {"a backup's entries",
         cat({whole("A"), PresetExchangeFile::metaEntryMessage(0x1303, "{\"a\":1}"),
              PresetExchangeFile::globalsEntryMessage(0x1303, "{\"x\":2}")}),
         {"A"},
         0},
    };
    for (const auto& test : cases) {
        const auto read = PresetExchangeFile::read(test.bytes);
        EXPECT_EQ(namesOf(read), test.names) << test.what;
        EXPECT_EQ(read.skipped, test.skipped) << test.what;
        // Fed a byte at a time, the reader finds the same.
        PresetExchangeFile::Reader reader;
        // Every header, text and F7 is now split across calls, so the reader must carry its state
        // from one feed to the next. An unfinished message is settled only by finish, which has to
        // come last.
        for (const auto byte : test.bytes)
            reader.feed(&byte, 1);
        const auto piecewise = reader.finish();
        EXPECT_EQ(namesOf(piecewise), test.names) << test.what;
        EXPECT_EQ(piecewise.skipped, test.skipped) << test.what;
    }
}

TEST(ExchangeReader, NamesLoseControlCharactersAndBytesThatAreNotUtf8)
{
    struct Case {
        std::string raw; // as the document's JSON text holds it
        std::string shown;
    };
    // One question mark stands for each byte or character that is replaced: the bell and the tab
    // give two, the three bytes of the surrogate three. In the fourth case only the lone lead byte
    // at the end goes, while the same byte followed by A9 stays as a letter.
    const std::vector<Case> cases{
        {"A\\u0000B", "A?B"},
        {"Bell\\u0007\\t", "Bell??"},
        {"Caf\xE9", "Caf?"},
        {"\xC3\xA9t\xC3", "\xC3\xA9t?"},
        {"\xED\xA0\x80", "???"},        // a surrogate's bytes
        {"Caf\xC3\xA9", "Caf\xC3\xA9"}, // a letter beyond ASCII stays
    };
    Bytes file;
    for (const auto& test : cases)
        file = cat({file, jsonMessage(0x1303, withInfo(test.raw, "Osmuth"))});
    const auto read = PresetExchangeFile::read(file);
    ASSERT_EQ(read.presets.size(), cases.size());
    // Presets are counted, not characters: five of the six names change, though eight question
    // marks are put in.
    EXPECT_EQ(read.renamed, 5);
    EXPECT_EQ(read.skipped, 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(read.presets[i]->getName(), cases[i].shown) << i;
        // The document has to carry the cleaned name too, otherwise the next export would send the
        // old one again.
        EXPECT_EQ(infoText(read.presets[i], "name"), cases[i].shown) << i;
    }
    // A Kavrinth-platform name's odd bytes count as a change too.
    EXPECT_EQ(PresetExchangeFile::read(legacyMessage(0x1201, std::string("lead\x01", 5))).renamed, 1);
}

TEST(ExchangeWriter, JsonPresetsAreWrittenInSevenBits)
{
    // The second character takes four bytes in UTF-8 and lies beyond 16 bits. Its first byte is
    // 0xF0, the very value that starts a message, so it cannot go into the file as it is.
    auto cafe = osmuthPreset("Caf\xC3\xA9 \xF0\x9F\x8E\xB8");
    auto broken = osmuthPreset("X");
    // This name holds a lone E9, which is not UTF-8. The document is set directly, so the byte
    // reaches the writer without passing through the reader's cleaning.
    broken->setJsonParameters(withInfo("Caf\xE9", "Osmuth"));
    for (const auto& preset : {cafe, broken}) {
        const auto message = PresetExchangeFile::presetMessage(preset);
        ASSERT_GT(message.size(), 16u);
        // Data bytes of a MIDI system exclusive message must be below 0x80. The first and last
        // byte are left out because F0 and F7 are the two that may be above.
        EXPECT_TRUE(std::all_of(message.begin() + 1, message.end() - 1, [](std::uint8_t b) { return b < 0x80; }))
            << preset->getName();
    }
    const auto back = PresetExchangeFile::readPresets(PresetExchangeFile::presetMessage(cafe));
    ASSERT_EQ(back.size(), 1u);
    // The letters come back as the same UTF-8 bytes, so the seven-bit form loses nothing; only the
    // byte that was never valid text turns into a question mark.
    EXPECT_EQ(back[0]->getName(), "Caf\xC3\xA9 \xF0\x9F\x8E\xB8");
    const auto fixed = PresetExchangeFile::readPresets(PresetExchangeFile::presetMessage(broken));
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0]->getName(), "Caf?");
}

// A preset read from a file is the one the preset parser makes of its
// document (the same model, name and engine, the document as the file holds
// it), and a document the parser refuses or raises on is skipped.
TEST(ExchangeReader, PresetsAreThoseTheParserMakesOfTheirDocuments)
{
    // The name argument is a whole member with its trailing comma, or nothing at all, so a case
    // can leave the name out or make it a number. The state is pasted in raw and need not be an
    // object.
    const auto documentOf = [](DC::DeviceType type, const std::string& name, const std::string& state) {
        return "{\"3\":{\"info\":{\"product\":\"" + DC::DeviceTypes::getName(type, false) + "\"," + name +
               "\"format\":17},\"state\":" + state + "}}";
    };
    const std::vector<std::pair<DC::DeviceType, std::string>> cases{
        {DC::Osmuth, osmuthDocument("Plain")},
        {DC::Osmuth, documentOf(DC::Osmuth, "\"name\":\"Punch\",", R"({"Amp":"punch","Drive":3})")},
        {DC::Osmuth, documentOf(DC::Osmuth, "\"name\":\"Odd amp\",", R"({"Amp":7})")},
        {DC::Osmuth, documentOf(DC::Osmuth, "\"name\":\"No object\",", "5")},
        {DC::Osmuth, documentOf(DC::Osmuth, "", "{}")},
        {DC::Osmuth, documentOf(DC::Osmuth, "\"name\":12,", "{}")},
        {DC::Osmuth, R"({"3":{"info":{"product":"Osmuth","name":"Stateless"}}})"},
        // A product that is not text is given the file's after it, and the parser still raises on it.
        {DC::Osmuth, R"({"3":{"info":{"product":5,"name":"Numbered"},"state":{}}})"},
        {DC::Osmuth, R"({"3":4})"},
        {DC::Halvorn, documentOf(DC::Halvorn, "\"name\":\"Shape\",", R"({"shape":2})")},
        {DC::Halvorn, documentOf(DC::Halvorn, "\"name\":\"Text shape\",", R"({"shape":"two"})")},
        {DC::Halvorn, documentOf(DC::Halvorn, "\"name\":\"Flat\",", "[]")},
        // Numbers beyond 32 bits or with a fraction, the first of two members, spaces: as the parser reads them.
        {DC::Halvorn, documentOf(DC::Halvorn, "\"name\":\"Negative\",", R"({"shape":-3})")},
        {DC::Halvorn, documentOf(DC::Halvorn, "\"name\":\"Wide\",", R"({"shape":2147483648})")},
        {DC::Halvorn, documentOf(DC::Halvorn, "\"name\":\"Fraction\",", R"({"shape":2.0})")},
        {DC::Nimbrel, documentOf(DC::Nimbrel, "\"name\":\"Twice\",", R"( { "Sweep" : 4 , "Sweep" : 5 } )")},
        {DC::Nimbrel, documentOf(DC::Nimbrel, "\"name\":\"Sweep\",", R"({"Sweep":4})")},
    };
    for (const auto& [type, document] : cases) {
        std::shared_ptr<Preset> expected;
        // The parser's own answer is the measure, so the cases hold no expected values. An
        // exception leaves the pointer null, which the code below treats like a refusal.
        try {
            expected = JSON_Parser::parsePreset(document, type);
        } catch (const std::exception&) {
        }
        // A preset the parser gives to another model counts as refused too, because the reader
        // takes only presets of the file's model.
        if (expected && expected->deviceType != type)
            expected = nullptr;
        const auto fidpid = static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(type));
        const auto read = PresetExchangeFile::read(jsonMessage(fidpid, document));
        if (!expected) {
            EXPECT_TRUE(read.presets.empty()) << document;
            EXPECT_EQ(read.skipped, 1) << document;
            continue;
        }
        ASSERT_EQ(read.presets.size(), 1u) << document;
        const auto& preset = read.presets.front();
        EXPECT_EQ(preset->deviceType, type) << document;
        EXPECT_EQ(preset->getName(), expected->getName()) << document;
        EXPECT_EQ(preset->hasName, expected->hasName) << document;
        EXPECT_EQ(preset->engine, expected->engine) << document;
        EXPECT_EQ(preset->isBlank, expected->isBlank) << document;
        EXPECT_EQ(preset->number, -1) << document;
        // Compared as text: spaces and a repeated member, as in the "Twice" case, must come
        // through just as the file had them, not written anew from a parsed document.
        EXPECT_EQ(preset->getJsonParameters(), document);
    }
}

// A byte-opcode preset whose effect type was picked in the editor, as the
// library stores it: exported and read back, it has the engine picked, with
// that engine's name and badge, for every engine of each model.
TEST(ExchangeFile, APickedEffectTypeIsTheEngineReadBack)
{
    for (const auto type : {DC::Parrow, DC::Tessaly, DC::Cendral}) {
        const auto engines = Engine::getEngineList()[type];
        // With an empty list the inner loop would run zero times and the test would pass without
        // checking anything.
        ASSERT_FALSE(engines.empty()) << type;
        for (const auto& [id, engine] : engines) {
            const auto preset = legacyPreset(type, "Picked");
            ASSERT_TRUE(preset) << type;
            preset->updateParameters({{"effect_type", id}});
            // The pick has to have worked on the preset itself before the file is tried, so that a
            // failure further down points to the export or the read.
            ASSERT_EQ(preset->engine, id) << type;
            auto folder = std::make_shared<FolderNode>(std::string("Set"));
            folder->addChild(std::make_shared<PresetNode>(preset));
            const auto read = PresetExchangeFile::readPresets(PresetExchangeFile::exportNodes({folder}).bytes);
            ASSERT_EQ(read.size(), 1u) << type << " engine " << id;
            EXPECT_EQ(read[0]->engine, id) << type << " " << engine.name;
            // The badge is compared with the engine list's entry, not with the preset written, so
            // a wrong engine that survived both ways would still be found.
            EXPECT_EQ(read[0]->getPresetEngine().letter, engine.letter) << type << " " << engine.name;
        }
    }
}
