/*
 * Reads the title, artwork and duration of one audio file through TagLib. read() opens the file,
 * artworkOf() finds where its format keeps pictures, and a matching pictureOf() extracts the
 * bytes. These are copied out, so the result does not depend on the TagLib file, which closes when
 * read() returns. An empty array stands for "no picture" throughout.
 */
#include "platform/library/TrackTags.h"

#include <QFile>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace {

QByteArray bytesOf(const TagLib::ByteVector& data)
{
    // The explicit size keeps zero bytes inside the picture from cutting it short.
    return QByteArray(data.data(), qsizetype(data.size()));
}

// The front cover among the pictures, else the first one that holds data.
template <typename Pictures, typename IsFront, typename DataOf>
QByteArray frontCoverOrFirst(const Pictures& pictures, IsFront isFront, DataOf dataOf)
{
    QByteArray first;
    for (const auto& picture : pictures) {
        const TagLib::ByteVector data = dataOf(picture);
        // Testing the data before the type keeps an empty front cover from winning. It also
        // shields isFront: the FLAC version dereferences its pointer unchecked, and a null picture
        // has already been skipped here as empty.
        if (data.isEmpty())
            continue;
        if (isFront(picture))
            return bytesOf(data);
        // Remembers only the first picture with data. Given a back cover and then a front cover,
        // the back cover is copied here but the front one is returned on the next turn.
        if (first.isEmpty())
            first = bytesOf(data);
    }
    return first;
}

QByteArray pictureOf(const TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return {};
    // A picture frame TagLib could not parse comes as another kind of frame.
    using Picture = TagLib::ID3v2::AttachedPictureFrame;
    return frontCoverOrFirst(
        tag->frameList("APIC"),
        [](const TagLib::ID3v2::Frame* frame) {
            const auto* picture = dynamic_cast<const Picture*>(frame);
            return picture && picture->type() == Picture::FrontCover;
        },
        [](const TagLib::ID3v2::Frame* frame) {
            const auto* picture = dynamic_cast<const Picture*>(frame);
            return picture ? picture->picture() : TagLib::ByteVector();
        });
}

QByteArray pictureOf(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    using Picture = TagLib::FLAC::Picture;
    return frontCoverOrFirst(
        pictures, [](const Picture* picture) { return picture->type() == Picture::FrontCover; },
        [](const Picture* picture) { return picture ? picture->data() : TagLib::ByteVector(); });
}

QByteArray pictureOf(const TagLib::MP4::Tag* tag)
{
    if (!tag || !tag->contains("covr"))
        return {};
    // MP4 covers carry no front or back type, so the first one with data is taken.
    for (const TagLib::MP4::CoverArt& cover : tag->item("covr").toCoverArtList()) {
        if (!cover.data().isEmpty())
            return bytesOf(cover.data());
    }
    return {};
}

QByteArray pictureOf(const TagLib::ASF::Tag* tag)
{
    if (!tag)
        return {};
    return frontCoverOrFirst(
        tag->attribute("WM/Picture"),
        [](const TagLib::ASF::Attribute& attribute) {
            return attribute.toPicture().type() == TagLib::ASF::Picture::FrontCover;
        },
        [](const TagLib::ASF::Attribute& attribute) {
            // An attribute that holds no usable picture yields empty data, so it is skipped before
            // its type is asked for.
            const TagLib::ASF::Picture picture = attribute.toPicture();
            return picture.isValid() ? picture.picture() : TagLib::ByteVector();
        });
}

// APE tags keep a picture as its file name, a zero byte, then the data.
QByteArray pictureOf(const TagLib::APE::Tag* tag)
{
    if (!tag)
        return {};
    const TagLib::APE::ItemListMap& items = tag->itemListMap();
    // TagLib keeps APE item keys in upper case, so the lookup must be spelled that way too.
    const auto cover = items.find("COVER ART (FRONT)");
    if (cover == items.end())
        return {};
    const QByteArray data = bytesOf(cover->second.binaryData());
    const qsizetype zero = data.indexOf('\0');
    // For "a.jpg", a zero byte and the data, zero is 5 and the picture starts at 6. Without a zero
    // byte the name cannot be told from the data, so nothing is returned.
    return zero < 0 ? QByteArray() : data.mid(zero + 1);
}

QByteArray artworkOf(TagLib::File* file, TagLib::Tag* tag)
{
    // The file's class is tried before the tag's: formats such as MPEG and WAV can hold several
    // kinds of tag, and their general tag is a union that the casts further down would not match.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return pictureOf(mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr);
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // FLAC's own picture blocks come first; the Xiph comment is consulted only when they give
        // nothing and the file has one, since its pointer is dereferenced.
        QByteArray picture = pictureOf(flac->pictureList());
        if (picture.isEmpty() && flac->hasXiphComment())
            picture = pictureOf(flac->xiphComment()->pictureList());
        return picture;
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return pictureOf(wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr);
    if (auto* wavPack = dynamic_cast<TagLib::WavPack::File*>(file))
        return pictureOf(wavPack->hasAPETag() ? wavPack->APETag() : nullptr);
    if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file))
        return pictureOf(mpc->hasAPETag() ? mpc->APETag() : nullptr);
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(file))
        return pictureOf(ape->hasAPETag() ? ape->APETag() : nullptr);
    // The rest keep one tag of a single kind: Ogg (Vorbis, Opus, FLAC, Speex),
    // MP4, ASF and AIFF.
    if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(tag))
        return pictureOf(xiph->pictureList());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::Tag*>(tag))
        return pictureOf(mp4);
    if (auto* asf = dynamic_cast<TagLib::ASF::Tag*>(tag))
        return pictureOf(asf);
    if (auto* id3 = dynamic_cast<TagLib::ID3v2::Tag*>(tag))
        return pictureOf(id3);
    // A null tag also ends up here, because casting null gives null.
    return {};
}

} // namespace

TrackTags TrackTags::read(const QString& path)
{
    TrackTags result;
    // TagLib takes the file name as bytes, which is what the file system holds.
    const QByteArray name = QFile::encodeName(path);
    // The second argument asks for audio properties as well, which the duration below depends on.
    TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Average);
    if (file.isNull())
        return result;
    // Set once TagLib accepts the file, so a file without tags still counts as readable.
    result.readable = true;
    if (TagLib::Tag* tag = file.tag()) {
        // Passing true makes TagLib return UTF-8, as fromUtf8() expects. A title of nothing but
        // spaces becomes empty.
        result.title = QString::fromUtf8(tag->title().toCString(true)).trimmed();
        result.artwork = artworkOf(file.file(), tag);
    } else {
        // Artwork may still be found without a general tag, since several formats are recognised
        // by the file's class alone.
        result.artwork = artworkOf(file.file(), nullptr);
    }
    if (const TagLib::AudioProperties* properties = file.audioProperties()) {
        const int milliseconds = properties->lengthInMilliseconds();
        // The length is signed; a negative value converted to quint64 would become an enormous
        // duration.
        if (milliseconds > 0)
            result.totalTime = quint64(milliseconds);
    }
    return result;
}
