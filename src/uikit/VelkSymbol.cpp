#include "uikit/VelkSymbol.h"

#include "uikit/SecondaryColour.h"
#include "uikit/SymbolGlyphs.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSet>

#include <cstdlib>
#include <optional>

namespace {

// How far a colour is faded towards the window while it cannot be pressed.
constexpr double disabledFade = 0.6;
// Pictures are compared and checked for one colour at this size.
constexpr int probeSide = 32;
// The largest difference of a channel between the visible pixels of a
// picture that is taken for one colour.
constexpr int oneColourSpread = 48;

const QHash<QString, QString>& themeNames()
{
    // Only where the theme's name says what the symbol means: "play the
    // segment" (play.rectangle) and the rows' arrow have no name of their own.
    static const QHash<QString, QString> table = {
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("headphones.circle"), QStringLiteral("audio-headphones")},
        {QStringLiteral("music.note"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("music.quarternote.3"), QStringLiteral("audio-x-generic")},
        {QStringLiteral("music.note.list"), QStringLiteral("view-media-playlist")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle"), QStringLiteral("media-playlist-repeat")},
        {QStringLiteral("repeat.circle"), QStringLiteral("media-playlist-repeat")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("play.circle"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.circle"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("stop.circle"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("speaker.wave.1"), QStringLiteral("audio-volume-low")},
        {QStringLiteral("arrow.forward"), QStringLiteral("go-next")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("object-select")},
        {QStringLiteral("doc"), QStringLiteral("text-x-generic")},
        {QStringLiteral("doc.badge.plus"), QStringLiteral("document-new")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("internaldrive"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
    };
    return table;
}

QImage probe(const QIcon& icon)
{
    return icon.pixmap(QSize(probeSide, probeSide)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Whether every visible pixel has about the same colour, as symbolic
// pictures do and full-colour ones do not.
bool isOneColour(const QImage& image)
{
    std::optional<QColor> first;
    bool anyVisible = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 96)
                continue;
            anyVisible = true;
            if (!first) {
                first = pixel;
                continue;
            }
            if (std::abs(pixel.red() - first->red()) > oneColourSpread
                || std::abs(pixel.green() - first->green()) > oneColourSpread
                || std::abs(pixel.blue() - first->blue()) > oneColourSpread)
                return false;
        }
    }
    return anyVisible;
}

// The shape of a picture: its coverage, whatever its colour.
QByteArray shapeOf(const QImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const char alpha = char(qAlpha(image.pixel(x, y)) / 32);
            hash.addData(QByteArrayView(&alpha, 1));
        }
    }
    return hash.result();
}

// The theme's picture of the name, when the theme has one of exactly that
// name (not a shorter name it falls back on) in one colour.
std::optional<QIcon> onePicture(const QString& name)
{
    for (const QString& candidate : {name + QStringLiteral("-symbolic"), name}) {
        if (!QIcon::hasThemeIcon(candidate))
            continue;
        const QIcon icon = QIcon::fromTheme(candidate);
        if (icon.name() != candidate)
            continue;
        const QImage image = probe(icon);
        if (!image.isNull() && isOneColour(image))
            return icon;
    }
    return std::nullopt;
}

// The theme's pictures the symbols take, worked out again when the theme changes.
const QHash<QString, QIcon>& themePictures()
{
    static QString theme;
    static QHash<QString, QIcon> pictures;
    const QString now = QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() + QLatin1Char('\n')
        + QIcon::themeSearchPaths().join(QLatin1Char('\n'));
    if (now == theme)
        return pictures;
    theme = now;
    pictures.clear();

    QHash<QString, QIcon> byName;
    QHash<QByteArray, QSet<QString>> namesByShape;
    const QSet<QString> names(themeNames().cbegin(), themeNames().cend());
    for (const QString& name : names) {
        if (const std::optional<QIcon> icon = onePicture(name)) {
            byName.insert(name, *icon);
            namesByShape[shapeOf(probe(*icon))].insert(name);
        }
    }
    // One picture for two meanings tells them apart for nobody: ours then.
    for (const QSet<QString>& sharing : std::as_const(namesByShape)) {
        if (sharing.size() > 1) {
            for (const QString& name : sharing)
                byName.remove(name);
        }
    }
    for (auto it = themeNames().cbegin(); it != themeNames().cend(); ++it) {
        if (const auto found = byName.constFind(it.value()); found != byName.constEnd())
            pictures.insert(it.key(), *found);
    }
    return pictures;
}

// Draws a symbol in the application palette's colour for the icon's mode:
// the theme's picture tinted, or our drawing.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(QString symbolName, bool themed)
        : symbolName_(std::move(symbolName))
        , themed_(themed)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QColor colour = VelkSymbol::colour(mode, QGuiApplication::palette());
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.left() + (rect.width() - side) / 2.0, rect.top() + (rect.height() - side) / 2.0,
                            side, side);
        if (themed_) {
            const auto picture = themePictures().constFind(symbolName_);
            if (picture != themePictures().constEnd()) {
                const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
                const int pixels = qMax(1, qRound(side * ratio));
                QImage image = picture->pixmap(QSize(pixels, pixels)).toImage().convertToFormat(
                    QImage::Format_ARGB32_Premultiplied);
                // Keep the picture's shape, take the colour.
                QPainter tint(&image);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(image.rect(), colour);
                tint.end();
                painter->save();
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawImage(square, image);
                painter->restore();
                return;
            }
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(square.topLeft());
        painter->scale(side / 16.0, side / 16.0);
        painter->setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        if (!SymbolGlyphs::draw(*painter, symbolName_))
            SymbolGlyphs::drawUnknown(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(symbolName_, themed_); }
    QString key() const override { return QStringLiteral("HalyardSymbol"); }

private:
    QString symbolName_;
    bool themed_;
};

} // namespace

namespace VelkSymbol {

QIcon icon(const QString& symbolName)
{
    return QIcon(new SymbolIconEngine(symbolName, !themeName(symbolName).isEmpty()));
}

QString themeName(const QString& symbolName)
{
    return themeNames().value(symbolName);
}

QIcon fallbackIcon(const QString& symbolName)
{
    return QIcon(new SymbolIconEngine(symbolName, false));
}

QStringList knownSymbols()
{
    return SymbolGlyphs::names();
}

QColor colour(QIcon::Mode mode, const QPalette& palette)
{
    const QColor normal = palette.color(QPalette::Active, QPalette::ButtonText);
    switch (mode) {
    case QIcon::Disabled:
        return disabledColour(normal, palette);
    case QIcon::Selected:
        return SecondaryColour::readableOnSelection(palette.color(QPalette::Active, QPalette::HighlightedText),
                                                    palette);
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return normal;
}

QColor disabledColour(const QColor& colour, const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor own = palette.color(QPalette::Disabled, QPalette::ButtonText);
    // The palette's own, where it is fainter than the colour and tells apart from it.
    if (SecondaryColour::contrast(own, colour) >= 1.5
        && SecondaryColour::contrast(own, window) < SecondaryColour::contrast(colour, window))
        return own;
    return SecondaryColour::mix(colour, window, disabledFade);
}

} // namespace VelkSymbol
