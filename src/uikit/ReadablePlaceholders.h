#pragma once

#include <QObject>
#include <QPalette>

// Qt paints the hint of an empty field ("Search log...", "Name") in the
// palette's placeholder colour, which desktops leave at half-transparent
// black: on a dark palette it all but vanishes. Made for the application,
// this keeps the application palette's placeholder colour at the secondary
// text colour (SecondaryColour), and works it out again whenever the
// desktop's palette changes. Nothing else of the palette is touched.
class ReadablePlaceholders : public QObject
{
public:
    explicit ReadablePlaceholders(QObject* parent = nullptr);

    // The palette with a readable placeholder colour in every colour group.
    static QPalette mended(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void mendApplicationPalette();
};
