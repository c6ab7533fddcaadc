#pragma once

#include "UI/Common/PlaceholderView.h"

#include <QPointer>

class QVBoxLayout;
class RightPedalPanelPresenterWrapper;

// The right pedal panel: the pedal's preset list and its history. Its own
// views (tabs, search, WRITE and READ) come with the screen itself; until then
// it shows where it sits and holds the two embedded screens one above the other.
class RightPedalPanelViewController : public PlaceholderView {
public:
    explicit RightPedalPanelViewController(QWidget* parent = nullptr);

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
