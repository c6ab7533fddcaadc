/*
 * Stands in for the view model behind the impulse-response windows and builds the node trees shown
 * in them. Each overridden request ends in a record, mostly one line of text in calls, with drops
 * and deletions kept as lists of their own, and goes no further. The tree helpers link nodes both
 * ways and derive each uuid from the path, so a test can work out the text a request must leave. A
 * window under test is given the view model first, then a tree, and the records are read after
 * acting on it.
 */
#pragma once

// A view model that records what the impulse-response windows ask of it,
// and small pedal and computer trees to show in them.

#include "Controllers/IRManager/IRManagerViewModel.h"

#include <optional>
#include <string>
#include <vector>

namespace irtest {

class RecordingViewModel : public IRManagerViewModel {
public:
    // The empty weak pointer means there is no core model behind this one.
    RecordingViewModel() : IRManagerViewModel(std::weak_ptr<IRManagerCoreViewModel>()) {}

    struct Drop {
        std::string folder;
        std::vector<std::string> names, paths;
        // No value means the drop gave no uuids, which is not the same as an empty list. Names,
        // paths and folders belong together by position.
        std::optional<std::vector<std::string>> uuids;
        std::vector<bool> folders;
    };
    // Holds the requests in the order they came, as a word and its arguments joined by colons.
    std::vector<std::string> calls;
    std::vector<Drop> drops;
    std::vector<std::vector<std::string>> deletes;
    // Kept instead of run, so a test can look at the window between the cancel request and the
    // core's confirmation and then call it.
    std::function<void()> cancelled;

    // Compares the whole text: "filter:pedal:h" is not found by a longer call such as
    // "filter:pedal:ha". It does not tell how often or when the call came.
    bool called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    // The folder the window is told is open.
    std::string active;
    // Tests set active before they report a new folder, since the window asks for the path then.
    std::string activeComputerFolder() const override { return active; }

    void initialDataLoad(bool computer) override { calls.push_back(computer ? "load:computer" : "load:pedal"); }
    void createFolderOnDeviceWithName(const std::string& name, const std::string&) override
    {
        calls.push_back("create:" + name);
    }
    void renameDeviceNodeWithUUID(const std::string& uuid, const std::string& name) override
    {
        calls.push_back("rename:" + uuid + ":" + name);
    }
    void deleteDeviceNodesWithUUID(const std::vector<std::string>& uuids) override { deletes.push_back(uuids); }
    void copyNodes(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                   const std::vector<std::string>&, const std::vector<bool>&) override
    {
        // Records the number of names, then of uuids: two files with their uuids give "copy:2:2".
        calls.push_back("copy:" + std::to_string(names.size()) + ":" + std::to_string(uuids.size()));
    }
    void pasteNodesToFolderWithUUID(const std::string& uuid) override { calls.push_back("paste:" + uuid); }
    void dropOnDeviceToFolder(const std::string& folder, const std::vector<std::string>& names,
                              const std::vector<std::string>& paths,
                              const std::optional<std::vector<std::string>>& uuids,
                              const std::vector<bool>& folders) override
    {
        drops.push_back({folder, names, paths, uuids, folders});
    }
    void setActiveIRWithNodeUUID(const std::string& uuid, bool active) override
    {
        calls.push_back("active:" + uuid + (active ? ":yes" : ":no"));
    }
    void cancelFileUploading(std::function<void()> done) override
    {
        calls.push_back("cancel");
        cancelled = std::move(done);
    }
    void closeConvertResult() override { calls.push_back("convertOk"); }
    void closeCopyToRootWithResult(bool accepted) override { calls.push_back(accepted ? "root:yes" : "root:no"); }
    void close() override { calls.push_back("close"); }
    void sortDeviceMemory() override { calls.push_back("sort:pedal"); }
    void filterDeviceMemory(const std::string& text) override { calls.push_back("filter:pedal:" + text); }
    void sortComputerMemory() override { calls.push_back("sort:computer"); }
    void filterComputerMemory(const std::string& text) override { calls.push_back("filter:computer:" + text); }
    void loadComputerMemoryWith(const std::string& folder, bool skip) override
    {
        // The suffix appears only when skip is set, so a test looking for "open:" and a path also
        // proves that skip was false.
        calls.push_back("open:" + folder + (skip ? ":skip" : ""));
    }
    void loadComputerMemoryToParent(const IRManagerNodePtr& node) override
    {
        // A node without a path leaves "expand:" with nothing after it.
        calls.push_back("expand:" + node->url.value_or(""));
    }
    void undoUrl() override { calls.push_back("undo"); }
    void redoUrl() override { calls.push_back("redo"); }
};

// final goes to the folder and to its files alike; the windows treat such nodes as factory
// content.
struct FolderSpec {
    std::string name;
    std::vector<std::string> files;
    bool final = false;
};

// Joins the node to its parent in both directions; with a null parent it stays unlinked. The uuid
// is "u" before the path, so "/ir/HALLS" gives "u/ir/HALLS".
inline IRManagerNodePtr node(const std::string& name, const std::string& url, bool folder,
                             const IRManagerNodePtr& parent)
{
    auto made = std::make_shared<IRManagerNode>();
    made->name = name;
    made->url = url;
    made->isFolder = folder;
    made->uuid = "u" + url;
    made->parent = parent;
    if (parent)
        parent->childrens.push_back(made);
    return made;
}

// The pedal's folders under a root at "/ir"; uuids are "u" and the path.
inline IRManagerNodePtr pedalTree(const std::vector<FolderSpec>& folders)
{
    // Made by hand rather than with node, so the root gets no name and no uuid here.
    auto root = std::make_shared<IRManagerNode>();
    root->isFolder = true;
    root->url = "/ir";
    for (const auto& spec : folders) {
        auto folder = node(spec.name, "/ir/" + spec.name, true, root);
        folder->isFinal = spec.final;
        for (const auto& file : spec.files)
            node(file, "/ir/" + spec.name + "/" + file, false, folder)->isFinal = spec.final;
    }
    return root;
}

// Makes empty folders counted from zero: 3 gives F0, F1 and F2. Used to reach the limit of 60
// folders.
inline IRManagerNodePtr numberedFolders(int count)
{
    std::vector<FolderSpec> folders;
    for (int i = 0; i < count; ++i)
        folders.push_back({"F" + std::to_string(i), {}});
    return pedalTree(folders);
}

} // namespace irtest
