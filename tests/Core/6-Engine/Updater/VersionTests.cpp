#include "Core/TestSupport/UpdaterFixtures.h"
#include "Updater/Version.h"

#include <gtest/gtest.h>

#include <set>

using Updater::Version;
using namespace UpdaterFixtures;

namespace {

std::set<std::string> fileNames(const Version& version)
{
    std::set<std::string> names;
    for (const auto& [name, path] : version.firmwareFiles) {
        EXPECT_TRUE(path.empty()) << name;
        names.insert(name);
    }
    return names;
}

struct IndexCase {
    const char* what;
    unsigned int fidpid;
    std::string text;
    bool found;
    std::string baseUrl;
    std::set<std::string> files;
    bool beta = false;
};

} // namespace

TEST(FirmwareIndex, ReadsTheModelsSectionByTheRulesOfTheFormat)
{
    const std::string plain =
        "[1801]\nlatest=1.12\n1.12\\baseurl=B\n1.12\\files\\1=a_fwu.syx\n1.12\\files\\2=x_fwd.syx\n";
    std::string crlf;
    for (const char c : plain)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    const std::vector<IndexCase> cases = {
        {"latest, base address and two files", 0x1801, plain, true, "B", {"a_fwu.syx", "x_fwd.syx"}},
        {"CR LF line ends read as LF", 0x1801, crlf, true, "B", {"a_fwu.syx", "x_fwd.syx"}},
        {"CR line ends", 0x1801, "[1801]\rlatest=2\r2\\files\\a=y.dfu\r", true, "", {"y.dfu"}},
        {"keys before latest are ignored",
         0x1801,
         "[1801]\n1.12\\baseurl=B\n1.12\\files\\1=a.syx\nlatest=1.12\n",
         true,
         "",
         {}},
        {"no latest: a record without files", 0x1801, "[1801]\nfoo=bar\n", true, "", {}},
        {"a comment after the header opens the section",
         0x1801,
         "[1801] x\nlatest=1\n1\\files\\1=f.syx\n",
         true,
         "",
         {"f.syx"}},
        {"[180 never matches", 0x1801, "[180]\nlatest=1\n1\\files\\1=f.syx\n[18\n", false, "", {}},
        {"another model's section only", 0x1801, "[1802]\nlatest=1\n", false, "", {}},
        {"a later header without an empty line stays in the section",
         0x1801,
         "[1801]\nlatest=1\n[1802]\n1\\files\\a=z.syx\n",
         true,
         "",
         {"z.syx"}},
        {"an empty line ends the section", 0x1801, "[1801]\nlatest=1\n\n1\\files\\1=a.syx\n", true, "", {}},
        {"readme.txt is not listed, x_fwd.syx and y.dfu are",
         0x1801,
         "[1801]\nlatest=1\n1\\files\\1=readme.txt\n1\\files\\2=x_fwd.syx\n1\\files\\3=y.dfu\n",
         true,
         "",
         {"x_fwd.syx", "y.dfu"}},
        {"a file key needs a character after files\\", 0x1801, "[1801]\nlatest=1\n1\\files\\=a.syx\n", true, "", {}},
        {"a dot of the release stands for any character",
         0x1801,
         "[1801]\nlatest=1.12\n1x12\\files\\1=q.syx\n",
         true,
         "",
         {"q.syx"}},
        {"a later latest replaces the release",
         0x1801,
         "[1801]\nlatest=1\nlatest=2\n1\\files\\1=old.syx\n2\\files\\1=new.syx\n",
         true,
         "",
         {"new.syx"}},
        {"the value ends at a second =",
         0x1801,
         "[1801]\nlatest=3=junk\n3\\baseurl=http://h/a=b\n",
         true,
         "http://h/a",
         {}},
        {"beta\\latest above zero sets the beta flag", 0x1801, "[1801]\nbeta\\latest=2\n", true, "", {}, true},
        {"beta\\latest that is no number counts as zero", 0x1801, "[1801]\nbeta\\latest=yes\n", true, "", {}, false},
        {"file names that could leave the cache folder are dropped",
         0x1801,
         "[1801]\nlatest=1\n1\\files\\1=../x.syx\n1\\files\\2=a/b.syx\n1\\files\\3=a\\b.syx\n1\\files\\4=..syx\n"
         "1\\files\\5=\x01.syx\n1\\files\\6=ok.syx\n",
         true,
         "",
         {"ok.syx", "..syx"}},
        {"no line end at all", 0x1801, "[1801]", true, "", {}},
        {"any text is accepted", 0x1304, std::string("\0\xff[1304\n=\n==\n", 13), false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto version = Version::readFromFile(c.fidpid, c.text);
        ASSERT_EQ(version != nullptr, c.found);
        if (!version)
            continue;
        EXPECT_EQ(version->fidpid, c.fidpid);
        EXPECT_EQ(version->baseUrl, c.baseUrl);
        EXPECT_EQ(fileNames(*version), c.files);
        EXPECT_EQ(version->appRevision.beta, c.beta);
    }
}

TEST(FirmwareIndex, RevisionsComeFromTheStoredFilesAndTheirNames)
{
    Folders folders;
    const auto file = [&](const std::string& name, const std::string& bytes) {
        const std::string path = folders.root() + "/" + name;
        writeFile(path, bytes);
        return path;
    };
    const std::string zero = file("a_fwu.syx", firmwareImage(0, 0));
    const std::string v120 = file("b_fwu.syx", firmwareImage(1, 20));
    const std::string v110 = file("a2_fwu.syx", firmwareImage(1, 10));
    const std::string beta = file("beta_fwu.syx", firmwareImage(2, 12, true));
    const std::string dsp = file("x_fwd.syx", firmwareImage(1, 71));
    const std::string tiny = file("tiny_fwu.syx", firmwareImage(1, 20).substr(0, 14));

    Version reader;
    EXPECT_EQ(reader.getRevision(beta), (Version::Revision{2, 12, 0, true}));
    EXPECT_EQ(reader.getRevision(tiny), Version::Revision{});
    EXPECT_EQ(reader.getRevision(folders.root() + "/missing.syx"), Version::Revision{});
    EXPECT_EQ(Version::getDFURevision("1304_0108_fwb.dfu"), (Version::Revision{1, 8, 0, false}));
    EXPECT_EQ(Version::getDFURevision("C:\\fw\\1304_9211_fwb.dfu"), (Version::Revision{2, 11, 0, true}));
    EXPECT_EQ(Version::getDFURevision("1304_108_fwb.dfu"), Version::Revision{});
    EXPECT_EQ(Version::getKavrinthRevision("/x/1201_0112_fwu.syx"), (Version::Revision{1, 12, 0, false}));

    struct FillCase {
        const char* what;
        unsigned int fidpid;
        std::map<std::string, std::string> files;
        bool betaFromIndex;
        std::string app;
        Version::Revision dsp, boot;
    };
    const std::vector<FillCase> cases = {
        {"the first non-zero application file wins",
         0x1801,
         {{"a_fwu.syx", zero}, {"b_fwu.syx", v120}},
         false,
         "1.20",
         {},
         {}},
        {"a readable first file wins", 0x1801, {{"a_fwu.syx", v110}, {"b_fwu.syx", v120}}, false, "1.10", {}, {}},
        {"a file under 15 bytes reads zero", 0x1801, {{"a_fwu.syx", tiny}}, false, "0.00", {}, {}},
        {"a file without a path is passed over",
         0x1801,
         {{"a_fwu.syx", ""}, {"b_fwu.syx", v120}},
         false,
         "1.20",
         {},
         {}},
        {"beta in the file", 0x1801, {{"a_fwu.syx", beta}}, false, "2.12(beta)", {}, {}},
        {"the index's beta flag goes when a file is read", 0x1801, {{"a_fwu.syx", v120}}, true, "1.20", {}, {}},
        {"the index's beta flag stays without one",
         0x1801,
         {{"x_fwd.syx", dsp}},
         true,
         "0.00(beta)",
         {1, 71, 0, false},
         {}},
        {"DSP and boot code",
         0x1304,
         {{"x_fwd.syx", dsp}, {"1304_0108_fwb.dfu", dsp}, {"u_fwu.syx", v120}},
         false,
         "1.20",
         {1, 71, 0, false},
         {1, 8, 0, false}},
        {"Kavrinth: from the names, the last one wins",
         0x1201,
         {{"1201_0112_fwu.syx", zero}, {"1201_0113_fwu.syx", zero}},
         false,
         "1.13",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Version version;
        version.fidpid = c.fidpid;
        version.appRevision.beta = c.betaFromIndex;
        version.firmwareFiles = c.files;
        // The Kavrinth names are read from the stored copy's path.
        if (c.fidpid == 0x1201)
            for (auto& [name, path] : version.firmwareFiles)
                path = file(name, firmwareImage(0, 0));
        version.fillVersion();
        EXPECT_EQ(version.toString(), c.app);
        EXPECT_EQ(version.dspRevision, c.dsp);
        EXPECT_EQ(version.bootRevision, c.boot);
    }
}

TEST(FirmwareIndex, TextFormPadsTheMinorNumber)
{
    Version version;
    version.appRevision = {1, 5, 0, false};
    EXPECT_EQ(version.toString(), "1.05");
    version.appRevision = {1, 123, 0, false};
    EXPECT_EQ(version.toString(), "1.123");
    version.appRevision = {2, 12, 0, true};
    EXPECT_EQ(version.toString(), "2.12(beta)");
}
