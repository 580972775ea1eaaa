/*
 * Parses a WAV stream handed over in pieces of any size and reduces its samples to signed peaks.
 * Bytes gather in a buffer until the data chunk is found; the sample rate then fixes the first
 * value and its boundaries, and later bytes go straight to the peak loop. A value is closed when a
 * sample beyond it arrives, so the last one may stay open until the stream has ended and the
 * result is moved out.
 */
#include "services/tools/WaveformPeaks.h"

#include "core/PlatformError.h"

#include <QtEndian>

#include <algorithm>

namespace {

// A header larger than this is not ffmpeg's (it writes well under 100 bytes).
constexpr qsizetype largestHeader = 64 * 1024;
constexpr int pcmFormat = 1;
constexpr int extensibleFormat = 0xFFFE;

} // namespace

WaveformPeaks::WaveformPeaks(QString name, qint64 valuesPerSecond, const WaveformSpan& span)
    : name_(std::move(name))
    , askedPerSecond_(valuesPerSecond)
    , span_(span)
{
}

bool WaveformPeaks::isFull() const
{
    // Stays false for a span without a count, and until the header has been read.
    return valueCount_ && values_.size() >= *valueCount_;
}

void WaveformPeaks::take(const QByteArray& piece)
{
    if (isFull() || piece.isEmpty())
        return;
    qsizetype at = 0;
    if (!inData_) {
        header_ += piece;
        readHeader();
        if (!inData_)
            return;
        // What followed the header is the first samples.
        const QByteArray rest = std::exchange(header_, {});
        // Goes one level deep, as inData_ is now set; an empty rest returns at once.
        take(rest);
        return;
    }
    // A piece may end in the middle of a sample. With a byte carried, a piece of 4 bytes gives one
    // sample from the pair, one from the next two bytes, and carries its last byte.
    if (hasCarried_) {
        const char pair[2] = {carried_, piece[0]};
        const qint16 sample = qFromLittleEndian<qint16>(pair);
        takeSamples(&sample, 1);
        hasCarried_ = false;
        at = 1;
    }
    const qint64 count = (piece.size() - at) / 2;
    if (count > 0) {
        // Copied into aligned storage in slices, read as little-endian.
        constexpr qint64 slice = 8192;
        qint16 samples[slice];
        for (qint64 done = 0; done < count && !isFull(); done += slice) {
            const qint64 now = std::min(slice, count - done);
            qFromLittleEndian<qint16>(piece.constData() + at + 2 * done, now, samples);
            takeSamples(samples, now);
        }
    }
    if ((piece.size() - at) % 2 != 0) {
        carried_ = piece.back();
        hasCarried_ = true;
    }
}

// Parses from the start at each call, since header_ is kept whole until the data chunk turns up.
// Returning without inData_ set means waiting for more bytes.
void WaveformPeaks::readHeader()
{
    const auto notWav = [this](const char* reason) {
        return PlatformError(QStringLiteral("The waveform of the file “%1” couldn’t be read: %2.")
                                 .arg(name_, QString::fromLatin1(reason)));
    };
    if (header_.size() < 12)
        return;
    if (!header_.startsWith("RIFF") || header_.mid(8, 4) != "WAVE")
        throw notWav("ffmpeg wrote no WAV data");
    qsizetype at = 12;
    while (at + 8 <= header_.size()) {
        const QByteArray id = header_.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(header_.constData() + at + 4);
        if (id == "data") {
            if (rate_ <= 0)
                throw notWav("the audio format came after the samples");
            header_.remove(0, at + 8);
            beginSamples();
            return;
        }
        // Chunks are padded to an even length: a body of 5 bytes puts the next chunk 14 bytes on.
        const qsizetype next = at + 8 + qsizetype(size) + qsizetype(size % 2);
        if (id == "fmt ") {
            if (header_.size() < at + 8 + 16)
                return;
            const char* fmt = header_.constData() + at + 8;
            const int format = qFromLittleEndian<quint16>(fmt);
            const int channels = qFromLittleEndian<quint16>(fmt + 2);
            rate_ = qFromLittleEndian<quint32>(fmt + 4);
            const int bits = qFromLittleEndian<quint16>(fmt + 14);
            if ((format != pcmFormat && format != extensibleFormat) || channels != 1 || bits != 16 || rate_ <= 0)
                throw notWav("the samples are not 16-bit mono");
        }
        // Tested before skipping, so a huge claimed size fails at once instead of gathering bytes
        // up to it.
        if (next > largestHeader)
            throw notWav("the WAV header is too large");
        // This may lie past the bytes held; the loop then ends, and a later call gets further.
        at = next;
    }
    if (header_.size() > largestHeader)
        throw notWav("the WAV header is too large");
}

void WaveformPeaks::beginSamples()
{
    inData_ = true;
    valuesPerSecond_ = std::min(askedPerSecond_, rate_);
    value_ = valueIndex(span_.first - span_.lead);
    lead_ = qsizetype(valueIndex(span_.first) - value_);
    // Counted from the lead's first value, because values_ holds the lead too.
    if (span_.count)
        valueCount_ = valueIndex(span_.first + *span_.count) - value_;
    // A stream sought to a time starts at the sample nearest to it, half a
    // sample rounding up, as ffmpeg trims the decoded audio to the time.
    const qint64 seek = span_.startMicroseconds(askedPerSecond_);
    sample_ = seek > 0 ? (seek * rate_ + 500000) / 1000000 : 0;
    // At 44100 samples and 1000 values a second, value 1 owns the samples from 45 on (44.1 rounded
    // up), while a seek to 1000 microseconds starts at sample 44 (44.1 to the nearest), so one
    // sample is left out.
    const qint64 firstOwnSample = (value_ * rate_ + valuesPerSecond_ - 1) / valuesPerSecond_;
    beforeFirstValue_ = std::max<qint64>(0, firstOwnSample - sample_);
    valueEnd_ = boundaryAfter(value_);
}

// With 10000 values asked for and 8000 samples a second, value 15 becomes value 12.
qint64 WaveformPeaks::valueIndex(qint64 askedValue) const
{
    // ceil(askedValue * valuesPerSecond_ / askedPerSecond_), the same value
    // when the stream has samples enough.
    return (askedValue * valuesPerSecond_ + askedPerSecond_ - 1) / askedPerSecond_;
}

// One value's end is the next one's start, so no sample falls between two values or counts in
// both.
qint64 WaveformPeaks::boundaryAfter(qint64 value) const
{
    // The first sample of the next value: ceil((value + 1) * rate / valuesPerSecond).
    return ((value + 1) * rate_ + valuesPerSecond_ - 1) / valuesPerSecond_;
}

void WaveformPeaks::takeSamples(const qint16* samples, qint64 count)
{
    // Samples left out still advance sample_, and leaving them out may take several calls.
    qint64 at = std::min(count, beforeFirstValue_);
    beforeFirstValue_ -= at;
    sample_ += at;
    while (at < count && !isFull()) {
        // The value is closed only now that a sample past it is here. A stream that stops right at
        // the boundary leaves that to finish().
        while (sample_ >= valueEnd_ && !isFull())
            endValue();
        if (isFull())
            return;
        // Runs to the end of the value or of the batch, whichever comes first; highest_ and
        // lowest_ carry an open value over to the next batch.
        const qint64 now = std::min(count - at, valueEnd_ - sample_);
        // A plain pass the compiler turns into vector code. Both start from
        // 0, which never changes which magnitude is largest.
        qint16 high = highest_;
        qint16 low = lowest_;
        for (qint64 i = 0; i < now; ++i) {
            high = std::max(high, samples[at + i]);
            low = std::min(low, samples[at + i]);
        }
        highest_ = high;
        lowest_ = low;
        hasSample_ = true;
        at += now;
        sample_ += now;
    }
}

void WaveformPeaks::endValue()
{
    // A low of -20000 and a high of 15000 give -20000 / 32768, about -0.61; on a tie the positive
    // one is taken. A value that got no samples repeats the one before.
    if (hasSample_) {
        // The larger magnitude, with its sign; -32768 reads -1.
        const int peak = -int(lowest_) > int(highest_) ? lowest_ : highest_;
        last_ = float(peak) / 32768.0f;
    }
    values_.append(last_);
    hasSample_ = false;
    highest_ = 0;
    lowest_ = 0;
    ++value_;
    valueEnd_ = boundaryAfter(value_);
}

WaveformPart WaveformPeaks::finish()
{
    // A stream without a single byte passes this test and gives no values.
    if (!inData_ && !header_.isEmpty())
        throw PlatformError(QStringLiteral("The waveform of the file “%1” couldn’t be read: the audio ended early.")
                                .arg(name_));
    if (hasSample_ && !isFull())
        endValue();
    WaveformPart part;
    // Asked before the values are moved out, since isFull() counts them.
    part.whole = isFull();
    // A stream that ended within its lead has no values of its own; the limit keeps ownCount() at
    // 0 rather than below.
    part.lead = std::min(lead_, values_.size());
    part.values = std::move(values_);
    return part;
}
