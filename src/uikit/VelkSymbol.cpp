#include "uikit/VelkSymbol.h"

#include "uikit/SymbolGlyphs.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

namespace {

// Draws a symbol in the application palette's text colour for the icon's
// mode, so it reads on light and dark palettes alike.
class SymbolIconEngine final : public QIconEngine
{
public:
    explicit SymbolIconEngine(QString symbolName) : symbolName_(std::move(symbolName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        QColor colour = palette.color(QPalette::Active, QPalette::ButtonText);
        if (mode == QIcon::Disabled)
            colour = palette.color(QPalette::Disabled, QPalette::ButtonText);
        else if (mode == QIcon::Selected)
            colour = palette.color(QPalette::Active, QPalette::HighlightedText);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        const qreal side = qMin(rect.width(), rect.height());
        painter->translate((rect.width() - side) / 2.0, (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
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

    QIconEngine* clone() const override { return new SymbolIconEngine(symbolName_); }
    QString key() const override { return QStringLiteral("HalyardSymbol"); }

private:
    QString symbolName_;
};

const QHash<QString, QString>& themeNames()
{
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
        {QStringLiteral("play.rectangle"), QStringLiteral("media-playback-start")},
        {QStringLiteral("pause.circle"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("stop.circle"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
        {QStringLiteral("speaker.wave.1"), QStringLiteral("audio-volume-low")},
        {QStringLiteral("arrow.right"), QStringLiteral("go-next")},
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

} // namespace

namespace VelkSymbol {

QIcon icon(const QString& symbolName)
{
    const QString name = themeName(symbolName);
    if (name.isEmpty())
        return fallbackIcon(symbolName);
    return QIcon::fromTheme(name, fallbackIcon(symbolName));
}

QString themeName(const QString& symbolName)
{
    return themeNames().value(symbolName);
}

QIcon fallbackIcon(const QString& symbolName)
{
    return QIcon(new SymbolIconEngine(symbolName));
}

QStringList knownSymbols()
{
    return SymbolGlyphs::names();
}

} // namespace VelkSymbol
