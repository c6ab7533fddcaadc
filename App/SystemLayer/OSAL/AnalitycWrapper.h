#pragma once

#include "Utils/Analytic/MixPanel.h"

#include <QString>

class QSettings;

// The user interface's way into the usage-analytics client.
class AnalitycWrapper {
public:
    static constexpr const char* kEndpointKey = "analytics/endpoint";
    static constexpr const char* kTokenKey = "analytics/token";

    // The analytics settings in QSettings("Velmora", "Orvel"), empty by default.
    static MixPanel::Settings settings();
    static MixPanel::Settings settingsFrom(QSettings& store);

    static void clickButton(const QString& button);
    static void selectHistory();
    static void hotkey(const QString& key);
    static void interactWithControl(const QString& control);
};
