#pragma once

#include <QObject>
#include <QPointer>

class CutterViewModel;

// The cutter view model of the current project, for whoever shows it: the
// window rebuilds the cutter's screen whenever it is replaced.
class CutterVMHolder : public QObject
{
    Q_OBJECT

public:
    explicit CutterVMHolder(CutterViewModel* vm, QObject* parent = nullptr);

    CutterViewModel* vm() const;
    // Announces every assignment.
    void setVM(CutterViewModel* vm);

signals:
    void vmChanged(CutterViewModel* vm);

private:
    QPointer<CutterViewModel> vm_;
};
