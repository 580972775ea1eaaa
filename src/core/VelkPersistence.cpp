/*
 * Supports the load and save templates with the parts that do not depend on the value's type. A
 * value is checked as a whole before any text is made from it, and failures end as a line on
 * stdout.
 */
#include "core/VelkPersistence.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VelkPersistence {

namespace {

// Walks arrays and objects down to their leaves, so a single NaN or infinity at any depth refuses
// the whole value. Empty containers, strings, booleans and null pass.
bool hasOnlyFiniteNumbers(const QJsonValue& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& element) { return hasOnlyFiniteNumbers(element); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& member) { return hasOnlyFiniteNumbers(member); });
    }
    return true;
}

} // namespace

QByteArray detail::encodedText(const QJsonValue& value)
{
    if (!hasOnlyFiniteNumbers(value))
        throw PlatformError(QStringLiteral("The data couldn't be written because it isn't in the correct format: a number is not finite."));
    return Json::toText(value);
}

// Called from the catch blocks of load() and save(), which then return their fallback result.
void detail::reportFailure(const char* operation, const QString& typeName, const std::exception& error)
{
    const QString line = QStringLiteral("VelkPersistence.%1(%2) failed: %3\n")
                             .arg(QLatin1String(operation), typeName, localizedDescription(error));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void remove(const QString& key)
{
    KeyValueStore::standard().remove(key);
}

} // namespace VelkPersistence
