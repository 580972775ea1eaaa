/*
 * Connects the placeholder's buttons to the view model: one imports the files picked, the other
 * asks for the music library.
 */
#include "converter/ImportPlaceholderView.h"

#include "converter/ConvertingViewModel.h"
#include "uikit/AudioFilePicker.h"

#include <QPushButton>

ImportPlaceholderView::ImportPlaceholderView(ConvertingViewModel* vm, QWidget* parent)
    : VelkImportPlaceholder(QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.circle"), parent)
    , vm_(vm)
{
    connect(openButton(), &QPushButton::clicked, this, [this] {
        AudioFilePicker::choose(this, [this](const QList<QUrl>& urls) {
            // The view model may be gone by the time the picker answers.
            if (vm_)
                vm_->importURLs(urls);
        });
    });
    connect(musicLibraryButton(), &QPushButton::clicked, this, [this] {
        if (vm_)
            vm_->setPresentedMusicLibrary(true);
    });
}
