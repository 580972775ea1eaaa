#pragma once

#include "converter/ConvertingItem.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

class ConversionRun;
class ConvertingViewModel;

// The conversion control of one converter item: rows and the batch button
// start, stop, remove, rename and re-format the item through it, and it runs
// the item's conversions. It names the item by id and always reads it afresh
// from the view model's list.
//
// Each start makes a run with a stop flag of its own, so a run that was asked
// to stop still stops when the item is started again before it has ended; the
// new run waits until the old one has ended, so an item never converts twice
// at once. Only the newest run writes to the list.
//
// Made by the view model (ConvertingViewModel::convertItemVM()) and shared by
// its cache, the rows that show it and its runs, so it outlives every run it
// started. Main thread only.
class ConvertItemVM : public QObject, public std::enable_shared_from_this<ConvertItemVM>
{
    Q_OBJECT
    Q_PROPERTY(bool isPresentedFormat READ isPresentedFormat WRITE setPresentedFormat NOTIFY isPresentedFormatChanged)

public:
    ConvertItemVM(ConvertingViewModel* viewModel, const QUuid& itemID);
    ~ConvertItemVM() override;

    // Null once the view model is gone; every operation then does nothing.
    ConvertingViewModel* viewModel() const;
    const QUuid& itemID() const { return itemID_; }

    // The row's format sheet. Announces every assignment.
    bool isPresentedFormat() const { return isPresentedFormat_; }
    void setPresentedFormat(bool presented);
    void showFormat() { setPresentedFormat(true); }

    // The list's current copy of the item; nothing once it left the list.
    std::optional<ConvertingItem> item() const;
    // The item's cover picture fitted within side × side pixels, when its
    // bytes form an image. Decoded straight to that size and kept for the
    // next call of the same size: a row asks for its size on its screen, and
    // a cover of thousands of pixels then costs kilobytes.
    std::optional<QImage> artwork(int side) const;
    // The cover picture as above, else the music-note symbol.
    QIcon artworkImage(int side) const;

    // Whether the item is there and neither waits nor converts, so that a
    // new name or format would not be written over by its run.
    bool isEditable() const;

    // A ready item: "No Output Folder" without a folder; otherwise its output
    // file is fixed now, it waits for a slot and converts.
    void start();
    // A waiting or converting item goes back to ready and its run stops: a
    // waiting run ends without starting ffmpeg, a converting one at its next
    // tick, logged as a failure "Operation cancelled by user". The row stays
    // ready, as asked, with no failure mark: the stopped run writes nothing
    // more to it, so a name or format given right after the stop stays.
    void stop();
    // A ready or complete item leaves the list (this item only, not others
    // of the same file); any run of it still ending is stopped.
    void remove();
    // The item gets the format and is ready again. Nothing while it waits or
    // converts.
    void applyFormat(const VelkMediaFormat& format);
    // The output-name sheet's "OK": the item gets the output name and is
    // ready again. False, changing nothing, for a name that cannot be a file
    // name (see isAcceptableOutputName()), and while it waits or converts.
    bool rename(const QString& outFileName);

    // Not empty, no "/" or NUL, and not "." or "..". Spaces are names too.
    static bool isAcceptableOutputName(const QString& name);

signals:
    void isPresentedFormatChanged(bool presented);
    // Sent whenever the converter's list changes, so a view following this
    // control sees every change of its item. The control follows the list
    // from the first connection to this signal on.
    void changed();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    friend class ConversionRun;

    // The newest run: the only one that writes to the list.
    bool isCurrentRun(const ConversionRun* run) const;
    // An older run of this item that has not ended.
    bool hasLiveRunBefore(const ConversionRun* run) const;
    void stopRuns();

    QPointer<ConvertingViewModel> viewModel_;
    const QUuid itemID_;
    bool isPresentedFormat_ = false;
    QMetaObject::Connection listFollowed_;
    // The runs this control started, oldest first; ended runs drop out.
    QList<QPointer<ConversionRun>> runs_;
    // Compared with, never followed: the run started last.
    const ConversionRun* newestRun_ = nullptr;
    // The picture last decoded, and the side it was decoded for.
    mutable std::optional<std::optional<QImage>> artwork_;
    mutable int artworkSide_ = 0;
};
