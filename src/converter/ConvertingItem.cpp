/*
 * Keeps one source file with its probe result, output name and format, and the state of its
 * conversion, and derives names, texts, estimated progress and JSON from them. The estimate turns
 * elapsed time into a share of the expected encoding time, from the source's length and the
 * codec's speed; ConversionRun and exportTo() both report progress through it. Saving and loading
 * keep everything except the id, which is made anew on loading.
 */
#include "converter/ConvertingItem.h"

#include "core/JsonCoding.h"
#include "core/UuidText.h"
#include "services/tools/FFMpegConversion.h"

#include <QJsonObject>

#include <cmath>

namespace {

// The file name without its last extension, as VelkItem::fileExtension()
// sees the extension: "Song.Name.flac" gives "Song.Name", ".hidden" stays.
QString baseName(const ConvertingItem& item)
{
    const QString name = item.fileName();
    const QString ext = item.fileExtension();
    // The extra 1 is the dot: "Song.flac" has 9 characters, and 9 - 4 - 1 leaves the 4 of "Song".
    return ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
}

} // namespace

ConvertingItem::ConvertingItem(const QUrl& url, const VelkMediaInfo& mediaInfo,
                               const std::optional<VelkMediaFormat>& ofmt, const std::optional<QString>& outName)
    : id_(QUuid::createUuid())
    , fileURL_(url)
    , mediaInfo_(mediaInfo)
    , outputFormat_(ofmt.value_or(VelkMediaFormat()))
{
    // Done in the body, once the members above are set, because baseName() asks the item for its
    // file name. A given name is taken even when empty; inputFileName() then falls back to the
    // file's own.
    displayTitle_ = outName ? *outName : baseName(*this);
    outFileName_ = displayTitle_;
}

QString ConvertingItem::inputFileName() const
{
    return displayTitle_.isEmpty() ? baseName(*this) : displayTitle_;
}

QString ConvertingItem::inputExt() const
{
    return fileExtension();
}

// The extension is added, not exchanged: the output name "Song.Name" with the extension "flac"
// gives "Song.Name.flac".
QString ConvertingItem::outFileNameWithExt() const
{
    return outFileName_ + QLatin1Char('.') + outputFormat_.formatID.fileExtension();
}

// A waiting or processing item has a run at work on its row, so it has to be stopped before it can
// go.
bool ConvertingItem::isRemovable() const
{
    return state_ == VelkTaskState::ready || state_ == VelkTaskState::complete;
}

bool ConvertingItem::isFailed() const
{
    return state_ == VelkTaskState::complete && errorMessage_.has_value();
}

QString ConvertingItem::formattedInputSize() const
{
    return VelkMediaInfo::formatFileSize(mediaInfo_.format.size);
}

QString ConvertingItem::formattedDuration() const
{
    return VelkMediaInfo::formatDuration(mediaInfo_.format.duration);
}

// Clears the traces of the last conversion together, so that a ready item shows neither an old
// failure nor an old output file. Names, format and probe result stay.
void ConvertingItem::resetState()
{
    state_ = VelkTaskState::ready;
    progress_ = 0;
    outputURL_.reset();
    errorMessage_.reset();
}

// Seconds of sound encoded per second of work: a cost of 10 gives 20.
double ConvertingItem::speedFactor(VelkCodecID codec)
{
    // The encoders' own cost figures are half the seconds they handle per second.
    return 2.0 * codec.encodingCost();
}

float ConvertingItem::estimatedProgress(double elapsedSeconds) const
{
    // A source of no known length gives no estimate: any time passed would
    // count as done at once, and a full ring over a run that goes on tells
    // the user something false. It shows 0 until the run ends.
    const double duration = mediaInfo_.format.duration;
    // Written as a negation because NaN fails every comparison; "duration <= 0" would let it
    // through.
    if (!(duration > 0) || !std::isfinite(duration))
        return 0;
    // A source of 240 seconds at a factor of 20 should take 12. After 3 seconds the estimate is
    // 0.25; after 15 it is 1.25, cut to 1 below.
    const double seconds = duration / speedFactor(outputFormat_.codecID);
    const float estimate = static_cast<float>(elapsedSeconds / seconds);
    // NaN is not greater than 1, so without this test it would pass the cut below and reach the
    // item's progress.
    if (std::isnan(estimate))
        return 0;
    return estimate > 1 ? 1.0f : estimate;
}

QFuture<void> ConvertingItem::exportTo(const QUrl& destination, const std::function<bool(float)>& progress,
                                       ToolRunner& runner) const
{
    // The estimate follows the item as it was when the export began.
    const ConvertingItem start = *this;
    // The callback holds its own copies of the item and of progress, since the export goes on
    // after this call returns and the item may change or be gone by then. What progress answers is
    // passed on as the tick's answer, true to stop.
    return FFMpegService::convert(
        start.fileURL_, start.mediaInfo_, start.outputFormat_, destination,
        [start, progress](double elapsed) { return progress(start.estimatedProgress(elapsed)); }, runner);
}

QJsonValue ConvertingItem::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), UuidText::toText(id_));
    object.insert(QStringLiteral("fileURL"), Json::url(fileURL_));
    object.insert(QStringLiteral("mediaInfo"), mediaInfo_.toJson());
    object.insert(QStringLiteral("displayTitle"), displayTitle_);
    object.insert(QStringLiteral("outFileName"), outFileName_);
    object.insert(QStringLiteral("outputFormat"), outputFormat_.toJson());
    object.insert(QStringLiteral("state"), state_.toJson());
    object.insert(QStringLiteral("progress"), Json::finiteNumber(progress_));
    // Absent values leave their key out, and fromJson() tells by the key alone whether there is
    // one.
    if (outputURL_)
        object.insert(QStringLiteral("outputURL"), Json::url(*outputURL_));
    if (errorMessage_)
        object.insert(QStringLiteral("errorMessage"), *errorMessage_);
    return object;
}

ConvertingItem ConvertingItem::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const QString outputURLKey = QStringLiteral("outputURL");
    const QString errorMessageKey = QStringLiteral("errorMessage");
    const QString mediaInfoKey = QStringLiteral("mediaInfo");
    const QString outputFormatKey = QStringLiteral("outputFormat");
    const QString stateKey = QStringLiteral("state");

    ConvertingItem item;
    // The stored id is not read: loading the same JSON twice gives two items that lookups by id
    // can tell apart.
    item.id_ = QUuid::createUuid();
    item.fileURL_ = Json::requireUrl(object, QStringLiteral("fileURL"));
    item.mediaInfo_ = VelkMediaInfo::fromJson(Json::require(object, mediaInfoKey));
    item.displayTitle_ = Json::requireString(object, QStringLiteral("displayTitle"));
    item.outFileName_ = Json::requireString(object, QStringLiteral("outFileName"));
    item.outputFormat_ = VelkMediaFormat::fromJson(Json::require(object, outputFormatKey));
    item.state_ = VelkTaskState::fromJson(Json::require(object, stateKey), stateKey);
    item.progress_ = static_cast<float>(Json::requireDouble(object, QStringLiteral("progress")));
    if (object.contains(outputURLKey))
        item.outputURL_ = Json::requireUrl(object, outputURLKey);
    if (object.contains(errorMessageKey))
        item.errorMessage_ = Json::requireString(object, errorMessageKey);
    return item;
}

// Leaves out the id and the probe result, so two items of one file with equal names, format and
// state look the same. Progress is compared exactly: any step of the estimate counts as a
// difference.
bool ConvertingItem::looksSameAs(const ConvertingItem& other) const
{
    return fileURL_ == other.fileURL_ && displayTitle_ == other.displayTitle_ && outFileName_ == other.outFileName_
        && outputFormat_ == other.outputFormat_ && state_ == other.state_ && progress_ == other.progress_
        && outputURL_ == other.outputURL_ && errorMessage_ == other.errorMessage_;
}

// Only the file counts, so an item keeps its hash when its name, format or state changes, and
// items of the same file share one.
size_t qHash(const ConvertingItem& item, size_t seed) noexcept
{
    return qHash(item.fileURL(), seed);
}
