/*
 * Routes access to the shared settings store through one StandardInstance, which names
 * SettingsKeyValueStore as its default type.
 */
#include "platform/KeyValueStore.h"

#include "platform/SettingsKeyValueStore.h"
#include "platform/StandardInstance.h"

namespace {
StandardInstance<KeyValueStore, SettingsKeyValueStore> standardStore;
}

KeyValueStore& KeyValueStore::standard()
{
    return standardStore.get();
}

void KeyValueStore::setStandard(KeyValueStore* store)
{
    standardStore.install(store);
}
