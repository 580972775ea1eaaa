/*
 * Checks how the audio decoding library is found and loaded at run time, and that its function
 * table can open and decode a real file. One test uses the built library on a tone made by ffmpeg.
 * The others pass explicit candidate lists, to see that failures are all reported and that a bad
 * candidate does not stop the search.
 */
#include "platform/audio/AudioDecoding.h"
#include "platform/audio/AudioRingBuffer.h"

#include "support/MediaFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace {

using halyard::test::waitUntil;

// The file of the shared library that holds Qt's own qVersion().
QString qtCoreLibrary()
{
    Dl_info info{};
    // dladdr returns 0 when it finds no library for the address; the empty string then fails the
    // caller's assertion.
    if (dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

TEST(AudioDecoding, TheBuiltLibraryDecodesARealFile)
{
    if (!halyard::test::hasFfmpeg())
        GTEST_SKIP() << "ffmpeg is needed on PATH to make the test file";
    halyard::test::MediaFixtureFolder files(QHash<QString, QStringList>{
        {"tone.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=1"}}});

    QString error;
    const AudioDecoding::Functions* decoding = AudioDecoding::load(&error);
    ASSERT_NE(decoding, nullptr) << error.toStdString();
    // A second load must give the same table as the first.
    EXPECT_EQ(AudioDecoding::load(), decoding);

    std::unique_ptr<AudioDecoding::File> file = decoding->open(files.path("tone.wav"), &error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_EQ(file->info().sampleRate, 8000);
    // One second at 8000 samples a second.
    EXPECT_EQ(file->info().lengthFrames, 8000);

    PcmFormat output;
    output.sampleRate = 8000;
    output.channelCount = 1;
    // The 64,000 bytes leave room for 16 bytes in each of the 4000 frames, so the decoder can
    // finish although nothing reads the ring meanwhile.
    AudioRingBuffer ring(8000 * 4 * 2);
    // Asks for 4000 frames from frame 2000. The range works on the file and the ring, so it is
    // declared after both and destroyed before them.
    std::unique_ptr<AudioDecoding::Range> range = decoding->decodeRange(*file, ring, output, 2000, 4000);
    EXPECT_TRUE(waitUntil([&] { return range->isFinished(); }));
    EXPECT_EQ(ring.size(), qsizetype(4000 * output.bytesPerFrame()));
}

TEST(AudioDecoding, WhenNoCandidateLoadsEveryReasonIsGiven)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.so"));
    const QString notALibrary = folder.filePath(QStringLiteral("words.so"));
    QFile words(notALibrary);
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("These are words, not code.\n");
    words.close();
    // A genuine shared library, but not a decoding one, so it fails for another reason than the
    // missing file and the text file do.
    const QString otherLibrary = qtCoreLibrary();
    ASSERT_FALSE(otherLibrary.isEmpty());

    QString error;
    EXPECT_EQ(AudioDecoding::loadFrom({missing, notALibrary, otherLibrary}, &error), nullptr);

    EXPECT_TRUE(error.startsWith(QStringLiteral("Audio decoding is not available"))) << error.toStdString();
    for (const QString& path : {missing, notALibrary, otherLibrary})
        EXPECT_TRUE(error.contains(path)) << path.toStdString() << " in " << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("halyardAudioDecoding"))) << error.toStdString();
}

TEST(AudioDecoding, TheFirstCandidateThatLoadsIsTaken)
{
    QString error;
    // The first path does not exist, so a table can only come from the second candidate.
    const AudioDecoding::Functions* built =
        AudioDecoding::loadFrom({QStringLiteral("/nonexistent/libhalyard_audio_decoding.so"),
                                 AudioDecoding::libraryCandidates().last()},
                                &error);
    ASSERT_NE(built, nullptr) << error.toStdString();
    EXPECT_EQ(built->version, AudioDecoding::interfaceVersion);
}

} // namespace
