// Texts and symbols of second rank read on light and dark desktops alike: the
// contrast of the colours the window actually paints them in, against what
// they are painted on, is at least 4.5:1 for text and 3:1 for symbols.
#include "app/support/RenderedRows.h"
#include "app/support/ShellTestBench.h"
#include "app/ToolSwitch.h"

#include "converter/ConvertingItem.h"
#include "converter/ConvertingItemDelegate.h"
#include "converter/ConvertingListModel.h"
#include "converter/ConvertingRowLayout.h"
#include "converter/ConvertingListView.h"
#include "converter/ConvertingView.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/views/CutterSegmentRowDelegate.h"
#include "cutter/views/CutterWaveformView.h"
#include "cutter/views/SegmentRowsView.h"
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

// Both numbers are floors for a contrast ratio, so the higher one is the stricter: a part at 3.7:1
// passes as a symbol and fails as text. Where a selection or a band of the waveform cannot reach
// 4.5:1, the tests lower the floor with std::min rather than change this value.
constexpr double forText = 4.5;
constexpr double forSymbols = 3.0;

// The colour a tinted symbol is drawn in: that of its most opaque pixel.
QColor colourOf(const QPixmap& pixmap)
{
    // The soft edges of a symbol are half transparent and would give a washed-out colour, so the
    // scan looks for the pixel with the highest alpha. The comparison is strict, so the first of
    // equally opaque pixels wins: alphas 80, 255, 255 give the second pixel. If no pixel has an
    // alpha above 0 the result is opaque black.
    const QImage image = pixmap.toImage();
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > strongest.alpha())
                strongest = pixel;
        }
    }
    // The colour is compared as a solid one. A strongest pixel of alpha 200 counts with its own
    // red, green and blue and is not blended with what lies behind it.
    strongest.setAlpha(255);
    return strongest;
}

// A part of a drawn row reads at `minimum` at least: its strongest pixel
// against what the row is drawn on (a little slack for the rounding of colours
// to whole steps).
void expectReads(const RenderedRows::Row& drawn, const char* what, const QRectF& part, double minimum)
{
    // The background is asked of the drawn row and not of a palette, so the part is measured
    // against what the row was really drawn on.
    const QColor behind = RenderedRows::background(drawn);
    // With the slack a text passes from 4.45:1 and a symbol from 2.95:1.
    EXPECT_GE(RenderedRows::strongest(drawn, part, behind), minimum - 0.05)
        << what << " on " << behind.name().toStdString();
}

// The palette belongs to the whole application and outlives a test, so the fixture keeps the one
// it found and puts it back. The helpers below collect Painted entries instead of checking at
// once; the first test gathers a palette's entries from all screens and compares them in one loop.
// The other two tests measure drawn pixels and do not use Painted.
class ReadableColoursTest : public ShellTestBench
{
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway through the palettes does not
    // leave its palette to the next one.
    void TearDown() override { QApplication::setPalette(before_); }

    // A part of the window as painted: its colour, what it is painted on,
    // and the contrast it needs.
    struct Painted
    {
        // Names the part in the failure message. The comparison happens in a common loop far from
        // where the entry was made, so this text has to tell screen and part by itself.
        QString what;
        QColor colour;
        // Has to be the final colour behind the part. Where a translucent fill lies between the
        // part and the window, the caller blends the two with composite() first.
        QColor background;
        double minimum;
    };

    // Every label the window shows in the secondary colour, on its window colour.
    void addSecondaryLabels(QList<Painted>& parts, const QString& screen) const
    {
        // isVisibleTo() asks whether the label would show if the window did, so labels on a hidden
        // page are left out without the window having to be on screen. The helper therefore has to
        // be called once per screen, while that screen is the current one.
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
            // The names are object names set where the buttons are made. A button renamed there
            // drops out of this list without an error of its own; just the count of parts at the
            // end of the test can notice it.
            static const QStringList secondRank{"formatSettingsButton", "importMenuButton", "revealFolderButton",
                                                "chooseFolderButton"};
            if (!secondRank.contains(button->objectName()) || !button->isVisibleTo(window.get()))
                continue;
            // The icon is rendered at the size the button shows it, in its normal mode, and then
            // reduced to one colour by colourOf().
            parts << Painted{screen + QLatin1Char(' ') + button->objectName(),
                             colourOf(button->icon().pixmap(button->iconSize())),
                             button->palette().color(QPalette::Window), forSymbols};
        }
    }

    // Read while the fixture is constructed, which is before the test body sets its first palette.
    QPalette before_ = QApplication::palette();
};

TEST_F(ReadableColoursTest, SecondaryTextsAndSymbolsReadOnLightAndDarkPalettes)
{
    // Each palette goes through the same round: set the palette, start again, visit the screens in
    // order, then compare. The palette is set before start(), so that colours picked while the
    // window is built come from it as well.
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        QApplication::setPalette(named.palette);
        startOver();
        start();
        // Made anew for each palette, so the count checked at the end speaks for this palette
        // alone.
        QList<Painted> parts;

        // The start screen: its hint and its symbol.
        addSecondaryLabels(parts, QStringLiteral("start"));
        // The next statement reads the symbol's pixmap, so a missing label has to end the test
        // here and not just be noted.
        const auto* symbol = window->converterView()->findChild<QLabel*>(QStringLiteral("placeholderSymbol"));
        ASSERT_NE(symbol, nullptr);
        parts << Painted{"start symbol", colourOf(symbol->pixmap()), symbol->palette().color(QPalette::Window),
                         forSymbols};

        // The converter's rows and bottom bar.
        ConvertingViewModel& converter = *app->convertingVM();
        // An output folder and one listed file give the bottom bar and the rows something to show.
        // The start screen had to be measured before this point, while the list was still empty.
        converter.outDir().setUrl(QUrl::fromLocalFile(folder.path()));
        converter.mediaList().append(ConvertingItem(file(QStringLiteral("song.wav")), {}, VelkMediaFormat()));
        settle();
        addSecondaryLabels(parts, QStringLiteral("converter"));
        addSymbolButtons(parts, QStringLiteral("converter"));
        ConvertingListView* list = window->converterView()->listView();
        const QPalette rowPalette = list->viewport()->palette();
        // A row lies on the style's surface colour, which in turn lies on the list's base.
        // composite() takes what is behind first and the layer on top second; swapped, a
        // translucent surface would give a wrong background.
        const QColor row = composite(rowPalette.color(QPalette::Base),
                                     VelkStyle::of(list->viewport()).surface.resolve(rowPalette));
        // The last argument is the selected state: false here, true for the set of colours
        // measured against the highlight further down.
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
        // The field's fill is rebuilt here as a tenth of grey over the window colour. On a white
        // window the red channel comes to about 255 * 0.9 + 160 * 0.1, near 245. If the field gets
        // another fill, this value has to follow, or the text is compared with a background nobody
        // sees.
        QColor fieldFill(Qt::gray);
        fieldFill.setAlphaF(0.1f);
        parts << Painted{"output folder", folderField->textColour(),
                         composite(folderField->palette().color(QPalette::Window), fieldFill), forText};

        // The cutter: time readout, waveform title, the segments' numbers and lengths.
        app->setSelectedTab(ConverterApp::cutterTab);
        // The tab is changed first and the file opened second; settle() then lets the window catch
        // up before its labels and buttons are collected.
        openItem();
        settle();
        addSecondaryLabels(parts, QStringLiteral("cutter"));
        addSymbolButtons(parts, QStringLiteral("cutter"));
        const auto* waveform = window->findChild<CutterWaveformView*>();
        ASSERT_NE(waveform, nullptr);
        // The segments' bands are drawn over the title and what is behind it alike.
        const QColor strip = waveform->palette().color(QPalette::Window);
        parts << Painted{"waveform title", waveform->titleColour(), strip, forText};
        // Under a bright band on a dark window not even white reaches 4.5:1:
        // there as far as white (or black) goes.
        const QColor pole = SecondaryColour::blackOrWhiteOn(strip);
        // A band tints title and strip alike, so both sides are blended with it before they are
        // compared. The floor is what the better of black and white reaches under the same band:
        // if that is 3.9:1, the title needs 3.9:1; if it is 7:1, the title needs 4.5:1.
        for (const QColor& band : WaveformPainter::bandColours(waveform->palette()))
            parts << Painted{"waveform title under the band " + band.name(), composite(waveform->titleColour(), band),
                             composite(strip, band),
                             std::min(forText, contrast(composite(pole, band), composite(strip, band)))};
        // This colour comes from the delegate's own function, for the active group and a row that
        // is not selected, so no row has to be drawn for it.
        parts << Painted{"segment numbers and lengths",
                         CutterSegmentRowDelegate::secondaryColour(named.palette, QPalette::Active, false),
                         named.palette.color(QPalette::Base), forText};

        // Guards against a round that passes because it found nothing. Nine parts are added by
        // hand: the start symbol, four for the row, the selected labels, the folder, the waveform
        // title and the segment texts. The other thirteen at least have to come from the labels,
        // the symbol buttons and the bands.
        EXPECT_GE(parts.size(), 22) << "every screen had its parts";
        // EXPECT and not ASSERT, so one run lists all the parts that are too faint on this
        // palette.
        for (const Painted& part : parts) {
            EXPECT_GE(contrast(part.colour, part.background), part.minimum)
                << part.what.toStdString() << ": " << part.colour.name().toStdString() << " on "
                << part.background.name().toStdString();
        }
    }
}

TEST_F(ReadableColoursTest, RowsReadSelectedAndNotInBothListsOnEveryPalette)
{
    // Measured on the rows as drawn: the strongest pixel of each part against
    // the colour the row is drawn on. On a selection texts read as the
    // desktop's own selected text does, and symbols at 3:1 at least.
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        QApplication::setPalette(named.palette);
        startOver();
        start();
        // There is no cap at 4.5:1 here, unlike in the first test. Where the desktop's selected
        // text has 7:1 the row's texts need 7:1 less the slack, and where it has 4:1 they need no
        // more than that.
        const double selectedText = contrast(named.palette.color(QPalette::Active, QPalette::HighlightedText),
                                             named.palette.color(QPalette::Active, QPalette::Highlight));
        const auto textMinimum = [&](bool selected) { return selected ? selectedText : forText; };

        ConvertingViewModel& converter = *app->convertingVM();
        enum class Kind { ready, running, done, failed };
        // The order matters: the items are appended in it, and further down kinds.at(row) tells
        // which kind a row shows.
        const QList<std::pair<Kind, const char*>> kinds{
            {Kind::ready, "ready"}, {Kind::running, "running"}, {Kind::done, "done"}, {Kind::failed, "failed"}};
        for (const auto& [kind, name] : kinds) {
            VelkMediaInfo info;
            info.format.size = 1'553'162;
            info.format.duration = 30.04;
            ConvertingItem item(file(QString::fromLatin1(name) + QStringLiteral(".wav")), info, VelkMediaFormat());
            // A ready item stays in the state it is constructed in. Done and failed share the
            // complete state, and the error message alone makes the difference between them.
            if (kind == Kind::running) {
                item.setState(VelkTaskState::processing);
                // A quarter of the ring. The point measured for the progress lies inside this
                // quarter, so another value here can leave that point on the bare track.
                item.setProgress(0.25f);
            } else if (kind != Kind::ready) {
                item.setState(VelkTaskState::complete);
                if (kind == Kind::failed)
                    item.setErrorMessage(QStringLiteral("ffmpeg ended with 1"));
            }
            converter.mediaList().append(item);
        }
        settle();
        ConvertingListView* list = window->converterView()->listView();
        const ConvertingListModel* rows = window->converterView()->listModel();
        // Fatal, because kinds.at(row) below needs one entry per row.
        ASSERT_EQ(rows->rowCount(), kinds.size());
        for (int row = 0; row < rows->rowCount(); ++row) {
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(std::string(kinds.at(row).second) + (selected ? ", selected" : ", not selected"));
                // The test does not select anything in the list: the selected state is an argument
                // of the render call, so both looks of a row are measured one after the other.
                const RenderedRows::Row drawn = RenderedRows::render(list, rows->index(row), selected);
                // The layout is worked out from the rectangle and font the row was drawn with.
                // With another rectangle the parts would point at the wrong pixels of the image.
                const ConvertingRowLayout parts =
                    ConvertingItemDelegate::layoutFor(drawn.rect, list->font(), rows->itemAt(row));
                const auto measure = [&](const char* what, const QRectF& part, double minimum) {
                    expectReads(drawn, what, part, minimum);
                };
                measure("name", parts.inputName, textMinimum(selected));
                measure("labels", parts.inputLabels, textMinimum(selected));
                measure("output name", parts.outputName, textMinimum(selected));
                measure("arrow", parts.arrow, forSymbols);
                const QRectF state = parts.state;
                if (kinds.at(row).first == Kind::running) {
                    // The progress from twelve to three o'clock; the track alone at nine.
                    const QPointF centre = state.center();
                    const qreal radius = (state.width() - 3) / 2;
                    // The middle of the filled quarter, at half past one: 0.7071 is the sine and
                    // cosine of 45 degrees, and y grows downwards, so minus is up. A state 19 wide
                    // has a radius of 8, which puts the point about 5.7 right of the centre and
                    // 5.7 above it, inside a box of 2 by 2.
                    measure("progress", QRectF(centre + QPointF(radius, -radius) * 0.7071 - QPointF(1, 1), QSizeF(2, 2)),
                            forSymbols);
                    measure("stop", QRectF(centre - QPointF(2, 2), QSizeF(4, 4)), forSymbols);
                    // The track is held to the symbol's floor on a selection alone. It is measured
                    // at the left edge, which a quarter of progress does not reach.
                    if (selected)
                        measure("track", QRectF(state.left(), centre.y() - 1, 3, 2), forSymbols);
                } else {
                    measure("state symbol", state, forSymbols);
                }
            }
        }

        // The cutter's segments: number, label, times, length and the row's buttons.
        app->setSelectedTab(ConverterApp::cutterTab);
        openItem();
        settle();
        auto* segments = window->findChild<SegmentRowsView*>();
        ASSERT_NE(segments, nullptr);
        // Row 0 is drawn below and stands for all segments, so there has to be one.
        ASSERT_GT(segments->model()->rowCount(), 0);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "segment selected" : "segment not selected");
            const QModelIndex first = segments->model()->index(0, 0);
            const RenderedRows::Row drawn = RenderedRows::render(segments, first, selected);
            // The drawn rectangle goes in again, so parts and image share their coordinates. The
            // layout also takes the number of rows, so the model's real count is passed.
            const CutterSegmentRowDelegate::Layout parts =
                CutterSegmentRowDelegate::layout(drawn.rect, segments->model()->rowCount(), segments->font());
            const auto measure = [&](const char* what, const QRectF& part, double minimum) {
                expectReads(drawn, what, part, minimum);
            };
            measure("number", parts.number, textMinimum(selected));
            measure("label", parts.label, textMinimum(selected));
            measure("start", parts.start, textMinimum(selected));
            measure("end", parts.end, textMinimum(selected));
            measure("length", parts.length, textMinimum(selected));
            measure("edit", parts.edit, forSymbols);
            measure("preview", parts.preview, forSymbols);
            measure("delete", parts.remove, forSymbols);
        }
    }
}

TEST_F(ReadableColoursTest, TheCurrentToolStandsApartFromTheOtherOnEveryPalette)
{
    // No window is started here: the switch is built on its own, under the palette set just
    // before.
    for (const DesktopPalettes::Named& named : DesktopPalettes::all()) {
        SCOPED_TRACE(named.name);
        QApplication::setPalette(named.palette);
        // Each tool takes its turn as the current one, so both positions are seen filled and
        // unfilled.
        for (const int tab : {ConverterApp::converterTab, ConverterApp::cutterTab}) {
            ToolSwitch tools;
            tools.setCurrent(tab);
            // The switch is not shown and sits in no layout, so nobody else gives it a size.
            // Without this the grab would not have the switch's own proportions.
            tools.resize(tools.sizeHint());
            const QImage shown = tools.grab().toImage();
            // Cuts one button out of the grabbed picture and gives it a rectangle that starts at
            // 0,0, so the functions made for drawn rows can measure it too.
            const auto segment = [&](int which) {
                const QRect at = tools.button(which)->geometry();
                RenderedRows::Row part{shown.copy(at), QRect(QPoint(0, 0), at.size())};
                // A copied image keeps the pixel ratio of the grab. Set to 1, a unit of the
                // rectangle is a pixel of the image.
                part.image.setDevicePixelRatio(1);
                return part;
            };
            const RenderedRows::Row current = segment(tab);
            // Relies on the two tab numbers being 0 and 1: the other of 0 is 1, and the other of 1
            // is 0.
            const RenderedRows::Row other = segment(1 - tab);
            const QColor currentFill = RenderedRows::background(current);
            const QColor otherFill = RenderedRows::background(other);
            EXPECT_GE(contrast(currentFill, otherFill), forSymbols)
                << currentFill.name().toStdString() << " beside " << otherFill.name().toStdString();
            // Its title reads as the desktop's selected text does, or at 4.5:1.
            const double wanted =
                std::min(forText, contrast(named.palette.color(QPalette::HighlightedText),
                                           named.palette.color(QPalette::Highlight)));
            // Inside its border.
            expectReads(current, "the current tool's title", current.rect.adjusted(4, 4, -4, -4), wanted);
        }
    }
}

} // namespace
