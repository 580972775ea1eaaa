// The labels under a row's names: a line too short for them cuts a text in
// its middle, with an ellipsis, as the names are cut, rather than clipping
// its end ("0:00:30.04" at a narrow window).
#include "converter/ConvertingRowLayout.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

TEST(ConvertingRowLayoutTest, ALabelTooLongForItsRowLosesItsMiddleNotItsEnd)
{
    const QFont font = QApplication::font();
    const QList<ConvertingRowLayout::Label> labels{{QStringLiteral("doc"), QStringLiteral("WAV")},
                                                   {QStringLiteral("internaldrive"), QStringLiteral("1.6 MB")},
                                                   {QStringLiteral("clock"), QStringLiteral("0:00:30.04")}};
    const int full = ConvertingRowLayout::labelsWidth(labels, font);
    EXPECT_EQ(ConvertingRowLayout::fitted(labels, font, full).size(), 3);
    EXPECT_EQ(ConvertingRowLayout::fitted(labels, font, full).last().text, QStringLiteral("0:00:30.04"));

    const QList<ConvertingRowLayout::Label> narrow = ConvertingRowLayout::fitted(labels, font, full - 10);
    ASSERT_EQ(narrow.size(), 3);
    EXPECT_TRUE(narrow.last().text.contains(QChar(0x2026))) << narrow.last().text.toStdString();
    EXPECT_TRUE(narrow.last().text.startsWith(QLatin1Char('0')));
    EXPECT_TRUE(narrow.last().text.endsWith(QLatin1Char('4')));
    EXPECT_LE(ConvertingRowLayout::labelsWidth(narrow, font), full - 10);
}

} // namespace
