#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Writes a file so that it is either wholly replaced or left as it was: the
// bytes go to a temporary file beside it, which takes the file's place only
// once everything is written. A failure at any point (no room, no right to
// write in the folder, an interrupted write) keeps the earlier file byte for
// byte and removes the temporary one.
namespace FileReplacement {

// Puts the bytes onto the open temporary file; answers the count written, or
// -1, as QIODevice::write() does.
using WriteStep = std::function<qint64(QIODevice& device, const QByteArray& bytes)>;

// False, with the reason in *error, when the file could not be replaced.
// `step` stands in for the plain write, so a test can interrupt it.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr, const WriteStep& step = {});

} // namespace FileReplacement
