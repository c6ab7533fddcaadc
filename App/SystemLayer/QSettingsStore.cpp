#include "SystemLayer/QSettingsStore.h"

#include <QSettings>

std::optional<std::string> QSettingsStore::text(const std::string& key)
{
    QSettings settings("Velmora", "Orvel");
    const QVariant value = settings.value(QString::fromStdString(key));
    if (!value.isValid() || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString().toStdString();
}

void QSettingsStore::setText(const std::string& key, const std::string& value)
{
    QSettings settings("Velmora", "Orvel");
    settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

std::optional<bool> QSettingsStore::boolean(const std::string& key)
{
    QSettings settings("Velmora", "Orvel");
    const QVariant value = settings.value(QString::fromStdString(key));
    if (!value.isValid() || !value.canConvert<bool>())
        return std::nullopt;
    return value.toBool();
}

void QSettingsStore::setBoolean(const std::string& key, bool value)
{
    QSettings settings("Velmora", "Orvel");
    settings.setValue(QString::fromStdString(key), value);
}
