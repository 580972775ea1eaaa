#pragma once

#include "uikit/VelkSheetPresenter.h"

#include <QList>
#include <QUrl>

#include <functional>

class VelkMusicLibrary;

// Shows the music-library browser over the host while the Boolean is true.
// onDismiss is called once per "OK" or "Cancel", after the flag is lowered,
// with the chosen files ("Cancel": none); Escape and the window's close
// button only lower the flag.
//
// Every browser shows VelkMusicLibrary::shared() unless given another one
// (tests do); it is made, and the library opened, when a browser is first
// shown.
class VelkMusicImporterModifier : public VelkSheetPresenter
{
    Q_OBJECT

public:
    using OnDismiss = std::function<void(const QList<QUrl>& urls)>;

    VelkMusicImporterModifier(QWidget* host, const VelkBinding<bool>& isPresented, bool allowMultipleSelection,
                              OnDismiss onDismiss, VelkMusicLibrary* library = nullptr);
};
