#pragma once

#include <QLocalSocket>
#include <QString>

#include <memory>
#include <vector>

// Connections to a local socket that each sent half of a frame's size and
// then stall, as a hung program of the same user leaves them.
class StalledSenders
{
public:
    StalledSenders(const QString& socketPath, int count);

    // How many the other end has closed.
    qsizetype closedCount() const;

private:
    std::vector<std::unique_ptr<QLocalSocket>> senders_;
};
