/*
 * Keeps a filtered copy of the platform's audio inputs and turns its bare change signal into
 * connect and disconnect events. A change goes through inputsChanged(), which compares the current
 * ids with knownIds_ and queues one notify() per difference; notify() then refreshes the lists
 * before it calls a handler, so the handler reads current data. knownIds_ covers the unfiltered
 * inputs while devices_ and deviceNames_ hold the filtered ones, so a virtual input raises events
 * too although it is not listed.
 */
#include "services/devices/VelkAudioDeviceMgr.h"

#include "core/VelkLogger.h"

#include <QPointer>

#include <algorithm>

namespace {

QByteArrayList idsOf(const QList<AudioInputDevice>& devices)
{
    QByteArrayList ids;
    for (const AudioInputDevice& device : devices)
        ids.append(device.id);
    return ids;
}

} // namespace

VelkAudioDeviceMgr& VelkAudioDeviceMgr::shared()
{
    // The manager is not deleted, so its destructor, which calls into the inputs, does not run
    // during static destruction at exit.
    static VelkAudioDeviceMgr* const manager = new VelkAudioDeviceMgr(AudioInputs::standard());
    return *manager;
}

VelkAudioDeviceMgr::VelkAudioDeviceMgr(AudioInputs& inputs, QObject* parent)
    : QObject(parent)
    , inputs_(inputs)
{
    // Inputs present at the start count as known and raise no connect event later.
    knownIds_ = idsOf(inputs_.devices());
    inputs_.setDevicesChangedHandler([this] { inputsChanged(); });
    refresh();
}

VelkAudioDeviceMgr::~VelkAudioDeviceMgr()
{
    // The handler captures this, so it must be gone before the manager is.
    inputs_.setDevicesChangedHandler({});
}

std::optional<AudioInputDevice> VelkAudioDeviceMgr::device(const QString& name) const
{
    for (const AudioInputDevice& device : devices_) {
        if (device.localizedName == name)
            return device;
    }
    return std::nullopt;
}

std::optional<AudioInputDevice> VelkAudioDeviceMgr::defaultDevice() const
{
    if (const std::optional<AudioInputDevice> platformDefault = inputs_.defaultDevice()) {
        // Matched by name against the filtered list: a virtual platform default is not found
        // there, and the first listed input takes its place.
        if (std::optional<AudioInputDevice> listed = device(platformDefault->localizedName))
            return listed;
    }
    if (devices_.isEmpty())
        return std::nullopt;
    return devices_.first();
}

QString VelkAudioDeviceMgr::defaultDeviceName() const
{
    const std::optional<AudioInputDevice> device = defaultDevice();
    return device ? device->localizedName : noDeviceName();
}

void VelkAudioDeviceMgr::refresh()
{
    QList<AudioInputDevice> kept;
    for (const AudioInputDevice& device : inputs_.devices()) {
        if (!isVirtual(device))
            kept.append(device);
    }
    // Both lists are rewritten together, so the same index means the same input in each.
    devices_ = kept;
    deviceNames_.clear();
    for (const AudioInputDevice& device : devices_)
        deviceNames_.append(device.localizedName);
}

bool VelkAudioDeviceMgr::hasPermission() const
{
    // Linux desktops grant every program its audio inputs; there is nothing to ask.
    return true;
}

void VelkAudioDeviceMgr::requestPermission(std::function<void(bool granted)> completion)
{
    // Queued, so the caller returns before the completion runs. Qt drops the call if the manager
    // is destroyed first.
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion)] {
            if (completion)
                completion(true);
        },
        Qt::QueuedConnection);
}

VelkAudioDeviceMgr::ObserverToken VelkAudioDeviceMgr::observeDeviceConnected(std::function<void()> handler)
{
    return addObserver(Change::connected, std::move(handler));
}

VelkAudioDeviceMgr::ObserverToken VelkAudioDeviceMgr::observeDeviceDisconnected(std::function<void()> handler)
{
    return addObserver(Change::disconnected, std::move(handler));
}

void VelkAudioDeviceMgr::removeObserver(ObserverToken token)
{
    observers_.removeIf([token](const Observer& observer) { return observer.token == token; });
}

VelkAudioDeviceMgr::ObserverToken VelkAudioDeviceMgr::addObserver(Change change, std::function<void()> handler)
{
    // Tokens count up and are not reused, so removing an old token cannot hit a newer
    // registration.
    const ObserverToken token = nextToken_++;
    observers_.append({token, change, std::move(handler)});
    return token;
}

void VelkAudioDeviceMgr::inputsChanged()
{
    // The platform only says that something changed; which inputs came and
    // went is read from their ids. A change of the default alone is no event.
    const QByteArrayList now = idsOf(inputs_.devices());
    qsizetype connected = 0;
    qsizetype disconnected = 0;
    // With A and B known and B and C present now, C counts as connected and A as disconnected. An
    // unchanged list gives 0 for both and posts nothing.
    for (const QByteArray& id : now)
        connected += knownIds_.contains(id) ? 0 : 1;
    for (const QByteArray& id : knownIds_)
        disconnected += now.contains(id) ? 0 : 1;
    knownIds_ = now;

    // One event per input, delivered from the event loop like any other
    // notification, so that a handler never runs inside the platform's call.
    const QPointer<VelkAudioDeviceMgr> self(this);
    const auto post = [self](Change change, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            QMetaObject::invokeMethod(
                self, [self, change] {
                    if (self)
                        self->notify(change);
                },
                Qt::QueuedConnection);
        }
    };
    post(Change::connected, connected);
    post(Change::disconnected, disconnected);
}

void VelkAudioDeviceMgr::notify(Change change)
{
    // A handler may add or remove registrations; those made before the event
    // hear of it, unless they are removed first.
    QList<ObserverToken> tokens;
    for (const Observer& observer : observers_) {
        if (observer.change == change)
            tokens.append(observer.token);
    }
    for (const ObserverToken token : tokens) {
        const auto found = std::find_if(observers_.cbegin(), observers_.cend(),
                                        [token](const Observer& observer) { return observer.token == token; });
        if (found == observers_.cend())
            continue;
        // A copy, because the handler may remove its own registration or add others, which would
        // destroy or move the stored function while it runs.
        const std::function<void()> handler = found->handler;
        refresh();
        if (handler)
            handler();
    }
}

bool VelkAudioDeviceMgr::isVirtual(const AudioInputDevice& device)
{
    const QString name = device.localizedName.toLower();
    const QString model = device.modelID.toLower();
    for (const QString& word : virtualDeviceWords()) {
        // "USB Loopback" becomes "usb loopback" and matches "loop".
        if (name.contains(word) || model.contains(word)) {
            VelkLogger::shared().info(QStringLiteral("Filtered virtual device: ") + device.localizedName);
            return true;
        }
    }
    return false;
}

const QStringList& VelkAudioDeviceMgr::virtualDeviceWords()
{
    // Words must be in lower case: isVirtual() lowers the device's name and model but not these.
    static const QStringList words{QStringLiteral("virtual"), QStringLiteral("virt"), QStringLiteral("loop"),
                                   QStringLiteral("blackhole"), QStringLiteral("soundflower")};
    return words;
}
