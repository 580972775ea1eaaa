#include "core/UuidText.h"

namespace UuidText {

QString toText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QUuid fromText(const QString& text, const QString& key)
{
    // QUuid::fromString() also takes braces and answers the null UUID for
    // rubbish, which is itself a valid identity; so the text must be exactly
    // what the UUID writes back.
    const QUuid uuid = QUuid::fromString(text);
    if (text.size() != 36 || uuid.toString(QUuid::WithoutBraces).compare(text, Qt::CaseInsensitive) != 0)
        throw JsonDecodingError::dataCorrupted(key, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return uuid;
}

} // namespace UuidText
