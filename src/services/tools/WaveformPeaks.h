#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Which values one stream is read for, counted in values at the rate asked
// for: from `first` on, `count` of them or up to the end of the stream, after
// `lead` values decoded before them (the stream starts at first - lead).
struct WaveformSpan
{
    qint64 first = 0;
    std::optional<qint64> count;
    qint64 lead = 0;

    // Where ffmpeg is asked to start the stream, in whole microseconds for
    // values at that rate: rounded down, so that the start never passes the
    // first sample of the stream's first value.
    qint64 startMicroseconds(qint64 valuesPerSecond) const { return (first - lead) * 1000000 / valuesPerSecond; }
};

// What one stream gave: the lead's values, then those of the span.
struct WaveformPart
{
    QList<float> values;
    // How many of the values are the lead's.
    qsizetype lead = 0;
    // Whether every value the span asks for was made (a span without a count
    // never is).
    bool whole = false;

    // The values of the span itself, without the lead.
    qsizetype ownCount() const { return values.size() - lead; }
};

// Turns the WAV stream ffmpeg writes to a pipe (one channel of signed 16-bit
// samples at the file's own rate) into waveform values as it comes, holding
// only the values and a few bytes between pieces. The stream's sizes are not
// read: on a pipe ffmpeg cannot go back to write them, and the samples run to
// its end.
//
// Value k stands for the samples from ceil(k * rate / valuesPerSecond) up to
// the next value's first one: it is the sample of largest magnitude among
// them, divided by 32768, so a tone of any frequency shows at its level. A
// stream of fewer samples a second than values asked for gives one value a
// sample instead, so that the values never outnumber the decoded samples
// whatever length the file claims; a span's values are then counted at that
// rate too (value k of the asked rate becomes ceil(k * rate /
// valuesPerSecond)). A stream that starts later in the file was sought to its
// span's start time, and ffmpeg then begins at the sample nearest to that
// time, which may lie before the first value's own first sample; the samples
// before it are left out.
class WaveformPeaks
{
public:
    // `name` names the file in errors.
    WaveformPeaks(QString name, qint64 valuesPerSecond, const WaveformSpan& span = {});

    // The next bytes of the stream. Throws PlatformError, naming the file,
    // when the stream is not 16-bit mono PCM in WAV.
    void take(const QByteArray& piece);
    // Whether every value asked for is made.
    bool isFull() const;
    // The values, with the last partial one, once the stream has ended.
    // Throws PlatformError when the stream ended within the WAV header.
    WaveformPart finish();

private:
    void readHeader();
    void beginSamples();
    qint64 valueIndex(qint64 askedValue) const;
    void takeSamples(const qint16* samples, qint64 count);
    void endValue();
    qint64 boundaryAfter(qint64 value) const;

    const QString name_;
    const qint64 askedPerSecond_;
    const WaveformSpan span_;
    // The values made a second: those asked for, or fewer when the stream
    // has fewer samples a second.
    qint64 valuesPerSecond_ = 0;
    // The span in values at valuesPerSecond_, known once the rate is.
    qsizetype lead_ = 0;
    std::optional<qint64> valueCount_;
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
    // How many samples the stream still holds before its first value's own.
    qint64 beforeFirstValue_ = 0;
    qint16 highest_ = 0;
    qint16 lowest_ = 0;
    bool hasSample_ = false;
    float last_ = 0;
    QList<float> values_;
};
