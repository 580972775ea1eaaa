#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

// A value shown in a thin rounded box with a pull-down menu of choices at its
// trailing edge; a click anywhere on the box opens the menu. It shows
// whatever text it is given, also one that is not among the choices, and
// reports only the user's picks.
class VelkPullDownBox : public QWidget
{
    Q_OBJECT

public:
    explicit VelkPullDownBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QStringList options() const;
    void setOptions(const QStringList& options);

    QMenu* menu() const;

signals:
    // The user chose the option at this position.
    void picked(qsizetype position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* label_;
    QToolButton* button_;
    QMenu* menu_;
    QStringList options_;
};
