#pragma once

#include "platform/KeyValueStore.h"

// Keeps the values in the user's QSettings of this application (organisation
// and application names are set once at start-up).
class SettingsKeyValueStore final : public KeyValueStore
{
public:
    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QString& key, const QByteArray& value) override;
    void remove(const QString& key) override;
};
