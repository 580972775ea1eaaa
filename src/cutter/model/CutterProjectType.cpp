/*
 * Looks the project files' identifier up as a MIME type name; Qt answers an unknown name with an
 * invalid type, which triggers the fallback.
 */
#include "cutter/model/CutterProjectType.h"

#include <QMimeDatabase>

namespace CutterProjectType {

const QString identifier = QStringLiteral("com.orvane.trimdeck.doc");
const QString fileExtension = QStringLiteral("vlkcut");

QMimeType contentType()
{
    const QMimeDatabase database;
    const QMimeType registered = database.mimeTypeForName(identifier);
    return registered.isValid() ? registered : database.mimeTypeForName(QStringLiteral("application/octet-stream"));
}

} // namespace CutterProjectType
