#pragma once

#include "services/media/VelkMediaFormat.h"
#include "uikit/VelkBinding.h"

#include <QObject>

// A format kept by a view or view model that edits a copy in the format
// sheet and takes it over on "OK", so that "Cancel" loses nothing.
class VelkFormatDraft : public QObject
{
    Q_OBJECT

public:
    explicit VelkFormatDraft(QObject* parent = nullptr);

    const VelkMediaFormat& value() const;
    // Announces every assignment, also of the value it already has.
    void setValue(const VelkMediaFormat& value);

    VelkBinding<VelkMediaFormat> binding();

signals:
    void valueChanged();

private:
    VelkMediaFormat value_;
};
