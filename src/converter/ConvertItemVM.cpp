/*
 * Carries out the user's commands on one list item: each reads a fresh copy by id, checks its
 * state, changes the copy and puts it back with update(). start() also makes a ConversionRun and
 * records it in runs_ and newestRun_. The runs ask back through these: hasLiveRunBefore() before
 * taking a slot, isCurrentRun() before writing to the list. Stopping and removing silence the runs
 * first and touch the list afterwards.
 */
#include "converter/ConvertItemVM.h"

#include "converter/ConversionRun.h"
#include "converter/ConvertingViewModel.h"
#include "core/Published.h"
#include "services/documents/VelkOutputFolder.h"
#include "uikit/CoverThumbnail.h"
#include "uikit/VelkAlertVM.h"
#include "uikit/VelkSymbol.h"

#include <QMetaMethod>
#include <QPixmap>

ConvertItemVM::ConvertItemVM(ConvertingViewModel* viewModel, const QUuid& itemID)
    : viewModel_(viewModel)
    , itemID_(itemID)
{
}

ConvertItemVM::~ConvertItemVM() = default;

void ConvertItemVM::connectNotify(const QMetaMethod& signal)
{
    // Each control passing on every change of the list would make a list of
    // n items cost n calls a change; only a control that is followed does.
    if (signal == QMetaMethod::fromSignal(&ConvertItemVM::changed) && !listFollowed_ && viewModel_) {
        // The stored connection tests true from now on, so a second follower does not add a second
        // link that would send each change twice.
        listFollowed_ = connect(&viewModel_->mediaList(), &VelkListBase::itemsChanged, this, &ConvertItemVM::changed);
    }
    QObject::connectNotify(signal);
}

ConvertingViewModel* ConvertItemVM::viewModel() const
{
    return viewModel_;
}

void ConvertItemVM::setPresentedFormat(bool presented)
{
    Published::set(this, isPresentedFormat_, presented, &ConvertItemVM::isPresentedFormatChanged);
}

// What comes back is a copy; changes to it count only once given to mediaList().update().
std::optional<ConvertingItem> ConvertItemVM::item() const
{
    if (!viewModel_)
        return std::nullopt;
    return viewModel_->mediaList().item(itemID_);
}

std::optional<QImage> ConvertItemVM::artwork(int side) const
{
    // The probe result of an item never changes: the bytes are decoded once
    // for each size asked for, which changes only with the screen.
    if (!artwork_ || artworkSide_ != side) {
        const std::optional<ConvertingItem> current = item();
        if (!current)
            return std::nullopt;
        std::optional<QImage> decoded;
        if (const std::optional<QByteArray>& bytes = current->mediaInfo().artwork) {
            const QImage image = CoverThumbnail::decode(*bytes, side);
            if (!image.isNull())
                decoded = image;
        }
        // An empty result is stored too: the outer optional says "tried", the inner one "has a
        // picture". An item without a usable cover is therefore not decoded again at each call of
        // the same size.
        artwork_ = decoded;
        artworkSide_ = side;
    }
    return *artwork_;
}

QIcon ConvertItemVM::artworkImage(int side) const
{
    if (const std::optional<QImage> image = artwork(side))
        return QIcon(QPixmap::fromImage(*image));
    return VelkSymbol::icon(QStringLiteral("music.quarternote.3"));
}

bool ConvertItemVM::isEditable() const
{
    const std::optional<ConvertingItem> current = item();
    return current && current->state() != VelkTaskState::waiting && current->state() != VelkTaskState::processing;
}

void ConvertItemVM::start()
{
    std::optional<ConvertingItem> current = item();
    // A second press finds the item waiting and does nothing, so one start makes one run.
    if (!current || current->state() != VelkTaskState::ready)
        return;
    ConvertingViewModel* const vm = viewModel_;
    const std::optional<QUrl> folder = vm->outDir().url();
    // Checked before anything changes, so without a folder the item stays ready and no output name
    // is taken.
    if (!folder) {
        vm->alertVM()->show(tr("No Output Folder"), tr("Please set an output folder before converting."));
        return;
    }
    const QUrl output = vm->reserveOutputURL(*folder, *current);
    current->setProgress(0);
    current->setState(VelkTaskState::waiting);
    // The list and the copy given to the run below must both say waiting with progress 0, because
    // the run later writes its whole copy over the row.
    vm->mediaList().update(*current);

    // The run shares ownership of this control, so the control must already be held by a
    // shared_ptr or shared_from_this() throws. The view model is the run's QObject parent.
    auto* run = new ConversionRun(shared_from_this(), *current, output, vm);
    runs_.removeAll(nullptr);
    runs_.append(run);
    // Set before tryForSlot(), which may get a slot and write at once; write() would drop that
    // step if the run were not yet the newest.
    newestRun_ = run;
    vm->runStarted(run);
    run->tryForSlot();
}

void ConvertItemVM::stop()
{
    std::optional<ConvertingItem> current = item();
    if (!current || (current->state() != VelkTaskState::waiting && current->state() != VelkTaskState::processing))
        return;
    // Before the row is reset: once its stop flag is set a run writes nothing more, so ready is
    // not overwritten by a late tick.
    stopRuns();
    current->resetState();
    viewModel_->mediaList().update(*current);
}

void ConvertItemVM::remove()
{
    const std::optional<ConvertingItem> current = item();
    if (!current || !current->isRemovable())
        return;
    stopRuns();
    // By position, not by VelkList::remove(id), which goes by equality and
    // would take every other row of the same file along.
    VelkList<ConvertingItem>& list = viewModel_->mediaList();
    if (const std::optional<qsizetype> position = list.indexOf(itemID_))
        list.removeAt(*position);
}

void ConvertItemVM::applyFormat(const VelkMediaFormat& format)
{
    std::optional<ConvertingItem> current = item();
    if (!current || !isEditable())
        return;
    current->setOutputFormat(format);
    // A complete item must become ready again, or start() would refuse to convert it to the new
    // format.
    current->resetState();
    viewModel_->mediaList().update(*current);
}

bool ConvertItemVM::rename(const QString& outFileName)
{
    std::optional<ConvertingItem> current = item();
    if (!current || !isEditable() || !isAcceptableOutputName(outFileName))
        return false;
    current->setOutFileName(outFileName);
    current->resetState();
    viewModel_->mediaList().update(*current);
    return true;
}

// "a/b" and ".." are refused since they would lead to another folder, while " " and "..." pass.
bool ConvertItemVM::isAcceptableOutputName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QStringLiteral(".") && name != QStringLiteral("..");
}

bool ConvertItemVM::isCurrentRun(const ConversionRun* run) const
{
    return run == newestRun_;
}

bool ConvertItemVM::hasLiveRunBefore(const ConversionRun* run) const
{
    // The runs stand oldest first, so the walk ends at the asking run. With A ended, B converting
    // and C new, C gets true because of B, while B passes A, meets itself and gets false. Two runs
    // thus never wait for each other.
    for (const QPointer<ConversionRun>& earlier : runs_) {
        if (earlier == run)
            return false;
        if (earlier && !earlier->hasEnded())
            return true;
    }
    return false;
}

void ConvertItemVM::stopRuns()
{
    runs_.removeAll(nullptr);
    // A copy: a waiting run ends, and may be let go, while this goes on.
    const QList<QPointer<ConversionRun>> runs = runs_;
    for (const QPointer<ConversionRun>& run : runs) {
        if (run && !run->hasEnded())
            run->requestStop();
    }
}
