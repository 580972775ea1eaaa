/*
 * Puts an event filter on the widget, which adds the same filter to the native window when the
 * widget is shown; the first expose found there queues one line on standard output.
 */
#include "WindowShownReport.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

class ShownWatcher final : public QObject
{
public:
    explicit ShownWatcher(QWidget& window)
        : QObject(&window)
        , window_(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The native window exists once the widget is shown; its expose is
        // what puts it on screen.
        if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle())
            window_.windowHandle()->installEventFilter(this);
        if (watched == window_.windowHandle() && event->type() == QEvent::Expose && !reported_
            && window_.windowHandle()->isExposed()) {
            reported_ = true;
            QTimer::singleShot(0, this, [] {
                std::fputs("shown\n", stdout);
                // Standard output into a pipe is fully buffered, so without this the reader would
                // wait.
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool reported_ = false;
};

} // namespace

void reportWhenShown(QWidget& window)
{
    // The window becomes the watcher's parent and deletes it.
    new ShownWatcher(window);
}
