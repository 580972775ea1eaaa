#pragma once

#include <QByteArray>
#include <QImage>

// Cover pictures as rows show them: decoded straight to the size they are
// drawn at, so that a cover of thousands of pixels costs kilobytes once shown
// rather than tens of megabytes, and is never held whole (a JPEG is decoded
// at a fraction of its size, which also keeps scrolling smooth).
namespace CoverThumbnail {

// The picture in the bytes, fitted within side × side pixels with its
// proportions kept; a smaller picture keeps its size. A null image when the
// bytes are not a picture.
QImage decode(const QByteArray& bytes, int side);

// The cover's bytes for a list that keeps covers only to show them small:
// a picture larger than side × side pixels comes back fitted within it and
// encoded again (JPEG, or PNG when it has transparency); anything else comes
// back as it is. Safe off the main thread.
QByteArray shrunk(const QByteArray& bytes, int side);

} // namespace CoverThumbnail
