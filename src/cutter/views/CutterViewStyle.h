#pragma once

#include <QFont>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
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

// A fade's row in a sheet or panel: its switch, its length field 50 points
// wide and the unit, at the left.
QHBoxLayout* fadeRow(QCheckBox* toggle, QLineEdit* length, QLabel* unit);

// A thin vertical line of the given height between groups of controls.
QFrame* verticalDivider(int height, QWidget* parent = nullptr);
// A thin horizontal line across a sheet.
QFrame* horizontalDivider(QWidget* parent = nullptr);

} // namespace CutterViewStyle
