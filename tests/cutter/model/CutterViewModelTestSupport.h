#pragma once

#include "services/tools/ScriptedToolRunner.h"
#include "cutter/model/CutterViewModel.h"
#include "support/FakeAudioEngine.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/MediaFixture.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

// A cutter view model over a job of its own, with a scripted tool runner (or
// the real one) and an audio engine that plays nothing, in a folder of files
// made for the test.
class CutterViewModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        halyard::test::settingsStore().clear();
        halyard::test::systemLog().clear();
        ASSERT_TRUE(folder_.isValid());
        job_ = std::make_unique<CutterJob>();
        makeModel();
    }

    void TearDown() override
    {
        // Runs held by a test end before the runner goes.
        runner_.release();
        vm_.reset();
        // Work that outlived its model may still use the runner.
        ASSERT_TRUE(halyard::test::waitUntil([&] {
            return runner_.isQuiet() && QThreadPool::globalInstance()->activeThreadCount() == 0;
        }));
    }

    // A new model on the fixture's job; `runner` null runs the real tools.
    void makeModel(ToolRunner* runner = nullptr, bool scripted = true)
    {
        CutterViewModel::Services services;
        services.toolRunner = scripted ? &runner_ : runner;
        services.audioEngine = [this] {
            auto engine = std::make_unique<FakeAudioEngine>();
            engine_ = engine.get();
            return engine;
        };
        vm_.reset();
        vm_ = std::make_unique<CutterViewModel>(modelJob(), services);
    }
    void useRealTools() { makeModel(nullptr, false); }

    // The job the model works on: the fixture's own unless a test gives
    // another (a project controller's document).
    virtual CutterJob* modelJob() { return job_.get(); }

    QString path(const QString& name) const { return folder_.filePath(name); }

    // A file that is there, for runs that only check their input exists.
    QUrl placeholderFile(const QString& name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        return QUrl::fromLocalFile(path(name));
    }

    // "gaps.wav", made with ffmpeg: 6 s of a tone sounding from 0 to 1 s,
    // 2.5 to 3.5 s and 5 to 6 s, silent between.
    QString makeGapsFile()
    {
        return halyard::test::makeMediaFixture(
            folder_.path(), "gaps.wav",
            {"-f", "lavfi", "-i",
             "aevalsrc=exprs='0.5*sin(2*PI*440*t)*(lt(t,1)+between(t,2.5,3.5)+gte(t,5))':s=44100:d=6"});
    }

    // An item over a file of `seconds`, with segments of these labels, put
    // into the job as a project read from a file would have it: bound, not
    // modified. The engine plays it at 44.1 kHz.
    std::shared_ptr<CutterItem> openItem(const QStringList& labels, double seconds = 10,
                                         const QString& name = QStringLiteral("take.wav"))
    {
        VelkMediaInfo info;
        info.format.duration = seconds;
        const QUrl url = placeholderFile(name);
        const std::shared_ptr<CutterItem> item = CutterItem::create(url, info);
        CutterSegmentList segments;
        for (qsizetype i = 0; i < labels.size(); ++i)
            segments.append(CutterSegment::create(labels[i], double(i), double(i) + 1));
        item->replacingSegments(segments);
        modelJob()->setItem(item);
        modelJob()->markSaved();
        engine_->addFile(url.toLocalFile(), {44100, qint64(seconds * 44100), 2});
        return item;
    }

    // The messages the cutter logged, in order.
    static QStringList cutterLog()
    {
        QStringList lines;
        for (const RecordingSystemLog::Entry& entry : halyard::test::systemLog().entries()) {
            if (entry.message.startsWith("[Cutter]"))
                lines << entry.message;
        }
        return lines;
    }

    QTemporaryDir folder_;
    ScriptedToolRunner runner_;
    std::unique_ptr<CutterJob> job_;
    FakeAudioEngine* engine_ = nullptr;
    std::unique_ptr<CutterViewModel> vm_;
};
