#include "uikit/library/VelkMusicLibrary.h"

#include "core/Published.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

VelkMusicLibrary::VelkMusicLibrary(QObject* parent)
    : QObject(parent)
{
    loadLibrary();
}

VelkMusicLibrary::~VelkMusicLibrary() = default;

VelkMusicLibrary& VelkMusicLibrary::shared()
{
    // Owned by the application object so that the library's readers are
    // stopped and waited for before the program's statics go away.
    static VelkMusicLibrary* const instance = new VelkMusicLibrary(QCoreApplication::instance());
    return *instance;
}

MusicLibrary* VelkMusicLibrary::library() const { return library_.get(); }
const std::optional<MusicPlaylist>& VelkMusicLibrary::selectedPlaylist() const { return selectedPlaylist_; }
const QList<MusicTrackId>& VelkMusicLibrary::selectedItems() const { return selectedItems_; }
const std::optional<QString>& VelkMusicLibrary::errorMessage() const { return errorMessage_; }
bool VelkMusicLibrary::isLoading() const { return isLoading_; }

void VelkMusicLibrary::setLibrary(std::unique_ptr<MusicLibrary> library)
{
    // The views let go of the old library when they hear of the new one; it
    // goes only after that, its reading stopped with it.
    std::unique_ptr<MusicLibrary> previous = std::exchange(library_, std::move(library));
    if (previous)
        disconnect(previous.get(), nullptr, this, nullptr);
    if (MusicLibrary* followed = library_.get()) {
        connect(followed, &MusicLibrary::loadingEnded, this, [this] { setLoading(false); });
        connect(followed, &MusicLibrary::failed, this, &VelkMusicLibrary::showFailure);
    }
    emit libraryChanged();
    setLoading(library_ && library_->isLoading());
}

void VelkMusicLibrary::setSelectedPlaylist(const std::optional<MusicPlaylist>& playlist)
{
    Published::set(this, selectedPlaylist_, playlist, &VelkMusicLibrary::selectedPlaylistChanged);
}

void VelkMusicLibrary::setSelectedItems(const QList<MusicTrackId>& items)
{
    Published::set(this, selectedItems_, items, &VelkMusicLibrary::selectedItemsChanged);
}

void VelkMusicLibrary::setErrorMessage(const std::optional<QString>& message)
{
    Published::set(this, errorMessage_, message, &VelkMusicLibrary::errorMessageChanged);
}

void VelkMusicLibrary::setLoading(bool isLoading)
{
    Published::set(this, isLoading_, isLoading, &VelkMusicLibrary::isLoadingChanged);
}

void VelkMusicLibrary::stopLoading()
{
    if (!library_ || !library_->isLoading())
        return;
    library_->stopLoading();
    setLoading(false);
}

void VelkMusicLibrary::reopenIfCutShort()
{
    if (library_ && !library_->isLoading() && !library_->isComplete())
        loadLibrary();
}

QList<MusicTrackId> VelkMusicLibrary::displayedItems() const
{
    if (selectedPlaylist_)
        return selectedPlaylist_->items;
    if (library_)
        return library_->allMediaItems();
    return {};
}

void VelkMusicLibrary::loadLibrary()
{
    MusicLibrary::OpenResult opened = MusicLibrary::open();
    if (opened.library)
        setLibrary(std::move(opened.library));
    else if (!opened.errorDescription.isEmpty())
        showFailure(opened.errorDescription);
}

void VelkMusicLibrary::showFailure(const QString& reason)
{
    setErrorMessage(reason);
    // The library that failed is let go once its announcement is over: it is
    // still on the call stack here.
    QMetaObject::invokeMethod(
        this,
        [this, failed = QPointer<MusicLibrary>(library_.get())] {
            if (failed && failed == library_.get())
                setLibrary(nullptr);
        },
        Qt::QueuedConnection);
}
