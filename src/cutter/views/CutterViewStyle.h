#pragma once

#include <QFont>

class QFrame;
class QLabel;
class QString;
class QWidget;

// Small looks the cutter's views share.
namespace CutterViewStyle {

// The caption size of a font (units, arrows, small readouts).
QFont caption(const QFont& base);
// The smallest caption (the waveform's title).
QFont caption2(const QFont& base);

// A plain label in the caption font and the secondary text colour.
QLabel* captionLabel(const QString& text, QWidget* parent = nullptr);

// A thin vertical line of the given height between groups of controls.
QFrame* verticalDivider(int height, QWidget* parent = nullptr);
// A thin horizontal line across a sheet.
QFrame* horizontalDivider(QWidget* parent = nullptr);

} // namespace CutterViewStyle
