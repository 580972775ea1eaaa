/*
 * Words volume figures for display, looks up histogram counts by level, and carries a measure to
 * and from JSON. The histogram's string keys link these: sampleCount() builds one from a level,
 * while the JSON code copies them unchanged.
 */
#include "services/tools/VelkVolumeMeasure.h"

#include "core/JsonCoding.h"
#include "core/NumberFormat.h"

#include <QJsonObject>

#include <cstdlib>

QString VelkVolumeMeasure::rms() const
{
    return QStringLiteral("RMS ") + NumberFormat::fixed(mean, 1) + QStringLiteral(" dB");
}

QString VelkVolumeMeasure::peak() const
{
    return QStringLiteral("Peak ") + NumberFormat::fixed(max, 1) + QStringLiteral(" dB");
}

std::optional<qint64> VelkVolumeMeasure::sampleCount(int level) const
{
    // The key drops the sign, so -3 and 3 both look up "histogram_3db". Widening to qint64 first
    // matters for the lowest int, whose absolute value does not fit an int.
    const QString key = QStringLiteral("histogram_") + NumberFormat::integer(std::abs(qint64(level))) + QStringLiteral("db");
    const auto found = histogram.constFind(key);
    // A level without an entry gives nothing, which keeps it apart from a stored count of 0.
    if (found == histogram.constEnd())
        return std::nullopt;
    return *found;
}

QJsonValue VelkVolumeMeasure::toJson() const
{
    QJsonObject counts;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        counts.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("totalSamples"), totalSamples},
        {QStringLiteral("mean"), Json::finiteNumber(mean)},
        {QStringLiteral("max"), Json::finiteNumber(max)},
        {QStringLiteral("histogram"), counts},
    };
}

VelkVolumeMeasure VelkVolumeMeasure::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    VelkVolumeMeasure measure;
    measure.totalSamples = Json::requireInt64(object, QStringLiteral("totalSamples"));
    measure.mean = float(Json::requireDouble(object, QStringLiteral("mean")));
    measure.max = float(Json::requireDouble(object, QStringLiteral("max")));
    const QJsonObject counts = Json::requireObject(object, QStringLiteral("histogram"));
    // An empty object leaves the histogram empty.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        measure.histogram.insert(it.key(), Json::asInt64(it.value(), QStringLiteral("histogram")));
    return measure;
}

size_t qHash(const VelkVolumeMeasure& measure, size_t seed)
{
    size_t hash = qHashMulti(seed, measure.totalSamples, measure.mean, measure.max);
    // Each step seeds the next, so the order of the entries counts too.
    for (auto it = measure.histogram.cbegin(); it != measure.histogram.cend(); ++it)
        hash = qHashMulti(hash, it.key(), it.value());
    return hash;
}
