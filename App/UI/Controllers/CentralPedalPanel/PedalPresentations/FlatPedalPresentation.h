#pragma once

#include "UI/Common/Support/WeakDelegate.h"
#include "UI/Controllers/CentralPedalPanel/Model/CentralPedalModelData.h"

#include <QWidget>

// What the two flat presentations share here. The central panel keeps them
// invisible (opacity 0) and hands them no pedals: the 3D view shows them.
// They keep their place and their delegate.
class FlatPedalPresentation : public QWidget, public PedalPresentationView {
public:
    FlatPedalPresentation(const QString& name, QWidget* parent) : QWidget(parent)
    {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setDelegate(PedalPresentationViewDelegate* delegate) { delegate_.set(delegate); }
    PedalPresentationViewDelegate* delegate() const { return delegate_.get(); }

    void selectPedal(int, bool) override {}
    void updatePedal(int, const CentralPedalModelData&) override {}

private:
    WeakDelegate<PedalPresentationViewDelegate> delegate_;
};
