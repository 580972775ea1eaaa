#include "app/InstanceRole.h"

#include "app/InstanceSocketFolder.h"

namespace {

QString whyNotHandedOver(InstanceChannel::HandOver outcome, const QString& serverName)
{
    using HandOver = InstanceChannel::HandOver;
    const int seconds = InstanceChannel::handOverTimeoutMs / 1000;
    switch (outcome) {
    case HandOver::otherUser:
        return QStringLiteral("another user's program listens on %1; nothing was handed to it").arg(serverName);
    case HandOver::full:
        return QStringLiteral("the running instance on %1 had no place for a hand-over in %2 s").arg(serverName).arg(seconds);
    case HandOver::noAnswer:
        return QStringLiteral("the running instance on %1 did not answer in %2 s").arg(serverName).arg(seconds);
    case HandOver::tooLarge:
        return QStringLiteral("the files named are too many to hand over");
    case HandOver::nobodyListens:
    case HandOver::taken:
        break;
    }
    return QStringLiteral("nobody listens on %1 and it could not be listened on").arg(serverName);
}

} // namespace

InstanceRole InstanceRole::take(const QStringList& projects)
{
    const InstanceSocketFolder::Choice place = InstanceSocketFolder::forThisUser();
    if (place.folder.isEmpty())
        return {false, nullptr, QStringLiteral("no folder of this user's alone for the instance socket: ") + place.refusal};
    const QString serverName = InstanceChannel::serverNameIn(place.folder);
    InstanceChannel::HandOver handed = InstanceChannel::handOver(serverName, projects);
    if (handed == InstanceChannel::HandOver::nobodyListens) {
        auto channel = std::make_unique<InstanceChannel>(serverName);
        if (channel->listen())
            return {false, std::move(channel), {}};
        // Two starts at the same moment: the one that lost the socket hands over.
        handed = InstanceChannel::handOver(serverName, projects);
    }
    if (handed == InstanceChannel::HandOver::taken)
        return {true, nullptr, {}};
    return {false, nullptr, whyNotHandedOver(handed, serverName)};
}
