#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// Lets the user pick one folder or one file through the standard panel
// service. A confirmed pick comes back only once access to it has started
// (the access is left open for the caller); a cancelled pick, or one whose
// access is refused, comes back as nothing.
namespace VelkOpenPanel {

using Answer = std::function<void(std::optional<QUrl>)>;

// One folder; new folders may be made in the panel.
void selectFolder(QWidget* parent, const QString& title, const QString& prompt, Answer answer);

// One file; allowedTypes: file-name extensions, none for any file.
void selectFile(QWidget* parent, const QString& title, const QString& prompt,
                const std::optional<QStringList>& allowedTypes, Answer answer);

} // namespace VelkOpenPanel
