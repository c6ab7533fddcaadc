/*
 * Keeps at most one subscription to the update prompts on the device manager's event bus, and
 * passes each prompt to the observer on the main thread as two version strings and a callback.
 */
#include "UI/Window/AlertController.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"

#include <QtDebug>

AlertController::AlertController(QObject* parent) : QObject(parent) {}

AlertController::~AlertController() = default;

void AlertController::registerObserver(Observer observer)
{
    // Dropped before the device manager is looked up, so without a manager the earlier observer is
    // gone too.
    subscription_.reset();
    const auto devices = Core::Instance()->deviceManager.load();
    if (!devices) {
        qWarning() << "Update prompts cannot be shown: the engine has no device manager";
        return;
    }
    subscription_ = DC::Events::subscribe<DC::Events::EventName::EventPrompt>(
        devices->eventBus,
        [observer = std::move(observer)](const DTO::EventPromptDTO& prompt) {
            if (!prompt.device || !observer)
                return;
            const auto info = prompt.device->DeviceInfo();
            const QString version = info ? QString::fromStdString(info->minimumFirmware.text) : QString();
            const QString installed = QString::fromStdString(prompt.device->version().text);
            // The action is copied into the callback, which can therefore outlive the prompt.
            observer(version, installed, [action = prompt.action] {
                if (action)
                    action();
            });
        },
        DC::Events::Delivery::MainThread);
}

void AlertController::removeObserver() { subscription_.reset(); }
