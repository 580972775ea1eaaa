#pragma once

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Where one job (a file to convert) stands. The raw value is the case's name.
// The type holds no rule about which state may follow which: the items that
// keep a state set it as their jobs go.
class VelkTaskState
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
    // Exact and case-sensitive: "Processing" gives nothing.
    static std::optional<VelkTaskState> fromRawValue(const QString& rawValue);
    static const QList<VelkTaskState>& allCases();

    friend constexpr bool operator==(VelkTaskState lhs, VelkTaskState rhs) { return lhs.value_ == rhs.value_; }
    friend size_t qHash(VelkTaskState state, size_t seed = 0) { return qHash(state.rawValue(), seed); }

    QJsonValue toJson() const;
    static VelkTaskState fromJson(const QJsonValue& json);
    static constexpr const char* typeName = "VelkTaskState";

private:
    Value value_;
};
