/*
 * Fills in the program's names and versions from build-time macros, and answers questions about
 * the running system through QSysInfo and QOperatingSystemVersion. Nothing is cached here, so each
 * call builds its result afresh.
 */
#include "platform/BundleInfo.h"

#include "platform/BuildConfig.h"

#include <QOperatingSystemVersion>
#include <QStringList>
#include <QSysInfo>

BundleInfo BundleInfo::main()
{
    BundleInfo info;
    info.displayName = QStringLiteral(HALYARD_APP_NAME);
    info.name = QStringLiteral("halyard");
    info.shortVersion = QStringLiteral(HALYARD_VERSION);
    info.version = QStringLiteral(HALYARD_BUILD_NUMBER);
    return info;
}

namespace SystemInfo {

OperatingSystemVersion operatingSystemVersion()
{
    // Linux reports its distribution's version ("12", "22.04"); pad what is missing.
    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
    OperatingSystemVersion version;
    // Each part is read only if present, the others staying 0: "22.04" gives 22, 4, 0 and "12"
    // gives 12, 0, 0. Text that is not a number also becomes 0, as toInt() returns that on
    // failure.
    if (parts.size() > 0)
        version.major = parts[0].toInt();
    if (parts.size() > 1)
        version.minor = parts[1].toInt();
    if (parts.size() > 2)
        version.patch = parts[2].toInt();
    return version;
}

QString operatingSystemVersionText()
{
    return QStringLiteral("%1 (kernel %2)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

QString productReleaseName()
{
    return QSysInfo::prettyProductName();
}

bool isMacOS()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::MacOS;
}

} // namespace SystemInfo
