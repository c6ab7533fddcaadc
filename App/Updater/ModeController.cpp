/*
 * Reads both switches from QSettings anew at each call, so a changed setting shows at the next
 * query; the shared instance caches neither.
 */
#include "Updater/ModeController.h"

#include <QSettings>

namespace {

bool flag(const char* key)
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).value(QLatin1String(key), false).toBool();
}

} // namespace

ModeController& ModeController::sharedInstance()
{
    static ModeController instance;
    return instance;
}

bool ModeController::isDebugModeEnabled() const { return flag("updater_debug_mode_enabled"); }

bool ModeController::isDebugServer() const { return flag("updater_debug_server_enabled"); }
