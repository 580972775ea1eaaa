// A cutter project read from its file: decoded and mended into plain values,
// then built into its job, item and segments a slice at a time. However
// many slices it takes, the project is the one the file holds, mended as
// opening mends, and every segment it made is followed through its item.
#include "core/JsonCoding.h"
#include "cutter/model/CutterJob.h"
#include "services/documents/VelkProject.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QThread>

namespace {

using CutterProject = VelkProject<CutterJob>;

const QString idA = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString idB = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");

QString freshId(int i)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
}

QJsonObject segment(const QString& id, const QString& label, double start, const QJsonObject& sound = {})
{
    QJsonObject json{{"id", id}, {"label", label}, {"startTime", start}, {"endTime", start + 1}};
    for (auto it = sound.begin(); it != sound.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

QJsonArray manySegments(int count)
{
    QJsonArray segments;
    for (int i = 0; i < count; ++i)
        segments.append(segment(freshId(i), QStringLiteral("Segment %1").arg(i + 1), i * 0.5, {{"volume", 0.5}}));
    return segments;
}

// An item over a file of an hour, as a project file holds it.
QJsonObject item(const QJsonArray& segments, const std::optional<QString>& selected = std::nullopt)
{
    VelkMediaInfo info;
    info.format.duration = 3600;
    QJsonObject json = CutterItem::create(QUrl::fromLocalFile("/music/take.wav"), info)->toJson().toObject();
    json.insert("segments", segments);
    json.insert("exportMode", "merged");
    if (selected)
        json.insert("selectedSegmentID", *selected);
    return json;
}

struct Built
{
    std::unique_ptr<CutterProject> project;
    int slices = 0;
};

// Built with as little as possible done in each slice.
Built buildInSlices(const QJsonValue& file)
{
    std::unique_ptr<SlicedBuild<VelkProjectBase>> build = CutterProject::builder(file);
    Built built;
    do
        ++built.slices;
    while (!build->buildUntil(QDeadlineTimer(0)));
    built.project.reset(static_cast<CutterProject*>(build->take().release()));
    return built;
}

// A segment's JSON without its id, for segments whose id was made anew.
QJsonObject withoutId(QJsonObject json)
{
    json.remove("id");
    return json;
}

TEST(SlicedProjectBuild, AProjectBuiltInSlicesIsTheOneItsFileHoldsMendedAsOpeningMends)
{
    struct Case
    {
        const char* name;
        QJsonObject file;
        // The segments' ids as the file has them, and which of them the
        // project keeps; nothing for a project without an item.
        std::optional<QJsonArray> segments;
        QList<bool> keepsId;
        bool modified;
        bool manySlices;
    };
    const QJsonArray mixed{segment(idA, "One", 0), segment(idA, "Two", 2, {{"volume", 9.0}}), segment(idB, "Three", 4),
                           segment(idA, "Four", 6, {{"fadeIn", true}, {"fadeInDuration", -1.0}})};
    const QJsonArray many = manySegments(1000);
    QJsonArray manyRepeating = many;
    manyRepeating[999] = segment(freshId(0), "Last", 10);
    const QList<bool> allKept(1000, true);
    QList<bool> lastNew = allKept;
    lastNew[999] = false;
    const Case cases[] = {
        {"no item", QJsonObject{{"document", QJsonObject()}}, std::nullopt, {}, false, false},
        {"a null item", QJsonObject{{"document", QJsonObject{{"item", QJsonValue::Null}}}}, std::nullopt, {}, false,
         false},
        {"an item without segments", QJsonObject{{"document", QJsonObject{{"item", item({})}}}}, QJsonArray(), {}, false,
         false},
        {"three segments, the second selected",
         QJsonObject{{"document", QJsonObject{{"item", item({segment(idA, "One", 0), segment(idB, "Two", 2),
                                                             segment(freshId(7), "Three", 4)},
                                                            idB)}}}},
         QJsonArray{segment(idA, "One", 0), segment(idB, "Two", 2), segment(freshId(7), "Three", 4)},
         {true, true, true}, false, false},
        {"an older file's key", QJsonObject{{"mixerJob", QJsonObject{{"item", item({segment(idA, "One", 0)}, idA)}}}},
         QJsonArray{segment(idA, "One", 0)}, {true}, false, false},
        {"repeated ids and sounds out of range", QJsonObject{{"document", QJsonObject{{"item", item(mixed, idA)}}}},
         mixed, {true, false, true, false}, true, false},
        {"a thousand segments", QJsonObject{{"document", QJsonObject{{"item", item(many)}}}}, many, allKept, false,
         true},
        {"a thousand segments, the last repeating the first",
         QJsonObject{{"document", QJsonObject{{"item", item(manyRepeating)}}}}, manyRepeating, lastNew, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        halyard::test::systemLog().clear();
        const Built sliced = buildInSlices(c.file);
        const std::unique_ptr<CutterProject> whole = CutterProject::fromJson(c.file);
        const CutterJob& job = sliced.project->document();

        EXPECT_EQ(job.isModified(), c.modified);
        EXPECT_EQ(whole->document().isModified(), c.modified);
        EXPECT_TRUE(job.samples().isEmpty());
        EXPECT_EQ(sliced.slices > 1, c.manySlices) << sliced.slices << " slices";
        // Mended on both readings: both wrote it down.
        qsizetype mendLines = 0;
        for (const RecordingSystemLog::Entry& entry : halyard::test::systemLog().entries())
            mendLines += entry.message.contains("was mended on opening") ? 1 : 0;
        EXPECT_EQ(mendLines, c.modified ? 2 : 0);
        if (!c.segments) {
            EXPECT_EQ(job.item(), nullptr);
            EXPECT_EQ(whole->document().item(), nullptr);
            continue;
        }
        ASSERT_TRUE(job.item());
        const CutterItem& built = *job.item();
        const CutterItem& reference = *whole->document().item();
        EXPECT_EQ(built.thread(), QThread::currentThread());

        // Everything but the segments is the file's; the segments are in its
        // order, with its values, mended the same way in both readings.
        QJsonObject builtJson = built.toJson().toObject();
        QJsonObject referenceJson = reference.toJson().toObject();
        const QJsonArray builtSegments = builtJson.take("segments").toArray();
        const QJsonArray referenceSegments = referenceJson.take("segments").toArray();
        EXPECT_EQ(builtJson, referenceJson);
        ASSERT_EQ(builtSegments.size(), c.segments->size());
        ASSERT_EQ(referenceSegments.size(), c.segments->size());
        QSet<QString> ids;
        for (qsizetype i = 0; i < c.segments->size(); ++i) {
            const QJsonObject inFile = c.segments->at(i).toObject();
            const QJsonObject mine = builtSegments.at(i).toObject();
            ids.insert(mine.value("id").toString());
            EXPECT_EQ(mine.value("label"), inFile.value("label")) << i;
            EXPECT_EQ(mine.value("startTime"), inFile.value("startTime")) << i;
            EXPECT_EQ(withoutId(mine), withoutId(referenceSegments.at(i).toObject())) << i;
            EXPECT_EQ(mine.value("id") == inFile.value("id"), c.keepsId.value(i)) << i;
            EXPECT_LE(mine.value("volume").toDouble(), CutterSegment::maximumVolume) << i;
            EXPECT_GE(mine.value("fadeInDuration").toDouble(), 0.0) << i;
        }
        EXPECT_EQ(ids.size(), c.segments->size()) << "two segments share an id";

        // Each segment made is followed through the item, the last as the first.
        if (!built.segments().isEmpty()) {
            QList<const CutterSegment*> relayed;
            QObject::connect(&built, &CutterItem::segmentChanged,
                             [&relayed](const CutterSegment* segment) { relayed << segment; });
            built.segments().first()->setLabel("Edited");
            built.segments().last()->setVolume(0.25);
            EXPECT_EQ(relayed, (QList<const CutterSegment*>{built.segments().first().get(),
                                                             built.segments().last().get()}));
            EXPECT_EQ(built.segments().last()->thread(), QThread::currentThread());
        }
    }
}

} // namespace
