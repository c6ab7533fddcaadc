// The adapter's side of the backup upload and rename sheets.
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include <utility>

// Takes the lowest selected row: with 3 and 6 selected, row 3. The getters below turn its null
// into an empty string or the undefined type.
std::shared_ptr<UINode> PresetLibraryAdapter::selectedBackupRow() const
{
    if (!currentSelectedNodes_ || currentSelectedNodes_->indexes.empty())
        return nullptr;
    const int first = *currentSelectedNodes_->indexes.begin();
    // The selection holds bare row numbers, which may lie past the end of the present backup tree.
    if (first < 0 || static_cast<std::size_t>(first) >= backupTree().size())
        return nullptr;
    return backupTree()[static_cast<std::size_t>(first)];
}

QString PresetLibraryAdapter::getSelectedBackupName() const
{
    const auto row = selectedBackupRow();
    return row ? row->name.value_or(QString()) : QString();
}

QString PresetLibraryAdapter::getSelectedBackupDescription() const
{
    // The cast gives null both for no row and for a row that is not a UIBackupModel, so either way
    // the description is empty.
    const auto backup = std::dynamic_pointer_cast<UIBackupModel>(selectedBackupRow());
    return backup ? backup->descriptionBackup.value_or(QString()) : QString();
}

UIPedalType PresetLibraryAdapter::getActiveBackupPedalType() const
{
    const auto row = selectedBackupRow();
    return row ? row->pedalType : UIPedalType::undefined;
}

// The menu's selection goes before the dragged row: with menu row 5 and draggedBackupIndex 2, the
// answer is 5.
int PresetLibraryAdapter::getBackupIndex() const
{
    if (selectedNodesForMenu && !selectedNodesForMenu->indexes.empty())
        return *selectedNodesForMenu->indexes.begin();
    return draggedBackupIndex;
}

QStringList PresetLibraryAdapter::getPedalList() const
{
    if (!wrapper_)
        return {};
    return wrapper_->getPedalListOfType(getBackupIndex());
}

void PresetLibraryAdapter::uploadSelectedBackup(int selectedPedal, int backupIndex, bool loadPresets, bool loadGlobals)
{
    // The wrapper takes the backup before the pedal, the reverse of this method. Both are ints, so
    // a swap would compile unnoticed.
    if (wrapper_)
        wrapper_->uploadSelectedBackup(backupIndex, selectedPedal, loadPresets, loadGlobals);
}

void PresetLibraryAdapter::renameButtonPressed(const QString& name, const QString& description)
{
    // The index is used up by the press, even without a wrapper, so a second press renames nothing
    // until it is set again.
    const int backup = std::exchange(renamedBackupIndex_, -1);
    if (backup >= 0 && wrapper_)
        wrapper_->renameSelectedBackup(backup, name, description);
}

void PresetLibraryAdapter::importButtonPressed(const QString&, const QString&)
{
    // The path comes from importPath, not from the sheet's fields, and is cleared only after the
    // import has been given it.
    importPresetsFromFile(importPath);
    importPath.clear();
}
