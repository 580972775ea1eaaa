#pragma once

#include "services/media/RawValueEnum.h"

#include <QList>
#include <QString>

// Where one job (a file to convert) stands. The raw value is the case's name.
// The type holds no rule about which state may follow which: the items that
// keep a state set it as their jobs go.
class VelkTaskState : public RawValueEnum<VelkTaskState>
{
public:
    enum Value {
        ready,      // not started, or stopped by the user; can be started
        waiting,    // started, waiting for a free slot
        processing, // the tool runs
        complete,   // finished, with an output file or with an error message
    };

    constexpr VelkTaskState(Value value = ready) : value_(value) {}

    constexpr Value value() const { return value_; }
    QString rawValue() const;
    static const QList<VelkTaskState>& allCases();

    static constexpr const char* typeName = "VelkTaskState";

private:
    Value value_;
};
