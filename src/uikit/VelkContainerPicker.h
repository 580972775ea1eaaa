#pragma once

#include "services/media/VelkFormatID.h"

#include <QWidget>

class QComboBox;

// "Format" and a picker of the nine containers by their extensions, 150
// points wide together. It tells only of the user's picks: showing a
// container reports nothing.
class VelkContainerPicker : public QWidget
{
    Q_OBJECT

public:
    explicit VelkContainerPicker(QWidget* parent = nullptr);

    void showContainer(VelkFormatID container);
    QComboBox* comboBox() const { return combo_; }

signals:
    // Every pick, also of the container shown.
    void picked(VelkFormatID container);

private:
    QComboBox* combo_;
};
