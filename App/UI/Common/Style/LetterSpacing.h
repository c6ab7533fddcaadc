#pragma once

#include <QFont>
#include <QWidget>

// Gives the widget's font a letter spacing of `kern` points. A font keeps the
// spacing in steps of 1/64 point.
inline void applyLetterSpacing(QWidget& widget, float kern)
{
    QFont spaced = widget.font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    widget.setFont(spaced);
}
