#pragma once

#include <QLabel>

// A one-line label of plain text that asks for the width of its whole text
// and, given less, shows what fits ending in an ellipsis. What it asks for
// never depends on what it shows, so a layout that once cut it short gives
// it its whole text again as soon as there is room.
class VelkElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit VelkElidedLabel(QWidget* parent = nullptr);

    // The whole text; text() is what is shown of it.
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString fullText_;
};
