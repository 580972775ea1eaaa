#pragma once

#include <QMainWindow>

class ConvertingViewModel;

// The application's one window. Until the tools share it in tabs, it shows
// the converter.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(ConvertingViewModel* converter, QWidget* parent = nullptr);
};
