#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Shared file operations.
namespace VelkFileUtilities {

// A new file URL in the temporary folder: a random upper-case UUID plus the
// extension. The file is not created.
QUrl tempFileURL(const QString& ext);

// The first name in the folder that nothing occupies yet: "name.ext", then
// "name 1.ext", "name 2.ext", ... Nothing is created or reserved.
QUrl uniqueFileURL(const QUrl& folder, const QString& name, const QString& ext);
// The same, passing over names that the caller counts as taken as well (files
// that runs under way are about to write, say).
QUrl uniqueFileURL(const QUrl& folder, const QString& name, const QString& ext,
                   const std::function<bool(const QUrl&)>& isTaken);

// Whether the file's content type is, or inherits from, the given MIME type.
bool conforms(const QUrl& fileURL, const QString& mimeType);

// A folder of that name in the application data folder, created when missing.
std::optional<QUrl> appSupportDirectory(const QString& name);

// Keeps a bookmark of the URL under the settings key; nothing is stored when no
// bookmark can be made.
void saveURLToDefaults(const QUrl& url, const QString& key);

// The URL bookmarked under the key, with its access started; nothing when
// nothing is stored, the bookmark no longer resolves or access is refused.
std::optional<QUrl> restoreURLFromDefaults(const QString& key);

} // namespace VelkFileUtilities
