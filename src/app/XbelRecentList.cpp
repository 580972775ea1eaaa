#include "app/XbelRecentList.h"

#include "core/Utf8.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>

#include <algorithm>

namespace {

const QString bookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString metadataOwner = QStringLiteral("http://freedesktop.org");
const QString bookmarkTag = QStringLiteral("bookmark");
const QString declarationTarget = QStringLiteral("xml");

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

// The document's XML declaration; null when it has none.
QDomProcessingInstruction declarationOf(const QDomDocument& document)
{
    const QDomProcessingInstruction first = document.firstChild().toProcessingInstruction();
    return !first.isNull() && first.target() == declarationTarget ? first : QDomProcessingInstruction();
}

// A pseudo-attribute of the declaration ("version", "encoding"); empty when absent.
QString declared(const QDomProcessingInstruction& declaration, const QString& name)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1\\s*=\\s*(['\"])([^'\"]*)\\1").arg(name));
    return declaration.isNull() ? QString() : pattern.match(declaration.data()).captured(2);
}

// The XML reader decodes the Unicode encodings and Latin-1 itself and fails
// on bytes that do not belong to them; any other encoding it hands to a
// converter that quietly puts a replacement character for such bytes, which
// would be written back in place of another program's text.
bool isDecodedStrictly(const QString& encoding)
{
    if (encoding.isEmpty())
        return true;
    const std::optional<QStringConverter::Encoding> known = QStringConverter::encodingForName(encoding.toLatin1().constData());
    return known && *known != QStringConverter::System;
}

QString utf8Declaration(const QString& version)
{
    return QStringLiteral("version=\"%1\" encoding=\"UTF-8\"").arg(version.isEmpty() ? QStringLiteral("1.0") : version);
}

// The list as written: UTF-8, so the declaration says so, whatever it said
// when the list was read.
void declareUtf8(QDomDocument& document)
{
    QDomProcessingInstruction declaration = declarationOf(document);
    if (declaration.isNull()) {
        document.insertBefore(document.createProcessingInstruction(declarationTarget, utf8Declaration({})),
                              document.firstChild());
        return;
    }
    declaration.setData(utf8Declaration(declared(declaration, QStringLiteral("version"))));
}

std::optional<QDomDocument> readList(const QByteArray& bytes)
{
    QDomDocument document;
    if (!document.setContent(bytes) || document.documentElement().tagName() != QStringLiteral("xbel"))
        return std::nullopt;
    if (!isDecodedStrictly(declared(declarationOf(document), QStringLiteral("encoding"))))
        return std::nullopt;
    return document;
}

QDomDocument emptyList()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(declarationTarget, utf8Declaration({})));
    QDomElement root = document.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"), bookmarkNamespace);
    root.setAttribute(QStringLiteral("xmlns:mime"), mimeNamespace);
    document.appendChild(root);
    return document;
}

void noteUse(QDomDocument& document, QDomElement bookmark, const QString& mimeType,
             const XbelRecentList::Program& program, const QString& stamp)
{
    bookmark.setAttribute(QStringLiteral("modified"), stamp);
    bookmark.setAttribute(QStringLiteral("visited"), stamp);

    QDomElement metadata = freedesktopMetadata(document, bookmark);
    QDomElement mime = ensureChild(document, metadata, QStringLiteral("mime:mime-type"));
    mime.setAttribute(QStringLiteral("type"), mimeType);
    QDomElement applications = ensureChild(document, metadata, QStringLiteral("bookmark:applications"));
    QDomElement application =
        childWith(applications, QStringLiteral("bookmark:application"), QStringLiteral("name"), program.name);
    if (application.isNull()) {
        application = document.createElement(QStringLiteral("bookmark:application"));
        application.setAttribute(QStringLiteral("name"), program.name);
        application.setAttribute(QStringLiteral("count"), 0);
        applications.appendChild(application);
    }
    // Every use writes it again, so an entry of an earlier install starts
    // the program where it is now.
    application.setAttribute(QStringLiteral("exec"), shellQuoted(program.exec));
    application.setAttribute(QStringLiteral("modified"), stamp);
    application.setAttribute(QStringLiteral("count"), application.attribute(QStringLiteral("count")).toInt() + 1);
}

} // namespace

namespace XbelRecentList {

Program Program::current()
{
    const QString name = QCoreApplication::applicationName();
    return {name.isEmpty() ? QStringLiteral("halyard") : name, desktopExec()};
}

QList<Use> notable(const QList<Use>& uses)
{
    QList<Use> kept;
    for (const Use& use : uses) {
        if (isNotable(use.url))
            kept.append(use);
    }
    return kept;
}

std::optional<QByteArray> withUses(const std::optional<QByteArray>& existing, const QList<Use>& uses,
                                   const Program& program, const QDateTime& now)
{
    std::optional<QDomDocument> document = existing ? readList(*existing) : emptyList();
    if (!document)
        return std::nullopt;

    QDomElement root = document->documentElement();
    QHash<QString, QDomElement> byHref;
    for (QDomElement entry = root.firstChildElement(bookmarkTag); !entry.isNull();
         entry = entry.nextSiblingElement(bookmarkTag))
        byHref.insert(entry.attribute(QStringLiteral("href")), entry);

    const QString stamp = timestamp(now);
    for (const Use& use : uses) {
        const QString href = QString::fromUtf8(use.url.toEncoded());
        QDomElement bookmark = byHref.value(href);
        if (bookmark.isNull()) {
            bookmark = document->createElement(bookmarkTag);
            bookmark.setAttribute(QStringLiteral("href"), href);
            bookmark.setAttribute(QStringLiteral("added"), stamp);
            root.appendChild(bookmark);
            byHref.insert(href, bookmark);
        }
        noteUse(*document, bookmark, use.mimeType, program, stamp);
    }
    keepTo(root, maxEntries);
    declareUtf8(*document);
    return document->toByteArray(2);
}

} // namespace XbelRecentList
