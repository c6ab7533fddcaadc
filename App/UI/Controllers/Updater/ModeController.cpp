/*
 * Hands out one shared object that keeps no flags itself and passes both of its queries straight
 * on to the engine's infrastructure functions.
 */
#include "UI/Controllers/Updater/ModeController.h"

#include "Controllers/Updater/ModeControllerInfrastructure.h"

ModeController& ModeController::sharedInstance()
{
    static ModeController instance;
    return instance;
}

bool ModeController::isDebugModeEnabled() const { return Updater::ModeControllerInfrastructure::isDebugModeEnabled(); }

bool ModeController::isDebugServer() const { return Updater::ModeControllerInfrastructure::isDebugServerEnabled(); }
