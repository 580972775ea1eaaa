#include "uikit/VelkProjectFile.h"

#include "core/JsonCoding.h"
#include "core/VelkError.h"
#include "core/VelkPersistence.h"
#include "services/documents/VelkProjectBase.h"
#include "uikit/FileReplacement.h"

#include <QCoreApplication>
#include <QFile>

namespace VelkProjectFile {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("VelkProjectFile", text);
}

} // namespace

QByteArray encode(const VelkProjectBase& project)
{
    // The same check the settings store makes: Qt would write such a number
    // as null, which the document could not read back.
    return VelkPersistence::detail::encodedText(project.toJson());
}

void write(const QUrl& url, const QByteArray& bytes)
{
    QString reason;
    if (!FileReplacement::write(url.toLocalFile(), bytes, &reason))
        throw PlatformError(tr("The file \u201c%1\u201d couldn\u2019t be saved: %2").arg(lastPathComponent(url), reason));
}

QJsonValue read(const QUrl& url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(tr("The file \u201c%1\u201d couldn\u2019t be opened: %2").arg(lastPathComponent(url), file.errorString()));
    return Json::fromText(file.readAll());
}

} // namespace VelkProjectFile
