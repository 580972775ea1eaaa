#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// How files reach ffmpeg's command line.
namespace FFMpegService {

// A local file as ffmpeg must read it: through the "file:" protocol, so that a
// name beginning with "-" or holding ":" is never taken for an option or for
// another protocol.
QString fileArgument(const QUrl& file);

// Throws PlatformError, naming the file, when it is missing, not a regular
// file or not readable, so the user reads why instead of ffmpeg's banner, and
// as requireContent() when it is empty.
void requireReadableInput(const QUrl& file);

// Throws VelkError::dataIsEmpty, naming the file, for a file of no bytes:
// there is nothing in it for a tool to read, and the tool would say so only
// in its own terms.
void requireContent(const QUrl& file, qint64 size);

// Throws VelkError::dataIsEmpty, naming the input, when a run that ended well
// wrote no audio from it (a file whose audio stream holds no samples): ffmpeg
// counts that as success and leaves a file without sound. Read from the run's
// progress report on standard output (see ProgressReport), which no tag of
// the input can reach.
void requireWrittenAudio(const QByteArray& standardOutput, const QUrl& input);

} // namespace FFMpegService
