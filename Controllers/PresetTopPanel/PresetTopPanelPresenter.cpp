/*
 * Reduces presets and engines to plain display values and forwards them to one registered output,
 * while clicks and the save query go back to the interactor. The presenter keeps no display state
 * of its own, so a call made without an output is not replayed when one is registered later.
 */
#include "Controllers/PresetTopPanel/PresetTopPanelPresenter.h"

#include "Controllers/PresetTopPanel/PresetTopPanelInterractor.h"
#include "Models/DCPreset.h"
#include "Profiles/ModelProfile.h"

#include <atomic>

namespace {

// Shared by all presenters and not owned. The atomic protects the pointer, not the object behind
// it, so an output must be unregistered with setOutput(nullptr) before it is destroyed.
std::atomic<PresetTopPanelOutput*> topPanelOutput{nullptr};

// Without blanks, tabs and line breaks at either end.
std::string trimmed(const std::string& text)
{
    const char* const space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    // Text of blanks only ends here; substr would throw if it were given npos as its start.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(space);
    // For two blanks, "ab" and one blank, first is 2 and last is 3, so the length is 2.
    return text.substr(first, last - first + 1);
}

} // namespace

void PresetTopPanelPresenter::setOutput(PresetTopPanelOutput* output) { topPanelOutput = output; }

PresetTopPanelOutput* PresetTopPanelPresenter::output() { return topPanelOutput.load(); }

TopPanelPresetDisplay PresetTopPanelPresenter::displayOf(const std::shared_ptr<Preset>& preset,
                                                         std::uint16_t presetStorageSize, bool isChanged)
{
    TopPanelPresetDisplay display;
    // Set before the early returns, so that displays without a preset carry the storage size and
    // changed mark too.
    display.presetStorageSize = presetStorageSize;
    display.isChanged = isChanged;
    if (!preset) {
        display.name = "NO PRESET";
        return display;
    }
    // The stand-in for a slot without a preset shows nothing.
    if (DC::profileOf(static_cast<DC::DeviceType>(preset->deviceType)).screens.topPanelShowsPedalSlots &&
        preset->number == -1)
        return display;
    display.name = trimmed(preset->getName());
    const PresetEngine engine = Engine::getEngine(preset->engine, static_cast<DC::DeviceType>(preset->deviceType));
    display.engineTitle = engine.letter;
    display.engineColor = engine.color;
    display.number = preset->number;
    display.pedalType = preset->deviceType;
    return display;
}

void PresetTopPanelPresenter::currentPresetUpdated(const std::shared_ptr<Preset>& preset, Source,
                                                   std::uint16_t presetStorageSize, bool isChanged,
                                                   std::int32_t pedalType)
{
    auto display = displayOf(preset, presetStorageSize, isChanged);
    // Only a numbered preset takes the pedal's type: number 4 with pedalType 7 shows 7, while
    // number -1 keeps the type displayOf gave. The engine title and colour still follow the
    // preset's own type.
    if (pedalType >= 0 && display.number >= 0)
        display.pedalType = pedalType;
    // The pointer is read once, so the test and the call use the same output even if setOutput
    // runs in between.
    if (auto* out = output())
        out->currentPresetUpdated(display);
}

void PresetTopPanelPresenter::engineUpdated(const PresetEngine& engine)
{
    if (auto* out = output())
        out->engineUpdated(engine.letter, engine.color);
}

void PresetTopPanelPresenter::indexUpdated(std::int32_t index, DC::DeviceType type)
{
    if (auto* out = output())
        out->indexUpdated(index, static_cast<std::int32_t>(type));
}

void PresetTopPanelPresenter::currentPresetChanged(bool changed)
{
    if (auto* out = output())
        out->currentPresetChanged(changed);
}

void PresetTopPanelPresenter::setSaveButtonEnable(bool enabled)
{
    if (auto* out = output())
        out->setSaveButtonEnable(enabled);
}

void PresetTopPanelPresenter::updateHistoryButtons(HistoryIndexMask mask)
{
    // The mask crosses as its number, so the output depends on the values of HistoryIndexMask
    // staying as they are.
    if (auto* out = output())
        out->updateHistoryButton(static_cast<std::int32_t>(mask));
}

void PresetTopPanelPresenter::clearTopPreset()
{
    if (auto* out = output())
        out->clearTopPreset();
}

void PresetTopPanelPresenter::historyPreviousClicked()
{
    // The interactor is a plain pointer that is not owned; it has to outlive any click passed on
    // here.
    if (interactor_)
        interactor_->historyPreviousClicked();
}

void PresetTopPanelPresenter::historyNextClicked()
{
    if (interactor_)
        interactor_->historyNextClicked();
}

bool PresetTopPanelPresenter::isSaveSupported() const { return interactor_ && interactor_->isSaveSupported(); }
