#pragma once

#include <QString>

// An emulated pedal display: a segment display or a dot-matrix screen that
// shows the text the pedal reports. (Not `Display`: Qt's platform header
// gives that name to the X11 display.)
class PedalDisplay {
public:
    virtual ~PedalDisplay() = default;
    virtual void changeState(const QString& value) = 0;
};
