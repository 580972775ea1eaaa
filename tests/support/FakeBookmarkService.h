#pragma once

#include "platform/BookmarkService.h"

#include <QList>

// A bookmark service for tests whose answers are set by the test. Its data is
// "fake-bookmark|" + serial number + "|" + URL text, so each made bookmark
// differs from the one before and a refresh can be seen in the stored bytes.
class FakeBookmarkService final : public BookmarkService
{
public:
    std::optional<QByteArray> makeBookmarkData(const QUrl& url, Options options, QString* error = nullptr) override;
    std::optional<Resolved> resolveBookmarkData(const QByteArray& data, Options options, QString* error = nullptr) override;
    bool startAccessing(const QUrl& url) override;
    void stopAccessing(const QUrl& url) override;

    // Data this service resolves to the URL, made without counting as a call.
    static QByteArray dataFor(const QUrl& url);

    // The script.
    bool failMaking = false;
    bool failResolvingWithScope = false;
    bool failResolvingWithoutScope = false;
    bool reportStale = false;
    bool refuseAccess = false;
    QString errorDescription = QStringLiteral("The bookmark data is damaged.");

    // What was asked.
    int makeCount = 0;
    int resolveCount = 0;
    int startAccessCount = 0;
    int stopAccessCount = 0;
    QList<Options> resolveOptions;

private:
    int serial_ = 0;
};
