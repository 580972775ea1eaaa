/*
 * Wraps a document's JSON in an object with one key and unwraps it again on reading, so what
 * envelope() made comes back unchanged from documentValue().
 */
#include "services/documents/VelkProjectBase.h"

#include "core/JsonCoding.h"

#include <QJsonObject>

namespace {
const QString documentKey = QStringLiteral("document");
// Older project files kept the document under this key; it is read, never written.
const QString legacyDocumentKey = QStringLiteral("mixerJob");
} // namespace

VelkProjectBase::VelkProjectBase(QObject* parent)
    : QObject(parent)
{
}

VelkProjectBase::~VelkProjectBase() = default;

QJsonValue VelkProjectBase::envelope(const QJsonValue& document)
{
    return QJsonObject{{documentKey, document}};
}

QJsonValue VelkProjectBase::documentValue(const QJsonValue& envelope)
{
    const QJsonObject object = Json::asObject(envelope);
    // Presence decides, not content: given {"document": null, "mixerJob": {...}}, the null is
    // returned and the older key is not tried.
    if (object.contains(documentKey))
        return object.value(documentKey);
    if (object.contains(legacyDocumentKey))
        return object.value(legacyDocumentKey);
    throw JsonDecodingError::keyNotFound(documentKey);
}
