#include "uikit/library/VelkMusicLibrary.h"

#include <QCoreApplication>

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

void VelkMusicLibrary::setLibrary(std::unique_ptr<MusicLibrary> library)
{
    // The views let go of the old library when they hear of the new one; it
    // goes only after that.
    std::unique_ptr<MusicLibrary> previous = std::exchange(library_, std::move(library));
    emit libraryChanged();
}

void VelkMusicLibrary::setSelectedPlaylist(const std::optional<MusicPlaylist>& playlist)
{
    selectedPlaylist_ = playlist;
    emit selectedPlaylistChanged();
}

void VelkMusicLibrary::setSelectedItems(const QList<MusicTrackId>& items)
{
    selectedItems_ = items;
    emit selectedItemsChanged(selectedItems_);
}

void VelkMusicLibrary::setErrorMessage(const std::optional<QString>& message)
{
    errorMessage_ = message;
    emit errorMessageChanged();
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
        setErrorMessage(opened.errorDescription);
}
