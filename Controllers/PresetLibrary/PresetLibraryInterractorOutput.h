#pragma once

#include "DataManager/PresetList/PresetList.h"

#include <memory>
#include <string>

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class PresetLibraryInterractorOutput {
public:
    using NodePtr = PresetList::NodePtr;
    using NodeList = PresetList::NodeList;
    virtual ~PresetLibraryInterractorOutput() = default;
    virtual void backupLibraryUpdated(const NodePtr& root, NodeList rows) = 0;
    // The backup store could not read its index: it kept the file as
    // `keptAs` and started an empty list.
    virtual void backupIndexSetAside(const std::string& keptAs) = 0;
    virtual void copyBufferBackupNotEmptyUpdated(bool notEmpty) = 0;
    virtual void copyBufferNotEmptyUpdated(bool notEmpty) = 0;
    virtual void currentDeviceConnectionUpdated(bool connected) = 0;
    virtual void dragSessionUpdated(bool accepting) = 0;
    virtual void dropBackupOnPedal(const NodePtr& backupRoot) = 0;
    virtual void importPresetsFromFileCompleted(bool success) = 0;
    virtual void importPresetsFromFileFailed(const std::string& path) = 0;
    virtual void importPresetsFromFileProgress(double fraction) = 0;
    virtual void importPresetsFromFileSummary(int skipped, int renamed) = 0;
    virtual void importPresetsProgress(int placed, int total) = 0;
    virtual bool showsTripleTable() const = 0;
    virtual void libraryNotSaved(const std::string& reason) = 0;
    virtual void presetLibraryUpdated(const std::weak_ptr<PresetList::Node>& root,
                                      const std::weak_ptr<PresetList::Node>& bin) = 0;
    virtual void presetLoadedToVector(const std::string& fileName) = 0;
    virtual void presetsLoadedFromFile(const NodePtr& root) = 0;
    virtual void requestNodeRename(const NodePtr& node) = 0;
    virtual void selectionUpdated(bool selected) = 0;
    virtual void setSelectedNode(const std::string& presetId) = 0;
    virtual void setSelectedNodes(const NodeList& nodes) = 0;
    virtual void updateBackupRogress(const std::string& message, float progress, bool finished) = 0;
};
