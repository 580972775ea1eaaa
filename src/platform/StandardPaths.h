#pragma once

#include <QString>

#include <optional>

// Where the program keeps its own files.
namespace StandardPaths {

// The per-user application data folder (QStandardPaths::AppDataLocation), or
// the override when one is set. Nothing when the system reports no such folder.
std::optional<QString> applicationSupportDirectory();

// Points the application data folder elsewhere (tests use a temporary folder);
// nothing restores the system's folder.
void setApplicationSupportOverride(const std::optional<QString>& path);

// The folder for temporary files: TMPDIR when it names a folder that can be
// written to, else the system's own, /tmp. Never empty or relative.
QString temporaryDirectory();

} // namespace StandardPaths
