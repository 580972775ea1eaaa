#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Turns the WAV stream ffmpeg writes to a pipe (one channel of signed 16-bit
// samples at the file's own rate) into waveform values as it comes, holding
// only the values and a few bytes between pieces.
//
// Value k stands for the samples from ceil(k * rate / valuesPerSecond) up to
// the next value's first one: it is the sample of largest magnitude among
// them, divided by 32768, so a tone of any frequency shows at its level. A
// value whose stretch holds no sample (more values a second than samples)
// repeats the one before it. A stream that starts later in the file (a seek)
// gives its first value's index; its first sample is then taken to be that
// value's first.
class WaveformPeaks
{
public:
    // `name` names the file in errors. With `valueCount`, values past that
    // many are not made (the rest of the stream is ignored).
    WaveformPeaks(QString name, qint64 valuesPerSecond, qint64 firstValue = 0,
                  std::optional<qint64> valueCount = std::nullopt);

    // The next bytes of the stream. Throws PlatformError, naming the file,
    // when the stream is not 16-bit mono PCM in WAV.
    void take(const QByteArray& piece);
    // Whether every value asked for is made.
    bool isFull() const;
    // The values, with the last partial one, once the stream has ended.
    // Throws PlatformError when the stream ended within the WAV header.
    QList<float> finish();

private:
    void readHeader();
    void takeSamples(const qint16* samples, qint64 count);
    void endValue();
    qint64 boundaryAfter(qint64 value) const;

    const QString name_;
    const qint64 valuesPerSecond_;
    const qint64 firstValue_;
    const std::optional<qint64> valueCount_;
    QByteArray header_;
    bool inData_ = false;
    char carried_ = 0;
    bool hasCarried_ = false;
    qint64 rate_ = 0;
    // The value being made, and the index of the sample after its last.
    qint64 value_ = 0;
    qint64 valueEnd_ = 0;
    // The index of the next sample in the file.
    qint64 sample_ = 0;
    qint16 highest_ = 0;
    qint16 lowest_ = 0;
    bool hasSample_ = false;
    float last_ = 0;
    QList<float> values_;
};
