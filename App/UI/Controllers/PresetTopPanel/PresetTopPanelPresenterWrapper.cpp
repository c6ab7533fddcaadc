/*
 * Stands between the presenter and the strip: display values come in through the
 * PresetTopPanelOutput overrides, are turned into Qt types and go to the linked controller, while
 * clicks go straight back to the presenter. Updates are not stored, so one that arrives with no
 * live controller is dropped.
 */
#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"

void PresetTopPanelAdapter::link(PresetTopPanelPresenterWrapper* wrapper) { wrapper_ = wrapper; }

PresetTopPanelPresenterWrapper* PresetTopPanelAdapter::wrapper() const
{
    // The cast holds because link() accepts nothing but a wrapper; once that is destroyed the
    // QPointer is null, and so is the result.
    return static_cast<PresetTopPanelPresenterWrapper*>(wrapper_.data());
}

namespace {

// Channels are passed on unscaled; QColor takes 0 to 255.
QColor colorOf(VLColor color) { return QColor(color.r, color.g, color.b, color.a); }

} // namespace

PresetTopPanelPresenterWrapper::PresetTopPanelPresenterWrapper(PresetTopPanelPresenter* presenter)
    : presenter_(presenter)
{
    adapter_.link(this);
    PresetTopPanelPresenter::setOutput(this);
}

PresetTopPanelPresenterWrapper::~PresetTopPanelPresenterWrapper()
{
    // The output is shared by all bridges. If B was made after A, destroying A must leave B in
    // place.
    if (PresetTopPanelPresenter::output() == this)
        PresetTopPanelPresenter::setOutput(nullptr);
}

void PresetTopPanelPresenterWrapper::linkController(QObject* owner, PresetTopPanelControllerInput* controller)
{
    // The controller interface is no QObject and cannot be watched itself, so the life of `owner`
    // stands for it; `owner` must not outlive the controller.
    controllerOwner_ = owner;
    controller_ = controller;
}

PresetTopPanelControllerInput* PresetTopPanelPresenterWrapper::controller() const
{
    return controllerOwner_.isNull() ? nullptr : controller_;
}

void PresetTopPanelPresenterWrapper::historyPreviousClicked()
{
    if (presenter_)
        presenter_->historyPreviousClicked();
}

void PresetTopPanelPresenterWrapper::historyNextClicked()
{
    if (presenter_)
        presenter_->historyNextClicked();
}

bool PresetTopPanelPresenterWrapper::isSaveSupported() const { return presenter_ && presenter_->isSaveSupported(); }

void PresetTopPanelPresenterWrapper::currentPresetUpdated(const TopPanelPresetDisplay& preset)
{
    auto* receiver = controller();
    if (!receiver)
        return;
    // An engine without a colour stays an empty optional, so the strip can tell it from a real
    // colour.
    std::optional<QColor> color;
    if (preset.engineColor)
        color = colorOf(*preset.engineColor);
    receiver->currentPresetUpdated(QString::fromStdString(preset.name), QString::fromStdString(preset.engineTitle),
                                   color, preset.number, preset.presetStorageSize, preset.isChanged, preset.pedalType);
}

void PresetTopPanelPresenterWrapper::engineUpdated(const std::string& title, VLColor color)
{
    if (auto* receiver = controller())
        receiver->engineChanged(QString::fromStdString(title), colorOf(color));
}

void PresetTopPanelPresenterWrapper::indexUpdated(std::int32_t index, std::int32_t pedalType)
{
    if (auto* receiver = controller())
        receiver->indexUpdated(index, pedalType);
}

void PresetTopPanelPresenterWrapper::currentPresetChanged(bool changed)
{
    if (auto* receiver = controller())
        receiver->showPresetIsChanged(changed);
}

void PresetTopPanelPresenterWrapper::setSaveButtonEnable(bool enabled)
{
    if (auto* receiver = controller())
        receiver->setSaveButtonEnable(enabled);
}

void PresetTopPanelPresenterWrapper::updateHistoryButton(std::int32_t mask)
{
    if (auto* receiver = controller())
        receiver->updateHistoryButtons(mask);
}

void PresetTopPanelPresenterWrapper::clearTopPreset()
{
    if (auto* receiver = controller())
        receiver->clearTopPreset();
}
