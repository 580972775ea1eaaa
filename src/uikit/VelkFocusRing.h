#pragma once

class QWidget;

// Shows a keyboard user where the keys act: a ring around whichever widget
// has the focus, in any window of the program, drawn over the window in the
// desktop's accent made to stand 3:1 against the window around it.
//
// The desktop's style cannot be relied on for this: some draw a default
// button the same with the focus or without, others mark a focused field
// with a frame that all but vanishes on a dark palette. The ring comes on
// top of whatever the style draws, so it looks the same under every style.
namespace VelkFocusRing {

// Starts following the focus for the whole application; once is enough,
// more calls change nothing.
void follow();

// For a widget that shows its focus itself in a way that means more than a
// ring around it (a list rings its current row, a segmented switch its
// segment): the ring leaves it alone.
void drawnByWidget(QWidget* widget);

} // namespace VelkFocusRing
