/*
 * Runs VelkAudioDeviceMgr against a fake platform whose device list and default device each test
 * sets by hand. The manager reads the list when it is built and again on a refresh, drops virtual
 * devices and logs them, and answers lookups from what is left. A change announced by the platform
 * reaches the observers later, through the event loop, so tests announce, deliver events and only
 * then compare. The last test looks at the shared manager on the standard inputs instead.
 */
#include "services/devices/VelkAudioDeviceMgr.h"

#include "LoggedMessages.h"
#include "support/FakeAudioInputs.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using halyard::test::waitUntil;

const AudioInputFormat cdQuality{44100, 2, AudioInputFormat::SampleType::int16};

// The default model holds no virtual word, so a device made without one is judged by its name
// alone.
AudioInputDevice input(const char* id, const QString& name, const QString& model = QStringLiteral("usb-audio"))
{
    return fakeInputDevice(id, name, {cdQuality}, model);
}

// Lets queued notifications arrive.
void deliverEvents()
{
    QCoreApplication::processEvents();
    // A second pass takes in events that were posted while the first one ran.
    QCoreApplication::processEvents();
}

class VelkAudioDeviceMgrTest : public ::testing::Test
{
protected:
    // The log outlives a single test, and the tests compare whole lists of messages, so leftovers
    // would fail them.
    void SetUp() override { halyard::test::systemLog().clear(); }

    // The managers are locals of the tests and refer to this object, so as a fixture member it
    // outlives them.
    FakeAudioInputs inputs_;
};

TEST_F(VelkAudioDeviceMgrTest, LeavesOutDevicesWhoseNameOrModelHoldsAVirtualWord)
{
    struct Case { const char* name; const char* model; bool kept; };
    // One match in either the name or the model is enough. "Field Recorder" is dropped for the
    // "Loop" in its model, although its name is harmless.
    const Case cases[] = {
        {"Built-in Microphone", "AppleHDA", true},
        {"Loopback Audio", "usb", false},
        {"BlackHole 2ch", "usb", false},
        {"Soundflower (2ch)", "usb", false},
        {"Convirtible Mic", "usb", false},        // "virt" inside a longer word
        {"USB Mic", "Driver.VIRTUAL-Core", false}, // the model, in any letter case
        {"Field Recorder", "LoopDeck", false},
        {"Headset", "alsa_input.usb-Headset", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case as well, since SetUp runs once for the whole table.
        halyard::test::systemLog().clear();
        inputs_.deviceList = {input("id", QString::fromUtf8(c.name), QString::fromUtf8(c.model))};
        // The list has to be set before this line: the constructor reads it, and no refresh
        // follows.
        VelkAudioDeviceMgr manager(inputs_);
        EXPECT_EQ(manager.deviceNames(), c.kept ? QStringList{QString::fromUtf8(c.name)} : QStringList{});
        EXPECT_EQ(manager.devices().size(), c.kept ? 1 : 0);
        // The log names the device even where its model gave it away, so "USB Mic" appears and not
        // its driver.
        const QStringList expectedLog =
            c.kept ? QStringList{} : QStringList{QStringLiteral("Filtered virtual device: ") + QString::fromUtf8(c.name)};
        EXPECT_EQ(loggedMessages("Filtered virtual device: "), expectedLog);
    }
}

TEST_F(VelkAudioDeviceMgrTest, EveryRefreshLogsEachVirtualDeviceOnceAndKeepsThePlatformOrder)
{
    inputs_.deviceList = {input("a", "Studio Mic"), input("b", "BlackHole 16ch"), input("c", "Headset"),
                          input("d", "Loopback Audio")};
    // Building the manager already lists the devices once. With the refresh below that makes two
    // passes, and so two log lines for each of the two virtual devices.
    VelkAudioDeviceMgr manager(inputs_);
    manager.refresh();
    EXPECT_EQ(manager.deviceNames(), (QStringList{"Studio Mic", "Headset"}));
    // Positions count the kept devices only: "c" is third on the platform but second here.
    EXPECT_EQ(manager.devices().at(1).id, QByteArray("c"));
    EXPECT_EQ(loggedMessages("Filtered virtual device: "),
              (QStringList{"Filtered virtual device: BlackHole 16ch", "Filtered virtual device: Loopback Audio",
                           "Filtered virtual device: BlackHole 16ch", "Filtered virtual device: Loopback Audio"}));
}

TEST_F(VelkAudioDeviceMgrTest, FindsDevicesByTheirExactNameTheFirstOneFirst)
{
    inputs_.deviceList = {input("one", "Mic"), input("two", "Mic"), input("three", "Headset")};
    const VelkAudioDeviceMgr manager(inputs_);
    ASSERT_TRUE(manager.device("Mic"));
    // Two devices share the name "Mic"; the one the platform lists first wins, so the second
    // cannot be reached by name.
    EXPECT_EQ(manager.device("Mic")->id, QByteArray("one"));
    // Neither letter case nor a trailing space is forgiven, and an empty name finds nothing.
    EXPECT_FALSE(manager.device("mic"));
    EXPECT_FALSE(manager.device("Mic "));
    EXPECT_FALSE(manager.device(""));
}

TEST_F(VelkAudioDeviceMgrTest, TheDefaultDeviceIsThePlatformsWhenListedElseTheFirst)
{
    struct Case
    {
        const char* what;
        std::optional<AudioInputDevice> platformDefault;
        const char* expectedId; // empty: none
        const char* expectedName;
    };
    // The platform's default is matched by name, not by id: "other-id" is in no list, yet
    // "Headset" leads to the device "two". A default that was filtered out counts as not listed.
    const Case cases[] = {
        {"the platform's default, found by its name", input("other-id", "Headset"), "two", "Headset"},
        {"a default of a name listed twice gives the first", input("x", "Mic"), "one", "Mic"},
        {"a filtered default gives the first listed", input("bh", "BlackHole 2ch"), "one", "Mic"},
        {"no platform default gives the first listed", std::nullopt, "one", "Mic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inputs_.deviceList = {input("one", "Mic"), input("two", "Headset"), input("three", "Mic"),
                              input("bh", "BlackHole 2ch")};
        inputs_.platformDefault = c.platformDefault;
        const VelkAudioDeviceMgr manager(inputs_);
        ASSERT_TRUE(manager.defaultDevice());
        EXPECT_EQ(manager.defaultDevice()->id, QByteArray(c.expectedId));
        EXPECT_EQ(manager.defaultDeviceName(), QString::fromLatin1(c.expectedName));
    }

    // With nothing but a virtual device the filtered list is empty, so there is no first device to
    // fall back on and the name becomes a fixed text.
    inputs_.deviceList = {input("bh", "BlackHole 2ch")};
    inputs_.platformDefault = input("bh", "BlackHole 2ch");
    const VelkAudioDeviceMgr empty(inputs_);
    EXPECT_TRUE(empty.devices().isEmpty());
    EXPECT_FALSE(empty.defaultDevice());
    EXPECT_EQ(empty.defaultDeviceName(), QStringLiteral("No Device"));
}

TEST_F(VelkAudioDeviceMgrTest, ObserversHearOfEachInputThatComesOrGoesAfterARefresh)
{
    inputs_.deviceList = {input("a", "Mic"), input("b", "Headset")};
    VelkAudioDeviceMgr manager(inputs_);
    QStringList heard;
    // The observers ask the manager for its names while they are called, so the text they record
    // shows whether the list was refreshed before they heard of it.
    manager.observeDeviceConnected([&] { heard << "connected: " + manager.deviceNames().join(", "); });
    manager.observeDeviceDisconnected([&] { heard << "disconnected: " + manager.deviceNames().join(", "); });

    struct Step { const char* what; QList<AudioInputDevice> devices; QStringList heard; };
    // Each step starts from the devices the step before it left. Arrivals and departures are
    // counted by id on the unfiltered list: two ids gone give two calls, both with the final list,
    // a new name on an old id gives none, and a virtual arrival gives one although the names stay
    // the same. Arrivals are told before departures.
    const Step steps[] = {
        {"one comes", {input("a", "Mic"), input("b", "Headset"), input("c", "Interface")},
         {"connected: Mic, Headset, Interface"}},
        {"two go", {input("c", "Interface")}, {"disconnected: Interface", "disconnected: Interface"}},
        {"renamed: the same id", {input("c", "Interface 2")}, {}},
        {"one comes as another goes", {input("d", "Mic")}, {"connected: Mic", "disconnected: Mic"}},
        {"a virtual one comes: an input all the same", {input("d", "Mic"), input("v", "Loopback")},
         {"connected: Mic"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        heard.clear();
        inputs_.deviceList = step.devices;
        inputs_.announceChange();
        // Observers must not run inside the platform's own call; the notice waits for the event
        // loop.
        EXPECT_TRUE(heard.isEmpty()) << "heard inside the platform's call";
        deliverEvents();
        EXPECT_EQ(heard, step.heard);
    }
}

TEST_F(VelkAudioDeviceMgrTest, RemovedObserversHearNothingAndWithoutObserversTheListsStay)
{
    inputs_.deviceList = {input("a", "Mic")};
    VelkAudioDeviceMgr manager(inputs_);
    int kept = 0;
    int removed = 0;
    const auto keptToken = manager.observeDeviceConnected([&] { ++kept; });
    const auto removedToken = manager.observeDeviceConnected([&] { ++removed; });
    // The tokens have to differ even for observers of the same kind, or removing one would remove
    // the other.
    EXPECT_NE(keptToken, removedToken);
    manager.removeObserver(removedToken);

    inputs_.deviceList.append(input("b", "Headset"));
    inputs_.announceChange();
    deliverEvents();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);

    // With the last observer gone, a platform change no longer refreshes the list: the fake now
    // has three devices, and the manager still shows two.
    manager.removeObserver(keptToken);
    inputs_.deviceList.append(input("c", "Interface"));
    inputs_.announceChange();
    deliverEvents();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(manager.deviceNames(), (QStringList{"Mic", "Headset"})) << "refreshed only for the observer";
}

TEST_F(VelkAudioDeviceMgrTest, PermissionIsGrantedLaterOnTheMainThread)
{
    VelkAudioDeviceMgr manager(inputs_);
    EXPECT_TRUE(manager.hasPermission());
    // An optional tells "not answered yet" from "refused", which a plain bool could not.
    std::optional<bool> answer;
    manager.requestPermission([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer) << "answered inside the request";
    // The answer is delivered by the event loop. The callback writes to a local, so the test must
    // not leave before it has come.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST_F(VelkAudioDeviceMgrTest, AManagerLetsGoOfItsInputsChangeHandler)
{
    {
        VelkAudioDeviceMgr manager(inputs_);
        EXPECT_TRUE(inputs_.hasChangeHandler());
    }
    // The destructor has to take the handler back. Otherwise the announcement below would call
    // into a manager that no longer exists.
    EXPECT_FALSE(inputs_.hasChangeHandler());
    inputs_.announceChange();
}

TEST(VelkAudioDeviceMgrShared, ListsTheStandardInputs)
{
    // Nothing is installed in the tests: a machine without inputs.
    VelkAudioDeviceMgr& shared = VelkAudioDeviceMgr::shared();
    // Repeated calls have to give the same object, not an equal one.
    EXPECT_EQ(&shared, &VelkAudioDeviceMgr::shared());
    EXPECT_EQ(&shared.inputs(), &AudioInputs::standard());
    EXPECT_EQ(shared.defaultDeviceName(), QStringLiteral("No Device"));
}

} // namespace
