/*
 * Fills an image with one colour and encodes it in memory, with an alpha channel only when the
 * colour needs one.
 */
#include "support/uikit/PictureBytes.h"

#include <QBuffer>
#include <QImage>

QByteArray pictureBytes(const QColor& colour, const char* format, QSize size)
{
    QImage image(size, colour.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
