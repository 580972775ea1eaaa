#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The kind of one stream of a media file. `image` is a picture attached to the
// file, such as cover art; it is never counted as video.
class VelkStreamType
{
public:
    enum Value { audio, video, data, image, unknown };

    constexpr VelkStreamType(Value value = unknown) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static std::optional<VelkStreamType> fromRawValue(const QString& rawValue);
    static const QList<VelkStreamType>& allCases();

    friend constexpr bool operator==(VelkStreamType lhs, VelkStreamType rhs) { return lhs.value_ == rhs.value_; }
    friend size_t qHash(VelkStreamType type, size_t seed = 0) { return qHash(type.rawValue(), seed); }

    QJsonValue toJson() const;
    static VelkStreamType fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkStreamType";

private:
    Value value_;
};
