#pragma once

#include "converter/ConvertItemVM.h"
#include "converter/ConvertingViewModel.h"
#include "converter/support/CountingSlotPool.h"
#include "converter/support/FakeConversionTool.h"
#include "converter/support/ManualRetryClock.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A converter view model on fakes: conversions the test ticks and ends by
// hand, slots it hands out, a retry timer it advances, and an output folder
// of its own. Settings and the system log start empty for each test.
class ConverterTestBench : public ::testing::Test
{
protected:
    ConverterTestBench();
    ~ConverterTestBench() override;

    // A view model with `freeSlots` free slots. Without a probe, importing
    // fails the test: items are put into the list directly.
    void makeViewModel(int freeSlots = 2, ConverterServices::Probe probe = {});
    void setOutputFolder();

    // An item of a source of that many seconds, appended to the list.
    ConvertingItem addItem(const QString& fileName, double seconds = 60,
                           const VelkMediaFormat& format = VelkMediaFormat());
    ConvertingItem current(const ConvertingItem& item) const;
    // Puts the item in the list into that state, as a run would leave it.
    void setState(const ConvertingItem& item, VelkTaskState state, std::optional<QString> error = std::nullopt,
                  std::optional<QUrl> output = std::nullopt);
    std::shared_ptr<ConvertItemVM> control(const ConvertingItem& item) const;
    VelkTaskState stateOf(const ConvertingItem& item) const { return current(item).state(); }

    // The messages logged so far that begin with "[Converter] ".
    QStringList converterLog() const;
    QString outputPath(const QString& fileName) const;

    static VelkMediaInfo mediaInfoOf(double seconds);

    QTemporaryDir outputFolder;
    QTemporaryDir sourceFolder;
    std::shared_ptr<FakeConversionTool> tool;
    std::shared_ptr<CountingSlotPool> pool;
    ManualRetryClock clock;
    std::unique_ptr<ConvertingViewModel> vm;
};
