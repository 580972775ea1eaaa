#include "cutter/model/CutterJob.h"

#include "core/JsonCoding.h"
#include "core/VelkError.h"
#include "cutter/model/MainThreadAffinity.h"
#include "services/tools/WaveformSamples.h"

#include <QJsonObject>

namespace {
const QString itemKey = QStringLiteral("item");
} // namespace

CutterJob::CutterJob(QObject* parent)
    : QObject(parent)
{
    if (!parent)
        CutterModel::adoptIntoMainThread(this);
}

CutterJob::~CutterJob() = default;

std::unique_ptr<CutterJob> CutterJob::fromJson(const QJsonValue& json)
{
    const QJsonObject object = Json::asObject(json);
    auto job = std::make_unique<CutterJob>();
    const QJsonValue item = object.value(itemKey);
    if (!item.isUndefined() && !item.isNull())
        job->item_ = CutterItem::fromJson(item);
    return job;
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
    item_ = item;
    emit itemChanged(item_);
    emit changed();
}

void CutterJob::setSamples(const QList<float>& samples)
{
    samples_ = samples;
    emit samplesChanged();
    emit changed();
}

void CutterJob::setModified(bool modified)
{
    isModified_ = modified;
    emit isModifiedChanged(isModified_);
    emit changed();
}

void CutterJob::loadData(const Progress& progress)
{
    loadData(progress, FFMpegService::processRunner());
}

void CutterJob::loadData(const Progress& progress, ToolRunner& runner)
{
    const std::shared_ptr<CutterItem> item = item_;
    if (!item)
        return;
    if (progress(0.0f))
        throw VelkError::userCancelled();
    setSamples(FFMpegService::extractSamples(item->fileURL(), samplesPerSecond, {}, runner));
    progress(1.0f);
}
