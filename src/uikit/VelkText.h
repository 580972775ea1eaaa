#pragma once

#include <QFont>
#include <QPushButton>
#include <QString>

class QLabel;
class QWidget;

// The few text and button looks the kit's sheets share.
namespace VelkText {

// A label that shows its text as plain text, never as markup: sheets show
// file names, messages and log text, which are data.
QLabel* plainLabel(QWidget* parent = nullptr);

// A tooltip that shows the text as it stands. Qt takes a tooltip that looks
// like markup for rich text, so a file named "<i>x.mp3" would show in
// italics; this one is rich text that shows every character of the text,
// markup included, on one line. Empty for an empty text (no tooltip).
QString plainToolTip(const QString& text);

// The emphasised title of a sheet.
QFont headline(const QFont& base);
// A sheet's title label, the same in every sheet: plain text in the
// headline font, at the leading edge. Its object name is "sheetTitle".
QLabel* sheetTitle(const QString& text, QWidget* parent);
// The smaller text under a title.
QFont subheadline(const QFont& base);

// Draws the widget's text in the secondary colour (SecondaryColour::onWindow),
// worked out afresh from its palette whenever that changes, so it stays
// readable on light and dark palettes alike. It takes the widget's
// placeholder role for that.
void makeSecondary(QWidget* widget);

// A push button that Return does not press on its own: in a dialog Qt
// otherwise makes the first button the default when none is marked. A sheet
// marks its default answer with setDefault(); VelkSheetDialog then lets
// Return press a button with focus too. `minimumWidth` keeps a row of answers
// the same width.
QPushButton* sheetButton(const QString& title, int minimumWidth = 60, QWidget* parent = nullptr);

// Fixes the width of a label or a field at `width`, or wider where its font
// needs more room for `widest` (for a label, its own text when empty): what
// fits under one desktop's font is cut under a larger one.
void fitWidth(QWidget* widget, int width, const QString& widest = {});

} // namespace VelkText
