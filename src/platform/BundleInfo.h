#pragma once

#include <QString>

#include <optional>

// What the build says about the program: its names, version and build number.
// Absent entries are allowed, and readers fall back as they see fit.
struct BundleInfo
{
    std::optional<QString> displayName;
    std::optional<QString> name;
    std::optional<QString> shortVersion;
    std::optional<QString> version;

    // This program's entries, as CMake configured them.
    static BundleInfo main();
};

// The running operating system.
struct OperatingSystemVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};

namespace SystemInfo {

OperatingSystemVersion operatingSystemVersion();
// The system's own description of its version, e.g. "Debian GNU/Linux 12 (bookworm)".
QString operatingSystemVersionText();
// The system's product name with its release, as the system gives it.
QString productReleaseName();
bool isMacOS();

} // namespace SystemInfo
