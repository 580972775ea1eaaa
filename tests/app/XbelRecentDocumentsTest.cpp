#include "app/XbelRecentDocuments.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString vlkcut = QStringLiteral("application/x-vlkcut");

class XbelRecentDocumentsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString listPath() const { return folder.filePath(QStringLiteral("share/recently-used.xbel")); }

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

    static QDomElement bookmark(const QDomDocument& document, const QString& href)
    {
        for (QDomElement entry = document.documentElement().firstChildElement(QStringLiteral("bookmark"));
             !entry.isNull(); entry = entry.nextSiblingElement(QStringLiteral("bookmark"))) {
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

    QTemporaryDir folder;
    const QDateTime first{QDate(2026, 3, 1), QTime(10, 0), Qt::UTC};
    const QDateTime later{QDate(2026, 3, 2), QTime(11, 30), Qt::UTC};
};

TEST_F(XbelRecentDocumentsTest, AFirstEntryMakesTheList)
{
    XbelRecentDocuments documents(listPath());
    ASSERT_TRUE(documents.add(QUrl::fromLocalFile("/music/My Cut.vlkcut"), vlkcut, first));

    const QDomDocument document = read();
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("xbel"));
    const QDomElement entry = bookmark(document, QStringLiteral("file:///music/My%20Cut.vlkcut"));
    ASSERT_FALSE(entry.isNull());
    EXPECT_EQ(entry.attribute(QStringLiteral("added")), QStringLiteral("2026-03-01T10:00:00.000Z"));
    EXPECT_EQ(entry.firstChildElement("info").firstChildElement("metadata").firstChildElement("mime:mime-type").attribute("type"),
              vlkcut);
    EXPECT_EQ(application(entry).attribute(QStringLiteral("count")), QStringLiteral("1"));
}

TEST_F(XbelRecentDocumentsTest, AnotherUseUpdatesTheEntryAndKeepsEveryOtherProgramsEntries)
{
    write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///docs/letter.odt" added="2025-01-01T00:00:00Z" modified="2025-01-01T00:00:00Z" visited="2025-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="application/vnd.oasis.opendocument.text"/>
      <bookmark:applications><bookmark:application name="Writer" exec="'writer %u'" modified="2025-01-01T00:00:00Z" count="3"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)");
    XbelRecentDocuments documents(listPath());
    const QUrl cut = QUrl::fromLocalFile("/music/cut.vlkcut");
    ASSERT_TRUE(documents.add(cut, vlkcut, first));
    ASSERT_TRUE(documents.add(cut, vlkcut, later));

    const QDomDocument document = read();
    EXPECT_EQ(document.documentElement().elementsByTagName(QStringLiteral("bookmark")).size(), 2);
    const QDomElement letter = bookmark(document, QStringLiteral("file:///docs/letter.odt"));
    EXPECT_EQ(application(letter).attribute(QStringLiteral("name")), QStringLiteral("Writer"));
    EXPECT_EQ(application(letter).attribute(QStringLiteral("count")), QStringLiteral("3"));
    const QDomElement entry = bookmark(document, QStringLiteral("file:///music/cut.vlkcut"));
    EXPECT_EQ(entry.attribute(QStringLiteral("added")), QStringLiteral("2026-03-01T10:00:00.000Z"));
    EXPECT_EQ(entry.attribute(QStringLiteral("visited")), QStringLiteral("2026-03-02T11:30:00.000Z"));
    EXPECT_EQ(application(entry).attribute(QStringLiteral("count")), QStringLiteral("2"));
}

TEST_F(XbelRecentDocumentsTest, AFileThatIsNotSuchAListIsLeftAlone)
{
    for (const QByteArray& content : {QByteArray("not xml at all <"), QByteArray("<?xml version=\"1.0\"?><html/>")}) {
        write(content);
        XbelRecentDocuments documents(listPath());
        EXPECT_FALSE(documents.add(QUrl::fromLocalFile("/music/cut.vlkcut"), vlkcut, first));
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
    }
}

} // namespace
