/*
 * Runs the firmware lookup against folders, HTTP answers and settings held by test doubles. A test
 * places an index and its files on the server, in the built-in folder or both, calls
 * Network::getVersion, and then compares the version, the file paths, the requests made and
 * sometimes the last lookup's outcome or the log. The server path belongs to Network and not to
 * the fixture, so it is set before a test and emptied after it. Where several cases share one set
 * of doubles, requests and log lines pile up, and the tests compare against counts taken before
 * the call.
 */
#include "Core/TestSupport/UpdaterFixtures.h"
#include "MidiLogger/MidiLogger.h"
#include "Updater/Network.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

using Updater::Network;
using Updater::Version;
using namespace UpdaterFixtures;

namespace {

const std::string kServer = "https://fw.test";
const std::string kFiles = "https://fw.test/files";

// The engine's log lines while it lives.
struct Log {
    Log()
    {
        // The callback holds this object's address, and it shares the texts with count(), so both
        // take the mutex.
        logger->setOutput([this](const MidiLog::MidiLogEntry& entry) {
            std::lock_guard lock(mutex);
            texts.push_back(entry.message);
        });
        logger->setEnabled(true);
    }
    // The logger is shared and may outlive this object. The output is removed before the members
    // go, or a later line would be written into a destroyed vector.
    ~Log() { logger->setOutput({}); }
    // Counts lines that contain the part, not occurrences, over the whole life of the log. Callers
    // take the difference of two counts.
    std::size_t count(const std::string& part)
    {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count_if(
            texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
    }
    std::shared_ptr<MidiLog::MidiLogger> logger = MidiLog::MidiLogger::make();
    std::mutex mutex;
    std::vector<std::string> texts;
};

// The members are public because the arrange functions of the case tables reach them through a
// FirmwareLookup reference, which protected members would not allow.
class FirmwareLookup : public ::testing::Test {
public:
    void SetUp() override
    {
        // What an earlier test left behind goes first, then the network starts, and only then is
        // the server set.
        forgetStoppedEngineNetwork();
        Network::startNetwork();
        Network::setServerPath(kServer);
        Network::Infrastructure::resumeNetworking();
    }
    // The path outlasts the fixture, so without this the next test in the process would start with
    // this server.
    void TearDown() override { Network::setServerPath(""); }

    // The server's index of one model's section and its files.
    void serveRelease(unsigned int fidpid, const std::string& release, std::map<std::string, std::string> files)
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files) {
            names.push_back(name);
            // The address must be the base address given to the index below, a slash and the name,
            // or the lookup would ask for a file that is not served.
            http->serve(kFiles + "/" + name, {200, bytes});
        }
        // The index is placed for kServer only. A test that sets another server path has to serve
        // its index itself.
        http->serve(Network::indexAddress(kServer, fidpid), {200, indexSection(fidpid, release, kFiles, names)});
    }
    void builtInRelease(unsigned int fidpid, const std::string& indexName, std::map<std::string, std::string> files)
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : files) {
            names.push_back(name);
            folders->putBuiltIn(name, bytes);
        }
        // The index claims 9.99 while the tests expect the number of the image, such as 2.20. A
        // version copied from the index text would therefore fail them, as would files sought at
        // the unused address.
        folders->putBuiltIn(indexName, indexSection(fidpid, "9.99", "http://unused.test", names));
    }

    std::shared_ptr<Folders> folders = std::make_shared<Folders>();
    std::shared_ptr<MemoryHttp> http = std::make_shared<MemoryHttp>();
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    // Declared after the three doubles, so they exist when the services are filled and the
    // services are withdrawn before the fixture lets go of them.
    Platform::ScopedServices services{[this](PlatformServices& s) {
        s.folders = folders;
        s.http = http;
        s.settings = settings;
    }};
};

} // namespace

TEST_F(FirmwareLookup, ServerReleaseLandsInTheModelsCacheFolder)
{
    const std::string image = firmwareImage(2, 13);
    serveRelease(0x1801, "2.13", {{"jq_fwu.syx", image}, {"jq_fwd.syx", firmwareImage(1, 4)}});

    const auto version = Network::getVersion(0x1801);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->toString(), "2.13");
    // The DSP revision comes from the _fwd file, while the version's own number is that of the
    // _fwu file.
    EXPECT_EQ(version->dspRevision, (Version::Revision{1, 4, 0, false}));
    const std::string cached = folders->modelCache("1801") + "/jq_fwu.syx";
    EXPECT_EQ(version->firmwareFiles.at("jq_fwu.syx"), cached);
    EXPECT_EQ(readFile(cached), image);
    EXPECT_EQ(http->requests().front(), Network::indexAddress(kServer, 0x1801));
    // The index and the two files, with nothing fetched twice.
    EXPECT_EQ(http->requests().size(), 3u);
}

TEST_F(FirmwareLookup, IndexAddressNamesTheModelsFolder)
{
    // A blank as %20, a "+" as %2B; the Cendral JQ's folder name has no blank.
    const std::string parrow = Network::indexAddress("http://s", 0x1802);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(parrow.rfind("http://s/Parrow%20JQ.", 0), 0u) << parrow;
    // 11 is the length of "/idx2.2.ini". What stands between the folder's name and this ending is
    // not compared.
    EXPECT_EQ(parrow.substr(parrow.size() - 11), "/idx2.2.ini");
    EXPECT_EQ(Network::indexAddress("http://s", 0x1503).rfind("http://s/SuperWendle%2B.", 0), 0u);
    EXPECT_EQ(Network::indexAddress("http://s", 0x1801).rfind("http://s/CendralJQ.", 0), 0u);
    // An unknown model has no address, which fits the first case of the next test, where no
    // request is made.
    EXPECT_EQ(Network::indexAddress("http://s", 0x9999), "");
}

TEST_F(FirmwareLookup, FallsBackToTheBuiltInIndexAsTheCasesSay)
{
    struct Case {
        const char* what;
        unsigned int fidpid;
        // Runs after the fresh doubles are in place, so whatever it serves or puts belongs to its
        // own case.
        std::function<void(FirmwareLookup&)> arrange;
        std::string expected; // "" for an empty answer
        bool fromBuiltIn = false;
        // One request is the index alone, and each file fetched adds one.
        std::size_t requests = 1;
    };
    // Age is judged after the files are fetched, so a release refused as too old still costs its
    // requests: 2.11 makes two, and the one with a DSP file three. A server release that is too
    // old is still used when no built-in one can be read.
    const std::vector<Case> cases = {
        {"unknown fidpid: no request", 0x9999, [](FirmwareLookup&) {}, "", false, 0},
        {"no section: the built-in record", 0x1801,
         [](FirmwareLookup& t) {
             // The answer is a valid index, but its only section is for 1802, so nothing in it
             // applies to 1801.
             t.http->serve(Network::indexAddress(kServer, 0x1801), {200, "[1802]\nlatest=1\n"});
             t.builtInRelease(0x1801, "1801_idx.ini", {{"b_fwu.syx", firmwareImage(2, 20)}});
         },
         "2.20", true},
        {"no section, no built-in index for the model: empty", 0x1503,
         [](FirmwareLookup& t) {
             t.http->serve(Network::indexAddress(kServer, 0x1503), {200, "[1801]\n"});
         },
         ""},
        {"2.11 is older than the minimum: built-in", 0x1801,
         [](FirmwareLookup& t) {
             t.serveRelease(0x1801, "2.11", {{"s_fwu.syx", firmwareImage(2, 11)}});
             t.builtInRelease(0x1801, "1801_idx.ini", {{"b_fwu.syx", firmwareImage(2, 20)}});
         },
         "2.20", true, 2},
        {"2.12 is the minimum: the server's", 0x1801,
         [](FirmwareLookup& t) {
             t.serveRelease(0x1801, "2.12", {{"s_fwu.syx", firmwareImage(2, 12)}});
             t.builtInRelease(0x1801, "1801_idx.ini", {{"b_fwu.syx", firmwareImage(2, 20)}});
         },
         "2.12", false, 2},
        {"1.80 without DSP firmware has no DSP version to be too old: the server's", 0x1304,
         [](FirmwareLookup& t) {
             t.serveRelease(0x1304, "1.80", {{"s_fwu.syx", firmwareImage(1, 80, false, 64, 0x1304)}});
             t.builtInRelease(0x1304, "1304_idx.ini", {{"b_fwu.syx", firmwareImage(1, 75, false, 64, 0x1304)}});
         },
         "1.80", false, 2},
        {"1.80 with DSP firmware 1.20 is too old for the Ruvenna", 0x1304,
         [](FirmwareLookup& t) {
             // The main firmware 1.80 passes in the case before, so here the DSP file alone causes
             // the refusal. The answer is then 1.75, although that number is lower.
             t.serveRelease(0x1304, "1.80",
                            {{"s_fwu.syx", firmwareImage(1, 80, false, 64, 0x1304)},
                             {"s_fwd.syx", firmwareImage(1, 20, false, 64, 0x1304)}});
             t.builtInRelease(0x1304, "1304_idx.ini", {{"b_fwu.syx", firmwareImage(1, 75, false, 64, 0x1304)}});
         },
         "1.75", true, 3},
        {"too old with an unreadable built-in index: the server's", 0x1801,
         [](FirmwareLookup& t) {
             t.serveRelease(0x1801, "2.11", {{"s_fwu.syx", firmwareImage(2, 11)}});
         },
         "2.11", false, 2},
        {"a built-in name without a dot: empty", 0x1801,
         [](FirmwareLookup& t) {
             t.http->serve(Network::indexAddress(kServer, 0x1801), {404, "error page"});
             // The name is listed in the index, but it cannot be split into name and type, so no
             // version results.
             t.folders->putBuiltIn("1801_idx.ini", indexSection(0x1801, "1", "", {"nodotsyx"}));
         },
         ""},
        {"an error page is no index: built-in", 0x1801,
         [](FirmwareLookup& t) {
             // The body is a well-formed index for 3.00, so only the status 500 can turn it down.
             // A single request shows that its file was not asked for.
             t.http->serve(Network::indexAddress(kServer, 0x1801),
                           {500, indexSection(0x1801, "3.00", kFiles, {"e_fwu.syx"})});
             t.builtInRelease(0x1801, "1801_idx.ini", {{"b_fwu.syx", firmwareImage(2, 20)}});
         },
         "2.20", true},
        // The release is not offered without its file: no version it could not read.
        {"an error page is no firmware", 0x1801,
         [](FirmwareLookup& t) {
             t.http->serve(Network::indexAddress(kServer, 0x1801),
                           {200, indexSection(0x1801, "3.00", kFiles, {"e_fwu.syx"})});
             // The 404 carries a readable image, so the status has to decide here too. No built-in
             // index is put, and the answer stays empty.
             t.http->serve(kFiles + "/e_fwu.syx", {404, firmwareImage(3, 0)});
         },
         "", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New doubles for each case: the request count starts at zero, and no built-in index of an
        // earlier case can answer.
        folders = std::make_shared<Folders>();
        http = std::make_shared<MemoryHttp>();
        // The members and the services must name the same objects, since the arrange functions
        // write through the members and the lookup reads through the services.
        Platform::ScopedServices scoped([this](PlatformServices& s) {
            s.folders = folders;
            s.http = http;
        });
        c.arrange(*this);
        const auto version = Network::getVersion(c.fidpid);
        EXPECT_EQ(http->requests().size(), c.requests);
        // The case is picked by its text, so a change to that text in the table has to be made
        // here too.
        if (std::string(c.what) == "an error page is no firmware") {
            EXPECT_EQ(Network::lastIndexLookup().outcome, Network::IndexOutcome::FileNotFetched);
            EXPECT_EQ(Network::lastIndexLookup().file, kFiles + "/e_fwu.syx");
            // is_empty throws for a missing folder, so the cache folder must have been made and
            // yet hold no file.
            EXPECT_TRUE(std::filesystem::is_empty(folders->modelCache("1801")));
        }
        if (c.expected.empty()) {
            EXPECT_FALSE(version);
            continue;
        }
        ASSERT_TRUE(version);
        EXPECT_EQ(version->toString(), c.expected);
        // The paths show which source answered: built-in files are used where they lie, and
        // fetched ones from the model's cache folder.
        for (const auto& [name, path] : version->firmwareFiles) {
            if (c.fromBuiltIn) {
                EXPECT_EQ(path, folders->root() + "/builtin/" + name);
            } else if (!path.empty()) {
                // Knows two models only. A case where the server answers for a third needs its
                // folder's name added.
                EXPECT_EQ(path, folders->modelCache(c.fidpid == 0x1801 ? "1801" : "1304") + "/" + name);
            }
        }
    }
}

// A release is offered to a pedal only when every file of it came, each is
// firmware of the pedal's model, and its version could be read: otherwise
// nothing is, and the lookup names the file.
TEST_F(FirmwareLookup, AReleaseThePedalCannotTakeIsNotOfferedAndTheFileIsNamed)
{
    std::string noDigits = firmwareImage(1, 46, false, 64, 0x1303);
    // Three bytes from offset 11 give way to three others, so the length and the rest of the image
    // stay the same and only the version becomes unreadable.
    noDigits.replace(11, 3, "\x10\x20\x30");
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        Network::IndexOutcome outcome;
        // The file the lookup must name, empty when the release was read. In the last case the
        // firmware is good, and the .dfu beside it still sinks the whole release.
        std::string file;
    } cases[] = {
        {"whole, and the Osmuth's",
         {{"Osmuth_fwu.syx", firmwareImage(1, 46, false, 64, 0x1303)}},
         Network::IndexOutcome::Read,
         ""},
        {"another model's image",
         {{"Osmuth_fwu.syx", firmwareImage(1, 46, false, 64, 0x1801)}},
         Network::IndexOutcome::NotForThisPedal,
         "Osmuth_fwu.syx"},
        {"no digits where the version stands",
         {{"Osmuth_fwu.syx", noDigits}},
         Network::IndexOutcome::NotForThisPedal,
         "Osmuth_fwu.syx"},
        {"a boot-code file that is none",
         {{"Osmuth_fwu.syx", firmwareImage(1, 46, false, 64, 0x1303)}, {"Osmuth_0120_fwb.dfu", "not a dfu file"}},
         Network::IndexOutcome::NotForThisPedal,
         "Osmuth_0120_fwb.dfu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing is cleared between the cases. The first three serve the same name with other
        // bytes, so an answer kept from an earlier case would show.
        serveRelease(0x1303, "1.46", c.files);
        const auto version = Network::getVersion(0x1303);
        // There is a version exactly when the outcome is Read, so a refusal never comes with a
        // partial answer.
        EXPECT_EQ(static_cast<bool>(version), c.outcome == Network::IndexOutcome::Read);
        if (version) {
            EXPECT_EQ(version->toString(), "1.46");
        }
        EXPECT_EQ(Network::lastIndexLookup().outcome, c.outcome);
        // The bare name is expected here, while a file that could not be fetched is reported with
        // its full address.
        EXPECT_EQ(Network::lastIndexLookup().file, c.file);
    }
}

// A remote index names its release's files on a public host over https;
// a host of this computer or its network only an index from such a host may
// name, and any other address, however it is written, is refused as plain
// http is: no release, no request for a file, and the same line in the log.
TEST_F(FirmwareLookup, TheAddressOfAReleasesFilesIsTakenOnlyFromTheIndexesThatMayNameIt)
{
    Log log;
    const std::string image = firmwareImage(2, 30);
    // The address and a blank follow this text when lines are counted. The closing blank keeps an
    // address from matching a longer one that begins with it.
    const std::string refused = "Updater: the release of the server's index is refused: its files' address ";
    struct Case {
        const char* what;
        std::string files;
        bool taken;
        std::string server = kServer;
    };
    const std::vector<Case> cases = {
        {"a public host", "https://files.test/f", true},
        {"a public address", "https://203.0.113.7/f", true},
        {"a public host with a loopback user part", "https://127.0.0.1@files.test/f", true},
        {"172.32/16 is no private range", "https://172.32.0.1/f", true},
        {"loopback", "https://127.0.0.1:8443/f", false},
        {"loopback, written short", "https://127.1/f", false},
        {"loopback, as one number", "https://2130706433/f", false},
        {"loopback, in hexadecimal", "https://0x7f.0.0.1/f", false},
        {"loopback, escaped", "https://%31%32%37.0.0.1/f", false},
        {"loopback behind a public user part", "https://files.test@127.0.0.1/f", false},
        {"loopback IPv6", "https://[::1]:8443/f", false},
        {"loopback, mapped into IPv6", "https://[::ffff:127.0.0.1]/f", false},
        {"this computer, unspecified", "https://0.0.0.0/f", false},
        {"localhost", "https://localhost:8443/f", false},
        {"localhost, in capitals with its dot", "https://LOCALHOST./f", false},
        {"a subdomain of localhost", "https://fw.localhost/f", false},
        {"a name of the local link", "https://printer.local/f", false},
        {"a LAN host, 192.168/16", "https://192.168.1.1/f", false},
        {"a LAN host, 10/8", "https://10.0.0.2/f", false},
        {"a LAN host, 172.16/12", "https://172.31.255.1/f", false},
        {"shared address space", "https://100.64.0.1/f", false},
        {"link-local", "https://169.254.169.254/f", false},
        {"link-local IPv6 with its zone", "https://[fe80::1%25eth0]/f", false},
        {"unique local IPv6", "https://[fd12:3456::1]/f", false},
        {"plain http", "http://files.test/f", false},
        {"plain http to loopback", "http://127.0.0.1:8000/f", false},
        {"upper-case scheme", "HTTP://files.test/f", false},
        {"upper-case https", "HTTPS://files.test/f", false},
        {"a leading blank", " https://files.test/f", false},
        {"a file of this computer", "file:///etc", false},
        {"another scheme", "ftp://files.test/f", false},
        {"one slash", "https:/files.test/f", false},
        {"no host", "https:///f", false},
        {"no address", "", false},
        // The tests' own server, on this computer, names its own files.
        {"loopback from a loopback index", "https://127.0.0.1:8443/f", true, "https://127.0.0.1:8443"},
        {"a LAN host from a LAN index", "https://192.168.1.1/f", true, "https://192.168.1.5"},
        {"plain http to loopback from a plain http loopback index", "http://127.0.0.1:8000/f", true,
         "http://127.0.0.1:8000"},
        {"an odd scheme from a loopback index", "HTTPS://127.0.0.1:8443/f", false, "https://127.0.0.1:8443"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network::setServerPath(c.server);
        // A file cached by an earlier case could answer without a request and spoil the count of
        // one.
        std::filesystem::remove_all(folders->modelCache("1801"));
        // The file is served for the refused addresses as well, so a missing version cannot come
        // from a missing file.
        http->serve(c.files + "/a_fwu.syx", {200, image});
        http->serve(Network::indexAddress(c.server, 0x1801),
                    {200, indexSection(0x1801, "2.30", c.files, {"a_fwu.syx"})});
        const auto requestsBefore = http->requests().size();
        // The difference matters: for the empty address the text searched for ends in two blanks,
        // and the line logged for the address with a leading blank contains that too.
        const auto linesBefore = log.count(refused + c.files + " ");

        const auto version = Network::getVersion(0x1801);
        const auto requests = http->requests();
        // Searches for the file's name and not for the address, so a request under another
        // spelling of the host is counted as well.
        const auto fileRequests =
            std::count_if(requests.begin() + static_cast<std::ptrdiff_t>(requestsBefore), requests.end(),
                          [](const std::string& r) { return r.find("a_fwu.syx") != std::string::npos; });
        if (c.taken) {
            ASSERT_TRUE(version);
            EXPECT_EQ(version->toString(), "2.30");
            EXPECT_EQ(fileRequests, 1);
        } else {
            // This test puts no built-in index, so a refusal leaves no version at all.
            EXPECT_FALSE(version);
            EXPECT_EQ(fileRequests, 0);
        }
        // A refusal is logged exactly once per lookup, and an accepted address leaves no such
        // line.
        EXPECT_EQ(log.count(refused + c.files + " ") - linesBefore, c.taken ? 0u : 1u);
    }
}

TEST_F(FirmwareLookup, BuiltInFilesAreFoundByNameAndType)
{
    folders->putBuiltIn("1304_idx.ini", "[1304]\n");
    EXPECT_EQ(Network::Infrastructure::getLocal("1304_idx.ini"), "[1304]\n");
    EXPECT_EQ(Network::Infrastructure::getLocalPath("1304_idx.ini"), folders->root() + "/builtin/1304_idx.ini");
    // Only the first two parts between dots count, the name and the type, and ".more" is ignored.
    EXPECT_EQ(Network::Infrastructure::getLocalPath("1304_idx.ini.more"), folders->root() + "/builtin/1304_idx.ini");
    EXPECT_EQ(Network::Infrastructure::getLocal("1304_idx"), std::nullopt);
    EXPECT_EQ(Network::Infrastructure::getLocalPath("1304_idx"), std::nullopt);
    EXPECT_EQ(Network::Infrastructure::getLocal("missing.ini"), std::nullopt);
    // A well-formed name without a file gives an empty path, while a name without a dot gives no
    // value. Callers have to tell both from a found file.
    EXPECT_EQ(Network::Infrastructure::getLocalPath("missing.ini"), "");
}

TEST_F(FirmwareLookup, CacheFolderIsMadePrivate)
{
    const auto folder = Network::Infrastructure::getFolder(3, 0x1801, "Velmora/Updater/V2");
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, folders->modelCache("1801"));
    // Climbs from the model's folder to the root, which is itself not checked, so each folder made
    // on the way must be closed to others. The walk ends only at the root, so the folder has to
    // lie below it.
    for (std::filesystem::path path = *folder; path != folders->root(); path = path.parent_path())
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << path;
    // The first number becomes "r_3", and the model is written in hexadecimal without padding:
    // 0x12 gives "12", not "18".
    EXPECT_EQ(Network::Infrastructure::getFolder(3, 0x12, "V2"), folders->root() + "/cache/V2/r_3/12");
}

TEST_F(FirmwareLookup, ServerChoiceFollowsTheSettings)
{
    Log log;
    struct Case {
        const char* what;
        std::string server, debugServer;
        bool debugMode, debugEnabled;
        // Whether the release server is the one chosen. It also selects the setting whose log
        // lines are counted below.
        bool release;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"release server", "https://a", "https://b", false, false, true, "https://a"},
        {"the debug server needs both flags", "https://a", "https://b", true, false, true, "https://a"},
        {"both flags: the debug server", "https://a", "https://b", true, true, false, "https://b"},
        {"not an http address counts as none", "ftp://a", "", false, false, true, ""},
        {"plain http of another host is refused", "http://fw.example.test", "", false, false, true, ""},
        {"plain http that only names a loopback user", "http://127.0.0.1@fw.example.test", "", false, false, true, ""},
        {"plain http of a name is refused", "http://localhost:8000", "", false, false, true, ""},
        {"plain http of the debug server is refused", "", "http://10.0.0.2", true, true, false, ""},
        {"plain http of 127.0.0.0/8", "http://127.3.0.1:8000/fw", "", false, false, true, "http://127.3.0.1:8000/fw"},
        {"plain http of [::1]", "", "http://[::1]:8000", true, true, false, "http://[::1]:8000"},
        {"empty", "", "", false, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings->setText("updater/server", c.server);
        settings->setText("updater/debug_server", c.debugServer);
        settings->setBoolean("updater_debug_mode_enabled", c.debugMode);
        settings->setBoolean("updater_debug_server_enabled", c.debugEnabled);
        // Read again for each case, after the four settings are written.
        const auto read = Updater::updaterSettings();
        EXPECT_EQ(!read.debugServerChosen(), c.release);
        // Neither setting's name contains the other, so a line about one is not counted for the
        // other.
        const auto before = log.count(c.release ? "updater/server" : "updater/debug_server");
        EXPECT_EQ(read.serverFor(c.release), c.expected);
        // A refused address is told, naming its setting.
        const bool refused = c.expected.empty() && Updater::isHttpAddress(c.release ? c.server : c.debugServer);
        EXPECT_EQ(log.count(c.release ? "updater/server" : "updater/debug_server") - before, refused ? 1u : 0u);
    }
}

// Firmware is code the pedal runs: its files come over https only, plain http
// only from this computer and only when the index came from it too, and a
// release that would bring too much is refused.
TEST_F(FirmwareLookup, TheReleasesFilesComeOnlyFromASafeAddressAndWithinTheLimits)
{
    const std::string image = firmwareImage(2, 30);
    struct Case {
        const char* what;
        std::string baseUrl;
        std::size_t files;
        // The size given with the served answer, 0 where size is not the point. The body stays the
        // small image even in the 300 MiB case.
        std::uintmax_t fileSize;
        bool fromServer;
        std::string server = kServer;
    };
    const std::vector<Case> cases = {
        {"https files", "https://files.test/f", 2, 0, true},
        {"loopback http files of a remote index", "http://127.0.0.1:8000/f", 2, 0, false},
        {"loopback http files of a remote index, IPv6", "http://[::1]:8000/f", 2, 0, false},
        {"loopback http files of a loopback index", "http://127.0.0.1:8000/f", 2, 0, true, "http://127.0.0.1:8000"},
        {"http files of another host", "http://files.test/f", 2, 0, false},
        {"64 files", "https://files.test/f", 64, 0, true},
        {"65 files", "https://files.test/f", 65, 0, false},
        {"two files of 300 MiB", "https://files.test/f", 2, 300ull << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network::setServerPath(c.server);
        std::filesystem::remove_all(folders->modelCache("1801"));
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.files; ++i) {
            // The first file is the main firmware and the others are DSP files, p0_fwu.syx,
            // p1_fwd.syx and so on, so the names stay distinct up to 65.
            names.push_back("p" + std::to_string(i) + (i == 0 ? "_fwu.syx" : "_fwd.syx"));
            http->serve(c.baseUrl + "/" + names.back(), {200, image, c.fileSize});
        }
        http->serve(Network::indexAddress(c.server, 0x1801), {200, indexSection(0x1801, "2.30", c.baseUrl, names)});
        // With a built-in 2.20 always at hand, a refused release shows as 2.20 and an accepted one
        // as 2.30, and a version is expected in either case.
        builtInRelease(0x1801, "1801_idx.ini", {{"b_fwu.syx", firmwareImage(2, 20)}});
        const auto requestsBefore = http->requests().size();

        const auto version = Network::getVersion(0x1801);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->toString(), c.fromServer ? "2.30" : "2.20");
        const auto requests = http->requests();
        const std::vector<std::string> made(requests.begin() + static_cast<std::ptrdiff_t>(requestsBefore),
                                            requests.end());
        // The slash after the base address keeps the index request out of the count when the index
        // lies on the same host.
        const auto fileRequests = std::count_if(made.begin(), made.end(),
                                                [&](const std::string& r) { return r.rfind(c.baseUrl + "/", 0) == 0; });
        if (c.baseUrl.rfind("http://", 0) == 0 && !c.fromServer) {
            EXPECT_EQ(fileRequests, 0);
        }
        // The number of files is checked before the first fetch: 64 pass, and 65 cause no file
        // request. For the oversized pair no count is demanded.
        if (c.files > Network::maxReleaseFiles) {
            EXPECT_EQ(fileRequests, 0);
        }
        // What a refused release fetched is not kept.
        if (!c.fromServer && std::filesystem::exists(folders->modelCache("1801"))) {
            for (const auto& entry : std::filesystem::directory_iterator(folders->modelCache("1801")))
                ADD_FAILURE() << entry.path();
        }
    }
}

TEST_F(FirmwareLookup, NoServerMeansNoRequest)
{
    // Replaces the server that SetUp chose. The built-in release then has to answer without any
    // request.
    Network::setServerPath("");
    builtInRelease(0x1801, "1801_idx.ini", {{"b_fwu.syx", firmwareImage(2, 20)}});
    const auto version = Network::getVersion(0x1801);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->toString(), "2.20");
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(FirmwareLookup, ASecondStartKeepsTheServer)
{
    const auto first = Network::shared();
    Network::startNetwork();
    // The second start makes a new shared object, yet the path set before it must still be in
    // force.
    EXPECT_NE(Network::shared(), first);
    EXPECT_EQ(Network::getServerPath(), kServer);
}
