#pragma once

#include <QColor>
#include <QWidget>

class QButtonGroup;
class QAbstractButton;

// The two-segment switch in the window's toolbar: "Converter" and "Cutter".
// It shows the selected tab and reports the user's pick; showing a tab never
// reports it back.
//
// The current segment is filled with the desktop's selection colour, made
// lighter or darker only as far as it must be to stand out at 3:1 from the
// other segment, whatever the palette (a dark theme's selection is often
// hardly lighter than its buttons). The current segment takes the focus by
// Tab and shows it with a ring; the arrows pick the other one. The focus
// stays on the current segment however it became current, so Space on it
// changes nothing.
class ToolSwitch : public QWidget
{
    Q_OBJECT

public:
    explicit ToolSwitch(QWidget* parent = nullptr);

    void setCurrent(int tab);
    int current() const;
    QAbstractButton* button(int tab) const;

    // The colours of the segments in a palette.
    struct Colours
    {
        QColor other;      // the fill of a segment not current
        QColor otherText;
        QColor current;    // the fill of the current segment
        QColor currentText;
        QColor border;
    };
    static Colours colours(const QPalette& palette);

signals:
    void picked(int tab);

private:
    void keepFocusOnCurrent();

    QButtonGroup* group_;
    bool showing_ = false;
};
