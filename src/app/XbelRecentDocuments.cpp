#include "app/XbelRecentDocuments.h"

#include "core/Utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

const QString bookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString metadataOwner = QStringLiteral("http://freedesktop.org");
const QString bookmarkTag = QStringLiteral("bookmark");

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

// The program as its menu entry starts it: its absolute path in double
// quotes, with the Desktop Entry escapes inside them.
QString desktopExec()
{
    QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        path = QStringLiteral("halyard");
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(path)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QStringLiteral("\" %u");
}

// The exec attribute holds the command shell-quoted, as GLib's bookmark
// files keep it: in single quotes, each single quote written '\''.
QString shellQuoted(const QString& command)
{
    QString quoted = command;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A file of this computer that is there, named in UTF-8: anything else
// would be offered by every program that reads the list and open nothing.
bool isNotable(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return false;
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return isValidUtf8(path) && QFileInfo(QString::fromUtf8(path)).isFile();
}

// When an entry was last used: the latest of its three stamps; an entry
// without a readable one counts as the oldest.
QDateTime lastUse(const QDomElement& bookmark)
{
    QDateTime latest;
    for (const char* name : {"added", "modified", "visited"}) {
        const QDateTime stamp = QDateTime::fromString(bookmark.attribute(QLatin1String(name)), Qt::ISODateWithMs);
        if (stamp.isValid() && (!latest.isValid() || stamp > latest))
            latest = stamp;
    }
    return latest;
}

// Drops the entries used longest ago until the list holds `bound`.
void keepTo(QDomElement& root, int bound)
{
    QList<QDomElement> bookmarks;
    for (QDomElement entry = root.firstChildElement(bookmarkTag); !entry.isNull();
         entry = entry.nextSiblingElement(bookmarkTag))
        bookmarks.append(entry);
    if (bookmarks.size() <= bound)
        return;
    QList<QPair<QDateTime, qsizetype>> uses;
    uses.reserve(bookmarks.size());
    for (qsizetype i = 0; i < bookmarks.size(); ++i)
        uses.append({lastUse(bookmarks[i]), i});
    // Oldest first; of entries used at the same time, the earlier in the file.
    std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) {
        if (a.first.isValid() != b.first.isValid())
            return !a.first.isValid();
        return a.first < b.first;
    });
    for (qsizetype i = 0; i < bookmarks.size() - bound; ++i)
        root.removeChild(bookmarks[uses[i].second]);
}

QDomDocument emptyList()
{
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"), bookmarkNamespace);
    root.setAttribute(QStringLiteral("xmlns:mime"), mimeNamespace);
    document.appendChild(root);
    return document;
}

void noteUse(QDomDocument& document, QDomElement bookmark, const QString& mimeType, const QString& stamp)
{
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
        application.setAttribute(QStringLiteral("count"), 0);
        applications.appendChild(application);
    }
    // Every use writes it again, so an entry of an earlier install starts
    // the program where it is now.
    application.setAttribute(QStringLiteral("exec"), shellQuoted(desktopExec()));
    application.setAttribute(QStringLiteral("modified"), stamp);
    application.setAttribute(QStringLiteral("count"), application.attribute(QStringLiteral("count")).toInt() + 1);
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

XbelRecentDocuments::~XbelRecentDocuments()
{
    flush();
}

void XbelRecentDocuments::add(const QUrl& url, const QString& mimeType)
{
    pending_.append({url, mimeType});
    if (batchQueued_)
        return;
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || batchTurn_.thread() != application->thread()) {
        flush();
        return;
    }
    batchQueued_ = true;
    QTimer::singleShot(0, &batchTurn_, [this] { flush(); });
    if (!flushesAtQuit_) {
        // A quit right after an open still notes it.
        flushesAtQuit_ = true;
        QObject::connect(application, &QCoreApplication::aboutToQuit, &batchTurn_, [this] { flush(); });
    }
}

void XbelRecentDocuments::flush()
{
    batchQueued_ = false;
    if (pending_.isEmpty())
        return;
    addAll(std::exchange(pending_, {}), QDateTime::currentDateTimeUtc());
}

bool XbelRecentDocuments::add(const QUrl& url, const QString& mimeType, const QDateTime& now)
{
    return addAll({{url, mimeType}}, now);
}

bool XbelRecentDocuments::addAll(const QList<Use>& uses, const QDateTime& now)
{
    QList<Use> notable;
    for (const Use& use : uses) {
        if (isNotable(use.url))
            notable.append(use);
    }
    if (notable.isEmpty() || filePath_.isEmpty())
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
        document = emptyList();
    }

    QDomElement root = document.documentElement();
    QHash<QString, QDomElement> byHref;
    for (QDomElement entry = root.firstChildElement(bookmarkTag); !entry.isNull();
         entry = entry.nextSiblingElement(bookmarkTag))
        byHref.insert(entry.attribute(QStringLiteral("href")), entry);

    const QString stamp = timestamp(now);
    for (const Use& use : std::as_const(notable)) {
        const QString href = QString::fromUtf8(use.url.toEncoded());
        QDomElement bookmark = byHref.value(href);
        if (bookmark.isNull()) {
            bookmark = document.createElement(bookmarkTag);
            bookmark.setAttribute(QStringLiteral("href"), href);
            bookmark.setAttribute(QStringLiteral("added"), stamp);
            root.appendChild(bookmark);
            byHref.insert(href, bookmark);
        }
        noteUse(document, bookmark, use.mimeType, stamp);
    }
    keepTo(root, maxEntries);

    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    // Written whole and put in place in one step: a reader never sees half a list.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(document.toByteArray(2));
    return file.commit();
}
