#include "uikit/VelkSymbol.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

int paintedPixels(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    const QImage image = icon.pixmap(QSize(32, 32), mode).toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    return painted;
}

// Every symbol the program's screens name.
const char* const usedSymbols[] = {
    "xmark", "arrow.clockwise", "headphones.circle", "music.note", "music.quarternote.3", "music.note.list",
    "gearshape", "arrow.trianglehead.2.clockwise.rotate.90.circle", "repeat.circle", "eye", "eye.slash",
    "slider.horizontal.3", "pencil", "play.circle", "pause.circle", "stop.circle", "stop.fill", "play.rectangle",
    "trash", "speaker.wave.1", "waveform", "arrow.right", "arrow.forward", "chevron.down", "circle.grid.2x2",
    "clock.arrow.circlepath", "exclamationmark.circle", "checkmark.circle", "doc", "doc.badge.plus", "folder",
    "magnifyingglass", "internaldrive", "clock",
};

TEST(VelkSymbol, EverySymbolHasADrawingThatIsNotBlank)
{
    const QStringList known = VelkSymbol::knownSymbols();
    for (const char* name : usedSymbols) {
        const QString symbol = QString::fromLatin1(name);
        EXPECT_TRUE(known.contains(symbol)) << name;
        EXPECT_GT(paintedPixels(VelkSymbol::fallbackIcon(symbol)), 20) << name;
        EXPECT_GT(paintedPixels(VelkSymbol::fallbackIcon(symbol), QIcon::Disabled), 20) << name;
        EXPECT_FALSE(VelkSymbol::icon(symbol).isNull()) << name;
    }
}

TEST(VelkSymbol, DrawingsDifferAndUnknownNamesStillDrawSomething)
{
    const QImage xmark = VelkSymbol::fallbackIcon(QStringLiteral("xmark")).pixmap(32, 32).toImage();
    const QImage play = VelkSymbol::fallbackIcon(QStringLiteral("play.circle")).pixmap(32, 32).toImage();
    const QImage unknown = VelkSymbol::fallbackIcon(QStringLiteral("no.such.symbol")).pixmap(32, 32).toImage();
    EXPECT_NE(xmark, play);
    EXPECT_NE(unknown, xmark);
    EXPECT_GT(paintedPixels(VelkSymbol::fallbackIcon(QStringLiteral("no.such.symbol"))), 20);
}

TEST(VelkSymbol, ThemeNamesFollowTheFreedesktopNaming)
{
    struct Case { const char* symbol; const char* theme; };
    const Case cases[] = {
        {"arrow.clockwise", "view-refresh"},
        {"play.circle", "media-playback-start"},
        {"trash", "user-trash"},
        {"folder", "folder"},
        {"circle.grid.2x2", ""}, // no theme icon fits: always drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelkSymbol::themeName(QString::fromLatin1(c.symbol)), QString::fromLatin1(c.theme)) << c.symbol;
}

} // namespace
