// The benchmark scene, shared by both engines: 1,000 unit boxes stacked in
// columns of one to four on a 20 x 20 floor, like the tiles of a level, and the
// short probes a path search casts over it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace trio::bench {

struct Probe {
    glm::vec3 origin;
    glm::vec3 direction;
    float length;
};

inline constexpr int kSide = 20;

// Column height at (x, z): 1 to 4, evenly spread, 1,000 boxes in all.
inline int ColumnHeight(int x, int z) {
    return 1 + (x + 2 * z) % 4;
}

// Box centres; each box is 1 x 1 x 1.
inline std::vector<glm::vec3> Boxes() {
    std::vector<glm::vec3> out;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z)
            for (int y = 0; y < ColumnHeight(x, z); ++y) out.emplace_back(x, y, z);
    return out;
}

// From 0.25 above each column's standing height, for the four directions: the
// blocking probe (length 1 along the direction) and the tile probe (length 0.4
// down from one step further), in the order a search casts them.
inline std::vector<Probe> Probes() {
    const glm::vec3 dirs[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    std::vector<Probe> out;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            glm::vec3 o(x, ColumnHeight(x, z) - 0.5f + 0.25f, z);
            for (const glm::vec3& d : dirs) {
                out.push_back({o, d, 1.0f});
                out.push_back({o + d, {0, -1, 0}, 0.4f});
            }
        }
    return out;
}

}  // namespace trio::bench
