/*
 * Turns the MIDI back end's reachability reports into one line of text and signals when that line
 * changes. Reports may come from another thread, so they are posted to this object's thread, where
 * setLine() stores the text and emits changed().
 */
#include "SystemLayer/MidiServiceStatus.h"

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <QMetaObject>
#include <QPointer>

MidiServiceStatus& MidiServiceStatus::shared()
{
    // Kept to the end of the process: the engine's threads may still report.
    static auto* const status = new MidiServiceStatus;
    return *status;
}

QString MidiServiceStatus::lineFor(const QString& reason, const QString& settingsFile)
{
    if (reason.isEmpty())
        return {};
    // Both values go into a single arg() call, so a "%2" inside the reason is not taken for a
    // placeholder.
    return QStringLiteral("No MIDI service: %1 (setting midi/api in %2)").arg(reason, settingsFile);
}

void MidiServiceStatus::follow(MidiIO::Backend& backend, const QString& settingsFile)
{
    QPointer<MidiServiceStatus> self(this);
    backend.watchReachability([self, settingsFile](const std::string& reason) {
        const QString line = lineFor(QString::fromStdString(reason), settingsFile);
        QMetaObject::invokeMethod(
            self.data(),
            [self, line] {
                if (self)
                    self->setLine(line);
            },
            Qt::QueuedConnection);
    });
    // Watching starts before the current state is read, so a change between the two steps is not
    // lost. Its report is queued and is applied after this line.
    setLine(lineFor(QString::fromStdString(backend.unreachableReason()), settingsFile));
}

void MidiServiceStatus::setUnknownService(const QString& value, const QString& settingsFile)
{
    setLine(lineFor(QStringLiteral("\"%1\" is neither alsa nor jack").arg(value), settingsFile));
}

void MidiServiceStatus::setLine(const QString& line)
{
    if (line == line_)
        return;
    // Stored before the signal, so a slot that calls line() already sees the new text.
    line_ = line;
    Q_EMIT changed(line_);
}
