/*
 * Builds bookmarks as plain text and parses them back, with failures, staleness and refusals taken
 * from the public fields. Each overridden call is counted before its outcome is decided, so failed
 * calls count too.
 */
#include "support/FakeBookmarkService.h"

namespace {
const QByteArray prefix = QByteArrayLiteral("fake-bookmark|");
}

QByteArray FakeBookmarkService::dataFor(const QUrl& url)
{
    // Serial 0 marks data made here, since makeBookmarkData() increments before use and starts at
    // 1.
    return prefix + "0|" + url.toString(QUrl::FullyEncoded).toUtf8();
}

std::optional<QByteArray> FakeBookmarkService::makeBookmarkData(const QUrl& url, Options, QString* error)
{
    ++makeCount;
    if (failMaking) {
        if (error)
            *error = errorDescription;
        return std::nullopt;
    }
    return prefix + QByteArray::number(++serial_) + '|' + url.toString(QUrl::FullyEncoded).toUtf8();
}

std::optional<BookmarkService::Resolved> FakeBookmarkService::resolveBookmarkData(const QByteArray& data, Options options,
                                                                                  QString* error)
{
    ++resolveCount;
    resolveOptions.append(options);
    const bool scripted = options == Options::withSecurityScope ? failResolvingWithScope : failResolvingWithoutScope;
    const qsizetype separator = data.indexOf('|', prefix.size());
    if (scripted || !data.startsWith(prefix) || separator < 0) {
        if (error)
            *error = errorDescription;
        return std::nullopt;
    }
    return Resolved{QUrl(QString::fromUtf8(data.mid(separator + 1))), reportStale};
}

bool FakeBookmarkService::startAccessing(const QUrl&)
{
    ++startAccessCount;
    return !refuseAccess;
}

void FakeBookmarkService::stopAccessing(const QUrl&)
{
    ++stopAccessCount;
}
