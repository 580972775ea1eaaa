#pragma once

#include "platform/audio/AudioEngine.h"
#include "platform/audio/PcmFormat.h"

#include <QString>
#include <QStringList>

#include <memory>

class AudioRingBuffer;

// FFmpeg's decoding for the engine. It lives in a library of its own
// (halyard_audio_decoding), loaded the first time a file is opened: FFmpeg's
// libraries bring about a hundred others with them, and the program's start
// should not wait for them.
namespace AudioDecoding {

// A file opened for decoding (headers only).
class File
{
public:
    virtual ~File() = default;
    virtual const AudioFileInfo& info() const = 0;
};

// One range of a file being decoded into a ring, on a thread of its own, in
// the output format; destroying it stops it. The file and the ring must
// outlive it.
class Range
{
public:
    virtual ~Range() = default;
    // True once the whole range (or all the file had of it) is in the ring.
    virtual bool isFinished() const = 0;
};

// Raised whenever the functions below change, so that a library left over
// from another build is not taken.
constexpr int interfaceVersion = 1;

// What the library offers.
struct Functions
{
    int version;
    // The file, or nothing with the reason in *error when it cannot be read
    // or holds no audio that can be decoded.
    std::unique_ptr<File> (*open)(const QString& filePath, QString* error);
    std::unique_ptr<Range> (*decodeRange)(File& file, AudioRingBuffer& ring, const PcmFormat& output,
                                          qint64 startFrame, qint64 frameCount);
};

// The name of the library's one exported function, which answers its Functions.
constexpr char entryPointName[] = "halyardAudioDecoding";
using EntryPoint = const Functions* (*)();

// Where the library is looked for: beside the program as installed, then
// where the build put it.
QStringList libraryCandidates();

// The first of the candidates that loads and offers this interface; nothing,
// with every candidate's reason in *error, when none does. A library loaded
// stays loaded for the life of the process.
const Functions* loadFrom(const QStringList& candidates, QString* error = nullptr);

// The library of this program, loaded on the first call; later calls answer
// at once, with the same result.
const Functions* load(QString* error = nullptr);

} // namespace AudioDecoding
