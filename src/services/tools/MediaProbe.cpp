#include "services/tools/MediaProbe.h"

#include "core/FutureError.h"
#include "core/JsonCoding.h"
#include "core/NumberFormat.h"
#include "core/PlatformError.h"
#include "core/PoolTask.h"
#include "core/VelkError.h"
#include "core/VelkFileUtilities.h"
#include "core/VelkLogger.h"
#include "platform/BookmarkService.h"
#include "services/tools/ToolFiles.h"
#include "services/tools/ToolOperation.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace FFMpegService {

namespace {

// ffprobe's usual probe of format and streams. "-v error" keeps warnings off
// standard error but lets ffprobe say why a file cannot be read; standard
// output holds only the JSON report either way.
QStringList probeArguments(const QString& path)
{
    return {QStringLiteral("-err_detect"), QStringLiteral("ignore_err"), QStringLiteral("-v"), QStringLiteral("error"),
            QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
            QStringLiteral("-i"), path};
}

// A decimal integer written as text: an optional sign and digits only, within
// the 64-bit range.
std::optional<qint64> integerFromText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    quint64 magnitude = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return std::nullopt;
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
    return static_cast<qint64>(magnitude);
}

// A double written as text, read as a whole (no surrounding blanks). Values
// that are not finite ("nan", "inf") count as unreadable: a duration or size
// built on them would poison every figure shown from it.
std::optional<double> decimalFromText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.startsWith('+') && bytes.size() > 1 && bytes[1] != '-' && bytes[1] != '+')
        bytes.remove(0, 1);
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    double result = 0;
    const auto [rest, error] = std::from_chars(begin, end, result, std::chars_format::general);
    if (bytes.isEmpty() || error != std::errc() || rest != end || !std::isfinite(result))
        return std::nullopt;
    return result;
}

QString readText(const QJsonValue& value, const QString& fallback = {})
{
    return value.isString() ? value.toString() : fallback;
}

qint64 readInteger(const QJsonValue& value, qint64 fallback = 0)
{
    if (const auto number = Json::integralNumber(value))
        return *number;
    if (value.isString()) {
        if (const auto parsed = integerFromText(value.toString()))
            return *parsed;
    }
    return fallback;
}

qint64 readNumberOnly(const QJsonValue& value, qint64 fallback = 0)
{
    return Json::integralNumber(value).value_or(fallback);
}

double readDecimal(const QJsonValue& value, double fallback = 0)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return decimalFromText(value.toString()).value_or(fallback);
    return fallback;
}

std::optional<VelkStreamType> streamType(const QJsonObject& stream)
{
    const QJsonValue codecType = stream.value(QStringLiteral("codec_type"));
    if (!codecType.isString())
        return std::nullopt;
    const QString kind = codecType.toString().toLower();
    if (kind == QLatin1String("audio"))
        return VelkStreamType::audio;
    if (kind == QLatin1String("data"))
        return VelkStreamType::data;
    if (kind == QLatin1String("video")) {
        const QJsonValue disposition = stream.value(QStringLiteral("disposition"));
        if (disposition.isObject()) {
            const auto attached = Json::integralNumber(disposition.toObject().value(QStringLiteral("attached_pic")));
            if (attached && *attached > 0)
                return VelkStreamType::image;
        }
        return VelkStreamType::video;
    }
    return VelkStreamType::unknown;
}

// An audio stream without a sample rate or without channels (ffprobe reports
// such a stream for some files that are not audio at all) cannot be converted
// or played.
bool isUsable(const VelkStreamInfo& stream)
{
    return stream.type != VelkStreamType::audio || (stream.sampleRate > 0 && stream.channels > 0);
}

// The local path the tools are given, once it is sure to name a regular file.
// Anything else is refused before a tool runs: a relative path could be read
// as a protocol ("concat:a|b"), and a FIFO or a device would keep the tool
// waiting for ever.
QString regularFilePath(const QUrl& url)
{
    if (!BookmarkService::isAbsoluteLocalFile(url)) {
        const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
        throw PlatformError(QStringLiteral("\u201C%1\u201D is not an absolute path to a local file.").arg(shown));
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    const QString reason = !info.exists() ? QStringLiteral("there is no such file")
        : info.isDir()                    ? QStringLiteral("it is a folder")
        : !info.isFile()                  ? QStringLiteral("it is not a regular file")
                                          : QString();
    if (!reason.isEmpty())
        throw PlatformError(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be opened because %2.")
                                .arg(lastPathComponent(url), reason));
    requireContent(url, info.size());
    return path;
}

// ffprobe's report of the file, read.
QFuture<VelkMediaInfo> probeOnce(const QStringList& arguments, const ToolTick& tick, ToolRunner& runner)
{
    return run(QStringLiteral("ffprobe"), arguments, tick, runner).then([](const ToolOutput& output) {
        return parseProbeOutput(output.standardOutput);
    });
}

// The cover picture, copied as it is into a temporary file that is removed as
// soon as its bytes are read (nothing else uses it), and also when the copy
// fails. Failures are silent; a cancellation is not a failure and ends the
// probe.
QFuture<VelkMediaInfo> withArtwork(const QString& path, const VelkMediaInfo& info, const ToolTick& tick,
                                   ToolRunner& runner)
{
    const auto picture = std::find_if(info.streams.cbegin(), info.streams.cend(),
                                      [](const VelkStreamInfo& s) { return s.type == VelkStreamType::image; });
    if (picture == info.streams.cend())
        return QtFuture::makeReadyFuture(info);

    const QString target = VelkFileUtilities::tempFileURL(QStringLiteral("jpg")).toLocalFile();
    // Removes the file should the chain be dropped before it does so itself.
    const std::shared_ptr<void> leftover(nullptr, [target](void*) { QFile::remove(target); });
    QStringList arguments = commonInputArguments();
    arguments << QStringLiteral("-i") << path << QStringLiteral("-map")
              << QStringLiteral("0:") + NumberFormat::integer(picture->index) << QStringLiteral("-c:v")
              << QStringLiteral("copy") << target;
    return run(QStringLiteral("ffmpeg"), arguments, tick, runner)
        .then([info, target, leftover](const QFuture<ToolOutput>& extraction) -> QFuture<VelkMediaInfo> {
            if (const std::exception_ptr error = FutureError::errorOf(extraction)) {
                QFile::remove(target);
                if (FutureError::isCancellation(error))
                    std::rethrow_exception(error);
                return QtFuture::makeReadyFuture(info);
            }
            return PoolTask::run([info, target, leftover] {
                VelkMediaInfo withPicture = info;
                QFile file(target);
                if (file.open(QIODevice::ReadOnly))
                    withPicture.artwork = file.readAll();
                file.remove();
                return withPicture;
            });
        })
        .unwrap();
}

// The full probe, else the probe of the audio streams alone; then the cover.
QFuture<VelkMediaInfo> probeFile(const QUrl& url, const QString& path, const ToolTick& tick, ToolRunner& runner)
{
    const QStringList arguments = probeArguments(path);
    ToolRunner* const tools = &runner;
    return probeOnce(arguments, tick, runner)
        .then([url, path, arguments, tick, tools](const QFuture<VelkMediaInfo>& full) -> QFuture<VelkMediaInfo> {
            const std::exception_ptr error = FutureError::errorOf(full);
            if (!error)
                return withArtwork(path, full.result(), tick, *tools);
            // A stopped probe (the application quitting) must stay stopped.
            if (FutureError::isCancellation(error))
                std::rethrow_exception(error);
            VelkLogger::shared().log(QStringLiteral("[ffprobe] Full probe failed for ") + lastPathComponent(url)
                                         + QStringLiteral(", retrying audio-only: ") + localizedDescription(error),
                                     VelkLogger::Level::warn);
            // ffprobe has no "-vn"; selecting the audio streams is how it is
            // told to leave the others alone.
            return probeOnce(QStringList{QStringLiteral("-select_streams"), QStringLiteral("a")} + arguments, tick,
                             *tools);
        })
        .unwrap();
}

} // namespace

QJsonValue probeValue(const QJsonObject& object, const QString& camelKey)
{
    if (object.contains(camelKey))
        return object.value(camelKey);
    QString snakeKey;
    for (const QChar c : camelKey) {
        if (c.isUpper())
            snakeKey += QLatin1Char('_');
        snakeKey += c.toLower();
    }
    return object.value(snakeKey);
}

FrameRate parseFrameRate(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return {};
    const auto numerator = integerFromText(pieces[0]);
    const auto denominator = integerFromText(pieces[1]);
    if (!numerator || !denominator)
        return {};
    return {*numerator, *denominator};
}

std::optional<VelkStreamInfo> parseStream(const QJsonObject& stream)
{
    VelkStreamInfo info;
    info.index = readNumberOnly(stream.value(QStringLiteral("index")), -1);
    const std::optional<VelkStreamType> type = streamType(stream);
    if (!type)
        return std::nullopt;
    info.type = *type;

    info.codecName = readText(probeValue(stream, QStringLiteral("codecName")));
    info.codecLongName = readText(probeValue(stream, QStringLiteral("codecLongName")));
    info.sampleRate = readInteger(probeValue(stream, QStringLiteral("sampleRate")));
    info.channels = readInteger(stream.value(QStringLiteral("channels")));
    info.channelLayout = readText(probeValue(stream, QStringLiteral("channelLayout")));
    info.duration = readDecimal(stream.value(QStringLiteral("duration")));
    info.bitRate = readInteger(probeValue(stream, QStringLiteral("bitRate")));
    info.width = readNumberOnly(stream.value(QStringLiteral("width")));
    info.height = readNumberOnly(stream.value(QStringLiteral("height")));
    info.codedWidth = readNumberOnly(probeValue(stream, QStringLiteral("codedWidth")));
    info.codedHeight = readNumberOnly(probeValue(stream, QStringLiteral("codedHeight")));

    QJsonValue rate = stream.value(QStringLiteral("avg_frame_rate"));
    if (!rate.isString())
        rate = stream.value(QStringLiteral("r_frame_rate"));
    if (rate.isString()) {
        const FrameRate frameRate = parseFrameRate(rate.toString());
        info.frameRateNum = frameRate.numerator;
        info.frameRateDen = frameRate.denominator;
    }

    if (info.index < 0 || info.type == VelkStreamType::unknown)
        return std::nullopt;
    return info;
}

VelkFormatInfo parseFormat(const QJsonObject& format)
{
    VelkFormatInfo info;
    info.formatName = readText(probeValue(format, QStringLiteral("formatName")));
    info.formatLongName = readText(probeValue(format, QStringLiteral("formatLongName")));
    info.duration = readDecimal(format.value(QStringLiteral("duration")));
    info.size = readInteger(format.value(QStringLiteral("size")));

    const QJsonValue tags = format.value(QStringLiteral("tags"));
    if (tags.isObject()) {
        const QJsonObject object = tags.toObject();
        QMap<QString, QString> read;
        bool allText = true;
        for (auto it = object.begin(); it != object.end() && allText; ++it) {
            allText = it.value().isString();
            read.insert(it.key(), it.value().toString());
        }
        if (allText)
            info.tags = read;
    }
    return info;
}

VelkMediaInfo parseProbeOutput(const QByteArray& output)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError)
        throw PlatformError(QStringLiteral("The data couldn't be read because it isn't in the correct format: %1.")
                                .arg(error.errorString()));
    if (!document.isObject())
        throw VelkError::jsonParse(QStringLiteral("ffprobe output is not a JSON dictionary"));
    const QJsonObject root = document.object();

    VelkMediaInfo info;
    const QJsonValue streams = root.value(QStringLiteral("streams"));
    if (streams.isArray()) {
        const QJsonArray list = streams.toArray();
        const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); });
        if (allObjects) {
            for (const QJsonValue& stream : list) {
                const auto parsed = parseStream(stream.toObject());
                if (parsed && isUsable(*parsed))
                    info.streams.append(*parsed);
            }
        }
    }
    const QJsonValue format = root.value(QStringLiteral("format"));
    if (format.isObject())
        info.format = parseFormat(format.toObject());

    const bool hasAudio = std::any_of(info.streams.begin(), info.streams.end(),
                                      [](const VelkStreamInfo& s) { return s.type == VelkStreamType::audio; });
    if (!hasAudio)
        throw VelkError::noAudioStream();
    return info;
}

QFuture<VelkMediaInfo> mediaInfo(const QUrl& url, ToolRunner& runner, const ToolTick& stop)
{
    const std::shared_ptr<ToolOperation> operation = ToolOperation::over(runner);
    ToolRunner* const tools = operation.get();
    // The file is looked at off the main thread: it may be anything, on any disk.
    const QFuture<VelkMediaInfo> probe = PoolTask::run([url] { return regularFilePath(url); })
        .then([url, stop, tools](const QString& path) { return probeFile(url, path, stop, *tools); })
        .unwrap();
    return operation->follow(probe);
}

} // namespace FFMpegService
