#pragma once

#include "cutter/model/CutterItem.h"
#include "uikit/VelkBinding.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <optional>

// The editor's own segment selection, which the segment list and the
// waveform show and change, kept in step with the item's selection, which
// the model, the export and the transport read.
//
// It takes the item's selection when it is made and whenever the item's
// changes, at once. A selection set from the editor that differs from the
// item's (two nothings are equal) is written into the item one turn of the
// event loop later, after the edit that made it has run its course; one
// equal to the item's writes nothing.
class CutterEditorSelection : public QObject
{
    Q_OBJECT

public:
    explicit CutterEditorSelection(const std::shared_ptr<CutterItem>& item, QObject* parent = nullptr);

    const std::optional<QUuid>& selection() const { return selection_; }
    // Announces every assignment.
    void setSelection(const std::optional<QUuid>& selection);
    VelkBinding<std::optional<QUuid>> binding();

signals:
    void selectionChanged(const std::optional<QUuid>& selection);

private:
    void writeBackLater();

    QPointer<CutterItem> item_;
    std::optional<QUuid> selection_;
};
