#pragma once

#include "platform/library/MusicLibraryId.h"
#include "uikit/VelkBinding.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;
class VelkActivityIndicator;
class VelkMusicLibrary;
class VelkMusicPlayListView;
class VelkMusicPlaylistListModel;

// The music-library browser sheet's content: the playlists on the left (first
// "All Music"), the chosen playlist's tracks on the right, "Cancel" and "OK"
// under them. In place of the lists it shows why the library could not be
// opened, or, when it was not opened for want of access, a button that shows
// the user where the music should be.
//
// While the library's contents are still arriving, the lists fill as they come
// and a turning indicator beside the buttons says so; everything else works as
// usual meanwhile.
//
// The chosen playlist and tracks belong to the shared VelkMusicLibrary, so
// they outlive the sheet. The view writes to it only through clicks and its
// buttons, and through its own life: a view that goes while the library is
// read stops the reading, and a view made after that has it read again.
class VelkMusicLibraryView : public QWidget
{
    Q_OBJECT

public:
    // Receives the chosen files: none for "Cancel".
    using OnDismiss = std::function<void(const QList<QUrl>& urls)>;

    VelkMusicLibraryView(VelkMusicLibrary* library, bool allowMultipleSelection, VelkBinding<bool> isPresented,
                         OnDismiss onDismiss, QWidget* parent = nullptr);
    ~VelkMusicLibraryView() override;

    // A click on a track, with the keys held: with several tracks allowed,
    // Ctrl or Shift adds or removes it; otherwise it becomes the only one
    // chosen, unless it is chosen already.
    void handleItemClick(const MusicTrackId& track, Qt::KeyboardModifiers modifiers);
    // "OK": lowers the flag, then hands over the files of the chosen tracks
    // in the order they were chosen, leaving out those without a local file
    // or that may not be read. The choice stays for the next time.
    void confirm();
    // "Cancel": lowers the flag, then hands over no file.
    void cancel();
    // Shows the music folder (else the home folder) in the file manager.
    void openPrivacySettings();

    // What the sheet shows now.
    QLabel* errorLabel() const;
    QPushButton* grantAccessButton() const;
    QListView* playlistList() const;
    // Null while the library is not open.
    VelkMusicPlayListView* trackList() const;
    QPushButton* cancelButton() const;
    QPushButton* okButton() const;
    // Shown while the library is read.
    QWidget* loadingIndicator() const;

    static QString errorText(const QString& message);

private:
    void showContent();
    QWidget* makeBrowser();
    void showCanConfirm();
    void showLoading();

    QPointer<VelkMusicLibrary> library_;
    bool allowMultipleSelection_;
    VelkBinding<bool> isPresented_;
    OnDismiss onDismiss_;

    QStackedLayout* content_;
    QLabel* error_;
    QWidget* grantAccess_;
    QPushButton* grantAccessButton_;
    QWidget* browser_ = nullptr;
    QListView* playlists_ = nullptr;
    VelkMusicPlaylistListModel* playlistModel_ = nullptr;
    VelkMusicPlayListView* tracks_ = nullptr;
    QWidget* loading_;
    VelkActivityIndicator* loadingIndicator_;
    QPushButton* cancel_;
    QPushButton* ok_;
};
