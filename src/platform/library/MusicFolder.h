#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The folder that holds the user's music: the system's music location
// (QStandardPaths::MusicLocation, usually ~/Music), or an override.
namespace MusicFolder {

// The folder, whether or not it exists; nothing when the system names none.
std::optional<QString> location();

// Points the music folder elsewhere (tests use a temporary folder); nothing
// restores the system's folder.
void setOverride(const std::optional<QString>& path);

// Why the folder cannot be read as a library, as the user reads it; nothing
// when it can.
std::optional<QString> unavailableReason(const std::optional<QString>& folder);

// What the file manager should show a user who wants to give the program its
// music: the music folder when it exists, else the home folder.
QUrl placeToOpen();

} // namespace MusicFolder
