// Covers as rows keep them: a picture of thousands of pixels costs kilobytes.
#include "uikit/CoverThumbnail.h"

#include "support/uikit/PictureBytes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

QImage read(const QByteArray& bytes)
{
    return QImage::fromData(bytes);
}

struct Cover
{
    const char* what;
    QByteArray bytes;
    int side;
    QSize fitted;
};

// Made once the application (and its image plugins) is there.
const std::vector<Cover>& covers()
{
    static const std::vector<Cover> made{
        {"a large square JPEG", pictureBytes(Qt::blue, "JPG", {3000, 3000}), 48, {48, 48}},
        {"the same for two pixels a point", pictureBytes(Qt::blue, "JPG", {3000, 3000}), 96, {96, 96}},
        {"a wide PNG", pictureBytes(Qt::blue, "PNG", {2400, 1200}), 48, {48, 24}},
        {"a tall JPEG", pictureBytes(Qt::blue, "JPG", {1000, 3000}), 144, {48, 144}},
        {"a small picture", pictureBytes(Qt::blue, "PNG", {20, 30}), 48, {20, 30}},
    };
    return made;
}

TEST(CoverThumbnail, DecodesAPictureFittedWithinTheSideAsked)
{
    for (const Cover& cover : covers()) {
        SCOPED_TRACE(cover.what);
        const QImage image = CoverThumbnail::decode(cover.bytes, cover.side);
        EXPECT_EQ(image.size(), cover.fitted);
        EXPECT_GT(image.pixelColor(image.width() / 2, image.height() / 2).blue(), 240);
    }
    EXPECT_TRUE(CoverThumbnail::decode(QByteArray("\xff\xd8 not really a JPEG"), 48).isNull());
    EXPECT_TRUE(CoverThumbnail::decode({}, 48).isNull());
}

TEST(CoverThumbnail, KeepsALargeCoverOnlyAsLargeAsItIsShown)
{
    for (const Cover& cover : covers()) {
        SCOPED_TRACE(cover.what);
        const QByteArray kept = CoverThumbnail::shrunk(cover.bytes, cover.side);
        EXPECT_EQ(read(kept).size(), cover.fitted);
        EXPECT_LE(kept.size(), cover.bytes.size());
    }
    // 3000 pixels square, 144 kept: a few kilobytes.
    EXPECT_LT(CoverThumbnail::shrunk(covers().front().bytes, 144).size(), 32 * 1024);

    // Transparency stays.
    const QByteArray seeThrough = CoverThumbnail::shrunk(pictureBytes(QColor(0, 0, 255, 128), "PNG", {1000, 1000}), 48);
    EXPECT_TRUE(seeThrough.startsWith("\x89PNG"));
    EXPECT_LT(read(seeThrough).pixelColor(24, 24).alpha(), 200);

    // Bytes that are no picture are left to the row, which shows its symbol.
    const QByteArray damaged("\x89PNG but not really");
    EXPECT_EQ(CoverThumbnail::shrunk(damaged, 48), damaged);
}

} // namespace
