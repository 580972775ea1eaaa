#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// The bytes of a picture of one colour in an image file format ("PNG",
// "JPEG"), for covers made in a test; a colour with transparency is kept.
QByteArray pictureBytes(const QColor& colour, const char* format, QSize size = QSize(16, 16));
