/*
 * Turns a failure kind and at most one payload into a message and an equality rule. Each factory
 * fills the text, the URL or neither, and the constructor then renders the message once into UTF-8
 * bytes. Two predicates decide which payload counts for a kind; errorDescription() and operator==
 * both ask them, so message and comparison agree on what belongs to an error.
 */
#include "core/VelkError.h"

namespace {

// A new kind with a URL must be added here. Otherwise its message and its equality would leave the
// URL out, and two errors about different files would compare equal.
bool hasUrlPayload(VelkError::Kind kind)
{
    using K = VelkError::Kind;
    return kind == K::itemAlreadyExists || kind == K::outputFileExists || kind == K::itemNotFound;
}

bool hasTextPayload(VelkError::Kind kind)
{
    // Depends on the declaration order of Kind: whatever precedes toolStdoutNotUtf8 has a payload,
    // and the URL kinds among them are taken out. So jsonParse passes, itemNotFound fails the
    // second test and userCancelled the first.
    return kind < VelkError::Kind::toolStdoutNotUtf8 && !hasUrlPayload(kind);
}

// Texts of payload kinds end in ": " because errorDescription() appends the payload directly; the
// others are complete messages.
QString fixedText(VelkError::Kind kind)
{
    using K = VelkError::Kind;
    switch (kind) {
    case K::toolNotExist: return QStringLiteral("Tool not found: ");
    case K::toolRunFailed: return QStringLiteral("Tool execution failed: ");
    case K::parseOutput: return QStringLiteral("Failed to parse tool output: ");
    case K::readTempOutput: return QStringLiteral("Failed to read temp output: ");
    case K::jsonParse: return QStringLiteral("Failed to parse JSON: ");
    case K::itemAlreadyExists: return QStringLiteral("Item already exists: ");
    case K::outputFileExists: return QStringLiteral("Output file already exists: ");
    case K::notImplemented: return QStringLiteral("Not implemented: ");
    case K::dataIsEmpty: return QStringLiteral("Data is empty: ");
    case K::outOfMemory: return QStringLiteral("Out of memory: ");
    case K::itemNotFound: return QStringLiteral("Item not found: ");
    case K::mediaItemMismatch: return QStringLiteral("Media item type mismatch: ");
    case K::toolStdoutNotUtf8: return QStringLiteral("Tool output is not valid UTF-8");
    case K::noAudioStream: return QStringLiteral("No audio stream found in file");
    case K::outputFolderNotConfigured: return QStringLiteral("Output folder is not set");
    case K::unsupportedFileType: return QStringLiteral("Unsupported file type");
    case K::standardPathNotExist: return QStringLiteral("Application support path does not exist");
    case K::unknownId3Version: return QStringLiteral("Unknown ID3 tag version");
    case K::userCancelled: return QStringLiteral("Operation cancelled by user");
    }
    return {};
}

} // namespace

QString lastPathComponent(const QUrl& url)
{
    QString path = url.path();
    // Drops trailing slashes so that a folder yields its name: "/a/b/" becomes "/a/b" and gives
    // "b". The size check keeps the root's single slash.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The root has nothing after its slash and would otherwise give an empty text.
    if (path == QLatin1String("/"))
        return path;
    // Without a slash lastIndexOf() gives -1, so the cut starts at 0 and the whole path is
    // returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

VelkError::VelkError(Kind kind, QString text, QUrl url)
    : kind_(kind)
    , text_(std::move(text))
    , url_(std::move(url))
{
    // Must run after the members are set, since errorDescription() reads them. what() hands out a
    // pointer into these bytes, so they have to live as long as the error itself.
    utf8_ = errorDescription().toUtf8();
}

VelkError VelkError::toolNotExist(const QString& text) { return {Kind::toolNotExist, text, {}}; }
VelkError VelkError::toolRunFailed(const QString& text) { return {Kind::toolRunFailed, text, {}}; }
VelkError VelkError::parseOutput(const QString& text) { return {Kind::parseOutput, text, {}}; }
VelkError VelkError::readTempOutput(const QString& text) { return {Kind::readTempOutput, text, {}}; }
VelkError VelkError::jsonParse(const QString& text) { return {Kind::jsonParse, text, {}}; }
VelkError VelkError::itemAlreadyExists(const QUrl& url) { return {Kind::itemAlreadyExists, {}, url}; }
VelkError VelkError::outputFileExists(const QUrl& url) { return {Kind::outputFileExists, {}, url}; }
VelkError VelkError::notImplemented(const QString& text) { return {Kind::notImplemented, text, {}}; }
VelkError VelkError::dataIsEmpty(const QString& text) { return {Kind::dataIsEmpty, text, {}}; }
VelkError VelkError::outOfMemory(const QString& text) { return {Kind::outOfMemory, text, {}}; }
VelkError VelkError::itemNotFound(const QUrl& url) { return {Kind::itemNotFound, {}, url}; }
VelkError VelkError::mediaItemMismatch(const QString& text) { return {Kind::mediaItemMismatch, text, {}}; }
VelkError VelkError::toolStdoutNotUtf8() { return {Kind::toolStdoutNotUtf8, {}, {}}; }
VelkError VelkError::noAudioStream() { return {Kind::noAudioStream, {}, {}}; }
VelkError VelkError::outputFolderNotConfigured() { return {Kind::outputFolderNotConfigured, {}, {}}; }
VelkError VelkError::unsupportedFileType() { return {Kind::unsupportedFileType, {}, {}}; }
VelkError VelkError::standardPathNotExist() { return {Kind::standardPathNotExist, {}, {}}; }
VelkError VelkError::unknownId3Version() { return {Kind::unknownId3Version, {}, {}}; }
VelkError VelkError::userCancelled() { return {Kind::userCancelled, {}, {}}; }

QString VelkError::errorDescription() const
{
    if (hasUrlPayload(kind_))
        return fixedText(kind_) + lastPathComponent(url_);
    if (hasTextPayload(kind_))
        return fixedText(kind_) + text_;
    return fixedText(kind_);
}

bool operator==(const VelkError& a, const VelkError& b)
{
    if (a.kind_ != b.kind_)
        return false;
    // The kinds are equal from here on, so testing a's kind settles it for b too.
    if (hasUrlPayload(a.kind_))
        return a.url_ == b.url_;
    if (hasTextPayload(a.kind_))
        return a.text_ == b.text_;
    return true;
}
