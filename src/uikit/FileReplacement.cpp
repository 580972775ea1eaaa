/*
 * Writes through a QSaveFile and commits only when the step reports exactly as many bytes as it
 * was given. A failed open, a short count, -1 or a failed commit all take the same way out at the
 * end.
 */
#include "uikit/FileReplacement.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace FileReplacement {

bool write(const QString& path, const QByteArray& bytes, QString* error, const WriteStep& step)
{
    QSaveFile file(path);
    // Never fall back to writing in place: that is what loses the earlier file.
    file.setDirectWriteFallback(false);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const qint64 count = step ? step(file, bytes) : file.write(bytes);
        written = count == bytes.size();
    }
    if (written && file.commit())
        return true;
    if (error) {
        *error = file.errorString();
        // A step that stops short may set no error on the device, so the text can be empty or
        // generic.
        if (error->isEmpty() || error->compare(QStringLiteral("Unknown error"), Qt::CaseInsensitive) == 0)
            *error = QCoreApplication::translate("FileReplacement", "Not all of the data could be written.");
    }
    file.cancelWriting();
    return false;
}

} // namespace FileReplacement
