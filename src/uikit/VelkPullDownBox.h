#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QActionGroup;
class QMenu;

// A value shown in a thin rounded box with a chevron at its trailing edge,
// and a menu of choices. It shows whatever text it is given, also one that
// is not among the choices, and reports only the user's picks.
//
// The menu opens at the box, its current entry over the box's text and
// marked, on a click anywhere on the box and from the keyboard with Space,
// Return, Enter, F4 or Alt+Down. Up and Down pick the previous or next
// choice without opening it, as a drop-down of the desktop does. The box
// takes the focus by Tab and by click, and draws a ring in the highlight
// colour while it has it. Opening the menu never waits for it to close.
class VelkPullDownBox : public QWidget
{
    Q_OBJECT

public:
    explicit VelkPullDownBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QStringList options() const;
    void setOptions(const QStringList& options);

    // The position of the text among the choices, if it is one of them.
    std::optional<qsizetype> currentPosition() const;

    QMenu* menu() const;
    // Opens the menu at the box (nothing without choices).
    void showMenu();

signals:
    // The user chose the option at this position.
    void picked(qsizetype position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void markCurrent();

    QString text_;
    QStringList options_;
    QMenu* menu_;
    QActionGroup* choices_;
};
