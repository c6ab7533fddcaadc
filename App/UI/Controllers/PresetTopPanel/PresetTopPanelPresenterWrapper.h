#pragma once

#include "Controllers/PresetTopPanel/PresetTopPanelPresenter.h"
#include "UI/Common/Seams/IRouter.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// What the top panel's bridge tells its strip, on the main thread.
class PresetTopPanelControllerInput {
public:
    virtual ~PresetTopPanelControllerInput() = default;
    virtual void currentPresetUpdated(const QString& name, const QString& engine, std::optional<QColor> engineColor,
                                      int number, int presetStorageSize, bool isChanged, int pedalType) = 0;
    virtual void engineChanged(const QString& title, const QColor& color) = 0;
    virtual void indexUpdated(int index, int pedalType) = 0;
    virtual void showPresetIsChanged(bool changed) = 0;
    virtual void setSaveButtonEnable(bool enabled) = 0;
    virtual void updateHistoryButtons(int mask) = 0;
    virtual void clearTopPreset() = 0;
};

class PresetTopPanelAdapterDelegate {
public:
    virtual ~PresetTopPanelAdapterDelegate() = default;
};

// The strip's companion held by the bridge; it only links the two.
class PresetTopPanelAdapter {
public:
    void link(class PresetTopPanelPresenterWrapper* wrapper);
    PresetTopPanelPresenterWrapper* wrapper() const;
    void setDelegate(PresetTopPanelAdapterDelegate* delegate) { delegate_ = delegate; }
    PresetTopPanelAdapterDelegate* delegate() const { return delegate_; }

private:
    QPointer<QObject> wrapper_;
    PresetTopPanelAdapterDelegate* delegate_ = nullptr;
};

// The top panel's bridge: hands the presenter's display values to the strip
// as view values, and the strip's undo, redo and save question back. The
// presenter reaches the bridge made last. Main thread.
class PresetTopPanelPresenterWrapper : public QObject, public PresenterBridge, public PresetTopPanelOutput {
    Q_OBJECT
public:
    explicit PresetTopPanelPresenterWrapper(PresetTopPanelPresenter* presenter);
    ~PresetTopPanelPresenterWrapper() override;

    PresetTopPanelAdapter* getAdapter() { return &adapter_; }
    // The strip that receives the updates, while `owner` lives.
    void linkController(QObject* owner, PresetTopPanelControllerInput* controller);
    // A strip that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    PresetTopPanelControllerInput* controller() const;

    void historyPreviousClicked();
    void historyNextClicked();
    bool isSaveSupported() const;

    // PresetTopPanelOutput
    void currentPresetUpdated(const TopPanelPresetDisplay& preset) override;
    void engineUpdated(const std::string& title, VLColor color) override;
    void indexUpdated(std::int32_t index, std::int32_t pedalType) override;
    void currentPresetChanged(bool changed) override;
    void setSaveButtonEnable(bool enabled) override;
    void updateHistoryButton(std::int32_t mask) override;
    void clearTopPreset() override;

private:
    PresetTopPanelPresenter* presenter_;
    PresetTopPanelAdapter adapter_;
    QPointer<QObject> controllerOwner_;
    PresetTopPanelControllerInput* controller_ = nullptr;
};
