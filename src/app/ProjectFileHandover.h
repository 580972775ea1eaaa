#pragma once

#include <QString>

// Files handed to the program from outside: the file manager, the command
// line, a second start. Each is a path or a "file:" URL of this computer (see
// LocalFileArgument). Only cutter projects are taken.
namespace ProjectFileHandover {

// The MIME type under which project files are installed and noted.
extern const QString mimeType; // "application/x-vlkcut"

// The file name's extension ("" when its only dot leads it or it has none).
QString pathExtension(const QString& path);

// Whether the extension is exactly "vlkcut": "A.VLKCUT" is not a project.
bool isProjectFile(const QString& path);

// Why a file handed over is not opened ("not a Halyard project", "not a file
// on this computer", ...); empty for a project that is. A relative path is
// taken from the current folder.
QString refusalReason(const QString& file);

// A project is opened on a later turn of the event loop by the context's
// project controller (which asks about unsaved changes first and does not
// load the file it already has open); answers true. Anything else answers
// false and nothing happens. The desktop's recent documents note a project
// once it has opened (ConverterApp), not here: a file that never opens is
// not offered again.
bool openFile(const QString& file);

// Files handed over together (a later start's, a selection in the file
// manager): the window shows one project, so only the last project among them
// opens, as opening them in turn would end with it after replacing each of
// the others (and asking about each one's changes); the log says so. Answers
// the files that are no project to open, in order.
QStringList openFiles(const QStringList& files);

} // namespace ProjectFileHandover
