#pragma once

#include <QString>

// Files handed to the program from outside: the file manager, the command
// line, a second start. Only cutter projects are taken.
namespace ProjectFileHandover {

// The MIME type under which project files are installed and noted.
extern const QString mimeType; // "application/x-vlkcut"

// The file name's extension ("" when its only dot leads it or it has none).
QString pathExtension(const QString& path);

// Whether the extension is exactly "vlkcut": "A.VLKCUT" is not a project.
bool isProjectFile(const QString& path);

// A project file is opened on a later turn of the event loop by the context's
// project controller (which asks about unsaved changes first and does not
// load the file it already has open) and noted at once among the desktop's
// recent documents; answers true. Anything else answers false and nothing
// happens. A relative path is taken from the current folder.
bool openFile(const QString& path);

} // namespace ProjectFileHandover
