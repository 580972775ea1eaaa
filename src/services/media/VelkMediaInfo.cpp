#include "services/media/VelkMediaInfo.h"

#include "core/JsonCoding.h"
#include "core/NumberFormat.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <iterator>

std::optional<VelkStreamInfo> VelkMediaInfo::stream(VelkStreamType type) const
{
    for (const VelkStreamInfo& candidate : streams) {
        if (candidate.type == type)
            return candidate;
    }
    return std::nullopt;
}

bool VelkMediaInfo::hasStream(VelkStreamType type) const
{
    return stream(type).has_value();
}

bool VelkMediaInfo::hasAudio() const
{
    return hasStream(VelkStreamType::audio);
}

bool VelkMediaInfo::hasVideo() const
{
    return hasStream(VelkStreamType::video);
}

bool VelkMediaInfo::hasImage() const
{
    return hasStream(VelkStreamType::image);
}

QString VelkMediaInfo::formattedDuration() const
{
    return formatDuration(format.duration);
}

QString VelkMediaInfo::formattedSize() const
{
    return formatFileSize(format.size);
}

QString VelkMediaInfo::formatDuration(double seconds)
{
    // The thousandths must fit a signed 64-bit count before anything is
    // converted: casting a double outside that range is undefined. 2^63 itself
    // is exactly representable, -2^63 is the smallest count that fits.
    constexpr double limit = 9223372036854775808.0;
    const double thousandths = seconds * 1000.0;
    if (!std::isfinite(seconds) || !std::isfinite(thousandths) || thousandths >= limit || thousandths < -limit)
        return QStringLiteral("0:00:00.00");

    // Both counts truncate toward zero; hundredths are cut, never rounded.
    const qint64 whole = static_cast<qint64>(seconds);
    const qint64 millis = static_cast<qint64>(thousandths);
    const qint64 hours = whole / 3600;
    const qint64 rest = whole % 3600;
    const qint64 minutes = rest / 60;
    const qint64 secs = rest % 60;
    const qint64 hundredths = (millis % 1000) / 10;
    return NumberFormat::integer(hours) + QLatin1Char(':') + NumberFormat::zeroPadded(minutes, 2) + QLatin1Char(':')
        + NumberFormat::zeroPadded(secs, 2) + QLatin1Char('.') + NumberFormat::zeroPadded(hundredths, 2);
}

QString VelkMediaInfo::formatFileSize(qint64 bytes)
{
    // As the desktop's file managers write them: decimal units, one decimal.
    // The unit is the largest whose rounded figure stays below 1000, so
    // 999,960 bytes read "1.0 MB", not "1000.0 kB".
    if (bytes < 1000)
        return bytes == 1 ? QStringLiteral("1 byte") : NumberFormat::integer(bytes) + QStringLiteral(" bytes");
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    constexpr int lastUnit = int(std::size(units)) - 1;
    double value = static_cast<double>(bytes) / 1000.0;
    int unit = 0;
    while (unit < lastUnit && std::round(value * 10.0) >= 10000.0) {
        value /= 1000.0;
        ++unit;
    }
    return NumberFormat::fixed(value, 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString VelkMediaInfo::formatSampleRate(qint64 hz)
{
    // Zero is how a format says "keep the source's rate".
    if (hz <= 0)
        return QStringLiteral("Auto");
    if (hz % 1000 == 0)
        return NumberFormat::integer(hz / 1000) + QStringLiteral(" kHz");
    const double khz = static_cast<double>(hz) / 1000.0;
    if (hz % 100 == 0)
        return NumberFormat::fixed(khz, 1) + QStringLiteral(" kHz");
    if (hz % 10 == 0)
        return NumberFormat::fixed(khz, 2) + QStringLiteral(" kHz");
    return NumberFormat::fixed(khz, 3) + QStringLiteral(" kHz");
}

bool operator==(const VelkMediaInfo& lhs, const VelkMediaInfo& rhs)
{
    return lhs.streams == rhs.streams && lhs.format == rhs.format && lhs.artwork == rhs.artwork;
}

size_t qHash(const VelkMediaInfo& info, size_t seed)
{
    for (const VelkStreamInfo& stream : info.streams)
        seed = qHash(stream, seed);
    seed = qHashMulti(seed, info.streams.size(), info.format, info.artwork.has_value());
    if (info.artwork)
        seed = qHash(*info.artwork, seed);
    return seed;
}

QJsonValue VelkMediaInfo::toJson() const
{
    QJsonArray streamArray;
    for (const VelkStreamInfo& stream : streams)
        streamArray.append(stream.toJson());
    QJsonObject object{
        {QStringLiteral("streams"), streamArray},
        {QStringLiteral("format"), format.toJson()},
    };
    if (artwork)
        object.insert(QStringLiteral("artwork"), Json::base64(*artwork));
    return object;
}

VelkMediaInfo VelkMediaInfo::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    VelkMediaInfo info;
    for (const QJsonValue& element : Json::requireArray(object, QStringLiteral("streams")))
        info.streams.append(VelkStreamInfo::fromJson(element));
    info.format = VelkFormatInfo::fromJson(Json::require(object, QStringLiteral("format")));
    // An absent cover and an explicit null both mean the file has none.
    if (object.contains(QStringLiteral("artwork")) && !object.value(QStringLiteral("artwork")).isNull())
        info.artwork = Json::requireBase64(object, QStringLiteral("artwork"));
    return info;
}
