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

// The emphasised title of a sheet.
QFont headline(const QFont& base);
// The smaller text under a title.
QFont subheadline(const QFont& base);

// Draws the widget's text in the palette's secondary (placeholder) colour,
// which follows light and dark palettes.
void makeSecondary(QWidget* widget);

// A push button that Return does not press: in a dialog Qt otherwise makes
// every button a default candidate. `minimumWidth` keeps a row of answers the
// same width.
QPushButton* sheetButton(const QString& title, int minimumWidth = 60, QWidget* parent = nullptr);

} // namespace VelkText
