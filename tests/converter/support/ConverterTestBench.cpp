/*
 * Sets up the objects the converter's tests share. makeViewModel() wires a ConvertingViewModel to
 * a fake tool, a counting slot pool and a hand-driven clock, and has to run first:
 * setOutputFolder(), addItem(), current() and setState() go through `vm`, which is null until
 * then. Items are handled as copies matched to the list by id, so a test reads an item's present
 * state through current().
 */
#include "converter/support/ConverterTestBench.h"

#include "services/documents/VelkOutputFolder.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

ConverterTestBench::ConverterTestBench()
{
    halyard::test::settingsStore().clear();
    halyard::test::systemLog().clear();
}

ConverterTestBench::~ConverterTestBench() = default;

void ConverterTestBench::makeViewModel(int freeSlots, ConverterServices::Probe probe)
{
    // The bench keeps its own shared pointers, so a test can drive and inspect the very tool and
    // pool the view model uses.
    tool = std::make_shared<FakeConversionTool>();
    pool = std::make_shared<CountingSlotPool>(freeSlots);
    ConverterServices services;
    services.tool = tool;
    services.slotPool = pool;
    services.scheduleSlotRetry = clock.scheduler();
    services.probe = probe ? std::move(probe) : [](const QUrl&, const ToolTick&) -> QFuture<VelkMediaInfo> {
        ADD_FAILURE() << "no probe expected";
        return {};
    };
    vm = std::make_unique<ConvertingViewModel>(std::move(services));
}

void ConverterTestBench::setOutputFolder()
{
    vm->outDir().setUrl(QUrl::fromLocalFile(outputFolder.path()));
}

VelkMediaInfo ConverterTestBench::mediaInfoOf(double seconds)
{
    VelkMediaInfo info;
    info.format.duration = seconds;
    info.format.size = 1536;
    return info;
}

ConvertingItem ConverterTestBench::addItem(const QString& fileName, double seconds, const VelkMediaFormat& format)
{
    const QString path = QDir(sourceFolder.path()).filePath(fileName);
    // The source is just an empty file, as length and size come from the made-up media info. A
    // name used twice keeps the file already there.
    QFile file(path);
    if (!file.exists()) {
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const ConvertingItem item(QUrl::fromLocalFile(path), mediaInfoOf(seconds), format);
    vm->mediaList().append(item);
    return item;
}

ConvertingItem ConverterTestBench::current(const ConvertingItem& item) const
{
    const std::optional<ConvertingItem> found = vm->mediaList().item(item.id());
    // A missing item is recorded as a failure without ending the test, and the caller's copy is
    // returned in its place.
    EXPECT_TRUE(found.has_value()) << "the item has left the list";
    return found.value_or(item);
}

void ConverterTestBench::setState(const ConvertingItem& item, VelkTaskState state, std::optional<QString> error,
                                  std::optional<QUrl> output)
{
    // Starts from the list's copy, so changes made since the caller obtained its item are kept.
    ConvertingItem copy = current(item);
    copy.setState(state);
    copy.setErrorMessage(std::move(error));
    copy.setOutputURL(std::move(output));
    vm->mediaList().update(copy);
}

std::shared_ptr<ConvertItemVM> ConverterTestBench::control(const ConvertingItem& item) const
{
    return vm->convertItemVM(item);
}

QStringList ConverterTestBench::converterLog() const
{
    QStringList lines;
    for (const RecordingSystemLog::Entry& entry : halyard::test::systemLog().entries()) {
        if (entry.message.startsWith(QStringLiteral("[Converter] ")))
            lines << entry.message;
    }
    return lines;
}

QString ConverterTestBench::outputPath(const QString& fileName) const
{
    return QDir(outputFolder.path()).filePath(fileName);
}
