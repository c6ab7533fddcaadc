#pragma once

#include <QWidget>

class RadialSliderControlView;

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
