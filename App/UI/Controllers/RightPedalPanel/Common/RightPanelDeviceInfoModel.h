#pragma once

#include <QString>
#include <QStringList>

// The right panel's record of the current pedal, made by the panel's bridge
// for each change of the current pedal or its connection. The views read it
// as a snapshot.
class RightPanelDeviceInfoModel {
public:
    // False when there is no current pedal: the panel shows "NO PEDAL" as at
    // start, and the other fields are not read.
    bool hasPedal = true;
    QString name;
    bool isConnected = false;
    // The MIDI channel counted from 1, or "-".
    QString chField;
    // A port as its name, " port-" and its index, or "-".
    QString inField;
    QString outField;
    QString esnField;
    QString firmwareVersion;
    // ". . ." while the latest version is looked up, or "-".
    QString latestFirmwareVersion;
    // Newer firmware exists. The bridge leaves it false: that answer comes
    // on its own (awailableFirmwareVersionUpdated).
    bool hasAvailableVersion = false;
    // A Kavrinth-platform pedal's display modes; empty for every other model.
    QStringList displayModes;
    int displayModeSelected = 0;
};
