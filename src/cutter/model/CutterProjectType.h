#pragma once

#include <QMimeType>
#include <QString>

// The type of cutter project files.
namespace CutterProjectType {

// The type's identifier.
extern const QString identifier; // "com.orvane.trimdeck.doc"
// The file extension of project files, without the dot; compared exactly.
extern const QString fileExtension; // "vlkcut"

// The content type registered for the identifier on this system, or the
// generic data type ("application/octet-stream") when the system does not
// know it.
QMimeType contentType();

} // namespace CutterProjectType
