#pragma once

#include "UI/Common/PlaceholderView.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"

#include <QPointer>

class QVBoxLayout;

// The right pedal panel: the pedal's preset list and its history. Its own
// views (tabs, search, WRITE and READ) come with the screen itself; until then
// it shows where it sits and holds the two embedded screens one above the other.
class RightPedalPanelViewController : public PlaceholderView, public RightPedalPanelControllerInput {
public:
    explicit RightPedalPanelViewController(QWidget* parent = nullptr);

    // The bridge's reports; the panel's own views come with the screen.
    void deviceInfoModelUpdated(std::shared_ptr<RightPanelDeviceInfoModel>) override {}
    void awailableFirmwareVersionUpdated(const QString&, bool) override {}
    void showUpdater() override {}
    void updateModeButtons(int) override {}
    void writeButtonState(bool) override {}
    void updateSuggestionsList(const QList<std::shared_ptr<UINode>>&) override {}
    void deviceChannelUpdated(const QString&) override {}
    void showHistoryPage() override {}
    void showPresetPage() override {}

    RightPedalPanelPresenterWrapper* presenter = nullptr;

    // Embed the preset list's and the history's controllers.
    void setPresetVC(QWidget* controller);
    void setHistoryVC(QWidget* controller);
    QWidget* presetVC() const { return presetVC_; }
    QWidget* historyVC() const { return historyVC_; }

private:
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> presetVC_;
    QPointer<QWidget> historyVC_;
};
