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
        {{"../up/c.vlkcut"}, Action::run, {"/home/up/c.vlkcut"}, {}},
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

TEST(CommandLineTest, HelpAndVersionNameTheProgram)
{
    EXPECT_TRUE(CommandLine::helpText(QStringLiteral("halyard")).startsWith(QStringLiteral("Usage: halyard ")));
    EXPECT_TRUE(CommandLine::helpText(QStringLiteral("halyard")).contains(QStringLiteral("--version")));
    EXPECT_TRUE(CommandLine::versionText().startsWith(QStringLiteral("Halyard ")));
    EXPECT_EQ(CommandLine::usageErrorStatus, 2);
}

} // namespace
