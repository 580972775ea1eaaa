// The one function the decoding library exports: the engine finds it by name
// once it has loaded the library.
#include "platform/audio/AudioDecoding.h"
#include "platform/audio/decoding/AudioRangeDecoder.h"
#include "platform/audio/decoding/AudioSourceFile.h"

#include <QtGlobal>

namespace {

// Owns an opened file behind the interface's File type. source gives decodeRange the
// AudioSourceFile, which the interface itself does not offer.
class OpenedFile final : public AudioDecoding::File
{
public:
    explicit OpenedFile(std::unique_ptr<AudioSourceFile> file)
        : file_(std::move(file))
    {
    }

    const AudioFileInfo& info() const override { return file_->info(); }
    AudioSourceFile& source() { return *file_; }

private:
    std::unique_ptr<AudioSourceFile> file_;
};

// Decoding lasts as long as this object: constructing decoder_ starts its thread, and destroying
// it stops and joins that thread. The file and the ring are held by reference, so both must
// outlive the range.
class DecodingRange final : public AudioDecoding::Range
{
public:
    DecodingRange(AudioSourceFile& file, AudioRingBuffer& ring, const PcmFormat& output, qint64 startFrame,
                  qint64 frameCount)
        : decoder_(file, ring, output, startFrame, frameCount)
    {
    }

    // Reads an atomic flag that the decoding thread sets after it has ended the ring's writing, so
    // asking does not wait for the thread.
    bool isFinished() const override { return decoder_.isFinished(); }

private:
    AudioRangeDecoder decoder_;
};

std::unique_ptr<AudioDecoding::File> openFile(const QString& filePath, QString* error)
{
    std::unique_ptr<AudioSourceFile> file = AudioSourceFile::open(filePath, error);
    if (!file)
        return nullptr;
    return std::make_unique<OpenedFile>(std::move(file));
}

std::unique_ptr<AudioDecoding::Range> decodeRange(AudioDecoding::File& file, AudioRingBuffer& ring,
                                                  const PcmFormat& output, qint64 startFrame, qint64 frameCount)
{
    // Every file handed in was made by openFile above.
    return std::make_unique<DecodingRange>(static_cast<OpenedFile&>(file).source(), ring, output, startFrame,
                                           frameCount);
}

} // namespace

// C linkage keeps the exported name unmangled, which a lookup by name relies on. The table is
// static, so the pointer holds for as long as the library stays loaded.
extern "C" Q_DECL_EXPORT const AudioDecoding::Functions* halyardAudioDecoding()
{
    static const AudioDecoding::Functions functions{AudioDecoding::interfaceVersion, &openFile, &decodeRange};
    return &functions;
}
