// The library panel's side of the backup upload sheet.
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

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
