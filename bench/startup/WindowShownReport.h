#pragma once

class QWidget;

// Writes "shown" to standard output once the window is first on screen: on
// the turn of the event loop after its first expose, by which time its
// content has been painted and handed to the display.
void reportWhenShown(QWidget& window);
