#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include <QVBoxLayout>

namespace {

// Room for the panel's own name above the embedded screens.
constexpr int kNameBand = 28;
constexpr int kInset = 8;

} // namespace

RightPedalPanelViewController::RightPedalPanelViewController(QWidget* parent)
    : PlaceholderView(QStringLiteral("RightPedalPanelViewController"), parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(kInset, kNameBand, kInset, kInset);
    layout_->setSpacing(kInset);
}

void RightPedalPanelViewController::setPresetVC(QWidget* controller)
{
    if (presetVC_)
        presetVC_->deleteLater();
    presetVC_ = controller;
    if (controller)
        layout_->insertWidget(0, controller, 3);
}

void RightPedalPanelViewController::setHistoryVC(QWidget* controller)
{
    if (historyVC_)
        historyVC_->deleteLater();
    historyVC_ = controller;
    if (controller)
        layout_->addWidget(controller, 2);
}
