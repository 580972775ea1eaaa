#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

// A quality level: the five named levels and, since a level is only its
// integer, any other value too (which names itself "Unknown" and picks an
// encoder's fallback bitrate).
class AudioQuality
{
public:
    enum Value : int { min = 0, low = 32, medium = 64, high = 96, max = 127 };

    constexpr AudioQuality(Value value = high) : rawValue_(value) {}
    constexpr explicit AudioQuality(int rawValue) : rawValue_(rawValue) {}

    constexpr int rawValue() const { return rawValue_; }
    // "Max", "High", "Medium", "Low", "Min", else "Unknown".
    QString stringValue() const;
    // The five levels, highest first.
    static const QList<AudioQuality>& allCases();

    friend constexpr bool operator==(AudioQuality lhs, AudioQuality rhs) { return lhs.rawValue_ == rhs.rawValue_; }
    friend size_t qHash(AudioQuality quality, size_t seed = 0) { return qHash(quality.rawValue_, seed); }

private:
    int rawValue_;
};
