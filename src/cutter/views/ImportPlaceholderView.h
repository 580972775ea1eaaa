#pragma once

#include "cutter/model/CutterJob.h"
#include "uikit/VelkImportPlaceholder.h"
#include "uikit/VelkProjectVM.h"

#include <QPointer>

class CutterViewModel;

namespace CutterViews {

// What the cutter shows while no file is open: a waveform symbol, "Drop an
// audio file here or click to open", "Open File..." (one audio file) and
// "Music Library". A file dropped anywhere on it is opened: a project file
// ("vlkcut" in any case) by the project controller, which asks about unsaved
// changes itself; any other file by the view model, which reports what is
// not audio. A click beside the buttons does nothing. The view keeps no
// state of its own.
class ImportPlaceholderView : public VelkImportPlaceholder
{
    Q_OBJECT

public:
    ImportPlaceholderView(CutterViewModel* vm, VelkProjectVM<CutterJob>* projects, QWidget* parent = nullptr);

    // What a dropped file does.
    void openDroppedFile(const QUrl& url);

private:
    QPointer<CutterViewModel> vm_;
    QPointer<VelkProjectVM<CutterJob>> projects_;
};

} // namespace CutterViews
