// Floats as the double that prints shortest: 0.1f becomes 0.1, not 0.10000000149011612, so JSON written
// from a float reads like the float and reads back to the same float.
#pragma once

#include <charconv>

namespace trio {

// The double nearest the shortest decimal text that reads back as f. Finite f only.
inline double ShortestDouble(float f) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, f);
    double d = static_cast<double>(f);
    if (written.ec == std::errc()) std::from_chars(text, written.ptr, d);
    return d;
}

}  // namespace trio
