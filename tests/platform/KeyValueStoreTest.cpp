/*
 * Runs one set of checks on the in-memory store and on the store over QSettings, so that both keep
 * the same contract: bytes come back unchanged, a second write replaces the first, and a removed
 * key is absent. Two further tests cover a stored value of another type and the swapping of the
 * standard store.
 */
#include "support/InMemoryKeyValueStore.h"
#include "platform/SettingsKeyValueStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

template <typename Store>
class KeyValueStoreContract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings written by the QSettings store go to a throwaway folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }

    QTemporaryDir dir_;
    Store store_;
};

using Stores = ::testing::Types<InMemoryKeyValueStore, SettingsKeyValueStore>;
TYPED_TEST_SUITE(KeyValueStoreContract, Stores);

TYPED_TEST(KeyValueStoreContract, StoresReplacesAndRemovesBytes)
{
    auto& store = this->store_;
    const QString key = QStringLiteral("def_output_format_key");
    EXPECT_FALSE(store.data(key).has_value());

    store.setData(key, QByteArray("{\"a\":1}"));
    EXPECT_EQ(store.data(key), QByteArray("{\"a\":1}"));

    // The length is given because the first byte is zero, where a plain C string would end.
    const QByteArray binary("\x00\xff\x01", 3);
    store.setData(key, binary);
    EXPECT_EQ(store.data(key), binary);

    // An empty value must stay distinct from a missing key: an empty optional would not equal
    // QByteArray().
    store.setData(QStringLiteral("empty"), QByteArray());
    EXPECT_EQ(store.data(QStringLiteral("empty")), QByteArray());

    store.remove(key);
    EXPECT_FALSE(store.data(key).has_value());
}

TEST(SettingsKeyValueStore, AValueThatIsNotBytesCountsAsAbsent)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings().setValue(QStringLiteral("number"), 5);
    EXPECT_FALSE(SettingsKeyValueStore().data(QStringLiteral("number")).has_value());
}

TEST(KeyValueStore, StandardIsTheInstalledStore)
{
    InMemoryKeyValueStore mine;
    // The old store is put back at the end, since the installed one lives on this test's stack.
    KeyValueStore* const before = &KeyValueStore::standard();
    KeyValueStore::setStandard(&mine);
    EXPECT_EQ(&KeyValueStore::standard(), &mine);
    KeyValueStore::setStandard(before);
}

} // namespace
