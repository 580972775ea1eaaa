#pragma once

#include <QEasingCurve>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

class QVariantAnimation;

// What the progress rings of the converter's rows show: each ring moves to
// its item's new progress over 0.3 s, easing in and out, rather than jumping
// from tick to tick.
class ProgressRingAnimator : public QObject
{
    Q_OBJECT

public:
    explicit ProgressRingAnimator(QObject* parent = nullptr);
    ~ProgressRingAnimator() override;

    // The item's progress is now `target`: the ring sets out for it. A ring
    // seen for the first time starts there.
    void setTarget(const QUuid& id, float target);
    // What the ring shows at this moment; `fallback` for a ring never seen.
    float shown(const QUuid& id, float fallback) const;
    // Forgets rings of items that have gone, with their animations.
    void forget(const QUuid& id);
    // Forgets every ring but those of the items given.
    void keepOnly(const QSet<QUuid>& ids);

    static constexpr int durationMs = 300;
    // The usual ease-in-ease-out curve of desktop animations.
    static QEasingCurve easing();

signals:
    // The ring of that item moved and wants painting.
    void moved(const QUuid& id);

private:
    struct Ring
    {
        float shown = 0;
        float target = 0;
        QVariantAnimation* animation = nullptr;
    };

    QHash<QUuid, Ring> rings_;
};
