#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;
class VelkOutputFolder;

// An output folder on a light field: its path (middle part left out when
// long) with an arrow that shows the folder in the file manager, or "Please
// select the output folder" and no arrow; the folder button beside it picks a
// folder, which becomes the folder once its access has started (a cancelled
// pick, or one refused access, keeps the folder there is). It follows the
// folder as it changes.
class VelkOutputFolderField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultFieldHeight = 25;

    explicit VelkOutputFolderField(VelkOutputFolder* folder, QWidget* parent = nullptr);

    // The height of the light field, and the width it keeps at the least.
    void setFieldHeight(int height);
    void setMinimumFieldWidth(int width);

    // The full text the field stands for (the path, or the invitation).
    QString text() const;
    // The colour the text is drawn in (secondary, over the field's fill).
    QColor textColour() const;
    QToolButton* revealButton() const { return reveal_; }
    QToolButton* folderButton() const { return folder_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeButtons();
    QRect fieldRect() const;

    QPointer<VelkOutputFolder> outDir_;
    QToolButton* reveal_;
    QToolButton* folder_;
    int fieldHeight_ = defaultFieldHeight;
    int minimumFieldWidth_ = 0;
};
