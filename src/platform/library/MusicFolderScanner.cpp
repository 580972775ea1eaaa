#include "platform/library/MusicFolderScanner.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

struct DirectoryCloser
{
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

struct Folder
{
    QByteArray rawPath;
    QString canonicalPath;
    QString relativePath;
    bool viaLink = false;
};

std::optional<QString> decodedName(const char* bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = decoder.decode(QByteArrayView(bytes));
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

std::optional<QString> canonicalPathOf(const QByteArray& rawPath)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(rawPath.constData(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return decodedName(resolved.get());
}

QStringView suffixOf(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

bool hasSuffixIn(QStringView name, std::initializer_list<QStringView> suffixes)
{
    const QStringView suffix = suffixOf(name);
    if (suffix.isEmpty())
        return false;
    return std::any_of(suffixes.begin(), suffixes.end(), [&](QStringView candidate) {
        return suffix.compare(candidate, Qt::CaseInsensitive) == 0;
    });
}

QString joined(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The directory-entry type of a file mode: folder, regular file, link, or
// anything else (pipes, devices, sockets), which the scan passes over.
unsigned char typeOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return DT_LNK;
    if (S_ISDIR(mode))
        return DT_DIR;
    return S_ISREG(mode) ? DT_REG : DT_UNKNOWN;
}

bool comesFirst(const ScannedFile& a, const ScannedFile& b)
{
    const int byCase = a.relativePath.compare(b.relativePath, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a.relativePath < b.relativePath;
}

bool isBetterRoute(const ScannedFile& a, const ScannedFile& b)
{
    if (a.viaLink != b.viaLink)
        return !a.viaLink;
    return comesFirst(a, b);
}

// One entry per canonical path: the route without links, else the first.
void sortAndDeduplicate(QList<ScannedFile>& files)
{
    QHash<QString, ScannedFile> chosen;
    chosen.reserve(files.size());
    for (ScannedFile& file : files) {
        auto existing = chosen.find(file.canonicalPath);
        if (existing == chosen.end())
            chosen.insert(file.canonicalPath, std::move(file));
        else if (isBetterRoute(file, *existing))
            *existing = std::move(file);
    }
    files = chosen.values();
    std::sort(files.begin(), files.end(), comesFirst);
}

} // namespace

namespace MusicFolderScanner {

bool isAudioFileName(QStringView name)
{
    return hasSuffixIn(name, {u"mp3", u"m4a", u"m4b", u"aac", u"flac", u"ogg", u"oga", u"opus", u"wav", u"aif",
                              u"aiff", u"aifc", u"wma", u"ape", u"mpc", u"wv", u"mka", u"mp2", u"spx", u"caf",
                              u"dsf", u"alac"});
}

bool isPlaylistFileName(QStringView name)
{
    return hasSuffixIn(name, {u"m3u", u"m3u8"});
}

MusicFolderScan scan(const QString& root)
{
    MusicFolderScan result;
    const QByteArray rawRoot = QFile::encodeName(root);
    const std::optional<QString> canonicalRoot = canonicalPathOf(rawRoot);
    struct stat rootStatus {};
    if (!canonicalRoot || ::stat(rawRoot.constData(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode))
        return result;

    // Device and inode of every folder entered: a link back to one of them
    // (or a second link to the same folder) is not followed again.
    std::set<std::pair<dev_t, ino_t>> entered{{rootStatus.st_dev, rootStatus.st_ino}};
    std::vector<Folder> pending{{rawRoot, *canonicalRoot, QString(), false}};
    // Links to folders wait until every real folder is walked, so a folder is
    // entered by its own route when it has one, whatever order readdir gives.
    std::vector<Folder> linkedFolders;

    auto enter = [&](Folder folder, const struct stat& status) {
        if (!entered.insert({status.st_dev, status.st_ino}).second)
            return;
        pending.push_back(std::move(folder));
    };

    while (!pending.empty() || !linkedFolders.empty()) {
        if (pending.empty()) {
            std::sort(linkedFolders.begin(), linkedFolders.end(), [](const Folder& a, const Folder& b) {
                return a.relativePath < b.relativePath;
            });
            for (Folder& folder : linkedFolders) {
                struct stat status {};
                std::optional<QString> canonical = canonicalPathOf(folder.rawPath);
                if (!canonical || ::stat(folder.rawPath.constData(), &status) != 0)
                    continue;
                folder.canonicalPath = *canonical;
                enter(std::move(folder), status);
            }
            linkedFolders.clear();
            continue;
        }

        const Folder folder = std::move(pending.back());
        pending.pop_back();
        const DirectoryStream stream(::opendir(folder.rawPath.constData()));
        if (!stream)
            continue;
        while (const dirent* entry = ::readdir(stream.get())) {
            if (entry->d_name[0] == '.')
                continue;
            const std::optional<QString> name = decodedName(entry->d_name);
            if (!name)
                continue;
            const QByteArray rawPath = folder.rawPath + '/' + entry->d_name;
            const QString relativePath = joined(folder.relativePath, *name);

            struct stat status {};
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                if (::lstat(rawPath.constData(), &status) != 0)
                    continue;
                type = typeOf(status.st_mode);
            }
            const bool isLink = type == DT_LNK;
            if (isLink) {
                if (::stat(rawPath.constData(), &status) != 0)
                    continue; // dangling
                type = typeOf(status.st_mode);
            }

            if (type == DT_DIR) {
                if (isLink) {
                    linkedFolders.push_back({rawPath, QString(), relativePath, true});
                } else if (::stat(rawPath.constData(), &status) == 0) {
                    enter({rawPath, joined(folder.canonicalPath, *name), relativePath, folder.viaLink}, status);
                }
            } else if (type == DT_REG) {
                QList<ScannedFile>* list = isAudioFileName(*name)      ? &result.audioFiles
                                           : isPlaylistFileName(*name) ? &result.playlistFiles
                                                                       : nullptr;
                if (!list)
                    continue;
                const std::optional<QString> canonical =
                    isLink ? canonicalPathOf(rawPath) : std::optional(joined(folder.canonicalPath, *name));
                if (canonical)
                    list->append({*canonical, relativePath, folder.viaLink || isLink});
            }
        }
    }

    sortAndDeduplicate(result.audioFiles);
    sortAndDeduplicate(result.playlistFiles);
    return result;
}

} // namespace MusicFolderScanner
