#pragma once

#include "platform/AudioInputFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One audio input of the machine, as a recorder sees it.
struct AudioInputDevice
{
    // Stands for the device for as long as it is connected.
    QByteArray id;
    // The name the user knows it by.
    QString localizedName;
    // What the platform says the device is; names a driver or a model.
    QString modelID;
    // The formats it can record in, in the platform's order.
    QList<AudioInputFormat> formats;
    // The format it records in unless it is asked for another one.
    AudioInputFormat activeFormat;

    bool operator==(const AudioInputDevice&) const = default;
};
