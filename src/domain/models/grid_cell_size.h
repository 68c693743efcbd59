#pragma once

// The nominal size of one grid cell in logical pixels. The view stretches cells to fill its
// area, so cells on screen are at least this large unless the whole area is smaller.
struct GridSpec {
    double cellWidth = 220.0;
    double cellHeight = 160.0;
};

inline constexpr GridSpec kStandardGrid{220.0, 160.0};
