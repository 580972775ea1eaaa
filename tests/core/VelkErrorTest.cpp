/*
 * Pins down the user-visible text of each error in the tables and the ways that text can be
 * reached: from the error itself, through what(), through a std::exception reference and through
 * an exception_ptr. The expected strings are compared whole, so a changed word or space fails a
 * row. Equality is tested apart from the text, because two different errors can read the same.
 */
#include "core/PlatformError.h"
#include "core/VelkError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct DescriptionCase
{
    VelkError error;
    QString expected;
};

TEST(VelkError, DescriptionsAreTheFixedTextFollowedByThePayload)
{
    // The message must show the decoded file name "song one.mp3", not the %20 that the URL holds.
    const QUrl song = QUrl::fromLocalFile(QStringLiteral("/music/song one.mp3"));
    const DescriptionCase cases[] = {
        {VelkError::toolNotExist(QStringLiteral("ffprobe")), QStringLiteral("Tool not found: ffprobe")},
        {VelkError::toolNotExist(QString()), QStringLiteral("Tool not found: ")},
        {VelkError::toolRunFailed(QStringLiteral("ffmpeg: boom")), QStringLiteral("Tool execution failed: ffmpeg: boom")},
        {VelkError::parseOutput(QStringLiteral(" x ")), QStringLiteral("Failed to parse tool output:  x ")},
        {VelkError::readTempOutput(QStringLiteral("t")), QStringLiteral("Failed to read temp output: t")},
        {VelkError::jsonParse(QStringLiteral("ffprobe output is not a JSON dictionary")),
         QStringLiteral("Failed to parse JSON: ffprobe output is not a JSON dictionary")},
        {VelkError::itemAlreadyExists(song), QStringLiteral("Item already exists: song one.mp3")},
        {VelkError::outputFileExists(song), QStringLiteral("Output file already exists: song one.mp3")},
        {VelkError::notImplemented(QStringLiteral("n")), QStringLiteral("Not implemented: n")},
        {VelkError::dataIsEmpty(QStringLiteral("No segments to export")), QStringLiteral("Data is empty: No segments to export")},
        {VelkError::outOfMemory(QStringLiteral("o")), QStringLiteral("Out of memory: o")},
        {VelkError::itemNotFound(QUrl(QStringLiteral("file:///music/albums/"))), QStringLiteral("Item not found: albums")},
        {VelkError::mediaItemMismatch(QStringLiteral("m")), QStringLiteral("Media item type mismatch: m")},
        {VelkError::toolStdoutNotUtf8(), QStringLiteral("Tool output is not valid UTF-8")},
        {VelkError::noAudioStream(), QStringLiteral("No audio stream found in file")},
        {VelkError::outputFolderNotConfigured(), QStringLiteral("Output folder is not set")},
        {VelkError::unsupportedFileType(), QStringLiteral("Unsupported file type")},
        {VelkError::standardPathNotExist(), QStringLiteral("Application support path does not exist")},
        {VelkError::unknownId3Version(), QStringLiteral("Unknown ID3 tag version")},
        {VelkError::userCancelled(), QStringLiteral("Operation cancelled by user")},
    };
    // Four routes lead to the same text. Code that holds only a std::exception sees what(), so its
    // bytes must decode as UTF-8 to the same string.
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), c.expected);
        EXPECT_EQ(c.error.stringValue(), c.expected);
        EXPECT_EQ(localizedDescription(c.error), c.expected);
        EXPECT_EQ(QString::fromUtf8(c.error.what()), c.expected);
    }
}

TEST(VelkError, EqualityComparesCaseAndWholePayload)
{
    // The payload is the same and only the case differs, so equality cannot rest on the payload
    // alone.
    EXPECT_NE(VelkError::toolNotExist(QStringLiteral("x")), VelkError::toolRunFailed(QStringLiteral("x")));
    EXPECT_EQ(VelkError::jsonParse(QStringLiteral("x")), VelkError::jsonParse(QStringLiteral("x")));
    EXPECT_NE(VelkError::jsonParse(QStringLiteral("x")), VelkError::jsonParse(QStringLiteral("y")));
    // Both of these read "Item not found: song.mp3". Comparing descriptions would call them equal,
    // so the full URL has to be compared.
    EXPECT_NE(VelkError::itemNotFound(QUrl::fromLocalFile(QStringLiteral("/a/song.mp3"))),
              VelkError::itemNotFound(QUrl::fromLocalFile(QStringLiteral("/b/song.mp3"))));
    EXPECT_EQ(VelkError::userCancelled(), VelkError::userCancelled());
}

TEST(VelkError, TravelsThroughCatchAsException)
{
    try {
        // FAIL is reached only if raise() returns without throwing. The handler names the base
        // class, so the text has to survive being caught without the concrete type.
        VelkError::userCancelled().raise();
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_EQ(localizedDescription(error), QStringLiteral("Operation cancelled by user"));
    }
}

TEST(VelkError, CaughtErrorsOfAnyKindHaveAText)
{
    struct Case { std::exception_ptr error; QString expected; };
    // The last row throws an int, which has no what() to ask, so the general text is used. The
    // other rows keep their own text even though only an exception_ptr is passed on.
    const Case cases[] = {
        {std::make_exception_ptr(VelkError::userCancelled()), QStringLiteral("Operation cancelled by user")},
        {std::make_exception_ptr(PlatformError(QStringLiteral("No space left on device"))),
         QStringLiteral("No space left on device")},
        {std::make_exception_ptr(std::runtime_error("plain")), QStringLiteral("plain")},
        {std::make_exception_ptr(42), QStringLiteral("An unknown error occurred.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localizedDescription(c.error), c.expected);
}

} // namespace
