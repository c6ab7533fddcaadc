// The library interactor's event subscriptions and their handlers.
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"

#include "BackupManager/BackupManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"

using DC::Events::Delivery;
using DC::Events::EventName;

// Rebuilds the subscription list from nothing, so a second call does not leave two handlers for
// one event. When the library or the device manager is absent it ends with no subscriptions and
// has to be called again once both exist. weak_from_this needs a shared_ptr that already holds the
// interactor: called from the constructor it would give an empty pointer, and the handlers would
// do nothing.
void PresetLibraryInterractor::start()
{
    subscriptions.clear();
    const auto presets = library();
    const auto devices = deviceManager();
    if (!presets || !devices)
        return;
    // Each handler holds the interactor weakly: a delivery already on its way
    // when the interactor goes finds nothing.
    const std::weak_ptr<PresetLibraryInterractor> weak = weak_from_this();
// RecordOf ties the callback's parameter to the event, so a selector that cannot take that record
// does not compile. The locked pointer keeps the interactor alive until the selector returns.
#define ORVEL_LIBRARY_SUBSCRIBE(BUS, EVENT, SELECTOR)                                                                  \
    subscriptions.push_back(DC::Events::subscribe<EventName::EVENT>(                                                   \
        BUS,                                                                                                           \
        [weak](const DC::Events::RecordOf<EventName::EVENT>& record) {                                                 \
            if (const auto self = weak.lock())                                                                         \
                self->SELECTOR(record);                                                                                \
        },                                                                                                             \
        Delivery::MainThread))
// The same for selectors that need no record: the callback given to subscribe has no parameter.
#define ORVEL_LIBRARY_SUBSCRIBE_BARE(BUS, EVENT, SELECTOR)                                                             \
    subscriptions.push_back(DC::Events::subscribe<EventName::EVENT>(                                                   \
        BUS,                                                                                                           \
        [weak] {                                                                                                       \
            if (const auto self = weak.lock())                                                                         \
                self->SELECTOR();                                                                                      \
        },                                                                                                             \
        Delivery::MainThread))
    // Tree changes come from the library's own bus; the other events below come from the device
    // manager's.
    ORVEL_LIBRARY_SUBSCRIBE(presets->getEventBus(), NodeListUpdate, nodeListUpdatedSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, DragSessionStarted, dragSessionStartedSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, DragSessionEnded, dragSessionEndedSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, LRPanelGotFocus, LRPanelGotFocusSelector);
    ORVEL_LIBRARY_SUBSCRIBE_BARE(devices->eventBus, BackupListUpdate, nodeBackupUpdatedSelector);
    ORVEL_LIBRARY_SUBSCRIBE_BARE(devices->eventBus, DropBackupOnPedalEvent, dropBackupOnPedalEventSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, DeviceConnectionUpdated, deviceConnectionUpdatedSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, CopyBufferUpdated, copyBufferUpdatedSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, PresetLoadedToVector, presetLoadedToVectorSelector);
    ORVEL_LIBRARY_SUBSCRIBE(devices->eventBus, PresetsLoadedFromFile, presetsLoadedFromFileSelector);
#undef ORVEL_LIBRARY_SUBSCRIBE_BARE
#undef ORVEL_LIBRARY_SUBSCRIBE
}

void PresetLibraryInterractor::stop() { subscriptions.clear(); }

void PresetLibraryInterractor::nodeListUpdatedSelector(const DTO::NodeListUpdatedDTO& record)
{
    // Both roots are replaced before the presenter is updated, so the model pairs a root and a bin
    // from the same record.
    model.root = record.root;
    model.bin = record.bin;
    updatePresenterModel();
}

void PresetLibraryInterractor::dragSessionStartedSelector(const DTO::DragSessionDTO& record)
{
    // The flag says whether the library accepts the drag: a session that carries a backup reports
    // false, just as the end of a session does.
    if (const auto shown = presenter.lock())
        shown->dragSessionUpdated(!record.hasBackup);
}

void PresetLibraryInterractor::dragSessionEndedSelector(const DTO::DragSessionDTO& /*record*/)
{
    if (const auto shown = presenter.lock())
        shown->dragSessionUpdated(false);
}

void PresetLibraryInterractor::LRPanelGotFocusSelector(const DTO::LRGotFocusDTO& record)
{
    const auto shown = presenter.lock();
    if (!shown)
        return;
    // Focus in the right panel clears the selection; any other panel name, an empty one too, asks
    // for the preset with the record's id.
    if (record.panel == "right")
        shown->selectionUpdated(false);
    else
        shown->setSelectedNode(record.nodeId);
}

void PresetLibraryInterractor::nodeBackupUpdatedSelector() { reloadBackups(); }

void PresetLibraryInterractor::dropBackupOnPedalEventSelector()
{
    // The presenter looks up the dragged backup itself, so the event needs no record and only the
    // root of the backup list is handed on.
    if (const auto shown = presenter.lock())
        shown->dropBackupOnPedal(BackupManager::shared().getBackupList());
}

void PresetLibraryInterractor::deviceConnectionUpdatedSelector(const DTO::DeviceConnectionUpdatedDTO& record)
{
    const auto devices = deviceManager();
    // Events may concern a pedal that is not the current one, and those are dropped. The null test
    // has to stay: with no current pedal a null device would compare equal and be dereferenced
    // below.
    if (!devices || !record.device || record.device != devices->currentPedal())
        return;
    if (const auto shown = presenter.lock())
        shown->currentDeviceConnectionUpdated(record.device->isHardwareConnected());
}

void PresetLibraryInterractor::copyBufferUpdatedSelector(const DTO::CopyBufferUpdatedDTO& record)
{
    if (const auto shown = presenter.lock())
        shown->copyBufferNotEmptyUpdated(record.notEmpty);
}

void PresetLibraryInterractor::presetLoadedToVectorSelector(const DTO::PatchOrBackupLoadedToVectorDTO& record)
{
    // Only the name travels; the bytes wait in exportBytes until a save call writes them.
    if (const auto shown = presenter.lock())
        shown->presetLoadedToVector(record.fileName);
}

void PresetLibraryInterractor::presetsLoadedFromFileSelector(const DTO::PatchOrBackupLoadedFromFileDTO& record)
{
    // The root is the preview tree of the import; its presets are placed in the library only after
    // a confirmation.
    if (const auto shown = presenter.lock())
        shown->presetsLoadedFromFile(record.root);
}
