/*
 * Answers from the bundle's details, with fixed texts for those that are absent, and asks
 * SystemInfo about the running system. Release names take two paths: on macOS the version number
 * is looked up in a fixed table, elsewhere the system's product name is given.
 */
#include "core/Bundle.h"

#include "core/NumberFormat.h"

Bundle::Bundle(BundleInfo info)
    : info_(std::move(info))
{
}

const Bundle& Bundle::main()
{
    // Built on the first call; the language has it initialised once even when several threads
    // arrive together.
    static const Bundle bundle(BundleInfo::main());
    return bundle;
}

QString Bundle::appName() const
{
    // A display name that is present but empty still wins over the name.
    return info_.displayName.value_or(info_.name.value_or(QString()));
}

QString Bundle::appVersion() const
{
    return info_.shortVersion.value_or(QStringLiteral("1.0"));
}

QString Bundle::buildNumber() const
{
    return info_.version.value_or(QStringLiteral("1"));
}

QString Bundle::formattedVersion() const
{
    return appVersion() + QStringLiteral(" (") + buildNumber() + QLatin1Char(')');
}

QString Bundle::osVersion()
{
    const OperatingSystemVersion v = SystemInfo::operatingSystemVersion();
    return NumberFormat::integer(v.major) + QLatin1Char('.') + NumberFormat::integer(v.minor) + QLatin1Char('.')
        + NumberFormat::integer(v.patch);
}

QString Bundle::osName()
{
    return SystemInfo::operatingSystemVersionText();
}

QString Bundle::osReleaseName()
{
    if (!SystemInfo::isMacOS())
        return SystemInfo::productReleaseName();
    const OperatingSystemVersion v = SystemInfo::operatingSystemVersion();
    return macOSReleaseName(v.major, v.minor);
}

QString Bundle::macOSReleaseName(int major, int minor)
{
    if (major == 10) {
        switch (minor) {
        case 13: return QStringLiteral("High Sierra");
        case 14: return QStringLiteral("Mojave");
        case 15: return QStringLiteral("Catalina");
        default: break;
        }
        // Within 10 the minor number decides: 10.14 is Mojave, 10.12 falls below High Sierra, and
        // 10.16 has no row and gives an empty name.
        return minor < 13 ? QStringLiteral("below macOS High Sierra") : QString();
    }
    // From 11 on the minor number plays no part: 14.2 and 14.5 are both Sonoma.
    switch (major) {
    case 11: return QStringLiteral("Big Sur");
    case 12: return QStringLiteral("Monterey");
    case 13: return QStringLiteral("Ventura");
    case 14: return QStringLiteral("Sonoma");
    case 15: return QStringLiteral("Sequoia");
    default: break;
    }
    return major < 10 ? QStringLiteral("below macOS High Sierra") : QString();
}
