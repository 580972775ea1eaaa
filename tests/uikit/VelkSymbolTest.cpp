/*
 * Tests the icons behind symbol names by rendering them at 32 by 32 and looking at the pixels. An
 * icon is either the program's own drawing or a picture from the desktop's icon theme, so the
 * theme tests install a stub theme, with pictures made by a function, for as long as a
 * StubIconTheme object lives. Helpers reduce a picture to its single colour or to its alpha alone,
 * so colour and shape can be checked apart. Together they require icons to be one-coloured,
 * different from each other and visible when disabled, whatever the theme offers.
 */
#include "uikit/VelkSymbol.h"

#include "uikit/SecondaryColour.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Counts the pixels that are not fully transparent, however faint, which tells a drawing from a
// blank icon.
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
        // More than 20 pixels rules out a blank picture or a stray dot; at a device pixel ratio of
        // 1 there are 1024 in all.
        EXPECT_GT(paintedPixels(VelkSymbol::fallbackIcon(symbol)), 20) << name;
        EXPECT_GT(paintedPixels(VelkSymbol::fallbackIcon(symbol), QIcon::Disabled), 20) << name;
        EXPECT_FALSE(VelkSymbol::icon(symbol).isNull()) << name;
    }
}

TEST(VelkSymbol, DrawingsDifferAndUnknownNamesStillDrawSomething)
{
    const QImage xmark = VelkSymbol::fallbackIcon(QStringLiteral("xmark")).pixmap(32, 32).toImage();
    const QImage play = VelkSymbol::fallbackIcon(QStringLiteral("play.circle")).pixmap(32, 32).toImage();
    // A name nobody draws still has to give a visible picture, and one that is not mistaken for
    // the xmark.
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

// An icon theme made for the test: each icon name drawn by the function given
// (nothing for the names it answers with a null image).
class StubIconTheme
{
public:
    using Picture = std::function<QImage(const QString& iconName)>;

    // The search paths and the theme name are saved in the initialiser list, before the body
    // replaces them; the destructor puts them back. These settings are global to the program, so
    // two such objects should not overlap unless the inner one goes first.
    explicit StubIconTheme(const QStringList& names, const Picture& picture)
        : paths_(QIcon::themeSearchPaths())
        , theme_(QIcon::themeName())
    {
        // The theme's name is the name of its folder inside a search path, so this has to match
        // the name given to setThemeName() below.
        const QString root = folder_.filePath(QStringLiteral("stub"));
        QDir().mkpath(root + QStringLiteral("/32x32/actions"));
        QFile index(root + QStringLiteral("/index.theme"));
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        // Declares one folder of fixed size 32, the size the tests ask for, so the pictures come
        // back unscaled at a device pixel ratio of 1.
        index.write("[Icon Theme]\nName=stub\nDirectories=32x32/actions\n\n"
                    "[32x32/actions]\nSize=32\nType=Fixed\n");
        index.close();
        for (const QString& name : names) {
            const QImage image = picture(name);
            // A null picture writes no file, so the theme simply does not have that icon.
            if (!image.isNull()) {
                EXPECT_TRUE(image.save(root + QStringLiteral("/32x32/actions/") + name + QStringLiteral(".png")));
            }
        }
        // Switched only after the index and the pictures are written, so that no lookup meets a
        // half-made theme.
        QIcon::setThemeSearchPaths({folder_.path()});
        QIcon::setThemeName(QStringLiteral("stub"));
    }

    ~StubIconTheme()
    {
        // The temporary folder is a member and goes only after this body, so the old theme is back
        // before the files vanish.
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(theme_);
    }

private:
    QTemporaryDir folder_;
    QStringList paths_;
    QString theme_;
};

// The names the program's symbols look up in a theme, with and without "-symbolic".
QStringList themeIconNames()
{
    // Each theme name is listed once with its variant, as in "user-trash" and
    // "user-trash-symbolic", even when several symbols share it. Symbols without a theme name add
    // nothing.
    QStringList names;
    for (const char* symbol : usedSymbols) {
        const QString name = VelkSymbol::themeName(QString::fromLatin1(symbol));
        if (!name.isEmpty() && !names.contains(name))
            names << name << name + QStringLiteral("-symbolic");
    }
    return names;
}

// Starts from full transparency because a new QImage is not initialised, and stray pixels would
// count as part of the picture.
QImage canvas()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A full-colour picture of its own for each name: a bin, a triangle...
QImage colouredPicture(const QString& name)
{
    QImage image = canvas();
    QPainter painter(&image);
    // The hash makes the picture depend on the name alone, so asking twice within a run gives the
    // same one.
    const size_t seed = qHash(name);
    painter.fillRect(QRect(4, 4, 24, 12), QColor::fromHsv(int(seed % 360), 255, 230));
    // The two bands have brightness 230 and 120, so their strongest channels differ by 110
    // whatever the hues are, and the picture never passes as one-coloured.
    painter.fillRect(QRect(4, 16, 24, 12), QColor::fromHsv(int((seed / 7 + 120) % 360), 255, 120));
    painter.setPen(Qt::white);
    painter.drawLine(QPoint(2 + int(seed % 20), 2), QPoint(30, 30 - int(seed % 17)));
    return image;
}

// One and the same grey triangle for every name.
QImage samePicture(const QString&)
{
    // One-coloured, but useless for telling actions apart: every name, with or without
    // "-symbolic", gets this same triangle.
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(46, 52, 54));
    painter.drawPolygon(QPolygon({QPoint(8, 4), QPoint(28, 16), QPoint(8, 28)}));
    return image;
}

// Grey one-colour pictures, each of its own shape, and for "-symbolic" names only.
QImage symbolicPicture(const QString& name)
{
    // The plain names stay full-coloured, so only a lookup of the "-symbolic" name finds a
    // one-colour picture.
    if (!name.endsWith(QStringLiteral("-symbolic")))
        return colouredPicture(name);
    QImage image = canvas();
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(46, 52, 54));
    const size_t seed = qHash(name);
    // Four bars, 5 wide, start at x = 2, 9, 16 and 23. Three more bits of the hash are shifted
    // away for each, and the remainder sets the top between 2 and 15, so with a height of 14 even
    // the lowest bar ends inside the 32 rows.
    for (int bar = 0; bar < 4; ++bar)
        painter.drawRect(QRect(2 + bar * 7, 2 + int((seed >> (bar * 3)) % 14), 5, 14));
    return image;
}

// The colours of a picture's visible pixels, as one colour when it has one.
std::optional<QColor> oneColourOf(const QImage& image)
{
    // Empty both when the picture has several colours and when no pixel is at least half opaque,
    // so a blank picture does not pass as one-coloured either.
    std::optional<QColor> first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint pixels at smoothed edges are left out, as rounding makes their colour
            // unreliable.
            if (pixel.alpha() < 128)
                continue;
            // The first visible pixel is the reference, and each later one may differ from it by
            // at most 24 in each channel.
            if (!first)
                first = pixel;
            else if (std::abs(pixel.red() - first->red()) > 24 || std::abs(pixel.green() - first->green()) > 24
                     || std::abs(pixel.blue() - first->blue()) > 24)
                return std::nullopt;
        }
    }
    return first;
}

QImage coverage(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    // Turns every pixel black and keeps its alpha, so two results are equal when the shapes are,
    // whatever the colours.
    QImage image = icon.pixmap(QSize(32, 32), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, qAlpha(image.pixel(x, y))));
    }
    return image;
}

TEST(VelkSymbol, SymbolsOfDifferentActionsStayDistinctOneColouredAndShowWhenDisabledUnderAnyTheme)
{
    // The three kinds of theme an icon can meet: pictures with many colours, one picture shared by
    // all names, and usable one-colour pictures.
    struct Case
    {
        const char* name;
        StubIconTheme::Picture picture;
    };
    const Case cases[] = {
        {"full-colour pictures", colouredPicture},
        {"one picture for every name", samePicture},
        {"one-colour pictures of their own", symbolicPicture},
    };
    // Symbols for different actions that stand side by side.
    const QStringList actions{"play.circle", "play.rectangle", "pause.circle", "trash",      "pencil",
                              "gearshape",   "folder",         "xmark",        "stop.circle", "doc.badge.plus"};
    // The colour each icon must have under every theme, taken from the palette and not from the
    // theme's grey.
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the earlier theme is restored before the next case
        // installs its own.
        const StubIconTheme theme(themeIconNames(), c.picture);
        QHash<QString, QImage> shapes;
        for (const QString& symbol : actions) {
            SCOPED_TRACE(symbol.toStdString());
            const QIcon icon = VelkSymbol::icon(symbol);
            const QImage normal = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage disabled =
                icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            const std::optional<QColor> colour = oneColourOf(normal);
            ASSERT_TRUE(colour.has_value()) << "drawn in one colour";
            // A contrast close to 1 means practically the same colour; the margin leaves room for
            // rounding in the rendering.
            EXPECT_LT(SecondaryColour::contrast(*colour, text), 1.1) << "the palette's button text";
            const std::optional<QColor> faded = oneColourOf(disabled);
            // Also fails if the disabled picture is less than half opaque throughout, since
            // oneColourOf() then finds no pixel to judge.
            ASSERT_TRUE(faded.has_value());
            EXPECT_GE(SecondaryColour::contrast(*colour, *faded), 1.5) << "disabled shows";
            // Kept by shape alone, so two icons that differ only in their tint would still count
            // as alike.
            shapes.insert(symbol, coverage(icon));
        }
        // Compares each pair once: 10 actions make 45 pairs per theme. With one picture for every
        // name, this can hold only if the icons do not use the theme's triangle for all of them.
        for (qsizetype a = 0; a < actions.size(); ++a) {
            for (qsizetype b = a + 1; b < actions.size(); ++b) {
                EXPECT_NE(shapes.value(actions.at(a)), shapes.value(actions.at(b)))
                    << actions.at(a).toStdString() << " and " << actions.at(b).toStdString() << " look alike";
            }
        }
    }
}

TEST(VelkSymbol, AThemesOwnOneColourPictureIsTakenTinted)
{
    // This theme has a one-colour "-symbolic" picture for each name, the kind that is taken over.
    const StubIconTheme theme(themeIconNames(), symbolicPicture);
    // The theme's bars, not our bin.
    EXPECT_EQ(coverage(VelkSymbol::icon(QStringLiteral("trash"))),
              coverage(QIcon::fromTheme(QStringLiteral("user-trash-symbolic"))));
    // Shows that the match above means something: the theme's shape differs from the program's own
    // drawing, so the icon cannot have come from both.
    EXPECT_NE(coverage(VelkSymbol::icon(QStringLiteral("trash"))),
              coverage(VelkSymbol::fallbackIcon(QStringLiteral("trash"))));
    // "Play the segment" has no theme name of its own: always ours.
    EXPECT_EQ(coverage(VelkSymbol::icon(QStringLiteral("play.rectangle"))),
              coverage(VelkSymbol::fallbackIcon(QStringLiteral("play.rectangle"))));
}

} // namespace
