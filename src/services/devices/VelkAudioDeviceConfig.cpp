/*
 * Builds the default output format and converts a recording's settings to and from JSON, using the
 * same three keys in both directions.
 */
#include "services/devices/VelkAudioDeviceConfig.h"

#include "core/JsonCoding.h"

#include <QJsonObject>

namespace {

// The stored names differ from the field names.
const QString deviceNameKey = QStringLiteral("inputDeviceName");
const QString formatIndexKey = QStringLiteral("audioFmt");
const QString outputFormatKey = QStringLiteral("recorderParam");

} // namespace

VelkMediaFormat VelkAudioDeviceConfig::defaultOutputFormat()
{
    VelkMediaFormat format;
    format.formatID = VelkFormatID::m4a;
    format.codecID = VelkCodecID::aac_at;
    format.sampleRate = 0;
    format.channelLayout = VelkChannelLayout::auto_;
    format.mode = VelkBitrateMode::CBR;
    // In bits per second. The recorder's audioSettings() passes it on in CBR mode; in other modes
    // it sets a quality instead.
    format.bitrate = 320000;
    return format;
}

QJsonValue VelkAudioDeviceConfig::toJson() const
{
    return QJsonObject{
        {deviceNameKey, selectedDeviceName},
        {formatIndexKey, formatIndex},
        {outputFormatKey, outputFormat.toJson()},
    };
}

VelkAudioDeviceConfig VelkAudioDeviceConfig::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    VelkAudioDeviceConfig config;
    config.selectedDeviceName = Json::requireString(object, deviceNameKey);
    // The index is kept as stored, since the device's format list is not known here. When it fits
    // none of the formats, the recorder captures in the device's active format.
    config.formatIndex = Json::requireInt64(object, formatIndexKey);
    config.outputFormat = VelkMediaFormat::fromJson(Json::require(object, outputFormatKey));
    return config;
}
