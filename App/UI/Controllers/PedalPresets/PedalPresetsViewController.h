#pragma once

#include "UI/Common/PlaceholderView.h"
#include "UI/Common/WeakDelegate.h"

#include <QPointer>

class PedalPresetsPresenterWrapper;
class SearchBarView;

// Who confirms the preset list's slot replacements and swaps: the right panel.
class PedalPresetsViewControllerDelegate {
public:
    virtual ~PedalPresetsViewControllerDelegate() = default;
    // `asking` is passed on unchanged to the confirmation.
    virtual void showPresetReplaceConfirmation(QObject* asking) = 0;
    virtual void showPresetSwapConfirmation(QObject* asking) = 0;
};

// The pedal's preset list. Its own views come with the screen itself; until
// then it is an empty panel that shows where it sits.
class PedalPresetsViewController : public PlaceholderView {
public:
    explicit PedalPresetsViewController(QWidget* parent = nullptr)
        : PlaceholderView(QStringLiteral("PedalPresetsViewController"), parent)
    {
    }

    PedalPresetsPresenterWrapper* presenter = nullptr;
    void setDelegate(PedalPresetsViewControllerDelegate* value) { delegate_.set(value); }
    PedalPresetsViewControllerDelegate* delegate() const { return delegate_.get(); }
    // The search bar the list shares with the right panel, which owns it.
    QPointer<SearchBarView> searchBarView;

private:
    WeakDelegate<PedalPresetsViewControllerDelegate> delegate_;
};
