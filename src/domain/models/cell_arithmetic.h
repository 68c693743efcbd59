#pragma once
// Integer arithmetic on grid cells, shared by the workspace commands, the placement search and
// the grid view: item coordinates can sit anywhere in the 64-bit range, so sums saturate instead
// of overflowing.

#include <QtGlobal>
#include <QtNumeric>
#include <cmath>
#include <limits>

namespace CellArithmetic {

inline qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (qAddOverflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

inline qint64 saturatingSub(qint64 a, qint64 b) {
    qint64 difference = 0;
    if (qSubOverflow(a, b, &difference)) {
        return b > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return difference;
}

// A displacement in cells, halves away from zero; absurd values saturate instead of
// overflowing the conversion.
inline qint64 wholeCells(double cells) {
    const double rounded = std::round(cells);
    if (std::isnan(rounded)) {
        return 0;
    }
    constexpr double kLimit = 9.0e18;
    if (rounded >= kLimit) {
        return std::numeric_limits<qint64>::max();
    }
    if (rounded <= -kLimit) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(rounded);
}

inline double asDouble(qint64 value) {
    return static_cast<double>(value);
}

}  // namespace CellArithmetic
