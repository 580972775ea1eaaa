#include "services/tools/WaveformPeaks.h"

#include "core/PlatformError.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <vector>

namespace {

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray samplesData(const std::vector<qint16>& samples)
{
    QByteArray data;
    for (const qint16 sample : samples)
        data += u16(quint16(sample));
    return data;
}

QByteArray fmtChunk(quint32 rate, quint16 channels = 1, quint16 bits = 16)
{
    return "fmt " + u32(16) + u16(1) + u16(channels) + u32(rate) + u32(rate * channels * bits / 8)
        + u16(channels * bits / 8) + u16(bits);
}

constexpr quint32 unknownSize = 0xFFFFFFFF;

// The WAV stream ffmpeg writes to a pipe: sizes it cannot know are left at
// their largest, and a chunk of its own may come before the samples.
QByteArray wavStream(const std::vector<qint16>& samples, quint32 rate, quint16 channels = 1, quint16 bits = 16,
                     bool listChunk = false)
{
    QByteArray stream = "RIFF" + u32(unknownSize) + "WAVE" + fmtChunk(rate, channels, bits);
    if (listChunk)
        stream += "LIST" + u32(5) + QByteArray("INFOx") + QByteArray(1, '\0');
    return stream + "data" + u32(unknownSize) + samplesData(samples);
}

WaveformPart partOf(const QByteArray& stream, qint64 valuesPerSecond, const WaveformSpan& span,
                    qsizetype pieceSize = 0)
{
    WaveformPeaks peaks(QStringLiteral("song.mp3"), valuesPerSecond, span);
    const qsizetype step = pieceSize > 0 ? pieceSize : stream.size();
    for (qsizetype at = 0; at < stream.size(); at += step)
        peaks.take(stream.mid(at, step));
    return peaks.finish();
}

QList<float> peaksOf(const QByteArray& stream, qint64 valuesPerSecond, qint64 firstValue = 0,
                     std::optional<qint64> count = std::nullopt, qsizetype pieceSize = 0)
{
    return partOf(stream, valuesPerSecond, {firstValue, count, 0}, pieceSize).values;
}

TEST(WaveformPeaks, EachValueIsTheLargestMagnitudeOfItsShareWithItsSign)
{
    struct Case
    {
        const char* name;
        std::vector<qint16> samples;
        quint32 rate;
        qint64 valuesPerSecond;
        qint64 firstValue;
        std::optional<qint64> count;
        QList<float> expected;
    };
    const Case cases[] = {
        {"one sample a value scales by 32768", {-32768, 0, 16384, 32767}, 4, 4, 0, {},
         {-1.0f, 0.0f, 0.5f, 0.999969482421875f}},
        {"the peak keeps its sign", {100, -300, 200, 50, 16, -8, 4, 2}, 4, 1, 0, {}, {-300 / 32768.0f, 16 / 32768.0f}},
        // 7 samples a second at 2 values a second: values start at samples 0, 4, 7, 11.
        {"shares of a rate that is no multiple", {1, 2, 3, 4, 5, 6, 7, -8, 9, 10, 11, 12}, 7, 2, 0, {},
         {4 / 32768.0f, 7 / 32768.0f, 11 / 32768.0f, 12 / 32768.0f}},
        {"a stretch that starts later begins at its first value's share", {-8, 9, 10, 11, 12}, 7, 2, 2, {},
         {11 / 32768.0f, 12 / 32768.0f}},
        {"a stretch ends after its count", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, 2, 0, 2, {4 / 32768.0f, 7 / 32768.0f}},
        {"a last share in part", {5, 1, 1, 1, 1, 3}, 4, 1, 0, {}, {5 / 32768.0f, 3 / 32768.0f}},
        {"nothing to read", {}, 44100, 1200, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stream = wavStream(c.samples, c.rate);
        EXPECT_EQ(peaksOf(stream, c.valuesPerSecond, c.firstValue, c.count), c.expected);
        // Pieces of any size, cut inside the header and inside samples.
        for (const qsizetype piece : {1, 3, 7}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(peaksOf(stream, c.valuesPerSecond, c.firstValue, c.count, piece), c.expected);
        }
    }
    EXPECT_EQ(peaksOf(wavStream({7, -9}, 2, 1, 16, true), 1), QList<float>{-9 / 32768.0f});
}

// ffmpeg cannot go back on a pipe to write the sizes of what it wrote: the
// stream's sizes are no guide, and its samples run to its end.
TEST(WaveformPeaks, AStreamedWavIsReadToItsEndWhateverItsSizesSay)
{
    const std::vector<qint16> samples{1, -2, 3, -4, 5, -6, 7, -8};
    const QByteArray data = samplesData(samples);
    const QByteArray format = fmtChunk(4);
    struct Case
    {
        const char* name;
        QByteArray stream;
    };
    const Case cases[] = {
        {"sizes unknown", "RIFF" + u32(unknownSize) + "WAVE" + format + "data" + u32(unknownSize) + data},
        {"sizes left at 0", "RIFF" + u32(0) + "WAVE" + format + "data" + u32(0) + data},
        {"a data size shorter than the samples", "RIFF" + u32(40) + "WAVE" + format + "data" + u32(4) + data},
        {"a data size longer than the samples", "RIFF" + u32(unknownSize) + "WAVE" + format + "data" + u32(4000) + data},
        {"a chunk of odd size, padded, before the samples",
         "RIFF" + u32(unknownSize) + "WAVE" + format + "LIST" + u32(7) + "INFOabc" + QByteArray(1, '\0') + "data"
             + u32(unknownSize) + data},
    };
    const QList<float> expected{-2 / 32768.0f, -4 / 32768.0f, -6 / 32768.0f, -8 / 32768.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : {0, 1, 5}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(peaksOf(c.stream, 2, 0, std::nullopt, piece), expected);
        }
    }
}

// A stretch's values: its lead's first, counted apart, and whether it holds
// all it asked for. Audio of fewer samples a second than values asked for
// gives a value a sample, and the stretch is counted in those.
TEST(WaveformPeaks, AStretchGivesItsLeadAndItsValuesAtTheRateItsAudioAllows)
{
    const auto values = [](const std::vector<qint16>& samples) {
        QList<float> list;
        for (const qint16 sample : samples)
            list.append(float(sample) / 32768.0f);
        return list;
    };
    struct Case
    {
        const char* name;
        std::vector<qint16> samples;
        quint32 rate;
        qint64 valuesPerSecond;
        WaveformSpan span;
        QList<float> expected;
        qsizetype lead;
        bool whole;
    };
    const Case cases[] = {
        // From value 1: samples 2 and 3 make value 1, the lead.
        {"a lead before the stretch", {1, 2, 3, 4, 5, 6, 7, 8}, 4, 2, {2, 2, 1}, values({2, 4, 6}), 1, true},
        {"a stretch that ends early", {1, 2, 3}, 4, 2, {2, 2, 1}, values({2, 3}), 1, false},
        {"the last stretch, to the end", {1, 2, 3, 4, 5}, 4, 2, {2, std::nullopt, 1}, values({2, 4, 5}), 1, false},
        {"one value a sample at 1 Hz", {100, -200, 300}, 1, 1200, {}, values({100, -200, 300}), 0, false},
        // Asked values 2 to 7 at 4 a second are samples 1 to 3 at 2 a second.
        {"a stretch at a rate below the values'", {10, -20, 30, 40, 50}, 2, 4, {4, 4, 2}, values({10, -20, 30}), 1,
         true},
        {"a lead shorter than a sample", {10, -20, 30}, 1, 1200, {1200, 1200, 300}, values({10}), 0, true},
        // Values of 4/3 samples: value 1 begins at sample 2, yet the seek to
        // its time (333,333 us) starts at sample 1, the nearest.
        {"a seek that starts on the sample before the value's first", {10, 20, 30, 40, 50}, 4, 3, {1, 3, 0},
         values({20, 30, 50}), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : {0, 3}) {
            SCOPED_TRACE(piece);
            const WaveformPart part = partOf(wavStream(c.samples, c.rate), c.valuesPerSecond, c.span, piece);
            EXPECT_EQ(part.values, c.expected);
            EXPECT_EQ(part.lead, c.lead);
            EXPECT_EQ(part.whole, c.whole);
        }
    }
}

TEST(WaveformPeaks, AStreamThatIsNotMono16BitWavIsAClearError)
{
    struct Case
    {
        const char* name;
        QByteArray stream;
        QString reason;
    };
    const Case cases[] = {
        {"not WAV", QByteArray("ID3\x04 and the rest of an MP3 file"), "ffmpeg wrote no WAV data"},
        {"two channels", wavStream({1, 2}, 44100, 2), "the samples are not 16-bit mono"},
        {"32-bit samples", wavStream({1, 2}, 44100, 1, 32), "the samples are not 16-bit mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            peaksOf(c.stream, 1200);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.localizedDescription(),
                      QStringLiteral("The waveform of the file “song.mp3” couldn’t be read: %1.").arg(c.reason));
        }
    }
    WaveformPeaks cut(QStringLiteral("song.mp3"), 1200);
    cut.take(wavStream({}, 44100).left(20));
    EXPECT_THROW(cut.finish(), PlatformError);
}

} // namespace
