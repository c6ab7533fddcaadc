#include "SystemLayer/OSAL/AnalitycWrapper.h"

#include <QSettings>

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
    return result;
}

void AnalitycWrapper::clickButton(const QString& button) { MixPanel::Instance().clickButton(button.toStdString()); }

void AnalitycWrapper::selectHistory() { MixPanel::Instance().selectHistory(); }

void AnalitycWrapper::hotkey(const QString& key) { MixPanel::Instance().hotkey(key.toStdString()); }

void AnalitycWrapper::interactWithControl(const QString& control)
{
    MixPanel::Instance().interactWithControl(control.toStdString());
}
