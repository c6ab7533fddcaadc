#pragma once

// The small view classes around the rotary knob: the entry field that
// becomes editable on a double click or the keypad's Enter key, and a
// container that holds a knob filling it.

#include <QLineEdit>
#include <QWidget>

class RadialSliderControlView;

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

// Holds a rotary knob made by the editor's registry, filling its rect; prints
// a line and stays empty when none can be made.
class Container : public QWidget {
    Q_OBJECT
public:
    explicit Container(QWidget* parent = nullptr);

    RadialSliderControlView* knob() const { return knob_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RadialSliderControlView* knob_ = nullptr;
};
