#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"

#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QKeyEvent>

#include <cstdio>

DoubleClickableTextField::DoubleClickableTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setReadOnly(true);
}

void DoubleClickableTextField::setEditable(bool editable)
{
    setReadOnly(!editable);
    update();
}

void DoubleClickableTextField::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    setEditable(true);
}

void DoubleClickableTextField::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries the keypad modifier and Qt::Key_Enter.
    // Escape leaves an open entry as it is.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    const bool keypadEnter = event->key() == Qt::Key_Enter;
    QLineEdit::keyPressEvent(event);
    if (keypadEnter)
        setEditable(true);
}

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
