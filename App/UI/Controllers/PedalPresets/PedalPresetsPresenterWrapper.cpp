/*
 * Carries pedal preset data from the core presenter to the list's adapter, and user commands the
 * other way. The constructor links the adapter and registers the presenter callbacks; these
 * convert core types to Qt ones and push them into the adapter. Commands go straight to the
 * presenter and do nothing without one. The callbacks share a weak handle to this bridge, which
 * the destructor drops, so one that arrives late finds no adapter. Apart from the two backup
 * callbacks, they call the adapter directly and so must arrive on the main thread.
 */
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "Core.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/PresetOperations.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "Utils/ThreadPool.h"
#include "UI/Common/Support/StringConverter.h"

namespace {

std::shared_ptr<UIPresetFavoriteSlot> favoriteOf(const DC::DCFavoriteSlot& slot)
{
    auto favorite = std::make_shared<UIPresetFavoriteSlot>();
    favorite->setFavoriteColor(ColorConversion::createColor(slot.color));
    favorite->setFavoriteNumber(slot.number);
    return favorite;
}

using BridgeText::utf8;

} // namespace

PedalPresetsPresenterWrapper::PedalPresetsPresenterWrapper(PedalPresetsPresenter* presenter) : presenter_(presenter)
{
    // Linked before the callbacks are registered, so the adapter already has its owner when the
    // first of them reaches it.
    adapter_->link(this);
    initCallbacks();
}

void PedalPresetsPresenterWrapper::setSubScreens(SubScreens screens)
{
    // The query is copied out here because the next statement moves `screens` into the base class;
    // swapping the two would hand the adapter a moved-from function.
    if (adapter_)
        adapter_->sheetIsOpen = screens.sheetIsOpen;
    PresenterBridge::setSubScreens(std::move(screens));
}

PedalPresetsPresenterWrapper::~PedalPresetsPresenterWrapper()
{
    // A callback that comes after this finds no bridge and does nothing.
    self_.reset();
    // Cuts the adapter's raw pointer back to this bridge while the adapter, a member, still
    // exists.
    adapter_->link(nullptr);
}

void PedalPresetsPresenterWrapper::linkController(QObject* controller) { controller_ = controller; }

// Null once the controller has been destroyed, since the bridge holds it through a QPointer and
// does not own it.
QObject* PedalPresetsPresenterWrapper::controller() const { return controller_; }

// Static and free of bridge state, so both the full list and the single-slot update build their
// rows here. The caller adds the favourite afterwards, and passes the device type because the
// preset's own may differ from the pedal's.
PedalPresetCellModelPtr PedalPresetsPresenterWrapper::convertCPPPreset(const PedalPreset& preset, int deviceType)
{
    auto row = std::make_shared<PedalPresetCellModel>();
    const auto engine = preset.getPresetEngine();
    row->engine = QString::fromStdString(engine.letter);
    row->color = ColorConversion::createColor(engine.color);
    row->presetName = QString::fromStdString(preset.getName());
    row->presetNumber = PresetOps::number(preset);
    row->isChanged = preset.getIsChanged();
    row->isEmpty = PresetOps::isBlank(preset);
    row->isReserved = PresetOps::isReserved(preset);
    row->pedalType = deviceType;
    return row;
}

void PedalPresetsPresenterWrapper::initCallbacks()
{
    // Without a presenter nothing is registered, and the adapter keeps its initial values.
    if (!presenter_)
        return;
    // Every callback reaches the adapter of this bridge, the one that
    // registered it; none once this bridge has gone.
    const auto adapter = [self = std::weak_ptr<PedalPresetsPresenterWrapper*>(self_)]() -> PedalPresetsAdapter* {
        // Locks a small shared cell that holds the bridge's address, not the bridge itself, so the
        // check works however the bridge is owned. Callers must test the result for null.
        const auto held = self.lock();
        return held ? (*held)->adapter_.get() : nullptr;
    };
    // Takes `self` besides `adapter` because it also needs the bridge's own loader action. The
    // check on `held` covers the unchecked adapter() calls below.
    presenter_->registerModelUpdatedCallback([self = std::weak_ptr<PedalPresetsPresenterWrapper*>(self_),
                                              adapter](PedalPresetsModel model, std::uint16_t slotCount) {
        const auto held = self.lock();
        if (!held)
            return;
        auto* bridge = *held;
        // -1 stands for a model that came without a device.
        const int type = model.device ? static_cast<int>(model.device->deviceType()) : -1;
        PedalPresetsAdapter::Rows rows;
        for (std::size_t i = 0; i < model.presets.size(); ++i) {
            const auto& slot = model.presets[i];
            // A missing slot still gets a row, so the later ones keep their positions: with
            // presets A, null, C the list has three rows, and C is still row 2 and looks up
            // favourite key 2. The placeholder is marked both empty and reserved, and has no slot
            // number or pedal type set.
            if (!slot) {
                auto lost = std::make_shared<PedalPresetCellModel>();
                lost->presetName = QStringLiteral("PRESET LOST");
                lost->isEmpty = true;
                lost->isReserved = true;
                lost->state = 1;
                rows.push_back(std::move(lost));
                continue;
            }
            auto row = convertCPPPreset(*slot, type);
            if (i < model.favoriteSlots.size())
                if (const auto found = model.favoriteSlots.find(static_cast<std::int32_t>(i));
                    found != model.favoriteSlots.end())
                    row->favoriteSlot = favoriteOf(found->second);
            rows.push_back(std::move(row));
        }
        // Loading state, failure text and slot count go in before the rows, so a view that reads
        // them while it handles the new list sees values from the same model.
        adapter()->loadingStateUpdate(model.isLoading);
        adapter()->loadingFailureUpdate(QString::fromStdString(model.loadingFailure));
        adapter()->slotCountUpdate(slotCount);
        adapter()->modelUpdated(std::move(rows));
        if (bridge->showLoaderAction_)
            bridge->showLoaderAction_(model.isLoading);
    });
    presenter_->registerPresetUpdatedCallback([adapter](std::shared_ptr<PedalPreset> slot) {
        if (!slot || !adapter())
            return;
        // Either the core, its device manager or the current pedal may be absent; each step passes
        // null on, and the row then falls back to the preset's own device type and gets no
        // favourite.
        const auto core = Core::Instance();
        const auto devices = core ? core->deviceManager.load() : nullptr;
        const auto device = devices ? devices->currentPedal() : nullptr;
        // The list is the current pedal's: its slots are labelled by its
        // model, whatever model name the preset itself carries.
        auto row =
            convertCPPPreset(*slot, device ? static_cast<int>(device->deviceType()) : PresetOps::deviceType(*slot));
        if (device) {
            const auto favorites = device->getFavoritePresetSlots();
            // The unsigned cast lets one comparison reject negative numbers too: -1 becomes
            // 4294967295, which is not below the size.
            const auto number = static_cast<std::uint32_t>(row->presetNumber);
            if (number < favorites.size())
                if (const auto found = favorites.find(static_cast<std::int32_t>(number)); found != favorites.end())
                    row->favoriteSlot = favoriteOf(found->second);
        }
        adapter()->presetUpdated(row);
    });
    presenter_->registerFilterUpdatedCallback([adapter](std::shared_ptr<const IndexFilter::Indexes> rows, bool active) {
        if (!adapter())
            return;
        // A null `rows` stays nullopt while an empty set becomes an empty vector, so the adapter
        // can tell "no list given" from "a list with no entries".
        std::optional<std::vector<int>> indexes;
        if (rows)
            indexes = std::vector<int>(rows->begin(), rows->end());
        adapter()->filterUpdated(std::move(indexes), active);
    });
    presenter_->registerDragSessionUpdatedCallback([adapter](bool allowed) {
        if (adapter())
            adapter()->dragSessionUpdated(allowed);
    });
    presenter_->registerCopyBufferNotEmptyUpdatedCallback([adapter](bool notEmpty) {
        if (adapter())
            adapter()->copyBufferNotEmptyUpdated(notEmpty);
    });
    // These two come from the backup's worker thread.
    presenter_->registerBackupProgressUpdatedCallback([adapter](float progress, std::string message) {
        // The adapter may be destroyed between posting the task and running it; the QPointer is
        // then null and the task does nothing. The message is converted and captured by value, as
        // the task outlives this call.
        QPointer<PedalPresetsAdapter> target = adapter();
        performOnMainThread([target, progress, text = QString::fromStdString(message)] {
            if (target)
                target->backupProgressUpdated(progress, text);
        });
    });
    presenter_->registerBackupCreatedCallback([adapter](bool success) {
        QPointer<PedalPresetsAdapter> target = adapter();
        performOnMainThread([target, success] {
            if (target)
                target->backupCreated(success);
        });
    });
    presenter_->registerSelectionCallback([adapter](int row) {
        if (adapter())
            adapter()->selectionUpdated(row);
    });
    presenter_->registerClearPresetsListCallback([adapter] {
        if (adapter())
            adapter()->clearPresetsList();
    });
    // Registered with an empty body: the adapter is not told of this event.
    presenter_->registerCurrentPresetChangedCallback([](bool) {});
    presenter_->registerSelectionUpdatedCallback([adapter](bool selected) {
        if (adapter())
            adapter()->selectionUpdatedBool(selected);
    });
    presenter_->registerPresetStateCallback([adapter](std::map<std::int32_t, std::int32_t> states) {
        if (adapter())
            adapter()->presetStateUpdated(std::map<int, int>(states.begin(), states.end()));
    });
    presenter_->registerCurrentDeviceConnectionUpdatedCallback([adapter](bool connected) {
        if (adapter())
            adapter()->currentDeviceConnectionUpdated(connected);
    });
    presenter_->registerPresetLoadedToVectorCallback([adapter](std::string name) {
        if (adapter())
            adapter()->showSaveDialog(QString::fromStdString(name));
    });
    presenter_->registerPresetsNotWrittenCallback(
        [adapter](std::int32_t type, PedalPresetsPresenter::NotWritten slots) {
            if (!adapter())
                return;
            // Keeps the order the presenter gave; an entry of 4 and "Lead" becomes the pair (4,
            // "Lead").
            QList<QPair<int, QString>> named;
            for (const auto& [number, name] : slots)
                named.append({number, QString::fromStdString(name)});
            adapter()->presetsNotWritten(type, named);
        });
}

// ---- commands ----

void PedalPresetsPresenterWrapper::pedalPresetReadRequest()
{
    if (presenter_)
        presenter_->pedalPresetReadRequest();
}
void PedalPresetsPresenterWrapper::activatePreset(int index)
{
    if (presenter_)
        presenter_->activatePreset(index);
}
int PedalPresetsPresenterWrapper::getIndexCurrentPreset()
{
    // -1 when there is no presenter, the same value the adapter starts with for its active preset.
    return presenter_ ? presenter_->getIndexCurrentPreset() : -1;
}
void PedalPresetsPresenterWrapper::copy(const std::vector<int>& rows)
{
    // Despite the parameter name, these are slot numbers: the adapter has already translated table
    // rows, so a filter needs no handling here.
    if (presenter_)
        presenter_->copy(rows);
}
void PedalPresetsPresenterWrapper::paste(int row)
{
    if (presenter_)
        presenter_->paste(row);
}
void PedalPresetsPresenterWrapper::rename(int row, const QString& name)
{
    if (presenter_)
        presenter_->rename(row, utf8(name));
}
void PedalPresetsPresenterWrapper::startDragSession(const std::vector<int>& rows)
{
    if (presenter_)
        presenter_->startDragSession(rows);
}
// Goes through the list version, so slot 7 is sent as {7} and the presenter sees one kind of drag
// start.
void PedalPresetsPresenterWrapper::startDragSessionSingle(int row) { startDragSession({row}); }
void PedalPresetsPresenterWrapper::endDragSession()
{
    if (presenter_)
        presenter_->endDragSession();
}
void PedalPresetsPresenterWrapper::copyFromPresetLibrary(int row)
{
    if (presenter_)
        presenter_->copyFromPresetLibrary(row);
}
void PedalPresetsPresenterWrapper::readPedalPresetRequest()
{
    if (presenter_)
        presenter_->readPedalPresetRequest();
}
void PedalPresetsPresenterWrapper::readPedalPresetRequest(int row)
{
    if (presenter_)
        presenter_->readPedalPresetRequest(row);
}
void PedalPresetsPresenterWrapper::writePedalPresetRequest()
{
    if (presenter_)
        presenter_->writePedalPresetRequest();
}
void PedalPresetsPresenterWrapper::createBackupPedalPresetRequestWithName(const QString& name,
                                                                          const QString& description)
{
    if (presenter_)
        presenter_->createBackupPedalPresetRequest(utf8(name), utf8(description));
}
void PedalPresetsPresenterWrapper::interruptBackupPedalPresetRequest()
{
    if (presenter_)
        presenter_->interruptBackupPedalPresetRequest();
}
void PedalPresetsPresenterWrapper::canceBackup(std::function<void()> completion)
{
    // Ownership of `completion` passes to the presenter. Without a presenter it is dropped
    // uncalled, so a caller must not rely on it to finish its own work.
    if (presenter_)
        presenter_->cancelBackup(std::move(completion));
}
void PedalPresetsPresenterWrapper::readPedalPresetsToVectorRequest(const std::vector<int>& rows)
{
    if (presenter_)
        presenter_->readPedalPresetsToVectorRequest(rows);
}
bool PedalPresetsPresenterWrapper::savePedalPresetVectorToFile(const QString& path)
{
    // False also when there is no presenter, which the caller cannot tell from a failed save.
    return presenter_ && presenter_->savePedalPresetVectorToFile(utf8(path));
}
void PedalPresetsPresenterWrapper::importPresetsFromFile(const QString& path)
{
    if (presenter_)
        presenter_->importPresetsFromFile(utf8(path));
}
// The presenter test must come first, as the filter is reached through it; no presenter counts as
// no active filter.
bool PedalPresetsPresenterWrapper::isFilterActive() const { return presenter_ && presenter_->getFilter()->isActive(); }
