#include "cutter/model/CutterJob.h"

#include "core/JsonCoding.h"
#include "core/VelkError.h"
#include "cutter/model/MainThreadAffinity.h"
#include "cutter/model/Published.h"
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
    CutterModel::publish(this, item_, item, &CutterJob::itemChanged);
}

void CutterJob::setSamples(const QList<float>& samples)
{
    CutterModel::publish(this, samples_, samples, &CutterJob::samplesChanged);
}

void CutterJob::setModified(bool modified)
{
    CutterModel::publish(this, isModified_, modified, &CutterJob::isModifiedChanged);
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
