/*
 * Creates a knob through the registry, takes it as a child and keeps it as large as this widget.
 * If creation fails the pointer stays null, so users of knob() must test it as resizeEvent() does.
 */
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobContainer.h"

#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QResizeEvent>

#include <cstdio>

Container::Container(QWidget* parent) : QWidget(parent)
{
    knob_ = NibLoadable::createFromNib<RadialSliderControlView>();
    if (!knob_) {
        std::printf("Failed to load RadialSliderControlView\n");
        std::fflush(stdout);
        return;
    }
    knob_->setParent(this);
    knob_->setGeometry(rect());
}

void Container::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (knob_)
        knob_->setGeometry(rect());
}
