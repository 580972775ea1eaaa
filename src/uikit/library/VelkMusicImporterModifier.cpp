/*
 * Gives the sheet presenter a factory that builds the browser view, so neither the view nor the
 * shared library is made before a sheet is wanted.
 */
#include "uikit/library/VelkMusicImporterModifier.h"

#include "uikit/library/VelkMusicLibrary.h"
#include "uikit/library/VelkMusicLibraryView.h"

#include <QPointer>

VelkMusicImporterModifier::VelkMusicImporterModifier(QWidget* host, const VelkBinding<bool>& isPresented,
                                                     bool allowMultipleSelection, OnDismiss onDismiss,
                                                     VelkMusicLibrary* library)
    : VelkSheetPresenter(
          host, isPresented,
          [isPresented, allowMultipleSelection, onDismiss = std::move(onDismiss),
           given = QPointer<VelkMusicLibrary>(library), hasGiven = library != nullptr] {
              // hasGiven tells a given library that has since gone from none given: the first
              // yields null here, and does not fall back to shared().
              VelkMusicLibrary* shown = hasGiven ? given.data() : &VelkMusicLibrary::shared();
              return new VelkMusicLibraryView(shown, allowMultipleSelection, isPresented, onDismiss);
          },
          VelkSheetDialog::Sizing::resizable, lowersFlag(isPresented))
{
}
