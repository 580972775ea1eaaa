#include "cutter/model/CutterJob.h"

#include "core/FutureError.h"
#include "core/FutureWatch.h"
#include "core/JsonCoding.h"
#include "core/Published.h"
#include "core/SettledPromise.h"
#include "core/VelkError.h"
#include "core/VelkLogger.h"
#include "cutter/model/LoadedSegmentRepair.h"
#include "services/tools/WaveformSamples.h"

#include <QJsonObject>

namespace {

const QString itemKey = QStringLiteral("item");

// One line for the log, so the mark of unsaved changes on a project just
// opened has its reason written down. Made where the file is decoded, written
// where the project is built: the reading thread touches nothing the end of
// the program may already have taken down, the log included.
QString repairLine(const CutterItemRecord& item, const LoadedSegmentRepair::Result& repairs)
{
    QStringList mended;
    if (repairs.freshIds > 0)
        mended << QStringLiteral("%1 segment(s) repeating the id of an earlier one got a new id").arg(repairs.freshIds);
    if (repairs.valuesInRange > 0)
        mended << QStringLiteral("%1 segment(s) had their volume or fade lengths brought into range")
                      .arg(repairs.valuesInRange);
    return QStringLiteral("[Cutter] The project of \u201C%1\u201D was mended on opening: %2.")
        .arg(item.displayTitle, mended.join(QStringLiteral("; ")));
}

} // namespace

// See builder(): the item's build, once there is an item.
class CutterJob::Build final : public SlicedBuild<CutterJob>
{
public:
    // `repairs`: the log line of what was mended, empty when nothing was.
    Build(std::unique_ptr<SlicedBuild<CutterItem>> item, QString repairs)
        : item_(std::move(item))
        , repairs_(std::move(repairs))
    {
    }

    bool buildUntil(const QDeadlineTimer& deadline) override { return !item_ || item_->buildUntil(deadline); }

    std::unique_ptr<CutterJob> take() override
    {
        auto job = std::make_unique<CutterJob>();
        if (item_)
            job->item_ = item_->take();
        // What was mended differs from the file: the project has changes to save.
        job->isModified_ = !repairs_.isEmpty();
        if (!repairs_.isEmpty())
            VelkLogger::shared().warning(repairs_);
        return job;
    }

private:
    std::unique_ptr<SlicedBuild<CutterItem>> item_;
    QString repairs_;
};

CutterJob::CutterJob(QObject* parent)
    : QObject(parent)
{
}

CutterJob::~CutterJob() = default;

std::unique_ptr<SlicedBuild<CutterJob>> CutterJob::builder(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    const QJsonValue item = object.value(itemKey);
    if (item.isUndefined() || item.isNull())
        return std::make_unique<Build>(nullptr, QString());
    CutterItemRecord record = CutterItemRecord::fromJson(item);
    const LoadedSegmentRepair::Result repairs = LoadedSegmentRepair::mend(record);
    QString repairLog = repairs.mendedAnything() ? repairLine(record, repairs) : QString();
    return std::make_unique<Build>(CutterItem::builder(std::move(record)), std::move(repairLog));
}

std::unique_ptr<CutterJob> CutterJob::fromJson(const QJsonValue& json)
{
    return buildWhole(*builder(json));
}

QJsonValue CutterJob::toJson() const
{
    QJsonObject object;
    if (item_)
        object.insert(itemKey, item_->toJson());
    return object;
}

void CutterJob::setItem(const std::shared_ptr<CutterItem>& item)
{
    Published::setAndAnnounceChange(this, item_, item, &CutterJob::itemChanged);
}

void CutterJob::setSamples(const QList<float>& samples)
{
    Published::setAndAnnounceChange(this, samples_, samples, &CutterJob::samplesChanged);
}

void CutterJob::setModified(bool modified)
{
    if (modified)
        ++editCount_;
    Published::setAndAnnounceChange(this, isModified_, modified, &CutterJob::isModifiedChanged);
}

std::optional<QUrl> CutterJob::proposedFolder() const
{
    if (!item_)
        return std::nullopt;
    return item_->fileURL().adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

QFuture<void> CutterJob::loadData(const Progress& progress)
{
    return loadData(progress, FFMpegService::processRunner());
}

QFuture<void> CutterJob::loadData(const Progress& progress, ToolRunner& runner)
{
    const std::shared_ptr<CutterItem> item = item_;
    if (!item)
        return QtFuture::makeReadyFuture();
    auto loaded = std::make_shared<SettledPromise<void>>();
    if (progress(0.0f)) {
        loaded->fail(std::make_exception_ptr(VelkError::userCancelled()));
        return loaded->future();
    }
    // The tick never asks to stop while the job lives.
    const QFuture<QList<float>> reading
        = FFMpegService::extractSamples(item->fileURL(), samplesPerSecond, tickOwnedBy(this), runner,
                                        item->mediaInfo().format.duration);
    whenFinished(reading, this, [this, loaded, progress](const QFuture<QList<float>>& done) {
        if (const std::exception_ptr error = FutureError::errorOf(done)) {
            loaded->fail(error);
            return;
        }
        setSamples(done.result());
        progress(1.0f);
        loaded->succeed();
    });
    return loaded->future();
}
