#pragma once

#include "PlatformServices.h"

// The engine's settings in QSettings("Velmora", "Orvel"); each call opens its
// own QSettings, so any thread may call.
class QSettingsStore : public SettingsStore {
public:
    std::optional<std::string> text(const std::string& key) override;
    void setText(const std::string& key, const std::string& value) override;
    std::optional<bool> boolean(const std::string& key) override;
    void setBoolean(const std::string& key, bool value) override;
};
