/*
 * Patches the application palette at construction and again on each palette change seen by the
 * event filter. The placeholder colour is worked out without reading the old one, so a second pass
 * changes nothing.
 */
#include "uikit/ReadablePlaceholders.h"

#include "uikit/SecondaryColour.h"

#include <QApplication>
#include <QEvent>

ReadablePlaceholders::ReadablePlaceholders(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
    mendApplicationPalette();
}

QPalette ReadablePlaceholders::mended(const QPalette& palette)
{
    // resolve() keeps the placeholder role set here and fills every role left unset from
    // `palette`.
    return SecondaryColour::placeholderPalette(palette).resolve(palette);
}

bool ReadablePlaceholders::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        mendApplicationPalette();
    return QObject::eventFilter(watched, event);
}

void ReadablePlaceholders::mendApplicationPalette()
{
    const QPalette current = QApplication::palette();
    const QPalette next = mended(current);
    // Only on a change: setting the palette announces the next change.
    if (next != current)
        QApplication::setPalette(next);
}
