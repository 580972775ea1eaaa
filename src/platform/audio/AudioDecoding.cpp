/*
 * Finds the decoding library at run time and hands out its table of functions. load() runs
 * loadFrom() over libraryCandidates() once and keeps the outcome; loadFrom() takes the first
 * candidate that passes every check and gathers a reason for each one that fails, so the error
 * text covers them all.
 */
#include "platform/audio/AudioDecoding.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace AudioDecoding {

QStringList libraryCandidates()
{
    // The program's own folder, whoever runs it (the application object may
    // not exist yet).
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return {
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(HALYARD_AUDIO_DECODING_RELATIVE_PATH))),
        QStringLiteral(HALYARD_AUDIO_DECODING_BUILD_PATH),
    };
}

const Functions* loadFrom(const QStringList& candidates, QString* error)
{
    QStringList reasons;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) {
            reasons << QStringLiteral("%1: not found").arg(path);
            continue;
        }
        // Never unloaded: the files and ranges it made run its code.
        QLibrary library(path);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<EntryPoint>(library.resolve(entryPointName));
        if (!entry) {
            reasons << QStringLiteral("%1: no %2 in it").arg(path, QLatin1String(entryPointName));
            continue;
        }
        const Functions* functions = entry();
        // Checked before any function pointer is used, because a table of another version may be
        // laid out differently.
        if (!functions || functions->version != interfaceVersion) {
            reasons << QStringLiteral("%1: made for another version of the program").arg(path);
            continue;
        }
        return functions;
    }
    if (error)
        *error = QStringLiteral("Audio decoding is not available (%1)").arg(reasons.join(QStringLiteral("; ")));
    return nullptr;
}

const Functions* load(QString* error)
{
    struct Loaded
    {
        const Functions* functions = nullptr;
        QString error;
    };
    // A local static is initialised once even when threads race here; the others wait for the
    // result. A failure is kept as well, so a library that turns up later is not tried until the
    // program restarts.
    static const Loaded loaded = [] {
        Loaded result;
        result.functions = loadFrom(libraryCandidates(), &result.error);
        return result;
    }();
    if (!loaded.functions && error)
        *error = loaded.error;
    return loaded.functions;
}

} // namespace AudioDecoding
