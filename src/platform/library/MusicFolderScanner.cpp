#include "platform/library/MusicFolderScanner.h"

#include <QFile>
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

using MusicFolderScanner::Kind;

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

std::optional<Kind> kindOf(QStringView name)
{
    if (MusicFolderScanner::isAudioFileName(name))
        return Kind::audioFile;
    if (MusicFolderScanner::isPlaylistFileName(name))
        return Kind::playlistFile;
    return std::nullopt;
}

// An entry of a folder being walked: a folder, a link (to anything), or a
// regular file with the name of an audio file or a playlist.
struct Entry
{
    QByteArray rawName;
    QString name;
    // Folders sort as their name with a slash, so that walking the entries
    // in order lists files in the order of their relative paths.
    QString orderKey;
    bool isFolder = false;
    bool isLink = false;
};

// A folder being walked and how far.
struct Frame
{
    Folder folder;
    std::vector<Entry> entries;
    size_t next = 0;
};

// A link met on the way: followed only once every route without links is walked.
struct Link
{
    QByteArray rawPath;
    QString relativePath;
};

using Inode = std::pair<dev_t, ino_t>;

Inode inodeOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

// One walk of a tree: depth first, each folder's entries in order, links last.
class Walk
{
public:
    explicit Walk(MusicFolderScanner::Visitor& visitor) : visitor_(visitor) {}

    void run(Folder root, const struct stat& rootStatus)
    {
        entered_.insert(inodeOf(rootStatus));
        enter(std::move(root));
        while (!stopped()) {
            if (stack_.empty()) {
                if (links_.empty())
                    return;
                followLinks();
                continue;
            }
            Frame& top = stack_.back();
            if (top.next == top.entries.size()) {
                stack_.pop_back();
                continue;
            }
            // Copies: taking an entry may push a frame, which moves the stack.
            const Folder folder = top.folder;
            const Entry entry = std::move(top.entries[top.next++]);
            take(folder, entry);
        }
    }

private:
    // Asks the visitor until it says stop, then never again.
    bool stopped()
    {
        stopped_ = stopped_ || !visitor_.goOn();
        return stopped_;
    }

    // Reads the folder's entries and walks them next.
    void enter(Folder folder)
    {
        const DirectoryStream stream(::opendir(folder.rawPath.constData()));
        if (!stream)
            return;
        std::vector<Entry> entries;
        while (const dirent* found = ::readdir(stream.get())) {
            if (stopped())
                return;
            if (found->d_name[0] == '.')
                continue;
            std::optional<QString> name = decodedName(found->d_name);
            if (!name)
                continue;
            unsigned char type = found->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status {};
                if (::lstat((folder.rawPath + '/' + found->d_name).constData(), &status) != 0)
                    continue;
                type = typeOf(status.st_mode);
            }
            if (type == DT_REG && !kindOf(*name))
                continue;
            if (type != DT_REG && type != DT_DIR && type != DT_LNK)
                continue;
            Entry entry{found->d_name, *name, *name, type == DT_DIR, type == DT_LNK};
            if (entry.isFolder)
                entry.orderKey += u'/';
            entries.push_back(std::move(entry));
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return MusicFolderScanner::comesBefore(a.orderKey, b.orderKey);
        });
        stack_.push_back({std::move(folder), std::move(entries), 0});
    }

    void take(const Folder& folder, const Entry& entry)
    {
        const QByteArray rawPath = folder.rawPath + '/' + entry.rawName;
        QString relativePath = joined(folder.relativePath, entry.name);
        if (entry.isLink) {
            links_.push_back({rawPath, std::move(relativePath)});
            return;
        }
        if (entry.isFolder) {
            struct stat status {};
            if (::stat(rawPath.constData(), &status) == 0 && entered_.insert(inodeOf(status)).second)
                enter({rawPath, joined(folder.canonicalPath, entry.name), std::move(relativePath)});
            return;
        }
        report(*kindOf(entry.name), {joined(folder.canonicalPath, entry.name), std::move(relativePath)});
    }

    // Links in the order of their routes; the folders they lead to are
    // entered together, so a folder reached by several links is walked by the
    // first. Links met in those folders wait for the next round.
    void followLinks()
    {
        std::vector<Link> links = std::exchange(links_, {});
        std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
            return MusicFolderScanner::comesBefore(a.relativePath, b.relativePath);
        });
        std::vector<Folder> folders;
        for (Link& link : links) {
            if (stopped())
                return;
            struct stat status {};
            if (::stat(link.rawPath.constData(), &status) != 0)
                continue; // dangling
            if (S_ISDIR(status.st_mode)) {
                const std::optional<QString> canonical = canonicalPathOf(link.rawPath);
                if (canonical && entered_.insert(inodeOf(status)).second)
                    folders.push_back({link.rawPath, *canonical, std::move(link.relativePath)});
            } else if (S_ISREG(status.st_mode)) {
                const std::optional<Kind> kind = kindOf(link.relativePath.section(u'/', -1));
                const std::optional<QString> canonical = kind ? canonicalPathOf(link.rawPath) : std::nullopt;
                if (canonical)
                    report(*kind, {*canonical, std::move(link.relativePath)});
            }
        }
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            enter(std::move(*folder));
    }

    void report(Kind kind, ScannedFile file)
    {
        if (seen_.contains(file.canonicalPath))
            return;
        seen_.insert(file.canonicalPath);
        visitor_.found(kind, std::move(file));
    }

    MusicFolderScanner::Visitor& visitor_;
    bool stopped_ = false;
    std::vector<Frame> stack_;
    std::vector<Link> links_;
    // Device and inode of every folder entered: a link back to one of them
    // (or a second link to the same folder) is not followed again.
    std::set<Inode> entered_;
    QSet<QString> seen_;
};

} // namespace

QString ScannedFile::nameWithoutExtension() const
{
    const QString name = relativePath.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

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

bool comesBefore(QStringView relativePath, QStringView otherRelativePath)
{
    const int byCase = relativePath.compare(otherRelativePath, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : relativePath < otherRelativePath;
}

void walk(const QString& root, Visitor& visitor)
{
    const QByteArray rawRoot = QFile::encodeName(root);
    const std::optional<QString> canonicalRoot = canonicalPathOf(rawRoot);
    struct stat rootStatus {};
    if (!canonicalRoot || ::stat(rawRoot.constData(), &rootStatus) != 0 || !S_ISDIR(rootStatus.st_mode))
        return;
    Walk(visitor).run({rawRoot, *canonicalRoot, QString()}, rootStatus);
}

} // namespace MusicFolderScanner
