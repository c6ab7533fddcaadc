/*
 * Tests the view model behind the IR manager, from single node lists up to a whole session. The
 * static tree functions are fed small trees built by hand, the computer browser runs on a
 * temporary HOME with settings in memory, and the pedal side runs on the simulated pedal. In the
 * last two the view model reports through its adapter to a Recorder, which stores the reports in
 * inboxes by kind, and nth waits for one by its position. Positions count from the start of a
 * recorder, so an added or removed call shifts the numbers after it.
 */
#include "Controllers/IRManager/IRManagerViewModel.h"

#include "IRPedal.h"
#include "Logger.h"
#include "PlatformServices.h"

#include "Core/5-Devices/DeviceManager/Inbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = IRManagerNodeModel::Clock;

// ---- small builders

IRManagerNodePtr node(const std::string& name, bool isFolder, std::vector<IRManagerNodePtr> children = {})
{
    auto made = std::make_shared<IRManagerNodeModel>();
    made->name = name;
    made->isFolder = isFolder;
    for (auto& child : children) {
        // The link back to the parent is weak, so the caller has to hold the root for as long as
        // parents are looked up.
        child->parent = made;
        made->childrens.push_back(child);
    }
    return made;
}
IRManagerNodePtr folder(const std::string& name, std::vector<IRManagerNodePtr> children = {})
{
    return node(name, true, std::move(children));
}
IRManagerNodePtr file(const std::string& name) { return node(name, false); }

std::vector<std::string> names(const IRManagerNodePtr& parent)
{
    std::vector<std::string> out;
    for (const auto& child : parent->childrens)
        out.push_back(child->name);
    return out;
}

// The tree as text: "name(child,child)".
std::string shape(const IRManagerNodePtr& n)
{
    // A folder without children prints like a file, as its bare name, so the text alone cannot
    // tell the two apart.
    std::string out = n->name;
    if (!n->childrens.empty()) {
        out += "(";
        for (std::size_t i = 0; i < n->childrens.size(); ++i)
            out += (i ? "," : "") + shape(n->childrens[i]);
        out += ")";
    }
    return out;
}

class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> text(const std::string& key) override
    {
        // The view model works through a queue while the test uses the settings directly, hence
        // the lock around each access to the map.
        std::lock_guard lock(mutex_);
        const auto found = texts_.find(key);
        return found == texts_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void setText(const std::string& key, const std::string& value) override
    {
        std::lock_guard lock(mutex_);
        texts_[key] = value;
    }
    std::optional<bool> boolean(const std::string&) override { return std::nullopt; }
    void setBoolean(const std::string&, bool) override {}
    void remove(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        texts_.erase(key);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> texts_;
};

// What a window hears of its view model.
struct Recorder : IRManagerAdapterDelegate {
    struct Created {
        IRManagerNodePtr node;
        bool isFolder;
        IRManagerNodePtr parent;
    };
    void fillDeviceDataModelWithRoot(IRManagerNodePtr root) override { device.put(std::move(root)); }
    void fillComputerDataModelWithRoot(IRManagerNodePtr root) override { computer.put(std::move(root)); }
    void computerCurrentFolderUpdated(const std::string& title) override { titles.put(title); }
    void updateButtonEnabled(bool back, bool forward) override { buttons.put({back, forward}); }
    void expandAllInComputerOutlineView() override { expanded.put("computer"); }
    void expandAllInDeviceOutlineView() override { expanded.put("device"); }
    void nodeCreated(IRManagerNodePtr n, bool isFolder, IRManagerNodePtr parent) override
    {
        created.put({std::move(n), isFolder, std::move(parent)});
    }
    void uploadFileProgressUpdated(float progress, const std::string&) override { progress_.put(progress); }
    void computerChildrenFilled(const std::string& path, IRManagerNodeList children) override
    {
        filled.put({path, std::move(children)});
    }

    // Order is kept inside an inbox but not between two of them, so the tests count each kind of
    // report on its own.
    Inbox<IRManagerNodePtr> device, computer;
    Inbox<std::string> titles, expanded;
    Inbox<std::pair<bool, bool>> buttons;
    Inbox<Created> created;
    Inbox<float> progress_;
    Inbox<std::pair<std::string, IRManagerNodeList>> filled;
};

// The n-th (from 1) report of an inbox, waited for.
template <class T>
T nth(Inbox<T>& inbox, std::size_t n)
{
    // EXPECT lets the function go on after a timeout and return an empty T, so a caller that
    // follows a pointer in the result has to check it first.
    EXPECT_TRUE(inbox.waitFor(n, 30s)) << "report " << n << " never came";
    const auto all = inbox.all();
    return all.size() >= n ? all[n - 1] : T{};
}

// A temporary folder that is HOME, with the user's settings in memory; the
// run's browsing state is forgotten before and after.
class ComputerFolders : public ::testing::Test {
protected:
    ComputerFolders()
    {
        std::string pattern = (fs::temp_directory_path() / "orvel-irvm-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a buffer it can change.
        if (mkdtemp(pattern.data()))
            home = pattern;
        const char* old = std::getenv("HOME");
        // Copied before setenv, because the pointer from getenv may not stay valid once the
        // variable changes.
        oldHome = old ? old : "";
        setenv("HOME", home.c_str(), 1);
        // The browsing state outlives a view model, so without this the test could start in a
        // folder left by an earlier one.
        IRManagerLlocalContext::discard();
    }
    ~ComputerFolders() override
    {
        IRManagerLlocalContext::discard();
        setenv("HOME", oldHome.c_str(), 1);
        // The error_code form reports a file system error without throwing, which matters in a
        // destructor.
        std::error_code error;
        fs::remove_all(home, error);
    }

    // Creates a folder, or a file with one character in it, below HOME together with the folders
    // above it, and returns the absolute path.
    std::string make(const std::string& relative, bool isFolder = false)
    {
        const fs::path path = fs::path(home) / relative;
        fs::create_directories(isFolder ? path : path.parent_path());
        if (!isFolder)
            std::ofstream(path) << "x";
        return path.string();
    }
    // A view model over no core, with its reports going to `recorder`.
    std::shared_ptr<IRManagerViewModel> viewModel(const std::shared_ptr<Recorder>& recorder)
    {
        auto made = IRManagerViewModel::create({});
        made->getAdapter().setDelegate(recorder);
        return made;
    }

    // Has to stay before platform: members are built in this order, and the lambda given to
    // platform hands out this pointer.
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    Platform::ScopedServices platform{[this](PlatformServices& services) { services.settings = settings; }};
    std::string home;
    std::string oldHome;
};

} // namespace

// ---- the node model

TEST(IRManagerNodeModel, SelectionQuestionsAndTheDepthFirstSearch)
{
    const IRManagerNodeList none;
    // An empty selection is none of these kinds, although a plain check over each element would
    // hold for no elements at all.
    EXPECT_FALSE(IRManagerNodes::isContainsFoldersOnly(none));
    EXPECT_FALSE(IRManagerNodes::isContainsFilesOnly(none));
    EXPECT_FALSE(IRManagerNodes::isContainsFoldersAndFiles(none));
    EXPECT_FALSE(IRManagerNodes::isContainsFactoryElementsOnly(none));
    EXPECT_EQ(IRManagerNodes::firstNode(none, [](const IRManagerNode&) { return true; }), nullptr);

    const auto onlyFolders = folder("F", {folder("G", {file("deep")}), folder("H")});
    // Only direct children count; the file deep lies one folder further down.
    EXPECT_FALSE(onlyFolders->folderContainsValidFiles());
    onlyFolders->childrens.push_back(file("one"));
    EXPECT_TRUE(onlyFolders->folderContainsValidFiles());

    const IRManagerNodeList mixed{folder("F"), file("f")};
    EXPECT_FALSE(IRManagerNodes::isContainsFoldersOnly(mixed));
    EXPECT_FALSE(IRManagerNodes::isContainsFilesOnly(mixed));
    EXPECT_TRUE(IRManagerNodes::isContainsFoldersAndFiles(mixed));
    EXPECT_TRUE(IRManagerNodes::isContainsFoldersOnly({folder("F")}));
    EXPECT_TRUE(IRManagerNodes::isContainsFilesOnly({file("f")}));

    auto factory = folder("FACTORY", {file("PLATE")});
    // Both nodes are marked, since the check covers each selected node by itself; the unmarked
    // MINE is enough to make it fail.
    factory->isFinal = factory->childrens[0]->isFinal = true;
    IRManagerNodeList selection{factory, factory->childrens[0]};
    EXPECT_TRUE(IRManagerNodes::isContainsFactoryElementsOnly(selection));
    selection.push_back(file("MINE"));
    EXPECT_FALSE(IRManagerNodes::isContainsFactoryElementsOnly(selection));

    // [A(A1(X), A2), B]: A, A1, X, A2, B.
    const IRManagerNodeList tree{folder("A", {folder("A1", {file("X")}), file("A2")}), file("B")};
    std::vector<std::string> visited;
    // The condition fits both X and B. Going down before going sideways reaches X first, and the
    // search stops there.
    const auto found = IRManagerNodes::firstNode(tree, [&](const IRManagerNode& n) {
        visited.push_back(n.name);
        return n.name == "B" || n.name == "X";
    });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "X");
    IRManagerNodes::firstNode(tree, [&](const IRManagerNode& n) {
        visited.push_back(n.name);
        return false;
    });
    // Both searches write to the same list: three names up to the match at X, then all five from
    // the search that never matches.
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "A1", "X", "A", "A1", "X", "A2", "B"}));
}

TEST(IRManagerAdapter, ForwardsInOrderOnTheCallingThreadAndDropsWithoutADelegate)
{
    IRManagerAdapter adapter;
    adapter.uploadFileCompleted(true); // nobody listens: nothing happens
    auto recorder = std::make_shared<Recorder>();
    adapter.setDelegate(recorder);
    adapter.computerCurrentFolderUpdated("one");
    adapter.computerCurrentFolderUpdated("two");
    // Read without a wait, so the reports have to arrive before the adapter's methods return.
    EXPECT_EQ(recorder->titles.all(), (std::vector<std::string>{"one", "two"}));
    recorder.reset();
    adapter.computerCurrentFolderUpdated("three"); // the window is gone
}

// ---- sort and filter

TEST(IRManagerViewModelTrees, SortsFoldersFirstByNameOrByCreationDate)
{
    const auto root = folder("ROOT", {file("IR2"), file("b"), file("IR10"), folder("A")});
    IRManagerViewModel::deepSortChildrenWithRoot(root, true);
    // After the folder, names are compared character by character: 1 comes before 2, so IR10
    // stands before IR2, and capitals come before the small b.
    EXPECT_EQ(names(root), (std::vector<std::string>{"A", "IR10", "IR2", "b"}));

    const auto at = [](int seconds) { return Clock::time_point(std::chrono::seconds(seconds)); };
    const auto dated =
        folder("ROOT", {file("new"), folder("late"), file("old"), folder("early", {file("z"), file("a")})});
    dated->childrens[0]->creationDate = at(30);
    dated->childrens[1]->creationDate = at(20);
    dated->childrens[2]->creationDate = at(10);
    dated->childrens[3]->creationDate = at(40);
    dated->childrens[3]->childrens[0]->creationDate = at(1);
    dated->childrens[3]->childrens[1]->creationDate = at(2);
    IRManagerViewModel::deepSortChildrenWithRoot(dated, false);
    // Oldest first, with folders and files apart: folders at 20 and 40, then files at 10 and 30.
    // The children of early are sorted too, z at 1 before a at 2.
    EXPECT_EQ(shape(dated), "ROOT(late,early(z,a),old,new)");
    IRManagerViewModel::deepSortChildrenWithRoot(dated, true);
    // The sort works in place, so this one starts from the date order and must leave nothing of
    // it.
    EXPECT_EQ(shape(dated), "ROOT(early(a,z),late,new,old)");
}

TEST(IRManagerViewModelTrees, TheFilterKeepsMatchesTheirFoldersAndMatchingEmptyFoldersThreeLevelsDown)
{
    struct Case {
        const char* what;
        IRManagerNodePtr tree;
        std::string expected;
    };
    // Each tree is filtered for kick. In the depth case S is level one, T level two and Kick level
    // three; kick deep is on level four, so it is lost and U goes with it. ÜBERKICK matches by its
    // plain letters KICK, while Über and ü hold no kick at all.
    const std::vector<Case> cases{
        {"a matching folder without matches stays, empty", folder("ROOT", {folder("Kicks", {file("snare")})}),
         "ROOT(Kicks)"},
        {"the same folder with a subfolder without matches goes",
         folder("ROOT", {folder("Kicks", {file("snare"), folder("Sub", {file("hat")})})}), "ROOT"},
        {"an unrelated folder goes", folder("ROOT", {folder("Rooms", {file("hall")}), file("KICK 1")}), "ROOT(KICK 1)"},
        {"three levels down is found, four is not",
         folder("ROOT", {folder("S", {folder("T", {file("Kick"), folder("U", {file("kick deep")})})})}),
         "ROOT(S(T(Kick)))"},
        {"letter case is ignored, also beyond ASCII", folder("ROOT", {file("ÜBERKICK"), file("Über"), file("ü")}),
         "ROOT(ÜBERKICK)"},
    };
    for (const auto& c : cases) {
        auto filtered = folder("ROOT");
        // The order matters: the first call fills the empty root with what may stay, and the
        // second takes out folders that ended up with nothing to show.
        IRManagerViewModel::filterWithRoot(c.tree, filtered, "kick");
        IRManagerViewModel::removeEmptyFoldersWithRoot(filtered, "kick");
        EXPECT_EQ(shape(filtered), c.expected) << c.what;
    }
    // Beyond ASCII the application's locale lowers the letters.
    std::locale previous;
    try {
        // Setting the global locale returns the old one. An unknown locale name throws, which ends
        // the test as skipped and not as failed.
        previous = std::locale::global(std::locale("C.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    EXPECT_TRUE(IRManagerViewModel::nameMatches("ÜBER", "über"));
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    std::locale::global(previous);
}

TEST(IRManagerViewModelTrees, ThePedalTreeConvertsWithPathsAndItsFilteredCopyKeepsUuidsAndMarks)
{
    auto coreRoot = std::make_shared<PresetList::FolderNode>("ROOT");
    auto factory = std::make_shared<PresetList::FolderNode>("FACTORY");
    factory->nodeType = PresetList::UserFolder;
    factory->isFactory = true;
    for (const char* name : {"N1", "N2"}) {
        // A leaf is a FolderNode here as well, so whether the converted node is a folder has to
        // come from nodeType and not from the class.
        auto leaf = std::make_shared<PresetList::FolderNode>(name);
        leaf->nodeType = PresetList::PresetLeaf;
        leaf->isFactory = true;
        leaf->isActive = std::string(name) == "N2";
        factory->children.push_back(leaf);
    }
    coreRoot->children.push_back(factory);

    // No path is set on the core nodes above; the urls checked below have to be built from /ir and
    // the names on the way down.
    const auto root = IRManagerViewModel::convertPedalTree(coreRoot);
    EXPECT_EQ(root->name, "ROOT");
    EXPECT_EQ(root->url, "/ir");
    ASSERT_EQ(root->childrens.size(), 1u);
    const auto& converted = root->childrens[0];
    std::vector<IRManagerNodePtr> all{converted, converted->childrens.at(0), converted->childrens.at(1)};
    const std::vector<std::string> paths{"/ir/FACTORY", "/ir/FACTORY/N1", "/ir/FACTORY/N2"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i]->isFinal);
        EXPECT_EQ(all[i]->url, paths[i]);
        EXPECT_EQ(all[i]->ext, "");
        EXPECT_FALSE(all[i]->creationDate);
    }
    EXPECT_TRUE(converted->isFolder);
    EXPECT_FALSE(all[1]->isFolder);
    EXPECT_EQ(all[2]->uuid, coreRoot->children[0]->children[1]->uuid.getString());
    EXPECT_EQ(all[2]->parent.lock(), converted);

    // This root starts without a url; the filter has to bring /ir over from the source root.
    auto filtered = folder("ROOT");
    IRManagerViewModel::filterWithRoot(root, filtered, "n2");
    IRManagerViewModel::removeEmptyFoldersWithRoot(filtered, "n2");
    // N1 is gone, and FACTORY stays although its own name does not match, because it holds N2.
    ASSERT_EQ(shape(filtered), "ROOT(FACTORY(N2))");
    EXPECT_EQ(filtered->url, "/ir");
    const auto& kept = filtered->childrens[0]->childrens[0];
    EXPECT_EQ(kept->uuid, all[2]->uuid);
    EXPECT_TRUE(kept->isActive);
    EXPECT_TRUE(kept->isFinal);
}

// ---- drop and copy records

TEST_F(ComputerFolders, DropRecordsTakeAFoldersWavFilesOneLevelDeep)
{
    const std::string dropped = make("Drop", true);
    // Two of these five count. The extension may be in capitals, but c.WAV.txt ends in txt, .d.wav
    // is hidden and e.wav lies a level too deep.
    for (const char* name : {"Drop/a.wav", "Drop/B.WAV", "Drop/c.WAV.txt", "Drop/.d.wav", "Drop/Sub/e.wav"})
        make(name);

    // Without a list of uuids the records and their children get empty ones.
    const auto records = IRManagerViewModel::dropRecords({"Drop"}, {dropped}, std::nullopt, {true});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].isFolder);
    EXPECT_EQ(records[0].uuid, "");
    // A directory is listed in no fixed order, so the children go into a map before the
    // comparison; there B sorts before a.
    std::map<std::string, std::string> children;
    for (const auto& child : records[0].children) {
        EXPECT_FALSE(child.isFolder);
        EXPECT_EQ(child.uuid, "");
        EXPECT_TRUE(child.children.empty());
        children[child.name] = child.filePath;
    }
    EXPECT_EQ(children, (std::map<std::string, std::string>{{"B", dropped + "/B.WAV"}, {"a", dropped + "/a.wav"}}));

    // Pedal nodes pass their uuids; a pedal folder is nothing on the computer.
    const auto pedal = IRManagerViewModel::dropRecords({"ROOMS", "HALL"}, {"/ir/ROOMS", "/ir/ROOMS/HALL"},
                                                       std::vector<std::string>{"u1", "u2"}, {true, false});
    ASSERT_EQ(pedal.size(), 2u);
    EXPECT_EQ(pedal[0].uuid, "u1");
    EXPECT_EQ(pedal[1].uuid, "u2");
    EXPECT_TRUE(pedal[0].children.empty());

    // The four lists belong together by index. Unlike a drop record, a copy record does not look
    // into a folder: B is one and still has no children.
    const auto copies =
        IRManagerViewModel::copyRecords({"1", "2", "3"}, {"A", "B", "C"}, {"/a", "/b", "/c"}, {false, true, false});
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[1].uuid, "2");
    EXPECT_EQ(copies[1].filePath, "/b");
    EXPECT_TRUE(copies[1].isFolder);
    EXPECT_TRUE(copies[1].children.empty());
    EXPECT_EQ(copies[2].targetFolderUuid, "");
}

// ---- the computer browser

TEST_F(ComputerFolders, ListsFoldersAndWavFilesAndFillsDeeperLevelsOnExpansion)
{
    make("Kick.WAV");
    make("snare.wav");
    make("notes.txt");
    make(".x.wav");
    make("Room/Inner/Deep/far.wav");
    make("Room/near.wav");
    // A link to a wav file is listed like a file, under the name of the link.
    fs::create_symlink(home + "/snare.wav", home + "/Link.wav");

    auto recorder = std::make_shared<Recorder>();
    auto model = viewModel(recorder);
    model->loadComputerMemory();
    const auto root = nth(recorder->computer, 1);
    ASSERT_TRUE(root);
    // notes.txt and the hidden file are left out, and extensions are cut from the names. Room
    // shows its entries one level down, while Inner looks empty because Deep has not been listed
    // yet.
    EXPECT_EQ(shape(root), "ROOT(Room(Inner,near),Kick,Link,snare)");
    for (const auto& child : root->childrens)
        EXPECT_EQ(child->ext, child->isFolder ? "" : "wav") << child->name;
    EXPECT_EQ(root->childrens[0]->url, home + "/Room");
    EXPECT_TRUE(root->childrens[0]->creationDate);
    EXPECT_EQ(nth(recorder->titles, 1), IRManagerViewModel::kHomeTitle);

    // Expanding Room lists its subfolders' entries and hands them over apart.
    model->loadComputerMemoryToParent(root->childrens[0]);
    // The report names the expanded folder, so the receiver can put the children in place itself;
    // no new tree comes with it.
    const auto [path, children] = nth(recorder->filled, 1);
    EXPECT_EQ(path, home + "/Room");
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(shape(children[0]), "Inner(Deep)");
    EXPECT_EQ(shape(root), "ROOT(Room(Inner,near),Kick,Link,snare)") << "a tree handed out never changes";

    // Sorting by date and back; a filter finds what has been listed.
    model->sortComputerMemory();
    model->sortComputerMemory();
    // Report 1 was the load and report 2 the date order, which depends on when the files were made
    // and is not checked. In the third, Inner holds Deep, so the listing from the expansion has
    // become part of the view model's tree.
    EXPECT_EQ(shape(nth(recorder->computer, 3)), "ROOT(Room(Inner(Deep),near),Kick,Link,snare)");
    // Each of the three filters gives a report of its own, 4, 5 and 6, even though the next one
    // follows at once.
    model->filterComputerMemory("FAR");
    model->filterComputerMemory("dee");
    model->filterComputerMemory("");
    EXPECT_EQ(shape(nth(recorder->computer, 4)), "ROOT") << "Deep's entries were never listed";
    // Deep matches by its own name, so it stays without any children, along with the folders that
    // lead to it.
    EXPECT_EQ(shape(nth(recorder->computer, 5)), "ROOT(Room(Inner(Deep)))");
    EXPECT_EQ(shape(nth(recorder->computer, 6)), "ROOT(Room(Inner(Deep),near),Kick,Link,snare)");
    // Two is the number of filters with text; loading, sorting and clearing the filter ask for no
    // expansion.
    EXPECT_EQ(recorder->expanded.all().size(), 2u);
}

TEST_F(ComputerFolders, HistoryGoesBackAndForwardAndOpeningCutsTheForwardPart)
{
    const std::string a = make("A", true), b = make("B", true), c = make("C", true), d = make("D", true);
    auto recorder = std::make_shared<Recorder>();
    auto model = viewModel(recorder);
    model->loadComputerMemory(); // [home]
    model->loadComputerMemoryWith(a, false);
    model->loadComputerMemoryWith(b, false);
    model->loadComputerMemoryWith(c, false);
    EXPECT_EQ(nth(recorder->titles, 4), "C");
    // Opening folders has sent button reports too, so the steps below count from here.
    const std::size_t before = recorder->buttons.all().size();
    // The history is home, A, B, C with C open. Two steps back give titles 5 (B) and 6 (A).
    model->undoUrl();
    model->undoUrl();
    EXPECT_EQ(nth(recorder->titles, 6), "A");
    EXPECT_EQ(nth(recorder->buttons, before + 2), std::make_pair(true, true)) << "home is still behind A";
    model->undoUrl();
    EXPECT_EQ(nth(recorder->titles, 7), IRManagerViewModel::kHomeTitle);
    EXPECT_EQ(nth(recorder->buttons, before + 3), std::make_pair(false, true));
    model->undoUrl(); // at the start: nothing
    model->redoUrl();
    // Title 8 and not 9, because the step back at the start reported none.
    EXPECT_EQ(nth(recorder->titles, 8), "A");
    model->loadComputerMemoryWith(d, false);
    EXPECT_EQ(nth(recorder->titles, 9), "D");
    // Three steps back, one forward and the opening of D make five button reports. The history is
    // now home, A, D, with nothing ahead.
    EXPECT_EQ(nth(recorder->buttons, before + 5), std::make_pair(true, false));
    model->redoUrl(); // at the end: nothing
    model->undoUrl();
    EXPECT_EQ(nth(recorder->titles, 10), "A") << "B and C left the history";
    // The stored folder follows steps through the history as well, not just folders opened
    // directly.
    EXPECT_EQ(settings->text("ir_manager_local_path"), a);

    // A folder that cannot be listed: an empty tree, the title and history updated.
    model->loadComputerMemoryWith(home + "/gone", false);
    EXPECT_EQ(nth(recorder->titles, 11), "gone");
    // The failed listing still sends a tree, so the entries of the folder before do not stay on
    // show.
    EXPECT_EQ(shape(nth(recorder->computer, 11)), "ROOT");
    EXPECT_EQ(nth(recorder->buttons, before + 7), std::make_pair(true, false));
}

TEST_F(ComputerFolders, AReopenedWindowShowsTheLastFolderAndANewRunStartsFromTheStoredOne)
{
    const std::string cabs = make("Music/IR/Cabs", true);
    {
        auto recorder = std::make_shared<Recorder>();
        auto model = viewModel(recorder);
        model->loadComputerMemory();
        model->loadComputerMemoryWith(home + "/Music", false);
        EXPECT_EQ(nth(recorder->titles, 2), "Music");
        // Drops the references but not the browsing state, which the next view model picks up.
        model->clearReferences();
    }
    {
        auto recorder = std::make_shared<Recorder>();
        auto model = viewModel(recorder);
        model->loadComputerMemory();
        EXPECT_EQ(nth(recorder->titles, 1), "Music");
        // Back is on from the first report: home came along behind Music.
        EXPECT_EQ(nth(recorder->buttons, 1), std::make_pair(true, false));
        model->undoUrl();
        EXPECT_EQ(nth(recorder->titles, 2), IRManagerViewModel::kHomeTitle);
    }

    // A new run: the stored folder, with the folders above it down from home behind it.
    settings->setText("ir_manager_local_path", cabs);
    // Dropping the shared state plays the start of a new run, in which the settings are all there
    // is to go on.
    IRManagerLlocalContext::discard();
    auto recorder = std::make_shared<Recorder>();
    auto model = viewModel(recorder);
    model->loadComputerMemory();
    EXPECT_EQ(nth(recorder->titles, 1), "Cabs");
    model->undoUrl();
    model->undoUrl();
    // The history is home, Music, Cabs. IR, the parent of Cabs, is not part of it, so two steps
    // back reach home.
    EXPECT_EQ(nth(recorder->titles, 3), IRManagerViewModel::kHomeTitle);
    EXPECT_EQ(nth(recorder->buttons, 4), std::make_pair(false, true));
}

// A new run starts at the stored folder only when it was stored under the
// home folder of this run and is still a folder; otherwise at home.
TEST_F(ComputerFolders, ANewRunStartsAtHomeWhenTheHomeChangedOrTheStoredFolderIsGone)
{
    const std::string cabs = make("IRs/Cabs", true);
    // An empty storedHome removes the key. That is not the same as a different home: the stored
    // folder is then still accepted.
    const struct {
        const char* what;
        std::string folder;
        std::optional<std::string> storedHome;
        std::string title;
    } cases[] = {
        {"same home", cabs, home, "Cabs"},
        {"stored before the home was kept", cabs, std::nullopt, "Cabs"},
        {"another home", cabs, std::string("/tmp/an-earlier-home"), IRManagerViewModel::kHomeTitle},
        {"gone", home + "/IRs/Gone", home, IRManagerViewModel::kHomeTitle},
        {"a file", make("IRs/room.wav"), home, IRManagerViewModel::kHomeTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings live through all the cases, so each one writes or removes both keys before
        // the state is discarded.
        settings->setText("ir_manager_local_path", c.folder);
        if (c.storedHome)
            settings->setText("ir_manager_local_home", *c.storedHome);
        else
            settings->remove("ir_manager_local_home");
        IRManagerLlocalContext::discard();
        auto recorder = std::make_shared<Recorder>();
        auto model = viewModel(recorder);
        model->loadComputerMemory();
        EXPECT_EQ(nth(recorder->titles, 1), c.title);
        // Two folders can share a title, so the path is compared as well.
        EXPECT_EQ(model->activeComputerFolder(), c.title == "Cabs" ? cabs : home);
        // What is stored now is this run's folder under this run's home.
        EXPECT_EQ(settings->text("ir_manager_local_home"), home);
    }
}

TEST(IRManagerViewModelBrowser, TheHistorySeedHoldsTheFoldersAboveTheTargetsParent)
{
    using Paths = std::vector<std::string>;
    // The walk goes down from home and stops before the target's parent: for Cabs that parent is
    // IR, which is left out.
    EXPECT_EQ(IRManagerViewModel::pathComponentsToOpen("/home/ann", "/home/ann/Music/IR/Cabs"),
              (Paths{"/home/ann", "/home/ann/Music"}));
    // Outside home the walk starts at the root folder. The parent of IRs is Disk, so / and /media
    // remain.
    EXPECT_EQ(IRManagerViewModel::pathComponentsToOpen("/home/ann", "/media/Disk/IRs"), (Paths{"/", "/media"}));
    Util::Logger::getInstance().getAll();
    // Music lies directly in home, so its parent is home itself and nothing is left to list.
    EXPECT_EQ(IRManagerViewModel::pathComponentsToOpen("/home/ann", "/home/ann/Music"), Paths{});
    EXPECT_NE(Util::Logger::getInstance().getLast().find("No paths to open or paths are the same."), std::string::npos);
    EXPECT_EQ(IRManagerViewModel::pathComponentsToOpen("/home/ann", "/home/ann"), Paths{});
}

// ---- the pedal side, on the simulated pedal

TEST(IRManagerViewModelPedal, TreesCreatedNodesSortingAndTheClearedBridge)
{
    IRTest::IRPedal pedal;
    auto recorder = std::make_shared<Recorder>();
    auto model = IRManagerViewModel::create(pedal.model);
    // The delegate has to be in place before the first load, since the adapter drops reports that
    // nobody listens to.
    model->getAdapter().setDelegate(recorder);
    model->initialDataLoad(false);
    const auto first = nth(recorder->device, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->url, "/ir");
    EXPECT_EQ(names(first).front(), "FACTORY");

    // A folder asked for inside another is made at the top level and reported with the root.
    model->createFolderOnDeviceWithName("new folder", "/ir/ROOMS");
    const auto created = nth(recorder->created, 1);
    ASSERT_TRUE(created.node);
    EXPECT_TRUE(created.isFolder);
    EXPECT_EQ(created.node->url, "/ir/NEW FOLDER");
    EXPECT_EQ(created.parent->url, "/ir");
    // The new folder brings a tree as well, number 2, kept here for comparison once the sort has
    // been flipped.
    const auto withFolder = nth(recorder->device, 2);

    // Flipping the sort shows nothing; the next tree comes in date order (all equal: the core's).
    model->sortDeviceMemory();
    // An empty filter hides nothing and serves to make the view model send a tree. It is number 3,
    // because the sort sent none.
    model->filterDeviceMemory("");
    const auto resorted = nth(recorder->device, 3);
    // Pedal nodes carry no creation date, so a sort by date finds them equal and must leave their
    // order alone.
    EXPECT_EQ(shape(resorted), shape(withFolder));
    model->filterDeviceMemory("hal");
    EXPECT_EQ(shape(nth(recorder->device, 4)), "ROOT(ROOMS(HALL),hall)");

    // Cleared: the core's callbacks reach nobody.
    model->clearReferences();
    pedal.model->uploadFileProgressUpdated(0.5f, "half");
    model->loadDeviceMemory();
    // Nothing is current once the references are cleared, although the test still holds the view
    // model.
    EXPECT_EQ(IRManagerViewModel::current(), nullptr);
    // Done before the check, so that no report can still be on its way when the inbox is read.
    model.reset(); // the queue is stopped, what it held is dropped
    EXPECT_TRUE(recorder->progress_.all().empty());
}
