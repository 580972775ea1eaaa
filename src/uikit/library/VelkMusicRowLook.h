#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The look the browser's playlist and track rows share: a rounded tile in
// the accent colour when chosen, else a faint grey one, with white text on
// the chosen ones.
namespace VelkMusicRowLook {

// The grey of unchosen rows, faint enough to read on light and dark palettes.
QColor idleBackground();

// White on a chosen row, else the given colour.
QColor textColour(bool isSelected, const QColor& foreground);

void paintTile(QPainter* painter, const QRectF& tile, bool isSelected, const QColor& selectedColor,
               qreal cornerRadius);

} // namespace VelkMusicRowLook
