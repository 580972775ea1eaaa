#pragma once

#include <QWidget>

class QButtonGroup;
class QAbstractButton;

// The two-segment switch in the window's toolbar: "Converter" and "Cutter".
// It shows the selected tab and reports the user's pick; showing a tab never
// reports it back.
class ToolSwitch : public QWidget
{
    Q_OBJECT

public:
    explicit ToolSwitch(QWidget* parent = nullptr);

    void setCurrent(int tab);
    int current() const;
    QAbstractButton* button(int tab) const;

signals:
    void picked(int tab);

private:
    QButtonGroup* group_;
    bool showing_ = false;
};
