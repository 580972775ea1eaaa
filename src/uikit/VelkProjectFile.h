#pragma once

#include "core/PlatformError.h"

#include <QByteArray>
#include <QJsonValue>
#include <QUrl>

class VelkProjectBase;

// A project file on disk: the compact JSON text of the project's envelope,
// UTF-8, keys in no fixed order. Every function throws the failure with a
// text fit to show the user (PlatformError or JsonDecodingError).
namespace VelkProjectFile {

// The file's bytes for a project. A document holding a number JSON cannot
// carry (NaN, infinity) fails here, before anything is written: such a file
// could never be read back.
QByteArray encode(const VelkProjectBase& project);

// Replaces the file at the URL in one step; when anything fails the earlier
// file stays as it was.
void write(const QUrl& url, const QByteArray& bytes);

// The largest project file read: far more than any project made by hand
// holds, and little enough to read into memory.
constexpr qint64 maxFileSize = qint64(64'000'000);

// The whole file read as JSON. A path that is not a regular file (a FIFO, a
// device, a folder) and a file larger than maxFileSize are refused before
// anything is read; a text that is not JSON is refused with the file's name.
// What it holds in memory follows the file's size, not the limit. It may
// block on a slow disk: never on the main thread.
QJsonValue read(const QUrl& url);

// The failure to show for the project file at the URL: its name and why it
// could not be opened.
PlatformError unopenable(const QUrl& url, const QString& reason);

// A project read from the file at the URL by `decode`, which turns the JSON
// into a project and throws what it cannot read; every failure names the file.
template <typename Decode>
auto readProject(const QUrl& url, Decode decode)
{
    const QJsonValue json = read(url);
    try {
        return decode(json);
    } catch (const std::exception& error) {
        throw unopenable(url, localizedDescription(error));
    }
}

} // namespace VelkProjectFile
