#pragma once

// The rotary knob's entry field, which becomes editable on a double click or
// the keypad's Enter key (the container that holds a knob filling it is in
// KnobContainer.h).

#include <QLineEdit>
#include <QWidget>

// A one-line field that turns editable (and selectable) on a double click or
// on the keypad's Enter key; the main Return key does not.
class DoubleClickableTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit DoubleClickableTextField(QWidget* parent = nullptr);

    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
