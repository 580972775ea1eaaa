/*
 * Builds the browser sheet and keeps it in step with a VelkMusicLibrary. The constructor restarts
 * a reading that was cut short, lays out the pages and buttons, connects to the library's signals
 * and then reads its state once. After that clicks only write to the library, and its signals come
 * back to showContent(), showCanConfirm() and showLoading(), which choose the page, enable "OK"
 * and show the indicator. The lists are made when a library is first there to show. confirm() and
 * cancel() end the sheet by lowering the flag before they call back.
 */
#include "uikit/library/VelkMusicLibraryView.h"

#include "platform/BookmarkService.h"
#include "platform/library/MusicFolder.h"
#include "platform/library/MusicSelection.h"
#include "uikit/VelkActivityIndicator.h"
#include "uikit/VelkText.h"
#include "uikit/VelkWorkspace.h"
#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicPlayListView.h"
#include "uikit/library/VelkMusicPlaylistDelegate.h"
#include "uikit/library/VelkMusicPlaylistListModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int playlistColumnWidth = 200;
constexpr int buttonWidth = 60;

// A plain frame is drawn in its foreground role, so Mid gives the line's colour; the fixed side of
// one pixel keeps the layout from stretching it across.
QFrame* divider(QFrame::Shape shape, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    if (shape == QFrame::HLine)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

} // namespace

VelkMusicLibraryView::VelkMusicLibraryView(VelkMusicLibrary* library, bool allowMultipleSelection,
                                           VelkBinding<bool> isPresented, OnDismiss onDismiss, QWidget* parent)
    : QWidget(parent)
    , library_(library)
    , allowMultipleSelection_(allowMultipleSelection)
    , isPresented_(std::move(isPresented))
    , onDismiss_(std::move(onDismiss))
    , content_(new QStackedLayout)
    , error_(VelkText::plainLabel(this))
    , grantAccess_(new QWidget(this))
    , grantAccessButton_(VelkText::sheetButton(tr("Grant Music Library Access"), 0, grantAccess_))
    , loading_(new QWidget(this))
    , loadingIndicator_(new VelkActivityIndicator(loading_))
    , cancel_(VelkText::sheetButton(tr("Cancel"), buttonWidth, this))
    , ok_(VelkText::sheetButton(tr("OK"), buttonWidth, this))
{
    // Before anything reads the library: a reading cut short by an earlier
    // sheet starts again.
    if (library)
        library->reopenIfCutShort();
    // Room for the fixed playlist column with the wider part left to the tracks.
    setMinimumSize(800, 450);

    error_->setObjectName(QStringLiteral("errorLabel"));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    // Lets the user select the reason and copy it.
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A label draws its text in the WindowText role, so only that one is changed and the rest of
    // the palette stays.
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    error_->setPalette(red);

    grantAccessButton_->setObjectName(QStringLiteral("grantAccessButton"));
    auto* grantLayout = new QVBoxLayout(grantAccess_);
    grantLayout->addWidget(grantAccessButton_, 0, Qt::AlignCenter);
    connect(grantAccessButton_, &QPushButton::clicked, this, &VelkMusicLibraryView::openPrivacySettings);

    content_->addWidget(error_);
    content_->addWidget(grantAccess_);

    cancel_->setObjectName(QStringLiteral("cancelButton"));
    ok_->setObjectName(QStringLiteral("okButton"));
    // sheetButton() turns the default off for each button it makes, so "OK" has to be marked here
    // for Return to press it.
    ok_->setDefault(true);
    setWindowTitle(tr("Music Library"));
    connect(cancel_, &QPushButton::clicked, this, &VelkMusicLibraryView::cancel);
    connect(ok_, &QPushButton::clicked, this, &VelkMusicLibraryView::confirm);

    loading_->setObjectName(QStringLiteral("loading"));
    auto* loadingText = VelkText::plainLabel(loading_);
    loadingText->setText(tr("Reading the music folder..."));
    VelkText::makeSecondary(loadingText);
    auto* loadingLayout = new QHBoxLayout(loading_);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(loadingIndicator_);
    loadingLayout->addWidget(loadingText);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loading_);
    // The stretch holds the answers at the trailing edge, also while the loading widget is hidden
    // and takes no room.
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    // No margins out here, so that the lists and the line reach the edges of the sheet. The
    // buttons sit in a widget of their own, whose layout keeps the style's margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(content_, 1);
    layout->addWidget(divider(QFrame::HLine, this));
    auto* buttonRow = new QWidget(this);
    buttonRow->setLayout(buttons);
    layout->addWidget(buttonRow);

    connect(library, &VelkMusicLibrary::libraryChanged, this, &VelkMusicLibraryView::showContent);
    connect(library, &VelkMusicLibrary::errorMessageChanged, this, &VelkMusicLibraryView::showContent);
    connect(library, &VelkMusicLibrary::selectedItemsChanged, this, &VelkMusicLibraryView::showCanConfirm);
    connect(library, &VelkMusicLibrary::isLoadingChanged, this, &VelkMusicLibraryView::showLoading);
    // The library may have opened, failed or been read before this view existed, and
    // reopenIfCutShort() ran before the connections were made. Without these calls the sheet would
    // wait for a next signal that may not come.
    showContent();
    showCanConfirm();
    showLoading();
}

VelkMusicLibraryView::~VelkMusicLibraryView()
{
    // Closed by any means while the library is read: nobody is waiting for
    // the rest, and a large folder would keep the disk busy for nothing.
    if (library_)
        library_->stopLoading();
}

// Only the library is written to; its selectedItemsChanged signal then brings showCanConfirm() to
// update "OK".
void VelkMusicLibraryView::handleItemClick(const MusicTrackId& track, Qt::KeyboardModifiers modifiers)
{
    if (!library_)
        return;
    library_->setSelectedItems(
        MusicSelection::afterClick(library_->selectedItems(), track, allowMultipleSelection_, modifiers));
}

void VelkMusicLibraryView::confirm()
{
    // Stays empty when no library is open, and the callback then gets the same as from "Cancel".
    // The library keeps track ids, so the tracks are looked up now, while it is still held.
    QList<QUrl> urls;
    if (library_ && library_->library()) {
        urls = MusicSelection::confirmedLocations(library_->library()->tracks(library_->selectedItems()),
                                                  BookmarkService::standard());
    }
    // The callback may show this sheet again; it must find the flag down.
    const OnDismiss onDismiss = onDismiss_;
    // From here on only locals are used, the callback's copy and the urls, so it does not matter
    // if lowering the flag brings the view to an end.
    isPresented_.set(false);
    if (onDismiss)
        onDismiss(urls);
}

void VelkMusicLibraryView::cancel()
{
    const OnDismiss onDismiss = onDismiss_;
    isPresented_.set(false);
    if (onDismiss)
        onDismiss({});
}

// Opens a folder rather than a settings page. Going through standard() lets an installed workspace
// receive the address instead of the desktop.
void VelkMusicLibraryView::openPrivacySettings()
{
    VelkWorkspace::standard().open(MusicFolder::placeToOpen());
}

QLabel* VelkMusicLibraryView::errorLabel() const { return error_; }
QPushButton* VelkMusicLibraryView::grantAccessButton() const { return grantAccessButton_; }
QListView* VelkMusicLibraryView::playlistList() const { return playlists_; }
VelkMusicPlayListView* VelkMusicLibraryView::trackList() const { return tracks_; }
QPushButton* VelkMusicLibraryView::cancelButton() const { return cancel_; }
QPushButton* VelkMusicLibraryView::okButton() const { return ok_; }
QWidget* VelkMusicLibraryView::loadingIndicator() const { return loading_; }

// The message is put in as it stands: "%1" within it is not replaced again.
QString VelkMusicLibraryView::errorText(const QString& message)
{
    return tr("Error: %1").arg(message);
}

// An error comes first, even with a library still held: after a failed reading the message is set
// at once, while the library is let go only later from the event loop. The page for granting
// access is left for having neither library nor reason.
void VelkMusicLibraryView::showContent()
{
    if (!library_)
        return;
    if (library_->errorMessage()) {
        error_->setText(errorText(*library_->errorMessage()));
        content_->setCurrentWidget(error_);
    } else if (library_->library()) {
        // The lists follow a new library themselves; they are made once.
        if (!browser_)
            content_->addWidget(makeBrowser());
        content_->setCurrentWidget(browser_);
    } else {
        content_->setCurrentWidget(grantAccess_);
    }
}

// Sets browser_, playlists_ and tracks_, which are null until then. showContent() calls it once
// and adds the result to the stack before making it current.
QWidget* VelkMusicLibraryView::makeBrowser()
{
    browser_ = new QWidget(this);
    browser_->setObjectName(QStringLiteral("browser"));

    playlists_ = new QListView(browser_);
    playlists_->setObjectName(QStringLiteral("playlistList"));
    playlistModel_ = new VelkMusicPlaylistListModel(library_, playlists_);
    playlists_->setModel(playlistModel_);
    playlists_->setItemDelegate(new VelkMusicPlaylistDelegate(playlists_));
    // The list keeps no selection of its own, since the chosen playlist is the library's; clicks
    // are still reported.
    playlists_->setSelectionMode(QAbstractItemView::NoSelection);
    playlists_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list measures one row and takes the others to be alike, so the delegate must give them
    // all the same size.
    playlists_->setUniformItemSizes(true);
    playlists_->setSpacing(2);
    playlists_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playlists_->setFrameShape(QFrame::NoFrame);
    playlists_->setFixedWidth(playlistColumnWidth);
    connect(playlists_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The library may go before the view does, and the QPointer is null then.
        if (library_)
            library_->setSelectedPlaylist(playlistModel_->playlistAt(index.row()));
    });

    tracks_ = new VelkMusicPlayListView(
        library_, [this](const MusicTrackId& track, Qt::KeyboardModifiers modifiers) { handleItemClick(track, modifiers); },
        browser_);

    auto* layout = new QHBoxLayout(browser_);
    layout->addWidget(playlists_);
    layout->addWidget(divider(QFrame::VLine, browser_));
    // The tracks take all the width that the fixed playlist column leaves.
    layout->addWidget(tracks_, 1);
    return browser_;
}

// Tracks chosen in an earlier sheet count too, so "OK" can be enabled from the start.
void VelkMusicLibraryView::showCanConfirm()
{
    ok_->setEnabled(library_ && !library_->selectedItems().isEmpty());
}

void VelkMusicLibraryView::showLoading()
{
    loading_->setVisible(library_ && library_->isLoading());
}
