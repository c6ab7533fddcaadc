/*
 * Reads the usage-report endpoint and token from the application's settings and passes
 * user-interface events to the analytics client, converting Qt strings to standard ones. An
 * endpoint that fails the address check is dropped with a warning.
 */
#include "SystemLayer/OSAL/AnalitycWrapper.h"

#include "Utils/Analytic/HttpClient.h"

#include <QSettings>
#include <QtDebug>

MixPanel::Settings AnalitycWrapper::settings()
{
    QSettings store("Velmora", "Orvel");
    return settingsFrom(store);
}

MixPanel::Settings AnalitycWrapper::settingsFrom(QSettings& store)
{
    MixPanel::Settings result;
    result.endpoint = store.value(kEndpointKey, QString()).toString().trimmed().toStdString();
    result.token = store.value(kTokenKey, QString()).toString().trimmed().toStdString();
    // An endpoint that is unset or only blanks is the ordinary default, so it returns without a
    // warning.
    if (result.endpoint.empty())
        return result;
    if (const auto reason = insecureAddressReason(result.endpoint); !reason.empty()) {
        qWarning("Usage reports are not sent: the setting %s (%s) is refused: %s", kEndpointKey,
                 result.endpoint.c_str(), reason.c_str());
        // Only the endpoint is cleared and the token stays, so callers must look at the endpoint
        // to tell that an address was refused.
        result.endpoint.clear();
    }
    return result;
}

void AnalitycWrapper::clickButton(const QString& button) { MixPanel::Instance().clickButton(button.toStdString()); }

void AnalitycWrapper::selectHistory() { MixPanel::Instance().selectHistory(); }

void AnalitycWrapper::hotkey(const QString& key) { MixPanel::Instance().hotkey(key.toStdString()); }

void AnalitycWrapper::interactWithControl(const QString& control)
{
    MixPanel::Instance().interactWithControl(control.toStdString());
}
