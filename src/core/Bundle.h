#pragma once

#include "platform/BundleInfo.h"

#include <QString>

// The application's name and version and the running system's, as the
// start-up log lines and the window title show them.
class Bundle
{
public:
    explicit Bundle(BundleInfo info);

    // This program's bundle.
    static const Bundle& main();

    // The display name, else the name, else empty.
    QString appName() const;
    // The short version, else "1.0".
    QString appVersion() const;
    // The build number, else "1".
    QString buildNumber() const;
    // "2.1 (45)".
    QString formattedVersion() const;

    // "major.minor.patch" of the running system.
    static QString osVersion();
    // The system's own version text.
    static QString osName();
    // The release's name: macOS releases by the table of names, any other
    // system by its own product name.
    static QString osReleaseName();

    // The macOS release name for a version; empty for releases newer than Sequoia.
    static QString macOSReleaseName(int major, int minor);

private:
    BundleInfo info_;
};
