#include "platform/KeyValueStore.h"

#include "platform/SettingsKeyValueStore.h"
#include "platform/StandardInstance.h"

namespace {
StandardInstance<KeyValueStore, SettingsKeyValueStore> standardInstance;
}

KeyValueStore& KeyValueStore::standard()
{
    return standardInstance.get();
}

void KeyValueStore::setStandard(KeyValueStore* store)
{
    standardInstance.install(store);
}
