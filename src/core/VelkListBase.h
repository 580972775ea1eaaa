#pragma once

#include <QObject>

// The signals of VelkList<T>, which moc cannot see through a template. Each
// is sent after every assignment of its property, whether or not the value
// changed; a single operation assigns each property at most once.
class VelkListBase : public QObject
{
    Q_OBJECT

public:
    explicit VelkListBase(QObject* parent = nullptr);
    ~VelkListBase() override;

signals:
    void itemsChanged();
    void selectionChanged();
};
