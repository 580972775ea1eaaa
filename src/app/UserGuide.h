#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The user guide that the Help menu opens: the address the build was given
// (HALYARD_USER_GUIDE_URL), else the page installed with the program.
namespace UserGuide {

// The page's file name.
extern const QString pageName; // "user-guide.html"

// configured: the build's address, empty for none. programFolder: the folder
// of the executable; the page lies in the build's guide folder relative to
// it, installed or in the build tree. Nothing when neither gives a page.
std::optional<QUrl> address(const QString& configured, const QString& programFolder);

// The address of this build, for this executable.
std::optional<QUrl> address();

} // namespace UserGuide
