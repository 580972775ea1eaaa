#pragma once

#include "core/NumberFormat.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// How benchmarks print their figures: one a line, "name: value unit", with
// a full stop as decimal separator whatever the locale.
namespace BenchFigures {

inline void print(const char* name, double value, const char* unit, int decimals = 3)
{
    std::printf("%s: %s %s\n", name, NumberFormat::fixed(value, decimals).toLatin1().constData(), unit);
    std::fflush(stdout);
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace BenchFigures
