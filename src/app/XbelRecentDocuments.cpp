#include "app/XbelRecentDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString bookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString metadataOwner = QStringLiteral("http://freedesktop.org");

QString timestamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDomElement ensureChild(QDomDocument& document, QDomElement parent, const QString& name)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull()) {
        child = document.createElement(name);
        parent.appendChild(child);
    }
    return child;
}

// The first child element named `name` whose `attribute` is `value`; null when none is.
QDomElement childWith(const QDomElement& parent, const QString& name, const QString& attribute, const QString& value)
{
    for (QDomElement entry = parent.firstChildElement(name); !entry.isNull(); entry = entry.nextSiblingElement(name)) {
        if (entry.attribute(attribute) == value)
            return entry;
    }
    return {};
}

// The bookmark's metadata block of the freedesktop.org owner, made when missing.
QDomElement freedesktopMetadata(QDomDocument& document, QDomElement bookmark)
{
    QDomElement info = ensureChild(document, bookmark, QStringLiteral("info"));
    QDomElement metadata = childWith(info, QStringLiteral("metadata"), QStringLiteral("owner"), metadataOwner);
    if (!metadata.isNull())
        return metadata;
    metadata = document.createElement(QStringLiteral("metadata"));
    metadata.setAttribute(QStringLiteral("owner"), metadataOwner);
    info.appendChild(metadata);
    return metadata;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("halyard") : name;
}

QString executableName()
{
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("halyard") : QFileInfo(path).fileName();
}

} // namespace

XbelRecentDocuments::XbelRecentDocuments()
    : XbelRecentDocuments(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/recently-used.xbel"))
{
}

XbelRecentDocuments::XbelRecentDocuments(const QString& filePath)
    : filePath_(filePath)
{
}

void XbelRecentDocuments::add(const QUrl& url, const QString& mimeType)
{
    add(url, mimeType, QDateTime::currentDateTimeUtc());
}

bool XbelRecentDocuments::add(const QUrl& url, const QString& mimeType, const QDateTime& now)
{
    if (!url.isValid() || filePath_.isEmpty())
        return false;

    QDomDocument document;
    QFile existing(filePath_);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        // Another program's list that does not read as one is not ours to replace.
        if (!document.setContent(&existing) || document.documentElement().tagName() != QStringLiteral("xbel"))
            return false;
        existing.close();
    } else {
        document.appendChild(
            document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = document.createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        root.setAttribute(QStringLiteral("xmlns:bookmark"), bookmarkNamespace);
        root.setAttribute(QStringLiteral("xmlns:mime"), mimeNamespace);
        document.appendChild(root);
    }

    QDomElement root = document.documentElement();
    const QString href = QString::fromUtf8(url.toEncoded());
    const QString stamp = timestamp(now);
    QDomElement bookmark = childWith(root, QStringLiteral("bookmark"), QStringLiteral("href"), href);
    if (bookmark.isNull()) {
        bookmark = document.createElement(QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), stamp);
        root.appendChild(bookmark);
    }
    bookmark.setAttribute(QStringLiteral("modified"), stamp);
    bookmark.setAttribute(QStringLiteral("visited"), stamp);

    QDomElement metadata = freedesktopMetadata(document, bookmark);
    QDomElement mime = ensureChild(document, metadata, QStringLiteral("mime:mime-type"));
    mime.setAttribute(QStringLiteral("type"), mimeType);
    QDomElement applications = ensureChild(document, metadata, QStringLiteral("bookmark:applications"));
    const QString name = applicationName();
    QDomElement application =
        childWith(applications, QStringLiteral("bookmark:application"), QStringLiteral("name"), name);
    if (application.isNull()) {
        application = document.createElement(QStringLiteral("bookmark:application"));
        application.setAttribute(QStringLiteral("name"), name);
        application.setAttribute(QStringLiteral("exec"), QLatin1Char('\'') + executableName() + QStringLiteral(" %u'"));
        application.setAttribute(QStringLiteral("count"), 0);
        applications.appendChild(application);
    }
    application.setAttribute(QStringLiteral("modified"), stamp);
    application.setAttribute(QStringLiteral("count"), application.attribute(QStringLiteral("count")).toInt() + 1);

    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    // Written whole and put in place in one step: a reader never sees half a list.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(document.toByteArray(2));
    return file.commit();
}
