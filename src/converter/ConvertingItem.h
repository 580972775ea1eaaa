#pragma once

#include "core/VelkItem.h"
#include "services/media/VelkMediaFormat.h"
#include "services/media/VelkMediaInfo.h"
#include "services/pipeline/VelkTaskState.h"
#include "services/tools/FFMpegService.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// One entry of the converter's list: a source file with its probe result, the
// output format and base name chosen for it, and where its conversion stands.
//
// A value: every holder has its own copy. The converter view model's list
// keeps the copy that counts; whoever changes an item reads it from the list
// by id, changes the copy and writes it back with the list's update(). A
// running conversion keeps a copy of its own and writes it back as it goes.
class ConvertingItem final : public VelkItem
{
public:
    static constexpr const char* typeName = "ConvertingItem";

    // A ready item with progress 0. Without a format it gets the default one
    // (mp3 at 320 kbit/s); without a name, title and output name are the file
    // name without its last extension.
    ConvertingItem(const QUrl& url, const VelkMediaInfo& mediaInfo,
                   const std::optional<VelkMediaFormat>& ofmt = std::nullopt,
                   const std::optional<QString>& outName = std::nullopt);

    // VelkItem. No subtitle; the description is the source's file name with
    // its extension (VelkItem's own answers).
    QUuid id() const override { return id_; }
    QString displayTitle() const override { return displayTitle_; }
    QUrl fileURL() const override { return fileURL_; }

    const VelkMediaInfo& mediaInfo() const { return mediaInfo_; }
    const QString& outFileName() const { return outFileName_; }
    const VelkMediaFormat& outputFormat() const { return outputFormat_; }
    VelkTaskState state() const { return state_; }
    float progress() const { return progress_; }
    const std::optional<QUrl>& outputURL() const { return outputURL_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    void setDisplayTitle(const QString& title) { displayTitle_ = title; }
    void setOutFileName(const QString& name) { outFileName_ = name; }
    void setOutputFormat(const VelkMediaFormat& format) { outputFormat_ = format; }
    void setState(VelkTaskState state) { state_ = state; }
    void setProgress(float progress) { progress_ = progress; }
    void setOutputURL(const std::optional<QUrl>& url) { outputURL_ = url; }
    void setErrorMessage(const std::optional<QString>& message) { errorMessage_ = message; }

    // The title, or the source's file name without its last extension when
    // the title is empty.
    QString inputFileName() const;
    // The source's extension as it stands (rows show it in upper case).
    QString inputExt() const;
    // The output base name with the output container's extension.
    QString outFileNameWithExt() const;
    // Only ready and complete items may leave the list.
    bool isRemovable() const;
    // Complete with an error message.
    bool isFailed() const;
    QString formattedInputSize() const;
    QString formattedDuration() const;

    // Back to ready: progress 0, no output file, no error. Names and format stay.
    void resetState();

    // Seconds of audio the encoder is taken to convert per second of wall time.
    static double speedFactor(VelkCodecID codec);

    // The share of the conversion done after that many seconds, estimated
    // from the encoder's speed and the source's duration, at most 1. A source
    // without a known duration (0) gives no estimate: always 0, never a value
    // that is not a number.
    float estimatedProgress(double elapsedSeconds) const;

    // Converts the source into the file at the destination with this item's
    // format, as the item stands now; the future ends when ffmpeg has.
    // `progress` is called on the main thread with the estimate and answers
    // true to stop, which ends the run with VelkError::userCancelled. The
    // item itself is left as it is.
    QFuture<void> exportTo(const QUrl& destination, const std::function<bool(float)>& progress,
                           ToolRunner& runner = FFMpegService::processRunner()) const;

    // All ten fields, "outputURL" and "errorMessage" only when present.
    QJsonValue toJson() const;
    // Needs every field but the id, the output file and the error message.
    // The item read always gets a new id. Throws JsonDecodingError.
    static ConvertingItem fromJson(const QJsonValue& json);

    // Two items are equal when they stand for the same source file; the id and
    // everything else are left out. Whoever must tell two rows of one file
    // apart compares ids.
    friend bool operator==(const ConvertingItem& a, const ConvertingItem& b) { return a.fileURL_ == b.fileURL_; }

    // The same file with the same changeable fields: a row would show both
    // alike. (The probe result is fixed when an item is made.)
    bool looksSameAs(const ConvertingItem& other) const;

private:
    ConvertingItem() = default;

    QUuid id_;
    QUrl fileURL_;
    VelkMediaInfo mediaInfo_;
    QString displayTitle_;
    QString outFileName_;
    VelkMediaFormat outputFormat_;
    VelkTaskState state_ = VelkTaskState::ready;
    float progress_ = 0;
    std::optional<QUrl> outputURL_;
    std::optional<QString> errorMessage_;
};

size_t qHash(const ConvertingItem& item, size_t seed = 0) noexcept;
