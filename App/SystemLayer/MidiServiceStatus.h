#pragma once

#include <QObject>
#include <QString>

namespace MidiIO {
class Backend;
}

// What the window says of the MIDI service while it cannot be reached: one
// line with why and the setting that chooses the service, with its file
// ("No MIDI service: JACK is not running (setting midi/api in
// /home/me/.config/Velmora/Orvel.conf)"); empty while it can be reached, and
// before the first try. Its line changes on the main thread.
class MidiServiceStatus : public QObject {
    Q_OBJECT
public:
    // The application's, kept for the whole run.
    static MidiServiceStatus& shared();

    // Follows the back end's reach from now on, whatever thread it is tried
    // on; `settingsFile` is the file the setting is read from.
    void follow(MidiIO::Backend& backend, const QString& settingsFile);
    // The setting names no service of this system: no port is ever opened.
    void setUnknownService(const QString& value, const QString& settingsFile);

    QString line() const { return line_; }
    // The line for `reason` (empty: none).
    static QString lineFor(const QString& reason, const QString& settingsFile);

Q_SIGNALS:
    void changed(const QString& line);

private:
    void setLine(const QString& line);

    QString line_;
};
