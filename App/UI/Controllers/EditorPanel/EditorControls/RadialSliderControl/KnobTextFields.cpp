#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"

#include <QKeyEvent>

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
