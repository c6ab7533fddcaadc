// The library panel's side of the backup upload and rename sheets.
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Window/MainWindowProtocols.h"

PresetLibraryAdapter* PresetLibraryViewController::adapter() const
{
    return presenter ? presenter->getAdapter() : nullptr;
}

void PresetLibraryViewController::loadButtonPressed(int selectedPedal, int backupIndex, bool loadPresets,
                                                    bool loadGlobals)
{
    if (auto* held = adapter())
        held->uploadSelectedBackup(selectedPedal, backupIndex, loadPresets, loadGlobals);
}

void PresetLibraryViewController::interruptButtonPressed(std::function<void()> onCancel)
{
    if (presenter)
        presenter->cancelBackup(std::move(onCancel));
}

QStringList PresetLibraryViewController::pedalList(UIPedalType)
{
    auto* held = adapter();
    return held ? held->getPedalList() : QStringList{};
}

void PresetLibraryViewController::applyBackup(const QString&, UIPedalType)
{
    if (delegate)
        delegate->uploadBackupButtonPressed(this);
}

void PresetLibraryViewController::renameBackup(const QString&, const QString&)
{
    if (delegate)
        delegate->renameBackupButtonPressed(this);
}

void PresetLibraryViewController::dropBackupOnPedal(int backupIndex)
{
    if (auto* held = adapter())
        held->uploadTo(backupIndex);
}
