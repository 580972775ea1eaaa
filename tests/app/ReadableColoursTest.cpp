// Texts and symbols of second rank read on light and dark desktops alike: the
// contrast of the colours the window actually paints them in, against what
// they are painted on, is at least 4.5:1 for text and 3:1 for symbols.
#include "app/support/ShellTestBench.h"

#include "converter/ConvertingItem.h"
#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/views/CutterSegmentRowDelegate.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/WaveformPainter.h"
#include "support/uikit/DesktopPalettes.h"
#include "services/documents/VelkOutputFolder.h"
#include "uikit/SecondaryColour.h"
#include "uikit/VelkOutputFolderField.h"
#include "uikit/VelkStyle.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <functional>

namespace {

using SecondaryColour::composite;
using SecondaryColour::contrast;

constexpr double forText = 4.5;
constexpr double forSymbols = 3.0;

// The colour a tinted symbol is drawn in: that of its most opaque pixel.
QColor colourOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > strongest.alpha())
                strongest = pixel;
        }
    }
    strongest.setAlpha(255);
    return strongest;
}

class ReadableColoursTest : public ShellTestBench
{
protected:
    void TearDown() override { QApplication::setPalette(before_); }

    // A part of the window as painted: its colour, what it is painted on,
    // and the contrast it needs.
    struct Painted
    {
        QString what;
        QColor colour;
        QColor background;
        double minimum;
    };

    // Every label the window shows in the secondary colour, on its window colour.
    void addSecondaryLabels(QList<Painted>& parts, const QString& screen) const
    {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->foregroundRole() != QPalette::PlaceholderText || !label->isVisibleTo(window.get()))
                continue;
            parts << Painted{screen + QStringLiteral(" label \"") + label->text() + QLatin1Char('"'),
                             label->palette().color(QPalette::PlaceholderText),
                             label->palette().color(QPalette::Window), forText};
        }
    }

    // The second-rank symbol buttons, by name, on the window colour.
    void addSymbolButtons(QList<Painted>& parts, const QString& screen) const
    {
        for (const QToolButton* button : window->findChildren<QToolButton*>()) {
            static const QStringList secondRank{"formatSettingsButton", "importMenuButton", "revealFolderButton",
                                                "chooseFolderButton"};
            if (!secondRank.contains(button->objectName()) || !button->isVisibleTo(window.get()))
                continue;
            parts << Painted{screen + QLatin1Char(' ') + button->objectName(),
                             colourOf(button->icon().pixmap(button->iconSize())),
                             button->palette().color(QPalette::Window), forSymbols};
        }
    }

    QPalette before_ = QApplication::palette();
};

TEST_F(ReadableColoursTest, SecondaryTextsAndSymbolsReadOnLightAndDarkPalettes)
{
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        QApplication::setPalette(named.palette);
        startOver();
        start();
        QList<Painted> parts;

        // The start screen: its hint and its symbol.
        addSecondaryLabels(parts, QStringLiteral("start"));
        const auto* symbol = window->converterView()->findChild<QLabel*>(QStringLiteral("placeholderSymbol"));
        ASSERT_NE(symbol, nullptr);
        parts << Painted{"start symbol", colourOf(symbol->pixmap()), symbol->palette().color(QPalette::Window),
                         forSymbols};

        // The converter's rows and bottom bar.
        ConvertingViewModel& converter = *app->convertingVM();
        converter.outDir().setUrl(QUrl::fromLocalFile(folder.path()));
        converter.mediaList().append(ConvertingItem(file(QStringLiteral("song.wav")), {}, VelkMediaFormat()));
        settle();
        addSecondaryLabels(parts, QStringLiteral("converter"));
        addSymbolButtons(parts, QStringLiteral("converter"));
        ConvertingListView* list = window->converterView()->listView();
        const QPalette rowPalette = list->viewport()->palette();
        const QColor row = composite(rowPalette.color(QPalette::Base),
                                     VelkStyle::of(list->viewport()).surface.resolve(rowPalette));
        const ConvertingItemDelegate::Colours rows =
            ConvertingItemDelegate::colours(rowPalette, VelkStyle::of(list->viewport()), false);
        parts << Painted{"row labels", rows.secondary, row, forText}
              << Painted{"row arrow and buttons not available", rows.symbol, row, forSymbols}
              << Painted{"finished check", rows.success, row, forSymbols}
              << Painted{"failure mark", rows.failure, row, forSymbols};
        const QColor highlight = rowPalette.color(QPalette::Highlight);
        const ConvertingItemDelegate::Colours selected =
            ConvertingItemDelegate::colours(rowPalette, VelkStyle::of(list->viewport()), true);
        // On a selection, as readable as the selection's own text allows.
        parts << Painted{"selected row labels", selected.secondary, highlight,
                         std::min(forText, contrast(selected.primary, highlight))};
        const VelkOutputFolderField* folderField = window->converterView()->folderField();
        QColor fieldFill(Qt::gray);
        fieldFill.setAlphaF(0.1f);
        parts << Painted{"output folder", folderField->textColour(),
                         composite(folderField->palette().color(QPalette::Window), fieldFill), forText};

        // The cutter: time readout, waveform title, the segments' numbers and lengths.
        app->setSelectedTab(ConverterApp::cutterTab);
        openItem();
        settle();
        addSecondaryLabels(parts, QStringLiteral("cutter"));
        addSymbolButtons(parts, QStringLiteral("cutter"));
        const auto* waveform = window->findChild<CutterWaveformView*>();
        ASSERT_NE(waveform, nullptr);
        // The segments' bands are drawn over the title and what is behind it alike.
        const QColor strip = waveform->palette().color(QPalette::Window);
        parts << Painted{"waveform title", waveform->titleColour(), strip, forText};
        for (const QColor& band : WaveformPainter::bandColours(waveform->palette()))
            parts << Painted{"waveform title under the band " + band.name(), composite(waveform->titleColour(), band),
                             composite(strip, band), forText};
        parts << Painted{"segment numbers and lengths",
                         CutterSegmentRowDelegate::secondaryColour(named.palette, QPalette::Active, false),
                         named.palette.color(QPalette::Base), forText};

        EXPECT_GE(parts.size(), 22) << "every screen had its parts";
        for (const Painted& part : parts) {
            EXPECT_GE(contrast(part.colour, part.background), part.minimum)
                << part.what.toStdString() << ": " << part.colour.name().toStdString() << " on "
                << part.background.name().toStdString();
        }
    }
}

} // namespace
