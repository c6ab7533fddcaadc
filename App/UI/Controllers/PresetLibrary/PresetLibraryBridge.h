#pragma once

#include "UI/Common/Seams/WindowHost.h"

#include <QList>
#include <QString>

class UIFilterModelWrapper;

// The library logic's commands as the library panel sends them. Rows are
// positions in the unfiltered flat list of the tab's rows (library or
// backups) last handed to the panel. Each command returns at once; the logic
// answers later through the panel's adapter. Main thread.
class PresetLibraryBridge : public PresetLibraryBackupBridge {
public:
    // ---- tree edits
    virtual void copy(const QList<int>& indexes) = 0;
    virtual void copyBackup(const QList<int>& indexes) = 0;
    virtual void paste(int index) = 0;
    virtual void pasteBackup(int index) = 0;
    virtual void duplicate(const QList<int>& indexes) = 0;
    virtual void restore(const QList<int>& indexes) = 0;
    virtual void removePermanently(const QList<int>& indexes) = 0;
    // Empties the whole recycle bin, whichever of its rows is given.
    virtual void deleteAll(int index) = 0;
    virtual void newEmptyFolder(int index) = 0;
    virtual void rename(int index, const QString& name) = 0;

    // ---- opening and folding
    virtual void openNode(int index) = 0;
    virtual void openBackupNode(int index) = 0;
    virtual void switchFolded(int index) = 0;
    virtual void switchFoldedBackup(int index) = 0;

    // ---- drags
    virtual void reorderNodesList(int index) = 0;
    // Into the folder of that row; -1: into the pedal folder of the presets' model.
    virtual void copyFromPedalPresets(int index) = 0;
    // `fromBackups`: rows of the backups list.
    virtual void startDragSession(const QList<int>& indexes, bool fromBackups) = 0;
    virtual void startDragSessionSingle(int index, bool fromBackups) = 0;
    virtual void endDragSession() = 0;

    // ---- search and filter
    virtual void searchTextUpdated(const QString& text) = 0;
    virtual void autocompleteUpdated(const QString& text) = 0;
    virtual void updateNodeFilter(const UIFilterModelWrapper& filter) = 0;

    // ---- preset files
    virtual void readLibraryPresetsToVectorRequest(const QList<int>& indexes) = 0;
    virtual void readBackupsToVectorRequest(const QList<int>& indexes) = 0;
    // Whether the bytes of the last export request were written there; when
    // not, a file already there is left as it was.
    virtual bool saveLibraryPresetVectorToFile(const QString& path) = 0;
    virtual void importPresetsFromFile(const QString& path) = 0;
};

// What the adapter asks of the bridge that owns it, besides the commands above.
class PresetLibraryAdapterOwner {
public:
    virtual ~PresetLibraryAdapterOwner() = default;
    virtual void resetDataBase() = 0;
    virtual void rebuildSingleTableView() = 0;
    virtual void rebuildThreeTableView() = 0;
};
