#include "app/XbelRecentDocuments.h"

#include "core/Utf8.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString vlkcut = QStringLiteral("application/x-vlkcut");

// What was seen of the list's file: how often it was written, and whether
// the thread that added the uses ever touched it.
struct FileWatch
{
    std::atomic<int> writes = 0;
    std::atomic<bool> usedOnMainThread = false;
};

class WatchedListFile final : public RecentListFile
{
public:
    WatchedListFile(const QString& path, FileWatch& watch)
        : RecentListFile(path)
        , watch_(watch)
    {
    }

    Reading read() const override
    {
        note();
        return RecentListFile::read();
    }
    Replacement replace(const QByteArray& bytes, const Reading& basis) override
    {
        note();
        ++watch_.writes;
        return RecentListFile::replace(bytes, basis);
    }

private:
    void note() const
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            watch_.usedOnMainThread = true;
    }

    FileWatch& watch_;
};

// Another program that keeps the list too, and writes it as GLib does: it
// reads the list, adds an entry of its own and renames a new file over it.
// It writes on its own thread, one entry each time it is asked to, and the
// asker waits until the entry is in place.
class GlibStyleWriter
{
public:
    using MakeEntry = std::function<QByteArray(int number)>;

    GlibStyleWriter(const QString& listPath, MakeEntry makeEntry)
        : listPath_(listPath)
        , makeEntry_(std::move(makeEntry))
        , thread_([this] { run(); })
    {
    }

    ~GlibStyleWriter()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void writeOneNow()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const int wanted = ++asked_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return written_ >= wanted; });
    }

    // The entries' hrefs it wrote.
    QStringList written() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return hrefs_;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || written_ < asked_; });
            if (stopping_)
                return;
            const int number = written_;
            lock.unlock();
            const QString href = writeEntry(number);
            lock.lock();
            hrefs_ << href;
            ++written_;
            changed_.notify_all();
        }
    }

    QString writeEntry(int number)
    {
        QFile list(listPath_);
        QByteArray bytes = list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
        list.close();
        const QByteArray entry = makeEntry_(number);
        bytes.insert(bytes.lastIndexOf("</xbel>"), entry);
        const QString temporary = listPath_ + QStringLiteral(".glib-temporary");
        QFile next(temporary);
        if (next.open(QIODevice::WriteOnly | QIODevice::Truncate) && next.write(bytes) == bytes.size()) {
            next.close();
            ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(listPath_).constData());
        }
        const qsizetype hrefAt = entry.indexOf("href=\"") + 6;
        return QString::fromUtf8(entry.mid(hrefAt, entry.indexOf('"', hrefAt) - hrefAt));
    }

    const QString listPath_;
    const MakeEntry makeEntry_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int asked_ = 0;
    int written_ = 0;
    bool stopping_ = false;
    QStringList hrefs_;
    std::thread thread_;
};

// The list's file while the other program writes it: every other time the
// list is read, the other program writes its entry right after, before the
// reader could write the list back. The reading taken again goes through.
class ListWrittenMeanwhile final : public RecentListFile
{
public:
    ListWrittenMeanwhile(const QString& path, GlibStyleWriter& writer)
        : RecentListFile(path)
        , writer_(writer)
    {
    }

    Reading read() const override
    {
        Reading reading = RecentListFile::read();
        if (++reads_ % 2 == 1)
            writer_.writeOneNow();
        return reading;
    }

private:
    GlibStyleWriter& writer_;
    mutable int reads_ = 0;
};

class XbelRecentDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("music")));
    }

    QString listPath() const { return folder.filePath(QStringLiteral("share/recently-used.xbel")); }

    // A project file in the folder, made empty.
    QUrl project(const QString& name) const
    {
        const QString path = folder.filePath(QStringLiteral("music/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QUrl::fromLocalFile(path);
    }

    static QString href(const QUrl& url) { return QString::fromUtf8(url.toEncoded()); }

    QDomDocument read() const
    {
        QFile file(listPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        EXPECT_TRUE(document.setContent(&file));
        return document;
    }

    void write(const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(listPath()).absolutePath());
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QList<QDomElement> bookmarks(const QDomDocument& document)
    {
        QList<QDomElement> all;
        for (QDomElement entry = document.documentElement().firstChildElement(QStringLiteral("bookmark"));
             !entry.isNull(); entry = entry.nextSiblingElement(QStringLiteral("bookmark")))
            all.append(entry);
        return all;
    }

    static QDomElement bookmark(const QDomDocument& document, const QString& href)
    {
        for (const QDomElement& entry : bookmarks(document)) {
            if (entry.attribute(QStringLiteral("href")) == href)
                return entry;
        }
        return {};
    }

    static QDomElement application(const QDomElement& bookmark)
    {
        return bookmark.firstChildElement(QStringLiteral("info"))
            .firstChildElement(QStringLiteral("metadata"))
            .firstChildElement(QStringLiteral("bookmark:applications"))
            .firstChildElement(QStringLiteral("bookmark:application"));
    }

    // Another program's entry, used on the given day of January 2025.
    static QByteArray otherEntry(int number, int day)
    {
        const QByteArray stamp = QStringLiteral("2025-01-%1T00:00:00Z").arg(day, 2, 10, QLatin1Char('0')).toLatin1();
        return "<bookmark href=\"file:///docs/letter" + QByteArray::number(number) + ".odt\" added=\"" + stamp
            + "\" modified=\"" + stamp + "\" visited=\"" + stamp
            + "\"><info><metadata owner=\"http://freedesktop.org\">"
              "<mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/><bookmark:applications>"
              "<bookmark:application name=\"Writer\" exec=\"'writer %u'\" modified=\""
            + stamp + "\" count=\"3\"/></bookmark:applications></metadata></info></bookmark>\n";
    }

    static QByteArray listOf(const QByteArray& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
               "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            + entries + "</xbel>\n";
    }

    QTemporaryDir folder;
    const QDateTime first{QDate(2026, 3, 1), QTime(10, 0), Qt::UTC};
    const QDateTime later{QDate(2026, 3, 2), QTime(11, 30), Qt::UTC};
};

TEST_F(XbelRecentDocumentsTest, AFirstEntryMakesTheListAndNamesTheProgramAsItsMenuEntryDoes)
{
    XbelRecentDocuments documents(listPath());
    const QUrl cut = project(QStringLiteral("My Cut.vlkcut"));
    ASSERT_TRUE(documents.add(cut, vlkcut, first));

    const QDomDocument document = read();
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("xbel"));
    const QDomElement entry = bookmark(document, href(cut));
    ASSERT_FALSE(entry.isNull());
    EXPECT_TRUE(entry.attribute(QStringLiteral("href")).endsWith(QStringLiteral("/music/My%20Cut.vlkcut")));
    EXPECT_EQ(entry.attribute(QStringLiteral("added")), QStringLiteral("2026-03-01T10:00:00.000Z"));
    EXPECT_EQ(entry.firstChildElement("info").firstChildElement("metadata").firstChildElement("mime:mime-type").attribute("type"),
              vlkcut);
    EXPECT_EQ(application(entry).attribute(QStringLiteral("count")), QStringLiteral("1"));
    // The program by its full path, quoted, as the menu entry's Exec names it;
    // the whole command shell-quoted, as GLib keeps it. The desktop hands it
    // a file:// URL.
    EXPECT_EQ(application(entry).attribute(QStringLiteral("name")), QCoreApplication::applicationName());
    EXPECT_EQ(application(entry).attribute(QStringLiteral("exec")),
              QStringLiteral("'\"%1\" %u'").arg(QCoreApplication::applicationFilePath()));
}

TEST_F(XbelRecentDocumentsTest, AnotherUseUpdatesTheEntryAndKeepsEveryOtherProgramsEntries)
{
    write(listOf(otherEntry(1, 1)));
    XbelRecentDocuments documents(listPath());
    const QUrl cut = project(QStringLiteral("cut.vlkcut"));
    ASSERT_TRUE(documents.add(cut, vlkcut, first));
    ASSERT_TRUE(documents.add(cut, vlkcut, later));

    const QDomDocument document = read();
    EXPECT_EQ(bookmarks(document).size(), 2);
    const QDomElement letter = bookmark(document, QStringLiteral("file:///docs/letter1.odt"));
    EXPECT_EQ(application(letter).attribute(QStringLiteral("name")), QStringLiteral("Writer"));
    EXPECT_EQ(application(letter).attribute(QStringLiteral("count")), QStringLiteral("3"));
    const QDomElement entry = bookmark(document, href(cut));
    EXPECT_EQ(entry.attribute(QStringLiteral("added")), QStringLiteral("2026-03-01T10:00:00.000Z"));
    EXPECT_EQ(entry.attribute(QStringLiteral("visited")), QStringLiteral("2026-03-02T11:30:00.000Z"));
    EXPECT_EQ(application(entry).attribute(QStringLiteral("count")), QStringLiteral("2"));
}

TEST_F(XbelRecentDocumentsTest, AFileThatIsNotSuchAListIsLeftAlone)
{
    const QUrl cut = project(QStringLiteral("cut.vlkcut"));
    for (const QByteArray& content : {QByteArray("not xml at all <"), QByteArray("<?xml version=\"1.0\"?><html/>")}) {
        write(content);
        XbelRecentDocuments documents(listPath());
        EXPECT_FALSE(documents.add(cut, vlkcut, first));
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
    }
}

// Every program that reads the list would offer these, and none could open them.
TEST_F(XbelRecentDocumentsTest, OnlyFilesOfThisComputerThatAreThereAndNamedInUtf8AreNoted)
{
    const QByteArray music = QFile::encodeName(folder.filePath(QStringLiteral("music")));
    // A file whose name is Latin-1, as an old archive leaves it.
    const QByteArray latin1 = music + "/caf\xE9.vlkcut";
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::mkfifo((music + "/pipe.vlkcut").constData(), 0644), 0);
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("music/folder.vlkcut")));

    const QList<QPair<const char*, QUrl>> refused{
        {"missing", QUrl::fromLocalFile(folder.filePath(QStringLiteral("music/gone.vlkcut")))},
        {"not UTF-8", QUrl(QStringLiteral("file://") + QString::fromLatin1(music.toPercentEncoding("/")) + "/caf%E9.vlkcut")},
        {"what the lost bytes read as", QUrl::fromLocalFile(QString::fromLocal8Bit(latin1))},
        {"a folder", QUrl::fromLocalFile(folder.filePath(QStringLiteral("music/folder.vlkcut")))},
        {"a FIFO", QUrl::fromLocalFile(folder.filePath(QStringLiteral("music/pipe.vlkcut")))},
        {"another computer", QUrl(QStringLiteral("file://server/music/cut.vlkcut"))},
        {"not a file URL", QUrl(QStringLiteral("https://example.org/cut.vlkcut"))},
    };
    for (const auto& [name, url] : refused) {
        SCOPED_TRACE(name);
        XbelRecentDocuments documents(listPath());
        EXPECT_FALSE(documents.add(url, vlkcut, first));
        EXPECT_FALSE(QFile::exists(listPath()));
    }

    // Among them, a file that is there is noted alone.
    QList<XbelRecentDocuments::Use> uses;
    for (const auto& [name, url] : refused)
        uses.append({url, vlkcut});
    const QUrl good = project(QStringLiteral("good.vlkcut"));
    uses.append({good, vlkcut});
    XbelRecentDocuments documents(listPath());
    ASSERT_TRUE(documents.addAll(uses, first));
    const QList<QDomElement> written = bookmarks(read());
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].attribute(QStringLiteral("href")), href(good));
}

TEST_F(XbelRecentDocumentsTest, TheListKeepsAThousandEntriesDroppingThoseUsedLongestAgo)
{
    // 998 entries of another program, used on days 1 to 28 of a month, and
    // two without a readable date, which count as the oldest.
    QByteArray entries;
    int firstDay = 0;
    for (int i = 0; i < 998; ++i) {
        entries += otherEntry(i, 28 - i % 28);
        firstDay += i % 28 == 27 ? 1 : 0;
    }
    entries += "<bookmark href=\"file:///docs/undated1.odt\"/>\n<bookmark href=\"file:///docs/undated2.odt\" "
               "modified=\"yesterday\"/>\n";
    write(listOf(entries));
    XbelRecentDocuments documents(listPath());
    QList<XbelRecentDocuments::Use> uses;
    for (int i = 0; i < 5; ++i)
        uses.append({project(QStringLiteral("cut %1.vlkcut").arg(i)), vlkcut});

    ASSERT_TRUE(documents.addAll(uses, first));

    const QDomDocument document = read();
    EXPECT_EQ(bookmarks(document).size(), XbelRecentDocuments::maxEntries);
    for (const XbelRecentDocuments::Use& use : uses)
        EXPECT_FALSE(bookmark(document, href(use.url)).isNull());
    EXPECT_TRUE(bookmark(document, QStringLiteral("file:///docs/undated1.odt")).isNull());
    EXPECT_TRUE(bookmark(document, QStringLiteral("file:///docs/undated2.odt")).isNull());
    // The three that went were used on the first day; the other such entries stay.
    int firstDayLeft = 0;
    for (const QDomElement& entry : bookmarks(document))
        firstDayLeft += entry.attribute(QStringLiteral("visited")).startsWith(QStringLiteral("2025-01-01")) ? 1 : 0;
    EXPECT_EQ(firstDayLeft, firstDay - 3);
    // Every other program's entry that stays is as it was.
    EXPECT_EQ(application(bookmark(document, QStringLiteral("file:///docs/letter0.odt"))).attribute("count"), "3");
}

// Projects opened one after another, each in a turn of the event loop of its
// own, are noted in one reading and one writing of the list once the burst
// is over, and neither happens on the thread that opened them.
TEST_F(XbelRecentDocumentsTest, ABurstOfUsesIsWrittenOnceAndNeverByTheThreadThatMadeThem)
{
    write(listOf(otherEntry(1, 1)));
    QList<QUrl> cuts;
    for (int i = 0; i < 300; ++i)
        cuts.append(project(QStringLiteral("cut %1.vlkcut").arg(i)));
    FileWatch watched;
    auto documents = std::make_unique<XbelRecentDocuments>(std::make_unique<WatchedListFile>(listPath(), watched));

    for (const QUrl& cut : std::as_const(cuts)) {
        documents->add(cut, vlkcut);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(halyard::test::waitUntil([&] { return watched.writes > 0; }));
    documents.reset();
    EXPECT_EQ(watched.writes, 1);
    EXPECT_FALSE(watched.usedOnMainThread);
    const QDomDocument document = read();
    EXPECT_EQ(bookmarks(document).size(), cuts.size() + 1);
    EXPECT_FALSE(bookmark(document, href(cuts.last())).isNull());
}

// Uses still gathered when the list goes, as the program quits, are written
// then, before it has gone.
TEST_F(XbelRecentDocumentsTest, UsesStillGatheredWhenTheListGoesAreWritten)
{
    FileWatch watched;
    auto documents = std::make_unique<XbelRecentDocuments>(std::make_unique<WatchedListFile>(listPath(), watched));
    const QUrl last = project(QStringLiteral("last.vlkcut"));
    documents->add(last, vlkcut);
    EXPECT_EQ(watched.writes, 0);
    documents.reset();
    EXPECT_FALSE(bookmark(read(), href(last)).isNull());
    EXPECT_FALSE(watched.usedOnMainThread);
}

// Another program's list, in the encoding it chose: after a use is noted, its
// entries read as they did (the list is now UTF-8, and says so), or, when its
// text cannot be decoded with certainty, the list is left as it was.
TEST_F(XbelRecentDocumentsTest, OtherProgramsTextReadsTheSameWhateverTheListsEncoding)
{
    const auto listIn = [](const QString& encoding, const QString& title, const QString& program) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n"
                              "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                              "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                              "<bookmark href=\"file:///docs/Caf%C3%A9.odt\" added=\"2025-01-01T00:00:00Z\" "
                              "modified=\"2025-01-01T00:00:00Z\" visited=\"2025-01-01T00:00:00Z\">"
                              "<title>%2</title><info><metadata owner=\"http://freedesktop.org\">"
                              "<mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/><bookmark:applications>"
                              "<bookmark:application name=\"%3\" exec=\"'writer %u'\" modified=\"2025-01-01T00:00:00Z\" "
                              "count=\"3\"/></bookmark:applications></metadata></info></bookmark>\n</xbel>\n")
            .arg(encoding, title, program);
    };
    const auto encoded = [](QStringConverter::Encoding encoding, const QString& text) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(text));
    };
    const QString wide = QStringLiteral("Café ☕ 日本語 𝄞");
    const QString latin = QStringLiteral("Café Noël à Zürich");
    const QString writer = QStringLiteral("Écrivain");
    const struct
    {
        const char* what;
        QByteArray bytes;
        // The title that reads the same afterwards; none when the list is left alone.
        std::optional<QString> kept;
    } cases[] = {
        {"UTF-8", listIn("UTF-8", wide, writer).toUtf8(), wide},
        {"ISO-8859-1", listIn("ISO-8859-1", latin, writer).toLatin1(), latin},
        {"UTF-16, little-endian", encoded(QStringConverter::Utf16LE, listIn("UTF-16", wide, writer)), wide},
        {"UTF-16, big-endian", encoded(QStringConverter::Utf16BE, listIn("UTF-16", wide, writer)), wide},
        {"declared UTF-8, holding Latin-1", listIn("UTF-8", latin, writer).toLatin1(), std::nullopt},
        {"an encoding decoded with quiet replacements", listIn("windows-1252", latin, writer).toLatin1(), std::nullopt},
        {"an encoding nobody knows", listIn("x-halyard-unknown", latin, writer).toLatin1(), std::nullopt},
    };
    const QUrl cut = project(QStringLiteral("cut.vlkcut"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        XbelRecentDocuments documents(listPath());
        const bool noted = documents.add(cut, vlkcut, first);
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        if (!c.kept) {
            EXPECT_FALSE(noted);
            EXPECT_EQ(after, c.bytes);
            continue;
        }
        ASSERT_TRUE(noted);
        EXPECT_TRUE(isValidUtf8(after));
        EXPECT_TRUE(after.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << after.left(60).toStdString();
        QDomDocument document;
        ASSERT_TRUE(document.setContent(after));
        const QDomElement other = bookmark(document, QStringLiteral("file:///docs/Caf%C3%A9.odt"));
        EXPECT_EQ(other.firstChildElement(QStringLiteral("title")).text(), *c.kept);
        EXPECT_EQ(application(other).attribute(QStringLiteral("name")), writer);
        EXPECT_FALSE(bookmark(document, href(cut)).isNull());
    }
}

// Something else where the list should be: it is not waited on (a FIFO would
// wait for a writer forever) and not replaced.
TEST_F(XbelRecentDocumentsTest, AFifoOrFolderWhereTheListShouldBeIsLeftAlone)
{
    const QUrl cut = project(QStringLiteral("cut.vlkcut"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(listPath()).absolutePath()));
    const QByteArray path = QFile::encodeName(listPath());
    const struct
    {
        const char* what;
        int (*make)(const char* path, mode_t mode);
    } cases[] = {{"a FIFO", ::mkfifo}, {"a folder", ::mkdir}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(listPath());
        QDir().rmdir(listPath());
        ASSERT_EQ(c.make(path.constData(), 0755), 0);
        XbelRecentDocuments documents(listPath());
        QFuture<bool> noted = QtConcurrent::run([&] { return documents.add(cut, vlkcut, first); });
        const bool answered = halyard::test::waitUntil([&] { return noted.isFinished(); });
        if (!answered) {
            // Lets the reader go, so that the test can end.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(answered) << "the list's reading waited";
        EXPECT_FALSE(noted.result());
        EXPECT_FALSE(QFileInfo(listPath()).isFile());
    }
    QDir().rmdir(listPath());
}

// Another program writes the list between Halyard's reading and its writing:
// the list is read again and the use noted among what it holds now, so no
// entry of either program is lost.
TEST_F(XbelRecentDocumentsTest, AnotherProgramsEntriesWrittenMeanwhileAreKeptAndSoAreHalyards)
{
    write(listOf(otherEntry(0, 1)));
    QList<QUrl> cuts;
    for (int i = 0; i < 100; ++i)
        cuts.append(project(QStringLiteral("cut %1.vlkcut").arg(i)));
    GlibStyleWriter other(listPath(), [](int number) { return otherEntry(1000 + number, 1 + number % 28); });
    XbelRecentDocuments documents(std::make_unique<ListWrittenMeanwhile>(listPath(), other));

    for (const QUrl& cut : std::as_const(cuts))
        EXPECT_TRUE(documents.add(cut, vlkcut, first)) << cut.toString().toStdString();

    const QDomDocument document = read();
    const QStringList written = other.written();
    ASSERT_FALSE(written.isEmpty());
    int lost = 0;
    for (const QString& href : written)
        lost += bookmark(document, href).isNull() ? 1 : 0;
    EXPECT_EQ(lost, 0) << "of " << written.size() << " entries of the other program";
    for (const QUrl& cut : std::as_const(cuts))
        EXPECT_FALSE(bookmark(document, href(cut)).isNull()) << cut.toString().toStdString();
    EXPECT_FALSE(bookmark(document, QStringLiteral("file:///docs/letter0.odt")).isNull());
    EXPECT_EQ(bookmarks(document).size(), 1 + written.size() + cuts.size());
}

// It names every file the user opened: a list made here is the user's alone;
// one that was there keeps the mode its owner gave it.
TEST_F(XbelRecentDocumentsTest, ANewListIsTheUsersAloneAndAnExistingOneKeepsItsMode)
{
    const struct
    {
        const char* what;
        std::optional<mode_t> existing;
        mode_t after;
    } cases[] = {
        {"no list yet", std::nullopt, 0600},
        {"a list of mode 0640", 0640, 0640},
        {"a list of mode 0644", 0644, 0644},
        {"a list of mode 0600", 0600, 0600},
    };
    const QUrl cut = project(QStringLiteral("cut.vlkcut"));
    // As most sessions have it: new files readable by everyone.
    const mode_t before = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(listPath());
        if (c.existing) {
            write(listOf(otherEntry(1, 1)));
            ASSERT_EQ(::chmod(QFile::encodeName(listPath()).constData(), *c.existing), 0);
        }
        XbelRecentDocuments documents(listPath());

        EXPECT_TRUE(documents.add(cut, vlkcut, first));

        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(listPath()).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << (status.st_mode & 07777);
        EXPECT_FALSE(bookmark(read(), href(cut)).isNull());
    }
    ::umask(before);
}

} // namespace
