// Segment labels become file names; whatever a label holds, the file lands in
// the chosen folder under a name the file system takes.
#include "cutter/model/ExportFileNames.h"

#include <gtest/gtest.h>

namespace {

struct Naming
{
    const char* name;
    QString label;
    qsizetype position;
    QString expected;
};

class SegmentFileNameTest : public ::testing::TestWithParam<Naming>
{
};

TEST_P(SegmentFileNameTest, MakesTheLabelSafe)
{
    const Naming& c = GetParam();
    EXPECT_EQ(ExportFileNames::segmentBaseName(c.label, c.position, "mp3"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentFileNameTest,
    ::testing::Values(Naming{"PlainLabel", "Intro", 1, "Intro"},
                      Naming{"EmptyLabelUsesThePosition", "", 2, "segment_2"},
                      Naming{"UnicodeStays", QString::fromUtf8("Über – Café ♫"), 3, QString::fromUtf8("Über – Café ♫")},
                      Naming{"SlashesBecomeUnderscores", "../../etc/passwd", 1, ".._.._etc_passwd"},
                      Naming{"AbsolutePath", "/tmp/x", 1, "_tmp_x"},
                      Naming{"ControlCharacters", QString("a\nb\tc") + QChar(0) + QChar(0x7f) + QChar(0x85), 1,
                             "a_b_c___"},
                      Naming{"DotIsNoName", ".", 4, "segment_4"},
                      Naming{"DotDotIsNoName", "..", 5, "segment_5"},
                      Naming{"DotsAroundAreKept", "...", 1, "..."},
                      Naming{"LeadingDashIsKept", "-y", 1, "-y"},
                      Naming{"SpacesAreKept", "  ", 1, "  "}),
    [](const auto& info) { return std::string(info.param.name); });

// 255 bytes for the whole name: the base, " 99999" for a free name, ".", the
// extension.
TEST(ExportFileNames, LongLabelsAreCutOnACharacterBoundary)
{
    const QString ascii(300, QLatin1Char('a'));
    EXPECT_EQ(ExportFileNames::segmentBaseName(ascii, 1, "mp3").toUtf8().size(), 255 - 6 - 1 - 3);
    EXPECT_EQ(ExportFileNames::segmentBaseName(ascii, 1, "opus").toUtf8().size(), 255 - 6 - 1 - 4);

    // "é" takes two bytes; 244 bytes hold 122 of them.
    const QString accents(200, QChar(0xe9));
    const QString cut = ExportFileNames::segmentBaseName(accents, 1, "mp3");
    EXPECT_EQ(cut, QString(122, QChar(0xe9)));

    // A character outside the basic plane (four bytes, two UTF-16 units) is
    // never split.
    QString notes;
    for (int i = 0; i < 100; ++i)
        notes += QString::fromUtf8("\xF0\x9D\x84\x9E"); // musical G clef
    const QString notesCut = ExportFileNames::segmentBaseName(notes, 1, "mp3");
    EXPECT_EQ(notesCut.toUtf8().size(), 244);
    EXPECT_EQ(notesCut.size() % 2, 0);
    EXPECT_FALSE(notesCut.back().isHighSurrogate());
}

TEST(ExportFileNames, MergedNameKeepsItsSuffix)
{
    EXPECT_EQ(ExportFileNames::mergedBaseName(QUrl::fromLocalFile("/music/song.flac"), "wav"), "song_segmentedMerged");
    EXPECT_EQ(ExportFileNames::mergedBaseName(QUrl::fromLocalFile("/music/live.set.flac"), "wav"),
              "live.set_segmentedMerged");
    const QString longName = QString(250, QLatin1Char('b'));
    const QString merged = ExportFileNames::mergedBaseName(QUrl::fromLocalFile("/music/" + longName + ".flac"), "wav");
    EXPECT_TRUE(merged.endsWith("_segmentedMerged"));
    EXPECT_EQ(merged.toUtf8().size(), 255 - 6 - 1 - 3);
}

} // namespace
