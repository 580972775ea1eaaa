#pragma once

#include "core/JsonCoding.h"

#include <QString>
#include <QUuid>

// Identities as text: the 8-4-4-4-12 hexadecimal form without braces, written
// in upper case; reading accepts either case but nothing else (no braces, no
// other layout).
namespace UuidText {

QString toText(const QUuid& uuid);
// Throws JsonDecodingError (dataCorrupted under the key) for any other text.
QUuid fromText(const QString& text, const QString& key = {});

} // namespace UuidText

template <>
struct JsonCoding<QUuid>
{
    static QJsonValue encode(const QUuid& value) { return UuidText::toText(value); }
    static QUuid decode(const QJsonValue& json) { return UuidText::fromText(Json::asString(json)); }
    static QString typeName() { return QStringLiteral("UUID"); }
};
