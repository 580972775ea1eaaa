/*
 * Opens the given number of connections, sends two zero bytes on each and keeps them open.
 * closedCount() goes by each socket's own state.
 */
#include "app/support/StalledSenders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>

StalledSenders::StalledSenders(const QString& socketPath, int count)
{
    for (int i = 0; i < count; ++i) {
        auto sender = std::make_unique<QLocalSocket>();
        sender->connectToServer(socketPath);
        EXPECT_TRUE(sender->waitForConnected(5000)) << i;
        // The length is given because the text starts with a zero byte, which would otherwise end
        // it at once.
        sender->write(QByteArray("\x00\x00", 2));
        sender->flush();
        senders_.push_back(std::move(sender));
        // A listener of this process takes them meanwhile.
        QCoreApplication::processEvents();
    }
}

qsizetype StalledSenders::closedCount() const
{
    return std::count_if(senders_.begin(), senders_.end(),
                         [](const auto& sender) { return sender->state() == QLocalSocket::UnconnectedState; });
}
