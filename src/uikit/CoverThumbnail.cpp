/*
 * Scales encoded pictures down to fit a square, giving either an image or newly encoded bytes, and
 * leaves smaller pictures at their size.
 */
#include "uikit/CoverThumbnail.h"

#include <QBuffer>
#include <QImageReader>

namespace CoverThumbnail {

QImage decode(const QByteArray& bytes, int side)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (size.isValid() && (size.width() > side || size.height() > side)) {
        size.scale(side, side, Qt::KeepAspectRatio);
        // A picture of 2000 by 10 fitted to a side of 100 comes to 100 by 0, an empty size; the
        // height is raised to 1.
        reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    // A reader that cannot scale while decoding hands the whole picture.
    if (!image.isNull() && (image.width() > side || image.height() > side))
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QByteArray shrunk(const QByteArray& bytes, int side)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    // Bytes that fit already, or whose size cannot be told, come back as they are, with no loss
    // from encoding again.
    if (!size.isValid() || (size.width() <= side && size.height() <= side))
        return bytes;
    const QImage picture = decode(bytes, side);
    if (picture.isNull())
        return bytes;
    QByteArray smaller;
    QBuffer out(&smaller);
    out.open(QIODevice::WriteOnly);
    const bool transparent = picture.hasAlphaChannel();
    // JPEG holds no transparency, so a picture with an alpha channel goes to PNG, where -1 means
    // Qt's default quality.
    if (!picture.save(&out, transparent ? "PNG" : "JPG", transparent ? -1 : 90))
        return bytes;
    return smaller;
}

} // namespace CoverThumbnail
