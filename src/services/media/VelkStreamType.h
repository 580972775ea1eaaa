#pragma once

#include "services/media/RawValueEnum.h"

#include <QList>
#include <QString>

// The kind of one stream of a media file. `image` is a picture attached to the
// file, such as cover art; it is never counted as video.
class VelkStreamType : public RawValueEnum<VelkStreamType>
{
public:
    enum Value { audio, video, data, image, unknown };

    constexpr VelkStreamType(Value value = unknown) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<VelkStreamType>& allCases();

    static constexpr const char* typeName = "VelkStreamType";

private:
    Value value_;
};
