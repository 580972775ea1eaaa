#pragma once

#include "uikit/ScrollOffsetCoalescer.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

class QAbstractScrollArea;
class QWidget;

// Reports the scroll offset of the scroll areas around a widget: the
// content's position relative to the visible area, so (0, -120) once it has
// scrolled 120 down. Scroll areas elsewhere in the window are ignored. The
// modifier follows the widget when it moves to other parents and ends with it.
class VelkScrollOffsetModifier : public QObject
{
    Q_OBJECT

public:
    // coordinateSpace: a name for the caller's own use; it changes nothing.
    VelkScrollOffsetModifier(QWidget* target, const QString& coordinateSpace, std::function<void(QPointF)> onChange);

    const QString& coordinateSpace() const;
    void setOnChange(std::function<void(QPointF)> onChange);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeEnclosingScrollAreas();
    void offerOffsetOf(QAbstractScrollArea* area);

    QWidget* target_;
    QString coordinateSpace_;
    ScrollOffsetCoalescer coalescer_;
    QList<QMetaObject::Connection> observations_;
};

// Attaches a VelkScrollOffsetModifier to the widget and hands it back.
VelkScrollOffsetModifier* velkScrollOffset(QWidget* target, const QString& space, std::function<void(QPointF)> onChange);
