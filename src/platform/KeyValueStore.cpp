#include "platform/KeyValueStore.h"

#include "platform/SettingsKeyValueStore.h"

#include <atomic>

namespace {
std::atomic<KeyValueStore*> installedStore{nullptr};
}

KeyValueStore& KeyValueStore::standard()
{
    if (KeyValueStore* store = installedStore.load())
        return *store;
    static SettingsKeyValueStore settingsStore;
    return settingsStore;
}

void KeyValueStore::setStandard(KeyValueStore* store)
{
    installedStore.store(store);
}
