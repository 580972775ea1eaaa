#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, ReadsOptionsAndFilesTheWayDesktopProgramsDo)
{
    using Action = CommandLine::Action;
    struct Case
    {
        QStringList arguments;
        Action action;
        QStringList files;
        QString error;
    };
    const QList<Case> cases{
        {{}, Action::run, {}, {}},
        {{"a.vlkcut", "/abs/b.vlkcut"}, Action::run, {"/home/me/a.vlkcut", "/abs/b.vlkcut"}, {}},
        // A ".." is the file system's to follow: after a link it does not
        // lead back to where the link is. "." and doubled slashes go.
        {{"../up/c.vlkcut"}, Action::run, {"/home/me/../up/c.vlkcut"}, {}},
        {{"link/../x.vlkcut", "./a//b/./c.vlkcut"}, Action::run, {"/home/me/link/../x.vlkcut", "/home/me/a/b/c.vlkcut"}, {}},
        {{"--help"}, Action::help, {}, {}},
        {{"a.vlkcut", "-h"}, Action::help, {}, {}},
        {{"--version", "--bogus"}, Action::version, {}, {}},
        {{"--bogus"}, Action::usageError, {}, "halyard: unknown option '--bogus' (see 'halyard --help')"},
        {{"a.vlkcut", "-x"}, Action::usageError, {}, "halyard: unknown option '-x' (see 'halyard --help')"},
        // Qt's own options, with their values, are Qt's.
        {{"-platform", "offscreen", "-style=fusion", "-reverse", "a.vlkcut"}, Action::run, {"/home/me/a.vlkcut"}, {}},
        {{"--platform", "xcb", "-qwindowgeometry", "800x600"}, Action::run, {}, {}},
        // After "--" and as a lone "-", words are files.
        {{"--", "--help", "-odd.vlkcut"}, Action::run, {"/home/me/--help", "/home/me/-odd.vlkcut"}, {}},
        {{"-"}, Action::run, {"/home/me/-"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = CommandLine::parse(c.arguments, QStringLiteral("/home/me"), QStringLiteral("halyard"));
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.error, c.error);
    }
}

// As the desktop's launchers and its list of recent documents pass files.
TEST(CommandLineTest, FileUrlsOfThisComputerAreTheirPathsAndOtherUrlsAreRefused)
{
    using Refusal = CommandLine::Refusal;
    struct Case
    {
        QStringList arguments;
        QStringList files;
        QList<Refusal> refused;
        QSet<qsizetype> notUtf8 = {};
    };
    const QString notLocal = QStringLiteral("not a file on this computer");
    const QString notAFileUrl = QStringLiteral("not a valid file URL");
    const QString notUtf8 = QStringLiteral("its name is not valid UTF-8");
    const QList<Case> cases{
        {{"file:///music/My%20Cut.vlkcut"}, {"/music/My Cut.vlkcut"}, {}},
        {{"file:///music/%C3%9Cbung%20%231.vlkcut"}, {QString::fromUtf8("/music/Übung #1.vlkcut")}, {}},
        {{"file://localhost/music/a.vlkcut", "File://LOCALHOST/b.vlkcut"}, {"/music/a.vlkcut", "/b.vlkcut"}, {}},
        {{"file:/music/a.vlkcut"}, {"/music/a.vlkcut"}, {}},
        {{"file:///music/../up/./a.vlkcut"}, {"/music/../up/a.vlkcut"}, {}},
        {{"file:///music/link/../x.vlkcut"}, {"/music/link/../x.vlkcut"}, {}},
        // Spaces as a person types them.
        {{"file:///music/My Cut.vlkcut"}, {"/music/My Cut.vlkcut"}, {}},
        {{"file://server/music/a.vlkcut"}, {}, {{"file://server/music/a.vlkcut", notLocal}}},
        {{"sftp://server/a.vlkcut", "https://example.org/a.vlkcut"},
         {},
         {{"sftp://server/a.vlkcut", notLocal}, {"https://example.org/a.vlkcut", notLocal}}},
        {{"file:///music/caf%E9.vlkcut"}, {}, {{"file:///music/caf%E9.vlkcut", notUtf8}}},
        {{"file:///music/a%00.vlkcut"}, {}, {{"file:///music/a%00.vlkcut", notAFileUrl}}},
        {{"file:///music/%00/a.vlkcut"}, {}, {{"file:///music/%00/a.vlkcut", notAFileUrl}}},
        // No name holds a '/': its escape would name a file in another folder.
        {{"file:///music/a%2Fb.vlkcut", "file:///music/a%2fb.vlkcut", "file:///music/..%2F..%2Fetc/a.vlkcut"},
         {},
         {{"file:///music/a%2Fb.vlkcut", notAFileUrl},
          {"file:///music/a%2fb.vlkcut", notAFileUrl},
          {"file:///music/..%2F..%2Fetc/a.vlkcut", notAFileUrl}}},
        // Other escapes of delimiters are names like any other.
        {{"file:///music/a%3Fb%23c.vlkcut"}, {"/music/a?b#c.vlkcut"}, {}},
        {{"file:///a.vlkcut?raw=1", "file:///a.vlkcut#2"},
         {},
         {{"file:///a.vlkcut?raw=1", notAFileUrl}, {"file:///a.vlkcut#2", notAFileUrl}}},
        {{"file:a.vlkcut"}, {}, {{"file:a.vlkcut", notAFileUrl}}},
        // Names that only look a little like URLs are names.
        {{"take:2.vlkcut", "C:a.vlkcut"}, {"/home/me/take:2.vlkcut", "/home/me/C:a.vlkcut"}, {}},
        // An argument whose bytes were not UTF-8: its text names another file.
        {{"a.vlkcut", QString::fromUtf8("caf\uFFFD.vlkcut"), "b.vlkcut"},
         {"/home/me/a.vlkcut", "/home/me/b.vlkcut"},
         {{QString::fromUtf8("caf\uFFFD.vlkcut"), notUtf8}},
         {1}},
        // A refusal says nothing once the command line asks for help.
        {{"sftp://server/a.vlkcut", "--help"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line =
            CommandLine::parse(c.arguments, QStringLiteral("/home/me"), QStringLiteral("halyard"), c.notUtf8);
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.refused, c.refused);
    }
}

TEST(CommandLineTest, TheProcessArgumentsThatAreNotUtf8AreKnownByTheirBytes)
{
    QByteArray program("halyard"), good("a.vlkcut"), latin1("caf\xE9.vlkcut"), option("--");
    char* argv[] = {program.data(), option.data(), latin1.data(), good.data()};
    const CommandLine line = CommandLine::parse(4, argv, QStringLiteral("/home/me"), QStringLiteral("halyard"));
    EXPECT_EQ(line.action, CommandLine::Action::run);
    EXPECT_EQ(line.files, QStringList{"/home/me/a.vlkcut"});
    ASSERT_EQ(line.refused.size(), 1);
    EXPECT_EQ(line.refused[0].reason, QStringLiteral("its name is not valid UTF-8"));
}

TEST(CommandLineTest, HelpAndVersionNameTheProgram)
{
    EXPECT_TRUE(CommandLine::helpText(QStringLiteral("halyard")).startsWith(QStringLiteral("Usage: halyard ")));
    EXPECT_TRUE(CommandLine::helpText(QStringLiteral("halyard")).contains(QStringLiteral("--version")));
    EXPECT_TRUE(CommandLine::versionText().startsWith(QStringLiteral("Halyard ")));
    EXPECT_EQ(CommandLine::usageErrorStatus, 2);
}

} // namespace
