#pragma once

#include "uikit/VelkImportPlaceholder.h"

#include <QPointer>

class ConvertingViewModel;

// What the converter shows while its list is empty: a large icon, "Drop an
// audio file here or click to open", "Open File..." and "Music Library".
// Dropped files are taken by the converter view around it.
class ImportPlaceholderView : public VelkImportPlaceholder
{
    Q_OBJECT

public:
    explicit ImportPlaceholderView(ConvertingViewModel* vm, QWidget* parent = nullptr);

private:
    QPointer<ConvertingViewModel> vm_;
};
