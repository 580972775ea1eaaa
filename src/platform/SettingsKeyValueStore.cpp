#include "platform/SettingsKeyValueStore.h"

#include <QSettings>
#include <QVariant>

std::optional<QByteArray> SettingsKeyValueStore::data(const QString& key) const
{
    const QVariant value = QSettings().value(key);
    // Only byte values count; anything else under the key is treated as absent.
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void SettingsKeyValueStore::setData(const QString& key, const QByteArray& value)
{
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

void SettingsKeyValueStore::remove(const QString& key)
{
    QSettings settings;
    settings.remove(key);
    settings.sync();
}
